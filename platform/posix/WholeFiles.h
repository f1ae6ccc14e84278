// Files written whole or not at all. The new content goes to a fresh file beside the target;
// only once every byte of it is on the disk does it take the target's name, by an atomic
// rename, so that at every moment the name holds the old file or the new one, complete. A
// failed write is an error the caller reports, never the end of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ruv::posix {

// A write, truncation or flush that the system refused (full disk, quota, I/O error), with
// its error number and the path of the file (UTF-8; empty when it cannot be told).
class WriteError : public std::runtime_error {
public:
    WriteError(int error, std::string path);
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    int error_;
    std::string path_;
};

// The reason of a failed file operation in the user's words (UTF-8, Italian, no final stop).
std::string ErrorReason(int error);

// The file a write to fd is for (UTF-8): the name a replacement will take, else the file's
// own path; empty when the system cannot tell it.
std::string WrittenPath(int32_t fd);

// The steps of the file layer at which a test can make the system's answer a failure (or
// end the process, to see what a killed save leaves). Unnamed: making the new file without a
// name (refused, the file gets a name from the start); Name: naming it once whole; Lock:
// writing a document's lock file.
enum class FileStep { Write, Truncate, Sync, Link, Rename, SyncFolder, Unnamed, Name, Lock };
// Answers 0 to let the step run, or the error number it fails with.
using FileFault = int (*)(FileStep step);
void SetFileFault(FileFault fault);
// 0 when no fault is set or the fault lets the step run; sets errno otherwise.
int InjectedFault(FileStep step);

// The file that a save to path writes: the end of the chain when path is a symbolic link
// (so that the link stays a link), else path itself. UTF-8.
std::string SaveTarget(const std::string& path);

// A new file in the folder of target (UTF-8), open for reading and writing: without a name
// where the file system allows it (O_TMPFILE), else under a name that says which process made
// it, with O_EXCL and O_NOFOLLOW; mode 0600, then given the mode (and, where allowed, the
// group) of the existing target, or the mode a new file gets. The new files that killed
// processes of this user left in that folder go first. 0 when it cannot be made (errno set).
int32_t BeginReplace(const std::string& target);
// Flushes the new file and closes it; when backup is not empty and the target exists, puts a
// copy of the target under backup (a hard link, or a copy where links are not allowed, moved
// into place by a rename: the target never goes missing); then renames the new file over the
// target and flushes the folder. False with errno set when a step up to the rename failed: the
// target is then as it was and the new file gone. The descriptor is closed in every case.
bool CommitReplace(int32_t fd, const std::string& backup);
// Closes the new file and removes it; the target is untouched.
void AbandonReplace(int32_t fd);
// The file at path (UTF-8) replaced whole by count bytes, as the three steps above do it;
// answers 0, or the error number of the step that failed (the file then as it was).
int ReplaceWhole(const std::string& path, const void* bytes, std::size_t count);
// Removes the new files of every replacement under way (a fatal stop is ending the program).
void AbandonAllReplacements();
// Removes the new files (of any target) that processes of this user on this host left in
// folder and that no longer run; answers how many went. Files of runs still going stay.
int RemoveDeadReplacements(const std::string& folder);
// True for a descriptor that BeginReplace gave and that is not committed or abandoned yet.
bool IsReplacement(int32_t fd);

} // namespace ruv::posix
