#include "guarded_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tavlo {
namespace {

constexpr const char* kProgramName = "tavlo-penka";

[[noreturn]] void EndOnTerminate() noexcept {
    int status = kUnexpectedFailureStatus;
    if (const std::exception_ptr pending = std::current_exception()) {
        try {
            std::rethrow_exception(pending);
        } catch (const std::bad_alloc&) {
            status = ReportOutOfMemory();
        } catch (const std::exception& error) {
            status = ReportUnexpectedFailure(error.what());
        } catch (...) {
            status = ReportUnexpectedFailure("an exception of an unknown type");
        }
    } else {
        // The run time calls std::terminate with no exception when it has
        // no memory left to make the one being thrown.
        status = ReportOutOfMemory();
    }
    std::fflush(stdout);
    _exit(status);
}

}  // namespace

int ReportOutOfMemory() noexcept {
    std::fprintf(stderr, "%s: out of memory\n", kProgramName);
    return kOutOfMemoryStatus;
}

int ReportUnexpectedFailure(const char* what) noexcept {
    std::fprintf(stderr, "%s: unexpected failure: %s\n", kProgramName, what);
    return kUnexpectedFailureStatus;
}

void InstallTerminateHandler() noexcept { std::set_terminate(EndOnTerminate); }

}  // namespace tavlo
