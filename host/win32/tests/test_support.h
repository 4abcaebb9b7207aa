#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "test_engine_control.h"

namespace host::testing {

/// Dispatches this thread's messages until `done` holds or `timeoutMs` passes; true when it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

/// The test engine's record as lines.
std::vector<std::string> EngineRecord();
bool RecordHas(const std::vector<std::string>& record, const std::string& line);
/// The lines starting with `prefix`, without it.
std::vector<std::string> RecordLines(const std::vector<std::string>& record, const std::string& prefix);

std::string Hex(const std::string& bytes);
std::string Repeat(const std::string& unit, int times);
std::wstring Repeat(const std::wstring& unit, int times);

/// The folder of the running test program, ending in a backslash.
std::wstring ProgramFolder();

/// The dark-title-bar attribute the host set on `window`: how often, and the last value.
struct DarkMode {
    int times = 0;
    int value = 0;
};
DarkMode DarkModeOf(HWND window);
void ClearDarkModeRecord();

}  // namespace host::testing
