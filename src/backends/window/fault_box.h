#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

// A fault's line as the message box shows it. Standard error gets the line
// whole; the box would be as wide as the line (wider than many displays for
// a picture of the teacher's own, named by its full path), so the text is
// broken into lines of at most `width` characters at its spaces, and what
// follows a "; " (the way out) starts a line of its own. A word longer than
// the width, such as a path, stays whole on a line of its own.
std::string FaultBoxText(std::string_view line, size_t width = 72);

}  // namespace tavlo
