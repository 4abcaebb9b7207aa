/*
 * Copies the host's C properties into an owned project, so the host may free its strings
 * afterwards. Null strings become empty ones.
 */
#include "engine/engine_project.h"

namespace engine {

namespace {
std::string copyOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}
}  // namespace

EngineProject EngineProject::fromProperties(const VirnakEngineProperties& properties) {
    EngineProject project{copyOf(properties.assets_path), copyOf(properties.icu_data_path),
                          copyOf(properties.app_library_path), copyOf(properties.entry_point), {},
                          properties.preferences};
    // A null argv, or a count of zero or less, leaves the argument list empty whatever the other
    // field says.
    if (properties.entry_point_argv != nullptr)
        for (int i = 0; i < properties.entry_point_argc; ++i)
            project.arguments.push_back(copyOf(properties.entry_point_argv[i]));
    return project;
}

}  // namespace engine
