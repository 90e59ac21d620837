#pragma once

#include <stdexcept>
#include <string>

namespace plany {

// Anything that stops a sound from being played. The message says what is
// wrong in a few words; main() prefixes it with the program and file name.
class PlayError : public std::runtime_error {
public:
    explicit PlayError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace plany
