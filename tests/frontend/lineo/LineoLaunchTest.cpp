// The CAD link against the stand-in CAD program, headless: the launch and its failure roads,
// the order in which ops reach it (from its op log), and the blocks that ops carry both ways.
#include "TestPaths.h"
#include "cadlink/CadSession.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace ruv {
namespace {

using test::ScratchFolder;

// Kills the test process (a failure, not a hang) when a wait that must end does not.
class Watchdog {
public:
    // When the time runs out SIGALRM ends the process by its default action. A process has one
    // alarm only, so a second Watchdog alive at the same time would replace the time of the first.
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};
using Outcome = CadLaunchResult::Outcome;

// A copy of a field of a packed record, for checks that bind references to their operands.
template <typename T> T Value(T field) {
    return field;
}

// Copies the value's bytes as they lie in memory, so the result is little-endian on a
// little-endian machine: Le32(7) is 07 00 00 00.
std::string Le32(int32_t value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

// Gives each test a scratch folder with its own start-up document, path file and op log. A test
// that wants another behaviour sets LINEO_TEST_MODE before it launches; SetUp and TearDown both
// clear it, so no mode leaks from one test into the next.
class LineoLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("LINEO_TEST_MODE");
        ::setenv("LINEO_OP_LOG", folder.path("ops.log").c_str(), 1);
        folder.put(folder.path("Ruv.GRC"), ScratchFolder::get(RUV_SYSTEM_DIR "/Ruv.GRC"));
        // The path file names the program that the tests expect to be started.
        folder.put(folder.path("Ruv.CAD"), LINEO_EXECUTABLE);
    }
    void TearDown() override {
        ::unsetenv("LINEO_TEST_MODE");
        ::unsetenv("LINEO_OP_LOG");
    }

    CadLaunchResult launch(CadSession& session, const std::string& document) {
        // Set before Launch because notifications already come during it: the first test finds
        // MainWindow recorded as soon as launch returns. The handler keeps a pointer to the
        // fixture, which outlives the sessions that the test bodies create.
        session.setNotificationHandler([this](CadNotification code, int64_t lparam) {
            notifications.push_back({code, lparam});
            return int64_t{0};
        });
        return session.Launch(session.ResolveCadPath(), {0, 0, 800, 600}, 77, document,
                              CadWindowCount);
    }
    CadLaunchResult launch(CadSession& session) { return launch(session, folder.path("Ruv.GRC")); }

    // Reads the whole log anew at each call, one string per line, such as "3 1" for op 3 with
    // argument 1. Call it after the child has ended or after an answered send, when the lines in
    // question have been written.
    std::vector<std::string> ops() const {
        std::vector<std::string> lines;
        std::istringstream in(ScratchFolder::get(folder.path("ops.log")));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // A file name as ops 20, 201 and 202 carry it: the name and its terminating zero.
    int64_t sendFileOp(CadSession& session, CadOp op, int64_t slot, const std::string& file) {
        // The size counts the terminating zero, so a name of 5 characters travels as 6 bytes. The
        // return value is the answer to the op, which the tests compare with 1 for done and 0 for
        // refused.
        return session.PutAndSend(op, slot, file.c_str(), static_cast<int32_t>(file.size() + 1));
    }

    // Declared first, so it is destroyed last and its 60 seconds also cover SetUp, TearDown and
    // the removal of the other members.
    Watchdog watchdog{60};
    ScratchFolder folder;
    std::vector<std::pair<CadNotification, int64_t>> notifications;
};

TEST_F(LineoLaunch, ReportsItsWindowAfterTakingTheStartupRecordAndClosesOnOp4) {
    CadSession session(folder.dir());
    const CadLaunchResult result = launch(session);
    ASSERT_EQ(result.outcome, Outcome::Running);
    EXPECT_TRUE(session.IsRunning());
    EXPECT_NE(session.CadWindow(), 0);
    ASSERT_FALSE(notifications.empty());
    EXPECT_EQ(notifications.back().first, CadNotification::MainWindow);
    // The CAD program got a copy of the start-up document, not the document itself.
    ASSERT_FALSE(session.StartupCopy().empty());
    EXPECT_NE(session.StartupCopy(), folder.path("Ruv.GRC"));
    EXPECT_EQ(ScratchFolder::get(session.StartupCopy()),
              ScratchFolder::get(folder.path("Ruv.GRC")));
    // It took the start-up record out: the whole exchange is free again.
    std::string all(CadExchangeSize - 16, 'x'); // the largest block that fits the empty list
    // A block still lying in the exchange would leave too little room for this one, so the Put
    // succeeding shows that nothing was left behind.
    EXPECT_TRUE(session.Exchange().Put(99, all.data(), static_cast<int32_t>(all.size())));
    // One byte is enough here, as the content does not matter.
    session.Exchange().Get(99, all.data(), 1);

    session.Close();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    // The log and the exit code are looked at only after the child has ended, when no further line
    // can be added.
    ASSERT_TRUE(session.Child().waitForExit(10000));
    EXPECT_EQ(session.Child().exitCode(), 0);
    EXPECT_EQ(ops(), std::vector<std::string>{"4 0"});
    // After Close a send answers 0 at once, where a running program answers 1 to the same op.
    EXPECT_EQ(session.Send(CadOp::Activate, 0), 0);
}

// Starts of the program side by side read the same start-up document and path file: one that
// is reading them (a shared lock held) must not make the other's CAD program refuse its
// start-up document, nor lose the path it names.
TEST_F(LineoLaunch, StartupFilesReadByAnotherStartAreStillRead) {
    // Holds a shared lock for as long as the object lives; closing the descriptor gives the lock
    // up. Another shared lock can be taken beside it, while an exclusive one would conflict.
    struct Reader {
        int fd;
        explicit Reader(const std::string& file) : fd(::open(file.c_str(), O_RDONLY)) {
            ::flock(fd, LOCK_SH);
        }
        ~Reader() { ::close(fd); }
    };
    const Reader document(folder.path("Ruv.GRC"));
    const Reader path(folder.path("Ruv.CAD"));
    // Created after both readers and so destroyed before them: the locks are held through the
    // whole launch and the end of the session.
    CadSession session(folder.dir());
    const CadLaunchResult result = launch(session);
    EXPECT_EQ(result.outcome, Outcome::Running);
    EXPECT_EQ(ScratchFolder::get(session.StartupCopy()),
              ScratchFolder::get(folder.path("Ruv.GRC")));
    // The path file must still have its full content, since a start that emptied or rewrote it
    // would lose the path for the next one.
    EXPECT_EQ(ScratchFolder::get(folder.path("Ruv.CAD")), LINEO_EXECUTABLE);
}

TEST_F(LineoLaunch, OpsArriveInTheOrderSentAndPostedAndEveryBlockIsTaken) {
    CadSession session(folder.dir());
    ASSERT_EQ(launch(session).outcome, Outcome::Running);
    const CadRect rect{10, 20, 410, 320};
    EXPECT_EQ(session.PutAndSend(CadOp::Place, 1, &rect, sizeof rect), 1);
    // Posts are mixed with sends on purpose: a post returns without an answer, and only the log
    // can show that it was not overtaken by the sends after it.
    EXPECT_TRUE(session.Post(CadOp::ZoomIn, 1));
    EXPECT_EQ(session.Send(CadOp::Activate, 0), 1);
    EXPECT_EQ(session.Send(CadOp::ModalOn, 0), 1);
    EXPECT_EQ(session.Send(CadOp::ModalOff, 0), 1);
    EXPECT_TRUE(session.Post(CadOp::Redraw, 2));
    EXPECT_EQ(session.Send(CadOp::BusyOn, 0), 1);
    EXPECT_EQ(session.Send(CadOp::BusyOff, 0), 1);
    const int32_t host = 0x4321;
    EXPECT_EQ(session.PutAndSend(CadOp::Host, 1, &host, sizeof host), 1);
    // Twelve zero bytes are the three 32-bit numbers of the header with a record count of 0, which
    // is why the log line below reads "20 2 0".
    folder.put(folder.path("a.dis"), std::string(12, '\0')); // an empty drawing
    EXPECT_EQ(sendFileOp(session, CadOp::LoadDrawing, 2, folder.path("a.dis")), 1);
    const CadPageViewRecord page{1, 0, {0, 0, 29700, 21000}, {5.0, 6.0, 0.01}};
    EXPECT_EQ(session.PutAndSend(CadOp::PageView, 2, &page, sizeof page), 1);
    // This op carries the window in its own number and not in the argument: the base is 400, so
    // window 2 is logged as "402 0".
    EXPECT_EQ(session.Send(static_cast<int32_t>(CadOp::BeforePrintPage) + 2, 0), 1);

    std::string all(CadExchangeSize - 16, 'x'); // the largest block that fits the empty list
    // Place, Host, LoadDrawing and PageView each brought a block. If one of them had not been
    // taken out, this one would not fit.
    EXPECT_TRUE(session.Exchange().Put(99, all.data(), static_cast<int32_t>(all.size())));
    session.Exchange().Get(99, all.data(), 1);

    session.Close();
    ASSERT_TRUE(session.Child().waitForExit(10000));
    // The posted ops, "303 1" and "2 2", stand exactly where they were posted among the sends, and
    // the last line is the op that Close sends.
    const std::vector<std::string> expected{"3 1", "303 1", "30 0",   "6 0",  "7 0",   "2 2", "8 0",
                                            "9 0", "10 1",  "20 2 0", "22 2", "402 0", "4 0"};
    EXPECT_EQ(ops(), expected);
}

TEST_F(LineoLaunch, ViewsAndDrawingDataComeBackAsGiven) {
    CadSession session(folder.dir());
    ASSERT_EQ(launch(session).outcome, Outcome::Running);
    CCADExchange& exchange = session.Exchange();

    const CadViewTriplet set{1.5, 2.5, 0.05};
    EXPECT_EQ(session.PutAndSend(CadOp::SetView, 3, &set, sizeof set), 1);
    // The answer only says that the view is ready. The view itself lies in the exchange under the
    // op's own number, so it is fetched after the send has returned.
    EXPECT_EQ(session.Send(CadOp::ReportView, 3), 1);
    CadViewTriplet got{};
    ASSERT_TRUE(exchange.Get(static_cast<int32_t>(CadOp::ReportView), &got, sizeof got));
    EXPECT_EQ(Value(got.x), 1.5);
    EXPECT_EQ(Value(got.y), 2.5);
    EXPECT_EQ(Value(got.scale), 0.05);

    // A posted zoom is done before the next send is answered; extents go back to the default.
    EXPECT_TRUE(session.Post(CadOp::ZoomIn, 3));
    EXPECT_EQ(session.Send(CadOp::ReportView, 3), 1);
    ASSERT_TRUE(exchange.Get(static_cast<int32_t>(CadOp::ReportView), &got, sizeof got));
    // One zoom step multiplies the scale by 1.25, here from 0.05 to 0.0625. The comparison allows
    // for rounding because this value is calculated, while the ones above are handed back
    // unchanged.
    EXPECT_DOUBLE_EQ(Value(got.scale), 0.05 * 1.25);
    EXPECT_TRUE(session.Post(CadOp::ZoomExtents, 3));
    EXPECT_EQ(session.Send(CadOp::ReportPageView, 3), 1);
    ASSERT_TRUE(exchange.Get(static_cast<int32_t>(CadOp::ReportPageView), &got, sizeof got));
    // 1.0 is the default scale; had the posted ZoomExtents not been done yet, 0.0625 would come
    // back.
    EXPECT_EQ(Value(got.scale), 1.0);

    // Opaque data: what was loaded is what is saved, byte for byte.
    const std::string data = Le32(7) + std::string("ab\0cd\xFFz", 7);
    folder.put(folder.path("in.dat"), data);
    // This target exists already, so saving has to replace its content; out2.dat and out3.dat are
    // not there beforehand and have to be created.
    folder.put(folder.path("out.dat"), Le32(0));
    EXPECT_EQ(sendFileOp(session, CadOp::LoadData, 0, folder.path("in.dat")), 1);
    EXPECT_EQ(sendFileOp(session, CadOp::SaveData, 0, folder.path("out.dat")), 1);
    EXPECT_EQ(ScratchFolder::get(folder.path("out.dat")), data);

    // Bytes of no form the stand-in knows (here a count running past the end) are kept too;
    // a file that cannot be read changes nothing.
    const std::string foreign = Le32(100) + std::string("short\0\x80", 7);
    folder.put(folder.path("foreign.dat"), foreign);
    EXPECT_EQ(sendFileOp(session, CadOp::LoadData, 0, folder.path("foreign.dat")), 1);
    EXPECT_EQ(sendFileOp(session, CadOp::SaveData, 0, folder.path("out2.dat")), 1);
    EXPECT_EQ(ScratchFolder::get(folder.path("out2.dat")), foreign);
    EXPECT_EQ(sendFileOp(session, CadOp::LoadData, 0, folder.path("missing.dat")), 0);
    // Saving after the refused load shows that the data loaded before is still held.
    EXPECT_EQ(sendFileOp(session, CadOp::SaveData, 0, folder.path("out3.dat")), 1);
    EXPECT_EQ(ScratchFolder::get(folder.path("out3.dat")), foreign);
}

TEST_F(LineoLaunch, ExportedPageIsAPictureFileAndTheAnswerCarriesTheView) {
    CadSession session(folder.dir());
    ASSERT_EQ(launch(session).outcome, Outcome::Running);
    // Differs in all three values from the view in the record below (0, 0, 0.05), so the answer
    // shows which of the two it came from.
    const CadViewTriplet set{3.0, 4.0, 0.02};
    EXPECT_EQ(session.PutAndSend(CadOp::SetView, 2, &set, sizeof set), 1);

    CadPageExportRecord record{};
    record.pageMillimetres = {0, 0, 29700, 21000};
    // Read as hundredths of a millimetre, 29700 by 21000 is an A4 page on its side. 297 mm is
    // 11.69 inches and 210 mm is 8.27, so 1169 by 827 pixels is that page at 100 dots an inch.
    record.pagePixels = {0, 0, 1169, 827};
    record.view[2] = 0.05;
    const std::string file = folder.path("page.emf");
    // Copies the name without its terminating zero, which the record already has because it was
    // initialised to zeros. The path must therefore be shorter than the field.
    std::memcpy(record.pictureFile, file.c_str(), file.size());
    // Asked for (flag 1), the window's view comes back; else the program's view stays its own
    // (and a window that draws nothing tells no scale it was drawn at).
    for (const int32_t flags : {1, 0}) {
        record.flags = flags;
        EXPECT_EQ(session.PutAndSend(CadOp::ExportPage, 2, &record, sizeof record), 1);
        // A fresh record for each round, so values from the first answer cannot pass for the
        // second, and the request keeps its own view.
        CadPageExportRecord answer{};
        ASSERT_TRUE(session.Exchange().Get(static_cast<int32_t>(CadOp::ExportPage), &answer,
                                           sizeof answer));
        EXPECT_EQ(Value(answer.flags), flags);
        EXPECT_EQ(Value(answer.view[0]), flags == 1 ? 3.0 : 0.0);
        EXPECT_EQ(Value(answer.view[1]), flags == 1 ? 4.0 : 0.0);
        // With flag 1 the scale is the 0.02 set for window 2; with flag 0 it is the 0.05 that the
        // request brought along.
        EXPECT_EQ(Value(answer.view[2]), flags == 1 ? 0.02 : 0.05);
    }

    const std::string bytes = ScratchFolder::get(file);
    // Room for the 108-byte header and the 20-byte end record. It has to be an ASSERT: on a
    // shorter file the subtraction below would wrap round and substr would throw.
    ASSERT_GE(bytes.size(), 108u + 20u);
    // An enhanced metafile opens with record type 1 and that record's size, has its signature at
    // byte 40 and the size of the whole file at byte 48, and closes with record type 14, here 20
    // bytes long.
    EXPECT_EQ(bytes.substr(0, 8), Le32(1) + Le32(108));
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    EXPECT_EQ(bytes.substr(48, 4), Le32(static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(bytes.substr(bytes.size() - 20, 8), Le32(14) + Le32(20));
}

// The eight bytes of a double as they lie in memory, the counterpart of Le32.
std::string F64(double value) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &value, 8);
    return out;
}

// Twelve bytes, with the number of records last. The count is not checked against what follows, so
// a test can announce more records than it supplies.
std::string DrawingHeader(int32_t count) {
    return Le32(0) + Le32(0) + Le32(count);
}

// A line from (0,0) to (2,1) and a closed unit square, as the drawing writer lays them out.
std::string LineAndSquare() {
    // Each record opens with its kind. The line takes 48 bytes and the square 120. The square's
    // last eight doubles are the steps (1,0), (0,1), (-1,0) and (0,-1), which add up to zero and
    // so lead back to the start.
    std::string line =
        Le32(201100) + F64(0) + F64(0) + F64(2) + F64(1) + std::string(4, '\0') + Le32(1) + Le32(0);
    std::string square = Le32(203100) + F64(0) + F64(0) + Le32(4) + Le32(80) +
                         std::string(1, '\0') + std::string(1, '\1') + std::string(2, '\0') +
                         Le32(2) + Le32(0) + Le32(1) + Le32(1) + Le32(1) + Le32(1) + F64(1) +
                         F64(0) + F64(0) + F64(1) + F64(-1) + F64(0) + F64(0) + F64(-1);
    return line + square;
}

std::string DimensionAndText() {
    // The dimension takes 140 bytes and ends in the pairs (0,0), (1,0), (3,0) and (6,0). The text
    // takes 52, of which the last four are "Ta" in two-byte characters; their literal needs its
    // length given because of the zeros in it.
    std::string dimension = Le32(204100) + F64(0) + F64(-1) + F64(0) + F64(1.0) + F64(0.2) +
                            Le32(4) + Le32(80) + std::string(1, '\x0A') + std::string(3, '\0') +
                            Le32(0) + std::string(16, '\0') + F64(0) + F64(0) + F64(1) + F64(0) +
                            F64(3) + F64(0) + F64(6) + F64(0);
    std::string text = Le32(206110) + F64(0) + F64(2) + F64(0) + F64(0.3) + std::string(1, '\0') +
                       std::string(1, '\0') + std::string(1, '\2') + std::string(1, '\0') +
                       Le32(3) + Le32(0) + std::string("T\0a\0", 4);
    return dimension + text;
}

TEST_F(LineoLaunch, DrawingFilesAreLoadedWholeOrNotAtAll) {
    CadSession session(folder.dir());
    ASSERT_EQ(launch(session).outcome, Outcome::Running);
    const std::string good = DrawingHeader(4) + LineAndSquare() + DimensionAndText();
    // The sum is 372. The byte positions in the expected log depend on these sizes, so a change to
    // a builder stops the test here and not at a puzzling log line.
    ASSERT_EQ(good.size(), 12u + 48u + 120u + 140u + 52u);
    struct Case {
        const char* name;
        std::string bytes;
        int64_t answer;
    };
    // Good files come first, so the refused ones meet a window that already holds a drawing. The
    // 44 zeros after kind 999 make that record as long as a line, which leaves the kind as the
    // only thing wrong with it.
    const std::vector<Case> cases{
        {"empty", DrawingHeader(0), 1},
        {"every kind", good, 1},
        {"last record cut", good.substr(0, good.size() - 1), 0},
        {"count beyond the records", DrawingHeader(5) + LineAndSquare() + DimensionAndText(), 0},
        {"unknown kind", DrawingHeader(1) + Le32(999) + std::string(44, '\0'), 0},
        {"short header", std::string(8, '\0'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.put(folder.path("d.dis"), c.bytes);
        EXPECT_EQ(sendFileOp(session, CadOp::LoadDrawing, 1, folder.path("d.dis")), c.answer);
    }
    // LoadBeamDrawing goes through the same checks and is logged as op 21, with the same wording
    // for a refusal.
    EXPECT_EQ(sendFileOp(session, CadOp::LoadBeamDrawing, 1, folder.path("none.dis")), 0);
    folder.put(folder.path("d.dis"), good);
    EXPECT_EQ(sendFileOp(session, CadOp::LoadBeamDrawing, 0, folder.path("d.dis")), 1);
    // Each load is logged with what it read; a refused file empties the window.
    const std::vector<std::string> expected{"20 1 0",
                                            "20 1 4",
                                            "20 1 refused: record cut short at byte 368",
                                            "20 1 refused: record cut short at byte 372",
                                            "20 1 refused: unknown record kind 999 at byte 16",
                                            "20 1 refused: shorter than the header",
                                            "21 1 refused: cannot open the file",
                                            "21 0 4"};
    // The cut file is 371 bytes long: the text record starts at 320 and its four character bytes
    // at 368, where only three are left. With a count of 5 the fifth record would start at 372,
    // the end of the file. Kind 999 is read from bytes 12 to 15, so the reader stands at 16.
    EXPECT_EQ(ops(), expected);
}

// One way for the start-up document to fail: either the CAD program refuses it because of its
// mode, or the copy cannot be made because the document is missing.
struct RefusalCase {
    const char* name;
    const char* mode;     // LINEO_TEST_MODE, or nullptr
    bool documentMissing; // the start-up document cannot be copied
};

// GoogleTest finds this function through the namespace of its argument and prints the name of the
// case where it would otherwise print the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes over SetUp, TearDown and the launch helpers from LineoLaunch and adds the parameter, which
// TEST_P needs.
class LineoRefusal : public LineoLaunch, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LineoRefusal, RefusedStartupDocumentClosesTheCadProgram) {
    const RefusalCase& c = GetParam();
    if (c.mode != nullptr) {
        ::setenv("LINEO_TEST_MODE", c.mode, 1);
    }
    CadSession session(folder.dir());
    const CadLaunchResult result =
        launch(session, c.documentMissing ? folder.path("missing.GRC") : folder.path("Ruv.GRC"));
    ASSERT_EQ(result.outcome, Outcome::StartupRefused);
    // The copy is there exactly when the document could be copied, so it tells the two cases apart
    // even though the outcome is the same.
    EXPECT_EQ(c.documentMissing, session.StartupCopy().empty());
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    ASSERT_TRUE(session.Child().waitForExit(10000));
    // Although the launch failed, the program was told to close by op 4, and nothing else was sent
    // to it before that.
    EXPECT_EQ(ops(), std::vector<std::string>{"4 0"});
    // Reported through the launch's outcome, not a second time.
    EXPECT_FALSE(session.TakeStartupRefusal());
}

// The last argument makes the case name part of the test name. GoogleTest wants such names unique
// and made of letters and digits, so a new case needs a name like that.
INSTANTIATE_TEST_SUITE_P(Roads, LineoRefusal,
                         ::testing::Values(RefusalCase{"Refused", "refuse-startup", false},
                                           RefusalCase{"CopyFailed", nullptr, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LineoLaunch, CadProgramEndingBeforeItsWindowLeavesNoGraphics) {
    ::setenv("LINEO_TEST_MODE", "exit-early", 1);
    CadSession session(folder.dir());
    EXPECT_EQ(launch(session).outcome, Outcome::NoWindow);
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    // With the program gone the send has to answer 0 and must not wait for a reply that cannot
    // come.
    EXPECT_EQ(session.Send(CadOp::Activate, 0), 0);
    EXPECT_TRUE(session.Child().waitForExit(10000));
}

TEST_F(LineoLaunch, ClicksArriveWithTheirPointWhileTheEventLoopRuns) {
    ::setenv("LINEO_TEST_MODE", "click", 1);
    CadSession session(folder.dir());
    // Starts at a value that no click of this test has, so a point that was never fetched shows up
    // in the checks.
    CadPoint point{-1, -1};
    // Installed before the launch: the stand-in may click as soon as it has its window.
    session.setNotificationHandler([&](CadNotification code, int64_t lparam) {
        // Other notifications, such as MainWindow, are left out, so two entries in the list mean
        // that both clicks have come.
        if (code == CadNotification::RightClick || code == CadNotification::Clicked) {
            notifications.push_back({code, lparam});
        }
        if (code == CadNotification::RightClick) {
            // The point is taken out inside the handler, before the notification is answered.
            session.Exchange().Get(static_cast<int32_t>(CadNotification::RightClick), &point,
                                   sizeof point);
        }
        return int64_t{0};
    });
    notifications.clear();
    // Launches directly, because the fixture's launch would replace the handler set above with its
    // own.
    ASSERT_EQ(session
                  .Launch(session.ResolveCadPath(), {0, 0, 800, 600}, 77, folder.path("Ruv.GRC"),
                          CadWindowCount)
                  .outcome,
              Outcome::Running);
    // Well under the 60 seconds of the watchdog, so clicks that do not come end in a failed check
    // with a message and not in a killed process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (notifications.size() < 2 && session.IsRunning() &&
           std::chrono::steady_clock::now() < deadline) {
        // Pump is what runs the handler, so clicks that come after the launch are recorded only in
        // here. The 100 ms let the loop look at the deadline and at the program again.
        session.Pump(100);
    }
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[0], std::make_pair(CadNotification::RightClick, int64_t{1}));
    EXPECT_EQ(notifications[1], std::make_pair(CadNotification::Clicked, int64_t{2}));
    EXPECT_EQ(Value(point.x), 12);
    EXPECT_EQ(Value(point.y), 34);
}

TEST_F(LineoLaunch, UnresponsiveCadProgramHoldsTheCloseOnlyForItsTimeOut) {
    ::setenv("LINEO_TEST_MODE", "hang", 1);
    CadSession session(folder.dir());
    // The stand-in never ends by itself in this mode.
    struct KillAtEnd {
        // Declared after the session and so destroyed before it: the child is killed first, also
        // when an ASSERT leaves the test early, and the session does not have to wait for it.
        CadSession& session;
        ~KillAtEnd() { session.Child().kill(); }
    } killAtEnd{session};
    ASSERT_EQ(launch(session).outcome, Outcome::Running);
    session.setCloseTimeoutMs(1000);
    // Taken after the launch, so only the time of the close itself is measured.
    const auto start = std::chrono::steady_clock::now();
    session.Close();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // The time-out is 1000 ms. The lower bound allows 100 ms for timer rounding and shows that
    // Close did wait; the upper one leaves room for a slow machine.
    EXPECT_GE(spent, 900);
    EXPECT_LT(spent, 6000);
    // As the program does not end by itself in this mode, an ended child means that Close ended it
    // once the time had run out.
    EXPECT_TRUE(session.Child().hasExited());
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    // The close op did arrive and was logged; only the reaction to it was missing.
    EXPECT_EQ(ops(), std::vector<std::string>{"4 0"});
}

} // namespace
} // namespace ruv
