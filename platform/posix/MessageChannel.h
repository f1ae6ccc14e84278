// The message channel between this program and a process it starts: a private AF_UNIX
// SOCK_SEQPACKET socket pair made before the start, so no other process can reach it. Frames
// are sends (answered by a reply), posts (queued for the event loop) and replies. A send waits
// for its reply while still answering the peer's own sends; the peer's end never blocks us.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ruv::posix {

enum class FrameKind : int32_t { Send = 1, Post = 2, Reply = 3 };

#pragma pack(push, 1)
// One frame on the socket, the same in both programs.
struct ChannelFrame {
    int32_t kind;      // FrameKind
    uint32_t sequence; // of the send; a reply carries the sequence of the send it answers
    uint32_t message;  // message number
    int64_t wparam;
    int64_t lparam;
    int64_t result; // meaningful in replies only
};
#pragma pack(pop)
static_assert(sizeof(ChannelFrame) == 36);
static_assert(offsetof(ChannelFrame, kind) == 0);
static_assert(offsetof(ChannelFrame, sequence) == 4);
static_assert(offsetof(ChannelFrame, message) == 8);
static_assert(offsetof(ChannelFrame, wparam) == 12);
static_assert(offsetof(ChannelFrame, lparam) == 20);
static_assert(offsetof(ChannelFrame, result) == 28);

struct ChannelMessage {
    uint32_t message = 0;
    int64_t wparam = 0;
    int64_t lparam = 0;
};

enum class SendStatus {
    Answered, // result holds the peer's answer
    TimedOut, // no answer in time; a late answer is dropped
    PeerGone, // the peer closed its end or ended (or the channel is closed)
};

class MessageChannel {
public:
    // Answers one send of the peer; called during pump() and while our own sends wait.
    using Handler = std::function<int64_t(const ChannelMessage&)>;

    MessageChannel() = default;
    ~MessageChannel() { close(); }
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // Makes the socket pair and keeps one end. childEnd receives the other, close-on-exec, to
    // be handed to the process as its descriptor 3 and closed here once it has started.
    bool openPair(int& childEnd);
    // Takes over an inherited end (descriptor 3 in the started process); refuses anything that
    // is not an AF_UNIX SOCK_SEQPACKET socket.
    bool adopt(int fd);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    // The peer closed its end or ended; no send can be answered any more.
    bool peerGone() const { return fd_ < 0 || peerGone_; }
    // For the event loop to watch for readability.
    int descriptor() const { return fd_; }
    // A descriptor that turns readable when the peer process has ended (a pidfd). It ends every
    // wait even while another process still holds the peer's end. The channel keeps a copy.
    void watchPeerExit(int fd);

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // timeoutMs < 0: no limit (the peer's end still ends the wait).
    SendStatus send(uint32_t message, int64_t wparam, int64_t lparam, int64_t& result,
                    int timeoutMs);
    // Queues a message at the peer without waiting; false when it cannot go now.
    bool post(uint32_t message, int64_t wparam, int64_t lparam);

    // Waits up to timeoutMs (0: only what has arrived, < 0: no limit) for a frame, then
    // handles the frames that have arrived. False once the peer is gone.
    bool pump(int timeoutMs);
    // The oldest post received and not yet taken.
    bool takePost(ChannelMessage& message);
    std::size_t pendingPosts() const { return posts_.size(); }
    // Well-formed frames received so far.
    uint64_t framesReceived() const { return framesReceived_; }

private:
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>; // nullopt: no limit
    enum class Wait { Ready, TimedOut, Gone };
    enum class Receive { Handled, Nothing, Gone };

    struct Pending {
        uint32_t sequence;
        bool answered;
        int64_t result;
    };

    static Deadline deadlineAfter(int timeoutMs);
    Wait waitFor(short events, const Deadline& deadline);
    Wait writeFrame(const ChannelFrame& frame, const Deadline& deadline);
    Receive receiveOne();
    void handle(const ChannelFrame& frame);

    int fd_ = -1;
    int exitFd_ = -1;
    bool peerGone_ = false;
    uint32_t nextSequence_ = 1;
    uint64_t framesReceived_ = 0;
    Handler handler_;
    std::vector<Pending> pending_; // our sends still waiting, innermost last
    std::deque<ChannelMessage> posts_;
};

} // namespace ruv::posix
