#pragma once
#include <string>

namespace tavlo {

// The sound file a command line asks the player for: "plany NAME.wav" with a
// plain file name, or an empty string for any other
// command line, which the page will not run.
std::string SoundFileOf(const std::string& command);

}  // namespace tavlo
