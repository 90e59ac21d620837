/*
 * Starts openbox on a display and holds the caller in the constructor until it manages windows. It
 * first waits for the manager's property on the root window, then for a probe window to be framed,
 * each for up to kReadyTimeout. Either failure throws and points to the output file in the given
 * folder.
 */
#include "window_manager.h"

#include <stdexcept>
#include <thread>

#include "x_display.h"

namespace tavlo::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr auto kReadyTimeout = 15s;

}  // namespace

bool WindowManager::Installed() { return std::filesystem::exists(kOpenbox); }

WindowManager::WindowManager(const std::string& display, const std::filesystem::path& folder) {
    ProcessSetup options;
    options.arguments = {kOpenbox, "--sm-disable"};
    // Its settings and cache in the test's folder, none of the user's.
    options.inheritEnvironment = false;
    options.setEnvironment = {{"DISPLAY", display},
                              {"HOME", folder.string()},
                              {"XDG_CONFIG_HOME", (folder / "config").string()},
                              {"XDG_CACHE_HOME", (folder / "cache").string()},
                              {"PATH", "/usr/bin:/bin"}};
    options.output = folder / "openbox-output";
    options.errors = options.output;
    process_ = std::make_unique<Process>(options);
    XDisplay x(display);
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (!x.windowManagerRuns()) {
        // A manager that has already ended will not take the display, so the wait stops early.
        if (!process_->running() || std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("openbox did not take the display; see openbox-output");
        }
        std::this_thread::sleep_for(10ms);
    }
    // The property alone does not show that new windows get frames, so this tries it with real
    // ones.
    if (!x.waitUntilWindowsAreFramed(kReadyTimeout))
        throw std::runtime_error("openbox frames no window; see openbox-output");
}

}  // namespace tavlo::testing
