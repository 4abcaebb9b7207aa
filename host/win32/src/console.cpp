/*
 * Opens a console and moves the output streams onto it, with standard error sharing standard
 * output's descriptor if its own reopening fails.
 */
#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "virnak_engine.h"

namespace host {

void AttachDebugConsole() {
    // Fails when the process already has a console; the streams then stay untouched.
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) return;
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    virnak_resync_output_streams();
}

}  // namespace host
