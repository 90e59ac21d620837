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

// The window: the screen turned into pixels through its palette, scaled by
// whole factors with nearest filtering and letterboxed in the window.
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

private:
    bool matchTexture(int width, int height);

    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlRendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlTextureDeleter> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::vector<uint32_t> rgb_;
};

}  // namespace tavlo
