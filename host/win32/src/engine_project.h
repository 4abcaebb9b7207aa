#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "virnak_engine.h"

namespace host {

/// What the engine starts: paths relative to the program's folder (UTF-8) and the application's
/// start arguments.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryPoint;  // empty: the application's default entry point
    std::vector<std::string> entryPointArguments;
    uint32_t preferences = 0;  // the engine's defaults

    /// The project inside `dataFolder` beside the program.
    static EngineProject FromDataFolder(const std::string& dataFolder);

    /// Engine properties pointing into this project, valid while it and `argv` live unchanged.
    VirnakEngineProperties Properties(std::vector<const char*>& argv) const;
};

}  // namespace host
