// Where each prompt puts the typed answer: the console's cursor, placed by
// the prompt itself, and the pixels the echo changes on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questions/answer_entry.h"
#include "scripted_backend.h"

namespace tavlo {
namespace {

using testing::MachineFixture;

struct Answered {
    std::vector<std::optional<Cell>> cursors;  // as each key was read
    std::vector<uint8_t> pixels;
};

Answered Answer(void (*prompt)(), const std::string& typed) {
    MachineFixture fixture(typed + "\r");
    prompt();
    Answered answered{fixture.backend.cursors, {}};
    const Screen& screen = fixture.machine.screen();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) answered.pixels.push_back(screen.pixel(x, y));
    }
    return answered;
}

TEST(AnswerPrompt, EchoesTheAnswerFromColumn49OfRow29OnTheQuestionsLine) {
    struct Case {
        const char* name;
        void (*prompt)();
    };
    const Case cases[] = {
        {"AskCents", AskCents}, {"AskDollars", AskDollars}, {"AskDollarsAndCents", AskDollarsAndCents}};
    // Two answers of two characters: the pixels where they differ are the
    // echo's, and must lie in the two cells from (384, 448), 8 x 16 each.
    constexpr int kLeft = 384;
    constexpr int kTop = 448;
    constexpr int kWidth = 640;
    for (const Case& c : cases) {
        const Answered first = Answer(c.prompt, "12");
        const Answered second = Answer(c.prompt, "47");
        ASSERT_FALSE(first.cursors.empty()) << c.name;
        ASSERT_TRUE(first.cursors[0]) << c.name << ": no cursor shown for the first key";
        EXPECT_EQ(first.cursors[0]->column, 48) << c.name;  // counted from 0
        EXPECT_EQ(first.cursors[0]->row, 28) << c.name;
        ASSERT_EQ(first.pixels.size(), second.pixels.size());
        int differing = 0;
        for (size_t i = 0; i < first.pixels.size(); ++i) {
            if (first.pixels[i] == second.pixels[i]) continue;
            ++differing;
            const int x = static_cast<int>(i) % kWidth;
            const int y = static_cast<int>(i) / kWidth;
            EXPECT_TRUE(x >= kLeft && x < kLeft + 16 && y >= kTop && y < kTop + 16)
                << c.name << ": the echo changed (" << x << ", " << y << ")";
            if (::testing::Test::HasFailure()) break;
        }
        EXPECT_GT(differing, 0) << c.name << ": the answer was not echoed";
    }
}

}  // namespace
}  // namespace tavlo
