#pragma once

namespace plany {

// ALSA prints its own configuration errors (several lines when there is no
// sound card) straight to standard error. plany reports the failure itself
// in one line, so those messages are switched off.
void SilenceAlsaMessages();

}  // namespace plany
