#pragma once

namespace base {

/// Removes the variable `name` from the process environment after overwriting its value's bytes in
/// place, so the value no longer stands in the process's memory where its environment is read from
/// outside (on Linux, /proc/<pid>/environ shows the environment the process started with).
void eraseEnvironmentVariable(const char* name);

}  // namespace base
