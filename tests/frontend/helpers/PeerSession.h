// Test scaffolding shared by the channel, process and exchange tests: a started peer program
// with its channel, names for shared objects no other test uses, and a watchdog that ends a
// test which would otherwise hang.
#pragma once

#include "TestPaths.h"
#include "platform/posix/ChildProcess.h"
#include "platform/posix/MessageChannel.h"
#include "tests/frontend/helpers/ChannelPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace ruv::test {

inline std::string UniqueObjectName(const char* tag) {
    static int counter = 0;
    return std::string("ruvtest-") + tag + "-" + std::to_string(getpid()) + "-" +
           std::to_string(++counter);
}

// Kills the test process (a failure, not a hang) when a wait that must end does not.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

class PeerSession {
public:
    PeerSession() = default;
    ~PeerSession() {
        channel.close();
        if (child.started() && !child.waitForExit(5000)) {
            child.kill();
        }
    }
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Starts executable (the peer by default) as the channel's other end; the error number.
    int start(const std::vector<std::string>& arguments,
              const std::string& executable = RUV_CHANNEL_PEER) {
        int childEnd = -1;
        if (!channel.openPair(childEnd)) {
            return -1;
        }
        const int rc = child.start(executable, arguments, childEnd);
        ::close(childEnd);
        if (rc == 0) {
            channel.watchPeerExit(child.exitDescriptor());
        }
        return rc;
    }

    // Starts the peer serving and takes its greeting; false when it did not attach everything.
    bool serve(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"serve"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (start(arguments) != 0 || !posix::WaitForInputIdle(child, channel, 10000)) {
            return false;
        }
        posix::ChannelMessage hello;
        return channel.takePost(hello) && hello.wparam == peer::Hello && hello.lparam == 1;
    }

    // A send of op to the peer; result -999 when it was not answered.
    int64_t ask(int64_t op, int64_t argument, int timeoutMs = 10000) {
        int64_t result = -999;
        if (channel.send(peer::Message, op, argument, result, timeoutMs) !=
            posix::SendStatus::Answered) {
            return -999;
        }
        return result;
    }

    posix::MessageChannel channel;
    posix::ChildProcess child;
};

} // namespace ruv::test
