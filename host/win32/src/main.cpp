// The Windows program: starts the engine with the application library in "data" beside it,
// passing its command-line arguments on, and runs the message loop until the window is destroyed.
#include <windows.h>
#include <objbase.h>

#include "command_line.h"
#include "console.h"
#include "engine_host_window.h"
#include "engine_project.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) host::AttachDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    host::EngineProject project = host::EngineProject::FromDataFolder("data");
    project.entryPointArguments = host::CommandLineArguments();

    host::EngineHostWindow window(project);
    if (!window.OpenWindow(L"virnak", {10, 10}, {1280, 720})) return EXIT_FAILURE;
    window.SetPostQuitOnDestroy(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return EXIT_SUCCESS;
}
