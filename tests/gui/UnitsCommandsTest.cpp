// The units menu and the frame's units commands in the running program: the menu's items, a
// dialog in the modal bracket followed by one regeneration of every graphic shown, and the
// units files.
#include "GuiFixture.h"

#include "core/Regions.h"
#include "core/UnitsModel.h"
#include "core/WideText.h"
#include "frontend/CommandIds.h"
#include "frontend/UnitDialogs.h"
#include "frontend/ViewRequestWords.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FrameWindow.h"

#include <QTest>

#include <array>
#include <filesystem>
#include <fstream>

namespace ruv::test {
namespace {

// Runs the units commands in the started program. Tests put file names or a dialog callback into
// answers, run a command through the frame, then compare the unit records, the recorded drawing
// calls and the message boxes.
class UnitsCommands : public AppFixture {
protected:
    // Finds the submenu by the command of its first item rather than by its caption. The emptiness
    // test must come before front(), and null means that no menu holds the command.
    QMenu* unitsPopup() {
        for (QMenu* popup : frame()->Popups()) {
            for (QAction* item : popup->actions()) {
                if (item->menu() && !item->menu()->actions().isEmpty() &&
                    qt::CommandIdOf(item->menu()->actions().front()) == cmd::LoadUnits) {
                    return item->menu();
                }
            }
        }
        return nullptr;
    }
    // The request of the last command: two graphics in two panes.
    void showTwoGraphics() {
        // Starts zeroed, so only slots 1 and 9 hold a graphic. The report caption is filled in as
        // well, to let a test see that a units command clears it.
        dataside::ViewRequest request{};
        request[viewrequest::PaneLayout] = viewrequest::TwoPanes;
        request[std::size_t(viewrequest::Kind(1))] = 200; // a beam drawing page: op 21
        request[std::size_t(viewrequest::Pane(1))] = 1;
        request[std::size_t(viewrequest::Kind(9))] = 116; // a diagram: op 20
        request[std::size_t(viewrequest::Pane(9))] = 2;
        request[viewrequest::ReportCaption] = 15002;
        frame()->controller().SetLastViewRequest(request);
        // Calls made while the program started are dropped, so the counts taken later cover only
        // the command under test.
        cad->calls.clear();
    }
    // Returned by value: the caller gets a snapshot that later commands cannot change.
    static std::array<std::byte, UnitRecordBytesTotal> records() { return Interface().unitRecords; }
    static int32_t cleanFlag() {
        int32_t clean = 0;
        LoadValueGV(&clean, gv::CleanFlag);
        return clean;
    }
};

TEST_F(UnitsCommands, MenuListsTheNineteenUnitsAfterTheFileItems) {
    ASSERT_TRUE(Start());
    QMenu* popup = unitsPopup();
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction* action : popup->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // The whole list is compared at once, so order and separators count too: two file items, three
    // base units and sixteen derived ones.
    const QStringList expected = {"&Carica Unit\u00e0...",
                                  "&Salva Unit\u00e0...",
                                  "-",
                                  "&Angolo",
                                  "&Lunghezza",
                                  "&Forza",
                                  "-",
                                  "&Rotazioni",
                                  "Linee",
                                  "Superfici",
                                  "&Volumi",
                                  "&Momenti statici",
                                  "Momenti d'iner&zia",
                                  "S&postamenti",
                                  "Forze c&oncentrate",
                                  "Forze &distribuite",
                                  "Momenti co&ncentrati",
                                  "Momenti distri&buiti",
                                  "Peso spec&ifico",
                                  "Mod&uli elastici",
                                  "Ri&gidezze assiali",
                                  "Rigidezze flessionali",
                                  "&Tensioni"};
    EXPECT_EQ(items, expected);
    // Every unit item is a routed, enabled command; the quantities without a record have none.
    frame()->UpdateCommandStates();
    for (QAction* action : popup->actions()) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
    }
    // Both forms are accepted for these commands: no action at all, or one that is disabled.
    for (const int32_t command : {21128, 21130, 21131, 21132, 21133, 21134}) {
        QAction* action = frame()->Action(command);
        EXPECT_TRUE(action == nullptr || !action->isEnabled()) << command;
    }
}

TEST_F(UnitsCommands, LengthDialogInTheBracketThenEveryGraphicOnceAndNoReport) {
    ASSERT_TRUE(Start());
    showTwoGraphics();
    // Starts at -1, so the check fails if the callback never runs.
    int32_t modalDuring = -1;
    // The callback stands for the user while the command waits for the dialog. It drives the real
    // controls and hands back the result the dialog ended with.
    answers.onDialog = [&](QDialog& dialog) {
        modalDuring = frame()->controller().modalState();
        // A cast to a reference throws when another kind of dialog was opened, which fails the
        // test at this point.
        auto& units = dynamic_cast<CUnitaMisuraLin&>(dialog);
        units.show();
        units.findChild<QAbstractButton*>(qt::Dialog::ObjectNameOf(1501))->click();
        EXPECT_EQ(units.ItemText(unitctl::Sample).toStdString(), "1.00 metro = 100.00 cm");
        units.findChild<QAbstractButton*>(qt::Dialog::ObjectNameOf(qt::IdOk))->click();
        return units.result();
    };
    frame()->RunCommand(21110);
    EXPECT_EQ(answers.dialogs, 1); // no report viewer after the dialog
    EXPECT_EQ(modalDuring, 1);
    EXPECT_EQ(frame()->controller().modalState(), 0);
    // One call for the beam page and one for the diagram: a second regeneration would show up here
    // as 2.
    EXPECT_EQ(cad->count(cadop::LoadBeamDrawing), 1);
    EXPECT_EQ(cad->count(cadop::LoadDrawing), 1);
    // The request is kept but its caption is cleared, which is why no report viewer opened after
    // the dialog.
    EXPECT_EQ(frame()->controller().lastViewRequest()[viewrequest::ReportCaption], 0);
    EXPECT_EQ(LoadUnitData(LengthUnitCode).factor, 0.01);
    // The derived record follows the new centimetres without having been edited.
    EXPECT_EQ(UnitSymbolText(LoadUnitData(1101)), "cm");
    EXPECT_EQ(cleanFlag(), 0);

    // Annulla changes nothing and still regenerates.
    showTwoGraphics();
    const auto before = records();
    // Replaces the earlier callback and answers Cancel without touching the controls, so the
    // records must match byte for byte. The dialog count carries on from the first command and
    // becomes 2.
    answers.onDialog = [](QDialog&) { return int(qt::IdCancel); };
    frame()->RunCommand(21129);
    EXPECT_EQ(answers.dialogs, 2);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(cad->count(cadop::LoadBeamDrawing) + cad->count(cadop::LoadDrawing), 2);
}

TEST_F(UnitsCommands, DerivedCommandsOpenTheirCode) {
    ASSERT_TRUE(Start());
    std::vector<int32_t> codes;
    // The code is read while the dialog is open, and Cancel is answered so that nothing is stored
    // between the commands.
    answers.onDialog = [&](QDialog& dialog) {
        codes.push_back(dynamic_cast<CUnitaMisuraDerivata&>(dialog).unitCode());
        return int(qt::IdCancel);
    };
    for (const int32_t command : {21113, 21119, 21120, 21127, 21129}) {
        frame()->RunCommand(command);
    }
    // Compared in the order of the commands, which ties each command to its code: 21113 opens
    // 1001, for instance, and 21129 opens 1410.
    EXPECT_EQ(codes, (std::vector<int32_t>{1001, 1106, 1401, 1408, 1410}));
}

TEST_F(UnitsCommands, AUnitsFileSavedAndLoadedBackRestoresEveryRecord) {
    ASSERT_TRUE(Start());
    UnitData length = LoadUnitData(LengthUnitCode);
    length.factor = 0.001;
    length.choice = 3;
    SetUnitSymbol(length, "mm");
    StoreUnitData(LengthUnitCode, length);
    // The derived records must follow the millimetres before the snapshot is taken, so that the
    // file holds a consistent set that differs from the defaults.
    RecomputeDerivedUnits();
    const auto saved = records();
    const std::string path = scratch("units.UdM");
    // The queued name answers the next file dialog. One name is queued for each command that asks.
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::SaveUnits);
    ASSERT_EQ(answers.fileDialogs.size(), 1u);
    const qt::FileDialogRequest& request = answers.fileDialogs[0];
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("UDM"));
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, QString::fromUtf8("Unit\u00e0 di Misura (*.UdM) "));
    EXPECT_EQ(request.filters[0].patterns, QStringLiteral("*.UDM"));

    UnitRecordDefaults(); // every record changed
    // Guards the test itself: if the defaults equalled the saved records, the comparison after
    // loading would prove nothing.
    ASSERT_NE(records(), saved);
    showTwoGraphics();
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::LoadUnits);
    EXPECT_EQ(records(), saved);
    EXPECT_FALSE(answers.fileDialogs.back().save);
    // Loading regenerates both graphics once, just as a units dialog does.
    EXPECT_EQ(cad->count(cadop::LoadBeamDrawing) + cad->count(cadop::LoadDrawing), 2);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(UnitsCommands, FilesThatCannotBeOpenedOrAreDamagedChangeNothing) {
    ASSERT_TRUE(Start());
    const auto before = records();
    // The folder does not exist. Loading from it passes without a message, while saving to the
    // same path below must report it.
    answers.fileNames.push_back(QString::fromStdString(scratch("missing/units.UdM")));
    frame()->RunCommand(cmd::LoadUnits);
    EXPECT_TRUE(answers.boxes.empty());
    // A save into a folder that is not there is told, not passed over in silence.
    answers.fileNames.push_back(QString::fromStdString(scratch("missing/units.UdM")));
    frame()->RunCommand(cmd::SaveUnits);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("Impossibile scrivere il file")) &&
                answers.boxes[0].text.contains(QStringLiteral("non esiste")))
        << answers.boxes[0].text.toStdString();
    // The failed save must not have created the folder either.
    EXPECT_FALSE(std::filesystem::exists(scratch("missing")));
    EXPECT_EQ(records(), before);
    answers.boxes.clear();

    const std::string damaged = scratch("damaged.UdM");
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the command reads it.
    std::ofstream(damaged, std::ios::binary) << "not a units file at all, no header";
    answers.fileNames.push_back(QString::fromStdString(damaged));
    frame()->RunCommand(cmd::LoadUnits);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("File incompatibile.")));
    // A file refused for its content must leave the records whole, with nothing partly loaded.
    EXPECT_EQ(records(), before);
}

} // namespace
} // namespace ruv::test
