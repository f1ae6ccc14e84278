// The options page: its checks in order, the folders that follow the typed name, the page
// variants and the run of the page.
#include "setup/SetupOptions.h"
#include "frontend/pagerules/PageRules.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/PageScript.h"

#include <cstring>

namespace ruv::test {
namespace {

using setup::OptionsRow;

// The fixture keeps one options page in descriptor, with one OptionsRow in a block behind it.
// SetUp fills the Setup() values, then builds the page, then fills the row from those values; a
// test changes the row or Setup() and calls the page's functions on the descriptor. An exchange
// with 1 carries Setup() into the row, and one with 2 carries the row back.
class OptionsTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        setup::SetField(setup::Setup().productTag, "Ruv");
        setBases("/r/opt/VelmoraSoftware", "/r/var/opt/VelmoraSoftware");
        // The stored folder name has a leading slash and the row shows it without: "/Ruv" here is
        // "Ruv" in the row's folderName.
        setup::SetField(setup::Setup().folderName, "/Ruv");
        setup::Setup().installMode = 1;
        setup::BuildOptionsPage(descriptor);
        Allocate(block, static_cast<int32_t>(sizeof(OptionsRow)));
        // The block has to be in the descriptor before the exchange, which fills the row through
        // it.
        descriptor[inputword::RowBuffer] = block;
        setup::ExchangeOptionsRow(descriptor, 1);
    }
    void TearDown() override {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        Deallocate(block);
        SetupTest::TearDown();
    }
    static void setBases(const std::string& program, const std::string& data) {
        setup::SetField(setup::Setup().programBase, program);
        setup::SetField(setup::Setup().dataBase, data);
    }
    OptionsRow row() const { return ReadPageRow<OptionsRow>(descriptor); }
    // Reads the whole row, replaces the name and writes the row back, so the other fields keep
    // what a test has set. A test that wants the page's answer to typing goes through
    // AcceptItemText instead.
    void typeName(const std::string& name) {
        OptionsRow r = row();
        setup::SetField(r.folderName, name);
        WritePageRow(descriptor, r);
    }

    InputDescriptor descriptor{};
    int32_t block = 0;
};

TEST_F(OptionsTest, ConfirmingChecksTheNameTheLengthsTheDiskAndTheModeInOrder) {
    // 7 characters and 33 more make a base of 40. With a slash and a name of 200 the folder has
    // 241 characters and is refused; with a name of 139 it has 180 and passes.
    const std::string base40 = "/r/opt/" + std::string(33, 'b');
    struct Case {
        const char* what;
        std::string name;
        std::string base;
        int32_t mode;
        bool fixed;
        int32_t message; // 0: accepted
    };
    // Some rows could fail more than one check, and so pin the order. The prefix row has a slash,
    // no mode and a disk that is not fixed, and still passes. Three blanks give 10403, not the
    // 10414 of a blank inside a name.
    const Case cases[] = {
        {"slash", "a/b", "", 1, true, 10413},
        {"backslash", "a\\b", "", 1, true, 10413},
        {"expert prefix first", "=[QX]=a/b", "", 0, false, 0},
        {"dot", ".", "", 1, true, 10413},
        {"dot dot", "..", "", 1, true, 10413},
        {"control character", "a\tb", "", 1, true, 10413},
        {"not spelt by the code page", "a?b", "", 1, true, 10413},
        {"undefined byte", "a\x81", "", 1, true, 10413},
        {"empty", "", "", 1, true, 10403},
        {"blank", "   ", "", 1, true, 10403},
        // The menu entries could not start a program whose path needs quotes.
        {"blank inside", "Ruv 2026", "", 1, true, 10414},
        {"reserved character", "Ruv&Co", "", 1, true, 10414},
        {"base with a blank", "Ruv", "/opt/Velmora Software", 1, true, 10414},
        {"200 with a base of 40", std::string(200, 'n'), base40, 1, true, 10403},
        {"139 with a base of 40", std::string(139, 'n'), base40, 1, true, 0},
        {"removable disk", "Ruv", "", 1, false, 10401},
        {"relative base", "Ruv", "opt/VelmoraSoftware", 1, true, 10401},
        {"no mode after the folder checks", "Ruv", "", 0, true, 10409},
        {"modify", "Ruv", "", 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messageBoxes.clear();
        // An empty base leaves the usual bases in place; a given one serves for program and data
        // alike.
        if (!c.base.empty()) {
            setBases(c.base, c.base);
        }
        setup::Setup().installMode = c.mode;
        OptionsRow r = row();
        // The mode must reach the row's two flags as well. Mode 0 leaves both clear, which with a
        // good folder gives 10409.
        r.newInstallation = c.mode == 1;
        r.modifyInstallation = c.mode == 2;
        WritePageRow(descriptor, r);
        // The name is typed after the row is written: r still holds the name of the case before,
        // and writing it later would undo the typing.
        typeName(c.name);
        fixedDisk = c.fixed;
        // Starting from -1 shows that the check also writes its answer when it accepts the page.
        int32_t error = -1;
        setup::InputControl(descriptor, error);
        EXPECT_EQ(error, c.message == 0 ? 0 : 1);
        if (c.message == 0) {
            EXPECT_TRUE(dialogs.messageBoxes.empty());
        } else {
            // Exactly one box means that the first failed check ends the checking. The assertion
            // leaves the test before an empty list could be indexed.
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
            EXPECT_EQ(dialogs.messageBoxes[0].text, text(c.message));
            EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
            EXPECT_EQ(dialogs.messageBoxes[0].type, mb::IconError);
        }
        // The next case may have no base of its own and then relies on these.
        setBases("/r/opt/VelmoraSoftware", "/r/var/opt/VelmoraSoftware");
    }
}

TEST_F(OptionsTest, TypedNameShowsBothFoldersAndNeverOverrunsThem) {
    const pagerules::PageUnits units{};
    // Item 8 is the name field. Accepting its text runs the page callbacks, which make each folder
    // from its base, a slash and the name.
    const auto outcome =
        pagerules::AcceptItemText(descriptor, units, 1, 8, "Tr", setup::SetupPageCallbacks());
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_STREQ(row().programFolder, "/r/opt/VelmoraSoftware/Tr");
    EXPECT_STREQ(row().dataFolder, "/r/var/opt/VelmoraSoftware/Tr");

    // A name longer than the edit takes: the name keeps what fits the folder field with its
    // slash and zero, the folders are cut at 259 bytes.
    pagerules::AcceptItemText(descriptor, units, 1, 8, std::string(300, 'x'),
                              setup::SetupPageCallbacks());
    const OptionsRow r = row();
    // 258 bytes of name, a slash in front and a zero behind make 260. strnlen stops at the end of
    // the field even if the zero were missing.
    EXPECT_EQ(strnlen(r.folderName, sizeof r.folderName), 258u);
    EXPECT_EQ(strnlen(r.programFolder, sizeof r.programFolder), 259u);
    // The base and its slash take 23 of the 259 bytes, so 236 of the 300 typed characters remain
    // in the program folder.
    EXPECT_EQ(std::string(r.programFolder, 23), "/r/opt/VelmoraSoftware/");
}

// The page variants as the user meets them: the line over the folders, and the two folder
// fields shown read-only with the full folders, editable with the bases in expert mode, or the
// data folder disabled when both bases are one. A name typed shows in its own field.
TEST_F(OptionsTest, PageVariantsShowTheFolders) {
    constexpr int32_t Name = 8, ProgramFolder = 11, DataFolder = 12;
    using State = FieldState;
    struct Variant {
        int32_t expert;
        int32_t same;
        const char* foldersLine;
        State program, data;
        const char* shownProgram;
        const char* shownData; // nullptr: not shown
    };
    const Variant variants[] = {
        {0, 0, "[\xA7V]Il programma sar\xE0 installato nelle seguenti cartelle:", State::ReadOnly,
         State::ReadOnly, "/r/opt/VelmoraSoftware/Ruv", "/r/var/opt/VelmoraSoftware/Ruv"},
        {1, 0, "[\xA7V]Il programma sar\xE0 installato nelle seguenti cartelle:", State::Editable,
         State::Editable, "/r/opt/VelmoraSoftware", "/r/var/opt/VelmoraSoftware"},
        {0, 1, "[\xA7V]Il programma sar\xE0 installato nella seguente cartella:", State::ReadOnly,
         State::Disabled, "/r/opt/VelmoraSoftware/Ruv", nullptr},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(testing::Message() << v.expert << " " << v.same);
        // Both values go in before the build, because the caption and the field states expected
        // below depend on them. The row buffer is then set again before the exchange refills the
        // row.
        setup::Setup().expertMode = v.expert;
        setup::Setup().sameBase = v.same;
        setup::BuildOptionsPage(descriptor);
        descriptor[inputword::RowBuffer] = block;
        setup::ExchangeOptionsRow(descriptor, 1);
        EXPECT_NE(ItemCaptioned(descriptor, v.foldersLine), 0);
        EXPECT_EQ(ShownText(descriptor, Name), "Ruv");
        EXPECT_EQ(StateOf(descriptor, Name), State::Editable);
        EXPECT_EQ(StateOf(descriptor, ProgramFolder), v.program);
        EXPECT_EQ(StateOf(descriptor, DataFolder), v.data);
        EXPECT_EQ(ShownText(descriptor, ProgramFolder), v.shownProgram);
        // A null text must not reach the comparison, which would read it as a C string.
        if (v.shownData) {
            EXPECT_EQ(ShownText(descriptor, DataFolder), v.shownData);
        }
        EXPECT_EQ(HelpText(descriptor, ProgramFolder), "Directory di installazione programma ");
        EXPECT_EQ(HelpText(descriptor, DataFolder), "Directory di installazione program data");
    }
    EXPECT_EQ(setup::SetupPageText(10001), "INSTALLAZIONE programma Ruv");
}

TEST_F(OptionsTest, ExpertModeEditsTheBasesAndEqualBasesFollowTheProgramBase) {
    setup::Setup().expertMode = 1;
    setup::Setup().sameBase = 1;
    // The page is not built again after the two values change, so the exchange has to take them
    // into account itself.
    setup::ExchangeOptionsRow(descriptor, 1);
    EXPECT_STREQ(row().programFolder, "/r/opt/VelmoraSoftware");
    OptionsRow r = row();
    setup::SetField(r.programFolder, "/srv/prog");
    // This value has to get lost: with sameBase set, the way back takes both bases from the
    // program folder.
    setup::SetField(r.dataFolder, "/srv/other");
    WritePageRow(descriptor, r);
    setup::ExchangeOptionsRow(descriptor, 2);
    EXPECT_EQ(setup::FieldText(setup::Setup().programBase), "/srv/prog");
    EXPECT_EQ(setup::FieldText(setup::Setup().dataBase), "/srv/prog");
}

TEST_F(OptionsTest, RunningThePageKeepsItsValuesEvenWhenCancelled) {
    // Mode 0 and both icons on differ from what the edit leaves, so the values checked after the
    // run must come from the page.
    setup::Setup().installMode = 0;
    setup::Setup().desktopIcon = 1;
    setup::Setup().startMenuIcon = 1;
    dialogs.dialogEdits.push_back([](InputDescriptor& page) {
        OptionsRow r = ReadPageRow<OptionsRow>(page);
        EXPECT_EQ(r.desktopIcon, 1);
        EXPECT_EQ(r.newInstallation, 0);
        EXPECT_STREQ(r.folderName, "Ruv");
        r.desktopIcon = 0;
        r.startMenuIcon = 0;
        r.modifyInstallation = 1;
        setup::SetField(r.folderName, "Altro");
        WritePageRow(page, r);
    });
    // Result 2 makes InputDati answer 0, yet the row is still carried back: the modify flag
    // becomes mode 2 and "Altro" gets its slash.
    dialogs.dialogResults.push_back(2);
    EXPECT_EQ(setup::InputDati(), 0);
    EXPECT_EQ(dialogs.dialogs.at(0).flags, 3);
    EXPECT_EQ(setup::Setup().desktopIcon, 0);
    EXPECT_EQ(setup::Setup().startMenuIcon, 0);
    EXPECT_EQ(setup::Setup().installMode, 2);
    EXPECT_EQ(setup::FieldText(setup::Setup().folderName), "/Altro");

    dialogs.dialogResults.push_back(1);
    EXPECT_EQ(setup::InputDati(), 1);
    // Results 1 and 2 have an answer; 4 is neither, and the run ends in a fatal stop.
    dialogs.dialogResults.push_back(4);
    EXPECT_FATAL_STOP(setup::InputDati(), "InputDati");
}

TEST_F(OptionsTest, CallbacksOfAnotherPage) {
    // With this caption id the cell callback just answers 0, while the confirming check treats the
    // foreign page as fatal.
    descriptor[inputword::CaptionId] = 10002;
    int32_t result = -1;
    setup::InputCellControl(descriptor, 1, 8, result);
    EXPECT_EQ(result, 0);
    int32_t error = 0;
    EXPECT_FATAL_STOP(setup::InputControl(descriptor, error), "InputControl");
}

} // namespace
} // namespace ruv::test
