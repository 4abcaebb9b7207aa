/*
 * Checks how the command line and the data folder are turned into the properties the engine starts
 * with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_project.h"

namespace {

TEST(CommandLineArguments, leaveOutTheProgramNameAndKeepOrderAndEmptyTexts) {
    const char* argv[] = {"/opt/virnak/virnak", "--character", "Hunter 1", "", "사냥꾼"};
    EXPECT_EQ(host::commandLineArguments(5, argv),
              (std::vector<std::string>{"--character", "Hunter 1", "", "사냥꾼"}));
    EXPECT_TRUE(host::commandLineArguments(1, argv).empty());
    // A count of 0 comes with a null array here, so the array must not be read before the count is
    // checked.
    EXPECT_TRUE(host::commandLineArguments(0, nullptr).empty());
}

TEST(HostProject, liesInTheDataFolderBesideTheProgram) {
    const auto project = host::HostProject::fromDataFolder("data");
    EXPECT_EQ(project.appLibraryPath, "data/app.so");
    EXPECT_EQ(project.icuDataPath, "data/icudtl.dat");
    EXPECT_EQ(project.assetsPath, "data/app_assets");
    EXPECT_TRUE(project.entryPoint.empty());
}

TEST(HostProject, givesNoArgumentArrayWhenThereAreNoArguments) {
    const auto project = host::HostProject::fromDataFolder("data");
    // The caller provides the storage for the argument pointers. The properties may point into it
    // and into the project, so both must outlive them.
    std::vector<const char*> argv;
    const VirnakEngineProperties properties = host::engineProperties(project, argv);
    EXPECT_EQ(properties.entry_point_argc, 0);
    // No arguments means a null pointer, not a pointer to an empty array, and an empty entry point
    // likewise becomes null.
    EXPECT_EQ(properties.entry_point_argv, nullptr);
    EXPECT_EQ(properties.entry_point, nullptr);
    EXPECT_EQ(properties.preferences, 0u);
}

}  // namespace
