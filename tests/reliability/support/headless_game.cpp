#include "headless_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "subprocess.h"
#include "temp_folder.h"

namespace tavlo::reliability {
namespace {

constexpr std::chrono::seconds kLongestRun{30};

HeadlessRun Finish(const ProcessSpec& spec, const std::filesystem::path& trace) {
    HeadlessRun run;
    const auto status = RunToEnd(spec, kLongestRun);
    if (!status) ADD_FAILURE() << "tavlo-penka-headless did not end within " << kLongestRun.count() << " s";
    run.status = status.value_or(-1);
    run.errors = ReadTextFile(spec.errors);
    std::istringstream lines(trace.empty() ? "" : ReadTextFile(trace));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    return run;
}

}  // namespace

HeadlessRun Play(const HeadlessGame& game) {
    const TempFolder folder;
    std::ofstream(folder / "keys", std::ios::binary) << game.keys;
    ProcessSpec spec;
    spec.arguments = {TAVLO_HEADLESS, "--keys", (folder / "keys").string(), "--time", std::to_string(game.time),
                      "--trace", (folder / "trace").string()};
    if (!game.shotsFolder.empty()) {
        spec.arguments.push_back("--shots");
        spec.arguments.push_back(game.shotsFolder.string());
    }
    spec.folder = game.dataFolder;
    spec.errors = folder / "errors";
    return Finish(spec, folder / "trace");
}

HeadlessRun RunWithArguments(const std::vector<std::string>& arguments) {
    const TempFolder folder;
    ProcessSpec spec;
    spec.arguments = {TAVLO_HEADLESS};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.folder = TAVLO_TEST_DATA_DIR;
    spec.errors = folder / "errors";
    return Finish(spec, {});
}

}  // namespace tavlo::reliability
