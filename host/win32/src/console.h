#pragma once

namespace host {

/// Gives the process a new console and points standard output and standard error at it.
void AttachDebugConsole();

}  // namespace host
