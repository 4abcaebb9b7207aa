/*
 * Serves the host tests with a timed message pump, access to the test engine's record, text
 * builders and a way to query the window-manager recorder. EngineRecord copies the record line by
 * line, because the engine's text is valid only until the next call into it; the search functions
 * then work on that copy.
 */
#include "test_support.h"

#include <cstdio>
#include <sstream>

namespace host::testing {

// The condition is checked first, so one already met returns true without dispatching anything. A
// false result means the time ran out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!done()) Sleep(5);
    }
    return true;
}

std::vector<std::string> EngineRecord() {
    std::vector<std::string> lines;
    std::istringstream stream(virnak_test_engine_record());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool RecordHas(const std::vector<std::string>& record, const std::string& line) {
    for (const auto& entry : record)
        if (entry == line) return true;
    return false;
}

std::vector<std::string> RecordLines(const std::vector<std::string>& record, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const auto& entry : record)
        if (entry.rfind(prefix, 0) == 0) lines.push_back(entry.substr(prefix.size()));
    return lines;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", c);
        hex += digits;
    }
    return hex;
}

std::string Repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

std::wstring Repeat(const std::wstring& unit, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps the last backslash, so that callers can append a name directly.
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder;
}

namespace {
template <typename Function>
Function recorderFunction(const char* name) {
    // Finds only a library that is already loaded. The result is null when there is none or it
    // lacks the recorder's function.
    HMODULE dwm = GetModuleHandleW(L"dwmapi.dll");
    return dwm == nullptr ? nullptr
                          : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dwm, name)));
}
}  // namespace

DarkMode DarkModeOf(HWND window) {
    using Read = int (*)(HWND, DWORD, int*);
    auto read = recorderFunction<Read>("virnak_test_dwm_attribute");
    DarkMode mode;
    // Without the recorder, the defaults of DarkMode are returned.
    if (read != nullptr) mode.times = read(window, 20, &mode.value);
    return mode;
}

void ClearDarkModeRecord() {
    using Clear = void (*)();
    if (auto clear = recorderFunction<Clear>("virnak_test_dwm_clear")) clear();
}

}  // namespace host::testing
