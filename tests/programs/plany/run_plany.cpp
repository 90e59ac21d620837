/*
 * Runs one command to its end and returns its status with what it wrote to standard error, caught
 * in a scratch file.
 */
#include "run_plany.h"

#include <chrono>
#include <stdexcept>

#include "process.h"
#include "temp_folder.h"
#include "test_files.h"

namespace tavlo {
namespace {

constexpr std::chrono::seconds kLongestRun{60};

}  // namespace

PlanyRun RunPlany(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                  const std::filesystem::path& workingFolder) {
    // Lives until the return value is built, because stderr.txt is read from it there.
    const testing::TempFolder scratch;
    testing::ProcessSetup setup;
    setup.arguments = {PLANY_BINARY};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.setEnvironment = environment;
    setup.folder = workingFolder;
    setup.errors = scratch / "stderr.txt";
    const auto status = testing::RunToEnd(setup, kLongestRun);
    // No status means the time ran out, so PlanyRun's -1 never stands for that.
    if (!status) throw std::runtime_error("plany did not end within a minute");
    return {*status, testing::ReadTextFile(setup.errors)};
}

}  // namespace tavlo
