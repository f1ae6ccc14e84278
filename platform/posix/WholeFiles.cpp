// Whole-file replacement: a fresh file beside the target, flushed, then renamed over it.
#include "platform/posix/WholeFiles.h"

#include "platform/posix/Files.h"
#include "platform/posix/FolderLookup.h"
#include "platform/posix/ProcessIdentity.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::posix {

namespace {
std::atomic<FileFault> fileFault{nullptr};

// temp is empty while the new file has no name (made with O_TMPFILE): a kill then leaves
// nothing behind.
struct Pending {
    std::string temp;
    std::string target;
};

std::mutex pendingLock;
std::map<int32_t, Pending>& pending() {
    static std::map<int32_t, Pending> files;
    return files;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The host as eight hexadecimal digits (FNV-1a of its name): folders shared between machines
// hold files of processes that this one cannot see.
uint32_t hostMark() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    uint32_t hash = 2166136261u;
    for (const char* c = host; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    return hash;
}

// What a new file's name says of the process that made it: host, pid and start time, so that
// a later save can tell the file of a killed run from the file of a run still going.
std::string ownerTag() {
    static std::mutex lock;
    static pid_t taggedPid = 0;
    static std::string tag;
    const std::lock_guard<std::mutex> guard(lock);
    if (taggedPid != ::getpid()) { // a forked child is a process of its own
        const ProcessIdentity self = CurrentProcess();
        char text[64];
        std::snprintf(text, sizeof text, "%08" PRIx32 "-%" PRId32 "-%" PRIu64, hostMark(), self.pid,
                      self.startTime);
        tag = text;
        taggedPid = ::getpid();
    }
    return tag;
}

// A fresh name beside path: folder, "~$", the file's name, a dot, six hex digits and the
// owner tag ("~$Trave.ruv.1A2B3C-0badcafe-4242-987654").
std::string siblingName(const std::string& path) {
    static std::mt19937 random{std::random_device{}()};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(random() & 0xFFFFFFu));
    return folderOf(path) + "/~$" + nameOf(path) + "." + digits + "-" + ownerTag();
}

// The owner of a name that siblingName made: false for any other name.
bool ownerOfSibling(const std::string& name, uint32_t& host, ProcessIdentity& owner) {
    const std::size_t dot = name.rfind('.');
    if (name.rfind("~$", 0) != 0 || dot == std::string::npos) {
        return false;
    }
    const std::string tag = name.substr(dot + 1);
    unsigned digits = 0;
    int used = 0;
    return tag.size() > 6 && tag.find_first_not_of("0123456789ABCDEF") == 6 &&
           std::sscanf(tag.c_str(), "%6X-%8" SCNx32 "-%" SCNd32 "-%" SCNu64 "%n", &digits, &host,
                       &owner.pid, &owner.startTime, &used) == 4 &&
           static_cast<std::size_t>(used) == tag.size();
}

// Keeps a new descriptor clear of the standard streams (a write meant for them must never
// reach a document); -1 when that fails, after removing made (when named).
int aboveStandardStreams(int fd, const std::string& made) {
    if (fd < 0 || fd > STDERR_FILENO) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved = errno;
    ::close(fd);
    if (moved < 0 && !made.empty()) {
        ::unlink(made.c_str());
    }
    errno = saved;
    return moved;
}

// Creates a new file under a fresh sibling name of path; the name goes to made.
int createSibling(const std::string& path, std::string& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = siblingName(path);
        int fd;
        do {
            fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) {
            return aboveStandardStreams(fd, made);
        }
    }
    errno = EEXIST;
    return -1;
}

// A new file without a name in the folder, where the file system can make one; -1 otherwise.
int createUnnamed(const std::string& folder) {
    if (InjectedFault(FileStep::Unnamed) != 0) {
        return -1;
    }
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return aboveStandardStreams(fd, std::string());
}

// Gives the unnamed file of fd a fresh sibling name of path (never following a name planted
// there); the name goes to made.
bool nameUnnamed(int fd, const std::string& path, std::string& made) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = siblingName(path);
        if (InjectedFault(FileStep::Name) != 0) {
            return false;
        }
        if (::linkat(fd, "", AT_FDCWD, made.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
        // Linking a descriptor by itself needs a privilege; its /proc name does not.
        if (errno != EEXIST &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, made.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// The mode a new file gets from the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool syncAndClose(int fd) {
    int rc = InjectedFault(FileStep::Sync) == 0 ? ::fsync(fd) : -1;
    const int saved = errno;
    if (::close(fd) != 0 && rc == 0 && errno != EINTR) {
        rc = -1;
    } else {
        errno = saved;
    }
    return rc == 0;
}

bool renameStep(const std::string& from, const std::string& to) {
    return InjectedFault(FileStep::Rename) == 0 && std::rename(from.c_str(), to.c_str()) == 0;
}

bool syncFolder(const std::string& folder) {
    if (InjectedFault(FileStep::SyncFolder) != 0) {
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const int rc = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    // Some file systems cannot flush a folder; what they hold is then as safe as it gets.
    return rc == 0 || saved == EINVAL;
}

// A copy of source under a fresh sibling name of backup, flushed; its name goes to made.
bool copyBeside(const std::string& source, const std::string& backup, std::string& made) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return false;
    }
    struct stat st {};
    const int out = ::fstat(in, &st) == 0 ? createSibling(backup, made) : -1;
    bool copied = out >= 0 && ::fchmod(out, st.st_mode & 07777) == 0;
    std::array<char, 65536> buffer{};
    for (int64_t n; copied && (n = ReadFully(in, buffer.data(), buffer.size())) != 0;) {
        copied = n > 0 && InjectedFault(FileStep::Write) == 0 &&
                 WriteFully(out, buffer.data(), static_cast<std::size_t>(n));
    }
    const int saved = errno;
    ::close(in);
    if (out >= 0) {
        copied = syncAndClose(out) && copied;
        if (!copied) {
            ::unlink(made.c_str());
        }
    }
    errno = copied ? errno : saved;
    return copied;
}

// The previous version of target under backup, target staying in place throughout.
bool keepBackup(const std::string& target, const std::string& backup) {
    std::string staged = siblingName(backup);
    bool placed = false;
    if (InjectedFault(FileStep::Link) == 0) {
        placed = ::link(target.c_str(), staged.c_str()) == 0;
    }
    if (!placed && errno == ENOENT) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            return true; // no previous version to keep
        }
    }
    if (!placed && !copyBeside(target, backup, staged)) {
        return false;
    }
    if (!renameStep(staged, backup)) {
        const int saved = errno;
        ::unlink(staged.c_str());
        errno = saved;
        return false;
    }
    // A rename between two names of one file (the backup already a link to the target, as a
    // killed save can leave it) leaves both names: the staged one goes.
    ::unlink(staged.c_str());
    return true;
}

bool takePending(int32_t fd, Pending& file) {
    const std::lock_guard<std::mutex> guard(pendingLock);
    const auto found = pending().find(fd);
    if (found == pending().end()) {
        return false;
    }
    file = found->second;
    pending().erase(found);
    return true;
}
} // namespace

WriteError::WriteError(int error, std::string path)
    : std::runtime_error("write failure"), error_(error), path_(std::move(path)) {}

std::string ErrorReason(int error) {
    switch (error) {
    case ENOSPC:
        return "spazio esaurito sul disco";
    case EDQUOT:
        return "superata la quota di spazio disponibile";
    case EIO:
        return "errore di lettura o scrittura sul disco";
    case EROFS:
        return "il disco \u00e8 accessibile in sola lettura";
    case EACCES:
    case EPERM:
        return "accesso negato";
    case ENOENT:
        return "il file o la cartella non esiste";
    case ESTALE:
        return "il file non \u00e8 pi\u00f9 disponibile";
    case EFBIG:
        return "file troppo grande";
    case ENAMETOOLONG:
        return "nome troppo lungo";
    case ENOTDIR:
        return "un elemento del percorso non \u00e8 una cartella";
    case EISDIR:
        return "il nome \u00e8 quello di una cartella";
    case ELOOP:
        return "troppi collegamenti simbolici nel percorso";
    case EMFILE:
    case ENFILE:
        return "troppi file aperti";
    case ENOMEM:
        return "memoria insufficiente";
    case EBUSY:
    case ETXTBSY:
        return "il file \u00e8 in uso";
    case EWOULDBLOCK: // a lock another program holds
        return "il file \u00e8 in uso da un altro programma";
    case EINVAL: // what the file layer says of a FIFO, a device, a socket under a file's name
        return "il nome non \u00e8 quello di un file";
    default:
        return "errore di sistema " + std::to_string(error);
    }
}

std::string WrittenPath(int32_t fd) {
    // A replacement's file is known by the name it will take.
    {
        const std::lock_guard<std::mutex> guard(pendingLock);
        const auto found = pending().find(fd);
        if (found != pending().end()) {
            return found->second.target;
        }
    }
    return DescriptorPath(fd);
}

void SetFileFault(FileFault fault) {
    fileFault = fault;
}

int InjectedFault(FileStep step) {
    const FileFault fault = fileFault;
    const int error = fault ? fault(step) : 0;
    if (error != 0) {
        errno = error;
    }
    return error;
}

std::string SaveTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        return path;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error || target.empty() ? path : target.string();
}

int32_t BeginReplace(const std::string& target) {
    if (target.empty() || target.find('\0') != std::string::npos) {
        errno = ENOENT;
        return 0;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return 0;
    }
    RemoveDeadReplacements(folderOf(target));
    std::string temp;
    int fd = createUnnamed(folderOf(target));
    if (fd < 0) {
        fd = createSibling(target, temp);
    }
    if (fd < 0) {
        return 0;
    }
    const mode_t mode = exists ? st.st_mode & 07777 : newFileMode();
    if (exists && st.st_gid != ::getegid()) {
        [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    if (::fchmod(fd, mode) != 0) {
        const int saved = errno;
        ::close(fd);
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        errno = saved;
        return 0;
    }
    const std::lock_guard<std::mutex> guard(pendingLock);
    pending()[fd] = Pending{temp, target};
    return fd;
}

bool CommitReplace(int32_t fd, const std::string& backup) {
    Pending file;
    if (!takePending(fd, file)) {
        errno = EBADF;
        return false;
    }
    const auto fail = [&file] {
        const int saved = errno;
        if (!file.temp.empty()) {
            ::unlink(file.temp.c_str());
        }
        errno = saved;
        return false;
    };
    if (file.temp.empty()) {
        // Flushed while it has no name and named only once the backup is in place, just
        // before it takes the target's name: a kill before that leaves nothing behind.
        const bool placed = InjectedFault(FileStep::Sync) == 0 && ::fsync(fd) == 0 &&
                            (backup.empty() || keepBackup(file.target, backup)) &&
                            nameUnnamed(fd, file.target, file.temp);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        if (!placed) {
            file.temp.clear();
            return fail();
        }
    } else if (!syncAndClose(fd) || (!backup.empty() && !keepBackup(file.target, backup))) {
        return fail();
    }
    if (!renameStep(file.temp, file.target)) {
        return fail();
    }
    // The new file is whole under its name now; a folder that cannot be flushed leaves only
    // the rename's survival of a power cut in doubt, which no retry of ours would settle.
    syncFolder(folderOf(file.target));
    return true;
}

void AbandonReplace(int32_t fd) {
    Pending file;
    if (takePending(fd, file)) {
        ::close(fd);
        if (!file.temp.empty()) {
            ::unlink(file.temp.c_str());
        }
    }
}

int ReplaceWhole(const std::string& path, const void* bytes, std::size_t count) {
    errno = 0;
    const int32_t fd = BeginReplace(SaveTarget(path));
    if (fd == 0) {
        return errno != 0 ? errno : EIO;
    }
    if (!WriteFully(fd, bytes, count)) {
        const int error = errno != 0 ? errno : EIO;
        AbandonReplace(fd);
        return error;
    }
    return CommitReplace(fd, std::string()) ? 0 : (errno != 0 ? errno : EIO);
}

void AbandonAllReplacements() {
    const std::lock_guard<std::mutex> guard(pendingLock);
    for (const auto& [fd, file] : pending()) {
        ::close(fd);
        if (!file.temp.empty()) {
            ::unlink(file.temp.c_str());
        }
    }
    pending().clear();
}

int RemoveDeadReplacements(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const uint32_t here = hostMark();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        uint32_t host = 0;
        ProcessIdentity owner;
        if (!ownerOfSibling(name, host, owner) || host != here || ProcessIsRunning(owner)) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

bool IsReplacement(int32_t fd) {
    const std::lock_guard<std::mutex> guard(pendingLock);
    return pending().count(fd) != 0;
}

} // namespace ruv::posix
