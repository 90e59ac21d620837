// Opens the file named by its argument as the platform opens a data file,
// and prints why it failed; status 0 when it failed, 1 when it opened. The
// data file tests run it as another user, which root cannot test in its own
// process.
#include <cstdio>

#include "platform.h"
#include "scripted_backend.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tavlo::testing::MachineFixture machine;
    tavlo::DataFile data;
    if (data.open(argv[1])) return 1;
    std::printf("%s\n", data.failure());
    return 0;
}
