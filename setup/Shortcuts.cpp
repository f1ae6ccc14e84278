// Desktop entries for the installed program.
#include "setup/Shortcuts.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/FolderLookup.h"
#include "setup/Installation.h"
#include "setup/SetupState.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::setup {

namespace {

constexpr mode_t EntryMode = 0755;
constexpr const char* Group = "VelmoraSoftware";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string home() {
    return environment("HOME");
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs ("$HOME/..." or an absolute path).
std::string desktopFromUserDirs() {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        config = home() + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) {
            value = home() + value.substr(5);
        }
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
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

} // namespace

std::string DesktopFolder() {
    std::string folder = desktopFromUserDirs();
    if (folder.empty() && !home().empty()) {
        folder = home() + "/Desktop";
    }
    return posix::IsFolder(folder) ? folder : std::string();
}

std::string ApplicationsFolder() {
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/') {
        if (home().empty()) {
            return {};
        }
        data = home() + "/.local/share";
    }
    return data + "/applications";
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

std::string ExecValue(const std::string& path) {
    // Quoted, with the characters that keep a meaning inside the quotes escaped; then the
    // value's own escaping doubles every backslash, and "%" is no field code.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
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
    const std::string path = utf8(linkPath);
    const std::string name = FieldText(Setup().productTag);
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry += "Name=";
    entry += EscapeValue(utf8(name));
    entry += '\n';
    entry += "Comment=";
    entry += EscapeValue(utf8(description));
    entry += '\n';
    entry += "Exec=";
    entry += ExecValue(utf8(target));
    entry += '\n';
    entry += "Terminal=false\nCategories=Science;Engineering;\n";

    std::string temporary = folderOf(path) + "/.zelvano-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int32_t result = 0;
    if (!writeAll(fd, entry) || ::fchmod(fd, EntryMode) != 0) {
        result = errno != 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && result == 0) {
        result = errno;
    }
    // The rename replaces an older entry of the same name in one step.
    if (result == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        ::unlink(temporary.c_str());
    }
    return result;
}

int32_t CreateLinkOnDesktop(const std::string& linkName, const std::string& description,
                            const std::string& target) {
    const std::string folder = DesktopFolder();
    if (folder.empty()) {
        return ENOENT;
    }
    return CreateShortcut(target, description,
                          posix::Utf8ToCp1252(withName(folder, utf8(linkName) + ".desktop")));
}

int32_t CreateStartMenuLink(const std::string& group, const std::string& linkName,
                            const std::string& description, const std::string& target) {
    const std::string applications = ApplicationsFolder();
    if (applications.empty()) {
        return ENOENT;
    }
    const std::string folder = withName(applications, utf8(group));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return CreateShortcut(target, description,
                          posix::Utf8ToCp1252(withName(folder, utf8(linkName) + ".desktop")));
}

void CreateDesktopShortcut() {
    const std::string target = InstalledProgramFile();
    std::string description = "Percorso:  (";
    description[9] = '\r';
    description[10] = '\n';
    description += folderOf(target) + ")";
    CreateLinkOnDesktop(FieldText(Setup().productTag), description, target);
}

void CreateStartMenuShortcut() {
    std::string tag = FieldText(Setup().productTag);
    std::string padded = tag + "    ";
    padded.resize(4);
    const std::string description =
        padded == "Ruv " ? "Analisi della trave continua" : "Applicativo";
    CreateStartMenuLink(Group, tag, description, InstalledProgramFile());
}

} // namespace ruv::setup
