// Whole runs of the game through the headless runner, checked against the
// trace of every platform call it made.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "headless_run.h"

namespace tavlo::testing {
namespace {

using Places = std::vector<std::pair<int, int>>;
// Code 27 in the trace: a run given this key records it as "key":27.
constexpr char kEscape = '\x1b';

// Where the pictures were put, in order, between two trace lines.
Places PicturePlaces(const HeadlessRun& run, size_t from, size_t to) {
    // The range is half open, so a caller can pass two neighbouring clears and get one screen's
    // pictures. An end past the trace is cut to its length, which lets a search that found no line
    // serve as the end.
    Places places;
    for (size_t i = from; i < to && i < run.trace.size(); ++i) {
        if (Field(run.trace[i], "op") == "putimage") {
            places.emplace_back(std::stoi(Field(run.trace[i], "x")), std::stoi(Field(run.trace[i], "y")));
        }
    }
    return places;
}

// The index of each question's clearing of the screen, and of the report's.
std::vector<size_t> ScreenClears(const HeadlessRun& run) {
    // In a run that starts with "x" and a choice, entry 0 is the menu, entries 1 to 10 are the
    // questions, 11 the report and 12 the next menu. Dollars-and-cents games clear twice for each
    // question, so there the report is entry 21.
    std::vector<size_t> clears;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i] == R"({"op":"clearviewport"})") clears.push_back(i);
    }
    return clears;
}

// The amounts shown after wrong answers, as typed ("37", "105.50").
std::vector<std::string> AmountsShown(const HeadlessRun& run) {
    std::vector<std::string> amounts;
    for (const auto& text : run.texts()) {
        // The prefix is nine characters long, so the search for the amount starts at position 9.
        // Skipping blanks there drops the padding of a short amount: "Amount =  8.15" gives
        // "8.15", which can be typed back as an answer.
        if (text.rfind("Amount = ", 0) == 0) amounts.push_back(text.substr(text.find_first_not_of(' ', 9)));
    }
    return amounts;
}

// Every call of the menu in order, with the style and colour settings between the texts, so a
// comparison with this list also fails when a setting is added, lost or moved.
const std::vector<std::string> kMenu = {
    R"({"op":"clearviewport"})",
    R"({"op":"settextstyle","font":2,"direction":0,"size":6})",
    R"({"op":"setcolor","color":11})",
    R"({"op":"outtextxy","x":250,"y":160,"text":"MAKE A CHOICE","color":11,"font":2,"size":6})",
    R"({"op":"setcolor","color":14})",
    R"({"op":"outtextxy","x":250,"y":200,"text":"1","color":14,"font":2,"size":6})",
    R"({"op":"outtextxy","x":250,"y":220,"text":"2","color":14,"font":2,"size":6})",
    R"({"op":"outtextxy","x":250,"y":240,"text":"3","color":14,"font":2,"size":6})",
    R"({"op":"outtextxy","x":250,"y":260,"text":"4","color":14,"font":2,"size":6})",
    R"({"op":"setcolor","color":15})",
    R"({"op":"outtextxy","x":275,"y":200,"text":"COUNT CENTS","color":15,"font":2,"size":6})",
    R"({"op":"outtextxy","x":275,"y":220,"text":"COUNT DOLLARS","color":15,"font":2,"size":6})",
    R"({"op":"outtextxy","x":275,"y":240,"text":"COUNT DOLLARS AND CENTS","color":15,"font":2,"size":6})",
    R"({"op":"outtextxy","x":275,"y":260,"text":"QUIT","color":15,"font":2,"size":6})",
};

// The calls that close a chosen ending. The exit code 1 is also the status the tests expect of
// such a run, while a run that uses up its keys ends with 3.
const std::vector<std::string> kQuitEnd = {R"({"op":"clearviewport"})", R"({"op":"closegraph"})",
                                           R"({"op":"exit","code":1})"};

std::vector<std::string> Slice(const HeadlessRun& run, size_t from, size_t count) {
    // A stretch that runs past the end gives an empty list, so a trace that is too short fails the
    // comparison instead of being read out of bounds.
    if (from + count > run.trace.size()) return {};
    return {run.trace.begin() + static_cast<long>(from), run.trace.begin() + static_cast<long>(from + count)};
}

std::vector<std::string> Tail(const HeadlessRun& run, size_t count) {
    // A trace shorter than the count is returned whole. Without this test the unsigned subtraction
    // would wrap round to a huge start.
    return run.trace.size() < count ? run.trace : Slice(run, run.trace.size() - count, count);
}

TEST(TitleScreen, DrawsTheWordsThenFivePicturesThenThePressAnyKeyLine) {
    // The "x" answers the title's key wait and does not count as a menu choice, so the menu reads
    // the 4 as a second key.
    const HeadlessRun run = RunHeadless("x4");
    const std::vector<std::string> words = {
        R"({"op":"initgraph"})",
        R"({"op":"settextstyle","font":0,"direction":0,"size":6})",
        R"({"op":"setcolor","color":12})",
        R"({"op":"outtextxy","x":50,"y":120,"text":"TAVLO","color":12,"font":0,"size":6})",
        R"({"op":"outtextxy","x":270,"y":220,"text":"PENKA","color":12,"font":0,"size":6})",
        R"({"op":"setcolor","color":15})",
        R"({"op":"outtextxy","x":55,"y":125,"text":"TAVLO","color":15,"font":0,"size":6})",
        R"({"op":"outtextxy","x":275,"y":225,"text":"PENKA","color":15,"font":0,"size":6})",
    };
    EXPECT_EQ(Slice(run, 0, words.size()), words);
    std::vector<std::string> opened;
    for (const auto& line : run.calls("open")) opened.push_back(Field(line, "file"));
    EXPECT_EQ(opened, (std::vector<std::string>{"loonie.bgi", "50$c.bgi", "cent.bgi", "dime.bgi", "quarter.bgi"}));
    // The first key read is the title's, which makes it the border between the title's drawing and
    // all that follows.
    const size_t keyWait = run.find(R"("op":"getch")");
    EXPECT_EQ(PicturePlaces(run, 0, keyWait), (Places{{0, 300}, {300, 0}, {50, 30}, {400, 280}, {360, 350}}));
    EXPECT_EQ(
        run.trace[keyWait - 1],
        R"({"op":"outtextxy","x":140,"y":460,"text":"Press any key to continue or ESC to exit.","color":15,"font":2,"size":6})");
    // The line is wiped by drawing the same words at the same place, font and size in colour 0.
    // The call in between, at keyWait + 1, is passed over here.
    EXPECT_EQ(
        run.trace[keyWait + 2],
        R"({"op":"outtextxy","x":140,"y":460,"text":"Press any key to continue or ESC to exit.","color":0,"font":2,"size":6})");
}

TEST(TitleScreen, EscEndsTheProgramBeforeTheMenu) {
    const HeadlessRun run = RunHeadless(std::string(1, kEscape));
    EXPECT_EQ(run.status, 1);
    // Four lines are the key and the three calls of the ending. Their being adjacent shows that
    // Esc leads straight to the end, without the prompt being wiped first.
    EXPECT_EQ(Tail(run, 4),
              (std::vector<std::string>{R"({"op":"getch","key":27})", kQuitEnd[0], kQuitEnd[1], kQuitEnd[2]}));
    // A search without a match returns the length of the trace, so equality with it means the text
    // was never drawn.
    EXPECT_EQ(run.find("MAKE A CHOICE"), run.trace.size());
}

TEST(TitleScreen, FourEndsTheProgramAfterTheMenuIsDrawn) {
    const HeadlessRun run = RunHeadless("4");
    EXPECT_EQ(run.status, 1);
    // The menu and the ending must touch: the 4 that left the title is still the last key when the
    // menu looks for a choice, so no key read stands between them. The list is joined in a lambda
    // because kMenu itself is constant.
    EXPECT_EQ(Tail(run, kMenu.size() + kQuitEnd.size()), [] {
        auto expected = kMenu;
        expected.insert(expected.end(), kQuitEnd.begin(), kQuitEnd.end());
        return expected;
    }());
    EXPECT_EQ(run.calls("getch").size(), 1U);
}

TEST(TitleScreen, TwoStartsACountDollarsGameAtOnce) {
    const HeadlessRun run = RunHeadless("2");
    const size_t menu = run.find("MAKE A CHOICE");
    // Searching from the menu's heading skips the menu's own clear, which comes before it, and
    // lands on the clear of the first question.
    const size_t question = run.find("clearviewport", menu);
    EXPECT_EQ(run.calls("getch").size(), 1U);  // only the title's key
    // The keys end at this question's answer, so no later clear exists and the range runs to the
    // end of the trace.
    EXPECT_EQ(PicturePlaces(run, question, run.trace.size()),
              (Places{{0, 0}, {310, 0}, {0, 140}, {310, 140}, {0, 280}, {310, 280}}));
    EXPECT_EQ(run.status, 3);  // the keys ran out at the answer
    EXPECT_EQ(run.errors, "headless: out of keys\n");
}

TEST(MainMenu, DrawsItsChoicesAndIgnoresEveryOtherKey) {
    // Esc is one of the ignored keys here, though it ends the program at the title. The "9" is a
    // literal of its own because a hex escape takes in every hex digit that follows: "\x039" would
    // be read as one character, not as code 3 and a 9.
    const HeadlessRun run = RunHeadless(std::string("x") + kEscape + "a\r\x03" + "9" + "4");
    EXPECT_EQ(run.status, 1);
    const size_t menu = run.find(R"({"op":"clearviewport"})");
    EXPECT_EQ(Slice(run, menu, kMenu.size()), kMenu);
    // The codes of Esc, "a", Enter, 3, "9" and "4". The title's "x" is missing because it was read
    // before the menu's clear.
    std::vector<std::string> afterMenu = {R"({"op":"getch","key":27})", R"({"op":"getch","key":97})",
                                          R"({"op":"getch","key":13})", R"({"op":"getch","key":3})",
                                          R"({"op":"getch","key":57})", R"({"op":"getch","key":52})"};
    afterMenu.insert(afterMenu.end(), kQuitEnd.begin(), kQuitEnd.end());
    EXPECT_EQ(Slice(run, menu + kMenu.size(), afterMenu.size()), afterMenu);
    // The lengths add up to the whole trace, so the ignored keys caused no redrawing and the
    // ending is the last thing recorded.
    EXPECT_EQ(run.trace.size(), menu + kMenu.size() + afterMenu.size());
}

// Plays a game whose every answer is an empty line, to learn its amounts,
// then the same game again with the given answers.
struct GameRuns {
    HeadlessRun wrong;
    // Left empty when PlayTwice is told not to answer rightly.
    HeadlessRun answered;
};

GameRuns PlayTwice(char choice, const std::string& reportKey, bool answerRight) {
    // Both runs get the same time, and so the same questions. That is why the amounts learned in
    // the first run are the right answers in the second; tests that replay a game themselves must
    // pass this same number.
    const int64_t time = 20261222;
    std::string keys = std::string("x") + choice;
    // Each wrong answer needs Enter and then a key for the wait that follows it, here a space. A
    // blank line does not end the entry of dollars and cents, so that game gets a word without a
    // number instead.
    for (int question = 0; question < 10; ++question) keys += choice == '3' ? "oops\r " : "\r ";
    GameRuns runs;
    runs.wrong = RunHeadless(keys + reportKey, time);
    if (!answerRight) return runs;
    keys = std::string("x") + choice;
    // A right answer pauses by itself and waits for no key, so only Enter follows each amount. An
    // extra space would become the start of the next typed answer.
    for (const auto& amount : AmountsShown(runs.wrong)) keys += amount + "\r";
    // After the tenth answer the report key does two jobs: it dismisses the report and is then
    // taken as the menu's choice, so "4" quits and "1" starts a count-cents game.
    runs.answered = RunHeadless(keys + reportKey, time);
    return runs;
}

// Here `from` is the index of the report's screen clear. The comparison stops at the press-any-key
// line, so callers check for themselves what the key then does.
void ExpectReport(const HeadlessRun& run, size_t from, int score) {
    const std::string got =
        score == 1 ? "YOU GOT 1 QUESTION CORRECT." : "YOU GOT " + std::to_string(score) + " QUESTIONS CORRECT.";
    // The percentage is ten times the score because a game has ten questions: a score of 1 reads
    // 10 and a score of 10 reads 100. A score of 0 takes the plural wording.
    const std::vector<std::string> expected = {
        R"({"op":"clearviewport"})",
        R"({"op":"settextstyle","font":0,"direction":0,"size":2})",
        R"({"op":"setcolor","color":14})",
        R"({"op":"outtextxy","x":100,"y":100,"text":")" + got + R"(","color":14,"font":0,"size":2})",
        R"({"op":"outtextxy","x":140,"y":140,"text":"YOU TRIED 10 QUESTIONS.","color":14,"font":0,"size":2})",
        R"({"op":"outtextxy","x":135,"y":180,"text":"YOUR PERCENT SCORE IS )" + std::to_string(score * 10) +
            R"(","color":14,"font":0,"size":2})",
        R"({"op":"setcolor","color":15})",
        R"({"op":"settextstyle","font":2,"direction":0,"size":6})",
        R"({"op":"outtextxy","x":140,"y":460,"text":"Press any key to continue or ESC to exit.","color":15,"font":2,"size":6})",
    };
    EXPECT_EQ(Slice(run, from, expected.size()), expected);
}

TEST(CountCents, RightAnswersShowCorrectAndPauseWithoutAKeyWait) {
    const GameRuns runs = PlayTwice('1', "4", true);
    const HeadlessRun& run = runs.answered;
    ASSERT_EQ(AmountsShown(runs.wrong).size(), 10U);
    EXPECT_EQ(run.status, 1);
    const auto clears = ScreenClears(run);
    // An assertion that stops the test, since the indexes up to 12 used below would otherwise
    // reach past the list.
    ASSERT_GE(clears.size(), 13U);  // title-to-menu, ten questions, the report, the menu, the end
    for (int question = 0; question < 10; ++question) {
        const size_t start = clears[1 + question];
        // The next clear closes the question's range. For the tenth question that is clears[11],
        // the report's.
        const size_t end = clears[2 + question];
        EXPECT_EQ(PicturePlaces(run, start, end),
                  (Places{{0, 280}, {95, 280}, {190, 280}, {285, 280}, {380, 280}, {475, 280}}));
        const size_t prompt = run.find(R"("text":"HOW MANY CENTS?")", start);
        EXPECT_EQ(run.trace[prompt],
                  R"({"op":"outtextxy","x":220,"y":445,"text":"HOW MANY CENTS?","color":15,"font":2,"size":6})");
        // One call after the question comes the change to size 4, so the hint itself is two calls
        // on.
        EXPECT_EQ(
            run.trace[prompt + 2],
            R"({"op":"outtextxy","x":200,"y":465,"text":"PRESS SPACEBAR then ENTER to quit.","color":15,"font":2,"size":4})");
        const size_t answer = run.find(R"("op":"readline")", start);
        const std::string score = std::to_string(question + 1);
        // The score is replaced by drawing the old number in colour 0 and the new one over it in
        // colour 9. After the first question that means "SCORE = 0" is wiped and "SCORE = 1"
        // appears.
        const std::vector<std::string> feedback = {
            R"({"op":"system","command":"plany pianorol.wav"})",
            R"({"op":"setcolor","color":14})",
            R"({"op":"settextstyle","font":0,"direction":0,"size":2})",
            R"({"op":"outtextxy","x":500,"y":420,"text":"CORRECT","color":14,"font":0,"size":2})",
            R"({"op":"settextstyle","font":2,"direction":0,"size":7})",
            R"({"op":"setcolor","color":0})",
            R"({"op":"outtextxy","x":500,"y":440,"text":"SCORE = )" + std::to_string(question) +
                R"(","color":0,"font":2,"size":7})",
            R"({"op":"setcolor","color":9})",
            R"({"op":"outtextxy","x":500,"y":440,"text":"SCORE = )" + score + R"(","color":9,"font":2,"size":7})",
            R"({"op":"delay","ms":1500})",
        };
        EXPECT_EQ(Slice(run, answer + 1, feedback.size()), feedback) << "question " << question + 1;
        // The pause must be the last call before the next clear. A key read here would move the
        // end and also swallow the first digit of the next answer.
        EXPECT_EQ(answer + 1 + feedback.size(), end) << "nothing after the pause";
    }
    ExpectReport(run, clears[11], 10);
    // The key that dismissed the report is the menu's next choice.
    EXPECT_EQ(Slice(run, clears[12], kMenu.size()), kMenu);
    EXPECT_EQ(Tail(run, kQuitEnd.size()), kQuitEnd);
}

TEST(CountCents, WrongAnswersEraseThePromptAndShowTheAmountBeforeTheScore) {
    const GameRuns runs = PlayTwice('1', "4", false);
    const HeadlessRun& run = runs.wrong;
    const auto amounts = AmountsShown(run);
    ASSERT_EQ(amounts.size(), 10U);
    const auto clears = ScreenClears(run);
    // Starting at clears[1] finds the first question's answer, so amounts[0] and a score of 0
    // belong to it.
    const size_t answer = run.find(R"("op":"readline")", clears[1]);
    // The question and its hint are wiped by redrawing each in colour 0 at its own size, 6 and 4.
    // The number wiped before the score is the score less one even after a wrong answer, hence -1
    // here. Key 32 is the space PlayTwice sends for the wait.
    const std::vector<std::string> feedback = {
        R"({"op":"readline","line":""})",
        R"({"op":"system","command":"plany error.wav"})",
        R"({"op":"settextstyle","font":2,"direction":0,"size":6})",
        R"({"op":"setcolor","color":0})",
        R"({"op":"outtextxy","x":220,"y":445,"text":"HOW MANY CENTS?","color":0,"font":2,"size":6})",
        R"({"op":"settextstyle","font":2,"direction":0,"size":4})",
        R"({"op":"outtextxy","x":200,"y":465,"text":"PRESS SPACEBAR then ENTER to quit.","color":0,"font":2,"size":4})",
        R"({"op":"settextstyle","font":0,"direction":0,"size":2})",
        R"({"op":"setcolor","color":12})",
        R"({"op":"outtextxy","x":100,"y":440,"text":"Amount = )" + amounts[0] + R"(","color":12,"font":0,"size":2})",
        R"({"op":"settextstyle","font":2,"direction":0,"size":7})",
        R"({"op":"setcolor","color":0})",
        R"({"op":"outtextxy","x":500,"y":440,"text":"SCORE = -1","color":0,"font":2,"size":7})",
        R"({"op":"setcolor","color":9})",
        R"({"op":"outtextxy","x":500,"y":440,"text":"SCORE = 0","color":9,"font":2,"size":7})",
        R"({"op":"setcolor","color":15})",
        R"({"op":"settextstyle","font":2,"direction":0,"size":6})",
        R"({"op":"outtextxy","x":140,"y":460,"text":"Press any key to continue or ESC to exit.","color":15,"font":2,"size":6})",
        R"({"op":"getch","key":32})",
    };
    EXPECT_EQ(Slice(run, answer, feedback.size()), feedback);
    ExpectReport(run, clears[11], 0);
    EXPECT_EQ(run.status, 1);
}

TEST(CountDollars, PlacesSixPicturesInTheNoteGridAndShowsTheScoreBeforeTheAmount) {
    const GameRuns runs = PlayTwice('2', "4", true);
    const auto amounts = AmountsShown(runs.wrong);
    ASSERT_EQ(amounts.size(), 10U);
    const auto wrongClears = ScreenClears(runs.wrong);
    // The closing quote in the pattern matters little here, but the start does: in the first
    // question the wiped number is -1, so the first "SCORE = 0" is the score newly drawn.
    const size_t score = runs.wrong.find(R"("text":"SCORE = 0")", wrongClears[1]);
    EXPECT_EQ(runs.wrong.trace[score + 1], R"({"op":"settextstyle","font":0,"direction":0,"size":2})");
    // The style and the colour are set at score + 1 and score + 2, so the amount follows at score
    // + 3. In count cents the two texts come the other way round.
    EXPECT_EQ(runs.wrong.trace[score + 3], R"({"op":"outtextxy","x":100,"y":440,"text":"Amount = )" + amounts[0] +
                                               R"(","color":12,"font":0,"size":2})");
    const HeadlessRun& run = runs.answered;
    const auto clears = ScreenClears(run);
    for (int question = 0; question < 10; ++question) {
        EXPECT_EQ(PicturePlaces(run, clears[1 + question], clears[2 + question]),
                  (Places{{0, 0}, {310, 0}, {0, 140}, {310, 140}, {0, 280}, {310, 280}}));
    }
    // One sound for each question, so ten in all; a second sound for an answer would show up in
    // this count.
    EXPECT_EQ(run.calls("system").size(), 10U);
    EXPECT_EQ(run.calls("system")[0], R"({"op":"system","command":"plany pianorol.wav"})");
    ExpectReport(run, clears[11], 10);
}

TEST(CountDollarsAndCents, PlacesEightPicturesAndJudgesTheTypedAmountAtWholeCents) {
    const GameRuns runs = PlayTwice('3', "4", true);
    const auto amounts = AmountsShown(runs.wrong);
    ASSERT_EQ(amounts.size(), 10U);
    const HeadlessRun& run = runs.answered;
    // The timed pause belongs to right answers alone, so ten of them mean that all ten typed
    // amounts were accepted.
    EXPECT_EQ(run.calls("delay").size(), 10U);  // every answer right
    const auto clears = ScreenClears(run);
    // The question clears the screen itself, after the game loop has.
    for (int question = 0; question < 10; ++question) {
        // Each question owns two neighbouring clears: question 0 has entries 1 and 2, question 9
        // has 19 and 20. The pictures are therefore looked for from the second one up to the next
        // question's first.
        EXPECT_EQ(run.trace[clears[1 + 2 * question] + 1], R"({"op":"clearviewport"})");
        EXPECT_EQ(PicturePlaces(run, clears[2 + 2 * question], clears[3 + 2 * question]),
                  (Places{{0, 0}, {310, 0}, {0, 140}, {0, 280}, {95, 280}, {190, 280}, {285, 280}, {380, 280}}));
    }
    ExpectReport(run, clears[21], 10);
    const auto& wrong = runs.wrong;
    // The pattern has no closing quote, so it matches whatever amount was shown first.
    const size_t amount = wrong.find(R"("text":"Amount = )");
    EXPECT_EQ(Field(wrong.trace[amount], "y"), "420");
    // Two setting calls stand between the score and the amount, which puts the score three lines
    // earlier.
    EXPECT_EQ(Field(wrong.trace[amount - 3], "text"), "SCORE = 0");
    // The word typed by PlayTwice holds no number, so the answer is recorded as null and counts as
    // wrong, where a typed zero would have ended the game.
    EXPECT_EQ(wrong.calls("readnumber")[0], R"({"op":"readnumber","text":"","value":null})");
}

TEST(GameReport, OfAGameWithOneRightAnswerSaysQuestionInTheSingular) {
    const GameRuns runs = PlayTwice('2', "4", false);
    const auto amounts = AmountsShown(runs.wrong);
    ASSERT_EQ(amounts.size(), 10U);
    // The last question right, every other one wrong.
    std::string keys = "x2";
    for (int question = 0; question < 9; ++question) keys += "\r ";
    // The tenth amount is typed without a key after it, because a right answer has no wait. The 4
    // then dismisses the report and quits from the menu.
    const HeadlessRun run = RunHeadless(keys + amounts[9] + "\r4", 20261222);
    EXPECT_EQ(run.calls("delay").size(), 1U);
    ExpectReport(run, ScreenClears(run)[11], 1);
    EXPECT_EQ(run.status, 1);
}

// A game played again with the amounts that a wrong run of it showed,
// each written as `write` writes it; ends with 4 at the report.
HeadlessRun PlayWrittenAs(char choice, std::string (*write)(const std::string& amount, int question)) {
    const GameRuns runs = PlayTwice(choice, "4", false);
    const auto amounts = AmountsShown(runs.wrong);
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and the replay goes on.
    EXPECT_EQ(amounts.size(), 10U);
    std::string keys = std::string("x") + choice;
    for (size_t question = 0; question < amounts.size(); ++question) {
        keys += write(amounts[question], static_cast<int>(question)) + "\r";
        // Count cents is replayed by its caller with answers meant to be wrong, so each needs a
        // key for its wait. The other two games are replayed with right answers; if one were
        // refused, the wait would swallow the first character of the next.
        if (choice == '1') keys += " ";  // the wrong answer's key wait
    }
    return RunHeadless(keys + "4", 20261222);
}

TEST(Answers, MoneyWrittenWithADollarSignOrADecimalCommaIsMoney) {
    // Count dollars: "$222" and "$ 222".
    const HeadlessRun dollars = PlayWrittenAs(
        '2', [](const std::string& amount, int question) { return (question % 2 == 0 ? "$" : "$ ") + amount; });
    EXPECT_EQ(dollars.calls("delay").size(), 10U) << "every answer right";
    EXPECT_TRUE(AmountsShown(dollars).empty());
    // Dollars and cents: "$115.17", "115,17" and "$115,17".
    const HeadlessRun money = PlayWrittenAs('3', [](const std::string& amount, int question) {
        std::string comma = amount;
        comma[comma.find('.')] = ',';
        // The three forms take turns: questions 0, 3, 6 and 9 use the dollar sign with a point, 1,
        // 4 and 7 the comma alone, and 2, 5 and 8 both.
        return question % 3 == 0 ? "$" + amount : question % 3 == 1 ? comma : "$" + comma;
    });
    EXPECT_EQ(money.calls("delay").size(), 10U) << "every answer right";
    EXPECT_EQ(money.status, 1);
    // Count cents is not money in dollars: "$37" holds no number of cents.
    const HeadlessRun cents =
        PlayWrittenAs('1', [](const std::string& amount, int /*question*/) { return "$" + amount; });
    // No pause and ten amounts shown together prove that the game was played to its end with every
    // answer refused, not cut short.
    EXPECT_TRUE(cents.calls("delay").empty()) << "every answer wrong";
    EXPECT_EQ(AmountsShown(cents).size(), 10U);
}

TEST(Games, TheReportsKeyStartsTheNextGameWhoseScoreCountsFromZero) {
    const GameRuns first = PlayTwice('2', "1", true);
    const HeadlessRun& run = first.answered;
    // The count-cents game that follows still puts its coins at y 280.
    const auto clears = ScreenClears(run);
    // Entry 12 is the menu after the report and entry 13 the first question of the second game, so
    // fourteen clears are needed.
    ASSERT_GE(clears.size(), 14U);
    EXPECT_EQ(Slice(run, clears[12], kMenu.size()), kMenu);
    EXPECT_EQ(PicturePlaces(run, clears[13], run.trace.size()),
              (Places{{0, 280}, {95, 280}, {190, 280}, {285, 280}, {380, 280}, {475, 280}}));
    // The 1 that dismissed the report is the last key read by a key wait. The second game then
    // stops at its first answer because the keys are used up.
    EXPECT_EQ(run.find(R"("op":"getch")", clears[12]), run.trace.size());  // no key read for the choice
}

TEST(QuitAnswers, EndEachKindOfQuestionBeforeAnyFeedback) {
    struct Case {
        std::string keys;
    };
    // A single space quits the two whole-number games. In dollars and cents the blank line is
    // passed over and the zero on the next line quits, leading blanks allowed. The last case is a
    // negative zero with an exponent; it still equals zero, and the words after it are dropped.
    const Case cases[] = {{"x1 \r"}, {"x2 \r"}, {"x3 \r  0\r"}, {"x3-0.0e5 and more\r"}};
    for (const Case& c : cases) {
        const HeadlessRun run = RunHeadless(c.keys);
        // Status 1 tells a real quit from a run that merely reached the end of its keys, which
        // would give 3.
        EXPECT_EQ(run.status, 1) << c.keys;
        EXPECT_EQ(Tail(run, kQuitEnd.size()), kQuitEnd) << c.keys;
        EXPECT_TRUE(run.calls("system").empty()) << c.keys;
        EXPECT_EQ(run.find("SCORE"), run.trace.size()) << c.keys;
    }
}

TEST(WrongAnswerWait, EscEndsTheProgram) {
    // The empty line is a wrong answer, so Esc arrives at the wait after the feedback and not at
    // the typed answer.
    const HeadlessRun run = RunHeadless(std::string("x1\r") + kEscape);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Tail(run, 4),
              (std::vector<std::string>{R"({"op":"getch","key":27})", kQuitEnd[0], kQuitEnd[1], kQuitEnd[2]}));
}

}  // namespace
}  // namespace tavlo::testing
