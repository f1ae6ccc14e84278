// The data layer's file routines: 1-based positions, exact reads, overwriting writes, truncation,
// chunked copies, close-and-delete, exclusive opens and the routine named by every stop.
#include "core/FileMemory.h"
#include "platform/posix/WholeFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace ruv {
namespace {

namespace fs = std::filesystem;

// Exercises the file routines on real files in a scratch folder, with positions counted from 1.
// The open helper goes through CreateFileHandle and lists each handle it gets; the close helper
// goes through CloseFile and takes it off the list. Misuse is expected to stop the program under
// the name of the failing routine, while a failed open gives handle 0 and a short write throws.
// Handles are plain system descriptors, so some tests also pass them to system calls.
class Files : public ::testing::Test {
protected:
    void TearDown() override {
        // Uses the system call rather than CloseFile, so that cleaning up after a failed test
        // cannot itself cause a stop.
        for (int32_t h : open_) {
            ::close(h);
        }
    }
    std::string path(const std::string& name) const { return scratch_.path(name); }
    static void put(const std::string& file, const std::string& bytes) {
        test::ScratchFolder::put(file, bytes);
    }
    static std::string get(const std::string& file) { return test::ScratchFolder::get(file); }
    // Opens through the routine under test; the handle is closed at the end if still open.
    int32_t open(const std::string& file, int32_t disposition,
                 int32_t access = file::AccessReadWrite) {
        int32_t handle = -1;
        CreateFileHandle(handle, file.c_str(), disposition, access);
        // Zero means the open failed, so there is nothing to close later.
        if (handle != 0) {
            open_.push_back(handle);
        }
        return handle;
    }
    void close(int32_t handle, const std::string& file = {}, int32_t mode = 0) {
        CloseFile(handle, file.c_str(), mode);
        // Keeps TearDown from closing the same number twice; by then the system may have given it
        // to another file.
        std::erase(open_, handle);
    }
    static int32_t position(int32_t handle) {
        int32_t p = -1;
        LoadFilePointer(handle, p);
        return p;
    }
    static int32_t size(int32_t handle) {
        int32_t s = -1;
        GetFileSize(handle, s);
        return s;
    }

    test::ScriptedDialogs dialogs_;
    test::ScratchFolder scratch_;
    std::vector<int32_t> open_;
};

TEST_F(Files, ReadsAreExactAtOneBasedPositions) {
    const std::string file = path("r");
    put(file, "0123456789");
    const int32_t h = open(file, file::OpenExisting, file::AccessRead);
    ASSERT_GT(h, 0);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};

    ReadFile(h, 0, buffer, 0); // count 0: nothing read, nothing moved
    EXPECT_EQ(std::string(buffer, 8), "xxxxxxxx");
    EXPECT_EQ(position(h), 1);

    // Offsets 3 to 5 are read, which leaves the position at 7, and the next read continues from
    // there with "67".
    ReadFile(h, 4, buffer, 3); // position 4 is offset 3
    EXPECT_EQ(std::string(buffer, 3), "345");
    EXPECT_EQ(position(h), 7);
    ReadFile(h, -5, buffer, 2); // 0 or less: the current position
    EXPECT_EQ(std::string(buffer, 2), "67");
    ReadFile(h, 1, buffer, 1);
    EXPECT_EQ(buffer[0], '0');

    EXPECT_FATAL_STOP(ReadFile(h, 5, buffer, 8), "ReadFile"); // only 6 bytes are left
    // Ten bytes put the end of the file at position 11. One byte cannot be read there, while the
    // count of 0 below is accepted.
    EXPECT_FATAL_STOP(ReadFile(h, 11, buffer, 1), "ReadFile");
    EXPECT_FATAL_STOP(ReadFile(h, 1, buffer, -1), "ReadFile");
    ReadFile(h, 11, buffer, 0); // at the very end a count of 0 is still fine
}

TEST_F(Files, WritesOverwriteAndOnlyTruncationShortens) {
    const std::string file = path("w");
    put(file, "ABCDEFGHIJ");
    // OpenAlways keeps what an existing file holds, so the first write replaces three bytes and
    // leaves the other seven.
    const int32_t h = open(file, file::OpenAlways);
    ASSERT_GT(h, 0);
    EXPECT_EQ(position(h), 1);
    WriteFile(h, 1, "xyz", 3);
    EXPECT_EQ(get(file), "xyzDEFGHIJ");
    WriteFile(h, 0, "-", 1); // current position, right after the last write
    EXPECT_EQ(get(file), "xyz-EFGHIJ");
    WriteFile(h, 12, "!", 1); // past the end: the gap reads as zero bytes
    // Position 12 is offset 11, so offset 10 is the gap. The length is given because the text
    // contains a zero byte.
    EXPECT_EQ(get(file), std::string("xyz-EFGHIJ\0!", 12));
    EXPECT_EQ(size(h), 12);

    // Position 7 is offset 6, so the truncation keeps six bytes. In the same way position 4 keeps
    // three and position 1 empties the file.
    SetFilePointer(h, 7);
    TruncateFile(h, 0); // ends the file at the current position
    EXPECT_EQ(get(file), "xyz-EF");
    EXPECT_EQ(position(h), 7);
    TruncateFile(h, 4);
    EXPECT_EQ(get(file), "xyz");
    TruncateFile(h, 1);
    EXPECT_EQ(size(h), 0);
    EXPECT_EQ(position(h), 1);
}

TEST_F(Files, PositionsAreOneBasedAndRoundTrip) {
    const int32_t h = open(path("p"), file::CreateNew);
    ASSERT_GT(h, 0);
    EXPECT_EQ(position(h), 1);
    WriteFile(h, 1, "abcdefghijklmnopqrstuvwx", 24);
    EXPECT_EQ(position(h), 25);
    SetFilePointer(h, 5);
    const int32_t saved = position(h);
    EXPECT_EQ(saved, 5);
    // Moves are relative: 5 + 10 gives 15, and 15 - 12 gives 3.
    MoveFilePointer(h, 10);
    EXPECT_EQ(position(h), 15);
    MoveFilePointer(h, -12);
    EXPECT_EQ(position(h), 3);
    SetFilePointer(h, saved);
    char c = 0;
    ReadFile(h, 0, &c, 1);
    EXPECT_EQ(c, 'e');

    EXPECT_FATAL_STOP(SetFilePointer(h, 0), "SetFilePointer"); // asks for offset -1
    EXPECT_FATAL_STOP(SetFilePointer(h, -3), "SetFilePointer");
    EXPECT_FATAL_STOP(MoveFilePointer(h, -100), "MoveFilePointer");
}

TEST_F(Files, CopyMovesCountBytesBetweenCurrentPositions) {
    std::string data(5000 + 30, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // 2048 is not a multiple of 251 (the remainder is 40), so a chunk copied twice or to the
        // wrong place would not match the expected bytes.
        data[i] = static_cast<char>(i % 251);
    }
    put(path("src"), data);
    put(path("dst"), "head");
    const int32_t source = open(path("src"), file::OpenExisting, file::AccessRead);
    const int32_t target = open(path("dst"), file::OpenExisting);
    ASSERT_GT(source, 0);
    ASSERT_GT(target, 0);

    // A count of zero or less is no error: neither position moves and the target keeps its
    // content.
    CopyFileData(target, source, 0);
    CopyFileData(target, source, -7);
    EXPECT_EQ(position(source), 1);
    EXPECT_EQ(position(target), 1);
    EXPECT_EQ(get(path("dst")), "head");

    // Source position 11 is offset 10 and ends at 5011; target position 3 keeps "he" and ends at
    // 5003.
    SetFilePointer(source, 11);
    SetFilePointer(target, 3);
    CopyFileData(target, source, 5000); // 2048 + 2048 + 904
    EXPECT_EQ(position(source), 5011);
    EXPECT_EQ(position(target), 5003);
    EXPECT_EQ(get(path("dst")), "he" + data.substr(10, 5000));

    // The source has 5030 bytes and 5010 are behind the position. The stop names ReadFile because
    // the copy reads through that routine.
    EXPECT_FATAL_STOP(CopyFileData(target, source, 21), "ReadFile"); // 20 bytes are left
}

TEST_F(Files, CloseDeletesInModeOneAndStopsOnAnyOtherModeOrAFailedDelete) {
    const std::string kept = path("kept");
    const std::string gone = path("gone");
    const int32_t a = open(kept, file::CreateNew);
    const int32_t b = open(gone, file::CreateNew);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    close(a, kept, 0);
    EXPECT_TRUE(fs::exists(kept));
    close(b, gone, 1);
    EXPECT_FALSE(fs::exists(gone));

    const int32_t c = open(kept, file::OpenExisting);
    ASSERT_GT(c, 0);
    // The mode is refused before anything is closed: the handle must survive both stops for the
    // plain close below to succeed.
    EXPECT_FATAL_STOP(CloseFile(c, kept.c_str(), 2), "CloseFile");
    EXPECT_FATAL_STOP(CloseFile(c, kept.c_str(), -1), "CloseFile");
    EXPECT_TRUE(fs::exists(kept));
    close(c);
    EXPECT_FATAL_STOP(CloseFile(c, kept.c_str(), 0), "CloseFile"); // already closed

    // A file to delete that is gone already (its temporary folder cleaned away) is no fault;
    // one that cannot be deleted is.
    const int32_t d = open(gone, file::CreateNew);
    ASSERT_GT(d, 0);
    fs::remove(gone);
    close(d, gone, 1);
    // A folder with something in it cannot be removed, so the delete is sure to fail. The handle
    // belongs to another file, as CloseFile deletes by name.
    const std::string folder = path("folder");
    fs::create_directories(folder + "/inside");
    const int32_t e = open(kept, file::OpenExisting);
    ASSERT_GT(e, 0);
    EXPECT_FATAL_STOP(close(e, folder, 1), "CloseFile");
    EXPECT_TRUE(fs::exists(folder + "/inside"));
}

TEST_F(Files, OpenFailuresGiveHandleZeroAndNeverStop) {
    const std::string file = path("x");
    EXPECT_EQ(open(file, file::OpenExisting), 0);
    EXPECT_EQ(open(file, file::TruncateExisting), 0);
    EXPECT_EQ(open(scratch_.dir(), file::OpenExisting, file::AccessRead), 0); // a folder
    EXPECT_EQ(open(path("no/such/folder"), file::CreateAlways), 0);
    int32_t handle = -1;
    // A null name counts as a failed open, just like a missing file.
    CreateFileHandle(handle, nullptr, file::OpenAlways, file::AccessReadWrite);
    EXPECT_EQ(handle, 0);

    const int32_t held = open(file, file::CreateNew);
    ASSERT_GT(held, 0);
    WriteFile(held, 1, "data", 4);
    EXPECT_EQ(open(file, file::CreateNew), 0);
    EXPECT_EQ(open(file, file::OpenExisting, file::AccessRead), 0); // held: refused
    EXPECT_EQ(open(file, file::CreateAlways), 0);                   // and not emptied
    EXPECT_EQ(get(file), "data");
    close(held);
    // The hold on the file ends with its handle, so the same open that was refused above now
    // works.
    const int32_t again = open(file, file::OpenExisting, file::AccessRead);
    EXPECT_GT(again, 0);
    EXPECT_TRUE(dialogs_.fatalStops.empty());
}

TEST_F(Files, SizesAndPositionsBeyondThirtyTwoBitsStopRatherThanWrap) {
    const std::string file = path("sparse");
    const int32_t h = open(file, file::CreateNew);
    ASSERT_GT(h, 0);
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    ASSERT_EQ(::ftruncate(h, Max), 0); // sparse: takes no room
    EXPECT_EQ(size(h), Max);
    SetFilePointer(h, Max);
    EXPECT_EQ(position(h), Max);
    // The move itself succeeds. Only reporting the position stops, because 2^31 does not fit in 32
    // signed bits.
    MoveFilePointer(h, 1); // offset 2^31 - 1, position 2^31
    int32_t p = 0;
    EXPECT_FATAL_STOP(LoadFilePointer(h, p), "LoadFilePointer");
    // Widened to 64 bits before adding, since Max + 1 would overflow an int32_t.
    ASSERT_EQ(::ftruncate(h, int64_t{Max} + 1), 0);
    int32_t s = 0;
    EXPECT_FATAL_STOP(GetFileSize(h, s), "GetFileSize");
}

// A save must never look done unless every byte reached the file: a write the system cuts
// short is a failure the command reports (with the file and the reason), not a stop.
TEST_F(Files, AShortWriteFailsWithTheFileAndTheReason) {
    const int32_t h = open(path("limited"), file::CreateNew);
    ASSERT_GT(h, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; a process may raise that again up to the hard limit, so it
    // can be restored afterwards.
    small.rlim_cur = 1000;
    // By default this signal ends the process. When it is ignored, a write beyond the limit fails
    // with EFBIG, which the routine can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string data(1500, 'q');
    int error = 0;
    std::string file;
    try {
        WriteFile(h, 1, data.data(), 1500); // the system takes the first 1000 bytes
    } catch (const posix::WriteError& e) {
        error = e.error();
        file = e.path();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal handling hold for the whole process, so both are put back before
    // the checks, outside the try block.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, EFBIG);
    // The scratch path may lead through a symbolic link, so the reported path is compared with the
    // resolved one.
    EXPECT_EQ(fs::path(file), fs::canonical(path("limited")));
    // The bytes written before the failure stay in the file; the routine does not undo them.
    EXPECT_EQ(size(h), 1000);
}

TEST_F(Files, EveryRoutineStopsWithItsNameOnABadHandle) {
    // A read-only handle for the writes, a closed one and "no file" for everything.
    const std::string file = path("ro");
    put(file, "abc");
    const int32_t readOnly = open(file, file::OpenExisting, file::AccessRead);
    ASSERT_GT(readOnly, 0);
    const int32_t closed = open(path("closed"), file::CreateNew);
    ASSERT_GT(closed, 0);
    close(closed);
    char buffer[4] = {};
    int32_t out = 0;
    // Each entry takes only the handle, so one loop can try them all. The write of 0 bytes and the
    // move by 0 show that a bad handle is noticed even when there is nothing to do.
    const struct {
        const char* name;
        std::function<void(int32_t)> call;
    } routines[] = {
        {"ReadFile", [&](int32_t h) { ReadFile(h, 1, buffer, 1); }},
        {"WriteFile", [&](int32_t h) { WriteFile(h, 1, buffer, 1); }},
        {"WriteFile", [&](int32_t h) { WriteFile(h, 0, buffer, 0); }},
        {"TruncateFile", [&](int32_t h) { TruncateFile(h, 1); }},
        {"GetFileSize", [&](int32_t h) { GetFileSize(h, out); }},
        {"LoadFilePointer", [&](int32_t h) { LoadFilePointer(h, out); }},
        {"SetFilePointer", [&](int32_t h) { SetFilePointer(h, 1); }},
        {"MoveFilePointer", [&](int32_t h) { MoveFilePointer(h, 0); }},
        {"CloseFile", [&](int32_t h) { CloseFile(h, nullptr, 0); }},
    };
    for (const auto& r : routines) {
        // No file is opened after the close above, so the closed number does not come to stand for
        // another file.
        for (int32_t h : {0, closed}) {
            SCOPED_TRACE(std::string(r.name) + " on " + std::to_string(h));
            EXPECT_FATAL_STOP(r.call(h), r.name);
        }
    }
    // This handle is valid but lacks write access, and the file must come through both stops
    // unchanged.
    EXPECT_FATAL_STOP(WriteFile(readOnly, 1, "z", 1), "WriteFile");
    EXPECT_FATAL_STOP(TruncateFile(readOnly, 1), "TruncateFile");
    EXPECT_EQ(get(file), "abc");
}

} // namespace
} // namespace ruv
