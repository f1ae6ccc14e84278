// The program as a desktop program: icon, document type, entries with their keys, the
// desktop tools (real ones where the system has them, scripted ones for failures), the
// entries of the user who ran sudo, and the check of the run-time packages.
#include "TestPaths.h"
#include "setup/DesktopIntegration.h"
#include "setup/Installation.h"
#include "setup/RuntimePackages.h"
#include "setup/SetupOptions.h"
#include "setup/Shortcuts.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/JobDocument.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;
using setup::OptionsRow;

const std::string Resources = RUV_RESOURCES_DIR;

// Runs argv with the environment given (none: this process's), standard output and error
// collected; answers the exit status, -1 when it did not run.
int RunCollecting(const std::vector<std::string>& argv, std::string& output,
                  const std::vector<std::string>* environment = nullptr) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<char*> args;
    for (const std::string& word : argv) {
        args.push_back(const_cast<char*>(word.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    if (environment) {
        for (const std::string& entry : *environment) {
            env.push_back(const_cast<char*>(entry.c_str()));
        }
    }
    env.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                               environment ? env.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output.clear();
    char buffer[4096];
    for (ssize_t got; rc == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (rc != 0 || ::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// The value of a key of an entry, or "<none>".
std::string KeyValue(const std::string& entry, const std::string& key) {
    const std::size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) {
        return "<none>";
    }
    const std::size_t start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

// The shared-mime-info rule of our package applied as a database would: the glob on the
// name, else the magic (a chain of nested matches, each of which must hold).
class MimeRule {
public:
    explicit MimeRule(const std::string& xml) {
        std::smatch found;
        if (std::regex_search(xml, found, std::regex("<mime-type type=\"([^\"]+)\""))) {
            type = found[1];
        }
        if (std::regex_search(xml, found, std::regex("<glob pattern=\"([^\"]+)\""))) {
            glob = found[1];
        }
        const std::regex match("<match type=\"(\\w+)\" offset=\"(\\d+)\" value=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), match);
             it != std::sregex_iterator(); ++it) {
            matches.push_back({(*it)[1], std::stoul((*it)[2]), bytesOf((*it)[1], (*it)[3])});
        }
    }
    bool magicHolds(const std::string& bytes) const {
        for (const Match& m : matches) {
            if (bytes.compare(m.offset, m.bytes.size(), m.bytes) != 0) {
                return false;
            }
        }
        return !matches.empty();
    }
    std::string typeOf(const std::string& path) const {
        const std::string name = fs::path(path).filename().string();
        if (fnmatch(glob.c_str(), name.c_str(), 0) == 0 || magicHolds(ScratchFolder::get(path))) {
            return type;
        }
        return "application/octet-stream";
    }

    std::string type;
    std::string glob;

private:
    struct Match {
        std::string kind;
        std::size_t offset;
        std::string bytes;
    };
    static std::string bytesOf(const std::string& kind, const std::string& value) {
        std::string bytes;
        if (kind == "little32") {
            const uint32_t number = static_cast<uint32_t>(std::stoul(value));
            for (int i = 0; i < 4; ++i) {
                bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
            }
            return bytes;
        }
        EXPECT_EQ(kind, "string");
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value.compare(i, 2, "\\x") == 0) {
                bytes += static_cast<char>(std::stoi(value.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                bytes += value[i];
            }
        }
        return bytes;
    }
    std::vector<Match> matches;
};

class DesktopTest : public StagedSetupTest {
protected:
    void SetUp() override {
        StagedSetupTest::SetUp();
        PutFile(medium + "/Ruv/System/ruv", "program", 0755);
        PutFile(medium + "/Vettra/vtrl01", "cad", 0755);
        install = root + "/opt/VelmoraSoftware/Ruv";
    }
    // A new installation named Ruv with both entries.
    void install_() {
        dialogs.dialogEdits.push_back([](InputDescriptor& page) {
            OptionsRow r = ReadPageRow<OptionsRow>(page);
            r.newInstallation = 1;
            WritePageRow(page, r);
        });
        dialogs.dialogResults.push_back(1);
        EXPECT_TRUE(setup::RunInstallation());
    }
    static std::string desktopEntry(const std::string& home) {
        return home + "/Desktop/Ruv.desktop";
    }
    static std::string menuEntry(const std::string& home) {
        return home + "/.local/share/applications/VelmoraSoftware/Ruv.desktop";
    }

    std::string install;
};

TEST_F(DesktopTest, InstallationPutsTheIconTheTypeAndEntriesWithTheirKeys) {
    setup::System().toolFolders = {"/usr/bin", "/bin"};
    install_();
    EXPECT_TRUE(dialogs.messageBoxes.empty()) << (boxTexts().empty() ? "" : boxTexts()[0]);

    // As administrator the icon and the type are the system's.
    const std::string data = root + "/usr/local/share";
    for (const int size : setup::IconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size) + "/apps";
        EXPECT_EQ(ScratchFolder::get(data + "/icons/hicolor/" + folder + "/ruv.png"),
                  ScratchFolder::get(Resources + "/icons/hicolor/" + folder + "/ruv.png"))
            << folder;
        EXPECT_EQ(ModeOf(data + "/icons/hicolor/" + folder + "/ruv.png"), 0644u);
    }
    EXPECT_EQ(ScratchFolder::get(data + "/icons/hicolor/scalable/apps/ruv.svg"),
              ScratchFolder::get(Resources + "/icons/ruv.svg"));
    EXPECT_EQ(ScratchFolder::get(data + "/mime/packages/ruv.xml"),
              ScratchFolder::get(Resources + "/mime/ruv.xml"));
    if (Executable("/usr/bin/update-mime-database")) {
        EXPECT_TRUE(fs::exists(data + "/mime/application/x-ruv.xml"));
        EXPECT_NE(ScratchFolder::get(data + "/mime/globs2").find("application/x-ruv:*.ruv"),
                  std::string::npos);
    }
    if (Executable("/usr/bin/gtk-update-icon-cache")) {
        EXPECT_TRUE(fs::exists(data + "/icons/hicolor/icon-theme.cache"));
    }
    if (Executable("/usr/bin/update-desktop-database")) {
        EXPECT_NE(ScratchFolder::get(home + "/.local/share/applications/mimeinfo.cache")
                      .find("application/x-ruv=VelmoraSoftware-Ruv.desktop;"),
                  std::string::npos);
    }

    const std::string program = install + "/System/ruv";
    for (const std::string& path : {desktopEntry(home), menuEntry(home)}) {
        const std::string entry = ScratchFolder::get(path);
        EXPECT_EQ(KeyValue(entry, "Icon"), "ruv") << path;
        EXPECT_EQ(KeyValue(entry, "MimeType"), "application/x-ruv;") << path;
        EXPECT_EQ(KeyValue(entry, "Exec"), program + " %f") << path;
        EXPECT_EQ(KeyValue(entry, "StartupWMClass"), "Ruv") << path;
        EXPECT_EQ(KeyValue(entry, "Name"), "Ruv") << path;
        EXPECT_EQ(KeyValue(entry, "Type"), "Application") << path;
        if (Executable("/usr/bin/desktop-file-validate")) {
            std::string output;
            EXPECT_EQ(RunCollecting({"/usr/bin/desktop-file-validate", path}, output), 0) << output;
            EXPECT_EQ(output, "") << path;
        }
    }
    EXPECT_EQ(KeyValue(ScratchFolder::get(menuEntry(home)), "Comment"),
              "Analisi della trave continua");
    EXPECT_EQ(KeyValue(ScratchFolder::get(desktopEntry(home)), "Comment"),
              "Percorso:\\r\\n(" + install + "/System)");
}

TEST_F(DesktopTest, AsUserTheIconAndTheTypeGoToTheUsersDataFolder) {
    setup::System().effectiveUid = [] { return 1000u; };
    dialogs.messageBoxAnswers.push_back(mb::IdOk); // not the administrator: go on
    install_();
    const std::string data = home + "/.local/share";
    EXPECT_TRUE(fs::exists(data + "/icons/hicolor/48x48/apps/ruv.png"));
    EXPECT_TRUE(fs::exists(data + "/icons/hicolor/scalable/apps/ruv.svg"));
    EXPECT_TRUE(fs::exists(data + "/mime/packages/ruv.xml"));
    EXPECT_FALSE(fs::exists(root + "/usr"));
}

TEST_F(DesktopTest, ARealDocumentTypesAsTheProgramsType) {
    const std::string document = SaveJobDocument(scratch.path("trave.ruv"), [] {});
    // The same bytes without the extension are known by their magic alone; a units file
    // shares the magic and the tag but not the kind.
    const std::string bare = scratch.path("trave");
    fs::copy_file(document, bare);
    const std::string units = scratch.path("unita");
    std::string unitBytes = ScratchFolder::get(document).substr(0, 8) + "\x15UdM";
    unitBytes += std::string(16, '\0');
    ScratchFolder::put(units, unitBytes);
    ASSERT_EQ(ScratchFolder::get(document).compare(0, 8, "\x03\x04\x05\x06Ruv "), 0);

    const MimeRule rule(ScratchFolder::get(Resources + "/mime/ruv.xml"));
    EXPECT_EQ(rule.type, setup::MimeTypeName);
    EXPECT_EQ(rule.glob, "*.ruv");
    EXPECT_EQ(rule.typeOf(document), "application/x-ruv");
    EXPECT_EQ(rule.typeOf(bare), "application/x-ruv");
    EXPECT_TRUE(rule.magicHolds(ScratchFolder::get(document)));
    EXPECT_FALSE(rule.magicHolds(unitBytes));
    EXPECT_EQ(rule.typeOf(units), "application/octet-stream");

    // The desktop's own lookup, on a database of our package only.
    if (!Executable("/usr/bin/xdg-mime") || !Executable("/usr/bin/update-mime-database") ||
        !Executable("/usr/bin/mimetype")) {
        GTEST_SKIP() << "no xdg-mime with a shared-mime-info lookup";
    }
    const std::string data = scratch.path("data");
    fs::create_directories(data + "/mime/packages");
    fs::copy_file(Resources + "/mime/ruv.xml", data + "/mime/packages/ruv.xml");
    std::string output;
    ASSERT_EQ(RunCollecting({"/usr/bin/update-mime-database", data + "/mime"}, output), 0)
        << output;
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "HOME=" + home, "XDG_DATA_HOME=" + data, "XDG_DATA_DIRS=/usr/share"};
    for (const std::string& file : {document, bare}) {
        ASSERT_EQ(
            RunCollecting({"/usr/bin/xdg-mime", "query", "filetype", file}, output, &environment),
            0)
            << output;
        EXPECT_EQ(output, "application/x-ruv\n") << file;
    }
}

// sudo leaves HOME and the XDG folders of root (here: a fake one); the entries go to the
// home of the account SUDO_USER names.
TEST_F(DesktopTest, UnderSudoTheEntriesGoToTheInvokingUsersHome) {
    const std::string userHome = scratch.path("user");
    fs::create_directories(userHome + "/Desktop");
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const std::string name = me->pw_name;
    setenv("SUDO_USER", name.c_str(), 1);
    std::vector<std::string> asked;
    setup::System().lookupUser = [&](const std::string& who) -> std::optional<setup::UserAccount> {
        asked.push_back(who);
        return setup::UserAccount{who, ::geteuid(), ::getegid(), userHome};
    };
    install_();
    EXPECT_EQ(asked, std::vector<std::string>(asked.size(), name));
    EXPECT_FALSE(asked.empty());
    for (const std::string& entry : {desktopEntry(userHome), menuEntry(userHome)}) {
        EXPECT_TRUE(fs::exists(entry)) << entry;
        struct stat info {};
        ASSERT_EQ(::stat(entry.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
    EXPECT_FALSE(fs::exists(desktopEntry(home)));
    EXPECT_FALSE(fs::exists(home + "/.local/share/applications"));

    // Not run by the administrator, SUDO_USER is not looked at.
    setup::ResetSetupState();
    fs::remove_all(userHome + "/.local");
    setup::System().effectiveUid = [] { return 1000u; };
    dialogs.messageBoxAnswers.push_back(mb::IdOk);
    dialogs.messageBoxAnswers.push_back(mb::IdYes); // the program folder exists
    dialogs.messageBoxAnswers.push_back(mb::IdYes); // the data folder exists
    asked.clear();
    install_();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs::exists(menuEntry(home)));
    EXPECT_FALSE(fs::exists(menuEntry(userHome)));
}

// Really as root, the user's files are made with the user's ids, and root's come back.
TEST_F(DesktopTest, AsRootTheUsersFilesBelongToTheUser) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) {
        GTEST_SKIP() << "needs root and the account nobody";
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // The user must be able to reach the home made for the test.
    ::chmod(scratch.dir().c_str(), 0755);
    for (fs::path part = scratch.dir(); part != part.root_path(); part = part.parent_path()) {
        struct stat info {};
        if (::stat(part.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            GTEST_SKIP() << part << " cannot be crossed by other users";
        }
    }
    const std::string userHome = scratch.path("nobody");
    fs::create_directories(userHome + "/Desktop");
    ASSERT_EQ(::chown(userHome.c_str(), uid, gid), 0);
    ASSERT_EQ(::chown((userHome + "/Desktop").c_str(), uid, gid), 0);
    setenv("SUDO_USER", "nobody", 1);
    setup::System().lookupUser = [&](const std::string& who) -> std::optional<setup::UserAccount> {
        return setup::UserAccount{who, uid, gid, userHome};
    };
    // A link the user planted where the menu folder goes is followed with the user's rights
    // only: root's folder behind it gets nothing.
    const std::string rootsOwn = scratch.path("roots-own");
    fs::create_directories(rootsOwn);
    ::chmod(rootsOwn.c_str(), 0755);
    fs::create_directories(userHome + "/.local/share");
    for (const char* folder : {"/.local", "/.local/share"}) {
        ASSERT_EQ(::chown((userHome + folder).c_str(), uid, gid), 0);
    }
    fs::create_directory_symlink(rootsOwn, userHome + "/.local/share/applications");
    setup::System().toolFolders = {"/usr/bin", "/bin"};
    // The medium is root's to read, not the user's.
    ::chmod((medium + "/Desktop").c_str(), 0700);
    install_();
    EXPECT_EQ(KeyValue(ScratchFolder::get(desktopEntry(userHome)), "Icon"), "ruv");
    EXPECT_EQ(::geteuid(), 0u);
    EXPECT_EQ(::getegid(), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(desktopEntry(userHome).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, uid);
    EXPECT_EQ(info.st_gid, gid);
    EXPECT_TRUE(fs::is_empty(rootsOwn));
    // The menu entry refused through that link is told, naming the link.
    const std::string refused =
        userHome + "/.local/share/applications (collegamento simbolico): accesso negato";
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(boxTexts()[0].find(refused), std::string::npos) << boxTexts()[0];
    EXPECT_EQ(boxTexts()[0].find("update-desktop-database"), std::string::npos) << boxTexts()[0];
    // The program's own files stay root's.
    ASSERT_EQ(::stat((install + "/System/ruv").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(DesktopTest, MissingPackagesAreNamedAndTheUserChooses) {
    setup::System().isInstalled = [](const std::string& pattern) {
        return pattern.find("liberation") == std::string::npos &&
               pattern.find("translations") == std::string::npos;
    };
    EXPECT_EQ(setup::MissingRuntimePackages(),
              (std::vector<std::string>{"qt6-translations-l10n", "fonts-liberation"}));
    // No: the setup ends before the page, nothing written.
    dialogs.messageBoxAnswers.push_back(mb::IdNo);
    EXPECT_FALSE(setup::RunInstallation());
    const std::string expected =
        "Mancano pacchetti necessari al programma:\nqt6-translations-l10n, fonts-liberation\n"
        "Installarli (apt install) prima di avviare il programma.\n"
        "Continuare comunque l'installazione?";
    ASSERT_EQ(boxTexts(), std::vector<std::string>{expected});
    EXPECT_EQ(dialogs.messageBoxes[0].caption, text(18402));
    EXPECT_FALSE(fs::exists(root));
    // Yes: it goes on and installs.
    setup::ResetSetupState();
    dialogs.messageBoxes.clear();
    dialogs.messageBoxAnswers.push_back(mb::IdYes);
    install_();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{expected});
    EXPECT_TRUE(fs::exists(install + "/System/ruv"));
}

TEST_F(DesktopTest, PackageLookupAsksDpkgOrLooksForTheFile) {
    const std::string file = scratch.path("lib/x/libQt6Widgets.so.6");
    PutFile(file, "lib");
    // No dpkg-query in the tool folders: the files themselves.
    EXPECT_TRUE(setup::PackageOwnsFile(scratch.path("lib/*/libQt6Widgets.so.6")));
    EXPECT_FALSE(setup::PackageOwnsFile(scratch.path("lib/*/libQt6Gui.so.6")));
    EXPECT_FALSE(setup::PackageOwnsFile(scratch.path("lib")));
    if (!Executable("/usr/bin/dpkg-query")) {
        GTEST_SKIP() << "no dpkg-query";
    }
    // dpkg knows its own files, and nothing of a file no package installed.
    setup::System().toolFolders = {"/usr/bin"};
    EXPECT_TRUE(setup::PackageOwnsFile("/usr/bin/dpkg-query"));
    EXPECT_FALSE(setup::PackageOwnsFile(scratch.path("lib/*/libQt6Widgets.so.6")));
}

// A tool that fails is named in one warning and the installation completes; absent tools
// are skipped silently. The tools get their arguments whole, without a shell.
TEST_F(DesktopTest, AFailingToolWarnsAndAnAbsentOneIsSkipped) {
    const std::string tools = scratch.path("tools dir");
    const std::string log = scratch.path("arguments");
    PutFile(tools + "/update-mime-database",
            "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + log + "'; done\nexit 3\n", 0755);
    PutFile(tools + "/gtk-update-icon-cache", "#!/bin/sh\nexit 0\n", 0755);
    setup::System().toolFolders = {tools};
    setup::System().root = scratch.path("staging root");
    install_();
    const std::string data = scratch.path("staging root") + "/usr/local/share";
    EXPECT_EQ(ScratchFolder::get(log), "[" + data + "/mime]\n");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "ATTENZIONE. Integrazione con il desktop non completata:\n"
                              "update-mime-database\nIl programma \xE8 installato e si avvia "
                              "comunque."});
    EXPECT_EQ(dialogs.messageBoxes[0].caption, text(18402));
    EXPECT_TRUE(fs::exists(menuEntry(home)));

    // A medium without its desktop files installs the program and its plain entries.
    setup::ResetSetupState();
    dialogs.messageBoxes.clear();
    fs::remove_all(medium + "/Desktop");
    setup::System().toolFolders.clear();
    dialogs.messageBoxAnswers = {mb::IdYes, mb::IdYes};
    install_();
    ASSERT_EQ(dialogs.messageBoxes.size(), 3u);
    EXPECT_NE(dialogs.messageBoxes[2].text.find("hicolor/16x16/apps/ruv.png"), std::string::npos);
    const std::string entry = ScratchFolder::get(menuEntry(home));
    EXPECT_EQ(KeyValue(entry, "Exec"),
              "\"" + scratch.path("staging root") + "/opt/VelmoraSoftware/Ruv/System/ruv\"");
    EXPECT_EQ(KeyValue(entry, "Icon"), "<none>");
}

// Under a plain window manager xdg-open reads Exec= itself and takes its first word, quotes
// and all, for the program: the menu entry of an installation whose path needs no quotes opens
// a document there. The document type is made to name our entry when the type lookup here
// (file(1), without shared-mime-info's) does not know it.
TEST_F(DesktopTest, XdgOpenWithoutADesktopStartsTheProgramOnTheDocument) {
    if (!Executable("/usr/bin/xdg-open") || !Executable("/usr/bin/xdg-mime")) {
        GTEST_SKIP() << "no xdg-open";
    }
    const std::string opened = scratch.path("opened");
    PutFile(medium + "/Ruv/System/ruv", "#!/bin/sh\nprintf '%s\\n' \"$@\" >'" + opened + "'\n",
            0755);
    setup::System().toolFolders = {"/usr/bin", "/bin"};
    install_();
    const std::string document = scratch.path("trave.ruv");
    ScratchFolder::put(document, "trave");
    // No desktop: no XDG_CURRENT_DESKTOP, no session bus; a display, without which xdg-open
    // does not look for the document's program at all.
    const std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                                  "HOME=" + home,
                                                  "XDG_DATA_HOME=" + home + "/.local/share",
                                                  "XDG_CONFIG_HOME=" + home + "/.config",
                                                  "XDG_DATA_DIRS=" + root +
                                                      "/usr/local/share:/usr/share",
                                                  "DISPLAY=:0"};
    std::string type;
    ASSERT_EQ(
        RunCollecting({"/usr/bin/xdg-mime", "query", "filetype", document}, type, &environment), 0)
        << type;
    type = type.substr(0, type.find_first_of(";\n"));
    std::string program;
    RunCollecting({"/usr/bin/xdg-mime", "query", "default", type}, program, &environment);
    if (program != "VelmoraSoftware-Ruv.desktop\n") {
        PutFile(home + "/.config/mimeapps.list",
                "[Default Applications]\n" + type + "=VelmoraSoftware-Ruv.desktop\n");
    }
    std::string output;
    EXPECT_EQ(RunCollecting({"/usr/bin/xdg-open", document}, output, &environment), 0) << output;
    EXPECT_EQ(ScratchFolder::get(opened), document + "\n");
}

} // namespace
} // namespace ruv::test
