#include "machine.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "fonts/text.h"
#include "image_block.h"
#include "json_line.h"
#include "record_line.h"
#include "standard_error.h"

namespace tavlo {
namespace {

// The program names the fonts as settextstyle takes them; the drawing knows
// them by what they are.
static_assert(DEFAULT_FONT == kBitmapFont && SMALL_FONT == kStrokeFont);

// Null while no ActiveMachine is alive.
Machine* activeMachine = nullptr;

// Failure comes back as a null buffer, not an exception, so callers have to test for it. The bytes
// may be uninitialised and must be written before they are read.
Buffer AllocateFromHeap(size_t size) {
    try {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
        return std::make_unique_for_overwrite<uint8_t[]>(size);
#else
        // Older standard libraries (the browser build's) zero the buffer.
        return std::make_unique<uint8_t[]>(size);
#endif
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Remembering the previous machine lets these scopes nest: the inner one's end makes the outer
// machine active again. They must therefore end in reverse order of their start.
ActiveMachine::ActiveMachine(Machine& machine) : previous_(activeMachine) { activeMachine = &machine; }
ActiveMachine::~ActiveMachine() { activeMachine = previous_; }
// Needs a live ActiveMachine, as the pointer is dereferenced without a test.
Machine& CurrentMachine() { return *activeMachine; }

Machine::Machine(Backend& backend)
    : backend_(backend),
      catalogue_(Catalogue::Find(backend.language()).value_or(Catalogue())),
      // Until the graphics screen is opened the display is the text screen.
      screen_(Screen::Mode::Text),
      console_(screen_),
      allocator_(AllocateFromHeap) {
    console_.setLineListener(
        [this](Console::LineEdit edit, char character, std::string_view line) { lineEdited(edit, character, line); });
}

namespace {

// Whether this build can write the trace at all: only the headless runner
// traces, and the browser's build leaves the trace's lines out.
#ifdef TAVLO_NO_TRACE
constexpr bool kCanTrace = false;
#else
constexpr bool kCanTrace = true;
#endif

}  // namespace

template <typename Build>
void Machine::trace([[maybe_unused]] Build build) {
    if constexpr (kCanTrace) {
        if (backend_.tracing()) backend_.record(build().str());
    }
}

void Machine::initgraph() {
    screen_.enterGraphicsMode();
    console_.reset();
    color_ = WHITE;
    font_ = DEFAULT_FONT;
    direction_ = HORIZ_DIR;
    size_ = 1;
    newScreen_ = true;
    trace([] { return JsonLine("initgraph"); });
}

void Machine::closegraph() {
    screen_.enterTextMode();
    console_.reset();
    newScreen_ = true;
    trace([] { return JsonLine("closegraph"); });
}

void Machine::clearviewport() {
    screen_.clear();
    newScreen_ = true;
    trace([] { return JsonLine("clearviewport"); });
}

void Machine::setcolor(int16_t color) {
    // Only the low four bits are kept, so 17 draws as 1, while the trace records the 17 that was
    // passed.
    color_ = static_cast<uint8_t>(color & 0x0F);
    trace([&] { return JsonLine("setcolor").number("color", color); });
}

void Machine::settextstyle(int16_t font, int16_t direction, int16_t size) {
    font_ = font;
    direction_ = direction;
    size_ = size;
    trace([&] {
        return JsonLine("settextstyle").number("font", font).number("direction", direction).number("size", size);
    });
}

void Machine::outtextxy(int16_t x, int16_t y, const char* text) {
    DrawText(screen_, x, y, text, color_, font_, size_);
    trace([&] {
        return JsonLine("outtextxy")
            .number("x", x)
            .number("y", y)
            .utf8Text("text", text)
            .number("color", color_)
            .number("font", font_)
            .number("size", size_);
    });
}

int16_t Machine::textheight() const { return static_cast<int16_t>(TextHeight(font_, size_)); }
int16_t Machine::textwidth(const char* text) const { return static_cast<int16_t>(TextWidth(text, font_, size_)); }

bool Machine::blockFits(int16_t x, int16_t y, std::span<const uint8_t> block, const BlockImage& size) const {
    if (screen_.mode() != Screen::Mode::Graphics || x < 0 || y < 0) return false;
    // A block 10 wide on a screen 640 wide fits at x 630 (last column 639) but not at 631. The
    // bottom edge is not tested here because putimage cuts the rows.
    return x + size.width - 1 <= screen_.width() - 1 && HoldsAllPixels(block, size);
}

void Machine::putimage(int16_t x, int16_t y, std::span<const uint8_t> block) {
    const auto image = BlockDimensions(block);
    const bool drawn = image && blockFits(x, y, block, *image);
    if (drawn) {
        // With a screen 480 high, a block of 30 rows at y 470 is cut to 10.
        const int rows = std::min(image->height, screen_.height() - y);
        DecodeBlockRows(block, image->width, rows, screen_.row(y) + x, static_cast<size_t>(screen_.width()));
    }
    trace([&] {
        return JsonLine("putimage")
            .number("x", x)
            .number("y", y)
            .number("width", image ? image->width : 0)
            .number("height", image ? image->height : 0)
            .boolean("drawn", drawn);
    });
}

static_assert(kPaletteRecordColors == kPaletteSize, "a palette record has a colour for every entry");

void Machine::setallpalette(const PaletteRecord& palette) {
    const int count = std::min<int>(palette.count, kPaletteSize);
    for (int entry = 0; entry < count; ++entry) {
        // A negative colour leaves its entry as it was, which is why the trace below records the
        // screen's whole palette rather than the record passed in.
        if (palette.colors[entry] >= 0) screen_.setPaletteEntry(entry, static_cast<uint8_t>(palette.colors[entry]));
    }
    trace([&] { return JsonLine("setallpalette").numbers("palette", screen_.palette()); });
}

void Machine::gotoxy(int16_t column, int16_t row) {
    console_.gotoxy(column, row);
    trace([&] { return JsonLine("gotoxy").number("column", column).number("row", row); });
}

void Machine::write(std::string_view text) {
    for (const char c : text) console_.write(c);
    // The text screen is also the terminal's: what is written there after
    // the graphics screen has closed goes to standard error too.
    if (screen_.mode() != Screen::Mode::Text || text.empty()) return;
    WriteStandardError(text);
    errorLineOpen_ = text.back() != '\n';
}

namespace {

// Shows the console cursor for as long as it lives.
class ShownCursor {
public:
    // Made before beginWait, so that the view handed over there already has the cursor; the
    // destructor hides it again even when reading a key throws.
    explicit ShownCursor(Console& console) : console_(console) { console_.showCursor(true); }
    ~ShownCursor() { console_.showCursor(false); }
    ShownCursor(const ShownCursor&) = delete;
    ShownCursor& operator=(const ShownCursor&) = delete;

private:
    Console& console_;
};

}  // namespace

std::string Machine::readline(size_t maxLength) {
    const ShownCursor cursor(console_);
    beginAnswer();
    backend_.beginWait(WaitKind::Line, view());
    std::string line = console_.readLine(maxLength, [this] { return nextKey(); });
    backend_.endWait();
    trace([&] { return JsonLine("readline").text("line", line); });
    return line;
}

Console::NumberReading Machine::readnumber(bool signAfter) {
    const ShownCursor cursor(console_);
    beginAnswer();
    backend_.beginWait(WaitKind::Number, view());
    auto reading = console_.readNumber([this] { return nextKey(); }, signAfter);
    backend_.endWait();
    // The amount's reading, recorded as "readnumber" as every recorded run
    // has it.
    trace([&] { return JsonLine("readnumber").text("text", reading.consumed).number("value", reading.value); });
    return reading;
}

uint8_t Machine::getch() { return readKey(WaitKind::Key); }

// Traced as getch: the program reads the key the same way, only the
// backend hears that Esc chooses nothing here.
uint8_t Machine::getchoice() { return readKey(WaitKind::Choice); }

uint8_t Machine::readKey(WaitKind kind) {
    backend_.beginWait(kind, view());
    const uint8_t key = nextKey();
    backend_.endWait();
    trace([&] { return JsonLine("getch").number("key", key); });
    return key;
}

void Machine::say(std::string_view text) {
    const SpeechPart part = newScreen_ ? SpeechPart::Screen : SpeechPart::More;
    if (newScreen_) {
        screenWords_.clear();
        answerWords_.reset();
        newScreen_ = false;
    }
    screenWords_.emplace_back(text);
    backend_.say(text, part);
    showScreenText();
}

void Machine::beginAnswer() {
    if (answerWords_) return;
    answerWords_ = screenWords_.size();
    screenWords_.emplace_back();
}

namespace {

// A key typed into an answer, as it is said: the figures as they are, for
// the voice to read in its language, and the signs by their names.
std::string KeyWord(char character) {
    switch (character) {
        case '.':
            // TRANSLATORS: said when the child types a decimal point into an
            // answer.
            return pgettext("key", "point");
        case ',':
            // TRANSLATORS: said when the child types a comma into an answer.
            return pgettext("key", "comma");
        case '$':
            // TRANSLATORS: said when the child types a dollar sign.
            return pgettext("key", "dollar sign");
        case ' ':
            // TRANSLATORS: said when the child types a space (the quit answer
            // of two of the games).
            return pgettext("key", "space");
        case '-':
            // TRANSLATORS: said when the child types a minus sign.
            return pgettext("key", "minus");
        default:
            return std::string(1, character);
    }
}

std::string Formatted(const char* format, const std::string& word) {
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, format, word.c_str())) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, word.c_str());
    text.pop_back();
    return text;
}

}  // namespace

void Machine::lineEdited(Console::LineEdit edit, char character, std::string_view line) {
    if (edit == Console::LineEdit::Typed) backend_.say(KeyWord(character), SpeechPart::Key);
    if (edit == Console::LineEdit::Erased) {
        // TRANSLATORS: said when Backspace takes a character away from the
        // answer; %s is what it took ("5", "point", "dollar sign").
        backend_.say(Formatted(pgettext("key", "Erased %s"), KeyWord(character)), SpeechPart::Key);
    }
    beginAnswer();
    screenWords_[*answerWords_] = line;
    showScreenText();
}

void Machine::showScreenText() {
    std::string text;
    for (const std::string& words : screenWords_) {
        if (words.empty()) continue;
        if (!text.empty()) text += ' ';
        text += words;
    }
    backend_.showText(text);
}

void Machine::opened(const char* name) {
    trace([&] { return JsonLine("open").text("file", name); });
}

// Each call moves the 32-bit state on by state x 22695477 + 1 and returns
// bits 16 to 30 of the new state.
int16_t Machine::rand() {
    // Unsigned arithmetic wraps at 32 bits, as the generator needs. From seed 1 the state becomes
    // 22695478, and the call returns 346.
    randomState_ = randomState_ * 22695477U + 1U;
    return static_cast<int16_t>((randomState_ >> 16) & 0x7FFF);
}

int Machine::system(const char* command) {
    // Recorded before the command runs, so the line comes ahead of anything recorded meanwhile;
    // the status is not recorded.
    trace([&] { return JsonLine("system").text("command", command); });
    backend_.beginWait(WaitKind::Command, view());
    const int status = backend_.runCommand(command, view());
    backend_.endWait();
    return status;
}

void Machine::delay(uint16_t milliseconds) {
    trace([&] { return JsonLine("delay").number("ms", milliseconds); });
    backend_.beginWait(WaitKind::Delay, view());
    backend_.delay(milliseconds, view());
    backend_.endWait();
}

void Machine::exit(int16_t code) {
    if (errorLineOpen_) WriteStandardError("\n");
    trace([&] { return JsonLine("exit").number("code", code); });
    throw ProgramExit{code};
}

int16_t Machine::questioncount() const { return static_cast<int16_t>(backend_.settings().questions); }

void Machine::recordgame(const char* game) {
    const int64_t now = backend_.calendarTime();
    game_ = OpenGame{now, IsoLocalTime(now), game};
}

void Machine::recordanswer(int16_t question, const char* shown, bool right) {
    if (!game_) return;
    game_->tried += 1;
    if (right) game_->right += 1;
    backend_.recordAnswer(CsvLine(AnswerLine{game_->started, question, shown, console_.lastTyped(), right}));
}

void Machine::recordreport(int16_t right, int16_t tried) { recordEnd(right, tried, true); }

void Machine::recordUnreportedGame() {
    if (game_) recordEnd(game_->right, game_->tried, false);
}

void Machine::recordEnd(int right, int tried, bool reported) {
    if (!game_) return;
    const GameSettings settings = backend_.settings();
    const GameLine line{game_->started, settings.player, std::string(catalogue_.language()),         game_->game,
                        right,          tried,           backend_.calendarTime() - game_->startTime, reported};
    game_.reset();
    backend_.recordGame(CsvLine(line));
}

}  // namespace tavlo
