/*
 * Turns a data folder and the command line into the engine's start properties, which borrow their
 * text from the HostProject and the caller's argv instead of copying it.
 */
#include "host_project.h"

namespace host {

HostProject HostProject::fromDataFolder(const std::string& dataFolder) {
    return {dataFolder + "/app_assets", dataFolder + "/icudtl.dat", dataFolder + "/app.so", {}, {}};
}

std::vector<std::string> commandLineArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name; a null entry becomes an empty text, so later
    // arguments keep their positions.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return arguments;
}

VirnakEngineProperties engineProperties(const HostProject& project, std::vector<const char*>& argv) {
    argv.clear();
    for (const auto& argument : project.arguments) argv.push_back(argument.c_str());
    VirnakEngineProperties properties{};
    properties.assets_path = project.assetsPath.c_str();
    properties.icu_data_path = project.icuDataPath.c_str();
    properties.app_library_path = project.appLibraryPath.c_str();
    properties.entry_point = project.entryPoint.empty() ? nullptr : project.entryPoint.c_str();
    properties.entry_point_argc = static_cast<int>(argv.size());
    // Taken only after the last push_back, since growing the vector may move its array.
    properties.entry_point_argv = argv.empty() ? nullptr : argv.data();
    return properties;
}

}  // namespace host
