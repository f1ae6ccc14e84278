/*
 * Checks the scripted dialogs the other tests rely on: while such an object exists, fatal stops
 * and message boxes are recorded in it and answers come from its list.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

TEST(DialogServices, FatalStopNamesTheRoutineAndShowsOnlyItsLength) {
    test::ScriptedDialogs dialogs;
    // Of the eleven characters, the length of 8 lets "ReadFile" through.
    EXPECT_FATAL_STOP(FatalStop("ReadFileXYZ", 8), "ReadFile");
    EXPECT_FATAL_STOP(FatalStop("BoxPacketControl"), "BoxPacketControl");
    EXPECT_EQ(dialogs.fatalStops.size(), 2u);
}

TEST(DialogServices, ScriptedAnswersAreGivenInOrderThenDefaults) {
    test::ScriptedDialogs dialogs;
    dialogs.messageBoxAnswers = {mb::IdYes};
    EXPECT_EQ(Dialogs().ShowMessageBox(1, "q", "Attenzione", mb::YesNo), mb::IdYes);
    // The list is used up, so a yes/no box gets No.
    EXPECT_EQ(Dialogs().ShowMessageBox(1, "q", "Attenzione", mb::YesNo), mb::IdNo);
    EXPECT_EQ(Dialogs().ShowMessageBox(1, "t", "Errore", mb::Ok | mb::IconError), mb::IdOk);
    ASSERT_EQ(dialogs.messageBoxes.size(), 3u);
    EXPECT_EQ(dialogs.messageBoxes[2].caption, "Errore");
}

} // namespace
} // namespace ruv
