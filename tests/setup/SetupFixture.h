// A setup run for tests: the setup string table, fresh state, scripted boxes and pages, no
// pauses, a recorded progress window and, for the sequence, a medium, a staging root and a
// home with its XDG folders inside one scratch folder.
#pragma once

#include "TestPaths.h"
#include "core/StringTable.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "setup/SetupState.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ruv::test {

struct ProgressCall {
    std::string text;
    int32_t value;
    int32_t mode;
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectStringTable(StringTableKind::Setup);
        setup::ResetSetupState();
        setup::ResetSetupSystem();
        setup::System().pause = [](int32_t) {};
        setup::System().effectiveUid = [] { return 0u; };
        setup::System().isFixedDisk = [this](const std::string&) { return fixedDisk; };
        setup::System().showProgress = [this](const std::string& text, int32_t value, int32_t mode,
                                              int32_t& cancelled) {
            progress.push_back({text, value, mode});
            cancelled = 0;
        };
        // Every run-time package present and no desktop tool, unless a test says otherwise.
        setup::System().isInstalled = [](const std::string&) { return true; };
        setup::System().toolFolders.clear();
    }
    void TearDown() override {
        setup::ResetSetupSystem();
        SelectStringTable(StringTableKind::Main);
    }

    // The texts of the boxes shown so far, as the string table gives them.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const MessageBoxCall& call : dialogs.messageBoxes) {
            texts.push_back(call.text);
        }
        return texts;
    }
    static std::string text(int32_t id) { return LoadAnsiString(id); }

    ScriptedDialogs dialogs;
    bool fixedDisk = true;
    std::vector<ProgressCall> progress;
};

// Files for a medium: relative path and bytes; mode applied after writing.
inline void PutFile(const std::string& path, const std::string& bytes, unsigned mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ScratchFolder::put(path, bytes);
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode),
                                 std::filesystem::perm_options::replace);
}

// The medium's Desktop folder as the medium target stages it, from the sources.
inline void PutDesktopFiles(const std::string& medium) {
    const std::string resources = RUV_RESOURCES_DIR;
    const std::string folder = medium + "/Desktop";
    std::filesystem::create_directories(folder);
    std::filesystem::copy(resources + "/icons", folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(resources + "/mime/ruv.xml", folder + "/ruv.xml");
    std::filesystem::copy_file(resources + "/desktop/ruv.desktop.in", folder + "/ruv.desktop.in");
}

// The user's home for a run: its Desktop folder made, HOME and the XDG folders under it.
inline void UseHome(const std::string& home) {
    std::filesystem::create_directories(home + "/Desktop");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
}

// A medium with the desktop files, a staging root and a home with its XDG folders, all in
// one scratch folder; SUDO_USER unset.
class StagedSetupTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        medium = scratch.path("medium");
        root = scratch.path("root");
        home = scratch.path("home");
        PutDesktopFiles(medium);
        UseHome(home);
        unsetenv("SUDO_USER");
        setup::System().root = root;
        setup::System().mediumFolder = medium;
    }
    void TearDown() override {
        unsetenv("SUDO_USER");
        SetupTest::TearDown();
    }

    ScratchFolder scratch;
    std::string medium, root, home;
};

inline unsigned ModeOf(const std::string& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777u;
}

} // namespace ruv::test
