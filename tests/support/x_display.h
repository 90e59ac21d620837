#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "rgb_image.h"

namespace tavlo::testing {

using WindowId = unsigned long;

// A rectangle of a window, in its pixels.
struct Region {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What a window manager puts round a window: the title bar above, the frame
// on the other sides.
struct Frame {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A window's WM_CLASS: the instance's name and the class, which docks and
// task bars match against a desktop entry's StartupWMClass.
struct WindowClass {
    std::string instance;
    std::string name;
};

// A client connection to an X display. Xlib stays inside the .cpp: its
// macros (None, Bool, Status) would clash with the code that uses this.
class XDisplay {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The mapped top-level window with this title, of the process when one
    // is given, once there is one; nothing after the timeout. A window of an
    // earlier process may linger until the server has seen it end. Under a
    // window manager the window is found inside its frame.
    std::optional<WindowId> waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                          std::optional<long> processId = {});
    bool exists(WindowId window) { return bounds(window).has_value(); }
    // The whole window as a region: its size, at (0, 0).
    std::optional<Region> bounds(WindowId window);
    // Where the window lies on the display, in the display's pixels.
    std::optional<Region> onDisplay(WindowId window);
    // The window manager's frame round the window (_NET_FRAME_EXTENTS); none
    // without a window manager.
    Frame frameOf(WindowId window);
    // The size of the display, as a region at (0, 0).
    Region displaySize();
    // Whether a window manager has taken the display
    // (_NET_SUPPORTING_WM_CHECK on the root window).
    bool windowManagerRuns();
    // Whether a window mapped now is put in a frame within the timeout: the
    // window manager has not only taken the display but manages windows.
    bool newWindowIsFramed(std::chrono::milliseconds timeout);
    // Maps windows until one is put in a frame: openbox takes the display
    // before it manages windows, and a window mapped in between is never
    // shown. Whether one was framed before the timeout.
    bool waitUntilWindowsAreFramed(std::chrono::milliseconds timeout);
    // The window's pixels, or those of a region of it; nothing when the
    // window has gone or the region is not inside it.
    std::optional<RgbImage> capture(WindowId window, std::optional<Region> region = {});
    // A press and a release of the key with this X keysym, sent to the
    // window as xdotool's --window does.
    void sendKey(WindowId window, unsigned long keysym);
    // The window's WM_CLASS; nothing when it has none or has gone.
    std::optional<WindowClass> classOf(WindowId window);
    // Asks the window to close, as a window manager does when the user
    // clicks its close button: WM_DELETE_WINDOW.
    void requestClose(WindowId window);
    // The top-level windows with their process numbers and map states, for
    // a test's failure message.
    std::string describeWindows();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace tavlo::testing
