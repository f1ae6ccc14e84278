// Starting the peer program: errors of the start reported by number, the argument list passed
// untouched (no shell, no PATH), only the channel handed over, and every wait on the child
// ended by its exit, a time-out or a kill.
#include "platform/posix/ChildProcess.h"
#include "TestPaths.h"
#include "tests/frontend/helpers/PeerSession.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ruv::posix {
namespace {

using test::PeerSession;
using test::Watchdog;
namespace peer = test::peer;

TEST(ChildProcess, AFailedStartReportsTheSystemsErrorNumber) {
    test::ScratchFolder scratch;
    const std::string plain = scratch.path("not-a-program");
    test::ScratchFolder::put(plain, "#!/bin/sh\nexit 0\n");
    chmod(plain.c_str(), 0644);
    struct Case {
        std::string executable;
        int error;
    };
    const Case cases[] = {
        {scratch.path("missing"), ENOENT},
        {scratch.path("no-folder/missing"), ENOENT},
        {plain, EACCES},
        {scratch.dir(), EACCES},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        PeerSession session;
        EXPECT_EQ(session.start({"serve"}, c.executable), c.error) << c.executable;
        EXPECT_FALSE(session.child.started());
        EXPECT_TRUE(session.child.hasExited());
    }
}

TEST(ChildProcess, ABareNameIsNotLookedUpOnThePath) {
    const std::string peerPath = RUV_CHANNEL_PEER;
    const std::string folder = peerPath.substr(0, peerPath.rfind('/'));
    const std::string name = peerPath.substr(peerPath.rfind('/') + 1);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath != nullptr ? oldPath : "";
    // From a folder without the program, with the program's folder first on the path.
    test::ScratchFolder scratch;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(scratch.dir().c_str()), 0);
    setenv("PATH", (folder + ":" + saved).c_str(), 1);
    PeerSession session;
    const int rc = session.start({"serve"}, name);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(rc, ENOENT);
    // The same name from the program's own folder is a relative path, and runs.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const int relative = session.start({"silent-exit"}, name);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(relative, 0);
    EXPECT_TRUE(session.child.waitForExit(5000));
}

TEST(ChildProcess, ArgumentsReachTheChildExactlyAsGiven) {
    test::ScratchFolder scratch;
    const std::string out = scratch.path("args.txt");
    const std::vector<std::string> arguments{
        "-XXX=0001ABCD 16000", "a;b", "$(echo x)", "*", "'q'", "", "è"};
    PeerSession session;
    std::vector<std::string> all{"args", out};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(session.start(all), 0);
    ASSERT_TRUE(session.child.waitForExit(10000));
    EXPECT_EQ(session.child.exitCode(), 0);
    std::string expected;
    for (const std::string& argument : arguments) {
        expected += argument + "\n";
    }
    EXPECT_EQ(test::ScratchFolder::get(out), expected);
}

TEST(ChildProcess, TheChildHoldsItsChannelAndNoOtherDescriptorOfOurs) {
    // Left open across exec on purpose: the start must still not pass it on.
    const int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    PeerSession session;
    ASSERT_TRUE(session.serve());
    EXPECT_EQ(session.ask(peer::CountDescriptors, 0), 0);
    close(leaky);
}

TEST(ChildProcess, AChannelEndThatIsAlreadyThreeStillReachesTheChild) {
    // Whatever 3 is now goes aside, and 3 is held so that neither end of the pair gets it.
    const int saved = fcntl(3, F_DUPFD_CLOEXEC, 10);
    const int holder = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    if (holder != 3) {
        ASSERT_EQ(dup3(holder, 3, O_CLOEXEC), 3);
        close(holder);
    }
    MessageChannel channel;
    int childEnd = -1;
    ASSERT_TRUE(channel.openPair(childEnd));
    ASSERT_EQ(dup3(childEnd, 3, O_CLOEXEC), 3);
    close(childEnd);
    ChildProcess child;
    const int rc = child.start(RUV_CHANNEL_PEER, {"serve"}, 3);
    if (saved >= 0) {
        dup3(saved, 3, O_CLOEXEC);
        close(saved);
    } else {
        close(3);
    }
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(WaitForInputIdle(child, channel, 10000));
    channel.close();
    EXPECT_TRUE(child.waitForExit(10000));
}

TEST(ChildProcess, InputIdleWaitEndsWhenTheChildEndsOrTimeIsUp) {
    Watchdog watchdog(60);
    {
        PeerSession session; // ends without a frame
        ASSERT_EQ(session.start({"silent-exit"}), 0);
        EXPECT_FALSE(WaitForInputIdle(session.child, session.channel, -1));
        EXPECT_TRUE(session.child.waitForExit(5000)); // its channel may close a moment earlier
        EXPECT_EQ(session.child.exitCode(), 3);
    }
    {
        PeerSession session; // never answers: only the time-out or a kill ends it
        ASSERT_EQ(session.start({"hang"}), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(WaitForInputIdle(session.child, session.channel, 200));
        EXPECT_FALSE(session.child.waitForExit(100));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(session.child.hasExited());
        EXPECT_TRUE(session.child.kill());
        EXPECT_TRUE(session.child.hasExited());
        EXPECT_EQ(session.child.exitCode(), 128 + SIGKILL);
        EXPECT_TRUE(session.child.kill()); // already gone: nothing to do
    }
}

TEST(ChildProcess, ClosingTheChannelLetsTheChildEnd) {
    PeerSession session;
    ASSERT_TRUE(session.serve());
    session.channel.close();
    EXPECT_TRUE(session.child.waitForExit(10000));
    EXPECT_EQ(session.child.exitCode(), 0);
}

} // namespace
} // namespace ruv::posix
