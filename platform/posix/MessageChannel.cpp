// Frames travel whole (SOCK_SEQPACKET keeps their boundaries); anything that is not a frame of
// the right size and kind is dropped. Writes never raise SIGPIPE and never wait for ever: posts
// do not wait at all, replies wait a few seconds for room, sends as long as their time-out.
#include "platform/posix/MessageChannel.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ruv::posix {

namespace {
// A reply finds no room only when the peer stopped reading; it then gives up on its send too.
constexpr int ReplyRoomWaitMs = 5000;
// Frames handled per pump, so that a chatty peer cannot hold the event loop.
constexpr std::size_t PumpBatch = 256;

// A negative fd passes through, so a failed call can be handed in directly. A low number is
// duplicated to the first free one from 3 up and then closed: with stdout closed, a socket that
// came back as 1 ends as 3 or higher. If the duplication fails, the original is closed as well and
// -1 comes back.
int clearOfStandardDescriptors(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Gives the time left in the form poll takes: -1 for no limit, 0 once the deadline has passed.
int remainingMs(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left = *deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return 0;
    }
    // Rounded up, so that 0.4 ms left gives 1 and not 0, which callers take as expired.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}
} // namespace

// Any channel open before is closed first, even if the new pair then fails; childEnd is -1 on
// failure.
bool MessageChannel::openPair(int& childEnd) {
    close();
    childEnd = -1;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    ends[0] = clearOfStandardDescriptors(ends[0]);
    ends[1] = clearOfStandardDescriptors(ends[1]);
    // One end may have survived while the other was lost in the move; the survivor is closed here.
    if (ends[0] < 0 || ends[1] < 0) {
        for (int end : ends) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return false;
    }
    fd_ = ends[0];
    childEnd = ends[1];
    return true;
}

// The current channel is closed before fd is examined. When fd is refused it is left open and
// stays the caller's; on success close() will close it.
bool MessageChannel::adopt(int fd) {
    close();
    int type = 0;
    int domain = 0;
    socklen_t length = sizeof type;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 ||
        type != SOCK_SEQPACKET) {
        return false;
    }
    // getsockopt writes the length back, so it is set again before the second call.
    length = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX) {
        return false;
    }
    // Whatever this process starts in turn must not hold the channel open.
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) {
        return false;
    }
    fd_ = fd;
    return true;
}

// Leaves the object ready for another openPair or adopt. The handler, the sequence counter and
// pending_ are kept: a send still waiting further up the stack reads its entry in pending_ by
// index.
void MessageChannel::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (exitFd_ >= 0) {
        ::close(exitFd_);
    }
    fd_ = -1;
    exitFd_ = -1;
    peerGone_ = false;
    framesReceived_ = 0;
    posts_.clear();
}

// The caller keeps its own fd. A negative fd ends the watch, and so does a failed duplication: the
// socket alone then tells that the peer is gone.
void MessageChannel::watchPeerExit(int fd) {
    if (exitFd_ >= 0) {
        ::close(exitFd_);
    }
    exitFd_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1) : -1;
}

MessageChannel::Deadline MessageChannel::deadlineAfter(int timeoutMs) {
    if (timeoutMs < 0) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

MessageChannel::Wait MessageChannel::waitFor(short events, const Deadline& deadline) {
    for (;;) {
        if (fd_ < 0) {
            return Wait::Gone;
        }
        pollfd watched[2] = {{fd_, events, 0}, {exitFd_, POLLIN, 0}};
        // The time left is worked out anew on each pass, so a wait interrupted by signals does not
        // grow longer. Without an exit descriptor only the first entry is polled.
        const int rc = ::poll(watched, exitFd_ >= 0 ? 2 : 1, remainingMs(deadline));
        if (rc < 0) {
            if (errno == EINTR) {
                continue;
            }
            peerGone_ = true;
            return Wait::Gone;
        }
        if (rc == 0) {
            return Wait::TimedOut;
        }
        // The socket first: what the peer wrote before it ended is still read.
        if ((watched[0].revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // A hang-up or error counts as ready too: the recv or send that follows finds out what
            // happened, after any frames still queued.
            return Wait::Ready;
        }
        if (watched[1].revents != 0) {
            peerGone_ = true;
            return Wait::Gone;
        }
    }
}

// Ready means the frame has gone. The socket keeps packet boundaries, so there is no partial frame
// to resume.
MessageChannel::Wait MessageChannel::writeFrame(const ChannelFrame& frame,
                                                const Deadline& deadline) {
    for (;;) {
        if (fd_ < 0 || peerGone_) {
            return Wait::Gone;
        }
        const ssize_t n = ::send(fd_, &frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == static_cast<ssize_t>(sizeof frame)) {
            return Wait::Ready;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            // Checked before polling: a socket that polls as writable while send still fails, as
            // ENOBUFS allows, would otherwise keep this loop going past the deadline.
            if (remainingMs(deadline) == 0) {
                return Wait::TimedOut;
            }
            const Wait room = waitFor(POLLOUT, deadline);
            if (room != Wait::Ready) {
                return room;
            }
            continue;
        }
        peerGone_ = true;
        return Wait::Gone;
    }
}

MessageChannel::Receive MessageChannel::receiveOne() {
    if (fd_ < 0) {
        return Receive::Gone;
    }
    ChannelFrame frame{};
    ssize_t n;
    do {
        // MSG_TRUNC makes recv give the packet's real length: one of 50 bytes gives 50 and is
        // dropped, where without the flag it would give 36 and pass for a frame.
        n = ::recv(fd_, &frame, sizeof frame, MSG_DONTWAIT | MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return Receive::Nothing;
    }
    if (n <= 0) {
        peerGone_ = true;
        return Receive::Gone;
    }
    if (n == static_cast<ssize_t>(sizeof frame)) {
        handle(frame);
    }
    // A dropped packet also counts as handled, so callers go on to the next one.
    return Receive::Handled;
}

void MessageChannel::handle(const ChannelFrame& frame) {
    const ChannelMessage message{frame.message, frame.wparam, frame.lparam};
    switch (static_cast<FrameKind>(frame.kind)) {
    case FrameKind::Send: {
        ++framesReceived_;
        const Handler handler = handler_; // the handler may replace itself
        // With no handler the answer is 0, so the peer's send does not wait in vain. The handler
        // may itself call send, which comes back here through receiveOne.
        const int64_t result = handler ? handler(message) : 0;
        const ChannelFrame reply{static_cast<int32_t>(FrameKind::Reply),
                                 frame.sequence,
                                 frame.message,
                                 frame.wparam,
                                 frame.lparam,
                                 result};
        writeFrame(reply, deadlineAfter(ReplyRoomWaitMs));
        break;
    }
    case FrameKind::Post:
        ++framesReceived_;
        // Only queued, even when it arrives during a send; it waits for takePost.
        posts_.push_back(message);
        break;
    case FrameKind::Reply:
        ++framesReceived_;
        // A reply to a send that gave up waiting matches nothing and is dropped.
        for (Pending& pending : pending_) {
            // The reply may belong to an outer send while an inner one is reading; it is noted in
            // that entry and found once the outer loop resumes. A second reply to the same send
            // changes nothing.
            if (pending.sequence == frame.sequence && !pending.answered) {
                pending.answered = true;
                pending.result = frame.result;
                break;
            }
        }
        break;
    default:
        break;
    }
}

SendStatus MessageChannel::send(uint32_t message, int64_t wparam, int64_t lparam, int64_t& result,
                                int timeoutMs) {
    if (peerGone()) {
        return SendStatus::PeerGone;
    }
    const Deadline deadline = deadlineAfter(timeoutMs);
    const uint32_t sequence = nextSequence_++;
    // After 4294967295 the counter wraps to 0, which is skipped, as posts carry 0.
    if (nextSequence_ == 0) {
        nextSequence_ = 1;
    }
    // Sends made by the handler while this one waits stack up behind it and are gone again
    // before it returns.
    const std::size_t index = pending_.size();
    pending_.push_back({sequence, false, 0});
    // Drops the entry on every return path. It keeps an index because nested sends may make the
    // vector reallocate: an outer send at 0 and a nested one at 1 shrink it to 1, then to 0.
    struct Unstack {
        std::vector<Pending>& pending;
        std::size_t index;
        ~Unstack() { pending.resize(index); }
    } unstack{pending_, index};

    const ChannelFrame frame{
        static_cast<int32_t>(FrameKind::Send), sequence, message, wparam, lparam, 0};
    // One deadline covers both finding room for the frame and waiting for the answer.
    const Wait written = writeFrame(frame, deadline);
    if (written == Wait::TimedOut) {
        return SendStatus::TimedOut;
    }
    if (written == Wait::Gone) {
        return SendStatus::PeerGone;
    }
    for (;;) {
        if (pending_[index].answered) {
            result = pending_[index].result;
            return SendStatus::Answered;
        }
        const Receive received = receiveOne();
        if (received == Receive::Gone) {
            return SendStatus::PeerGone;
        }
        if (received == Receive::Handled) {
            // A peer that keeps sending frames would keep the loop from ever reaching waitFor, so
            // the time is checked here too. An answer already in wins over an expired deadline.
            if (!pending_[index].answered && remainingMs(deadline) == 0) {
                return SendStatus::TimedOut;
            }
            continue;
        }
        if (peerGone_) {
            return SendStatus::PeerGone;
        }
        // Gone is not returned at once: the loop reads once more, for a reply written just before
        // the peer ended, and leaves through peerGone_ when nothing is there.
        if (waitFor(POLLIN, deadline) == Wait::TimedOut) {
            return SendStatus::TimedOut;
        }
    }
}

bool MessageChannel::post(uint32_t message, int64_t wparam, int64_t lparam) {
    if (peerGone()) {
        return false;
    }
    const ChannelFrame frame{static_cast<int32_t>(FrameKind::Post), 0, message, wparam, lparam, 0};
    // A deadline of now allows one attempt: a full socket gives TimedOut without polling.
    return writeFrame(frame, Clock::now()) == Wait::Ready;
}

bool MessageChannel::pump(int timeoutMs) {
    if (fd_ < 0) {
        return false;
    }
    Receive received = receiveOne();
    if (received == Receive::Nothing && timeoutMs != 0 && !peerGone_) {
        if (waitFor(POLLIN, deadlineAfter(timeoutMs)) != Wait::TimedOut) {
            received = receiveOne();
        }
    }
    // Counting starts at 1 for the frame already read, so one call handles at most 256. The rest
    // stay in the socket, which remains readable for the next call.
    for (std::size_t handled = 1; received == Receive::Handled && handled < PumpBatch; ++handled) {
        received = receiveOne();
    }
    return !peerGone();
}

// Does not look at the peer: posts that arrived before it ended can still be taken until close()
// clears them. message is left as it was when there is none.
bool MessageChannel::takePost(ChannelMessage& message) {
    if (posts_.empty()) {
        return false;
    }
    message = posts_.front();
    posts_.pop_front();
    return true;
}

} // namespace ruv::posix
