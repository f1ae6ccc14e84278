// The run's private temporary folder: made with mkdtemp (mode 0700), removed at exit by the
// process that made it, and files in it created exclusively so that a name is never reused.
#include "platform/posix/TempFolder.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/ProcessIdentity.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ruv::posix {

namespace {
// Room left below the parent for "/ruv-PID-START-XXXXXX/" (at most 42 characters) and a name
// such as "~$1A2B3C.TMP" within the 259 characters of a file-name field.
constexpr std::size_t MaxParentLength = 200;
constexpr const char* FolderPrefix = "ruv-";
// "ruv-" and the six characters of mkdtemp: the name of a folder whose owner only its mark
// names.
constexpr std::size_t MarkedFolderNameLength = 10;
// The mark inside the folder naming the run that made it: "pid start-time".
constexpr const char* OwnerMark = "owner";

// Names tried before giving up; the folder is private, so only our own files can be in the way.
constexpr int MaxAttempts = 1 << 16;

struct State {
    std::mutex mutex;
    std::string path;
    pid_t owner = 0; // a forked child must not remove its parent's folder at its exit
    bool exitHookSet = false;
    bool ended = false; // removed for good: the process is ending
};

State& state() {
    static State s;
    return s;
}

void removeLocked(State& s) {
    if (!s.path.empty() && s.owner == ::getpid()) {
        std::error_code ignored;
        std::filesystem::remove_all(s.path, ignored); // removes links, never follows them
    }
    s.path.clear();
}

void removeAtExit() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    removeLocked(s);
}

// The folder is still there as this run made it: ours, private, not replaced by a link.
bool stillOurs(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

bool makeLocked(State& s) {
    if (s.ended) {
        errno = ENOENT;
        return false;
    }
    // A cleaner of old temporary files may remove the folder while the program runs: a new
    // one is made then, and whatever stands under the old name is left alone.
    if (!s.path.empty() && s.owner == ::getpid() && stillOurs(s.path)) {
        return true;
    }
    s.path.clear();
    // The owner is in the name, so that a run killed at any moment leaves a folder that a
    // later run can judge; the mark inside says it again for runs that read only marks.
    const ProcessIdentity self = CurrentProcess();
    std::string pattern = TempFolderParent(std::getenv("TMPDIR")) + "/" + FolderPrefix +
                          std::to_string(self.pid) + "-" + std::to_string(self.startTime) +
                          "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    s.path = pattern;
    s.owner = ::getpid();
    const std::string mark = s.path + "/" + OwnerMark;
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char text[64];
        const int n =
            std::snprintf(text, sizeof text, "%" PRId32 " %" PRIu64 "\n", self.pid, self.startTime);
        [[maybe_unused]] const ssize_t written = ::write(fd, text, static_cast<std::size_t>(n));
        ::close(fd);
    }
    if (!s.exitHookSet) {
        s.exitHookSet = std::atexit(removeAtExit) == 0;
    }
    return true;
}

// Milliseconds of the monotonic clock: the names start where a tick count would.
unsigned long tickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long>(ts.tv_sec) * 1000UL +
           static_cast<unsigned long>(ts.tv_nsec / 1000000);
}

// "ruv-PID-START-XXXXXX": the run that made the folder, from its name.
bool ownerOfName(const std::string& name, ProcessIdentity& owner) {
    if (name.rfind(FolderPrefix, 0) != 0) {
        return false;
    }
    char rest[8] = {};
    int used = 0;
    return std::sscanf(name.c_str() + std::strlen(FolderPrefix), "%" SCNd32 "-%" SCNu64 "-%6[^/]%n",
                       &owner.pid, &owner.startTime, rest, &used) == 3 &&
           std::strlen(rest) == 6 &&
           static_cast<std::size_t>(used) == name.size() - std::strlen(FolderPrefix) &&
           owner.pid > 0;
}

// The mark inside a folder of the older "ruv-XXXXXX" form.
bool ownerOfMark(const std::string& folder, ProcessIdentity& owner) {
    const int fd = ::open((folder + "/" + OwnerMark).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return n > 0 && std::sscanf(text, "%" SCNd32 " %" SCNu64, &owner.pid, &owner.startTime) == 2;
}
} // namespace

int RemoveDeadRunsTempFolders(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const std::string own = TempFolderPath();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        ProcessIdentity owner;
        const bool named = ownerOfName(name, owner);
        if (!named && (name.size() != MarkedFolderNameLength || name.rfind(FolderPrefix, 0) != 0)) {
            continue;
        }
        const std::string folder = parent + "/" + name;
        struct stat st {};
        if (folder == own || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
            continue;
        }
        if (!named && !ownerOfMark(folder, owner)) {
            continue; // no mark: not ours to judge
        }
        if (ProcessIsRunning(owner)) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored); // removes links, never follows them
        removed += ignored ? 0 : 1;
    }
    ::closedir(dir);
    return removed;
}

bool IsInTempFolder(const std::string& path) {
    const std::string mark = TempFolderParent(std::getenv("TMPDIR")) + "/" + FolderPrefix;
    return path.size() > mark.size() + 6 && path.compare(0, mark.size(), mark) == 0 &&
           path.find('/', mark.size()) != std::string::npos;
}

std::string TempFolderParent(const char* tmpdir) {
    if (tmpdir == nullptr || tmpdir[0] != '/') {
        return "/tmp";
    }
    std::string parent = tmpdir;
    while (!parent.empty() && parent.back() == '/') {
        parent.pop_back();
    }
    const std::string spelled = Utf8ToCp1252(parent);
    if (parent.empty() || Cp1252ToUtf8(spelled) != parent || spelled.size() > MaxParentLength) {
        return "/tmp";
    }
    return parent;
}

bool MakeTempFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return makeLocked(s);
}

std::string TempFolderPath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return makeLocked(s) ? s.path : std::string();
}

std::string CreateTempFile(std::string_view prefix, std::string_view suffix) {
    if (prefix.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
        suffix.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        errno = EINVAL;
        return {};
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!makeLocked(s)) {
        return {};
    }
    unsigned long counter = tickCount();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt, ++counter) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06lX", counter & 0xFFFFFFUL);
        std::string path = s.path;
        path += '/';
        path += prefix;
        path += digits;
        path += suffix;
        int fd;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

void RemoveTempFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    removeLocked(s);
}

void EndTempFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.ended = true;
    if (s.path.empty() || s.owner != ::getpid()) {
        return;
    }
    // Another thread may still be putting a file whose name it was given into the folder:
    // removed again until the folder is gone.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code ignored;
        std::filesystem::remove_all(s.path, ignored);
        struct stat st {};
        if (::lstat(s.path.c_str(), &st) != 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    s.path.clear();
}

void ProvideRuntimeFolder() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given != nullptr && *given != '\0') {
        return;
    }
    const uid_t me = ::geteuid();
    const struct passwd* user = ::getpwuid(me);
    if (user == nullptr || user->pw_name == nullptr) {
        return;
    }
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    folder += "/runtime-";
    folder += user->pw_name;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != me ||
        (info.st_mode & 0777) != 0700) {
        return;
    }
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace ruv::posix
