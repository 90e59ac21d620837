/*
 * Draws the game's picture through an SDL renderer. OpenRendererOutput makes the renderer and
 * hands it to a RendererOutput, whose show composes the view into a streaming texture, asks
 * PlaceScreen where it goes and copies it there over black. When the placement is smoothed, the
 * picture passes through a second texture at the whole scale on its way. Both textures are kept
 * between frames and made anew when the size asked for changes.
 */
#include <memory>
#include <string>
#include <utility>

#include "window_output.h"

namespace tavlo {
namespace {

struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using OwnedTexture = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// A texture of the size in 0xRRGGBB pixels, kept while the size is.
class TextureOfSize {
public:
    TextureOfSize(int access, SDL_ScaleMode scaling) : access_(access), scaling_(scaling) {}

    // Gives null when SDL cannot make the texture; nothing is held then, so the next call tries
    // again even at the same size.
    SDL_Texture* match(SDL_Renderer* renderer, int width, int height) {
        if (texture_ && width == width_ && height == height_) return texture_.get();
        texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access_, width, height));
        width_ = width;
        height_ = height;
        if (texture_) SDL_SetTextureScaleMode(texture_.get(), scaling_);
        return texture_.get();
    }

private:
    int access_;
    SDL_ScaleMode scaling_;
    OwnedTexture texture_;
    int width_ = 0;
    int height_ = 0;
};

class RendererOutput : public WindowOutput {
public:
    RendererOutput(SDL_Renderer* renderer, std::string way) : renderer_(renderer), way_(std::move(way)) {}

    void show(const View& view, RowRange changed, bool fullscreen) override;
    const char* way() const override { return way_.c_str(); }

private:
    // Declared before the textures so that it is destroyed after them: SDL_DestroyRenderer frees
    // the renderer's textures too, and their deleters would then get dangling pointers.
    std::unique_ptr<SDL_Renderer, SdlRendererDeleter> renderer_;
    std::string way_;
    TextureOfSize screen_{SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest};
    // What the whole-scale picture is drawn into before it is smoothed to
    // its full-screen size.
    TextureOfSize wholeScale_{SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear};
};

// The whole screen each time: a renderer keeps no pixels between frames
// that could be kept.
void RendererOutput::show(const View& view, RowRange /*changed*/, bool fullscreen) {
    SDL_Renderer* renderer = renderer_.get();
    const Screen& screen = view.screen;
    SDL_Texture* picture = screen_.match(renderer, screen.width(), screen.height());
    if (!picture) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture, nullptr, &pixels, &pitch) != 0) return;
    // SDL gives the pitch in bytes, and it may be more than a row needs, so the stride comes from
    // it and not from the width: 1280 bytes are 320 pixels.
    ComposeRows(view, PixelFormat::Xrgb, 1, 0, screen.height(), static_cast<uint32_t*>(pixels),
                static_cast<size_t>(pitch) / sizeof(uint32_t));
    SDL_UnlockTexture(picture);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const ScreenPlacement placement =
        PlaceScreen(outputWidth, outputHeight, screen.width(), screen.height(), fullscreen);
    // The whole-scale picture first, with nearest filtering; it is then
    // stretched with linear filtering.
    SDL_Texture* target =
        placement.smoothed() ? wholeScale_.match(renderer, placement.wholeWidth, placement.wholeHeight) : nullptr;
    // Without a usable target the picture is stretched straight to its final size with nearest
    // filtering, so a frame is still shown.
    if (target && SDL_SetRenderTarget(renderer, target) == 0) {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        picture = target;
    }
    // Black is left wherever the placement does not cover the output.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &placement.shown);
    SDL_RenderPresent(renderer);
}

}  // namespace

std::unique_ptr<WindowOutput> OpenRendererOutput(SDL_Window* window, std::string& error) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    const std::string name = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "of no name";
    return std::make_unique<RendererOutput>(renderer, "renderer " + name);
}

}  // namespace tavlo
