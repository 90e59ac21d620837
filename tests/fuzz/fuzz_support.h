#pragma once
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "machine.h"
#include "scripted_backend.h"

namespace tavlo::fuzz {

// Bytes in an anonymous in-memory file, reachable by a path for as long as
// this lives.
class MemoryFile {
public:
    explicit MemoryFile(std::span<const uint8_t> bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    int descriptor_ = -1;
    std::string path_;
};

// Keeps what the program writes to std::cerr (its messages about bad
// pictures) out of the fuzzer's output while this lives.
class QuietStandardError {
public:
    QuietStandardError() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~QuietStandardError() { std::cerr.rdbuf(saved_); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    std::streambuf* saved_;
};

// A machine over keys from the input, active for the rest of the process.
// Each input starts it again with the graphics screen freshly opened; one
// machine serves them all, because a screen allocated for every input
// would cost the fuzzers more than the code under test.
struct FuzzMachine {
    testing::ScriptedBackend backend{"", testing::ScriptedBackend::AtEnd::Exit,
                                     testing::ScriptedBackend::Records::None};
    Machine machine{backend};
    ActiveMachine active{machine};
    // The screen as the last line or number entry began.
    std::vector<uint8_t> screenAtEntry;
};
FuzzMachine& StartMachine(std::span<const uint8_t> keys);

// What line entry makes of the keys up to and including the first Enter:
// printable characters stored up to maxLength, Backspace removing the last,
// every other key ignored.
std::string TypedLine(std::span<const uint8_t> keys, size_t maxLength);

// The lines the keys type, one for each Enter among them.
std::vector<std::string> TypedLines(std::span<const uint8_t> keys, size_t maxLength);

// Answers are echoed from column 49 of row 29; nothing else on the screen
// may change while one is typed.
Problem EchoStayedInItsRow(const std::vector<uint8_t>& before, const Screen& after);

std::string Printable(const std::string& text);

}  // namespace tavlo::fuzz
