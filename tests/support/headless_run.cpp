#include "headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavlo::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

HeadlessRun RunHeadless(const std::string& keys, int64_t time, const std::string& shotsDir) {
    static int runNumber = 0;
    const fs::path folder =
        fs::temp_directory_path() / ("tavlo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++runNumber));
    fs::create_directories(folder);
    std::ofstream(folder / "keys", std::ios::binary) << keys;
    std::string command = "cd " + Quoted(TAVLO_TEST_DATA_DIR) + " && " + Quoted(TAVLO_HEADLESS) + " --keys " +
                          Quoted(folder / "keys") + " --time " + std::to_string(time) + " --trace " +
                          Quoted(folder / "trace") + " 2>" + Quoted(folder / "errors");
    if (!shotsDir.empty()) command += " --shots " + Quoted(shotsDir);
    HeadlessRun run;
    const int result = std::system(command.c_str());
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    std::istringstream lines(ReadFile(folder / "trace"));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    run.errors = ReadFile(folder / "errors");
    fs::remove_all(folder);
    return run;
}

std::vector<std::string> HeadlessRun::calls(const std::string& op) const {
    std::vector<std::string> found;
    for (const auto& line : trace) {
        if (Field(line, "op") == op) found.push_back(line);
    }
    return found;
}

size_t HeadlessRun::find(const std::string& text, size_t from) const {
    for (size_t i = from; i < trace.size(); ++i) {
        if (trace[i].find(text) != std::string::npos) return i;
    }
    return trace.size();
}

std::vector<std::string> HeadlessRun::texts() const {
    std::vector<std::string> found;
    for (const auto& line : calls("outtextxy")) found.push_back(Field(line, "text"));
    return found;
}

// Enough for the trace's flat objects: no nesting but the palette's list.
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const size_t start = line.find(marker);
    if (start == std::string::npos) return "";
    size_t at = start + marker.size();
    if (line[at] != '"') {
        const size_t end = line.find_first_of(",}", line[at] == '[' ? line.find(']', at) : at);
        return line.substr(at, end - at);
    }
    std::string value;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\') ++at;
        value += line[at];
    }
    return value;
}

}  // namespace tavlo::testing
