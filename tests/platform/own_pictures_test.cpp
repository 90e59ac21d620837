// Where the platform's file opening looks for a data file: the teacher's own
// pictures folder first, by the environment's XDG_DATA_HOME or HOME.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "own_pictures.h"
#include "temp_folder.h"

namespace tavlo {
namespace {

namespace fs = std::filesystem;

struct LookupCase {
    const char* name;
    std::optional<std::string> dataHome;  // "@" stands for the scratch data home
    std::optional<std::string> home;      // "@" stands for the scratch home
    const char* file;
    const char* found;  // "data-home", "home" or "" for the name itself
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class OwnPicturesLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        for (const fs::path& pictures :
             {dataHome() / "tavlo-penka" / "pictures", home() / ".local" / "share" / "tavlo-penka" / "pictures"}) {
            fs::create_directories(pictures / "sub");
            std::ofstream(pictures / "quarter.bgi") << "own";
            std::ofstream(pictures / "sub" / "dime.bgi") << "own";
            fs::create_directories(pictures / "folder.bgi");
        }
    }
    fs::path dataHome() const { return folder_ / "data-home"; }
    fs::path home() const { return folder_ / "home"; }

    void setVariable(const char* variable, const std::optional<std::string>& value, const fs::path& scratch) {
        if (!value) {
            ::unsetenv(variable);
        } else {
            ::setenv(variable, *value == "@" ? scratch.c_str() : value->c_str(), 1);
        }
    }

private:
    testing::TempFolder folder_;
};

TEST_P(OwnPicturesLookup, FindsTheOwnFileOrKeepsTheName) {
    const LookupCase& c = GetParam();
    setVariable("XDG_DATA_HOME", c.dataHome, dataHome());
    setVariable("HOME", c.home, home());
    std::string expected = c.file;
    if (std::string(c.found) == "data-home") expected = (dataHome() / "tavlo-penka" / "pictures" / c.file).string();
    if (std::string(c.found) == "home") {
        expected = (home() / ".local" / "share" / "tavlo-penka" / "pictures" / c.file).string();
    }
    EXPECT_EQ(ResolveDataFile(c.file), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnPicturesLookup,
    ::testing::Values(LookupCase{"data_home_holds_it", "@", "@", "quarter.bgi", "data-home"},
                      LookupCase{"data_home_lacks_it", "@", "@", "nickel.bgi", ""},
                      LookupCase{"no_data_home_so_home", std::nullopt, "@", "quarter.bgi", "home"},
                      LookupCase{"empty_data_home_so_home", "", "@", "quarter.bgi", "home"},
                      LookupCase{"relative_data_home_so_home", "data-home", "@", "quarter.bgi", "home"},
                      LookupCase{"neither_variable", std::nullopt, std::nullopt, "quarter.bgi", ""},
                      LookupCase{"relative_home", std::nullopt, "home", "quarter.bgi", ""},
                      // A folder of that name is the teacher's too: opening it
                      // fails with its path named.
                      LookupCase{"own_entry_is_a_folder", "@", "@", "folder.bgi", "data-home"},
                      // Only plain names are looked up.
                      LookupCase{"name_with_a_folder", "@", "@", "sub/dime.bgi", ""},
                      LookupCase{"parent_folder", "@", "@", "..", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo
