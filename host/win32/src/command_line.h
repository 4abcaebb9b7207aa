#pragma once

#include <string>
#include <vector>

namespace host {

/// The process's command line without the program's own name, each argument as UTF-8, in order.
std::vector<std::string> CommandLineArguments();

/// The arguments of `commandLine` (split by the system's rules) without the first one, as UTF-8.
/// An argument that cannot be converted stays in its place as an empty text.
std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);

/// A UTF-16 text as UTF-8; none, an empty text or one that is not valid UTF-16 gives "". At most
/// kMaxArgumentUnits units are converted; a cut never splits a surrogate pair.
std::string ToUtf8(const wchar_t* text);

inline constexpr int kMaxArgumentUnits = 32767;

}  // namespace host
