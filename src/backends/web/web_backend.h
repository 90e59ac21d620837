#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "backend.h"
#include "data_package.h"
#include "frame.h"
#include "game_settings.h"
#include "key_input.h"
#include "made_sounds.h"

namespace tavlo {

// The game in a browser page. The screen goes to the page's canvas at every
// wait; key presses, timers and sounds come from the page's script, and each
// wait suspends the program until its event arrives, so nothing runs
// meanwhile. Which keys the program gets is KeyInput's to say, as in the
// window.
class WebBackend : public Backend {
public:
    // Its data files are the package's.
    explicit WebBackend(DataPackage data) : data_(std::move(data)) {}

    void beginWait(WaitKind kind, const View& view) override;
    void endWait() override;
    uint8_t nextKey(const View& view) override;
    void delay(uint16_t milliseconds, const View& view) override;
    int runCommand(const std::string& command, const View& view) override;
    int64_t calendarTime() override;
    std::string_view language() const override { return language_; }
    // A code Catalogue::Find takes: the page's language.
    void setLanguage(std::string language) { language_ = std::move(language); }
    // Every text goes to the page, speech on or off: the page speaks it when
    // its speaker is on, and always shows the screen's text to screen
    // readers.
    void say(std::string_view text, SpeechPart part) override;
    void showText(std::string_view text) override;
    void stopSpeech() override;
    std::optional<std::span<const uint8_t>> dataFile(std::string_view name) const override { return data_.file(name); }
    GameSettings settings() const override { return settings_; }
    void setSettings(GameSettings settings) { settings_ = std::move(settings); }
    // The record's lines go to the page, which keeps them in the browser's
    // storage.
    void recordGame(std::string_view line) override;
    void recordAnswer(std::string_view line) override;

private:
    // Hands the page the rows of the view that differ from the ones it
    // shows; nothing when none does.
    void present(const View& view);
    // Hands the key presses the page has queued to the key input.
    void takePagePresses();

    DataPackage data_;
    KeyInput keys_;
    ShownView shown_;
    // The game's sounds, made while the program waits for a key.
    MadeSounds sounds_;

    // The frame handed to the page. Not a vector, nor cleared: each row is
    // composed before it is handed on, and clearing 1.2 MB first would
    // only slow the first frame.
    std::unique_ptr<uint32_t[]> rgba_;
    size_t rgbaSize_ = 0;
    std::string language_ = "en";
    GameSettings settings_;
};

}  // namespace tavlo
