#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "backend.h"

namespace tavlo::fuzz {

// A backend that plays keys from a byte string and does nothing else: no
// trace, no frames, commands and delays return at once. Running out of keys
// ends the program as the headless runner does, with code 3.
class KeyScriptBackend : public Backend {
public:
    static constexpr int kOutOfKeys = 3;
    using WaitWatcher = std::function<void(WaitKind, const View&)>;

    KeyScriptBackend() = default;

    // Starts again on new keys, with no watcher.
    void restart(std::span<const uint8_t> keys) {
        keys_ = keys;
        next_ = 0;
        watcher_ = nullptr;
    }

    // Called as each wait begins, with the screen as it is then.
    void watchWaits(WaitWatcher watcher) { watcher_ = std::move(watcher); }
    size_t keysRead() const { return next_; }

    void beginWait(WaitKind kind, const View& view) override {
        if (watcher_) watcher_(kind, view);
    }
    uint8_t nextKey(const View& /*view*/) override {
        if (next_ == keys_.size()) throw ProgramExit{kOutOfKeys};
        return keys_[next_++];
    }
    void delay(uint16_t /*milliseconds*/, const View& /*view*/) override {}
    int runCommand(const std::string& /*command*/, const View& /*view*/) override { return 0; }
    int64_t calendarTime() override { return 0; }

private:
    std::span<const uint8_t> keys_;
    size_t next_ = 0;
    WaitWatcher watcher_;
};

}  // namespace tavlo::fuzz
