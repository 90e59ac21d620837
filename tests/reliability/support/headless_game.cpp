/*
 * Runs the headless program for a test, either on a key script or on a bare command line, and
 * collects its status, error text and trace lines. The program's input and output go through files
 * in a temporary folder local to each call. Finish reads them back before that folder goes out of
 * scope, so the result holds no reference to it.
 */
#include "headless_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "subprocess.h"
#include "temp_folder.h"

namespace tavlo::reliability {
namespace {

constexpr std::chrono::seconds kLongestRun{30};

HeadlessRun Finish(const ProcessSetup& setup, const std::filesystem::path& trace) {
    HeadlessRun run;
    const auto status = RunToEnd(setup, kLongestRun);
    // The failure is recorded without stopping: the status becomes -1, and whatever errors and
    // trace were written by then are still collected.
    if (!status) ADD_FAILURE() << "tavlo-penka-headless did not end within " << kLongestRun.count() << " s";
    run.status = status.value_or(-1);
    run.errors = ReadTextFile(setup.errors);
    std::istringstream lines(trace.empty() ? "" : ReadTextFile(trace));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    return run;
}

}  // namespace

HeadlessRun Play(const HeadlessGame& game) {
    const TempFolder folder;
    // The unnamed stream is closed at the end of this statement, so the keys are completely
    // written before the program starts.
    std::ofstream(folder / "keys", std::ios::binary) << game.keys;
    ProcessSetup setup;
    setup.arguments = {TAVLO_HEADLESS,
                       "--keys",
                       (folder / "keys").string(),
                       "--time",
                       std::to_string(game.time),
                       "--trace",
                       (folder / "trace").string()};
    if (!game.shotsFolder.empty()) {
        setup.arguments.push_back("--shots");
        setup.arguments.push_back(game.shotsFolder.string());
    }
    setup.folder = game.dataFolder;
    setup.errors = folder / "errors";
    return Finish(setup, folder / "trace");
}

HeadlessRun RunWithArguments(const std::vector<std::string>& arguments) {
    const TempFolder folder;
    ProcessSetup setup;
    setup.arguments = {TAVLO_HEADLESS};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.folder = TAVLO_TEST_DATA_DIR;
    setup.errors = folder / "errors";
    // The empty trace path makes Finish return no trace lines, even if the arguments ask the
    // program for a trace.
    return Finish(setup, {});
}

}  // namespace tavlo::reliability
