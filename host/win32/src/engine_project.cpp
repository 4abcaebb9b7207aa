/*
 * Builds the project's paths from one data folder and presents them, with the start arguments, as
 * the plain C structure the engine takes.
 */
#include "engine_project.h"

namespace host {

EngineProject EngineProject::FromDataFolder(const std::string& dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + "\\app_assets";
    project.icuDataPath = dataFolder + "\\icudtl.dat";
    project.appLibraryPath = dataFolder + "\\app.so";
    return project;
}

VirnakEngineProperties EngineProject::Properties(std::vector<const char*>& argv) const {
    argv.clear();
    // The pointers refer to the strings inside this project, so adding or changing an argument
    // afterwards can leave them dangling.
    for (const auto& argument : entryPointArguments) argv.push_back(argument.c_str());
    VirnakEngineProperties properties{};
    properties.assets_path = assetsPath.c_str();
    properties.icu_data_path = icuDataPath.c_str();
    properties.app_library_path = appLibraryPath.c_str();
    properties.entry_point = entryPoint.empty() ? nullptr : entryPoint.c_str();
    properties.entry_point_argc = static_cast<int>(argv.size());
    properties.entry_point_argv = argv.empty() ? nullptr : argv.data();
    properties.preferences = preferences;
    return properties;
}

}  // namespace host
