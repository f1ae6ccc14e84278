// POSIX file operations: opens locked through flock (shared to read, exclusive to write),
// descriptors kept clear of the standard ones, and transfer loops that survive interrupted and
// partial calls.
#include "platform/posix/Files.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::posix {

static_assert(sizeof(off_t) == 8, "files over 2 GB need a 64-bit off_t");

namespace {
// A single read or write is kept well below SSIZE_MAX.
constexpr std::size_t MaxChunk = std::size_t{1} << 30;

void closeKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// A file opened while stdin, stdout or stderr is closed would otherwise take its number: 0 means
// "no file" to the data layer, and stray console output must never land in a data file.
int clearOfStandardDescriptors(int fd) {
    if (fd > STDERR_FILENO) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    closeKeepingErrno(fd);
    return moved;
}

bool lockFile(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Opens with flags (O_NONBLOCK among them, so that a FIFO planted under the name cannot hang
// us before it is refused as not a regular file), then takes the lock without waiting.
int32_t openLocked(const std::string& path, int flags, int lockOperation, bool truncate) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return 0;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return 0;
    }
    fd = clearOfStandardDescriptors(fd);
    if (fd < 0) {
        return 0;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        closeKeepingErrno(fd);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return 0;
    }
    // The lock comes before any truncation: a file held by someone else is left untouched.
    const int status = ::fcntl(fd, F_GETFL);
    if (!lockFile(fd, lockOperation) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || (truncate && ::ftruncate(fd, 0) != 0)) {
        closeKeepingErrno(fd);
        return 0;
    }
    return fd;
}
} // namespace

int32_t OpenFile(std::string_view name, int32_t disposition, int32_t access) {
    return OpenPath(Cp1252ToUtf8(name), disposition, access);
}

int32_t OpenPath(const std::string& path, int32_t disposition, int32_t access) {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const bool writable = access == 2 || access == 3;
    flags |= access == 2 ? O_WRONLY : access == 3 ? O_RDWR : O_RDONLY;
    bool truncate = false;
    switch (disposition) {
    case 1:
        flags |= O_CREAT | O_EXCL;
        break;
    case 2:
        flags |= O_CREAT;
        truncate = true;
        break;
    case 3:
        break;
    case 4:
        flags |= O_CREAT;
        break;
    case 5:
        truncate = true;
        break;
    default:
        errno = EINVAL;
        return 0;
    }
    if (truncate && !writable) {
        errno = EACCES;
        return 0;
    }
    // Readers share the file; only a writer keeps everyone else out.
    return openLocked(path, flags, writable ? LOCK_EX : LOCK_SH, truncate);
}

int32_t OpenPathForSharedRead(const std::string& path) {
    return openLocked(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, LOCK_SH, false);
}

namespace {
// Reads until count bytes have come, the end of the file or a failure; read(at, chunk) is one
// call from at bytes into the buffer.
template <class Read> int64_t readLoop(int32_t fd, std::size_t count, Read read) {
    if (fd <= 0) {
        errno = EBADF;
        return -1;
    }
    std::size_t done = 0;
    // One call even for count 0, so that a bad descriptor still fails.
    do {
        const ssize_t n = read(done, std::min(count - done, MaxChunk));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    } while (done < count);
    return static_cast<int64_t>(done);
}
} // namespace

int64_t ReadFully(int32_t fd, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    return readLoop(fd, count, [&](std::size_t at, std::size_t chunk) {
        return ::read(fd, bytes + at, chunk);
    });
}

int64_t ReadFullyAt(int32_t fd, void* buffer, std::size_t count, int64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    return readLoop(fd, count, [&](std::size_t at, std::size_t chunk) {
        return ::pread(fd, bytes + at, chunk,
                       static_cast<off_t>(offset + static_cast<int64_t>(at)));
    });
}

bool WriteFully(int32_t fd, const void* buffer, std::size_t count) {
    if (fd <= 0) {
        errno = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    do {
        if (InjectedFault(FileStep::Write) != 0) {
            return false;
        }
        const ssize_t n = ::write(fd, bytes + done, std::min(count - done, MaxChunk));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0 && count > 0) {
            errno = EIO; // no progress: never spin
            return false;
        }
        done += static_cast<std::size_t>(n);
    } while (done < count);
    return true;
}

int64_t SeekTo(int32_t fd, int64_t offset) {
    if (fd <= 0 || offset < 0) {
        errno = fd <= 0 ? EBADF : EINVAL;
        return -1;
    }
    return ::lseek(fd, offset, SEEK_SET);
}

int64_t SeekBy(int32_t fd, int64_t delta) {
    if (fd <= 0) {
        errno = EBADF;
        return -1;
    }
    return ::lseek(fd, delta, SEEK_CUR);
}

bool TruncateAt(int32_t fd, int64_t length) {
    if (fd <= 0 || length < 0) {
        errno = fd <= 0 ? EBADF : EINVAL;
        return false;
    }
    if (InjectedFault(FileStep::Truncate) != 0) {
        return false;
    }
    int rc;
    do {
        rc = ::ftruncate(fd, length);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

int64_t FileLength(int32_t fd) {
    struct stat st {};
    if (fd <= 0 || ::fstat(fd, &st) != 0) {
        if (fd <= 0) {
            errno = EBADF;
        }
        return -1;
    }
    return st.st_size;
}

bool CloseDescriptor(int32_t fd) {
    if (fd <= 0) {
        errno = EBADF;
        return false;
    }
    // On Linux the descriptor is gone even when close reports EINTR; retrying could close a
    // descriptor opened meanwhile.
    return ::close(fd) == 0 || errno == EINTR;
}

bool RemoveFile(std::string_view name) {
    const std::string path = Cp1252ToUtf8(name);
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

} // namespace ruv::posix
