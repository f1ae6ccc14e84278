// A disk that fills: the file layer's writes refused with ENOSPC after a number of them, for
// as long as the guard lives; and a real small disk, a tmpfs in a mount namespace of a child.
#pragma once

#include "platform/posix/WholeFiles.h"

#include <cerrno>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::test {

class FullDisk {
public:
    // The first `allowed` writes go through; every later one is refused.
    explicit FullDisk(int allowed = 0) {
        allowed_ = allowed;
        seen_ = 0;
        posix::SetFileFault(refuse);
    }
    ~FullDisk() { posix::SetFileFault(nullptr); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static int refuse(posix::FileStep step) {
        return step == posix::FileStep::Write && ++seen_ > allowed_ ? ENOSPC : 0;
    }
    static inline int allowed_ = 0;
    static inline int seen_ = 0;
};

// Runs body in a child process that sees a tmpfs of the given size ("16k") mounted on folder
// (read-only with MS_RDONLY in flags), in a mount namespace of its own (needs root: CI's
// case). Answers the child's exit status (body's answer), NoTmpfs when the disk cannot be
// mounted here, -1 when the child died.
constexpr int NoTmpfs = 77;
inline int OnSmallDisk(const std::string& folder, const std::string& size,
                       const std::function<int()>& body, unsigned long flags = 0) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("ruv-test", folder.c_str(), "tmpfs", flags, ("size=" + size).c_str()) != 0) {
            ::_exit(NoTmpfs);
        }
        const int status = body();
        ::umount(folder.c_str());
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace ruv::test
