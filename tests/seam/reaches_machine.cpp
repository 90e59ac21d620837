// Program code reaching past platform.h to the machine behind it. With the
// program's include folders this must not compile; with the layer's own it
// does, so the only thing that stops it is that machine.h cannot be found.
#include "machine.h"
#include "platform.h"

namespace tavlo {

void ClearTheScreenBehindThePlatform() { CurrentMachine().screen().clear(); }

}  // namespace tavlo
