// The build system's install step beside the setup: the setup installs from the staged
// medium into a staging root, "cmake --install" with DESTDIR stages the same tree below a
// prefix, and the two are compared file by file; what the install writes names the prefix,
// never the staging folder, and the shipped programs carry no debugging sections.
#include "TestPaths.h"
#include "setup/Installation.h"
#include "setup/SetupOptions.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/Joined.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;

// The section names of an ELF64 file; empty when it is not one.
std::set<std::string> ElfSections(const std::string& path) {
    const std::string bytes = ScratchFolder::get(path);
    std::set<std::string> names;
    if (bytes.size() < 64 ||
        bytes.compare(0, 4,
                      "\x7F"
                      "ELF") != 0 ||
        bytes[4] != 2) {
        return names;
    }
    auto read = [&](std::size_t at, std::size_t size) {
        uint64_t value = 0;
        if (at + size <= bytes.size()) {
            std::memcpy(&value, bytes.data() + at, size); // little-endian, as the build machine
        }
        return value;
    };
    const uint64_t table = read(0x28, 8);
    const uint64_t entry = read(0x3A, 2), count = read(0x3C, 2), strings = read(0x3E, 2);
    const uint64_t stringsAt = read(table + strings * entry + 0x18, 8);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t name = stringsAt + read(table + i * entry, 4);
        if (name < bytes.size()) {
            names.insert(std::string(bytes.c_str() + name));
        }
    }
    return names;
}

// Every regular file below folder, by its path relative to it.
std::map<std::string, fs::path> FilesBelow(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    if (!fs::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = entry.path();
        }
    }
    return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class InstallTree : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        root = scratch.path("root");
        home = scratch.path("home");
        destdir = scratch.path("dest");
        UseHome(home);
        setup::System().root = root;
        setup::System().mediumFolder = RUV_MEDIUM_DIR;
    }

    // The setup's new installation with both entries, as a user confirms the page.
    void runSetup() {
        dialogs.dialogEdits.push_back([](InputDescriptor& page) {
            setup::OptionsRow r = ReadPageRow<setup::OptionsRow>(page);
            r.newInstallation = 1;
            r.desktopIcon = 1;
            r.startMenuIcon = 1;
            WritePageRow(page, r);
        });
        dialogs.dialogResults.push_back(1);
        setup::RunInstallation();
    }

    // cmake --install of this build into DESTDIR, below Prefix; the exit status.
    int runInstall() {
        const std::string command =
            Joined("DESTDIR='", destdir, "' '", CMAKE_COMMAND, "' --install '", RUV_BUILD_DIR,
                   "' --prefix '", Prefix, "' > '", scratch.path("install.log"), "' 2>&1");
        return std::system(command.c_str());
    }

    // A prefix that must stay untouched: everything goes below DESTDIR.
    static constexpr const char* Prefix = "/var/tmp/ruv-install-test-prefix";
    ScratchFolder scratch;
    std::string root, home, destdir;
};

TEST_F(InstallTree, InstallStepStagesTheSetupsTreeNamingThePrefix) {
    ASSERT_TRUE(fs::exists(RUV_MEDIUM_DIR "/Ruv/System/ruv")) << "build the target medium";
    runSetup();
    const std::string setupBase = root + "/opt/VelmoraSoftware";
    ASSERT_TRUE(fs::exists(setupBase + "/Ruv/System/ruv"));
    ASSERT_EQ(runInstall(), 0) << ScratchFolder::get(scratch.path("install.log"));
    EXPECT_FALSE(fs::exists(Prefix)) << "DESTDIR was not honoured";
    const std::string staged = destdir + Prefix;

    // The program tree: the same files at the same places, with the same bytes and modes;
    // the path file names the CAD program below the prefix.
    const auto setupFiles = FilesBelow(setupBase);
    auto installFiles = FilesBelow(staged);
    std::erase_if(installFiles, [](const auto& file) {
        return file.first.rfind("share/", 0) == 0 || file.first.rfind("bin/", 0) == 0;
    });
    std::set<std::string> setupNames, installNames;
    for (const auto& [name, path] : setupFiles) {
        setupNames.insert(name);
    }
    for (const auto& [name, path] : installFiles) {
        installNames.insert(name);
    }
    EXPECT_EQ(installNames, setupNames);
    for (const char* expected :
         {"Ruv/System/ruv", "Ruv/System/Ruv.GRC", "Ruv/System/Ruv.Cad", "Ruv/AutoLoad-Ruv.UdM",
          "Ruv/Manuale/LEGGIMI.txt", "Ruv/Esempi/Trave due campate.ruv",
          "Ruv/Esempi/Trave tre campate armata.ruv", "Ruv/Esempi/Trave venti campate.ruv",
          "Vettra/vtrl01"}) {
        EXPECT_EQ(installNames.count(expected), 1u) << expected;
    }
    for (const auto& [name, path] : setupFiles) {
        SCOPED_TRACE(name);
        if (!installFiles.count(name)) {
            continue;
        }
        const std::string installed = installFiles[name].string();
        EXPECT_EQ(ModeOf(installed), ModeOf(path.string()));
        if (name == "Ruv/System/Ruv.Cad") {
            EXPECT_EQ(ScratchFolder::get(installed),
                      std::string(Prefix) + "/Vettra/vtrl01" + std::string(1, '\0'));
            EXPECT_EQ(ScratchFolder::get(path.string()),
                      setupBase + "/Vettra/vtrl01" + std::string(1, '\0'));
        } else {
            EXPECT_TRUE(ScratchFolder::get(installed) == ScratchFolder::get(path.string()));
        }
    }
    // On the prefix's PATH folder a link to the program, relative so that it holds below the
    // prefix as below the staging folder.
    const fs::path link = staged + "/bin/ruv";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../Ruv/System/ruv"));
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(link, staged + "/Ruv/System/ruv", error)) << error.message();
    EXPECT_EQ(ScratchFolder::get(staged + "/Ruv/Manuale/LEGGIMI.txt"),
              ScratchFolder::get(RUV_SOURCE_DIR "/resources/LEGGIMI.txt"));

    // The shipped programs carry no debugging sections: on the medium, so in the setup's
    // tree, and in the install.
    for (const std::string& program :
         {staged + "/Ruv/System/ruv", staged + "/Vettra/vtrl01",
          std::string(RUV_MEDIUM_DIR "/zelvano"), setupBase + "/Ruv/System/ruv"}) {
        SCOPED_TRACE(program);
        const std::set<std::string> sections = ElfSections(program);
        EXPECT_TRUE(sections.count(".text")) << "not an ELF program";
        EXPECT_FALSE(sections.count(".debug_info"));
        EXPECT_FALSE(sections.count(".symtab"));
    }

    // The menu entry, icon and MIME type the setup puts below the user's data folder, or as
    // administrator below the system's, lie at the same places below the prefix's data
    // folder, naming the prefix.
    const std::string userData = home + "/.local/share";
    const std::string systemData = root + "/usr/local/share";
    const auto sharedFiles = FilesBelow(staged + "/share");
    EXPECT_TRUE(FilesBelow(userData).count("applications/VelmoraSoftware/Ruv.desktop"));
    for (const std::string& data : {userData, systemData}) {
        for (const auto& [name, path] : FilesBelow(data)) {
            SCOPED_TRACE(path.string());
            const bool shipped = name.rfind("applications/", 0) == 0 ||
                                 name.rfind("icons/", 0) == 0 ||
                                 name.rfind("mime/packages/", 0) == 0;
            if (!shipped || name.find("cache") != std::string::npos) {
                continue; // the caches the desktop's tools build from them
            }
            ASSERT_TRUE(sharedFiles.count(name));
            const std::string installed = ScratchFolder::get(sharedFiles.at(name).string());
            std::string expected = ScratchFolder::get(path.string());
            expected = Replaced(expected, setupBase, Prefix);
            expected = Replaced(expected, data, Joined(Prefix, "/share"));
            EXPECT_EQ(installed, expected);
            EXPECT_EQ(ModeOf(sharedFiles.at(name).string()), ModeOf(path.string()));
            EXPECT_EQ(installed.find(destdir), std::string::npos);
            EXPECT_EQ(installed.find(scratch.path("")), std::string::npos);
        }
    }
    const std::string entry =
        ScratchFolder::get(staged + "/share/applications/VelmoraSoftware/Ruv.desktop");
    for (const std::string& line :
         {std::string("[Desktop Entry]\n"), std::string("Type=Application\n"),
          std::string("Name=Ruv\n"), "Exec=" + std::string(Prefix) + "/Ruv/System/ruv %f\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;
    }
    // The icon and MIME type of the source tree are installed where the desktop looks.
    std::vector<std::pair<std::string, std::string>> resources = {
        {"resources/icons/ruv.svg", "icons/hicolor/scalable/apps/ruv.svg"},
        {"resources/mime/ruv.xml", "mime/packages/ruv.xml"}};
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size) + "/apps";
        resources.push_back({"resources/icons/hicolor/" + folder + "/ruv.png",
                             "icons/hicolor/" + folder + "/ruv.png"});
    }
    for (const auto& [source, target] : resources) {
        const std::string from = Joined(RUV_SOURCE_DIR, "/", source);
        if (fs::exists(from)) {
            EXPECT_EQ(ScratchFolder::get(staged + "/share/" + target), ScratchFolder::get(from))
                << target;
        }
    }
}

} // namespace
} // namespace ruv::test
