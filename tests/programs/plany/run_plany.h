#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavlo {

struct PlanyRun {
    int status = -1;  // as testing::Process gives it
    std::string errors;
};

// Runs the plany binary built by this tree with `arguments`, in the test's
// environment with `environment` added or overriding, and waits for it (a
// minute at most: a plany that plays on fails the test). An empty
// `workingFolder` leaves plany in the test's current folder.
PlanyRun RunPlany(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                  const std::filesystem::path& workingFolder = {});

}  // namespace tavlo
