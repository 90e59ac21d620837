#pragma once
#include "backend.h"
#include "machine.h"

namespace tavlo {

// Runs the program on a machine over the backend and returns its exit code.
// `prepare` may adjust the machine before the program starts.
int RunProgram(Backend& backend, void (*program)(), void (*prepare)(Machine&) = nullptr);

}  // namespace tavlo
