#include <cstdint>
#include <memory>

#include "window_output.h"

namespace tavlo {
namespace {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Formats whose 32-bit pixels hold the colour as 0xRRGGBB, as ComposeRows
// writes them.
bool TakesXrgb(const SDL_Surface* surface) {
    const uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

uint32_t* PixelAt(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       static_cast<size_t>(y) * surface->pitch) +
           x;
}

bool Inside(const SDL_Rect& rect, const SDL_Surface* surface) {
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= surface->w && rect.y + rect.h <= surface->h;
}

// Black round the rectangle, which the screen covers.
void FillAround(SDL_Surface* surface, const SDL_Rect& rect) {
    const SDL_Rect bands[] = {{0, 0, surface->w, rect.y},
                              {0, rect.y + rect.h, surface->w, surface->h - rect.y - rect.h},
                              {0, rect.y, rect.x, rect.h},
                              {rect.x + rect.w, rect.y, surface->w - rect.x - rect.w, rect.h}};
    for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, 0);
    }
}

size_t PitchInPixels(const SDL_Surface* surface) { return static_cast<size_t>(surface->pitch) / sizeof(uint32_t); }

// A surface of the size and format (one whose pixels are 0xRRGGBB), kept
// while they are.
class Canvas {
public:
    SDL_Surface* match(int width, int height, uint32_t format = SDL_PIXELFORMAT_RGB888) {
        if (!surface_ || surface_->w != width || surface_->h != height || surface_->format->format != format) {
            surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
        }
        return surface_.get();
    }

private:
    OwnedSurface surface_;
};

class SurfaceOutput : public WindowOutput {
public:
    explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

    void show(const View& view, RowRange changed, bool fullscreen) override;
    const char* way() const override { return "the window's own pixels"; }

private:
    // Where the frame is composed: the window's pixels when they are
    // 0xRRGGBB, otherwise a canvas of the window's size copied into them.
    SDL_Surface* target(SDL_Surface* window);

    SDL_Window* window_;
    // What the window's pixels last held, to tell when they must all be
    // drawn anew: SDL makes the surface again when the window's size changes.
    const SDL_Surface* shownSurface_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    ScreenPlacement shownPlacement_;
    Canvas converted_;
    Canvas wholeScale_;
};

SDL_Surface* SurfaceOutput::target(SDL_Surface* window) {
    return TakesXrgb(window) ? window : converted_.match(window->w, window->h);
}

void SurfaceOutput::show(const View& view, RowRange changed, bool fullscreen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    SDL_Surface* frame = target(surface);
    if (!frame) return;
    const Screen& screen = view.screen;
    const ScreenPlacement placement = PlaceScreen(surface->w, surface->h, screen.width(), screen.height(), fullscreen);
    const bool wholeWindow = changed.first <= 0 && changed.last >= screen.height();
    const bool fresh = wholeWindow || surface != shownSurface_ || surface->w != shownWidth_ ||
                       surface->h != shownHeight_ || !(placement == shownPlacement_);
    if (fresh) {
        changed = RowRange{0, screen.height()};
        FillAround(frame, placement.shown);
    }
    shownSurface_ = surface;
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    shownPlacement_ = placement;

    const int scale = placement.wholeScale;
    SDL_Rect area{};
    if (!Inside(placement.shown, surface)) {
        // A window smaller than the screen, until it is sized back: black.
        SDL_FillRect(frame, nullptr, 0);
        area = {0, 0, surface->w, surface->h};
    } else if (placement.smoothed()) {
        // The whole-scale picture, then stretched smoothly over the rest;
        // the stretch takes only surfaces of one format.
        SDL_Surface* whole = wholeScale_.match(placement.wholeWidth, placement.wholeHeight, frame->format->format);
        if (!whole) return;
        ComposeRows(view, PixelFormat::Xrgb, scale, changed.first, changed.last, PixelAt(whole, 0, 0),
                    PitchInPixels(whole));
        SDL_SoftStretchLinear(whole, nullptr, frame, &placement.shown);
        area = placement.shown;
    } else {
        ComposeRows(view, PixelFormat::Xrgb, scale, changed.first, changed.last,
                    PixelAt(frame, placement.shown.x, placement.shown.y), PitchInPixels(frame));
        area = {placement.shown.x, placement.shown.y + changed.first * scale, placement.shown.w,
                (changed.last - changed.first) * scale};
    }
    if (fresh) area = {0, 0, surface->w, surface->h};
    if (frame != surface) SDL_BlitSurface(frame, &area, surface, &area);
    SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

}  // namespace

std::unique_ptr<WindowOutput> OpenSurfaceOutput(SDL_Window* window) {
    // The window's own pixels, not a texture of SDL's standing for them:
    // the screen is small, and OpenGL would load a GL driver and its
    // threads for nothing, several times the start-up time and memory.
    // A setting in the environment wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<SurfaceOutput>(window);
}

}  // namespace tavlo
