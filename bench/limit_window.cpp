// tavlo-bench-limit: the least an SDL program does to show the game's
// screens in a window, as the limit the game is measured against. It opens
// a window of the game's title and size (the 640 x 480 screen at the largest
// whole scale the desktop holds) and shows title.rgb, read from its working
// folder (640 x 480 0xRRGGBB pixels, as tavlo-window-probe raw writes them).
// The first key shows menu.rgb; each key after that inverts a band of 16
// rows at the bottom, in turn, as an answer's echo changes 16 rows.
//
// TAVLO_LIMIT_WAY chooses how a frame reaches the window:
//   texture  (the default) the game's way before it drew into the window:
//            SDL's software renderer with the game's hints, a 640 x 480
//            streaming texture updated whole and copied scaled;
//   surface  the window's own pixels (SDL_GetWindowSurface), written at
//            the scale, only the changed rows handed to the window.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBandRows = 16;
constexpr int kFirstBandRow = 440;
constexpr int kBands = 2;

bool ReadScreen(const char* path, std::vector<uint32_t>& pixels) {
    pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const size_t read = std::fread(pixels.data(), sizeof(uint32_t), pixels.size(), file);
    std::fclose(file);
    return read == pixels.size();
}

int Scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
}

class Window {
public:
    Window(bool surface, int scale) : surfaceWay_(surface), scale_(scale) {
        // No OpenGL under either way: SDL would otherwise keep even the
        // window's own pixels in an OpenGL texture.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("Tavlo Penka", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                   kHeight * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr || surfaceWay_) return;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) return;
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    }
    ~Window() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return window_ != nullptr && (surfaceWay_ || texture_ != nullptr); }

    // Shows rows [first, last) of the screen anew.
    void show(const std::vector<uint32_t>& screen, int first, int last) {
        if (!surfaceWay_) {
            SDL_UpdateTexture(texture_, nullptr, screen.data(), kWidth * 4);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
        const int scale = std::min(scale_, std::min(surface->w / kWidth, surface->h / kHeight));
        if (scale < 1) return;
        for (int y = first; y < last; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    static_cast<size_t>(y) * scale * surface->pitch);
            const uint32_t* from = screen.data() + static_cast<size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) std::fill_n(row + x * scale, scale, from[x]);
            for (int copy = 1; copy < scale; ++copy)
                std::memcpy(reinterpret_cast<uint8_t*>(row) + copy * surface->pitch, row,
                            static_cast<size_t>(kWidth) * scale * 4);
        }
        const SDL_Rect rows{0, first * scale, kWidth * scale, (last - first) * scale};
        SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
    }

private:
    bool surfaceWay_;
    int scale_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

int Run() {
    // One screen's pixels at a time: the menu is read when it is shown.
    std::vector<uint32_t> screen;
    if (!ReadScreen("title.rgb", screen)) {
        std::fputs("tavlo-bench-limit: no title.rgb here\n", stderr);
        return 1;
    }
    const char* way = std::getenv("TAVLO_LIMIT_WAY");
    Window window(way != nullptr && std::string_view(way) == "surface", Scale());
    if (!window.ok()) {
        std::fprintf(stderr, "tavlo-bench-limit: no window: %s\n", SDL_GetError());
        return 1;
    }
    bool onTitle = true;
    window.show(screen, 0, kHeight);
    int keys = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            window.show(screen, 0, kHeight);
        } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            if (onTitle) {
                onTitle = false;
                if (!ReadScreen("menu.rgb", screen)) return 1;
                window.show(screen, 0, kHeight);
                continue;
            }
            const int first = kFirstBandRow + (keys++ % kBands) * kBandRows;
            for (int y = first; y < first + kBandRows; ++y) {
                for (int x = 0; x < kWidth; ++x) screen[static_cast<size_t>(y) * kWidth + x] ^= 0xFFFFFFU;
            }
            window.show(screen, first, first + kBandRows);
        }
    }
    return 0;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tavlo-bench-limit: %s\n", SDL_GetError());
        return 1;
    }
    const int status = Run();
    SDL_Quit();
    return status;
}
