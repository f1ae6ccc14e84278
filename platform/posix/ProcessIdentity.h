// Which process made something that outlives it (a temporary folder, a shared object): its
// pid and its start time, since a pid alone is reused once the process has gone. Also the
// stop signals (SIGTERM, SIGINT, SIGHUP) turned into something an event loop can watch.
#pragma once

#include <cstdint>

namespace ruv::posix {

struct ProcessIdentity {
    int32_t pid = 0;
    uint64_t startTime = 0; // clock ticks after boot, as the system reports it
};

ProcessIdentity CurrentProcess();
// Whether that very process still runs (a pid now used by another process does not count).
// A process of another user whose start time cannot be read counts as running.
bool ProcessIsRunning(const ProcessIdentity& process);

// Installs handlers for SIGTERM, SIGINT and SIGHUP that make the returned descriptor readable
// (it yields the signal numbers as bytes); -1 when that fails. A second stop signal while the
// first is still not taken ends the process as the signal would have. Installed once.
int WatchStopSignals();
// The next stop signal received, 0 when none is waiting.
int TakeStopSignal();

} // namespace ruv::posix
