#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "process.h"

namespace tavlo::window_driver {

struct XvfbOptions {
    std::filesystem::path program = "/usr/bin/Xvfb";
    int firstDisplay = 80;
    int lastDisplay = 89;
    int width = 1280;
    int height = 1024;
    std::filesystem::path log = "/dev/null";
};

// A virtual X server with one 24-bit screen, on the first display of the
// range that is free, for as long as this lives. Throws std::runtime_error
// when none of the displays can be had.
class XvfbServer {
public:
    explicit XvfbServer(const XvfbOptions& options);

    // ":80" and the like, for DISPLAY.
    const std::string& display() const { return display_; }

private:
    bool start(const XvfbOptions& options, int number);

    std::unique_ptr<Process> process_;
    std::string display_;
};

}  // namespace tavlo::window_driver
