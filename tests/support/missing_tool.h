#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tavlo::testing {

// A tool a test needs (Xvfb, xdotool, ...) that is not installed fails the
// test: a run that skipped it would pass without having checked anything.
// A developer without the tool may ask for such tests to be skipped with
// TAVLO_ALLOW_SKIP=1, but not in continuous integration (CI=true).
inline bool SkippingAllowed() {
    const char* allow = std::getenv("TAVLO_ALLOW_SKIP");
    const char* ci = std::getenv("CI");
    return allow != nullptr && std::strcmp(allow, "1") == 0 && (ci == nullptr || std::strcmp(ci, "true") != 0);
}

}  // namespace tavlo::testing

// In a test body or SetUp: fails (or skips, when allowed) unless `present`.
#define TAVLO_REQUIRE_TOOL(present, what)                                                  \
    do {                                                                                   \
        if (!(present)) {                                                                  \
            if (::tavlo::testing::SkippingAllowed()) GTEST_SKIP() << what;                 \
            FAIL() << what << " (TAVLO_ALLOW_SKIP=1 skips this test instead, outside CI)"; \
        }                                                                                  \
    } while (false)
