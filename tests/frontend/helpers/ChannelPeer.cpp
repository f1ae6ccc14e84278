// A small program the tests start as the other end of the channel, standing where the CAD
// program stands: it talks on descriptor 3 and can hold the shared mutex or use the exchange.
// Usage: ChannelPeer serve [mutex NAME] [exchange NAME SIZE] | silent-exit | hang
//        | args FILE ARG...
#include "tests/frontend/helpers/ChannelPeer.h"
#include "cadlink/CadExchange.h"
#include "platform/posix/MessageChannel.h"
#include "platform/posix/SharedMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ruv;
using namespace ruv::test;

namespace {

// Puts each argument after FILE on a line of its own, so a test can read back what arrived: "args
// out a b" leaves "a" and "b" on two lines. The status is 2 when FILE is not given or cannot be
// opened.
int writeArguments(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        std::fprintf(file, "%s\n", argv[i]);
    }
    std::fclose(file);
    return 0;
}

// F_GETFD fails on a number that is not open, so probing 4 to 1023 counts without opening
// anything. The count takes in what this process opened itself as well as what it inherited.
int64_t countDescriptorsAbove3() {
    int64_t count = 0;
    for (int fd = 4; fd < 1024; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            ++count;
        }
    }
    return count;
}

// The grandchild keeps its copy of descriptor 3 until the other side closes the channel.
void leaveOrphan() {
    // The parent falls through to its own _exit, so the peer is gone while the child still holds
    // descriptor 3. The child gives up after at most 100 polls of 100 ms, about 10 seconds.
    if (fork() == 0) {
        pollfd watched{3, POLLIN, 0};
        for (int i = 0; i < 100; ++i) {
            if (poll(&watched, 1, 100) > 0 && (watched.revents & POLLHUP) != 0) {
                break;
            }
        }
        _exit(0);
    }
    _exit(0);
}

// Returns the exit status: 3 when descriptor 3 cannot be adopted, 2 for an option it does not know
// or that lacks its values, 0 once pumping ends.
int serve(int argc, char** argv) {
    posix::MessageChannel channel;
    if (!channel.adopt(3)) {
        return 3;
    }
    posix::SharedMutex mutex;
    CCADExchange exchange;
    bool attached = true;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "mutex" && i + 1 < argc) {
            // The attach stands before the && so that it is tried even after an earlier failure. A
            // failure does not end the peer; it is told in the Hello frame.
            attached = mutex.attach(argv[++i]) && attached;
        } else if (option == "exchange" && i + 2 < argc) {
            const std::string name = argv[++i];
            attached = exchange.Open(name, std::atoi(argv[++i])) && attached;
        } else {
            return 2;
        }
    }
    channel.setHandler([&](const posix::ChannelMessage& message) -> int64_t {
        switch (message.wparam) {
        case peer::Echo:
            return message.lparam;
        case peer::Nested: {
            int64_t answer = 0;
            // This send runs while the outer message is still unanswered. With lparam 5 it asks
            // back with 6, and an answer of 10 makes the outer answer 20.
            const auto status =
                channel.send(peer::Message, peer::AskBack, message.lparam + 1, answer, 10000);
            return status == posix::SendStatus::Answered ? answer * 2 : -1;
        }
        case peer::PostSome:
            for (int64_t i = 0; i < message.lparam; ++i) {
                channel.post(peer::Message, peer::Posted, i);
            }
            return message.lparam;
        case peer::Slow:
            usleep(static_cast<useconds_t>(message.lparam) * 1000u);
            return 4;
        case peer::Exit:
            _exit(static_cast<int>(message.lparam));
        case peer::LeaveOrphan:
            leaveOrphan();
            return 0;
        case peer::CountDescriptors:
            return countDescriptorsAbove3();
        case peer::LockMutex:
            if (!mutex.lock()) {
                return 0;
            }
            return mutex.recoveredFromDeadOwner() ? 2 : 1;
        case peer::UnlockMutex:
            mutex.unlock();
            return 1;
        case peer::ReverseBlock: {
            std::vector<char> bytes(256, '\0');
            // The block's own length is not told by Get; the tests use zero-free texts.
            if (!exchange.Get(static_cast<int32_t>(message.lparam), bytes.data(), 256)) {
                return -1;
            }
            const auto length = static_cast<int32_t>(strnlen(bytes.data(), 256));
            // Only the text is turned round, "abc" to "cba"; reversing all 256 bytes would bring
            // the filling zeros to the front.
            std::reverse(bytes.begin(), bytes.begin() + length);
            return exchange.Put(static_cast<int32_t>(message.lparam), bytes.data(), length) ? length
                                                                                            : -1;
        }
        case peer::PutPeerBlock:
            return exchange.Put(static_cast<int32_t>(message.lparam), "peer", 4) ? 1 : 0;
        default:
            return -2;
        }
    });
    // Posted after the options are handled and the handler is set, so whoever has read it knows
    // the peer is ready.
    channel.post(peer::Message, peer::Hello, attached ? 1 : 0);
    while (channel.pump(-1)) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve") {
        return serve(argc, argv);
    }
    if (mode == "silent-exit") {
        return 3;
    }
    if (mode == "hang") {
        for (;;) {
            // pause returns after a handled signal, hence the loop around it.
            pause();
        }
    }
    if (mode == "args") {
        return writeArguments(argc, argv);
    }
    return 2;
}
