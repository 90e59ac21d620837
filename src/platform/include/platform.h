#pragma once
// Everything the program may ask of the machine it runs on: the graphics
// screen, the console drawn over it, the keyboard, files, buffers, the
// clock, the command interpreter and the end of the program. The names are
// the operations' own; they live in namespace tavlo, so inside it they hide
// the C library functions of the same names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

// PaletteRecord, the record setallpalette takes, is the one picture files
// carry.
#include "picture_format.h"

// The statuses exit is given.
#include "exit_status.h"

namespace tavlo {

// ---- Texts in the player's language -----------------------------------------
// The translation of an English text into the language the game speaks, or
// the text itself (the same pointer) when that is English or the catalogue
// has none. A format stays a format: its translation takes the same
// arguments.
const char* gettext(const char* english) __attribute__((format_arg(1)));
// The same for a text that one English word cannot tell apart from another
// use of it: the context names its place ("dollars", "cents").
const char* pgettext(const char* context, const char* english) __attribute__((format_arg(2)));
// The form of a text for the number n: in English the singular for 1 and
// the plural for every other n; in another language, the form its rule
// gives (in French the singular for 0 and 1).
const char* ngettext(const char* singular, const char* plural, unsigned long n) __attribute__((format_arg(1)))
__attribute__((format_arg(2)));
// The marker of a text to translate, at the place it is drawn.
__attribute__((format_arg(1))) inline const char* _(const char* english) { return gettext(english); }
// The code of the language gettext translates into: "en" when the texts are
// the program's own.
const char* textlanguage();

// ---- Speech ------------------------------------------------------------------
// Words for the player to hear, in printf's format: what the screen asks or
// tells, said the way the language says it. The first words said after the
// screen is cleared begin a new screen's speech and replace what was still
// being said; later ones are said after them. Whether anything is heard is
// the backend's to decide: the program always says. The keys typed into an
// answer are said by the console itself.
int16_t say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Graphics screen -------------------------------------------------------
constexpr int16_t DETECT = 0;
constexpr int16_t COPY_PUT = 0;

// The fonts settextstyle takes: the 8 x 8 bitmap font, each pixel drawn
// size x size, and the small stroked font. Another number draws as the
// bitmap font.
constexpr int16_t DEFAULT_FONT = 0;
constexpr int16_t SMALL_FONT = 2;
// Text runs left to right, the one direction drawn.
constexpr int16_t HORIZ_DIR = 0;

// The sixteen colours, as the default palette shows them; setallpalette can
// change what each number shows.
constexpr int16_t BLACK = 0;
constexpr int16_t BLUE = 1;
constexpr int16_t GREEN = 2;
constexpr int16_t CYAN = 3;
constexpr int16_t RED = 4;
constexpr int16_t MAGENTA = 5;
constexpr int16_t BROWN = 6;
constexpr int16_t LIGHTGRAY = 7;
constexpr int16_t DARKGRAY = 8;
constexpr int16_t LIGHTBLUE = 9;
constexpr int16_t LIGHTGREEN = 10;
constexpr int16_t LIGHTCYAN = 11;
constexpr int16_t LIGHTRED = 12;
constexpr int16_t LIGHTMAGENTA = 13;
constexpr int16_t YELLOW = 14;
constexpr int16_t WHITE = 15;

// Opens the 640 x 480, 16-colour screen: cleared, default palette, WHITE,
// DEFAULT_FONT at size 1.
void initgraph(int16_t* driver, int16_t* mode, const char* path);
// Back to the 80 x 25 text screen.
void closegraph();
void clearviewport();
void setcolor(int16_t color);
void settextstyle(int16_t font, int16_t direction, int16_t size);
// Draws text in the current colour and style, its top-left corner at (x, y).
void outtextxy(int16_t x, int16_t y, const char* text);
int16_t textheight(const char* text);
// The width in pixels of the text in the style in force.
int16_t textwidth(const char* text);
struct textsettingstype {
    int16_t font;
    int16_t direction;
    int16_t charsize;
};
// The style settextstyle set last.
void gettextsettings(textsettingstype* settings);
// 4 x ceil(C / 8) x R + 6 for C columns and R rows, or kImageSizeTooLarge
// (0xFFFF) when that reaches 65,536.
uint16_t imagesize(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Puts a block with its top-left at (x, y). Not drawn when x or y is
// negative, when its right edge would pass column 639, or when the bytes are
// fewer than its size words need; rows below the screen are cut off.
void putimage(int16_t x, int16_t y, std::span<const uint8_t> block, int16_t op);
// Entries 0 to min(count, 16) - 1 take their colour unless it is negative.
void setallpalette(const PaletteRecord& palette);

// ---- Console (standard input and output) ------------------------------------
// Sets the console cursor, counting columns and rows from 1.
void gotoxy(int16_t column, int16_t row);
// Formats and writes to the console at its cursor. A line end moves to
// column 1 of the next row, a tab to the next of the stops every 8 columns.
int16_t printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Line entry with echo from the cursor: the typed line without its line end,
// terminated, in buffer. Keys that would store more than size - 1 characters
// are refused.
void readline(char* buffer, int16_t size);
// Reads an amount of money as "%f" reads a number: white space and line ends
// first, then an optional sign, digits with an optional point and fraction,
// an optional exponent; except that one dollar sign before the number
// (blanks may follow it) is passed over and a comma followed by one or two
// digits is a decimal point: "$115.17", "$ 115.17" and "30,42" are amounts.
// What follows the amount on its line stays for the next reading. Returns 1
// and stores the amount, and whether a dollar sign came before it, or 0 and
// leaves both alone.
int16_t readamount(float* value, bool* dollarSign);
// Discards what is left of the typed line.
void flushinput();

// ---- Keyboard ---------------------------------------------------------------
// One key's character code, without echo: Enter 13, Backspace 8, Esc 27.
int16_t getch();
// As getch, at a menu whose choices are keys other than Esc: a backend with
// keys of its own on the screen leaves Esc out there.
int16_t getchoice();

// ---- Files and buffers ------------------------------------------------------
// A data file opened as raw bytes, closed when it goes. A file of the same
// name in the teacher's own pictures folder is opened in place of the one in
// the current folder (own_pictures.h). Only regular files open: a folder, a
// FIFO or a device is refused.
class DataFile {
public:
    DataFile();
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool open(const char* name);
    bool isOpen() const;
    // What the last open tried: the name, or the path in the own folder.
    const std::string& path() const { return path_; }
    // Whether that was the teacher's own file, in the own pictures folder.
    bool ownFile() const { return ownFile_; }
    // Why the last open failed, in a few words ("No such file or
    // directory", "it is a folder").
    const char* failure() const { return failure_.c_str(); }
    // Bytes read, fewer at the end of the file.
    size_t read(void* destination, size_t count);
    bool seek(uint32_t offset);
    void close();

private:
    // Closes the file open before, and finds where the named one is.
    void beginOpening(const char* name);

    // A build reads its data files from disk or from its backend's memory
    // (the browser's, which has no file system), and keeps one of these.
    // A file on disk is read straight into the caller's buffer, with no
    // stream between: a picture is a header and then whole blocks, each
    // read once.
    [[maybe_unused]] int descriptor_ = -1;
    // A file the backend carries.
    [[maybe_unused]] std::optional<std::span<const uint8_t>> carried_;
    // Where the next read starts, so that a seek to it costs nothing.
    uint64_t position_ = 0;
    std::string path_;
    bool ownFile_ = false;
    std::string failure_;
};

using Buffer = std::unique_ptr<uint8_t[]>;
// A buffer of the given size, or an empty pointer when there is no memory.
Buffer allocbuffer(size_t size);

// ---- The record of games played ---------------------------------------------
// The questions a game has: 10, or what the teacher chose (1 to 50).
int16_t questioncount();
// A game of the kind named begins: "cents", "dollars" or
// "dollars-and-cents". A game begun and never reported, when the program
// ends, is recorded as quit.
void recordgame(const char* game);
// The answer just typed was judged: the question's number, the amount
// shown, written plainly ("37", "12", "5.70"), and whether it was right.
// The answer is taken as it was typed.
void recordanswer(int16_t question, const char* shown, bool right);
// The game reached its report with these counts.
void recordreport(int16_t right, int16_t tried);

// ---- Run time ---------------------------------------------------------------
// Calendar time in seconds.
int64_t time();
void srand(uint16_t seed);
// The next number, 0 to 32767, of the generator seeded by srand.
int16_t rand();
// Runs a command line through the command interpreter and waits for it.
int16_t system(const char* command);
void delay(uint16_t milliseconds);
// A line on standard error; the window also shows it in a message box,
// which waits to be dismissed.
void reporterror(const char* line);
// Ends the program with the code (exit_status.h); the display is closed
// first.
[[noreturn]] void exit(int16_t code);

}  // namespace tavlo
