#pragma once

#include <cstdlib>
#include <vector>

namespace testing_support {

/// Whether a test display was given (VIRNAK_TEST_DISPLAY).
inline bool testDisplayGiven() {
    const char* display = std::getenv("VIRNAK_TEST_DISPLAY");
    return display != nullptr && *display != '\0';
}

/// The source files (as compiled) whose cases draw on the test display. A test program holds several
/// groups of cases, so the test main puts only a group with such a file on the display (xcb), as the
/// program does; the other groups stay off screen, as they would in a program of their own.
inline std::vector<const char*>& displayUsers() {
    static std::vector<const char*> files;
    return files;
}

namespace {

/// Whether this file's cases run on the test display; without one they stay off screen, which has no
/// OpenGL (also when the cases are listed).
[[maybe_unused]] const bool kUsesDisplay = (displayUsers().push_back(__BASE_FILE__), testDisplayGiven());

}  // namespace

}  // namespace testing_support
