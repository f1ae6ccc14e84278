// The message channel, against a real peer process where the behaviour lies between two
// processes (nested sends, queued posts, time-outs, the peer ending) and against a raw socket
// end where the fault is a frame no peer of ours would write.
#include "platform/posix/MessageChannel.h"
#include "tests/frontend/helpers/PeerSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace ruv::posix {
namespace {

using test::PeerSession;
using test::Watchdog;
namespace peer = test::peer;
using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(MessageChannelPeer, InputIdleIsThePeersFirstFrameAndSendsAreAnswered) {
    PeerSession session;
    ASSERT_TRUE(session.serve()); // the greeting was the first frame, queued as a post
    EXPECT_EQ(session.channel.framesReceived(), 1u);
    for (int64_t value : {int64_t{0}, int64_t{-1}, int64_t{1} << 40, INT64_MIN}) {
        EXPECT_EQ(session.ask(peer::Echo, value), value);
    }
}

TEST(MessageChannelPeer, SendsNestInBothDirectionsWhileWaiting) {
    // Our send waits; the peer asks us back before answering; answering, we may ask it again.
    struct Case {
        bool askAgain;
        int64_t expected;
    };
    const Case cases[] = {
        {false, (4 + 1) * 10 * 2},
        {true, ((4 + 1) + 100) * 10 * 2},
    };
    for (const Case& c : cases) {
        PeerSession session;
        ASSERT_TRUE(session.serve());
        std::vector<int64_t> asked;
        session.channel.setHandler([&](const ChannelMessage& message) -> int64_t {
            EXPECT_EQ(message.message, peer::Message);
            EXPECT_EQ(message.wparam, peer::AskBack);
            asked.push_back(message.lparam);
            const int64_t base =
                c.askAgain ? session.ask(peer::Echo, message.lparam + 100) : message.lparam;
            return base * 10;
        });
        EXPECT_EQ(session.ask(peer::Nested, 4), c.expected) << c.askAgain;
        EXPECT_EQ(asked, std::vector<int64_t>{5});
        EXPECT_EQ(session.ask(peer::Echo, 8), 8); // nothing left over for the next send
    }
}

TEST(MessageChannelPeer, PostsWaitInOrderForTheEventLoop) {
    PeerSession session;
    ASSERT_TRUE(session.serve());
    int handled = 0;
    session.channel.setHandler([&](const ChannelMessage&) -> int64_t { return ++handled; });
    EXPECT_EQ(session.ask(peer::PostSome, 5), 5);
    EXPECT_EQ(handled, 0); // posts never reach the send handler
    ASSERT_EQ(session.channel.pendingPosts(), 5u);
    for (int64_t i = 0; i < 5; ++i) {
        ChannelMessage post;
        ASSERT_TRUE(session.channel.takePost(post));
        EXPECT_EQ(post.wparam, peer::Posted);
        EXPECT_EQ(post.lparam, i);
    }
    ChannelMessage none;
    EXPECT_FALSE(session.channel.takePost(none));
}

TEST(MessageChannelPeer, ASendGivesUpAtItsTimeOutAndTheLateAnswerIsDropped) {
    PeerSession session;
    ASSERT_TRUE(session.serve());
    int64_t result = -5;
    const auto start = Clock::now();
    EXPECT_EQ(session.channel.send(peer::Message, peer::Slow, 600, result, 100),
              SendStatus::TimedOut);
    const long long waited = msSince(start);
    EXPECT_GE(waited, 100);
    EXPECT_LT(waited, 550);
    EXPECT_EQ(result, -5);
    // The slow answer (4) arrives during this send and must not be taken for its answer.
    EXPECT_EQ(session.ask(peer::Echo, 77, -1), 77);
    EXPECT_EQ(session.ask(peer::Echo, 78), 78);
}

TEST(MessageChannelPeer, ThePeerEndingEndsEveryWait) {
    Watchdog watchdog(60);
    {
        PeerSession session;
        ASSERT_TRUE(session.serve());
        int64_t result = 0;
        EXPECT_EQ(session.channel.send(peer::Message, peer::Exit, 7, result, -1),
                  SendStatus::PeerGone);
        EXPECT_TRUE(session.channel.peerGone());
        EXPECT_TRUE(session.child.waitForExit(5000));
        EXPECT_EQ(session.child.exitCode(), 7);
        // Nothing after that waits or raises SIGPIPE.
        const auto start = Clock::now();
        EXPECT_EQ(session.channel.send(peer::Message, peer::Echo, 1, result, -1),
                  SendStatus::PeerGone);
        EXPECT_FALSE(session.channel.post(peer::Message, peer::Echo, 1));
        EXPECT_FALSE(session.channel.pump(-1));
        EXPECT_LT(msSince(start), 1000);
    }
    {
        // A process the peer left behind still holds its end: the peer's exit ends the wait.
        PeerSession session;
        ASSERT_TRUE(session.serve());
        if (session.child.exitDescriptor() < 0) {
            GTEST_SKIP() << "no pidfd on this system";
        }
        int64_t result = 0;
        const auto start = Clock::now();
        EXPECT_EQ(session.channel.send(peer::Message, peer::LeaveOrphan, 0, result, -1),
                  SendStatus::PeerGone);
        EXPECT_LT(msSince(start), 5000);
    }
}

// The other end held raw by the test.
class MessageChannelRaw : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(channel.openPair(other)); }
    void TearDown() override {
        if (other >= 0) {
            close(other);
        }
    }
    void write(const void* bytes, std::size_t length) {
        ASSERT_EQ(::send(other, bytes, length, 0), static_cast<ssize_t>(length));
    }

    MessageChannel channel;
    int other = -1;
};

TEST_F(MessageChannelRaw, FramesOfTheWrongSizeOrKindAreDropped) {
    ChannelFrame post{static_cast<int32_t>(FrameKind::Post), 0, 9, 11, 12, 0};
    char shortFrame[sizeof post - 1] = {};
    char longFrame[sizeof post + 1] = {};
    std::memcpy(shortFrame, &post, sizeof shortFrame);
    std::memcpy(longFrame, &post, sizeof post);
    ChannelFrame strange = post;
    strange.kind = 9;
    ChannelFrame reply{static_cast<int32_t>(FrameKind::Reply), 12345, 9, 0, 0, 0};
    write(shortFrame, sizeof shortFrame);
    write(longFrame, sizeof longFrame);
    write(&strange, sizeof strange);
    write(&reply, sizeof reply); // answers no send of ours
    write(&post, sizeof post);
    EXPECT_TRUE(channel.pump(1000));
    EXPECT_EQ(channel.framesReceived(), 2u); // the unmatched reply, then the post
    ChannelMessage message;
    ASSERT_TRUE(channel.takePost(message));
    EXPECT_EQ(message.message, 9u);
    EXPECT_EQ(message.wparam, 11);
    EXPECT_EQ(message.lparam, 12);
    EXPECT_FALSE(channel.takePost(message));
}

TEST_F(MessageChannelRaw, AnIncomingSendIsAnsweredWithItsSequence) {
    channel.setHandler([](const ChannelMessage& message) { return message.wparam * 3; });
    const ChannelFrame sent{static_cast<int32_t>(FrameKind::Send), 77, 9, 14, 0, 0};
    write(&sent, sizeof sent);
    EXPECT_TRUE(channel.pump(1000));
    ChannelFrame answer{};
    ASSERT_EQ(recv(other, &answer, sizeof answer, MSG_DONTWAIT),
              static_cast<ssize_t>(sizeof answer));
    // Copied out: the frame is packed, and the checks take references.
    const int32_t kind = answer.kind;
    const uint32_t sequence = answer.sequence;
    const uint32_t message = answer.message;
    const int64_t result = answer.result;
    EXPECT_EQ(kind, static_cast<int32_t>(FrameKind::Reply));
    EXPECT_EQ(sequence, 77u);
    EXPECT_EQ(message, 9u);
    EXPECT_EQ(result, 42);
}

TEST_F(MessageChannelRaw, AFullSocketNeverBlocksAPostOrASendForEver) {
    int posted = 0;
    while (channel.post(1, 2, 3) && posted < 1000000) {
        ++posted;
    }
    EXPECT_GT(posted, 0);
    EXPECT_LT(posted, 1000000); // the peer reads nothing: posts start failing at once
    int64_t result = 0;
    const auto start = Clock::now();
    EXPECT_EQ(channel.send(1, 2, 3, result, 150), SendStatus::TimedOut);
    EXPECT_LT(msSince(start), 1000);
}

TEST_F(MessageChannelRaw, ClosingTheOtherEndEndsAWaitWithoutLimit) {
    Watchdog watchdog(30);
    close(other);
    other = -1;
    int64_t result = 0;
    EXPECT_EQ(channel.send(1, 2, 3, result, -1), SendStatus::PeerGone);
    EXPECT_FALSE(channel.post(1, 2, 3)); // no SIGPIPE either
    EXPECT_FALSE(channel.pump(-1));
}

TEST(MessageChannel, AdoptTakesOnlyASeqpacketUnixSocket) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    MessageChannel channel;
    EXPECT_FALSE(channel.adopt(ends[0]));
    close(ends[0]);
    close(ends[1]);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_FALSE(channel.adopt(pipeEnds[0]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_FALSE(channel.adopt(-1));

    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0); // inherited: no close-on-exec
    ASSERT_TRUE(channel.adopt(ends[0]));
    EXPECT_NE(fcntl(ends[0], F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_TRUE(channel.post(1, 2, 3));
    channel.close();
    close(ends[1]);
}

} // namespace
} // namespace ruv::posix
