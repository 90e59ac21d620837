#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "frame.h"
#include "record_line.h"
#include "sound_command.h"
#include "standard_error.h"
#include "unset_array.h"

// The page's side of each wait (src/backends/web/page/tavlo-page.js).
// Rows [top, top + rows) of the screen, from pixels.
EM_JS(void, TavloPresent, (const uint32_t* pixels, int width, int top, int rows),
      { TavloPage.present(HEAPU8.subarray(pixels, pixels + width * rows * 4), width, top, rows); });
EM_JS(void, TavloWaitBegan, (int kind), { TavloPage.waitBegan(kind); });
// The next key press the page has queued, as KeyPress's fields and the text
// it typed; 0 when there is none.
EM_JS(int, TavloTakePress, (int* fields, char* text, int textSize), {
    const press = TavloPage.takePress();
    if (!press) return 0;
    HEAP32.set([ press.kind, press.code, press.key, press.repeat ? 1 : 0, press.milliseconds ], fields >> 2);
    stringToUTF8(press.text, text, textSize);
    return 1;
});
EM_ASYNC_JS(void, TavloAwaitPress, (), { await TavloPage.pressArrived(); });
// Waits for a key press or else the page's next turn, a task of its own
// (after the screen shown is painted): 1 when it was the turn.
EM_ASYNC_JS(int, TavloAwaitPressOrTurn, (), { return await TavloPage.pressOrTurn(); });
EM_ASYNC_JS(void, TavloAwaitTurn, (), { await TavloPage.turn(); });
EM_ASYNC_JS(void, TavloSleep, (int milliseconds), { await TavloPage.sleep(milliseconds); });
EM_ASYNC_JS(int, TavloPlaySound, (const char* name, const uint8_t* bytes, int length),
            { return await TavloPage.playSound(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)); });
// Each code the program reads, for the page's listeners (its tests).
EM_JS(void, TavloKeyTaken, (int code), { TavloPage.keyTaken(code); });
// The page's speech (TavloSpeech), when the page has one: each text said
// with its part ("screen", "more", "key"), the screen's whole text for
// screen readers, and the end of speech when the program ends.
EM_JS(void, TavloSpeechSay, (const char* text, const char* part), {
    if (globalThis.TavloSpeech) globalThis.TavloSpeech.say(UTF8ToString(text), UTF8ToString(part));
});
EM_JS(void, TavloSpeechShow, (const char* text), {
    if (globalThis.TavloSpeech) globalThis.TavloSpeech.show(UTF8ToString(text));
});
EM_JS(void, TavloSpeechStop, (), {
    if (globalThis.TavloSpeech) globalThis.TavloSpeech.stop();
});
EM_JS(double, TavloCalendarTime, (), { return TavloPage.calendarTime(); });
// A line for the record's table "games" or "answers", under its header.
EM_JS(void, TavloRecordLine, (const char* table, const char* header, const char* line),
      { TavloRecord.add(UTF8ToString(table), UTF8ToString(header), UTF8ToString(line)); });

namespace tavlo {

namespace {

constexpr int kCommandFailed = 1;

// The sounds are made in turns of the page's of about this long, each in
// pieces of this many samples of a voice (the longest piece, of the buzz's
// many harmonics, about half a millisecond on a laptop).
constexpr double kMakingTurnMilliseconds = 4.0;
constexpr std::size_t kPieceSamples = 256;

// Makes pieces until all is made or the turn is over.
template <typename MakePiece, typename Made>
void MakeForATurn(MakePiece makePiece, Made made) {
    const double end = emscripten_get_now() + kMakingTurnMilliseconds;
    do {
        makePiece();
    } while (!made() && emscripten_get_now() < end);
}

}  // namespace

void WebBackend::present(const View& view) {
    const RowRange changed = shown_.update(view);
    if (changed.empty()) return;
    const Screen& screen = view.screen;
    if (rgbaSize_ != screen.pixels().size()) {
        rgbaSize_ = screen.pixels().size();
        rgba_ = MakeUnsetArray<uint32_t>(rgbaSize_);
    }
    const size_t width = static_cast<size_t>(screen.width());
    ComposeRows(view, PixelFormat::Rgba, 1, changed.first, changed.last, rgba_.get(), width);
    TavloPresent(rgba_.get() + static_cast<size_t>(changed.first) * width, screen.width(), changed.first,
                 changed.last - changed.first);
}

void WebBackend::takePagePresses() {
    int fields[5];
    char text[16];
    while (TavloTakePress(fields, text, sizeof text) != 0) {
        KeyPress press;
        press.kind = static_cast<KeyPress::Kind>(fields[0]);
        press.code = static_cast<uint8_t>(fields[1]);
        press.key = fields[2];
        press.repeat = fields[3] != 0;
        press.milliseconds = static_cast<uint32_t>(fields[4]);
        keys_.press(press);
        if (press.kind == KeyPress::Kind::Typing) keys_.text(text);
    }
}

// The presses that came before a wait began (during a sound, a pause or
// the drawing) are handed in while no wait is on, and so dropped.
void WebBackend::beginWait(WaitKind kind, const View& view) {
    present(view);
    keys_.endWait();
    takePagePresses();
    keys_.beginWait(kind);
    TavloWaitBegan(static_cast<int>(kind));
}

void WebBackend::endWait() { keys_.endWait(); }

// While the program waits for a key, the sounds not yet made are made in
// the page's turns, each begun once the page is free, so that neither the
// screen nor a key press waits for them.
uint8_t WebBackend::nextKey(const View& view) {
    present(view);
    for (takePagePresses(); keys_.empty(); takePagePresses()) {
        if (sounds_.allMade()) {
            TavloAwaitPress();
        } else if (TavloAwaitPressOrTurn() != 0) {
            MakeForATurn([this] { sounds_.makeMore(kPieceSamples); }, [this] { return sounds_.allMade(); });
        }
    }
    const uint8_t code = keys_.pop();
    TavloKeyTaken(code);
    return code;
}

void WebBackend::delay(uint16_t milliseconds, const View& view) {
    present(view);
    TavloSleep(milliseconds);
}

// The page runs no command interpreter: the one command it knows is the sound
// player with one of the game's sounds, played through the page's audio.
// Nothing of the command's text is ever run. A sound not yet made when it is
// asked for is made first, in the page's turns.
int WebBackend::runCommand(const std::string& command, const View& view) {
    present(view);
    const std::string name = SoundFileOf(command);
    if (name.empty()) {
        WriteStandardError("tavlo-penka: " + command + ": no such command in the browser\n");
        return kCommandFailed;
    }
    if (!sounds_.has(name)) {
        WriteStandardError("plany: " + name + ": the file cannot be opened\n");
        return kCommandFailed;
    }
    while (!sounds_.made(name)) {
        MakeForATurn([&] { sounds_.makeMore(name, kPieceSamples); }, [&] { return sounds_.made(name); });
        if (!sounds_.made(name)) TavloAwaitTurn();
    }
    const std::span<const uint8_t> wav = sounds_.wav(name);
    return TavloPlaySound(name.c_str(), wav.data(), static_cast<int>(wav.size()));
}

namespace {

const char* PartName(SpeechPart part) {
    switch (part) {
        case SpeechPart::Screen:
            return "screen";
        case SpeechPart::More:
            return "more";
        case SpeechPart::Key:
            return "key";
    }
    return "more";
}

}  // namespace

void WebBackend::say(std::string_view text, SpeechPart part) {
    TavloSpeechSay(std::string(text).c_str(), PartName(part));
}

void WebBackend::showText(std::string_view text) { TavloSpeechShow(std::string(text).c_str()); }

void WebBackend::stopSpeech() { TavloSpeechStop(); }

int64_t WebBackend::calendarTime() { return static_cast<int64_t>(TavloCalendarTime()); }

void WebBackend::recordGame(std::string_view line) {
    TavloRecordLine("games", std::string(kGamesHeader).c_str(), std::string(line).c_str());
}

void WebBackend::recordAnswer(std::string_view line) {
    TavloRecordLine("answers", std::string(kAnswersHeader).c_str(), std::string(line).c_str());
}

}  // namespace tavlo
