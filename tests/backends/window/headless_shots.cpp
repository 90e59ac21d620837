/*
 * Runs the headless program as a child process and gathers what it leaves behind: its exit code,
 * its screens and its trace. Keys and results pass through files in one folder, so the results are
 * read only after the process has ended. Amounts are picked later from the trace in memory.
 */
#include "headless_shots.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "process.h"

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_driver::Process;
using window_driver::ProcessOptions;

std::vector<window_driver::RgbImage> ReadShots(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Named 0001.png, 0002.png, ...: in order when sorted.
    std::sort(files.begin(), files.end());
    std::vector<window_driver::RgbImage> shots;
    for (const auto& file : files) shots.push_back(window_driver::ReadPng(file));
    return shots;
}

// A file that cannot be opened gives no lines, not an error.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<int> HeadlessRun::amountsShown() const {
    // Spaces may pad the number: "Amount =   75" gives 75.
    static const std::regex amount(R"re("text":"Amount = +([0-9]+)")re");
    std::vector<int> amounts;
    std::smatch match;
    for (const auto& line : trace) {
        if (std::regex_search(line, match, amount)) amounts.push_back(std::stoi(match[1]));
    }
    return amounts;
}

HeadlessRun RunHeadless(const std::string& keys, int64_t time, const fs::path& folder) {
    // Shots left by an earlier run would be read as this one's.
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    // The temporary stream closes with this statement, so the keys are written out before the
    // process starts.
    std::ofstream(folder / "keys", std::ios::binary) << keys;
    ProcessOptions options;
    options.argv = {TAVLO_HEADLESS,
                    "--keys",
                    (folder / "keys").string(),
                    "--time",
                    std::to_string(time),
                    "--shots",
                    (folder / "shots").string(),
                    "--trace",
                    (folder / "trace").string()};
    options.environment = {"PATH=/usr/bin:/bin"};
    options.workingDir = TAVLO_DATA_DIR;
    options.outputFile = folder / "output";
    Process runner(options);
    const auto exitCode = runner.waitForExit(60s);
    // Only a timeout throws; a nonzero exit code goes back to the caller.
    if (!exitCode) throw std::runtime_error("the headless runner did not end within a minute");
    return {*exitCode, ReadShots(folder / "shots"), ReadLines(folder / "trace")};
}

}  // namespace tavlo::window_test
