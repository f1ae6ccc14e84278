// Starting the companion program: posix_spawn with an argument list (no shell, no search of
// PATH), this process's environment and folder, and the channel's end as its descriptor 3 with
// every other descriptor beyond the standard ones closed. Waits on it always have a way out:
// its exit, a time-out, or killing it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ruv::posix {

class MessageChannel;

class ChildProcess {
public:
    ChildProcess() = default;
    // A child still running is left running (it sees its channel close); an ended one is reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts executable (a path, taken as it stands) with argv[0] = executable followed by
    // arguments. channelEnd, when >= 0, becomes the child's descriptor 3 (the caller closes its
    // copy afterwards). Returns 0, or the error number of the failure, including a failed exec
    // (ENOENT for a missing file, EACCES for one that may not be run).
    int start(const std::string& executable, const std::vector<std::string>& arguments,
              int channelEnd);

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Readable once the child has ended (a pidfd); -1 when the system gives none.
    int exitDescriptor() const { return exitFd_; }

    // Whether the child has ended; reaps it without waiting.
    bool hasExited();
    // Waits at most timeoutMs (< 0: no limit) for the child to end; true when it has.
    bool waitForExit(int timeoutMs);
    // Ends the child with SIGKILL and reaps it; true once it is gone.
    bool kill();
    // Asks the child to end (SIGTERM), waits at most graceMs, then kills it; true once gone.
    bool terminate(int graceMs);

    // After the end: the exit status, or 128 + the signal that ended it; -1 when unknown.
    int exitCode() const { return exitCode_; }

private:
    void reset();

    pid_t pid_ = -1;
    int exitFd_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1;
};

// "Input idle": the child's first frame on the channel (the frame itself is handled as usual).
// False when the child ends or the channel closes first, or after timeoutMs (< 0: no limit).
bool WaitForInputIdle(ChildProcess& child, MessageChannel& channel, int timeoutMs);

} // namespace ruv::posix
