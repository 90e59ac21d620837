#pragma once
#include <cstdint>
#include <string>

#include "backend.h"
#include "machine.h"

namespace tavlo::bench {

// A backend that gives the keys of a string over and over, waits for
// nothing and records nothing: only the program's own work is timed.
class RepeatingKeys : public Backend {
public:
    explicit RepeatingKeys(std::string keys) : keys_(std::move(keys)) {}

    void beginWait(WaitKind /*kind*/, const View& /*view*/) override {}
    uint8_t nextKey(const View& /*view*/) override {
        const auto key = static_cast<uint8_t>(keys_[next_]);
        next_ = (next_ + 1) % keys_.size();
        return key;
    }
    void delay(uint16_t /*milliseconds*/, const View& /*view*/) override {}
    int runCommand(const std::string& /*command*/, const View& /*view*/) override { return 0; }
    int64_t calendarTime() override { return 0; }

private:
    std::string keys_;
    size_t next_ = 0;
};

// A machine over RepeatingKeys, active and with the graphics screen open
// for as long as it lives.
class BenchMachine {
public:
    explicit BenchMachine(std::string keys = "\r") : backend(std::move(keys)), machine(backend), active(machine) {
        machine.initgraph();
    }

    RepeatingKeys backend;
    Machine machine;
    ActiveMachine active;
};

}  // namespace tavlo::bench
