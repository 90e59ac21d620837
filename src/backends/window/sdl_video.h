#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"

namespace tavlo {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// Where the screen goes in an output of a given size. In a window it is
// scaled by the largest whole factor that fits, so that every screen pixel
// is a square of window pixels. In full screen it is scaled by that factor
// and then, to fill the display while keeping 4:3, smoothly by less than
// one factor more: crisp pixels without the shimmer of uneven squares.
struct ScreenPlacement {
    int wholeScale = 1;
    int wholeWidth = 0;  // the screen at the whole scale
    int wholeHeight = 0;
    SDL_Rect shown{};  // the scaled screen, centred in the output
    // Whether the whole-scale picture is stretched further to `shown`.
    bool smoothed() const { return shown.w != wholeWidth || shown.h != wholeHeight; }
};

ScreenPlacement PlaceScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight, bool fullscreen);

// The window: the screen turned into pixels through its palette and placed
// by PlaceScreen on black.
class SdlVideo {
public:
    // Opens the window, in full screen if asked; on failure, nothing and
    // the reason in error.
    static std::unique_ptr<SdlVideo> Open(std::string& error, bool fullscreen = false);

    SdlVideo() = default;

    void present(const View& view);
    // Shows the last presented frame again.
    void repaint();
    void toggleFullscreen();
    // Puts the window back to the screen's size when something made it
    // smaller (with no window manager, nothing else keeps its minimum).
    void keepMinimumSize();
    SDL_Window* window() const { return window_.get(); }

private:
    // Sizes and places the window in the desktop once it is shown and its
    // borders are known; full screen when even scale 1 does not fit.
    void fitToDesktop();
    void enterFullscreen();
    void leaveFullscreen();
    bool fullscreen() const;
    bool matchTexture(int width, int height);
    // The target the whole-scale picture is drawn into before it is
    // smoothed to its full-screen size.
    SDL_Texture* wholeScaleTarget(int width, int height);

    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlRendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlTextureDeleter> texture_;
    std::unique_ptr<SDL_Texture, SdlTextureDeleter> wholeScale_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int wholeScaleWidth_ = 0;
    int wholeScaleHeight_ = 0;
    // Full screen made by sizing the window to the display, and the window
    // it goes back to.
    bool coversDisplay_ = false;
    SDL_Rect windowed_{};
};

}  // namespace tavlo
