// The program: starts the engine with the application library in "data" beside it, passing its
// arguments on, and runs the UI loop until the window is closed. A password written on the command line
// stops it before anything starts. Ctrl+C in its terminal (or SIGTERM) ends it as closing the window
// and choosing "Exit" does; a second one ends it at once.
#include <cstdio>
#include <string>
#include <vector>

#include "base/address_sanitizer_defaults.h"
#include "base/heap_tuning.h"
#include "engine_host_window.h"
#include "host_project.h"
#include "password_argument.h"
#include "termination_signals.h"
#include "virnak_engine.h"

int main(int argc, char** argv) {
    // Taken before the UI toolkit starts, so it cannot claim any of the application's arguments.
    std::vector<std::string> arguments = host::commandLineArguments(argc, argv);
    if (host::passwordOnCommandLine(arguments)) {
        std::fprintf(stderr, "%s\n", host::kPasswordOnCommandLineRefused);
        return 2;
    }
    base::returnLargeBlocksToSystem();
    if (!virnak_platform_initialize(argc > 0 ? argv[0] : "virnak")) return 1;
    int exitCode = 1;
    {
        host::HostProject project = host::HostProject::fromDataFolder("data");
        project.arguments = std::move(arguments);
        host::EngineHostWindow window(std::move(project));
        if (window.openWindow(QStringLiteral("virnak"), QPoint(10, 10), QSize(1280, 720))) {
            window.setQuitOnDestroy(true);
            host::TerminationSignals terminationSignals([&window] { window.requestExit(); });
            exitCode = virnak_platform_run_loop();
        }
    }
    virnak_platform_shutdown();
    return exitCode;
}
