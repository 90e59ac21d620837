#pragma once
#include <string_view>
#include <vector>

namespace fontgen {

// A point in Hershey font units: x grows to the right, y downward.
struct StrokePoint {
    int x = 0;
    int y = 0;
    bool operator==(const StrokePoint&) const = default;
};

// One glyph of a Hershey font: its left and right bounds (the advance is
// right - left) and the polylines drawn with the pen down.
struct HersheyGlyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<StrokePoint>> strokes;
};

// Parses a Hershey font in James Hurt's JHF format: one glyph per record, in
// file order. A record is a 5-character glyph number, a 3-character count of
// coordinate pairs (the bounds pair included), then the pairs; each value is
// its character minus 'R', and the pair " R" lifts the pen. A record may be
// wrapped over several lines. Throws std::runtime_error on malformed input.
std::vector<HersheyGlyph> ParseJhf(std::string_view text);

}  // namespace fontgen
