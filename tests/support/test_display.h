#pragma once

#include <cstdlib>

namespace testing_support {

/// Whether a test display was given (VIRNAK_TEST_DISPLAY). Evaluated before the test main creates the
/// application: with a display the program uses it (xcb), as the program does; without one it stays
/// off screen, which has no OpenGL (also when the cases are listed).
inline const bool kUsesDisplay = [] {
    const char* display = std::getenv("VIRNAK_TEST_DISPLAY");
    if (!display || !*display) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return false;
    }
    setenv("DISPLAY", display, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

}  // namespace testing_support
