#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::testing {

// One run of tavlo-penka-headless in the data folder.
struct HeadlessRun {
    int status = -1;
    std::vector<std::string> trace;  // one JSON object a line
    std::string errors;              // what it wrote on standard error

    // The lines whose op is the given one.
    std::vector<std::string> calls(const std::string& op) const;
    // The index of the first line at or after `from` that contains `text`,
    // or trace.size() when there is none.
    size_t find(const std::string& text, size_t from = 0) const;
    // The texts drawn, in order.
    std::vector<std::string> texts() const;
};

HeadlessRun RunHeadless(const std::string& keys, int64_t time = 0, const std::string& shotsDir = "");

// The value of a field of one trace line, as written (strings unquoted).
std::string Field(const std::string& line, const std::string& key);

}  // namespace tavlo::testing
