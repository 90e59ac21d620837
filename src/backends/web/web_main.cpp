// The game in a browser page. Its data files come in one package with the
// page (data_package.h), read from memory. The page runs main again for each
// new game.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue.h"
#include "data_package.h"
#include "flow/program.h"
#include "game_settings.h"
#include "guarded_main.h"
#include "page_kinds.h"
#include "run.h"
#include "standard_error.h"
#include "web_backend.h"

EM_JS(void, TavloEnded, (int code), { TavloPage.ended(code); });
// Whether the page speaks the language (tavlo-language.js chose it).
EM_JS(int, TavloSpeaks, (const char* code), { return String(TavloTexts.language) == UTF8ToString(code) ? 1 : 0; });
// Tells the page the numbers of the kinds of key press and wait; 0 where
// the page does not know them all by these names.
EM_JS(int, TavloBegin, (const char* kinds), { return TavloPage.begin(UTF8ToString(kinds)) ? 1 : 0; });
// The value of ?NAME=VALUE in the page's address, in value: 1, or 0 when
// the address has none, or -1 when it does not fit.
EM_JS(int, TavloAddressValue, (const char* name, char* value, int size), {
    const found = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (found == null) return 0;
    if (lengthBytesUTF8(found) >= size) return -1;
    stringToUTF8(found, value, size);
    return 1;
});
// Tells the page which of the address's settings it refused.
EM_JS(void, TavloRefusedSetting, (const char* name, const char* value),
      { TavloRecord.refusedSetting(UTF8ToString(name), UTF8ToString(value)); });

namespace {

// What the page's address asks for: ?questions=N and ?player=NAME, taken
// as the window's --questions and --player; nothing when one is refused,
// which the page is told.
std::optional<tavlo::GameSettings> SettingsOfAddress() {
    tavlo::GameSettings settings;
    char value[256];
    const int questions = TavloAddressValue("questions", value, sizeof value);
    if (questions != 0) {
        const auto count = questions > 0 ? tavlo::QuestionCountOf(value) : std::nullopt;
        if (!count) {
            TavloRefusedSetting("questions", questions > 0 ? value : "");
            return std::nullopt;
        }
        settings.questions = *count;
    }
    const int player = TavloAddressValue("player", value, sizeof value);
    if (player != 0) {
        if (player < 0 || !tavlo::IsPlayerName(value)) {
            TavloRefusedSetting("player", player > 0 ? value : "");
            return std::nullopt;
        }
        settings.player = value;
    }
    return settings;
}

}  // namespace

// The top of the program's heap, which the page's soak test reads after each
// game: a game that leaks raises it.
extern "C" EMSCRIPTEN_KEEPALIVE uintptr_t tavlo_heap_top() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

int main() {
    const int code = tavlo::GuardedMain([] {
        if (TavloBegin(tavlo::PageKinds()) == 0) return tavlo::kFaultStatus;
        const auto settings = SettingsOfAddress();
        if (!settings) return tavlo::kFaultStatus;
        tavlo::DataPackage data(tavlo::DataPackageBytes());
        if (!data.valid()) {
            tavlo::WriteStandardError("tavlo-penka: the data folder is missing from the page\n");
            return tavlo::kFaultStatus;
        }
        tavlo::WebBackend backend(std::move(data));
        backend.setSettings(*settings);
        for (const std::string_view code : tavlo::Catalogue::Languages()) {
            if (TavloSpeaks(std::string(code).c_str()) != 0) backend.setLanguage(std::string(code));
        }
        return tavlo::RunProgram(backend, tavlo::ProgramEntry);
    });
    TavloEnded(code);
    return code;
}
