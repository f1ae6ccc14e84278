// The work file and the styles files: empty drawing data, the default and start-up styles
// replacing each other, the two styles commands, and files that are refused or cannot be
// opened leaving the work file alone.
#include "core/Styles.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "tests/core/InstallTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv {
namespace {

using test::ScratchFolder;
using test::smallFileHeader;
using test::StylesKind;

class Styles : public ::testing::Test {
protected:
    // MakeWorkFile fills in both the handle and the name. A fatal failure in SetUp makes gtest
    // skip the test body, so no test runs on a missing work file.
    void SetUp() override { ASSERT_TRUE(MakeWorkFile(work)); }
    void TearDown() override { DiscardWorkFile(work); }

    // Reads the file by name while work.handle stays open, so the result is what is really in the
    // file, not what the routine under test reports.
    std::string workBytes() const { return ScratchFolder::get(work.name); }
    // Positions count from 1: truncating at 1 empties the file, and writing at 1 starts at its
    // first byte. Without the truncation a shorter content would keep the tail of the longer one
    // before it. The pointer is put back to the first byte for the routine that runs next.
    void setWork(const std::string& bytes) {
        TruncateFile(work.handle, 1);
        WriteFile(work.handle, 1, bytes.data(), static_cast<int32_t>(bytes.size()));
        SetFilePointer(work.handle, 1);
    }

    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    WorkFile work;
};

TEST_F(Styles, WorkFileIsPrivateAndGoesAway) {
    EXPECT_NE(work.handle, 0);
    EXPECT_NE(work.name.find("/~$"), std::string::npos);
    // Copied before the discard, because the name is still needed to show that the file can no
    // longer be opened.
    const std::string name = work.name;
    DiscardWorkFile(work);
    EXPECT_EQ(work.handle, 0);
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    EXPECT_EQ(handle, 0);
    // TearDown discards the work file once more, so it is given a live one again.
    ASSERT_TRUE(MakeWorkFile(work));
}

TEST_F(Styles, WithoutStylesFilesTheWorkFileHoldsEightZeroBytes) {
    InitWorkFile(work.handle);
    // Starts as the opposite of the expected result, so the call has to write it. Absent files
    // count as not loaded, yet they bring up no message box and leave the eight bytes of
    // InitWorkFile in place.
    int32_t refused = 0;
    Document().cleanFlag = 1;
    LoadDefaultStyles(work.handle, refused);
    AutoLoadStyles(AutoLoadStylesName, work.handle);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Document().cleanFlag, 1);
    EXPECT_EQ(workBytes(), std::string(8, '\0'));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(Styles, StartUpStylesReplaceTheDefaultStyles) {
    // Longer on purpose than the start-up styles, 25 bytes against 8. If the second load did not
    // cut the file, "start-upstyles, long ones" would remain.
    tree.put("System/Ruv.STI", smallFileHeader(StylesKind, 100) + "default styles, long ones");
    // The start-up file is found whatever the case of its name on disk.
    tree.put("autoload-ruv.sti", smallFileHeader(StylesKind, 100) + "start-up");
    InitWorkFile(work.handle);
    int32_t refused = 1;
    Document().cleanFlag = 1;
    LoadDefaultStyles(work.handle, refused);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(workBytes(), "default styles, long ones");
    // Set again because the two loads differ: the default styles clear the clean flag, while the
    // start-up styles leave it as it was.
    Document().cleanFlag = 1;
    AutoLoadStyles(AutoLoadStylesName, work.handle);
    EXPECT_EQ(Document().cleanFlag, 1);
    EXPECT_EQ(workBytes(), "start-up");
}

TEST_F(Styles, RefusedStylesLeaveTheWorkFileAlone) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // part of the text shown
    };
    // Version 100 is the accepted one, so 99 and 101 test both sides of it. A foreign kind and a
    // file too short for a header share one message. The file name must appear in each message as
    // well.
    const Case cases[] = {
        {"older version", smallFileHeader(StylesKind, 99) + "old", "versione precedente"},
        {"newer version", smallFileHeader(StylesKind, 101) + "new", "versione successiva"},
        {"another kind", smallFileHeader(0x4D645515, 100) + "units", "incompatibile"},
        {"too short", "\x03\x04\x05\x06", "incompatibile"},
    };
    for (const Case& c : cases) {
        tree.put("AutoLoad-Ruv.STI", c.bytes);
        setWork("current");
        // The recorded boxes add up over the cases; emptying them lets each case expect exactly
        // one.
        dialogs.messageBoxes.clear();
        AutoLoadStyles(AutoLoadStylesName, work.handle);
        EXPECT_EQ(workBytes(), "current") << c.what;
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << c.what;
        EXPECT_NE(dialogs.messageBoxes[0].text.find(c.message), std::string::npos) << c.what;
        EXPECT_NE(dialogs.messageBoxes[0].text.find("AutoLoad-Ruv.STI"), std::string::npos);
    }
}

TEST_F(Styles, SavedStylesLoadBackTheSameBytes) {
    ScratchFolder folder;
    const std::string target = folder.path("mine.STI");
    // An existing longer styles file of the current version is replaced without a question.
    ScratchFolder::put(target, smallFileHeader(StylesKind, 100) + std::string(5000, 'L'));
    std::string drawing;
    for (int i = 0; i < 3000; ++i) {
        // Because 7 is odd, the low byte runs through all 256 values within 256 steps. The drawing
        // thus holds zero bytes and line ends, and code that treats it as text or stops at a zero
        // would spoil it.
        drawing.push_back(static_cast<char>(i * 7));
    }
    setWork(drawing);
    dialogs.fileNames.push_back(target);
    SaveStyles(work.handle);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    // Saving puts the header in front of the work file's bytes, and loading takes it off again,
    // which is why the work file further down equals the drawing alone.
    EXPECT_EQ(ScratchFolder::get(target), smallFileHeader(StylesKind, 100) + drawing);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0].save);
    EXPECT_TRUE(dialogs.fileDialogs[0].confirmOverwrite);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "APRI FILE STILI DESTINAZIONE");

    // Emptied so that the bytes compared after the load can come from nowhere but the styles file.
    setWork("");
    dialogs.fileNames.push_back(target);
    int32_t notLoaded = 1;
    Document().cleanFlag = 1;
    LoadStyles(work.handle, notLoaded);
    EXPECT_EQ(notLoaded, 0);
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(workBytes(), drawing);
    EXPECT_EQ(dialogs.fileDialogs[1].title, "APRI FILE STILI ORIGINE");
}

TEST_F(Styles, SavingOverAnOlderStylesFileAsksFirst) {
    ScratchFolder folder;
    const std::string target = folder.path("old.STI");
    const std::string old = smallFileHeader(StylesKind, 99) + "old data";
    setWork("fresh");
    for (int32_t answer : {mb::IdNo, mb::IdYes}) {
        // Written afresh in each pass, so that both answers meet the same older file. With No it
        // must stay byte for byte as it was; with Yes it gets the header of version 100 and the
        // new content.
        ScratchFolder::put(target, old);
        dialogs.fileNames.push_back(target);
        dialogs.messageBoxAnswers.push_back(answer);
        dialogs.messageBoxes.clear();
        SaveStyles(work.handle);
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_NE(dialogs.messageBoxes[0].text.find("SOVRASCRIVERE?"), std::string::npos);
        EXPECT_EQ(ScratchFolder::get(target),
                  answer == mb::IdYes ? smallFileHeader(StylesKind, 100) + "fresh" : old);
    }
    // A file of another kind is never overwritten.
    ScratchFolder::put(target, "not a styles file at all, just text");
    dialogs.fileNames.push_back(target);
    SaveStyles(work.handle);
    EXPECT_EQ(ScratchFolder::get(target), "not a styles file at all, just text");
}

TEST_F(Styles, CancelledRefusedOrLockedFilesLoadNothing) {
    setWork("current");
    int32_t notLoaded = 0;
    LoadStyles(work.handle, notLoaded); // no name: cancelled
    EXPECT_EQ(notLoaded, 1);

    ScratchFolder folder;
    const std::string old = folder.path("old.STI");
    ScratchFolder::put(old, smallFileHeader(StylesKind, 99) + "old");
    dialogs.fileNames.push_back(old);
    // Set back to 0 before each attempt, so that the 1 comes from this call and is not left over
    // from the previous one.
    notLoaded = 0;
    LoadStyles(work.handle, notLoaded);
    EXPECT_EQ(notLoaded, 1);

    // Held by a writer's open handle: it cannot be opened, so nothing is handed on.
    const std::string held = folder.path("held.STI");
    ScratchFolder::put(held, smallFileHeader(StylesKind, 100) + "held");
    int32_t holder = 0;
    CreateFileHandle(holder, held.c_str(), file::OpenExisting, file::AccessReadWrite);
    // Without a real open handle the load below would find the file free, and the case would test
    // nothing.
    ASSERT_NE(holder, 0);
    dialogs.fileNames.push_back(held);
    notLoaded = 0;
    LoadStyles(work.handle, notLoaded);
    EXPECT_EQ(notLoaded, 1);
    CloseFile(holder, held.c_str(), 0);
    // One look at the end covers the three failed loads, since a change by any of them would still
    // be visible here.
    EXPECT_EQ(workBytes(), "current");

    dialogs.fileNames.push_back(""); // save cancelled: nothing happens
    SaveStyles(work.handle);
    // Three loads and one save: a cancelled or refused command has shown its file dialog too.
    EXPECT_EQ(dialogs.fileDialogs.size(), 4u);
}

} // namespace
} // namespace ruv
