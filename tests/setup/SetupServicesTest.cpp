// The setup program's message boxes, its unit token and its progress shorthand.
#include "setup/SetupServices.h"
#include "tests/setup/SetupFixture.h"

namespace ruv::test {
namespace {

TEST_F(SetupTest, BoxesTakeTitleButtonsAndIconFromTheKind) {
    struct Case {
        int32_t kind;
        int32_t pressed;
        const char* title;
        uint32_t type;
        int32_t query;
    };
    // Kind 5 has the type of kind 2 plus the bit 0x1, and it answers 1 when Cancel is pressed. The
    // last row gives the same Cancel to kind 2 and still expects 0, so the answer depends on the
    // kind as well as on the button.
    const Case cases[] = {
        {1, mb::IdOk, "Errore", mb::IconError, 0},
        {2, mb::IdOk, "Attenzione", mb::IconWarning, 0},
        {5, mb::IdOk, "Attenzione", 0x1u | mb::IconWarning, 0},
        {5, mb::IdCancel, "Attenzione", 0x1u | mb::IconWarning, 1},
        {2, mb::IdCancel, "Attenzione", mb::IconWarning, 0},
    };
    for (const Case& c : cases) {
        dialogs.messageBoxes.clear();
        // The answer is queued before the call, since the box takes it while the call runs.
        dialogs.messageBoxAnswers.push_back(c.pressed);
        EXPECT_EQ(setup::SetupMessageBoxQuery(10402, c.kind), c.query) << c.kind;
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_EQ(dialogs.messageBoxes[0].caption, c.title);
        EXPECT_EQ(dialogs.messageBoxes[0].type, c.type);
        EXPECT_EQ(dialogs.messageBoxes[0].text, "Programma applicativo non trovato.\nOperazione "
                                                "annullata.");
    }
}

TEST_F(SetupTest, ValueBoxPutsThePathOnItsLineAndAnswersFromZero) {
    const std::string path = "/opt/VelmoraSoftware/" + std::string(39, 'p');
    ASSERT_EQ(path.size(), 60u);
    // 7 is no possible answer here, so the 0 below shows that the call sets the variable even for
    // a box without a question.
    int32_t answer = 7;
    setup::SetupMessageBoxValue(10407, 1, path.c_str(), 260, answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dialogs.messageBoxes.back().text,
              "La directory specificata:\n" + path + "\nnon esiste.");
    EXPECT_EQ(dialogs.messageBoxes.back().type, mb::IconError);

    struct Case {
        int32_t pressed;
        int32_t answer;
    };
    // No gives 1 and Yes gives 0. A button that the box does not offer, such as OK, also counts as
    // 0.
    for (const Case c : {Case{mb::IdYes, 0}, Case{mb::IdNo, 1}, Case{mb::IdOk, 0}}) {
        answer = 7;
        dialogs.messageBoxAnswers.push_back(c.pressed);
        setup::SetupMessageBoxValue(10408, 2, path.c_str(), 260, answer);
        EXPECT_EQ(answer, c.answer) << c.pressed;
        EXPECT_EQ(dialogs.messageBoxes.back().type, mb::YesNo | mb::IconWarning);
    }
    // The value's capacity bounds it even without a zero byte.
    setup::SetupMessageBoxValue(10407, 1, "abcdef", 3, answer);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "La directory specificata:\nabc\nnon esiste.");
}

TEST(SetupServices, UnitTokenIsRemovedEverywhere) {
    std::string caption = "Altezza [\xA7UDM] e base [\xA7udm]:";
    // Both spellings of the token are counted, so case does not matter. The blanks around a token
    // stay, which leaves two of them after "Altezza".
    EXPECT_EQ(setup::ReplaceUnitToken(caption), 2);
    EXPECT_EQ(caption, "Altezza  e base :");
}

TEST_F(SetupTest, ProgressKinds) {
    // The kinds are not the modes: kind 1 arrives as mode 0, while 2 and 3 keep their number. The
    // 35 has to arrive with kind 2.
    setup::ProgressStep(1, 0);
    setup::ProgressStep(2, 35);
    setup::ProgressStep(3, 0);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0].mode, 0);
    EXPECT_EQ(progress[0].text, "Installazione");
    EXPECT_EQ(progress[1].mode, 2);
    EXPECT_EQ(progress[1].value, 35);
    EXPECT_EQ(progress[1].text, "Copia files");
    EXPECT_EQ(progress[2].mode, 3);
    // Kinds end at 3; the next one is a fatal stop and not an ignored call.
    EXPECT_FATAL_STOP(setup::ProgressStep(4, 0), "*");
}

} // namespace
} // namespace ruv::test

namespace ruv::test {
namespace {

TEST(SetupDisk, FolderNotYetMadeIsJudgedByItsNearestExistingFolder) {
    ScratchFolder scratch;
    // None of these three folder levels is made, so the search has to climb to the scratch folder.
    // The two answers are compared with each other, and the test holds whatever disk the scratch
    // folder is on.
    const std::string missing = posix::Utf8ToCp1252(scratch.path("opt/VelmoraSoftware/Ruv"));
    EXPECT_EQ(setup::IsFixedLocalDisk(missing),
              setup::IsFixedLocalDisk(posix::Utf8ToCp1252(scratch.dir())));
}

} // namespace
} // namespace ruv::test
