#pragma once
#include <string>

#include "scripted_backend.h"

namespace tavlo::bench {

// A machine over the tests' backend double, giving the keys of a string
// over and over, waiting for nothing and recording nothing: only the
// program's own work is timed.
class BenchMachine : public testing::MachineFixture {
public:
    explicit BenchMachine(std::string keys = "\r")
        : MachineFixture(std::move(keys), testing::ScriptedBackend::AtEnd::Repeat,
                         testing::ScriptedBackend::Records::None) {}
};

}  // namespace tavlo::bench
