// Process start times come from /proc/<pid>/stat (field 22, after the command name in
// parentheses, which may itself hold spaces and parentheses). The stop signals go through a
// non-blocking pipe: the handler does nothing but write to it.
#include "platform/posix/ProcessIdentity.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ruv::posix {

namespace {
constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int StartTimeField = 22;

int stopPipe[2] = {-1, -1};
std::atomic<int> pendingStops{0};

bool readStartTime(int32_t pid, uint64_t& startTime) {
    const std::string name = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(name.c_str(), "re");
    if (file == nullptr) {
        return false;
    }
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = '\0';
    const std::string text(buffer, n);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    // Fields after the command name start with field 3 (the state).
    std::size_t at = close + 1;
    for (int field = 3; field <= StartTimeField; ++field) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        const std::size_t end = text.find(' ', at);
        if (field == StartTimeField) {
            const std::string value = text.substr(at, end == std::string::npos ? end : end - at);
            char* stop = nullptr;
            startTime = std::strtoull(value.c_str(), &stop, 10);
            return stop != value.c_str();
        }
        if (end == std::string::npos) {
            return false;
        }
        at = end;
    }
    return false;
}

void onStopSignal(int signal) {
    const int saved = errno;
    if (pendingStops.fetch_add(1) > 0) {
        // The first stop was never taken (a wait outside the event loop): end as the signal
        // would have ended us.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

ProcessIdentity CurrentProcess() {
    ProcessIdentity self;
    self.pid = static_cast<int32_t>(::getpid());
    readStartTime(self.pid, self.startTime);
    return self;
}

bool ProcessIsRunning(const ProcessIdentity& process) {
    if (process.pid <= 0) {
        return false;
    }
    if (::kill(process.pid, 0) != 0 && errno == ESRCH) {
        return false;
    }
    uint64_t startTime = 0;
    if (!readStartTime(process.pid, startTime)) {
        return true; // there, but not ours to look at
    }
    return startTime == process.startTime;
}

int WatchStopSignals() {
    if (stopPipe[0] >= 0) {
        return stopPipe[0];
    }
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        stopPipe[0] = stopPipe[1] = -1;
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : StopSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    return stopPipe[0];
}

int TakeStopSignal() {
    if (stopPipe[0] < 0) {
        return 0;
    }
    unsigned char byte = 0;
    if (::read(stopPipe[0], &byte, 1) != 1) {
        return 0;
    }
    pendingStops.store(0);
    return byte;
}

} // namespace ruv::posix
