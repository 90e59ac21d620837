#pragma once
#include <optional>
#include <string>

#include "rgb_image.h"

namespace tavlo::package_test {

using testing::ArgbImage;
using testing::ReadArgbPng;

// The first icon a window gives the desktop (its _NET_WM_ICON), or nothing
// when it gives none.
std::optional<ArgbImage> WindowIcon(const std::string& display, unsigned long window);

}  // namespace tavlo::package_test
