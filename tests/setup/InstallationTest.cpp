// The installation sequence on a staging root in a scratch folder, with a medium made by the
// test, scripted pages and boxes, and the home and XDG folders inside the scratch folder.
#include "setup/Installation.h"
#include "setup/SetupOptions.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/DiskFaults.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;
using setup::OptionsRow;

// Runs the whole installation in a scratch folder and checks what it leaves there. A test first
// queues what the user will do, page edits with their results and answers to message boxes, then
// calls setup::RunInstallation, which takes them from the queues as it opens pages and boxes.
// Afterwards the test looks at the tree under root, the desktop and menu entries under home, and
// the recorded boxes and progress calls. Whatever the run will ask must be queued before it
// starts. Tests that install several times in a row call setup::ResetSetupState between runs, to
// begin again from fresh state.
class InstallationTest : public StagedSetupTest {
protected:
    void SetUp() override {
        StagedSetupTest::SetUp();
        // The base SetUp has to come first, since it gives medium and root the values used from
        // here on.
        PutFile(medium + "/zelvano", "setup", 0755);
        PutFile(medium + "/Ruv/System/ruv", "program", 0755);
        PutFile(medium + "/Ruv/System/Ruv.GRC", "grc");
        PutFile(medium + "/Ruv/Leggimi.txt", "top");
        // This hidden file, the folder sotto and the pipe below are there to be left out: the copy
        // takes plain files at the top of Ruv and the folders it knows, such as Manuale and
        // Esempi.
        PutFile(medium + "/Ruv/.nascosto", "hidden");
        PutFile(medium + "/Ruv/sotto/dentro.txt", "nested");
        ::mkfifo((medium + "/Ruv/tubo").c_str(), 0644);
        PutFile(medium + "/Ruv/Manuale/manuale.pdf", "manual");
        PutFile(medium + "/Ruv/Esempi/trave.ruv", "example");
        PutFile(medium + "/Vettra/leggimi", "cad notes");
        // The name fits setup::IsCadExecutableName, so the installed path of this file is what
        // Ruv.Cad must contain.
        PutFile(medium + "/Vettra/vtrlq7.exe", "cad", 0755);
        // These are paths and nothing more. No folder is made for them here, so a test can still
        // check that root does not exist after a run that stopped early.
        program = root + "/opt/VelmoraSoftware";
        data = root + "/var/opt/VelmoraSoftware";
    }

    // A page the user confirms: the mode chosen, the name typed, the boxes as given.
    void confirmPage(int32_t mode, const std::string& name = "", int boxes = 1) {
        // The edit runs later, inside RunInstallation, when this call has long returned; hence the
        // capture by value.
        dialogs.dialogEdits.push_back([=](InputDescriptor& page) {
            // The row is read from the page, changed in a few fields and written back, so what the
            // setup itself filled in stays. With an empty name the folder offered by the page is
            // kept, which is Ruv in these tests.
            OptionsRow r = ReadPageRow<OptionsRow>(page);
            r.newInstallation = mode == 1;
            r.modifyInstallation = mode == 2;
            if (!name.empty()) {
                setup::SetField(r.folderName, name);
            }
            r.desktopIcon = boxes;
            r.startMenuIcon = boxes;
            WritePageRow(page, r);
            int32_t error = 0;
            // The page's own check runs on the scripted row, so a script that builds a page the
            // setup would reject fails here and not later in the sequence.
            setup::InputControl(page, error);
            EXPECT_EQ(error, 0);
        });
        // Result 1 confirms the page and 2 cancels it. One edit and one result are queued per
        // page, to keep the two queues in step.
        dialogs.dialogResults.push_back(1);
    }
    void cancelPage() {
        // The edit does nothing, but it holds this page's place in the queue of edits.
        dialogs.dialogEdits.push_back([](InputDescriptor&) {});
        dialogs.dialogResults.push_back(2);
    }
    std::string desktopEntry() const { return home + "/Desktop/Ruv.desktop"; }
    std::string menuEntry() const {
        return home + "/.local/share/applications/VelmoraSoftware/Ruv.desktop";
    }

    std::string program, data;
};

TEST_F(InstallationTest, ThePageOpensWithNoModeChosen) {
    // The user picks the mode, even over an installation that is there.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "none");
        if (existing) {
            PutFile(program + "/Ruv/System/ruv", "older program", 0755);
        }
        OptionsRow shown{};
        // The row is copied out while the page is open; the capture by reference is good because
        // the run ends before shown goes out of scope.
        dialogs.dialogEdits.push_back(
            [&shown](InputDescriptor& page) { shown = ReadPageRow<OptionsRow>(page); });
        dialogs.dialogResults.push_back(2);
        EXPECT_FALSE(setup::RunInstallation());
        EXPECT_EQ(shown.newInstallation, 0);
        EXPECT_EQ(shown.modifyInstallation, 0);
    }
}

TEST_F(InstallationTest, NewInstallationBuildsTheTreeThePathFileAndBothEntries) {
    confirmPage(1);
    EXPECT_TRUE(setup::RunInstallation());

    const std::string install = program + "/Ruv";
    EXPECT_EQ(ScratchFolder::get(install + "/System/ruv"), "program");
    EXPECT_EQ(ModeOf(install + "/System/ruv"), 0755u);
    EXPECT_EQ(ModeOf(install + "/System/Ruv.GRC"), 0644u);
    EXPECT_EQ(ScratchFolder::get(install + "/Leggimi.txt"), "top");
    EXPECT_EQ(ScratchFolder::get(install + "/Manuale/manuale.pdf"), "manual");
    EXPECT_EQ(ScratchFolder::get(install + "/Esempi/trave.ruv"), "example");
    EXPECT_EQ(ModeOf(program + "/Vettra/vtrlq7.exe"), 0755u);
    // symlink_status looks at the name itself, so a link with a missing target would count as
    // present too.
    for (const char* skipped : {"/.nascosto", "/sotto", "/tubo"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(install + skipped))) << skipped;
    }
    for (const std::string& folder :
         {install, install + "/System", program + "/Vettra", data + "/Ruv"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0755u) << folder;
    }
    // The data folder is made but receives no file from the medium.
    EXPECT_TRUE(fs::is_empty(data + "/Ruv"));
    // No temporary file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // rfind with position 0 can match only at the start of the name, so npos means that the
        // name does not begin with the prefix.
        EXPECT_EQ(entry.path().filename().string().rfind(".zelvano", 0), std::string::npos);
    }

    const std::string cad = ScratchFolder::get(install + "/System/Ruv.Cad");
    // The path file ends with one zero byte. It is added as a string of length 1, because a
    // literal "\0" would be taken as an empty C string and add nothing.
    EXPECT_EQ(cad, program + "/Vettra/vtrlq7.exe" + std::string(1, '\0'));
    EXPECT_EQ(ModeOf(install + "/System/Ruv.Cad"), 0644u);

    EXPECT_NE(ScratchFolder::get(desktopEntry()).find("Exec=" + install + "/System/ruv %f\n"),
              std::string::npos);
    EXPECT_NE(ScratchFolder::get(menuEntry()).find("Comment=Analisi della trave continua\n"),
              std::string::npos);
    // The line break inside the comment is stored as the four characters \r\n spelled out, so the
    // value stays on one line of the entry; the last \n is the real end of that line.
    EXPECT_NE(ScratchFolder::get(desktopEntry())
                  .find("Comment=Percorso:\\r\\n(" + install + "/System)\n"),
              std::string::npos);
    EXPECT_EQ(ModeOf(desktopEntry()), 0755u);

    // Progress: open, 5, 5, 10, 15 ... 90, 100, close; never with a cancel button.
    std::vector<int32_t> values;
    // Mode 2 calls carry a percentage. The opening call, mode 0, and the closing one, mode 3, are
    // checked apart below.
    for (const ProgressCall& call : progress) {
        if (call.mode == 2) {
            values.push_back(call.value);
            EXPECT_EQ(call.text, "Copia files");
        }
    }
    std::vector<int32_t> expected = {5, 5, 10};
    // Adds 16 values, 15 to 90 in steps of 5. With the three before and the final 100 the run must
    // report 20 values, and 95 is not among them.
    for (int32_t p = 15; p <= 90; p += 5) {
        expected.push_back(p);
    }
    expected.push_back(100);
    EXPECT_EQ(values, expected);
    // Stops the test on an empty list, where front() and back() would be undefined.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front().mode, 0);
    EXPECT_EQ(progress.front().text, "Installazione");
    EXPECT_EQ(progress.back().mode, 3);
    EXPECT_TRUE(dialogs.messageBoxes.empty()) << "no question as administrator";
}

TEST_F(InstallationTest, MediumWithoutTheProgramEndsBeforeThePage) {
    fs::remove(medium + "/Ruv/System/ruv");
    // A name that merely begins with ruv must not pass for the program.
    PutFile(medium + "/Ruv/System/ruvx", "not it", 0755);
    EXPECT_FALSE(setup::RunInstallation());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(10402)});
    EXPECT_TRUE(dialogs.dialogs.empty());
    // Not even the root folder has been made, so the medium is checked before anything is written.
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(InstallationTest, ProgramFileWithExtensionInAnyCaseIsFoundAndStarted) {
    fs::rename(medium + "/Ruv/System/ruv", medium + "/Ruv/System/RUV.exe");
    confirmPage(1);
    setup::RunInstallation();
    // The entry uses the file name as the medium spells it, RUV.exe, and not a fixed lower-case
    // name.
    EXPECT_NE(ScratchFolder::get(menuEntry()).find("/Ruv/System/RUV.exe %f\n"), std::string::npos);
}

TEST_F(InstallationTest, NotAdministratorAsksAndCancelEnds) {
    // Replaces the user id 0 set by the fixture, with which this question is not asked.
    setup::System().effectiveUid = [] { return 1000u; };
    dialogs.messageBoxAnswers.push_back(mb::IdCancel);
    EXPECT_FALSE(setup::RunInstallation());
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, text(10121));
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Attenzione");
    EXPECT_EQ(dialogs.messageBoxes[0].type, 0x1u | mb::IconWarning);
    EXPECT_TRUE(dialogs.dialogs.empty());
}

TEST_F(InstallationTest, ExistingFoldersAskWithTheFullPathAndNoShowsThePageAgain) {
    fs::create_directories(program + "/Prova");
    fs::create_directories(data + "/Prova");
    confirmPage(1, "Prova");
    // The first No is for the program folder, yet the data folder is still asked about and gets
    // the first Yes. One No is enough to bring the page back, where both questions come again and
    // take the last two answers: four boxes for two pages.
    dialogs.messageBoxAnswers = {mb::IdNo, mb::IdYes, mb::IdYes, mb::IdYes};
    // The page comes back with the name typed; then both questions are answered Yes.
    dialogs.dialogEdits.push_back([](InputDescriptor& page) {
        EXPECT_STREQ(ReadPageRow<OptionsRow>(page).folderName, "Prova");
    });
    dialogs.dialogResults.push_back(1);
    EXPECT_TRUE(setup::RunInstallation());
    ASSERT_EQ(dialogs.dialogs.size(), 2u);
    // Box texts are single-byte strings in code page 1252, where E8 is the accented e. The space
    // after it also ends the hex escape, which would otherwise swallow a following e as another
    // digit.
    const std::vector<std::string> expected = {
        "La directory specificata:\n" + program + "/Prova\n\xE8 esistente.\nSovrascrivere?",
        "La directory specificata:\n" + data + "/Prova\n\xE8 esistente.\nSovrascrivere?",
    };
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{expected[0], expected[1], expected[0], expected[1]}));
    EXPECT_EQ(dialogs.messageBoxes[0].type, mb::YesNo | mb::IconWarning);
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Attenzione");
    EXPECT_EQ(ScratchFolder::get(program + "/Prova/System/ruv"), "program");
}

TEST_F(InstallationTest, ModifyNeedsBothFoldersAndTheSystemFolder) {
    // The program folder exists without System, and the data folder is missing, so one confirmed
    // page yields both messages.
    fs::create_directories(program + "/Ruv");
    confirmPage(2);
    // After the messages the page opens again, and this second script is what ends the run.
    cancelPage();
    EXPECT_FALSE(setup::RunInstallation()) << "cancelled";
    const std::vector<std::string> expected = {
        "Installazione esistente incompleta: manca la cartella System:\n" + program + "/Ruv/System",
        "La directory specificata:\n" + data + "/Ruv\nnon esiste.",
    };
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(dialogs.dialogs.size(), 2u);
    // Modifying reports the missing folder and does not create it.
    EXPECT_FALSE(fs::exists(program + "/Ruv/System"));
}

TEST_F(InstallationTest, ModifyRewritesALongerPathFileAndTheCopiedFiles) {
    fs::create_directories(program + "/Ruv/System");
    fs::create_directories(data + "/Ruv");
    // Much longer than the new path, so a rewrite that did not shorten the file would leave a tail
    // of o's and fail the comparison. The spelling differs from the medium's Ruv.Cad, and both
    // files must end up with the new path.
    PutFile(program + "/Ruv/System/Ruv.CAD", std::string(300, 'o'));
    PutFile(program + "/Ruv/System/ruv", "old program", 0700);
    // The medium's own path file must not replace the one written for this installation.
    PutFile(medium + "/Ruv/System/Ruv.Cad", "/somewhere/else");
    confirmPage(2);
    setup::RunInstallation();
    for (const char* name : {"/Ruv/System/Ruv.CAD", "/Ruv/System/Ruv.Cad"}) {
        EXPECT_EQ(ScratchFolder::get(program + name),
                  program + "/Vettra/vtrlq7.exe" + std::string(1, '\0'))
            << name;
    }
    EXPECT_EQ(ScratchFolder::get(program + "/Ruv/System/ruv"), "program");
    EXPECT_EQ(ModeOf(program + "/Ruv/System/ruv"), 0755u);
}

TEST_F(InstallationTest, CadExecutableRule) {
    struct Case {
        const char* name;
        bool matches;
    };
    // A match is vtrl plus exactly two characters, in any case, with .exe or no extension. So
    // vtrlq7.exe passes, while vtrl1.exe has one character too few and vtrl012 one too many.
    const Case cases[] = {{"vtrlq7.exe", true}, {"VTRL01", true},     {"Vtrl01.Exe", true},
                          {"vtrl1.exe", false}, {"vtrl012", false},   {"vtrl01.exe.bak", false},
                          {"xtrl01", false},    {"vtrl01.com", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(setup::IsCadExecutableName(c.name), c.matches) << c.name;
    }
}

TEST_F(InstallationTest, NoCadExecutableWritesNoPathFile) {
    // The other file in Vettra, leggimi, does not fit the name rule. Having no CAD program is no
    // error: the rest is installed and no box appears.
    fs::remove(medium + "/Vettra/vtrlq7.exe");
    confirmPage(1);
    setup::RunInstallation();
    EXPECT_TRUE(fs::exists(program + "/Ruv/System/ruv"));
    EXPECT_FALSE(fs::exists(program + "/Ruv/System/Ruv.Cad"));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

// A file that cannot be copied is named with the cause, and nothing of the medium takes its
// place: the files installed before stay as they were, and no entry points to the program.
TEST_F(InstallationTest, AFailedCopyIsNamedAndPutsNothingInPlace) {
    // A folder where a file must go cannot be replaced by it.
    fs::create_directories(program + "/Ruv/Esempi/trave.ruv");
    // Program folder Ruv now exists and the data folder does not, so a single question comes and a
    // single Yes is queued.
    PutFile(program + "/Ruv/System/ruv", "older program");
    confirmPage(1, "", 1);
    dialogs.messageBoxAnswers.push_back(mb::IdYes); // the program folder exists
    EXPECT_FALSE(setup::RunInstallation()) << "not every file installed";
    // The bracketed mark in the table text is the place for the file and the cause; the second
    // expected box shows the same text with it filled in.
    EXPECT_EQ(text(10506), "ERRORE. Installazione non completata (CP).\nFile non copiato:\n[\xA7V]"
                           "\nNessun file del programma \xE8 stato installato o sostituito.");
    const std::vector<std::string> expected = {
        "La directory specificata:\n" + program + "/Ruv\n\xE8 esistente.\nSovrascrivere?",
        "ERRORE. Installazione non completata (CP).\nFile non copiato:\n" + program +
            "/Ruv/Esempi/trave.ruv: il nome \xE8 quello di una cartella\nNessun file del "
            "programma \xE8 stato installato o sostituito."};
    EXPECT_EQ(boxTexts(), expected);
    // This file could have been replaced without trouble. It stays old because one failed copy,
    // here trave.ruv, holds back the whole set.
    EXPECT_EQ(ScratchFolder::get(program + "/Ruv/System/ruv"), "older program");
    EXPECT_FALSE(fs::exists(program + "/Ruv/Leggimi.txt"));
    EXPECT_FALSE(fs::exists(program + "/Ruv/System/Ruv.Cad"));
    EXPECT_FALSE(fs::exists(desktopEntry()));
    EXPECT_FALSE(fs::exists(menuEntry()));
    for (const auto& entry : fs::recursive_directory_iterator(program)) {
        EXPECT_NE(entry.path().filename().string().rfind(".zelvano-", 0), 0u) << entry.path();
    }
}

// On a target disk that fills, the file that did not fit is named with the cause; nothing of
// the medium is left on it, and no menu entry, icon or file type points to a program that is
// not there.
TEST_F(InstallationTest, AFullDiskNamesTheFileAndLeavesNoEntry) {
    // At 512 KiB this file cannot fit on the 128k disk, whatever else is copied before it.
    PutFile(medium + "/Ruv/Esempi/grande.ruv", std::string(512 * 1024, 'x'));
    const std::string opt = root + "/opt";
    fs::create_directories(opt);
    // The body returns its findings as one number with a bit for each check. An answer of 6, for
    // example, is 2 + 4: the box was not as expected and files were left behind.
    const int answer = OnSmallDisk(opt, "128k", [&] {
        confirmPage(1);
        const bool installed = setup::RunInstallation();
        const std::vector<std::string> boxes = boxTexts();
        const std::string said = program + "/Ruv/Esempi/grande.ruv: spazio esaurito sul disco";
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(opt)) {
            // Counts regular files; folders already made may remain.
            files += entry.is_regular_file() ? 1 : 0;
        }
        // The box count is tested before boxes[0] is read, so an empty list sets bit 2 without an
        // access out of range.
        const int wrong = (installed ? 1 : 0) |
                          (boxes.size() != 1 || boxes[0].find(said) == std::string::npos ? 2 : 0) |
                          (files != 0 ? 4 : 0) | (fs::exists(menuEntry()) ? 8 : 0) |
                          (fs::exists(desktopEntry()) ? 16 : 0);
        if (wrong & 2) {
            for (const std::string& box : boxes) {
                std::fprintf(stderr, "box: %s\n", box.c_str());
            }
        }
        return wrong;
    });
    if (answer == NoTmpfs) {
        GTEST_SKIP() << "no tmpfs in a mount namespace here";
    }
    EXPECT_EQ(answer, 0) << "1 installed, 2 not told, 4 files left, 8 menu entry, 16 desktop entry";
}

TEST_F(InstallationTest, AFileWhereAFolderGoesIsRefusedBeforeAnythingIsWritten) {
    // The path of the maker folder is taken by a plain file, so no folder can be made there.
    PutFile(program, "a file where the maker folder goes");
    confirmPage(1);
    EXPECT_FALSE(setup::RunInstallation());
    EXPECT_TRUE(dialogs.fatalStops.empty());
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find(program), std::string::npos);
    EXPECT_EQ(ScratchFolder::get(program), "a file where the maker folder goes");
    // The data folder lies in another branch, under var, and is still absent: the refusal comes
    // before any folder is made.
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(InstallationTest, FolderThatCannotBeMadeStops) {
    fs::create_directories(program);
    ::chmod(program.c_str(), 0555); // not even the owner may add to it
    // Root may write in spite of mode 0555, and then the failure under test would not happen. The
    // mode is put back before skipping, so the scratch folder can be cleared.
    if (::access(program.c_str(), W_OK) == 0) {
        ::chmod(program.c_str(), 0755);
        GTEST_SKIP() << "running as root: every folder can be written";
    }
    confirmPage(1);
    EXPECT_FATAL_STOP(setup::RunInstallation(), "CreateDirectory");
    ::chmod(program.c_str(), 0755);
    // The maker folder already exists, so Vettra inside it is the first folder that has to be
    // created and the one the box names.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(10501) + "\nCartella non creata:\n" +
                                                   program + "/Vettra: accesso negato"});
}

// On a read-only target the box keeps its words and adds the folder and the cause, as the
// copy step does.
TEST_F(InstallationTest, AReadOnlyTargetSaysWhyNoFolderIsMade) {
    const std::string opt = root + "/opt";
    // The folder must exist beforehand, as it is where the small disk is mounted.
    fs::create_directories(opt);
    const int answer = OnSmallDisk(
        opt, "64k",
        [&] {
            confirmPage(1);
            bool stopped = false;
            // The fatal stop arrives as an exception. Catching it here lets the body go on to
            // compare the boxes and return both results as bits.
            try {
                setup::RunInstallation();
            } catch (const test::FatalStopError& stop) {
                stopped = stop.routine() == "CreateDirectory";
            }
            const std::vector<std::string> boxes = boxTexts();
            // The disk is empty, so even the maker folder is missing, but the box names the full
            // path of the folder wanted, Vettra.
            const std::string said = text(10501) + "\nCartella non creata:\n" + program +
                                     "/Vettra: il disco \xE8 accessibile in sola lettura";
            for (const std::string& box : boxes) {
                std::fprintf(stderr, "box: %s\n", box.c_str());
            }
            return (stopped ? 0 : 1) | (boxes == std::vector<std::string>{said} ? 0 : 2);
        },
        MS_RDONLY);
    if (answer == NoTmpfs) {
        GTEST_SKIP() << "no tmpfs in a mount namespace here";
    }
    EXPECT_EQ(answer, 0) << "1 no stop in CreateDirectory, 2 not the box with the cause";
}

TEST_F(InstallationTest, EntriesFollowTheLastInstallationAndClearedBoxesWriteNone) {
    confirmPage(1, "", 0);
    setup::RunInstallation();
    EXPECT_TRUE(fs::exists(program + "/Ruv/System/ruv"));
    EXPECT_FALSE(fs::exists(desktopEntry()));
    // With the boxes cleared not even the menu folder for the entry is made.
    EXPECT_FALSE(fs::exists(home + "/.local/share/applications/VelmoraSoftware"));

    setup::ResetSetupState();
    confirmPage(1, "Ruv", 1);
    // The first run left both the program and the data folder of Ruv, so this one asks twice. The
    // third run uses the new name Prova and needs no answers.
    dialogs.messageBoxAnswers = {mb::IdYes, mb::IdYes};
    setup::RunInstallation();
    setup::ResetSetupState();
    confirmPage(1, "Prova", 1);
    setup::RunInstallation();
    for (const std::string& entry : {desktopEntry(), menuEntry()}) {
        const std::string content = ScratchFolder::get(entry);
        // Both entries have a fixed path that does not depend on the folder name, so the run for
        // Prova must have replaced the text written for Ruv.
        EXPECT_NE(content.find("/Prova/System/ruv %f\n"), std::string::npos) << entry;
        EXPECT_EQ(content.find("/Ruv/System/ruv"), std::string::npos) << entry;
    }
}

TEST_F(InstallationTest, ExpertPrefixOpensTheBasesForEditing) {
    dialogs.dialogEdits.push_back([](InputDescriptor& page) {
        OptionsRow r = ReadPageRow<OptionsRow>(page);
        // Typed as the folder name, this text installs nothing: confirming brings up a second
        // page, with the name back to Ruv and base folders that can be changed.
        setup::SetField(r.folderName, "=[QX]=");
        WritePageRow(page, r);
    });
    dialogs.dialogResults.push_back(1);
    const std::string base = root + "/altrove";
    dialogs.dialogEdits.push_back([base](InputDescriptor& page) {
        EXPECT_EQ(ItemWord(page, inputword::ItemControls, 11), 0);
        OptionsRow r = ReadPageRow<OptionsRow>(page);
        EXPECT_STREQ(r.folderName, "Ruv");
        r.newInstallation = 1;
        setup::SetField(r.programFolder, base + "/prog");
        setup::SetField(r.dataFolder, base + "/dati");
        WritePageRow(page, r);
    });
    dialogs.dialogResults.push_back(1);
    setup::RunInstallation();
    // The bases are used as typed, with the folder name added: base/prog gives base/prog/Ruv. They
    // already contain root, and it is not put in front again.
    EXPECT_TRUE(fs::exists(base + "/prog/Ruv/System/ruv"));
    EXPECT_TRUE(fs::is_directory(base + "/dati/Ruv"));
}

// Links planted in the target tree, to a file and to folders outside the root: nothing is
// written through them, nothing outside the root changes, and the setup says why it stops.
TEST_F(InstallationTest, PlantedLinksInTheTargetTreeAreRefusedNotFollowed) {
    // Beside root in the same scratch folder, so a write that followed a link would show up here.
    const std::string outside = scratch.path("outside");
    const std::string install = program + "/Ruv";
    const struct {
        const char* what;
        std::string link;   // planted in the tree
        std::string target; // outside the root
        bool folder;
    } plants[] = {
        {"path file", install + "/System/Ruv.Cad", outside + "/passwd", false},
        {"path file in another spelling", install + "/System/ruv.cad", outside + "/passwd", false},
        {"copied file", install + "/System/Ruv.GRC", outside + "/passwd", false},
        {"System folder", install + "/System", outside + "/sys", true},
        {"installation folder", install, outside + "/inst", true},
        {"maker folder", program, outside + "/maker", true},
        {"CAD folder", program + "/Vettra", outside + "/cad", true},
        {"data folder", data + "/Ruv", outside + "/data", true},
        {"opt under the root", root + "/opt", outside + "/opt", true},
    };
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.what);
        // Each case starts from empty trees. remove_all deletes a link itself and not what it
        // points to, and outside is cleared separately.
        fs::remove_all(root);
        fs::remove_all(outside);
        fs::create_directories(outside);
        if (plant.folder) {
            fs::create_directories(plant.target);
        } else {
            ScratchFolder::put(plant.target, "secret");
        }
        // Makes the real folders above the link, so that the link is the only irregular thing on
        // the path.
        fs::create_directories(fs::path(plant.link).parent_path());
        fs::create_symlink(plant.target, plant.link);
        dialogs.messageBoxes.clear();
        dialogs.messageBoxAnswers.clear();
        // Some plants leave the program or data folder already present, and the setup may ask to
        // overwrite it. Two Yes answers cover both questions; unused ones are cleared in the next
        // round.
        dialogs.messageBoxAnswers.push_back(mb::IdYes);
        dialogs.messageBoxAnswers.push_back(mb::IdYes);
        confirmPage(1, "", 0);
        EXPECT_FALSE(setup::RunInstallation());

        // Outside the root: exactly what was planted.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(outside)) {
            found.push_back(entry.path().string());
        }
        // A target folder must still be empty and a target file must be alone, so one extra path
        // in the list means that something was written through the link.
        EXPECT_EQ(found, std::vector<std::string>{plant.target});
        if (!plant.folder) {
            EXPECT_EQ(ScratchFolder::get(plant.target), "secret");
        }
        EXPECT_TRUE(fs::is_symlink(plant.link));
        EXPECT_FALSE(fs::exists(fs::symlink_status(install + "/System/ruv")));
        ASSERT_FALSE(dialogs.messageBoxes.empty());
        // The last box is read because an overwrite question may have come before the refusal.
        const std::string& told = dialogs.messageBoxes.back().text;
        EXPECT_NE(told.find("collegamento simbolico"), std::string::npos) << told;
        EXPECT_NE(told.find(plant.link), std::string::npos) << told;
        EXPECT_TRUE(dialogs.fatalStops.empty());
    }
}

// Modes come from what a file is, never from the medium: a world-writable file on the medium
// is installed 0644, the programs 0755 even when the medium lost their execute bits.
TEST_F(InstallationTest, InstalledModesDoNotFollowTheMedium) {
    // PutFile replaces the files made in SetUp and sets these modes exactly. The example at 0777
    // must come out 0644, and the program at 0644 must come out 0755.
    PutFile(medium + "/Ruv/System/ruv", "program", 0644);
    PutFile(medium + "/Ruv/System/Ruv.GRC", "grc", 0666);
    PutFile(medium + "/Ruv/Esempi/trave.ruv", "example", 0777);
    PutFile(medium + "/Vettra/vtrlq7.exe", "cad", 0666);
    PutFile(medium + "/Vettra/leggimi", "cad notes", 0666);
    confirmPage(1, "", 0);
    setup::RunInstallation();
    const std::string install = program + "/Ruv";
    EXPECT_EQ(ModeOf(install + "/System/ruv"), 0755u);
    EXPECT_EQ(ModeOf(install + "/System/Ruv.GRC"), 0644u);
    EXPECT_EQ(ModeOf(install + "/Esempi/trave.ruv"), 0644u);
    EXPECT_EQ(ModeOf(program + "/Vettra/vtrlq7.exe"), 0755u);
    EXPECT_EQ(ModeOf(program + "/Vettra/leggimi"), 0644u);
    // This file is written by the setup and not copied, and it gets the same mode as ordinary
    // files.
    EXPECT_EQ(ModeOf(install + "/System/Ruv.Cad"), 0644u);
}

} // namespace
} // namespace ruv::test
