#pragma once

/// One group of cases in a test program: the cases defined in `sources` (paths from the source root),
/// run with `environment` ("NAME=value") set, inside a QApplication when `gui` holds.
struct VirnakTestGroup {
    const char* name;
    bool gui;
    const char* const* environment;
    const char* const* sources;
};

/// The program's groups, ending with one whose name is nullptr.
extern const VirnakTestGroup kVirnakTestGroups[];
