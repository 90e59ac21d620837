#include "quiet_alsa.h"

#if PLANY_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace plany {

#if PLANY_HAVE_ALSA

namespace {

// SDL loads the same libasound.so.2 at run time, so the handler set here is
// the one its ALSA backend ends up using.
extern "C" void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silence_alsa_messages() { snd_lib_error_set_handler(ignore_alsa_message); }

#else

void silence_alsa_messages() {}

#endif

}  // namespace plany
