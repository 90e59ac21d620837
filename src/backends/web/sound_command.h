#pragma once
#include <string>

namespace tavlo {

// The sound file a command line asks the player for: "plany NAME.wav" with a
// plain file name of the data folder, or an empty string for any other
// command line, which the page will not run.
std::string SoundFileOf(const std::string& command);

// The file the browser's data holds a sound as: NAME.flac for NAME.wav, the
// same samples coded losslessly, a little over half the bytes to download
// (the browser decodes FLAC as it decodes WAV).
std::string PackedSoundFileOf(const std::string& soundFile);

}  // namespace tavlo
