#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "process.h"

namespace tavlo::testing {

// Openbox, the small window manager of many a school's desktop, on a
// display for as long as this lives: it frames windows with a title bar
// and takes them to full screen when asked. Throws std::runtime_error when
// it does not take the display.
class WindowManager {
public:
    WindowManager(const std::string& display, const std::filesystem::path& folder);

    static bool Installed();

private:
    std::unique_ptr<Process> process_;
};

}  // namespace tavlo::testing
