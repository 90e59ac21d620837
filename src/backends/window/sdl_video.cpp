#include "sdl_video.h"

#include <algorithm>

#include "frame.h"
#include "sdl_desktop.h"
#include "window_icon.h"

namespace tavlo {
namespace {

constexpr const char* kWindowTitle = "Tavlo Penka";

// The part of the desktop a window may cover: without the panels, or the
// whole display when that is not known.
SDL_Rect UsableArea() {
    SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
    return area;
}

// The window manager's borders around the window: the title bar above,
// the frame on the other sides. None without a window manager.
struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

bool operator==(const Borders& a, const Borders& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// How long a window manager may take to frame a new window.
constexpr uint32_t kFramingLimitMs = 1000;
constexpr uint32_t kFramingPollMs = 10;

// The borders once the window manager has framed the window; none without
// a window manager.
Borders BordersOf(SDL_Window* window) {
    if (!WindowManagerRuns(window)) return {};
    Borders borders;
    const uint32_t start = SDL_GetTicks();
    do {
        // SDL learns of the frame from an event about the window.
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
            return {};
        }
        if (!(borders == Borders{})) return borders;
        SDL_Delay(kFramingPollMs);
    } while (SDL_GetTicks() - start < kFramingLimitMs);
    return borders;
}

// The largest whole scale at which the screen and the borders fit the
// area; 0 when not even scale 1 does.
int WholeScaleIn(const SDL_Rect& area, const Borders& borders) {
    const int width = area.w - borders.left - borders.right;
    const int height = area.h - borders.top - borders.bottom;
    return std::max(0, std::min(width / kScreenWidth, height / kScreenHeight));
}

// The loonie, the icon the desktop shows for the window.
void SetIcon(SDL_Window* window) {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> icon(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kIconRgba), kIconWidth, kIconHeight, 32, kIconWidth * 4,
                                           SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Open(std::string& error, bool fullscreen) {
    auto video = std::make_unique<SdlVideo>();
    // A first guess, before the window manager's borders are known.
    const int scale = std::max(1, WholeScaleIn(UsableArea(), {}));
    video->window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE));
    if (!video->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->window_.get(), kScreenWidth, kScreenHeight);
    SetIcon(video->window_.get());
    video->output_ = OpenSurfaceOutput(video->window_.get());
    if (!video->output_) video->output_ = OpenRendererOutput(video->window_.get(), error);
    if (!video->output_) return nullptr;
    // Full screen from the start goes back to the window fitted to the
    // desktop.
    video->fitToDesktop();
    if (fullscreen && !video->fullscreen()) video->enterFullscreen();
    return video;
}

void SdlVideo::fitToDesktop() {
    const SDL_Rect area = UsableArea();
    const Borders borders = BordersOf(window_.get());
    const int scale = WholeScaleIn(area, borders);
    if (scale == 0) {
        enterFullscreen();
        return;
    }
    const int width = kScreenWidth * scale;
    const int height = kScreenHeight * scale;
    // SDL places the window by its inside; the borders go round it.
    const int left = area.x + borders.left + (area.w - borders.left - borders.right - width) / 2;
    const int top = area.y + borders.top + (area.h - borders.top - borders.bottom - height) / 2;
    SDL_SetWindowSize(window_.get(), width, height);
    SDL_SetWindowPosition(window_.get(), left, top);
}

// With a window manager, SDL asks it for full screen. Without one nobody
// would act on that (SDL would draw for the display's size in a window that
// keeps its own), so the window itself is moved and sized to the display.
void SdlVideo::enterFullscreen() {
    if (WindowManagerRuns(window_.get())) {
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display{0, 0, kScreenWidth, kScreenHeight};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display);
    if (!coversDisplay_) {
        SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    }
    coversDisplay_ = true;
    SDL_SetWindowPosition(window_.get(), display.x, display.y);
    SDL_SetWindowSize(window_.get(), display.w, display.h);
}

void SdlVideo::leaveFullscreen() {
    if (!coversDisplay_) {
        SDL_SetWindowFullscreen(window_.get(), 0);
        return;
    }
    coversDisplay_ = false;
    SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
}

void SdlVideo::keepMinimumSize() {
    if (fullscreen()) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    if (width < kScreenWidth || height < kScreenHeight) {
        SDL_SetWindowSize(window_.get(), std::max(width, kScreenWidth), std::max(height, kScreenHeight));
    }
}

bool SdlVideo::fullscreen() const {
    return coversDisplay_ ||
           (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlVideo::present(const View& view) {
    const RowRange changed = shown_.update(view);
    if (!changed.empty()) output_->show(view, changed, fullscreen());
}

void SdlVideo::repaint() {
    if (const auto last = shown_.last()) output_->show(*last, RowRange{0, last->screen.height()}, fullscreen());
}

void SdlVideo::toggleFullscreen() {
    if (fullscreen()) {
        leaveFullscreen();
    } else {
        enterFullscreen();
    }
    repaint();
}

}  // namespace tavlo
