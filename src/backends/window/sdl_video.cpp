#include "sdl_video.h"

#include <algorithm>

#include "frame.h"
#include "window_icon.h"

namespace tavlo {
namespace {

constexpr const char* kWindowTitle = "Tavlo Penka";

// The largest whole factor at which the screen fits the desktop.
int WindowScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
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
    // SDL's own software renderer: the screen is small, and an OpenGL
    // renderer would load a GL driver and its threads for nothing, several
    // times the start-up time and memory. Settings in the environment win.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto video = std::make_unique<SdlVideo>();
    const int scale = WindowScale();
    int width = kScreenWidth * scale;
    int height = kScreenHeight * scale;
    // In full screen from the start the window is made the desktop's size:
    // SDL draws for that size, and a desktop with no window manager to
    // resize the window shows it as made.
    SDL_DisplayMode desktop;
    if (fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        width = desktop.w;
        height = desktop.h;
    }
    video->window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!video->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    video->renderer_.reset(SDL_CreateRenderer(video->window_.get(), -1, 0));
    if (!video->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetIntegerScale(video->renderer_.get(), SDL_TRUE);
    // Once the renderer is there: SDL may make the window anew for it.
    SetIcon(video->window_.get());
    return video;
}

bool SdlVideo::matchTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    texture_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
    textureWidth_ = width;
    textureHeight_ = height;
    SDL_RenderSetLogicalSize(renderer_.get(), width, height);
    return texture_ != nullptr;
}

void SdlVideo::present(const View& view) {
    ComposeFrame(view, rgb_);
    if (!matchTexture(view.screen.width(), view.screen.height())) return;
    SDL_UpdateTexture(texture_.get(), nullptr, rgb_.data(), view.screen.width() * static_cast<int>(sizeof(uint32_t)));
    repaint();
}

void SdlVideo::repaint() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (texture_) SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
}

void SdlVideo::toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaint();
}

}  // namespace tavlo
