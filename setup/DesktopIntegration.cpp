// The icon, the document type, the entry template and the desktop databases.
#include "setup/DesktopIntegration.h"

#include "platform/posix/Cp1252.h"
#include "setup/SetupServices.h"
#include "setup/SetupState.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Copies the icons and the document type from the medium into a data folder, runs the desktop's
// own tools to refresh their databases, and fills the template of the menu entry.
// InstallDesktopFiles leads: InstallingUser and DesktopDataFolder settle the target,
// InstallDesktopData copies, and UpdateWithTool runs only after that, because the tools index the
// files just placed. Failures do not stop the sequence; they gather in one list, which
// WarnFailedTools can show in a single warning. AsUser lends a root process the ids of the
// invoking user for the lifetime of the object. The environment declared here is handed on to the
// tools.
extern char** environ;

namespace ruv::setup {

namespace {

constexpr int32_t ToolWarningText = 10505;
constexpr mode_t DataFileMode = 0644;
// A tool that has not ended by then is stopped and counted as failed.
constexpr auto ToolLimit = std::chrono::seconds(120);

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG folder variable when it holds an absolute path, else home + fallback.
std::string xdgFolder(const char* variable, const std::string& home, const char* fallback) {
    const std::string value = environment(variable);
    if (!value.empty() && value[0] == '/') {
        return value;
    }
    // Without a home the answer is empty, not a path that starts at the root.
    return home.empty() ? std::string() : home + fallback;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool isRegular(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only a regular file of the medium is read: a FIFO would block the read.
bool copyDataFile(const std::string& from, const std::string& to) {
    if (!isRegular(from)) {
        return false;
    }
    // The error is ignored because a folder that is still missing makes ReplaceFileAt fail, and
    // that result is reported.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ignored);
    return ReplaceFileAt(to, readFile(from), DataFileMode) == 0;
}

} // namespace

std::optional<UserAccount> LookupUserAccount(const std::string& name) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // An unknown name is no error to getpwnam_r: it returns 0 and leaves found null, so both are
    // tested. An account without an absolute home is refused, as the folders are built from it.
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return UserAccount{found->pw_name, found->pw_uid, found->pw_gid, found->pw_dir};
}

EntriesUser InstallingUser() {
    EntriesUser user;
    const std::string invoking = environment("SUDO_USER");
    // SUDO_USER counts only when the installation acts as root. If the name has no usable account,
    // the ids and environment of the process are used below.
    if (System().effectiveUid() == 0 && !invoking.empty()) {
        if (const std::optional<UserAccount> account = System().lookupUser(invoking)) {
            // sudo's environment is root's: the user's folders are the standard ones.
            user.name = account->name;
            user.uid = account->uid;
            user.gid = account->gid;
            user.home = account->home;
            user.dataHome = user.home + "/.local/share";
            user.configHome = user.home + "/.config";
            // The ids can be changed only if the process itself is root, whatever System()
            // answers; for root's own account there is nothing to change.
            user.otherUser = ::geteuid() == 0 && account->uid != 0;
            return user;
        }
    }
    user.uid = ::geteuid();
    user.gid = ::getegid();
    user.home = environment("HOME");
    user.dataHome = xdgFolder("XDG_DATA_HOME", user.home, "/.local/share");
    user.configHome = xdgFolder("XDG_CONFIG_HOME", user.home, "/.config");
    return user;
}

AsUser::AsUser(const EntriesUser& user) {
    // switched_ is not set on this path, so the destructor leaves the ids alone.
    if (!user.otherUser || ::geteuid() != 0) {
        return;
    }
    // With size 0 getgroups only counts; the second call must return the same number, otherwise
    // the list could not be restored later and the switch is given up before an id has changed.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count < 0 || ::getgroups(count, groups.data()) != count) {
        ok_ = false;
        return;
    }
    groups_.assign(groups.begin(), groups.end());
    gid_ = ::getegid();
    // Set before the attempt, so that the destructor also undoes a switch that failed halfway, for
    // example after initgroups but before seteuid.
    switched_ = true;
    // Groups and group first: once the user id is the user's they can no longer change.
    ok_ = ::initgroups(user.name.c_str(), user.gid) == 0 && ::setegid(user.gid) == 0 &&
          ::seteuid(user.uid) == 0;
    if (!ok_) {
        std::fprintf(stderr, "zelvano: cannot take the ids of %s\n", user.name.c_str());
    }
}

AsUser::~AsUser() {
    if (!switched_) {
        return;
    }
    // Back to root in the reverse order; a failure here would leave the process as the user,
    // which can write nothing of the system any more, so the installation's own checks stop it.
    const std::vector<gid_t> groups(groups_.begin(), groups_.end());
    // The user id comes first because restoring the group and the group list needs root's rights.
    if (::seteuid(0) != 0 || ::setegid(gid_) != 0 ||
        ::setgroups(groups.size(), groups.data()) != 0) {
        std::fprintf(stderr, "zelvano: cannot take back the administrator's ids\n");
    }
}

// Answers 0 or an errno value. The bytes go to a temporary file that takes the final name only
// when complete, so a failure leaves an older file at path as it was.
int32_t ReplaceFileAt(const std::string& path, const std::string& bytes, uint32_t mode) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return EINVAL;
    }
    // The temporary file lies in the target's own folder because rename cannot move a file to
    // another file system.
    std::string temporary = path.substr(0, slash) + "/.zelvano-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int32_t result = 0;
    std::size_t done = 0;
    while (result == 0 && done < bytes.size()) {
        // write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers 6
        // from position 4. An interrupted call is repeated, and a result of 0 counts as EIO so the
        // loop cannot run on without progress.
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            result = put < 0 ? errno : EIO;
        } else {
            done += static_cast<std::size_t>(put);
        }
    }
    // mkostemp creates the file with mode 0600, which would keep other users from reading it.
    // fchmod sets the mode exactly, without regard to the umask.
    if (result == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        result = errno;
    }
    // close can report a write error that came late; an earlier error is kept as the result.
    if (::close(fd) != 0 && result == 0) {
        result = errno;
    }
    // The rename replaces an older file of the same name in one step, and never writes
    // through a link that stands there.
    if (result == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        ::unlink(temporary.c_str());
    }
    return result;
}

std::string DesktopDataFolder(const EntriesUser& user) {
    // Root installs for the whole system, below System().root; otherwise the folder is the user's
    // and may be empty when no home is known.
    if (System().effectiveUid() == 0) {
        return System().root + SystemDataFolder;
    }
    return user.dataHome;
}

std::vector<std::string> InstallDesktopData(const std::string& medium,
                                            const std::string& dataFolder) {
    const std::string source = medium + "/" + MediumDesktopFolder;
    const std::string icons = dataFolder + "/icons/hicolor";
    const std::string mime = dataFolder + "/mime";
    // Medium name (below its Desktop folder) and where it goes.
    std::vector<std::pair<std::string, std::string>> files;
    const std::string png = std::string(IconName) + ".png";
    for (const int size : IconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size) + "/apps/";
        // The name on the medium and the target share the same tail: size 48 would give
        // hicolor/48x48/apps/ on both sides.
        files.emplace_back("hicolor/" + folder + png, icons + "/" + folder + png);
    }
    const std::string svg = std::string(IconName) + ".svg";
    files.emplace_back(svg, icons + "/scalable/apps/" + svg);
    files.emplace_back(MimePackageName, mime + "/packages/" + MimePackageName);

    std::vector<std::string> failed;
    bool pictureFailed = false;
    for (const auto& [name, to] : files) {
        const bool done = copyDataFile(source + "/" + name, to);
        // The pictures are named once, by the first that failed: the warning stays short.
        const bool picture = name.compare(0, 8, "hicolor/") == 0;
        if (!done && !(picture && pictureFailed)) {
            failed.push_back(name);
        }
        pictureFailed = pictureFailed || (picture && !done);
    }
    return failed;
}

std::vector<std::string> InstallDesktopFiles() {
    const std::string data = DesktopDataFolder(InstallingUser());
    // With no data folder nothing is installed, and the empty list raises no warning.
    if (data.empty()) {
        return {};
    }
    std::vector<std::string> failed =
        InstallDesktopData(posix::Cp1252ToUtf8(FieldText(Setup().SetupMediumFolder)), data);
    UpdateWithTool("update-mime-database", {data + "/mime"}, failed);
    // The hicolor folder of a data folder has no theme index of its own (-t).
    UpdateWithTool("gtk-update-icon-cache", {"-q", "-t", "-f", data + "/icons/hicolor"}, failed);
    return failed;
}

std::string FindTool(const std::string& name) {
    for (const std::string& folder : System().toolFolders) {
        const std::string path = folder + "/" + name;
        // A folder can also pass the X_OK test, hence the check for a regular file. The first
        // match in the order of toolFolders wins, and PATH is not consulted.
        if (isRegular(path) && ::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Answers the exit code of the tool, or -1 if it could not be started, was ended by a signal or
// ran past ToolLimit.
int RunTool(const std::string& path, const std::vector<std::string>& arguments, bool quiet) {
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // argv points into the strings of words, so words must not change or go away before
        // posix_spawn has returned.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    int rc = 0;
    if (quiet) {
        rc = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (rc == 0) {
            // The actions run in the order added: output 1 is opened first, then copied to 2.
            rc = posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
    }
    if (rc == 0) {
        // Empty input keeps a tool that asks a question from waiting for an answer.
        rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (rc == 0) {
        // The tool inherits none of the installer's open files above the three standard ones.
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    pid_t pid = -1;
    if (rc == 0) {
        rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    // The steady clock is used so that setting the system time neither shortens nor extends the
    // limit.
    const auto limit = std::chrono::steady_clock::now() + ToolLimit;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the tool is running, so the loop can check the limit every 20
        // milliseconds.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        // After the kill the tool is waited for once more, or it would remain as a zombie process.
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void UpdateWithTool(const std::string& name, const std::vector<std::string>& arguments,
                    std::vector<std::string>& failed) {
    // A tool that is not installed is passed over silently; only one that ran badly or could not
    // be started is added to failed.
    const std::string tool = FindTool(name);
    // Their notes are English and mean nothing to the user (some are printed on every run
    // under sudo); a failure is said in our words.
    if (!tool.empty() && RunTool(tool, arguments, true) != 0) {
        std::fprintf(stderr, "zelvano: %s non riuscito\n", name.c_str());
        failed.push_back(name);
    }
}

std::string EntryTemplate(const std::string& medium) {
    const std::string path = medium + "/" + MediumDesktopFolder + "/" + EntryTemplateName;
    // A missing template gives an empty text, as an empty file does.
    return isRegular(path) ? readFile(path) : std::string();
}

std::string FillEntryTemplate(const std::string& text, const std::string& name,
                              const std::string& comment, const std::string& exec) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"@NAME@", &name}, {"@COMMENT@", &comment}, {"@EXEC@", &exec}};
    std::string out;
    // The text is read once from left to right and inserted values are not searched again, so a
    // name that contains "@EXEC@" stays as it is. "Name=@NAME@" with the name "X" gives "Name=X".
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : fields) {
            const std::string_view key(placeholder);
            // Near the end compare looks only at the characters left, so a cut-off placeholder
            // such as "@NA" does not match and is copied as plain text.
            if (text.compare(at, key.size(), key) == 0) {
                out += *value;
                at += key.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[at++];
        }
    }
    return out;
}

void WarnFailedTools(const std::vector<std::string>& failed) {
    if (failed.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : failed) {
        // The names are joined as "a, b" and converted from UTF-8 to the code page of the message
        // texts.
        names += (names.empty() ? "" : ", ") + posix::Utf8ToCp1252(name);
    }
    SetupWarningBoxValue(ToolWarningText, names.c_str(), PathBytes);
}

} // namespace ruv::setup
