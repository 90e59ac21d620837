#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "backend.h"
#include "frame.h"

namespace tavlo {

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

bool operator==(const ScreenPlacement& a, const ScreenPlacement& b);

ScreenPlacement PlaceScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight, bool fullscreen);

// How frames reach a window's pixels.
class WindowOutput {
public:
    virtual ~WindowOutput() = default;
    // Shows the view placed by PlaceScreen on black. `changed` are the rows
    // in which it differs from the view shown before; when they are all of
    // its rows, the whole window is drawn anew.
    virtual void show(const View& view, RowRange changed, bool fullscreen) = 0;
    // What the frames go through, for the benchmarks' records.
    virtual const char* way() const = 0;
};

// The window's own pixels, only the changed rows handed to the display;
// nothing where the video driver gives a window no pixels of its own.
std::unique_ptr<WindowOutput> OpenSurfaceOutput(SDL_Window* window);

// One of SDL's renderers, the whole frame each time: for the video drivers
// whose windows have no pixels of their own. Nothing, and the reason in
// error, when there is none.
std::unique_ptr<WindowOutput> OpenRendererOutput(SDL_Window* window, std::string& error);

}  // namespace tavlo
