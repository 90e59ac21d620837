#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

#include "temp_folder.h"

namespace tavlo::testing {

// A plany of the tests' own, put first on PATH: it writes its arguments and
// process number to files, then sleeps for `seconds` (0 to end at once),
// playing nothing. The game's sound lasts as long as it sleeps.
class FakePlayer {
public:
    explicit FakePlayer(int seconds);

    std::string path() const;  // a PATH with this player first, then /usr/bin:/bin
    bool waitUntilPlaying(std::chrono::milliseconds limit) const;
    std::string arguments() const;  // as the player got them, or empty before it ran
    pid_t pid() const;              // -1 before it ran

private:
    TempFolder folder_;
};

}  // namespace tavlo::testing
