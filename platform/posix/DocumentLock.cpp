// Document locks: a lock file beside the document naming its holder, kept under an flock for
// as long as the document is open; versions of a file by device, inode, size and time.
#include "platform/posix/DocumentLock.h"

#include "platform/posix/ProcessIdentity.h"
#include "platform/posix/WholeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::posix {

namespace {
constexpr const char* LockMark = "ruv-lock";
// Enough for any lock we write, and for a planted one whose name alone takes thousands.
constexpr std::size_t MaxLockBytes = 16384;
// A lock file that names no holder we can read is one whose maker was killed between making
// and filling it, once it is older than this; before, it may be one being filled right now.
constexpr time_t UnfilledLockSeconds = 10;
constexpr int MaxAttempts = 8;
// Never followed through a link, never waiting in the open, never a controlling terminal.
constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The locks of this process, by descriptor, for the exit hook.
struct Held {
    std::string path;
    pid_t owner = 0;
};

std::mutex heldLock;
std::map<int, Held>& held() {
    static std::map<int, Held> locks;
    return locks;
}
bool exitHookSet = false;

// Removes path when it still names the file of fd (nobody has put another file there).
void removeIfOurs(int fd, const std::string& path) {
    struct stat mine {};
    struct stat there {};
    if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
        ::unlink(path.c_str());
    }
}

void releaseAllAtExit() {
    const std::lock_guard<std::mutex> guard(heldLock);
    for (const auto& [fd, lock] : held()) {
        if (lock.owner == ::getpid()) {
            removeIfOurs(fd, lock.path);
        }
    }
    held().clear();
}

std::string lockText() {
    const ProcessIdentity self = CurrentProcess();
    return std::string(LockMark) + "\nuser=" + CurrentUserName() + "\nhost=" + CurrentHostName() +
           "\npid=" + std::to_string(self.pid) + "\nstart=" + std::to_string(self.startTime) + "\n";
}

// Writes this process as the holder into the lock file, over what it held: the new text first,
// then the rest cut, so that a kill in between leaves a lock that names this process.
bool fill(int fd) {
    const std::string text = lockText();
    return InjectedFault(FileStep::Lock) == 0 &&
           ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

// Whoever may rewrite a lock, everyone may read it: a lock nobody else can read protects
// nothing. The mode a new file gets (the umask's) stays otherwise.
bool makeReadable(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 &&
           ((st.st_mode & 0444) == 0444 || ::fchmod(fd, (st.st_mode & 07777) | 0444) == 0);
}

std::string valueOf(const std::string& text, const std::string& key) {
    const std::string start = "\n" + key + "=";
    const std::size_t at = text.find(start);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + start.size();
    const std::size_t end = text.find('\n', from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

LockHolder readHolder(int fd) {
    LockHolder holder;
    char buffer[MaxLockBytes];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return holder;
    }
    const std::string text(buffer, static_cast<std::size_t>(n));
    if (text.rfind(std::string(LockMark) + "\n", 0) != 0) {
        return holder;
    }
    holder.user = ShownLockField(valueOf(text, "user"));
    holder.host = ShownLockField(valueOf(text, "host"));
    const std::string pid = valueOf(text, "pid");
    const std::string start = valueOf(text, "start");
    holder.known = !holder.user.empty() && !holder.host.empty() &&
                   std::sscanf(pid.c_str(), "%" SCNd32, &holder.pid) == 1 &&
                   std::sscanf(start.c_str(), "%" SCNu64, &holder.startTime) == 1;
    return holder;
}

// A lock whose flock this process could take: it belongs to nobody alive when it names a
// process of this host that has gone (or, naming nobody, was left unfilled long ago).
bool isStale(int fd, const LockHolder& holder) {
    if (holder.known) {
        return holder.host == CurrentHostName() &&
               !ProcessIsRunning(ProcessIdentity{holder.pid, holder.startTime});
    }
    struct stat st {};
    return ::fstat(fd, &st) == 0 && std::time(nullptr) - st.st_mtime > UnfilledLockSeconds;
}

// A new lock file naming this process, under its flock, put under path only once filled: it
// is linked in from an unnamed file, which fails when a lock is there (errno EEXIST), so that
// a kill at any moment leaves no empty lock. Where the file system has no unnamed files it is
// made under its name and filled at once. -1 with errno set when none was made.
int makeLock(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    // The user's umask decides who else may rewrite it (a group's project folder).
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // A lock that is there is judged even where the folder cannot be written.
        const int error = errno;
        struct stat st {};
        errno = ::lstat(path.c_str(), &st) == 0 ? EEXIST : error;
        return -1;
    }
    if (!unnamed) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, 0666);
        if (fd < 0) {
            return -1;
        }
    }
    // Only a program looking at a lock being made can hold its flock, and only for a moment:
    // this wait ends.
    bool made = ::flock(fd, LOCK_EX) == 0 && makeReadable(fd) && fill(fd);
    if (made && unnamed && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
        // Linking a descriptor by itself needs a privilege; its /proc name does not.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        made = errno != EEXIST &&
               ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    if (!made) {
        const int error = errno != 0 ? errno : EIO;
        if (!unnamed) {
            ::unlink(path.c_str());
        }
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool sameFile(int fd, const std::string& path) {
    struct stat mine {};
    struct stat there {};
    return ::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

FileVersion versionOf(const struct stat& st) {
    FileVersion version;
    version.exists = true;
    version.device = st.st_dev;
    version.inode = st.st_ino;
    version.size = st.st_size;
    version.modifiedSeconds = st.st_mtim.tv_sec;
    version.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return version;
}
} // namespace

std::string LockFileName(const std::string& document) {
    const std::size_t slash = document.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : document.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? document : document.substr(slash + 1);
    return folder + "." + name + ".Lock";
}

std::string AccountName(uid_t uid) {
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0') {
        return ShownLockField(found->pw_name);
    }
    return std::to_string(uid);
}

std::string CurrentUserName() {
    return AccountName(::geteuid());
}

std::string ShownLockField(std::string_view field, std::size_t maxBytes) {
    std::string shown;
    for (std::size_t i = 0; i < field.size();) {
        const auto byte = static_cast<unsigned char>(field[i]);
        std::size_t length = byte < 0x80    ? 1
                             : byte >= 0xF0 ? 4
                             : byte >= 0xE0 ? 3
                             : byte >= 0xC0 ? 2
                                            : 1;
        length = std::min(length, field.size() - i);
        // C0 controls, DEL, and the C1 controls as UTF-8 spells them (U+0080 to U+009F).
        const bool control =
            byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && length == 2 && static_cast<unsigned char>(field[i + 1]) < 0xA0);
        if (!control) {
            if (shown.size() + length > maxBytes) {
                break;
            }
            shown.append(field.substr(i, length));
        }
        i += length;
    }
    return shown;
}

std::string LockRemovers(const std::string& document) {
    const std::string lockPath = LockFileName(document);
    const std::size_t slash = lockPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : lockPath.substr(0, slash);
    struct stat dir {};
    struct stat lock {};
    if (::stat(folder.c_str(), &dir) != 0 || dir.st_uid == ::geteuid()) {
        return {};
    }
    const bool writable = ::access(folder.c_str(), W_OK | X_OK) == 0;
    const bool sticky = (dir.st_mode & S_ISVTX) != 0 && ::lstat(lockPath.c_str(), &lock) == 0 &&
                        lock.st_uid != ::geteuid();
    if (writable && !sticky) {
        return {};
    }
    const std::string folderOwner = AccountName(dir.st_uid) + ", proprietario della cartella";
    return "pu\u00f2 eliminarlo solo " +
           (sticky && lock.st_uid != dir.st_uid ? AccountName(lock.st_uid) + " o "
                                                : std::string()) +
           folderOwner;
}

void ReleaseAllLocks() {
    releaseAllAtExit();
}

std::string CurrentHostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
        return "localhost";
    }
    return host;
}

DocumentLock::~DocumentLock() {
    Release();
}

DocumentLock::DocumentLock(DocumentLock&& other) noexcept
    : fd_(other.fd_), document_(std::move(other.document_)), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
    other.document_.clear();
    other.lockPath_.clear();
}

DocumentLock& DocumentLock::operator=(DocumentLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        document_ = std::move(other.document_);
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
        other.document_.clear();
        other.lockPath_.clear();
    }
    return *this;
}

LockResult DocumentLock::Acquire(const std::string& document, LockHolder& holder) {
    holder = LockHolder{};
    refusal_ = LockRefusal::None;
    refusalError_ = 0;
    tookOver_ = false;
    if (Holds() && document == document_) {
        return LockResult::Taken;
    }
    const std::string path = LockFileName(document);
    int taken = -1;
    const LockResult result = acquire(path, holder, taken);
    if (result != LockResult::Taken) {
        return result;
    }
    Release();
    fd_ = taken;
    document_ = document;
    lockPath_ = path;
    const std::lock_guard<std::mutex> guard(heldLock);
    held()[fd_] = Held{path, ::getpid()};
    if (!exitHookSet) {
        exitHookSet = std::atexit(releaseAllAtExit) == 0;
    }
    return LockResult::Taken;
}

LockResult DocumentLock::acquire(const std::string& path, LockHolder& holder, int& taken) {
    const auto refuse = [this](LockRefusal why) {
        refusal_ = why;
        refusalError_ = errno;
        return LockResult::NotLockable;
    };
    LockHolder removed; // the holder of a dead lock removed to be made again
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        int fd = makeLock(path);
        if (fd >= 0) {
            taken = fd;
            tookOver_ = removed.known;
            holder = removed;
            return LockResult::Taken;
        }
        if (errno != EEXIST) {
            return refuse(LockRefusal::Folder); // a folder we cannot write in
        }
        // Whatever is not a regular file is refused before any open: opening a FIFO or a
        // device could wait for ever or act on it.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                continue; // released meanwhile
            }
            return refuse(LockRefusal::Folder);
        }
        holder.owner = AccountName(st.st_uid); // whatever stands there, whose it is
        if (!S_ISREG(st.st_mode)) {
            return refuse(LockRefusal::NotAFile);
        }
        bool writable = true;
        fd = ::open(path.c_str(), O_RDWR | OpenFlags);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            writable = false;
            fd = ::open(path.c_str(), O_RDONLY | OpenFlags);
        }
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // A lock this account may not read is still somebody's: held by its owner, for
            // whether that one still runs cannot be told.
            holder.unreadable = true;
            return LockResult::Held;
        }
        if (fd < 0) {
            if (errno == ENOENT) {
                continue;
            }
            return refuse(errno == ELOOP ? LockRefusal::NotAFile : LockRefusal::Folder);
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd); // put there between the look and the open
            return refuse(LockRefusal::NotAFile);
        }
        const uid_t owner = st.st_uid;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            holder = readHolder(fd); // a live program has it
            holder.owner = AccountName(owner);
            const bool replaced = !sameFile(fd, path);
            ::close(fd);
            if (replaced) {
                continue; // a dead lock removed and made again while we looked
            }
            return LockResult::Held;
        }
        if (!sameFile(fd, path)) {
            ::close(fd); // released (and perhaps made again) while we looked
            continue;
        }
        holder = readHolder(fd);
        holder.owner = AccountName(owner);
        if (!isStale(fd, holder)) {
            ::close(fd);
            return LockResult::Held;
        }
        // A file with other names is no lock of ours: its content is never rewritten.
        if (writable && st.st_nlink == 1 && fill(fd)) {
            taken = fd; // the lock of a process that has gone, taken over in place
            tookOver_ = holder.known;
            makeReadable(fd); // so far unreadable by others, perhaps; only its owner may change it
            return LockResult::Taken;
        }
        // A dead lock that this account may not rewrite (another account made it): removed
        // and made again. The flock kept until it is gone keeps every other taker off it.
        const bool gone = ::unlink(path.c_str()) == 0;
        ::close(fd);
        if (!gone) {
            return refuse(LockRefusal::DeadHolder); // holder says whose it was
        }
        removed = holder;
        holder = LockHolder{};
    }
    return refuse(LockRefusal::Folder);
}

void DocumentLock::Release() {
    if (fd_ < 0) {
        return;
    }
    bool ours = false;
    {
        const std::lock_guard<std::mutex> guard(heldLock);
        const auto found = held().find(fd_);
        ours = found != held().end() && found->second.owner == ::getpid();
        held().erase(fd_);
    }
    if (ours) {
        removeIfOurs(fd_, lockPath_);
    }
    ::close(fd_);
    fd_ = -1;
    document_.clear();
    lockPath_.clear();
}

FileVersion VersionOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? versionOf(st) : FileVersion{};
}

FileVersion VersionOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? versionOf(st) : FileVersion{};
}

} // namespace ruv::posix
