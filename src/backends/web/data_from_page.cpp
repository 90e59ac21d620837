#include <emscripten.h>

#include "data_package.h"

// The page downloads the package and checks it before it makes the game,
// and hands it to the game's Module as getPreloadedPackage() (the loader,
// page/tavlo-loader.js): its length, or -1 when there is none.
EM_JS(double, TavloDataLength, (), {
    const packaged = Module["getPreloadedPackage"];
    return typeof packaged == "function" ? packaged().byteLength : -1;
});
EM_JS(void, TavloCopyData, (std::uint8_t * into),
      { HEAPU8.set(new Uint8Array(Module["getPreloadedPackage"]()), into); });

std::vector<std::uint8_t> tavlo::DataPackageBytes() {
    const double length = TavloDataLength();
    if (length < 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!bytes.empty()) TavloCopyData(bytes.data());
    return bytes;
}
