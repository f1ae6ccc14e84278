// The run's private temporary folder: made with mkdtemp (mode 0700), removed at exit by the
// process that made it, and files in it created exclusively so that a name is never reused.
#include "platform/posix/TempFolder.h"

#include "platform/posix/Cp1252.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace ruv::posix {

namespace {
// Room left below the parent for "/ruv-XXXXXX/" and a name such as "~$1A2B3C.TMP" within the
// 259 characters of a file-name field.
constexpr std::size_t MaxParentLength = 200;
// Names tried before giving up; the folder is private, so only our own files can be in the way.
constexpr int MaxAttempts = 1 << 16;

struct State {
    std::mutex mutex;
    std::string path;
    pid_t owner = 0; // a forked child must not remove its parent's folder at its exit
    bool exitHookSet = false;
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

bool makeLocked(State& s) {
    if (!s.path.empty() && s.owner == ::getpid()) {
        return true;
    }
    s.path.clear();
    std::string pattern = TempFolderParent(std::getenv("TMPDIR")) + "/ruv-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    s.path = pattern;
    s.owner = ::getpid();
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
} // namespace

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

} // namespace ruv::posix
