// Every file a user can have written, with the disk refusing the write half-way: the user is
// told which file and why, the job is unchanged, and the file on disk is byte for byte what it
// was (or still absent). And a document too large to be one is refused, not a stop.
#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/UnitsFile.h"
#include "drawing/IntermediateFile.h"
#include "entry/PrintList.h"
#include "input/TitleBlockFiles.h"
#include "platform/posix/WholeFiles.h"
#include "tests/core/InstallTree.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>

namespace ruv {
namespace {

using test::ScratchFolder;
namespace fs = std::filesystem;

// Makes writes fail and checks that the user's file, the job in memory and the message to the user
// come out right. The fixture fills the shared packet store and a work file and marks the job as
// unsaved; a test copies the state it cares about, runs a writer while the disk refuses, and
// compares. Packets are compared as copied bytes, with an empty string for a packet that is
// absent. The smaller writers report the failure themselves, whereas a document save throws and
// leaves its caller to discard the replacement file.
std::string packetBytes(int32_t id) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
}

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is shared by the whole program, so packets left by an earlier test are freed
        // before it is set up again.
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        const std::string heading(336, 'h');
        BoxPacketPut(heading.data(), 336, 1, 1001, 0);
        std::string layout(184, '\0');
        layout[0] = 1;
        BoxPacketPut(layout.data(), 184, 1, 1003, 0);
        ASSERT_TRUE(MakeWorkFile(work));
        const std::string drawing(5000, 'd');
        WriteFile(work.handle, 1, drawing.data(), static_cast<int32_t>(drawing.size()));
        // 0 means the job has unsaved changes. A failed write that still marked the job as saved
        // would turn this, and the user could lose the changes on closing.
        Document().cleanFlag = 0;
    }
    void TearDown() override {
        // The fault is lifted before anything else, so that discarding the work file and the tests
        // that follow meet a working disk.
        posix::SetFileFault(nullptr);
        DiscardWorkFile(work);
        BoxPacketListFree(TheStore());
    }

    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    ScratchFolder folder;
    WorkFile work;
};

TEST_F(SaveFailures, EveryWriterLeavesTheFileAndTheJobAsTheyWere) {
    const struct {
        const char* file;
        // Begins with what marks a file of that kind, a header or StartMark, so the writer meets a
        // file of its own kind; the text after it makes any change visible.
        std::string old;
        std::function<void(const std::string&)> run;
        // False leaves out the round without an existing file, as for the drawing export.
        bool mayBeNew;
    } writers[] = {
        {"stili.STI", test::smallFileHeader(test::StylesKind, 100) + "old styles",
         [this](const std::string& name) {
             // Queued for the file dialog that the writer opens. The units writer has no such line
             // because it is given the name directly.
             dialogs.fileNames.push_back(name);
             SaveStyles(work.handle);
         },
         true},
        {"unita.UdM", test::smallFileHeader(0x4D645515, 100) + "old units",
         [](const std::string& name) { SaveUnitsFile(name.c_str()); }, true},
        {"cartiglio.ICA", test::smallFileHeader(test::TitleBlockKind, 100) + "old heading",
         [this](const std::string& name) {
             dialogs.fileNames.push_back(name);
             EsportaICA();
         },
         true},
        {"pagine.PCA", test::smallFileHeader(0x41435015, 100) + "old layout",
         [this](const std::string& name) {
             dialogs.fileNames.push_back(name);
             EsportaPCA();
         },
         true},
        {"struttura.gif", std::string(StartMark) + " old drawing",
         [this](const std::string& name) {
             dialogs.fileNames.push_back(name);
             ExportCommand(exportkind::IntermediateFile, 9);
         },
         false},
    };
    for (const auto& writer : writers) {
        for (const bool existing : {true, false}) {
            if (!existing && !writer.mayBeNew) {
                continue;
            }
            SCOPED_TRACE(std::string(writer.file) + (existing ? " over a file" : " new"));
            const std::string name = folder.path(writer.file);
            // The folder is shared by all rounds, so the file left by the round over an existing
            // file has to go before the round that expects none.
            fs::remove(name);
            if (existing) {
                ScratchFolder::put(name, writer.old);
            }
            const auto units = Interface().unitRecords;
            const std::string heading = packetBytes(1001);
            const std::string layout = packetBytes(1003);
            dialogs.messageBoxes.clear();
            {
                // The braces end the fault before the checks, which read the files and list the
                // folder themselves.
                test::FullDisk full(1);
                // These writers must catch the failure and turn it into a message; an exception
                // getting out of one would reach the front end.
                ASSERT_NO_THROW(writer.run(name));
            }

            // An ASSERT, because the next line takes the first box and would read past the end if
            // there were none.
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
            const std::string& text = dialogs.messageBoxes[0].text;
            EXPECT_NE(text.find(name), std::string::npos) << text;
            EXPECT_NE(text.find("Impossibile scrivere il file"), std::string::npos) << text;
            EXPECT_NE(text.find("Causa: spazio esaurito sul disco."), std::string::npos) << text;
            EXPECT_TRUE(dialogs.fatalStops.empty());
            if (existing) {
                EXPECT_EQ(ScratchFolder::get(name), writer.old);
            } else {
                EXPECT_FALSE(fs::exists(name));
            }
            // Nothing left beside it, and the job as it was, unsaved changes and all.
            for (const auto& entry : fs::directory_iterator(folder.dir())) {
                // A replacement file in progress has a name starting with ~$. Searching backwards
                // from position 0 finds the mark only at the very start of a name, so npos means
                // that the entry is not such a leftover.
                EXPECT_EQ(entry.path().filename().string().rfind("~$", 0), std::string::npos)
                    << entry.path();
            }
            EXPECT_EQ(Interface().unitRecords, units);
            EXPECT_EQ(packetBytes(1001), heading);
            EXPECT_EQ(packetBytes(1003), layout);
            EXPECT_EQ(Document().cleanFlag, 0);
        }
    }
}

TEST_F(SaveFailures, ADocumentSaveThatFailsChangesNothing) {
    // SaveZet writes in pieces; refused half-way it leaves the store as it was and the job
    // not clean, and raises the failure for the front end to report.
    Interface().FileState = filestate::NewFile;
    // The save goes into a replacement file, and the final name does not appear until a commit,
    // which this test never makes.
    const int32_t handle = CreateReplacementFile(folder.path("Trave.ruv").c_str());
    ASSERT_NE(handle, 0);
    const std::string heading = packetBytes(1001);
    int32_t error = -1;
    // Positions in the work file count from 1. It is rewound there so that the save starts at the
    // data SetUp wrote.
    SetFilePointer(work.handle, 1);
    {
        test::FullDisk full(1);
        EXPECT_THROW(SaveZet(handle, work.handle, error), posix::WriteError);
    }
    // The throw leaves the handle open, so the caller has to discard it; this also removes the
    // half-written replacement.
    DiscardReplacementFile(handle);
    EXPECT_FALSE(fs::exists(folder.path("Trave.ruv")));
    EXPECT_EQ(packetBytes(1001), heading);
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

// The same on a real full disk: a 16 KiB tmpfs in a mount namespace of a child process (run
// as root in CI; skipped where mounting is not allowed).
TEST_F(SaveFailures, AFullTmpfsRefusesTheStylesAndTheDocumentAndKeepsTheOldFiles) {
    const std::string disk = folder.path("disk");
    fs::create_directories(disk);
    // 64 KiB cannot fit on a disk of 16 KiB, while the short old files can. The work file is cut
    // back to its start first, so it holds just these bytes.
    const std::string big(64 * 1024, 's');
    TruncateFile(work.handle, 1);
    WriteFile(work.handle, 1, big.data(), static_cast<int32_t>(big.size()));
    // The body runs in a child process, where a failed gtest check would not reach this one. It
    // therefore answers with a number: 0 for success, 1 if the styles went wrong, 2 if the
    // document did.
    const int status = test::OnSmallDisk(disk, "16k", [&] {
        const std::string styles = disk + "/stili.STI";
        const std::string old = test::smallFileHeader(test::StylesKind, 100) + "old styles";
        ScratchFolder::put(styles, old);
        dialogs.fileNames.push_back(styles);
        SaveStyles(work.handle);
        if (dialogs.messageBoxes.size() != 1 ||
            dialogs.messageBoxes[0].text.find("spazio esaurito sul disco") == std::string::npos ||
            ScratchFolder::get(styles) != old) {
            return 1;
        }
        const std::string document = disk + "/Trave.ruv";
        ScratchFolder::put(document, "old document");
        Interface().FileState = filestate::Document;
        const int32_t handle = CreateReplacementFile(document.c_str());
        int32_t error = 0;
        SetFilePointer(work.handle, 1);
        bool refused = false;
        // Save and commit share one try, since the disk may refuse at either step and both must
        // leave the old document in place.
        try {
            SaveZet(handle, work.handle, error);
            CommitReplacementFile(handle, (document + ".Backup").c_str());
        } catch (const posix::WriteError& failure) {
            // The error has to carry the name the user knows, not that of the temporary
            // replacement file, because it ends up in the message.
            refused = failure.error() == ENOSPC && failure.path() == document;
            DiscardReplacementFile(handle);
        }
        // The backup is checked too: one left behind would mean that the old document had already
        // been moved when the save failed.
        const bool kept = ScratchFolder::get(document) == "old document" &&
                          !fs::exists(document + ".Backup") && dialogs.fatalStops.empty();
        return refused && kept ? 0 : 2;
    });
    // Not being allowed to mount says nothing about the writers, so the test is skipped and not
    // failed.
    if (status == test::NoTmpfs) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    EXPECT_EQ(status, 0);
}

TEST_F(SaveFailures, ADocumentOfMoreThan2GiBIsRefusedNotAStop) {
    // Sparse: the file takes no room.
    const std::string name = folder.path("Enorme.ruv");
    ScratchFolder::put(name, "");
    // The size is 2147483647 + 1 bytes, the first that an int32_t cannot hold. The sum is done in
    // int64_t, as it would overflow in 32 bits.
    ASSERT_EQ(::truncate(name.c_str(), int64_t{std::numeric_limits<int32_t>::max()} + 1), 0);
    // Both modes must refuse alike, and the file is opened afresh for each so that neither depends
    // on where the other left the handle.
    for (const int32_t mode : {1, 2}) {
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
        ASSERT_NE(handle, 0);
        int32_t refused = 0;
        dialogs.messageBoxes.clear();
        // The refusal comes back through the argument, the file state and one message that names
        // the file, not as an exception.
        EXPECT_NO_THROW(CheckDocumentFile(handle, name.c_str(), mode, refused));
        CloseFile(handle, name.c_str(), 0);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(Interface().FileState, filestate::Refused);
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_EQ(dialogs.messageBoxes[0].text, name + "\nFile incompatibile.");
    }
}

} // namespace
} // namespace ruv
