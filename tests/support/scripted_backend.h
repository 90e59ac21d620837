#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "machine.h"

namespace tavlo::testing {

// A backend for tests: keys from a string, every platform call kept as its
// JSON line, and the frame shown at each wait kept as its view's cursor.
class ScriptedBackend : public Backend {
public:
    static constexpr int kOutOfKeys = 3;

    explicit ScriptedBackend(std::string keys = "") : keys_(std::move(keys)) {}

    void beginWait(WaitKind kind, const View& view) override {
        waits.push_back(kind);
        cursorsAtWait.push_back(view.cursor);
    }
    uint8_t nextKey(const View& view) override {
        cursors.push_back(view.cursor);
        if (position_ == keys_.size()) throw ProgramExit{kOutOfKeys};
        return static_cast<uint8_t>(keys_[position_++]);
    }
    void delay(uint16_t /*milliseconds*/, const View& /*view*/) override {}
    int runCommand(const std::string& /*command*/, const View& /*view*/) override { return 0; }
    int64_t calendarTime() override { return 0; }
    bool tracing() const override { return true; }
    void record(std::string_view json) override { trace.emplace_back(json); }

    // The recorded calls whose op is the given one.
    std::vector<std::string> calls(std::string_view op) const {
        std::vector<std::string> found;
        const std::string prefix = "{\"op\":\"" + std::string(op) + "\"";
        for (const auto& line : trace) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

    std::vector<std::string> trace;
    std::vector<WaitKind> waits;
    std::vector<std::optional<Cell>> cursors;
    std::vector<std::optional<Cell>> cursorsAtWait;

private:
    std::string keys_;
    size_t position_ = 0;
};

// A machine over a scripted backend, active while the fixture lives, with
// the graphics screen open.
class MachineFixture {
public:
    explicit MachineFixture(std::string keys = "") : backend(std::move(keys)), machine(backend), active(machine) {
        machine.initgraph();
        backend.trace.clear();
    }

    ScriptedBackend backend;
    Machine machine;
    ActiveMachine active;
};

// Runs `body`, which must end the program, and returns the exit code.
template <typename Body>
int ExitCodeOf(Body body) {
    try {
        body();
    } catch (const ProgramExit& end) {
        return end.code;
    }
    return -1;
}

}  // namespace tavlo::testing
