#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "rgb_image.h"

namespace tavlo::window_driver {

using WindowId = unsigned long;

// A client connection to an X display. Xlib stays inside the .cpp: its
// macros (None, Bool, Status) would clash with the code that uses this.
class XDisplay {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The mapped top-level window with this title, once there is one;
    // nothing after the timeout.
    std::optional<WindowId> waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    bool exists(WindowId window);
    // The window's pixels; nothing when the window has gone.
    std::optional<RgbImage> capture(WindowId window);
    // A press and a release of the key with this X keysym, sent to the
    // window as xdotool's --window does.
    void sendKey(WindowId window, unsigned long keysym);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace tavlo::window_driver
