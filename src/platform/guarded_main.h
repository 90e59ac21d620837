#pragma once
#include <exception>
#include <new>

#include "backend.h"

namespace tavlo {

// One line on standard error, "tavlo-penka: out of memory", and the status
// to end with. Allocates nothing.
int ReportOutOfMemory() noexcept;
// One line on standard error naming what went wrong, and the status.
int ReportUnexpectedFailure(const char* what) noexcept;
// Makes std::terminate (an exception thrown where none may pass, or one
// that could not even be made) end the process as the two above do.
void InstallTerminateHandler() noexcept;

// The whole of a program's main: runs `body` and returns its status. What
// escapes it has already unwound everything `body` made (the window is
// closed) when the line is written: running out of memory ends with
// kOutOfMemoryStatus, any other exception with kUnexpectedFailureStatus.
template <typename Body>
int GuardedMain(Body&& body) noexcept {
    InstallTerminateHandler();
    try {
        return body();
    } catch (const ProgramExit& end) {
        return end.code;
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory();
    } catch (const std::exception& error) {
        return ReportUnexpectedFailure(error.what());
    } catch (...) {
        return ReportUnexpectedFailure("an exception of an unknown type");
    }
}

}  // namespace tavlo
