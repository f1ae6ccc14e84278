// The safety of a document that two programs may have open at once: an advisory lock that says
// who holds the document (user, host, process), and the version of the file as it was read or
// last saved, so that a save over a file another program has changed meanwhile can ask first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ruv::posix {

// Who holds a document's lock, as its lock file says. Its fields come from a file that anyone
// who can write the folder may have written: they are cut to a sane length, control
// characters dropped, before they get here.
struct LockHolder {
    std::string user;
    std::string host;
    int32_t pid = 0;
    uint64_t startTime = 0;
    bool known = false; // false when the lock file says nothing we can read
    // The account the lock file belongs to, as the file system tells (empty when no lock file
    // was looked at), and whether this account may not read it: such a lock still counts as
    // held, since whether its holder runs cannot be told.
    std::string owner;
    bool unreadable = false;
};

enum class LockResult {
    Taken,       // this process holds the lock now (a lock of a process gone was taken over)
    Held,        // another program holds it; the holder says who
    NotLockable, // no lock can be made beside the document; DocumentLock::refusal() says why
};

// Why no lock could be had beside a document.
enum class LockRefusal {
    None,
    NotAFile,   // the lock file's name holds something else: a link, a FIFO, a device, a folder
    Folder,     // the folder cannot be written (no rights, a read-only disk) or was not found
    DeadHolder, // the holder named is of this host and has gone, and its lock file can be
                // neither rewritten nor removed by this account: it must be removed by hand
};

// The lock file beside a document: ".NAME.Lock" in its folder. It holds the user, the host
// and the process (pid and start time) of the program that has the document open, and that
// program keeps an flock on it, so that a lock whose flock is free belongs to no live process
// of this host: the lock of a process that has gone is taken over in place (or, when another
// account made it, removed and made again, which any account that can write the folder may
// do), with no window in which two programs could both believe they hold it. Made with O_EXCL
// and O_NOFOLLOW, never followed through a link; nothing but a regular file is ever opened
// under its name, and no open of it can block; released (removed) when the document is
// closed, at exit, and when the lock is moved to another document.
class DocumentLock {
public:
    DocumentLock() = default;
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;
    DocumentLock(DocumentLock&& other) noexcept;
    DocumentLock& operator=(DocumentLock&& other) noexcept;

    // Locks document (UTF-8); any lock held before is kept until the new one is taken (then
    // released). On Held, holder tells who has it; on NotLockable with DeadHolder, who had it,
    // with NotAFile whose is what stands there (its owner); on Taken after tookOver(), whose
    // lock it was.
    LockResult Acquire(const std::string& document, LockHolder& holder);
    // Why the last Acquire answered NotLockable (None after any other answer), and the
    // system's error number behind a refused folder.
    LockRefusal refusal() const { return refusal_; }
    int refusalError() const { return refusalError_; }
    // The last Acquire took over the lock of a process of this host that had gone.
    bool tookOver() const { return tookOver_; }
    // Removes the lock file (when it is still ours) and gives up the flock.
    void Release();
    bool Holds() const { return fd_ >= 0; }
    // The document locked (UTF-8), empty when none.
    const std::string& document() const { return document_; }

private:
    int fd_ = -1;
    std::string document_;
    std::string lockPath_;
    LockRefusal refusal_ = LockRefusal::None;
    int refusalError_ = 0;
    bool tookOver_ = false;
    LockResult acquire(const std::string& path, LockHolder& holder, int& taken);
};

// The lock file's name for a document (UTF-8).
std::string LockFileName(const std::string& document);
// Who may remove a document's lock file where this account may not, in words: in a folder
// with the sticky bit its owner or the folder's, in a folder this account cannot write the
// folder's owner ("può eliminarlo solo U o V, proprietario della cartella"); empty where this
// account may remove it.
std::string LockRemovers(const std::string& document);
// The name of the account uid (its number when it has none).
std::string AccountName(uid_t uid);
// A field of a lock file as it may be shown: control characters dropped, cut (at a whole
// character) to at most maxBytes bytes.
std::string ShownLockField(std::string_view field, std::size_t maxBytes = 64);
// The locks this process holds, released (their files removed): a stop signal is ending it.
void ReleaseAllLocks();
// The name of the user of this process and of this host.
std::string CurrentUserName();
std::string CurrentHostName();

// A file as it stands on the disk: the same device, inode, size and modification time mean
// the same version. A missing file is a version of its own (exists false).
struct FileVersion {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};
// The version of the file path names (UTF-8), following links as a save does.
FileVersion VersionOf(const std::string& path);
FileVersion VersionOf(int fd);

} // namespace ruv::posix
