// Desktop entries for the installed program.
#include "setup/Shortcuts.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/FolderLookup.h"
#include "platform/posix/WholeFiles.h"
#include "setup/DesktopIntegration.h"
#include "setup/Installation.h"
#include "setup/SetupState.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace ruv::setup {

namespace {

constexpr uint32_t EntryMode = 0755;
constexpr const char* Group = "VelmoraSoftware";
constexpr const char* LinkWord = "collegamento simbolico";
// The characters for which the desktop-entry rules want an argument of Exec= quoted (and the
// carriage return, which no launcher should meet bare).
constexpr const char* ExecReservedCharacters = " \t\n\r\"'\\><~|&;$*?#`()";

// The entry a medium without its template gets: no icon, no document type.
constexpr const char* PlainEntry = "[Desktop Entry]\nType=Application\nVersion=1.0\n"
                                   "Name=@NAME@\nComment=@COMMENT@\nExec=@EXEC@\n"
                                   "Terminal=false\nCategories=Science;Engineering;\n";

// The value of XDG_DESKTOP_DIR in the user's user-dirs.dirs ("$HOME/..." or an absolute
// path).
std::string desktopFromUserDirs(const EntriesUser& user) {
    std::ifstream in(user.configHome + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) {
            value = user.home + value.substr(5);
        }
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

std::string utf8(const std::string& ansi) {
    return posix::Cp1252ToUtf8(ansi);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string withName(std::string folder, const std::string& name) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder + name;
}

// The entry of the program at target (Windows-1252) from the medium's template.
std::string entryText(const std::string& target, const std::string& description) {
    std::string entryTemplate = EntryTemplate(utf8(FieldText(Setup().SetupMediumFolder)));
    if (entryTemplate.empty()) {
        entryTemplate = PlainEntry;
    }
    return FillEntryTemplate(entryTemplate, EscapeValue(utf8(FieldText(Setup().productTag))),
                             EscapeValue(utf8(description)), ExecValue(utf8(target)));
}

} // namespace

std::string DesktopFolder(const EntriesUser& user) {
    std::string folder = desktopFromUserDirs(user);
    if (folder.empty() && !user.home.empty()) {
        folder = user.home + "/Desktop";
    }
    return posix::IsFolder(folder) ? folder : std::string();
}

std::string ApplicationsFolder(const EntriesUser& user) {
    return user.dataHome.empty() ? std::string() : user.dataHome + "/applications";
}

std::string EscapeValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool QuotedInExec(const std::string& path) {
    return path.find_first_of(ExecReservedCharacters) != std::string::npos;
}

std::string ExecValue(const std::string& path) {
    // Quoted only when a reserved character asks for it: launchers that split the line at
    // blanks (xdg-open without a desktop) take a quoted program for its name, quotes and all.
    // Inside the quotes the characters that keep a meaning there are escaped; then the value's
    // own escaping doubles every backslash, and "%" is no field code.
    const bool plain = !QuotedInExec(path);
    std::string quoted = plain ? std::string() : "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    if (!plain) {
        quoted += '"';
    }
    std::string value;
    for (const char c : EscapeValue(quoted)) {
        value += c;
        if (c == '%') {
            value += '%';
        }
    }
    return value;
}

int32_t CreateShortcut(const std::string& target, const std::string& description,
                       const std::string& linkPath) {
    return ReplaceFileAt(utf8(linkPath), entryText(target, description), EntryMode);
}

int32_t CreateLinkOnDesktop(const std::string& linkName, const std::string& description,
                            const std::string& target) {
    // Made before the user's ids are taken: the medium need not be the user's to read.
    const std::string entry = entryText(target, description);
    const EntriesUser user = InstallingUser();
    const AsUser ids(user);
    const std::string folder = ids.ok() ? DesktopFolder(user) : std::string();
    if (folder.empty()) {
        return ENOENT;
    }
    return ReplaceFileAt(withName(folder, utf8(linkName) + ".desktop"), entry, EntryMode);
}

int32_t CreateStartMenuLink(const std::string& group, const std::string& linkName,
                            const std::string& description, const std::string& target) {
    const std::string entry = entryText(target, description);
    const EntriesUser user = InstallingUser();
    const AsUser ids(user);
    const std::string applications = ids.ok() ? ApplicationsFolder(user) : std::string();
    if (applications.empty()) {
        return ENOENT;
    }
    const std::string folder = withName(applications, utf8(group));
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const int32_t error =
        ReplaceFileAt(withName(folder, utf8(linkName) + ".desktop"), entry, EntryMode);
    // A group folder that could not be made is the cause.
    return error != 0 && made ? made.value() : error;
}

void UpdateMenuDatabase(std::vector<std::string>& failed) {
    const EntriesUser user = InstallingUser();
    const AsUser ids(user);
    const std::string applications = ApplicationsFolder(user);
    if (ids.ok() && posix::IsFolder(applications)) {
        UpdateWithTool("update-desktop-database", {"-q", applications}, failed);
    }
}

std::string CreateDesktopShortcut() {
    const std::string target = InstalledProgramFile();
    std::string description = "Percorso:  (";
    description[9] = '\r';
    description[10] = '\n';
    description += folderOf(target) + ")";
    const std::string tag = FieldText(Setup().productTag);
    const int32_t error = CreateLinkOnDesktop(tag, description, target);
    if (error == 0) {
        return {};
    }
    const EntriesUser user = InstallingUser();
    const AsUser ids(user);
    const std::string folder = ids.ok() ? DesktopFolder(user) : std::string();
    // No desktop folder: no icon to place, nothing refused.
    return folder.empty() ? std::string()
                          : RefusedEntry(user, withName(folder, utf8(tag) + ".desktop"), error);
}

std::string CreateStartMenuShortcut() {
    std::string tag = FieldText(Setup().productTag);
    std::string padded = tag + "    ";
    padded.resize(4);
    const std::string description =
        padded == "Ruv " ? "Analisi della trave continua" : "Applicativo";
    const int32_t error = CreateStartMenuLink(Group, tag, description, InstalledProgramFile());
    if (error == 0) {
        return {};
    }
    const EntriesUser user = InstallingUser();
    const AsUser ids(user);
    const std::string applications = ApplicationsFolder(user);
    return applications.empty()
               ? std::string()
               : RefusedEntry(user,
                              withName(withName(applications, utf8(Group)), utf8(tag) + ".desktop"),
                              error);
}

std::string RefusedEntry(const EntriesUser& user, const std::string& entry, int32_t error) {
    const std::string reason = posix::ErrorReason(error);
    // A link of the user's on the way is what the user can mend: it is named.
    if (!user.home.empty() && entry.compare(0, user.home.size() + 1, user.home + "/") == 0) {
        for (std::size_t slash = entry.find('/', user.home.size() + 1); slash != std::string::npos;
             slash = entry.find('/', slash + 1)) {
            const std::string part = entry.substr(0, slash);
            struct stat info {};
            if (::lstat(part.c_str(), &info) != 0) {
                break;
            }
            if (S_ISLNK(info.st_mode)) {
                return part + " (" + LinkWord + "): " + reason;
            }
        }
    }
    return entry + ": " + reason;
}

} // namespace ruv::setup
