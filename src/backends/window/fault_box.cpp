#include "fault_box.h"

namespace tavlo {

namespace {

// One part of the line, its words filled into lines of at most `width`.
void Fill(std::string_view part, size_t width, std::string& text) {
    std::string line;
    size_t start = 0;
    while (start < part.size()) {
        size_t end = part.find(' ', start);
        if (end == std::string_view::npos) end = part.size();
        const std::string_view word = part.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    text += line;
}

}  // namespace

std::string FaultBoxText(std::string_view line, size_t width) {
    std::string text;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find("; ", start);
        if (!text.empty()) text += '\n';
        if (end == std::string_view::npos) {
            Fill(line.substr(start), width, text);
            return text;
        }
        // The semicolon stays with the part it ends.
        Fill(line.substr(start, end + 1 - start), width, text);
        start = end + 2;
    }
}

}  // namespace tavlo
