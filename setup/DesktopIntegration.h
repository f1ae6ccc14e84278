// What makes the installed program a desktop program: its icon in the hicolor theme, the
// document type (application/x-ruv) in the shared MIME database, the desktop entries built
// from the medium's template, and the databases of the desktop brought up to date. Under
// sudo, the user's part lands in the home of the user who ran sudo, written with that
// user's ids. Paths here are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::setup {

// Names shared by the icon, the document type and the entries.
constexpr const char* IconName = "ruv";
constexpr const char* MimeTypeName = "application/x-ruv";
constexpr const char* MimePackageName = "ruv.xml";
constexpr const char* EntryTemplateName = "ruv.desktop.in";
// The medium's folder of the desktop files: ruv.svg, hicolor/<N>x<N>/apps/ruv.png, ruv.xml
// and the entry template.
constexpr const char* MediumDesktopFolder = "Desktop";
// The hicolor sizes shipped as pictures; the scalable icon comes beside them.
inline const std::vector<int> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
// The system's data folder for what is installed for every user (below the staging root).
constexpr const char* SystemDataFolder = "/usr/local/share";

// The user who gets the entries: under sudo (effective uid 0 and SUDO_USER naming a known
// account) that user with the standard folders of the home from the account; otherwise the
// running user with HOME and the XDG variables.
struct EntriesUser {
    std::string name;
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::string home;       // empty when unknown
    std::string dataHome;   // XDG_DATA_HOME, or home + "/.local/share"
    std::string configHome; // XDG_CONFIG_HOME, or home + "/.config"
    // The files are written with the user's ids (this process is root, the user is not).
    bool otherUser = false;
};
EntriesUser InstallingUser();

// While alive, file operations and the tools started run with the user's effective ids when
// the user is another than this root process: what is made belongs to the user, and a link
// planted in the user's home is followed with the user's rights only.
class AsUser {
public:
    explicit AsUser(const EntriesUser& user);
    ~AsUser();
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
    // False when the ids could not be taken: nothing may then be written for the user.
    bool ok() const { return ok_; }

private:
    bool switched_ = false;
    bool ok_ = true;
    std::vector<uint32_t> groups_;
    uint32_t gid_ = 0;
};

// Puts bytes at path with mode: written to a new file of our own in the same folder (no link
// followed), then renamed over the old entry. Answers 0 or an errno value.
int32_t ReplaceFileAt(const std::string& path, const std::string& bytes, uint32_t mode);

// The data folder the icon and the document type go into: the system's when the setup
// installs for everyone (as administrator), else the user's.
std::string DesktopDataFolder(const EntriesUser& user);

// Copies the icon and the MIME package from the medium's Desktop folder into dataFolder.
// Answers the medium's files (relative to its Desktop folder) not installed.
std::vector<std::string> InstallDesktopData(const std::string& medium,
                                            const std::string& dataFolder);

// The icon and the document type from the medium into DesktopDataFolder, then the MIME
// database and the icon cache updated. Answers what failed (files, tools).
std::vector<std::string> InstallDesktopFiles();

// The tool in one of SetupSystem::toolFolders, empty when none has it.
std::string FindTool(const std::string& name);
// Runs a found tool with arguments (no shell, no search path, standard input from
// /dev/null) and waits for it; quiet sends its output to /dev/null. Answers its exit status,
// or -1 when it could not be started, was killed or did not end in time.
int RunTool(const std::string& path, const std::vector<std::string>& arguments, bool quiet);
// Runs the named tool when there is one; a tool that fails is added to failed, an absent one
// is skipped.
void UpdateWithTool(const std::string& name, const std::vector<std::string>& arguments,
                    std::vector<std::string>& failed);

// The entry template's text from the medium, empty when the medium has none.
std::string EntryTemplate(const std::string& medium);
// The template with @NAME@, @COMMENT@ and @EXEC@ replaced by the values given (already in
// the form of their keys); each placeholder is replaced where the template has it, never
// inside a value put in.
std::string FillEntryTemplate(const std::string& text, const std::string& name,
                              const std::string& comment, const std::string& exec);

// One warning (10505) naming what of the desktop's part failed; nothing when all went.
void WarnFailedTools(const std::vector<std::string>& failed);

} // namespace ruv::setup
