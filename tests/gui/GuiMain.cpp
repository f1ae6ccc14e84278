// Main of the front end's tests: a headless Qt application with the profile (XDG config
// folder) and the temporary files inside the build tree, set before Qt reads them.
#include "TestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string root = RUV_GUI_TEST_ROOT;
    // A profile folder of this process: CTest runs the tests side by side.
    const std::string config = root + "/config/" + std::to_string(::getpid());
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(root + "/tmp");
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // The X11 tests ask for xcb; without a display they run offscreen and skip themselves.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (platform && std::string(platform) == "xcb" && (!display || *display == '\0')) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
