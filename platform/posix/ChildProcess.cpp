// The child's descriptors are set up by file actions of posix_spawn, so nothing of ours runs
// between fork and exec; exec failures come back as the spawn's error number. The child gets
// an empty signal mask and SIGPIPE at its default, whatever this process has set.
#include "platform/posix/ChildProcess.h"

#include "platform/posix/MessageChannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ruv::posix {

namespace {
// The first number after standard input, output and error; the child finds its end of the channel
// here.
constexpr int ChannelDescriptor = 3;
// How long a killed child may take to disappear before we stop waiting for it.
constexpr int KillWaitMs = 5000;

// The descriptor becomes readable when the child ends, so waitForExit can sleep on it. With -1 it
// polls at short intervals instead.
int openExitDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

// Releases just what was initialised, on every return from start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool actionsMade = false;
    bool attributesMade = false;
    ~SpawnSetup() {
        if (actionsMade) {
            posix_spawn_file_actions_destroy(&actions);
        }
        if (attributesMade) {
            posix_spawnattr_destroy(&attributes);
        }
    }
};
} // namespace

// Collects a child that has already ended, so that it does not stay a zombie. One still running is
// neither stopped nor waited for.
ChildProcess::~ChildProcess() {
    if (started() && !reaped_) {
        hasExited();
    }
    reset();
}

void ChildProcess::reset() {
    if (exitFd_ >= 0) {
        ::close(exitFd_);
    }
    pid_ = -1;
    exitFd_ = -1;
    reaped_ = false;
    exitCode_ = -1;
}

int ChildProcess::start(const std::string& executable, const std::vector<std::string>& arguments,
                        int channelEnd) {
    // hasExited also collects an earlier child that has ended, so the object can be started again.
    if (started() && !hasExited()) {
        return EBUSY;
    }
    reset();
    if (executable.empty()) {
        return ENOENT;
    }
    // dup2 onto itself would keep close-on-exec set, so an end that already is 3 moves first.
    int source = channelEnd;
    int moved = -1;
    if (channelEnd == ChannelDescriptor) {
        moved = ::fcntl(channelEnd, F_DUPFD_CLOEXEC, ChannelDescriptor + 1);
        if (moved < 0) {
            return errno;
        }
        source = moved;
    }
    // The moved copy is needed only until posix_spawn returns, and this closes it on every way
    // out.
    struct CloseMoved {
        int fd;
        ~CloseMoved() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } closeMoved{moved};

    SpawnSetup setup;
    int rc = posix_spawn_file_actions_init(&setup.actions);
    if (rc != 0) {
        return rc;
    }
    setup.actionsMade = true;
    // File actions run in the order they are added: the channel must be copied to 3 before
    // everything from 4 up is closed, or a source above 3 would be gone. Without a channel the
    // closing starts at 3.
    if (source >= 0) {
        rc = posix_spawn_file_actions_adddup2(&setup.actions, source, ChannelDescriptor);
        if (rc == 0) {
            rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, ChannelDescriptor + 1);
        }
    } else {
        rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, ChannelDescriptor);
    }
    if (rc != 0) {
        return rc;
    }
    rc = posix_spawnattr_init(&setup.attributes);
    if (rc != 0) {
        return rc;
    }
    setup.attributesMade = true;
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    rc = posix_spawnattr_setsigmask(&setup.attributes, &none);
    if (rc == 0) {
        rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    }
    if (rc == 0) {
        // Without these flags posix_spawn ignores the mask and the default set. An ignored SIGPIPE
        // would then stay ignored in the child, since exec keeps ignored signals.
        rc = posix_spawnattr_setflags(&setup.attributes,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    if (rc != 0) {
        return rc;
    }

    // Holds pointers into the caller's strings, which must stay unchanged until the spawn returns.
    // Three arguments make five entries: the executable first and the closing null last.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    rc = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(),
                       environ);
    // posix_spawn returns its error number directly, so errno is not read here.
    if (rc != 0) {
        return rc;
    }
    pid_ = pid;
    exitFd_ = openExitDescriptor(pid);
    return 0;
}

// Asks without blocking and collects the child once it has ended. The answer is remembered,
// because a collected pid may be given to another process and must not be waited for or signalled
// again.
bool ChildProcess::hasExited() {
    if (!started()) {
        return true;
    }
    if (reaped_) {
        return true;
    }
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(pid_, &status, WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        return false;
    }
    reaped_ = true;
    if (rc < 0) {
        exitCode_ = -1; // reaped elsewhere: the child is gone but its status is lost
    } else if (WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // The convention of the shells: SIGKILL, signal 9, gives 137.
        exitCode_ = 128 + WTERMSIG(status);
    }
    return true;
}

// A negative timeout waits without limit; 0 asks once and returns.
bool ChildProcess::waitForExit(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        if (hasExited()) {
            return true;
        }
        int slice = 10; // without a pidfd the child is polled
        if (timeoutMs >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= timeoutMs) {
                return false;
            }
            const int left = static_cast<int>(timeoutMs - spent);
            // With a descriptor the whole remaining time can be slept through, as the exit wakes
            // the poll; without one the sleep is at most 10 ms.
            slice = exitFd_ >= 0 ? left : std::min(slice, left);
        } else if (exitFd_ >= 0) {
            slice = -1;
        }
        if (exitFd_ >= 0) {
            // The result of the poll is not looked at. An exit, a timeout or a signal only leads
            // to another round, where hasExited and the clock decide.
            pollfd watched{exitFd_, POLLIN, 0};
            ::poll(&watched, 1, slice);
        } else {
            ::usleep(static_cast<useconds_t>(slice) * 1000u);
        }
    }
}

// True when no child is left to kill. Otherwise the wait after the signal also collects the child,
// and false means it was still there after KillWaitMs.
bool ChildProcess::kill() {
    if (!started() || reaped_) {
        return !started() || reaped_;
    }
    // Not reaped yet, so the pid cannot have passed to another process.
    ::kill(pid_, SIGKILL);
    return waitForExit(KillWaitMs);
}

// Asks with SIGTERM first and kills only when the grace time runs out. A negative graceMs waits
// without limit, so the kill would not be reached.
bool ChildProcess::terminate(int graceMs) {
    if (!started() || reaped_ || hasExited()) {
        return true;
    }
    ::kill(pid_, SIGTERM);
    return waitForExit(graceMs) || kill();
}

// Takes the first frame received as the sign that the child is ready. This is tested before its
// exit, so a child that sent a frame and then ended still counts as ready.
bool WaitForInputIdle(ChildProcess& child, MessageChannel& channel, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Slices keep the child's exit in view even where the system gives no pidfd.
    constexpr int Slice = 50;
    for (;;) {
        if (channel.framesReceived() > 0) {
            return true;
        }
        if (channel.peerGone() || child.hasExited()) {
            return false;
        }
        int slice = Slice;
        if (timeoutMs >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= timeoutMs) {
                return false;
            }
            // Keeps the last slice within the deadline: with a timeout of 120 and 100 ms spent, 20
            // are left.
            slice = std::min(slice, static_cast<int>(timeoutMs - spent));
        }
        channel.pump(slice);
    }
}

} // namespace ruv::posix
