#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "frame.h"
#include "window_output.h"

namespace tavlo {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// The window: the screen turned into pixels through its palette and placed
// by PlaceScreen on black, only the rows that changed drawn anew.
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
    // What the frames go through.
    const char* way() const { return output_->way(); }

private:
    // Sizes and places the window in the desktop once it is shown and its
    // borders are known; full screen when even scale 1 does not fit.
    void fitToDesktop();
    void enterFullscreen();
    void leaveFullscreen();
    bool fullscreen() const;

    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    std::unique_ptr<WindowOutput> output_;
    ShownView shown_;
    // Full screen made by sizing the window to the display, and the window
    // it goes back to.
    bool coversDisplay_ = false;
    SDL_Rect windowed_{};
};

}  // namespace tavlo
