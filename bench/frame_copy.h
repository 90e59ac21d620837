#pragma once
#include <cstdint>
#include <vector>

#include "screen.h"

namespace tavlo::bench {

// The bytes of one 640 x 480 frame of 0xRRGGBB pixels: what ComposeFrame
// writes and what the window's texture takes.
constexpr size_t kFramePixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
constexpr int64_t kFrameBytes = static_cast<int64_t>(kFramePixels * sizeof(uint32_t));

// The window's bytes at scale 2, 1280 x 960 pixels: what composing straight
// into the window writes.
constexpr int kWindowScale = 2;
constexpr size_t kWindowPixels = kFramePixels * kWindowScale * kWindowScale;
constexpr int64_t kWindowBytes = static_cast<int64_t>(kWindowPixels * sizeof(uint32_t));

}  // namespace tavlo::bench
