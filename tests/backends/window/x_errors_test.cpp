// X errors never reach standard error. X reports a failed request long
// after it was made: SDL's message that wakes its event loop, sent to the
// game's window on a second connection of SDL's own, fails when the server
// takes it after the window's destruction on the first; a window destroyed
// by another program makes SDL's next requests about it fail. Xlib would
// print such an error and end the process. With SDL started as the game
// starts it, an error about a window gone is let go, and any other is kept
// as the game's fault.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "missing_tool.h"
#include "sdl_backend.h"
#include "xvfb_server.h"

// Last: Xlib defines names such as KeyPress as macros.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;

TEST(WindowXErrors, AboutAWindowGoneAreLetGoAndAnyOtherIsKeptAsTheGamesFault) {
    TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_XVFB), "the window tests need Xvfb (Debian package xvfb)");
    testing::XvfbOptions options;
    options.program = TAVLO_XVFB;
    const testing::XvfbServer xvfb(options);
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const SdlLibrary sdl;
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    ASSERT_FALSE(XErrorCatcher::takeFault());

    // A connection of the test's own, as SDL's second one is.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(xvfb.display().c_str()), XCloseDisplay);
    ASSERT_TRUE(display);
    Display* x = display.get();
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 64, 64, 0, 0, 0);
    XDestroyWindow(x, window);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 8;
    XSendEvent(x, window, False, NoEventMask, &wake);
    XMapWindow(x, window);
    XSync(x, False);
    EXPECT_FALSE(XErrorCatcher::takeFault()) << "errors about a window gone are no fault";

    XFreePixmap(x, window);
    XSync(x, False);
    const auto fault = XErrorCatcher::takeFault();
    ASSERT_TRUE(fault) << "a request failing for another reason is a fault";
    EXPECT_EQ(*fault, "the X display refused request " + std::to_string(X_FreePixmap) + ".0 with error " +
                          std::to_string(BadPixmap));
    EXPECT_FALSE(XErrorCatcher::takeFault()) << "told once";
}

}  // namespace
}  // namespace tavlo::window_test
