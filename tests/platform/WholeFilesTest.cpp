// Whole-file replacement: at every moment the name holds the old file or the new one, whole;
// a refused write leaves it as it was; the backup is the old one; links and modes are kept.
#include "platform/posix/WholeFiles.h"
#include "platform/posix/Files.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::posix {
namespace {

namespace fs = std::filesystem;

// The fault the hook plays: at the given occurrence of the step, fail with error (or, with
// error 0, end the process as kill -9 would).
FileStep faultStep = FileStep::Write;
int faultOccurrence = 0;
int faultError = 0;
int faultSeen = 0;
bool faultNamed = false; // the file system makes no unnamed files

int playFault(FileStep step) {
    if (step == FileStep::Unnamed && faultNamed) {
        return EOPNOTSUPP;
    }
    if (step != faultStep || ++faultSeen != faultOccurrence) {
        return 0;
    }
    if (faultError == 0) {
        ::raise(SIGKILL);
    }
    return faultError;
}

void armFault(FileStep step, int occurrence, int error, bool named = false) {
    faultNamed = named;
    faultStep = step;
    faultOccurrence = occurrence;
    faultError = error;
    faultSeen = 0;
    SetFileFault(playFault);
}

class WholeFiles : public ::testing::Test {
protected:
    void TearDown() override { SetFileFault(nullptr); }

    std::string path(const std::string& name) const { return scratch_.path(name); }
    static std::string get(const std::string& file) { return test::ScratchFolder::get(file); }
    // The names in the scratch folder other than the given ones: what a save left behind.
    std::vector<std::string> strays(std::initializer_list<std::string> known) const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(scratch_.dir())) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                left.push_back(name);
            }
        }
        return left;
    }

    // The new content written in three writes, so that a fault can strike between them.
    static bool replace(const std::string& target, const std::string& backup) {
        const int32_t fd = BeginReplace(target);
        if (fd == 0) {
            return false;
        }
        for (const char* part : {"NEW-", "CONTENT-", "WHOLE"}) {
            if (!WriteFully(fd, part, std::char_traits<char>::length(part))) {
                AbandonReplace(fd);
                return false;
            }
        }
        return CommitReplace(fd, backup);
    }

    test::ScratchFolder scratch_;
};

constexpr const char* OldContent = "old document, every byte of it";
constexpr const char* NewContent = "NEW-CONTENT-WHOLE";

TEST_F(WholeFiles, ACommittedReplacementKeepsModeBackupAndLinks) {
    const std::string target = path("Trave.ruv");
    test::ScratchFolder::put(target, OldContent);
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(replace(target, target + ".Backup"));
    EXPECT_EQ(get(target), NewContent);
    EXPECT_EQ(get(target + ".Backup"), OldContent);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The backup is a file of its own: a later save does not change it through a link.
    ASSERT_TRUE(replace(target, ""));
    EXPECT_EQ(get(target + ".Backup"), OldContent);
    EXPECT_TRUE(strays({"Trave.ruv", "Trave.ruv.Backup"}).empty());

    // Through a symbolic link the file it names is replaced and the link stays a link.
    const std::string link = path("Collegamento.ruv");
    fs::create_symlink(target, link);
    const std::string written = SaveTarget(link);
    EXPECT_EQ(fs::path(written), fs::weakly_canonical(target));
    ASSERT_TRUE(replace(written, ""));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(get(link), NewContent);

    // A new file gets the mode of the umask.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(replace(path("Nuovo.ruv"), path("Nuovo.ruv.Backup")));
    ::umask(mask);
    ASSERT_EQ(::stat(path("Nuovo.ruv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(fs::exists(path("Nuovo.ruv.Backup")));
}

// Every step of the file layer refused in turn: the target stays byte for byte as it was and
// nothing is left beside it.
TEST_F(WholeFiles, ARefusedStepLeavesTheTargetAsItWas) {
    const struct {
        FileStep step;
        int occurrence;
        bool backupReplaced; // the backup step had run before the refusal
    } cases[] = {
        {FileStep::Write, 1, false},  {FileStep::Write, 3, false}, {FileStep::Sync, 1, false},
        {FileStep::Rename, 1, false}, {FileStep::Rename, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.occurrence);
        const std::string target = path("Trave.ruv");
        test::ScratchFolder::put(target, OldContent);
        test::ScratchFolder::put(target + ".Backup", "older backup");
        armFault(c.step, c.occurrence, ENOSPC);
        EXPECT_FALSE(replace(target, target + ".Backup"));
        EXPECT_EQ(errno, ENOSPC);
        SetFileFault(nullptr);
        EXPECT_EQ(get(target), OldContent);
        EXPECT_EQ(get(target + ".Backup"), c.backupReplaced ? OldContent : "older backup");
        EXPECT_EQ(strays({"Trave.ruv", "Trave.ruv.Backup"}), std::vector<std::string>{});
    }
    // Where hard links are not allowed the backup is a copy.
    const std::string target = path("Trave.ruv");
    test::ScratchFolder::put(target, OldContent);
    armFault(FileStep::Link, 1, EPERM);
    EXPECT_TRUE(replace(target, target + ".Backup"));
    EXPECT_EQ(get(target), NewContent);
    EXPECT_EQ(get(target + ".Backup"), OldContent);
    // A folder that cannot be flushed leaves the new file whole under its name.
    armFault(FileStep::SyncFolder, 1, EIO);
    EXPECT_TRUE(replace(target, ""));
    EXPECT_EQ(get(target), NewContent);
}

// A save killed (SIGKILL) at each step, in a child process, with the new file unnamed until
// it is whole and, where the file system cannot do that, named from the start: the name is the
// old file or the new one, whole, the backup, when there is one, is the old file, and the next
// save removes whatever the killed one left.
TEST_F(WholeFiles, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileWholeAndNothingAfterTheNext) {
    const struct {
        FileStep step;
        int occurrence;
        bool done;   // the new file had taken the name
        bool backup; // the backup had taken its name
    } cases[] = {
        {FileStep::Write, 1, false, false},    {FileStep::Write, 2, false, false},
        {FileStep::Write, 3, false, false},    {FileStep::Sync, 1, false, false},
        {FileStep::Link, 1, false, false},     {FileStep::Rename, 1, false, false},
        {FileStep::Name, 1, false, true},      {FileStep::Rename, 2, false, true},
        {FileStep::SyncFolder, 1, true, true},
    };
    for (const bool named : {false, true}) {
        for (const auto& c : cases) {
            if (named && c.step == FileStep::Name) {
                continue; // a named file is never named again
            }
            SCOPED_TRACE(std::to_string(static_cast<int>(c.step) * 10 + c.occurrence) +
                         (named ? " named" : " unnamed"));
            const std::string target = path("Trave.ruv");
            test::ScratchFolder::put(target, OldContent);
            fs::remove(target + ".Backup");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                armFault(c.step, c.occurrence, 0, named);
                replace(target, target + ".Backup");
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            EXPECT_EQ(get(target), c.done ? NewContent : OldContent);
            EXPECT_EQ(fs::exists(target + ".Backup"), c.backup);
            if (fs::exists(target + ".Backup")) {
                EXPECT_EQ(get(target + ".Backup"), OldContent);
            }
            // What a killed save leaves beside the name is only its own new file, and named so
            // that it tells which process made it; an unnamed file leaves nothing until it is
            // whole and the backup is in place.
            const std::string killed = "-" + std::to_string(child) + "-";
            const std::vector<std::string> left = strays({"Trave.ruv", "Trave.ruv.Backup"});
            for (const std::string& name : left) {
                EXPECT_EQ(name.rfind("~$Trave.ruv", 0), 0u) << name;
                EXPECT_NE(name.find(killed), std::string::npos) << name;
            }
            if (!named && !(c.step == FileStep::Rename && c.occurrence <= 2)) {
                EXPECT_EQ(left, std::vector<std::string>{});
            }
            ASSERT_TRUE(replace(target, target + ".Backup"));
            EXPECT_EQ(strays({"Trave.ruv", "Trave.ruv.Backup"}), std::vector<std::string>{});
        }
    }
}

// Only the leftovers of processes that are gone are removed; a save under way in another
// process, and files that merely look alike, stay.
TEST_F(WholeFiles, TheFilesOfSavesStillUnderWayStay) {
    const std::string target = path("Trave.ruv");
    armFault(FileStep::Write, 0, 0, true);
    const int32_t fd = BeginReplace(target); // this process's own, under way
    ASSERT_NE(fd, 0);
    const std::vector<std::string> mine = strays({});
    ASSERT_EQ(mine.size(), 1u);
    for (const char* name : {"~$Trave.ruv.1A2B3C", "~$Trave.ruv.1A2B3C-00000000-1-1",
                             "~$Trave.ruv.Backup.1A2B3C-zz-1-1", "Trave.ruv.1A2B3C"}) {
        test::ScratchFolder::put(path(name), "not ours to judge");
    }
    EXPECT_EQ(RemoveDeadReplacements(scratch_.dir()), 0);
    EXPECT_EQ(strays({}).size(), 5u);
    ASSERT_TRUE(WriteFully(fd, "x", 1));
    EXPECT_TRUE(CommitReplace(fd, ""));
    EXPECT_EQ(get(target), "x");
}

TEST_F(WholeFiles, TheReasonIsSaidInItalian) {
    EXPECT_EQ(ErrorReason(ENOSPC), "spazio esaurito sul disco");
    EXPECT_EQ(ErrorReason(EDQUOT), "superata la quota di spazio disponibile");
    EXPECT_EQ(ErrorReason(EIO), "errore di lettura o scrittura sul disco");
    EXPECT_EQ(ErrorReason(12345), "errore di sistema 12345");
}

} // namespace
} // namespace ruv::posix
