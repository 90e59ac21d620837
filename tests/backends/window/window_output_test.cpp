// The two ways frames reach the window: its own pixels with only the
// changed rows handed to the display, and one of SDL's renderers where a
// window has no pixels of its own. Both must show the screen placed as the
// game places it, read back from a real X server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "missing_tool.h"
#include "scratch_home.h"
#include "screen.h"
#include "screen_in_window.h"
#include "sdl_backend.h"
#include "window_output.h"
#include "x_display.h"
#include "xvfb_server.h"

// Last: Xlib defines names such as KeyPress as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::RgbImage;

constexpr auto kShowTimeout = 10s;
constexpr const char* kTitle = "output";

RgbImage Composed(const Screen& screen) {
    std::vector<uint32_t> pixels;
    ComposeFrame(View{screen, std::nullopt}, pixels);
    return RgbImage{screen.width(), screen.height(), std::move(pixels)};
}

// Bands of every colour, so that a row or a column out of place shows.
void Paint(Screen& screen, int shift) {
    for (int y = 0; y < screen.height(); y += 8) {
        for (int x = 0; x < screen.width(); x += 40) {
            screen.fillRect(x, y, 40, 8, static_cast<uint8_t>((x / 40 + y / 8 + shift) & 0x0F));
        }
    }
}

struct Way {
    const char* name;
    std::function<std::unique_ptr<WindowOutput>(SDL_Window*)> open;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

std::unique_ptr<WindowOutput> OpenRenderer(SDL_Window* window) {
    std::string error;
    return OpenRendererOutput(window, error);
}

class WindowOutputTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_XVFB), "the window tests need Xvfb (Debian package xvfb)");
        testing::XvfbOptions options;
        options.program = TAVLO_XVFB;
        options.width = 1400;
        options.height = 1050;
        xvfb_ = std::make_unique<testing::XvfbServer>(options);
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        sdl_ = std::make_unique<SdlLibrary>();
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        x_ = std::make_unique<testing::XDisplay>(xvfb_->display());
        Paint(screen_, 0);
    }

    void TearDown() override {
        output_.reset();
        window_.reset();
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, nullptr);
    }

    // Makes the windows opened next of the display's 32-bit visual, whose
    // pixels have alpha (ARGB8888) where the screen's own have none
    // (RGB888); whether the display has one.
    bool useAlphaVisual() {
        const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(xvfb_->display().c_str()),
                                                                  XCloseDisplay);
        XVisualInfo info{};
        if (!display || XMatchVisualInfo(display.get(), DefaultScreen(display.get()), 32, TrueColor, &info) == 0) {
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(info.visualid).c_str());
        return true;
    }

    // A window of the size, mapped, with the way's output on it.
    void open(int width, int height) {
        window_.reset(SDL_CreateWindow(kTitle, 0, 0, width, height, 0));
        ASSERT_TRUE(window_) << SDL_GetError();
        output_ = GetParam().open(window_.get());
        ASSERT_TRUE(output_) << SDL_GetError();
        RecordProperty("way", output_->way());
        const auto id = x_->waitForWindow(kTitle, kShowTimeout, getpid());
        ASSERT_TRUE(id) << x_->describeWindows();
        id_ = *id;
    }

    // Shows the screen whole until the display has it: a window's first
    // frames can go before it is mapped.
    bool showWhole(bool fullscreen, const std::function<bool(const RgbImage&)>& shown) {
        const auto deadline = std::chrono::steady_clock::now() + kShowTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            for (SDL_Event event; SDL_PollEvent(&event) != 0;) {}
            output_->show(View{screen_, std::nullopt}, RowRange{0, screen_.height()}, fullscreen);
            if (const auto capture = x_->capture(id_); capture && shown(*capture)) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::optional<RgbImage> captureWhen(const std::function<bool(const RgbImage&)>& shown) {
        const auto deadline = std::chrono::steady_clock::now() + kShowTimeout;
        std::optional<RgbImage> capture;
        while (std::chrono::steady_clock::now() < deadline) {
            capture = x_->capture(id_);
            if (capture && shown(*capture)) break;
            std::this_thread::sleep_for(10ms);
        }
        return capture;
    }

    static auto Shows(const RgbImage& screen) {
        return [screen](const RgbImage& window) { return testing::CompareWindowWithScreen(window, screen).none(); };
    }

    // Mesa keeps its shader cache there, for SDL's renderer.
    testing::ScratchHome home_;
    std::unique_ptr<testing::XvfbServer> xvfb_;
    std::unique_ptr<SdlLibrary> sdl_;
    std::unique_ptr<testing::XDisplay> x_;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window_{nullptr, SDL_DestroyWindow};
    std::unique_ptr<WindowOutput> output_;
    testing::WindowId id_ = 0;
    Screen screen_;
};

TEST_P(WindowOutputTest, ShowsTheScreenAtTheLargestWholeScaleCentredOnBlack) {
    for (const auto& [width, height] : {std::pair{640, 480}, {1300, 1000}, {700, 1000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        open(width, height);
        const RgbImage expected = Composed(screen_);
        EXPECT_TRUE(showWhole(false, Shows(expected)))
            << testing::CompareWindowWithScreen(*x_->capture(id_), expected).describe();
    }
}

TEST_P(WindowOutputTest, FillsAFullScreenSmoothlyKeepingTheScreensShape) {
    open(1366, 768);
    const RgbImage expected = Composed(screen_);
    const auto fills = [&](const RgbImage& window) {
        return testing::CompareFullScreenWithScreen(window, expected).none();
    };
    EXPECT_TRUE(showWhole(true, fills)) << testing::CompareFullScreenWithScreen(*x_->capture(id_), expected).describe();
}

// Full screen's picture is made in the window's own pixel format, which
// need not be the screen's.
TEST_P(WindowOutputTest, FillsAFullScreenInAWindowWhosePixelsHaveAlpha) {
    ASSERT_TRUE(useAlphaVisual()) << "Xvfb offers no 32-bit visual";
    open(1366, 768);
    // What the window's own pixels are made of (SDL_GetWindowPixelFormat
    // tells the display's).
    const SDL_Surface* pixels = SDL_GetWindowSurface(window_.get());
    ASSERT_TRUE(pixels) << SDL_GetError();
    ASSERT_EQ(pixels->format->format, SDL_PIXELFORMAT_ARGB8888) << SDL_GetPixelFormatName(pixels->format->format);
    const RgbImage expected = Composed(screen_);
    const auto fills = [&](const RgbImage& window) {
        return testing::CompareFullScreenWithScreen(window, expected).none();
    };
    EXPECT_TRUE(showWhole(true, fills)) << testing::CompareFullScreenWithScreen(*x_->capture(id_), expected).describe();
}

// The rows said to have changed are drawn anew, at their place; the
// window's own pixels keep the rest as they were.
TEST_P(WindowOutputTest, ShowsTheChangedRowsInPlace) {
    open(1300, 1000);
    ASSERT_TRUE(showWhole(false, Shows(Composed(screen_))));
    const Screen before = screen_;
    Paint(screen_, 5);
    constexpr RowRange kEcho{448, 464};
    output_->show(View{screen_, std::nullopt}, kEcho, false);

    Screen expected = screen_;
    const bool keepsTheRest = std::string(output_->way()) == "the window's own pixels";
    if (keepsTheRest) {
        for (int y = 0; y < expected.height(); ++y) {
            if (y >= kEcho.first && y < kEcho.last) continue;
            std::copy_n(before.pixels().data() + static_cast<size_t>(y) * before.width(), before.width(),
                        expected.row(y));
        }
    }
    const RgbImage wanted = Composed(expected);
    const auto capture = captureWhen(Shows(wanted));
    ASSERT_TRUE(capture);
    EXPECT_TRUE(testing::CompareWindowWithScreen(*capture, wanted).none())
        << testing::CompareWindowWithScreen(*capture, wanted).describe();
}

INSTANTIATE_TEST_SUITE_P(Window, WindowOutputTest,
                         ::testing::Values(Way{"surface", OpenSurfaceOutput}, Way{"renderer", OpenRenderer}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo::window_test
