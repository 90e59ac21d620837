#include <gtest/gtest.h>

#include <string>

#include "fault_box.h"

namespace tavlo {
namespace {

// The message box's text: the way out after a "; " on a line of its own,
// each part filled at the width, a word too long for it (a path) whole on a
// line of its own, and a short line left as it is.
TEST(FaultBoxText, BreaksTheLineAtTheWayOutAndAtSpacesWithinTheWidth) {
    struct Case {
        const char* line;
        size_t width;
        const char* text;
    };
    const Case cases[] = {
        {"tavlo-penka: no display", 72, "tavlo-penka: no display"},
        {"tavlo-penka: loonie.bgi: the file is shorter than its header; reinstall the game", 72,
         "tavlo-penka: loonie.bgi: the file is shorter than its header;\nreinstall the game"},
        {"one two three four five six", 9, "one two\nthree\nfour five\nsix"},
        {"at /a/very/long/path/quarter.bgi: cut", 10, "at\n/a/very/long/path/quarter.bgi:\ncut"},
        {"exactly ten; and more", 11, "exactly\nten;\nand more"},
    };
    for (const Case& c : cases) EXPECT_EQ(FaultBoxText(c.line, c.width), c.text) << c.line;
}

}  // namespace
}  // namespace tavlo
