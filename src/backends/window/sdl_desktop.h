#pragma once
#include <SDL.h>

namespace tavlo {

// Whether a window manager looks after the window's desktop: one that
// frames windows and takes them to full screen. Taken to be so on
// displays other than X, which always have one.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace tavlo
