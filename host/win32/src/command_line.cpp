#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

namespace host {

std::vector<std::string> CommandLineArguments() {
    return ArgumentsFromCommandLine(GetCommandLineW());
}

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) result.push_back(ToUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}

std::string ToUtf8(const wchar_t* text) {
    if (text == nullptr) return {};
    const int length = static_cast<int>(wcsnlen(text, kMaxArgumentUnits + 1));
    int units = length > kMaxArgumentUnits ? kMaxArgumentUnits : length;
    // Cutting between the two halves of a pair would leave a lone surrogate, which the strict
    // conversion refuses: the whole argument would be lost instead of one character.
    if (units < length && IS_HIGH_SURROGATE(text[units - 1]) && IS_LOW_SURROGATE(text[units])) --units;
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), size, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

}  // namespace host
