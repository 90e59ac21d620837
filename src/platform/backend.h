#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exit_status.h"
#include "game_settings.h"
#include "screen.h"

// This is the place to start for a new way of running the game. A backend
// gives the machine what this interface asks (keys, waits, commands, the
// clock, a place to show the screen) and lives in a folder of its own under
// src/backends/, with its own main. That main parses its options (among
// them the language), makes the backend, and runs the program inside
// GuardedMain (guarded_main.h) with RunProgram (run.h), which makes the
// Machine over the backend and turns exit() into a status. The headless
// runner (src/backends/headless/) is the smallest whole example; a backend
// that shows the screen composes it with src/backends/frame. HACKING.md's
// recipe "Add a backend" lists every file to touch.
namespace tavlo {

// Thrown by exit(): unwinds to the backend's entry, which closes the
// display and hands the code to the operating system.
struct ProgramExit {
    int code;
};

// A console cell, counted from 0.
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// What the display shows: the screen and, during line entry, the cursor.
struct View {
    const Screen& screen;
    std::optional<Cell> cursor;
};

// Key is a wait for any key (Esc among them); Choice a wait for one of a
// menu's keys, where Esc chooses nothing; the keys reach both alike.
enum class WaitKind { Key, Choice, Line, Number, Delay, Command };

// How words said join what is being said: the first words of a new screen
// replace it; more words of the same screen are said after it; a key typed
// into an answer interrupts it, as a key press stops speech.
enum class SpeechPart { Screen, More, Key };

// What a backend gives the machine: keys, waits, commands, the clock, and
// somewhere to show the screen. Every wait may end the program by throwing
// ProgramExit (the window closed, the keys ran out).
class Backend {
public:
    virtual ~Backend() = default;

    // Called as each wait begins, before its keys are read.
    virtual void beginWait(WaitKind kind, const View& view) = 0;
    // Called when the wait has what it waited for; keys that come from then
    // on until the next wait are not the next wait's.
    virtual void endWait() {}
    // Blocks until a key arrives; returns its code 0 to 255.
    virtual uint8_t nextKey(const View& view) = 0;
    virtual void delay(uint16_t milliseconds, const View& view) = 0;
    // Runs the command line and returns its exit status.
    virtual int runCommand(const std::string& command, const View& view) = 0;
    virtual int64_t calendarTime() = 0;
    // The language the game speaks, as a code Catalogue::Find takes: chosen
    // by the backend's main (--lang, the environment, the page).
    virtual std::string_view language() const { return "en"; }
    // What the teacher chose for the games: the questions a game has, the
    // player's name, whether the games are recorded.
    virtual GameSettings settings() const { return {}; }
    // A line for the record (record_line.h), in CSV without its line end: a
    // game's when it reaches its report or is quit, an answer's as it is
    // judged. A backend that keeps a record adds it there; a record that
    // cannot be kept must never stop the game.
    virtual void recordGame(std::string_view /*line*/) {}
    virtual void recordAnswer(std::string_view /*line*/) {}
    // A fault that ends the program, in one line, already on standard
    // error; a backend with a display also shows it there.
    virtual void showFault(std::string_view /*line*/) {}

    // Words for the player to hear (see SpeechPart). A backend that speaks
    // hands them to its voice without waiting for them to be said: speech
    // never holds up the game.
    virtual void say(std::string_view /*text*/, SpeechPart /*part*/) {}
    // The whole text of the screen now shown, for a screen reader: the
    // screen's words in the order said, with the answer as typed so far.
    // Given again whenever it changes.
    virtual void showText(std::string_view /*text*/) {}
    // The program has ended: whatever is still being said stops.
    virtual void stopSpeech() {}

    // The bytes of a data file the backend carries in memory, or nothing
    // when it carries no file of that name. Asked only by a build that reads
    // its data files from the backend, not from disk (the browser's).
    virtual std::optional<std::span<const uint8_t>> dataFile(std::string_view /*name*/) const { return std::nullopt; }
    // Whether record() wants the calls; when not, none are formatted.
    virtual bool tracing() const { return false; }
    // One platform call as a JSON object.
    virtual void record(std::string_view /*json*/) {}
};

}  // namespace tavlo
