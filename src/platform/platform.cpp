#include "platform.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image_block.h"
#include "machine.h"
#include "own_pictures.h"
#include "standard_error.h"

namespace tavlo {

const char* gettext(const char* english) { return CurrentMachine().catalogue().translate(english); }
const char* pgettext(const char* context, const char* english) {
    return CurrentMachine().catalogue().translate(context, english);
}
const char* ngettext(const char* singular, const char* plural, unsigned long n) {
    return CurrentMachine().catalogue().translatePlural(singular, plural, n);
}

const char* textlanguage() { return CurrentMachine().catalogue().language().data(); }

void initgraph(int16_t* driver, int16_t* mode, const char* /*path*/) {
    CurrentMachine().initgraph();
    // The one adapter there is: VGA, in its 640 x 480, 16-colour mode.
    if (driver) *driver = 9;
    if (mode) *mode = 2;
}

void closegraph() { CurrentMachine().closegraph(); }
void clearviewport() { CurrentMachine().clearviewport(); }
void setcolor(int16_t color) { CurrentMachine().setcolor(color); }
void settextstyle(int16_t font, int16_t direction, int16_t size) {
    CurrentMachine().settextstyle(font, direction, size);
}
void outtextxy(int16_t x, int16_t y, const char* text) { CurrentMachine().outtextxy(x, y, text); }
int16_t textheight(const char* /*text*/) { return CurrentMachine().textheight(); }
int16_t textwidth(const char* text) { return CurrentMachine().textwidth(text); }
void gettextsettings(textsettingstype* settings) { *settings = CurrentMachine().textsettings(); }

uint16_t imagesize(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    return ImageSize(left, top, right, bottom);
}

// Only COPY_PUT is used: every block replaces the pixels under it.
void putimage(int16_t x, int16_t y, std::span<const uint8_t> block, int16_t /*op*/) {
    CurrentMachine().putimage(x, y, block);
}

void setallpalette(const PaletteRecord& palette) { CurrentMachine().setallpalette(palette); }

void gotoxy(int16_t column, int16_t row) { CurrentMachine().gotoxy(column, row); }

namespace {

// The text a printf format makes of its arguments, and its length as
// vsnprintf gives it (negative when the format cannot be written).
struct FormattedText {
    std::vector<char> text;
    int length;
    std::string_view view() const { return {text.data(), text.size() - 1}; }
};

FormattedText Formatted(const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return {std::move(text), length};
}

}  // namespace

int16_t printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const FormattedText formatted = Formatted(format, arguments);
    va_end(arguments);
    CurrentMachine().write(formatted.view());
    return static_cast<int16_t>(formatted.length);
}

int16_t say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const FormattedText formatted = Formatted(format, arguments);
    va_end(arguments);
    CurrentMachine().say(formatted.view());
    return static_cast<int16_t>(formatted.length);
}

void readline(char* buffer, int16_t size) {
    if (size <= 0) return;
    const std::string line = CurrentMachine().readline(static_cast<size_t>(size) - 1);
    std::memcpy(buffer, line.c_str(), line.size() + 1);
}

int16_t readamount(float* value, bool* dollarSign) {
    // Where the language writes 5,70 $, a dollar sign after the number is
    // the child's too: "0 $" is an amount, as "$0" is.
    // TRANSLATORS: where your language writes the dollar sign: translate as
    // "after the amount" if it writes 5,70 $; leave it otherwise.
    const bool signAfter = std::strcmp(pgettext("dollar sign", "before the amount"), "after the amount") == 0;
    const auto reading = CurrentMachine().readnumber(signAfter);
    if (!reading.value) return 0;
    *value = *reading.value;
    *dollarSign = reading.dollarSign;
    return 1;
}

void flushinput() { CurrentMachine().flushinput(); }

int16_t getch() { return CurrentMachine().getch(); }
int16_t getchoice() { return CurrentMachine().getchoice(); }

// A data file is read from disk or from the backend's memory, as the build
// has it (data_file_on_disk.cpp, data_file_carried.cpp); what comes before
// either is the same.
DataFile::DataFile() = default;
DataFile::~DataFile() { close(); }

void DataFile::beginOpening(const char* name) {
    close();
    CurrentMachine().opened(name);
    path_ = ResolveDataFile(name);
    // The own folder's file is named by its full path, never by the name.
    ownFile_ = path_ != name;
    failure_.clear();
}

Buffer allocbuffer(size_t size) { return CurrentMachine().allocate(size); }

int64_t time() { return CurrentMachine().time(); }
void srand(uint16_t seed) { CurrentMachine().srand(seed); }
int16_t rand() { return CurrentMachine().rand(); }
int16_t system(const char* command) { return static_cast<int16_t>(CurrentMachine().system(command)); }
void delay(uint16_t milliseconds) { CurrentMachine().delay(milliseconds); }
void reporterror(const char* line) {
    WriteStandardError(std::string(line) + '\n');
    CurrentMachine().backend().showFault(line);
}
void exit(int16_t code) { CurrentMachine().exit(code); }

int16_t questioncount() { return CurrentMachine().questioncount(); }
void recordgame(const char* game) { CurrentMachine().recordgame(game); }
void recordanswer(int16_t question, const char* shown, bool right) {
    CurrentMachine().recordanswer(question, shown, right);
}
void recordreport(int16_t right, int16_t tried) { CurrentMachine().recordreport(right, tried); }

}  // namespace tavlo
