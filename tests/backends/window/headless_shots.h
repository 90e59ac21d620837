#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rgb_image.h"

namespace tavlo::window_test {

// One run of tavlo-penka-headless in the data folder, with its screen at
// every wait and its trace.
struct HeadlessRun {
    int exitCode = -1;
    std::vector<window_driver::RgbImage> shots;  // in the order they were taken
    std::vector<std::string> trace;              // one JSON object a line

    // The numbers of the "Amount = N" texts drawn, in order.
    std::vector<int> amountsShown() const;
};

// Keys are written as typed: '\n' is Enter, '\b' Backspace. Files go into
// `folder`, which is made anew.
HeadlessRun RunHeadless(const std::string& keys, int64_t time, const std::filesystem::path& folder);

}  // namespace tavlo::window_test
