// File routines of the data layer: handles are descriptors in 32-bit integers, positions are
// 1-based, transfers are exact. A write that the system refuses (full disk, quota, I/O error)
// is a posix::WriteError for the command to report; any other failure but a failed open ends
// the program naming the routine.
#include "platform/posix/Files.h"
#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

namespace ruv {

namespace {
constexpr int32_t CopyChunk = 2048;

// Positions of 1 or more move to offset position - 1 first; 0 or less keep the current one.
void seekForTransfer(int32_t handle, int32_t position, const char* routine) {
    if (position >= 1 && posix::SeekTo(handle, int64_t{position} - 1) < 0) {
        FatalStop(routine);
    }
}

// A handle that is not open for writing is the program's own fault and stops it; what the
// system refuses on an open file is the disk's, and the command that writes reports it.
[[noreturn]] void writeFailed(int32_t handle, const char* routine) {
    const int error = errno;
    if (error == EBADF || error == EINVAL || error == EFAULT || error == 0) {
        FatalStop(routine);
    }
    throw posix::WriteError(error, posix::WrittenPath(handle));
}
} // namespace

void CreateFileHandle(int32_t& handle, const char* name, int32_t disposition, int32_t access) {
    handle = name == nullptr ? 0 : posix::OpenFile(name, disposition, access);
}

void CloseFile(int32_t handle, const char* name, int32_t mode) {
    if (mode != 0 && mode != 1) {
        FatalStop("CloseFile");
    }
    if (!posix::CloseDescriptor(handle)) {
        FatalStop("CloseFile");
    }
    // A file to be deleted that is gone already (its temporary folder cleaned away) is what
    // the caller wanted.
    if (mode == 1 && (name == nullptr || (!posix::RemoveFile(name) && errno != ENOENT))) {
        FatalStop("CloseFile");
    }
}

void ReadFile(int32_t handle, int32_t position, void* buffer, int32_t count) {
    seekForTransfer(handle, position, "ReadFile");
    if (count < 0 || posix::ReadFully(handle, buffer, static_cast<std::size_t>(count)) != count) {
        FatalStop("ReadFile");
    }
}

// A short write fails as a failed call does: whatever saves through here must never be taken
// as complete unless every byte reached the file.
void WriteFile(int32_t handle, int32_t position, const void* buffer, int32_t count) {
    seekForTransfer(handle, position, "WriteFile");
    if (count < 0) {
        FatalStop("WriteFile");
    }
    if (!posix::WriteFully(handle, buffer, static_cast<std::size_t>(count))) {
        writeFailed(handle, "WriteFile");
    }
}

void TruncateFile(int32_t handle, int32_t position) {
    seekForTransfer(handle, position, "TruncateFile");
    const int64_t end = posix::SeekBy(handle, 0);
    if (end < 0) {
        FatalStop("TruncateFile");
    }
    if (!posix::TruncateAt(handle, end)) {
        writeFailed(handle, "TruncateFile");
    }
}

// Sizes and positions beyond the 32-bit range stop rather than wrap into wrong numbers.
void GetFileSize(int32_t handle, int32_t& size) {
    const int64_t length = posix::FileLength(handle);
    if (length < 0 || length > std::numeric_limits<int32_t>::max()) {
        FatalStop("GetFileSize");
    }
    size = static_cast<int32_t>(length);
}

void LoadFilePointer(int32_t handle, int32_t& position) {
    const int64_t offset = posix::SeekBy(handle, 0);
    if (offset < 0 || offset >= std::numeric_limits<int32_t>::max()) {
        FatalStop("LoadFilePointer");
    }
    position = static_cast<int32_t>(offset + 1);
}

void SetFilePointer(int32_t handle, int32_t position) {
    if (posix::SeekTo(handle, int64_t{position} - 1) < 0) {
        FatalStop("SetFilePointer");
    }
}

void MoveFilePointer(int32_t handle, int32_t count) {
    if (posix::SeekBy(handle, count) < 0) {
        FatalStop("MoveFilePointer");
    }
}

void CopyFileData(int32_t target, int32_t source, int32_t count) {
    unsigned char buffer[CopyChunk];
    for (int32_t remaining = count; remaining > 0;) {
        const int32_t chunk = remaining < CopyChunk ? remaining : CopyChunk;
        ReadFile(source, 0, buffer, chunk);
        WriteFile(target, 0, buffer, chunk);
        remaining -= chunk;
    }
}

int32_t CreateReplacementFile(const char* name) {
    return name == nullptr ? 0 : posix::BeginReplace(posix::SaveTarget(posix::Cp1252ToUtf8(name)));
}

void CommitReplacementFile(int32_t handle, const char* backupName) {
    const std::string path = posix::WrittenPath(handle);
    const std::string backup = backupName ? posix::Cp1252ToUtf8(backupName) : std::string();
    if (!posix::IsReplacement(handle)) {
        FatalStop("CloseFile");
    }
    if (!posix::CommitReplace(handle, backup)) {
        throw posix::WriteError(errno, path);
    }
}

void DiscardReplacementFile(int32_t handle) {
    posix::AbandonReplace(handle);
}

bool OpenReplacedFile(const char* name, int32_t& handle) {
    handle = 0;
    if (name == nullptr) {
        return false;
    }
    CreateFileHandle(handle, name, file::OpenExisting, file::AccessRead);
    if (handle != 0) {
        return true;
    }
    struct stat st {};
    return ::stat(posix::Cp1252ToUtf8(name).c_str(), &st) != 0 && errno == ENOENT;
}

bool WriteWholeFile(const char* name, const std::function<void(int32_t)>& write, int& error) {
    error = 0;
    const int32_t handle = CreateReplacementFile(name);
    if (handle == 0) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    try {
        write(handle);
        CommitReplacementFile(handle, nullptr);
    } catch (const posix::WriteError& failure) {
        DiscardReplacementFile(handle);
        error = failure.error();
        return false;
    } catch (...) {
        DiscardReplacementFile(handle);
        throw;
    }
    return true;
}

bool WriteWholeFile(const char* name, const std::function<void(int32_t)>& write) {
    int error = 0;
    if (!WriteWholeFile(name, write, error)) {
        TellWriteFailure(name, error);
        return false;
    }
    return true;
}

} // namespace ruv
