#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "virnak_engine.h"

namespace engine {

/// The engine's own copy of what the host asked it to start.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryPoint;
    std::vector<std::string> arguments;
    std::uint32_t preferences = 0;

    static EngineProject fromProperties(const VirnakEngineProperties& properties);
};

}  // namespace engine
