// The CAD link without the CAD program: the records' byte layout, where the executable's path
// is kept, the mapping names, and the launches that end before any CAD window exists.
#include "cadlink/CadSession.h"
#include "TestPaths.h"
#include "platform/posix/SharedMemory.h"
#include "tests/frontend/helpers/PeerSession.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace ruv {
namespace {

using test::ScratchFolder;
using test::Watchdog;

// The explicit length keeps zero bytes in the string, so a record is compared whole, with its zero
// fill and any padding.
std::string Bytes(const void* data, std::size_t n) {
    return std::string(static_cast<const char*>(data), n);
}

// Builds the expected bytes lowest first, whatever the host's own order: 810 is 0x32A and becomes
// 2A 03 00 00. The cast to unsigned keeps the shift free of sign extension for negative values.
std::string Le32(int32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return out;
}

// The fields add up to 16 + 261 + 4 + 4 = 285 bytes, which puts frameWindow at offset 277. That is
// no multiple of four, so the comparison holds only while the record is packed without padding.
TEST(CadRecords, StartupRecordBytesFollowTheLayout) {
    CadStartupRecord record{};
    record.frameRect = {10, 20, 810, 620};
    // The 15 characters go in without a terminator; the zeroes after them come from the braces
    // that initialise the record.
    std::memcpy(record.documentPath, "/t/~$00001A.TMP", 15);
    record.frameWindow = 0x1234;
    record.windowCount = 15;

    std::string expected = Le32(10) + Le32(20) + Le32(810) + Le32(620);
    expected += std::string("/t/~$00001A.TMP") + std::string(261 - 15, '\0');
    expected += Le32(0x1234) + Le32(15);
    ASSERT_EQ(expected.size(), 285u);
    EXPECT_EQ(Bytes(&record, sizeof record), expected);
}

// The sum is 4 + 24 + 16 + 16 + 261 + 3 * 32 + 156 = 573. The doubles start at offset 4, so
// natural alignment would shift everything behind the flags and fail the test.
TEST(CadRecords, PageExportRecordBytesFollowTheLayout) {
    CadPageExportRecord record{};
    record.flags = 1;
    record.view[0] = 1.5;
    record.view[1] = -2.0;
    record.view[2] = 0.02;
    record.pageMillimetres = {0, 0, 29700, 21000};
    record.pagePixels = {0, 0, 4961, 3508};
    std::memcpy(record.pictureFile, "p.emf", 5);
    std::memcpy(record.driverName, "drv", 3);
    std::memcpy(record.deviceName, "dev", 3);
    std::memcpy(record.portName, "lpt", 3);
    // Marking the first and the last of the 156 bytes shows both where the block begins and that
    // it ends with the record.
    record.deviceMode[0] = 0xAB;
    record.deviceMode[155] = 0xCD;

    // The doubles are compared in the host's own representation: this part checks their place and
    // order in the record, not a byte order.
    const double views[3] = {1.5, -2.0, 0.02};
    std::string expected = Le32(1) + Bytes(views, 24);
    expected += Le32(0) + Le32(0) + Le32(29700) + Le32(21000);
    expected += Le32(0) + Le32(0) + Le32(4961) + Le32(3508);
    expected += std::string("p.emf") + std::string(256, '\0');
    expected += std::string("drv") + std::string(29, '\0');
    expected += std::string("dev") + std::string(29, '\0');
    expected += std::string("lpt") + std::string(29, '\0');
    expected += std::string("\xAB") + std::string(154, '\0') + "\xCD";
    ASSERT_EQ(expected.size(), 573u);
    EXPECT_EQ(Bytes(&record, sizeof record), expected);
}

TEST(CadPath, FileIsFoundIgnoringCaseAndEndsAtAZeroOrLineEnd) {
    ScratchFolder folder;
    CadSession session(folder.dir());
    EXPECT_EQ(session.ReadCadPath(), "");

    // The length of 19 is 14 for the path, one for the zero and four for the junk. Without it the
    // string would end at the zero and the junk would never reach the file.
    folder.put(folder.path("rUV.cad"), std::string("/opt/cad/lineo\0junk", 19));
    EXPECT_EQ(session.ReadCadPath(), "/opt/cad/lineo");
    folder.put(folder.path("rUV.cad"), "/opt/cad/lineo\n");
    EXPECT_EQ(session.ReadCadPath(), "/opt/cad/lineo");

    // Written back into the file that exists, whatever its case, without a terminator.
    ASSERT_TRUE(session.WriteCadPath("/usr/x/cad"));
    EXPECT_EQ(ScratchFolder::get(folder.path("rUV.cad")), "/usr/x/cad");
    // A stored path is returned as it stands: the test puts no program at that place, and no
    // default replaces it.
    EXPECT_EQ(session.ResolveCadPath(), "/usr/x/cad");
}

// With no stored path, the program that exists decides the answer. When there is none, the build
// tree's path is still returned and stored, so a later start has a path to report or correct.
TEST(CadPath, MissingFileGivesTheDefaultAndWritesIt) {
    // The program folder of a build tree (the CAD program beside it), of an installation
    // (Ruv/System, the CAD program in Vettra beside Ruv) and of neither.
    struct Case {
        const char* what;
        const char* executable; // below the scratch folder, "" none
        const char* expected;
    };
    const Case cases[] = {
        {"build tree", "Ruv/System/lineo", "Ruv/System/lineo"},
        {"installation", "Vettra/" RUV_CAD_NAME, "Vettra/" RUV_CAD_NAME},
        {"neither", "", "Ruv/System/lineo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        // This folder is needed in all three cases, because the resolved path is written into a
        // file there.
        std::filesystem::create_directories(folder.path("Ruv/System"));
        if (*c.executable != '\0') {
            std::filesystem::create_directories(
                std::filesystem::path(folder.path(c.executable)).parent_path());
            folder.put(folder.path(c.executable), "#!/bin/sh\n");
            // The execute permission makes the file a runnable program, so the case does not
            // depend on whether existence alone would be enough.
            std::filesystem::permissions(folder.path(c.executable),
                                         std::filesystem::perms::owner_all);
        }
        CadSession session(folder.path("Ruv/System") + "/");
        const std::string expected = folder.path(c.expected);
        EXPECT_EQ(session.ResolveCadPath(), expected);
        // Under the name the installation gives the file.
        EXPECT_EQ(ScratchFolder::get(folder.path("Ruv/System/Ruv.Cad")), expected);
    }
}

TEST(CadMappingName, EightHexDigitsSkippingNamesInUse) {
    // Gives this process two neighbouring names, so that tests running at the same time rarely
    // meet: process 1000 gets FFFF07D0 and FFFF07D1. The mask keeps the largest start at FFFFFFFE,
    // so start + 1 cannot wrap to zero.
    const uint32_t start = 0xFFFF0000u + static_cast<uint32_t>(getpid() & 0x7FFF) * 2u;
    char first[16];
    std::snprintf(first, sizeof first, "%08X", start);
    char second[16];
    std::snprintf(second, sizeof second, "%08X", start + 1);
    ASSERT_FALSE(posix::SharedObjectExists(first));
    EXPECT_EQ(CadSession::NewMappingNameFrom(start), first);

    CCADExchange taken;
    ASSERT_TRUE(taken.Create(first, 64));
    EXPECT_EQ(CadSession::NewMappingNameFrom(start), second);
    // Closing removes the mapping and its mutex. The mutex created next under the same name is
    // then the sole reason for skipping it.
    taken.Close();

    // The mutex's name alone also counts as in use.
    posix::SharedMutex mutex;
    ASSERT_TRUE(mutex.create(std::string(first) + "MUX"));
    EXPECT_EQ(CadSession::NewMappingNameFrom(start), second);
}

TEST(CadLaunch, MissingExecutableGivesTheErrorPathAndCommandLine) {
    ScratchFolder folder;
    // The document is in place, so the missing executable is what ends this launch.
    folder.put(folder.path("Ruv.GRC"), "LINEO-GRC 1\n");
    CadSession session(folder.dir());
    const std::string missing = folder.path("no-such-cad");
    const CadLaunchResult result =
        session.Launch(missing, {0, 0, 100, 100}, 7, folder.path("Ruv.GRC"), CadWindowCount);

    ASSERT_EQ(result.outcome, CadLaunchResult::Outcome::StartFailed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(result.executable, missing);
    // Five characters for the switch, eight for the mapping's name and six for the blank and the
    // size make 19.
    ASSERT_EQ(result.commandLine.size(), 19u);
    EXPECT_EQ(result.commandLine.substr(0, 5), "-XXX=");
    // The first character that is no upper-case hex digit stands at 13, which proves that
    // positions 5 to 12 hold eight of them.
    EXPECT_EQ(result.commandLine.find_first_not_of("0123456789ABCDEF", 5), 13u);
    EXPECT_EQ(result.commandLine.substr(13), " 16000");

    const std::string text =
        "ATTENZIONE! Impossibile avviare il CAD. Errore N. %08X\nComando:%s\nLinea:%s";
    // The three placeholders take the error, the executable and the command line in that order.
    // ENOENT is 2, hence 00000002.
    EXPECT_EQ(FormatCadStartFailure(text, result),
              "ATTENZIONE! Impossibile avviare il CAD. Errore N. 00000002\nComando:" + missing +
                  "\nLinea:" + result.commandLine);
    // The number followed by its reason in words.
    EXPECT_EQ(FormatCadStartFailure(text, result, "Causa: %s."),
              "ATTENZIONE! Impossibile avviare il CAD. Errore N. 00000002\nComando:" + missing +
                  "\nLinea:" + result.commandLine + "\nCausa: il file o la cartella non esiste.");

    // The program goes on without graphics.
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    // The eight characters after the equals sign are the mapping's name; a failed start must not
    // leave that object behind.
    EXPECT_FALSE(posix::SharedObjectExists(result.commandLine.substr(5, 8)));
}

// Callers need not ask whether the CAD is running: without a launch, sends answer 0, posts answer
// false, and Pump and Close simply return.
TEST(CadLaunch, EveryOperationIsSkippedWithoutACadProgram) {
    CadSession session("/nonexistent");
    EXPECT_EQ(session.Send(CadOp::Activate, 0), 0);
    EXPECT_EQ(session.PutAndSend(CadOp::Place, 1, "0123456789abcdef", 16), 0);
    EXPECT_FALSE(session.Post(CadOp::ZoomIn, 1));
    session.Pump(0);
    session.Close();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.TakeStartupRefusal());
}

// Here the program does start, so the outcome is NoWindow and not StartFailed. The wait has to
// notice that the child has ended; if it waited for the window alone it would hang, which the
// watchdog bounds.
TEST(CadLaunch, ChildEndingBeforeItsWindowEndsTheWait) {
    Watchdog watchdog(60);
    ScratchFolder folder;
    folder.put(folder.path("Ruv.GRC"), "LINEO-GRC 1\n");
    CadSession session(folder.dir());
    // The peer does not understand the CAD command line and ends at once.
    const CadLaunchResult result = session.Launch(RUV_CHANNEL_PEER, {0, 0, 100, 100}, 7,
                                                  folder.path("Ruv.GRC"), CadWindowCount);
    EXPECT_EQ(result.outcome, CadLaunchResult::Outcome::NoWindow);
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(session.Exchange().IsOpen());
    EXPECT_EQ(session.Send(CadOp::Activate, 0), 0);
}

TEST(CadLaunch, FormatsTheRefusedStartupMessage) {
    EXPECT_EQ(FormatCadStartupRefused("ATTENZIONE! Impossibile aprire il documento di "
                                      "inizializzazione della finestra CAD (file %s).",
                                      "/r/System/Ruv.GRC"),
              "ATTENZIONE! Impossibile aprire il documento di inizializzazione della finestra "
              "CAD (file /r/System/Ruv.GRC).");
}

} // namespace
} // namespace ruv
