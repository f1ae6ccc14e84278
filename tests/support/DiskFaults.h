// A disk that fills: the file layer's writes refused with ENOSPC after a number of them, for
// as long as the guard lives.
#pragma once

#include "platform/posix/WholeFiles.h"

#include <cerrno>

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

} // namespace ruv::test
