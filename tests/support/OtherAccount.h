// A colleague on the same machine: code run under another account (a forked child that gives
// up root), and that colleague's program holding a job's lock, alive or killed. The machine's
// tests run as root, which may read any file; these let a test see what another account sees.
#pragma once

#include "platform/posix/DocumentLock.h"

#include <filesystem>
#include <functional>
#include <string>

#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::test {

constexpr uid_t Nobody = 65534;    // the colleague whose program holds the job
constexpr uid_t Colleague = 65533; // another account that comes to the same job

// True when this process is root and every folder above folder may be searched by others, so
// that a child under another account can reach it.
inline bool OtherAccountsCanReach(const std::string& folder) {
    if (::geteuid() != 0) {
        return false;
    }
    namespace fs = std::filesystem;
    for (fs::path part = fs::path(folder).parent_path(); part != part.root_path();
         part = part.parent_path()) {
        struct stat info {};
        if (::stat(part.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

constexpr gid_t Project = 65530; // a group both colleagues are in (a project's shared folder)

// Gives up root for uid (its group the same number, and group too unless it is 0); false when
// that fails.
inline bool BecomeAccount(uid_t uid, gid_t group = 0) {
    return ::setgroups(group != 0 ? 1 : 0, &group) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// Runs body in a forked child under uid and answers its exit status (body's answer), 98 when
// the account could not be taken, -1 when the child did not end normally.
inline int AsAccount(uid_t uid, const std::function<int()>& body, gid_t group = 0) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(BecomeAccount(uid, group) ? body() : 98);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program of the account uid (in group, unless 0) that has document open: it holds the lock from
// the constructor on, its lock file given mode (a lock made by a umask of 077 before locks were
// made readable: 0600) unless mode is 0. kill() ends it as SIGKILL does, leaving its lock.
class OtherAccountsLock {
public:
    OtherAccountsLock(const std::string& document, uid_t uid, mode_t mode, gid_t group = 0) {
        int ready[2] = {-1, -1};
        int hold[2] = {-1, -1};
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char answer = 'n';
            static posix::DocumentLock lock;
            posix::LockHolder holder;
            if (BecomeAccount(uid, group) &&
                lock.Acquire(document, holder) == posix::LockResult::Taken &&
                (mode == 0 || ::chmod(posix::LockFileName(document).c_str(), mode) == 0)) {
                answer = 'y';
            }
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
            char end = 0;
            [[maybe_unused]] const ssize_t ended = ::read(hold[0], &end, 1);
            lock.Release(); // as a program that closes the job
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char answer = 'n';
        ok_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherAccountsLock() {
        if (hold_ >= 0) {
            ::close(hold_);
        }
        if (child_ > 0) {
            ::waitpid(child_, nullptr, 0);
        }
    }
    OtherAccountsLock(const OtherAccountsLock&) = delete;
    OtherAccountsLock& operator=(const OtherAccountsLock&) = delete;
    bool ok() const { return ok_; }
    void kill() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    int hold_ = -1;
    bool ok_ = false;
};

// For its lifetime this thread does without root's right to read and write any file (it stays
// root by its number): a file of another account is then as closed to it as to any colleague.
class WithoutFileRights {
public:
    WithoutFileRights() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ok_ = ::syscall(SYS_capset, &header_, less) == 0;
    }
    ~WithoutFileRights() {
        if (ok_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

} // namespace ruv::test
