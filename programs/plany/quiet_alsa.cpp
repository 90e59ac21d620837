#include "quiet_alsa.h"

#if PLANY_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace plany {

#if PLANY_HAVE_ALSA

namespace {

// SDL loads the same libasound.so.2 at run time, so the handler set here is
// the one its ALSA backend ends up using.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaMessages() { snd_lib_error_set_handler(IgnoreAlsaMessage); }

#else

void SilenceAlsaMessages() {}

#endif

}  // namespace plany
