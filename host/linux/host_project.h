#pragma once

#include <string>
#include <vector>

#include "virnak_engine.h"

namespace host {

/// What the host asks the engine to start: paths relative to the program's folder, and the
/// application's start arguments.
struct HostProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryPoint;  // empty: the application's default entry point
    std::vector<std::string> arguments;

    /// The project inside the folder `dataFolder` beside the program.
    static HostProject fromDataFolder(const std::string& dataFolder);
};

/// The program's arguments without the program's own name, in order.
std::vector<std::string> commandLineArguments(int argc, const char* const* argv);

/// Engine properties pointing into `project`, valid while `project` and `argv` live unchanged.
VirnakEngineProperties engineProperties(const HostProject& project, std::vector<const char*>& argv);

}  // namespace host
