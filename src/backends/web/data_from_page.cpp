#include <emscripten.h>

#include "data_package.h"
#include "unset_array.h"

// The page downloads the package and checks it before it makes the game,
// and hands it to the game's Module as getPreloadedPackage() (the loader,
// page/tavlo-loader.js): its length, or -1 when there is none.
EM_JS(double, TavloDataLength, (), {
    const packaged = Module["getPreloadedPackage"];
    return typeof packaged == "function" ? packaged().byteLength : -1;
});
EM_JS(void, TavloCopyData, (std::uint8_t * into),
      { HEAPU8.set(new Uint8Array(Module["getPreloadedPackage"]()), into); });

tavlo::PackageBytes tavlo::DataPackageBytes() {
    const double length = TavloDataLength();
    if (length < 0) return {};
    const auto size = static_cast<std::size_t>(length);
    // Not zeroed first: the page's bytes are copied over all of it.
    PackageBytes package{MakeUnsetArray<std::uint8_t>(size), {}};
    package.bytes = {package.owned.get(), size};
    if (size > 0) TavloCopyData(package.owned.get());
    return package;
}
