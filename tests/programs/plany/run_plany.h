#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plany_test {

struct PlanyRun {
    int exit_status = -1;  // -1 when plany did not exit normally
    std::string standard_error;
};

// Runs the plany binary built by this tree with `arguments`, in the test's
// environment with `environment` added or overriding, and waits for it.
// An empty `working_folder` leaves plany in the test's current folder.
PlanyRun run_plany(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::filesystem::path& working_folder = {});

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace plany_test
