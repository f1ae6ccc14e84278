// The frame's view and style commands by state, the styles files through the CAD program's
// drawing data, the exports and the print setup, in the running program with a recording CAD
// link.
#include "GuiFixture.h"
#include "RealCadFixture.h"

#include "core/FileHeaders.h"
#include "core/Regions.h"
#include "drawing/IntermediateFile.h"
#include "entry/PrintList.h"
#include "frontend/CommandIds.h"
#include "frontend/PrintCommands.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetDoc.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"
#include "tests/support/ScratchFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace ruv::test {
namespace {

// The 19 view and style commands with their ops.
const std::vector<std::pair<int32_t, int32_t>> CommandOps = {
    {21158, 2},   {21159, 300}, {21148, 301}, {21143, 302}, {21141, 303},
    {21142, 304}, {21145, 305}, {21146, 306}, {21147, 307}, {21144, 308},
    {21149, 309}, {21155, 310}, {21156, 311}, {21150, 100}, {21151, 101},
    {21152, 102}, {21154, 103}, {21153, 104}, {21180, 105}};

constexpr int32_t ZoomIn = 21141;
constexpr int32_t ColourStyles = 21150;

// The file named by an op's block (the name and its terminating zero).
std::string fileOf(const CadCall& call) {
    return call.block.substr(0, call.block.find('\0'));
}

// A styles file of the given drawing data.
std::string stylesFile(const std::string& data) {
    FileHeader header;
    FileHeaderSTI(header);
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + data;
}

class FrameCommands : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        cad->calls.clear();
    }
    bool enabled(int32_t command) {
        frame()->UpdateCommandStates();
        QAction* action = frame()->Action(command);
        return action && action->isEnabled();
    }
    // Out of the start-up state with slot 9 in pane 1 and slot 12 in the active pane 2.
    void twoPanes() {
        frame()->FrameMessage(framemsg::Deactivate, 0);
        frame()->FrameMessage(framemsg::Layout, viewrequest::TwoPanes);
        dataside::ViewRequest request{};
        request[viewrequest::PaneLayout] = viewrequest::TwoPanes;
        request[std::size_t(viewrequest::Kind(9))] = 116;
        request[std::size_t(viewrequest::Pane(9))] = 1;
        request[std::size_t(viewrequest::Kind(12))] = 123;
        request[std::size_t(viewrequest::Pane(12))] = 2;
        request[viewrequest::ReportCaption] = 15002;
        frame()->controller().SetLastViewRequest(request);
        frame()->FrameMessageView(framemsg::ViewClicked, frame()->views().at(1));
        cad->calls.clear();
    }
    // The posted ops as (op, slot).
    std::vector<std::pair<int32_t, int32_t>> posted() const {
        std::vector<std::pair<int32_t, int32_t>> result;
        for (const CadCall& call : cad->calls) {
            if (call.posted) {
                result.emplace_back(call.op, call.lparam);
            }
        }
        return result;
    }
    // The calls of the given ops as (op, slot), in order.
    std::vector<std::pair<int32_t, int32_t>> callsOf(const std::vector<int32_t>& ops) const {
        std::vector<std::pair<int32_t, int32_t>> result;
        for (const CadCall& call : cad->calls) {
            if (std::find(ops.begin(), ops.end(), call.op) != ops.end()) {
                result.emplace_back(call.op, call.lparam);
            }
        }
        return result;
    }
    void openPreview() {
        const PrintListServices installed = InstalledPrintListServices();
        PrintListServices services = installed;
        services.dataReport = [](int32_t) {
            const std::string text = "una riga\r\n";
            WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
        };
        InstallPrintListServices(services);
        Interface().PrintSelection.fill(0);
        Interface().PrintSelection[printword::BeamData] = 1;
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(scratch("preview.pdf")));
        {
            PageScript script;
            ExpectConfirmedPrintWizard(script);
            frame()->printing().Preview();
        }
        InstallPrintListServices(installed);
        Interface().PrintSelection.fill(0);
        QApplication::processEvents();
        cad->calls.clear();
    }
};

TEST_F(FrameCommands, ViewAndStyleCommandsByState) {
    // The start-up state: nothing at all, and the items say so.
    for (const auto& [command, op] : CommandOps) {
        EXPECT_FALSE(enabled(command)) << command;
        frame()->RunCommand(command);
    }
    EXPECT_TRUE(cad->calls.empty());

    // Each command posts its op to the window of the active pane.
    twoPanes();
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const auto& [command, op] : CommandOps) {
        EXPECT_TRUE(enabled(command)) << command;
        frame()->RunCommand(command);
        expected.emplace_back(op, 12);
    }
    EXPECT_EQ(posted(), expected);
    EXPECT_EQ(posted().size(), cad->calls.size());
    EXPECT_FALSE(enabled(cmd::DrawingOptions));

    // The other pane's window once that pane is active.
    cad->calls.clear();
    frame()->FrameMessageView(framemsg::ViewClicked, frame()->views().at(0));
    frame()->RunCommand(ZoomIn);
    EXPECT_EQ(posted(), (std::vector<std::pair<int32_t, int32_t>>{{303, 9}}));
}

TEST_F(FrameCommands, InThePreviewViewCommandsGoToTheEditedPageAndStylesNowhere) {
    twoPanes();
    openPreview();
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_FALSE(enabled(ColourStyles));
    EXPECT_TRUE(enabled(ZoomIn));
    frame()->RunCommand(ColourStyles);
    frame()->RunCommand(ZoomIn); // no page edited yet: slot 0
    frame()->SetPreviewSlot(12);
    frame()->RunCommand(ColourStyles);
    frame()->RunCommand(cmd::Redraw);
    EXPECT_EQ(posted(), (std::vector<std::pair<int32_t, int32_t>>{{303, 0}, {2, 12}}));
    frame()->printing().ClosePreview();
    QApplication::processEvents();
    cad->calls.clear();
    frame()->RunCommand(ColourStyles);
    EXPECT_EQ(posted(), (std::vector<std::pair<int32_t, int32_t>>{{100, 12}}));
}

TEST_F(FrameCommands, GraphicsRegeneratedUnderThePreviewStayHiddenUntilItCloses) {
    twoPanes();
    openPreview();
    ASSERT_TRUE(frame()->printing().inPreview());
    frame()->RegenerateGraphics(); // what a units or styles command does
    EXPECT_TRUE(callsOf({cadop::Activate}).empty());
    EXPECT_FALSE(callsOf({cadop::LoadDrawing}).empty());
    cad->calls.clear();
    frame()->printing().ClosePreview();
    QApplication::processEvents();
    EXPECT_EQ(callsOf({cadop::Activate}), (std::vector<std::pair<int32_t, int32_t>>{
                                              {cadop::Activate, 9}, {cadop::Activate, 12}}));
}

TEST_F(FrameCommands, StylesSavedThenLoadedBackThroughTheDrawingData) {
    twoPanes();
    const std::string data("drawing data of the CAD program\0\x01\xFF", 34);
    std::string handed;
    std::string handedFile;
    int32_t modalAtLoad = -1;
    cad->onCall = [&](const CadCall& call) {
        if (call.op == cadop::WriteDrawingData) {
            // Written over the one zero int32 that the file holds.
            EXPECT_EQ(ScratchFolder::get(fileOf(call)), std::string(4, '\0'));
            ScratchFolder::put(fileOf(call), data);
        } else if (call.op == cadop::ReadDrawingData) {
            handedFile = fileOf(call);
            handed = ScratchFolder::get(handedFile);
            modalAtLoad = frame()->controller().modalState();
        }
    };
    const std::string path = scratch("mine.STI");
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::SaveStyles);
    EXPECT_EQ(ScratchFolder::get(path), stylesFile(data));
    ASSERT_EQ(callsOf({cadop::WriteDrawingData, cadop::ModalOn, cadop::ModalOff}).front().first,
              cadop::WriteDrawingData); // the CAD program writes before the dialog

    cad->calls.clear();
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::LoadStyles);
    EXPECT_EQ(handed, data);
    EXPECT_EQ(modalAtLoad, 0); // the dialog's bracket was left before the CAD program reads
    EXPECT_FALSE(std::filesystem::exists(handedFile));
    using Calls = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(callsOf({cadop::StylesLoading, cadop::ReadDrawingData, cadop::LoadDrawing,
                       cadop::LoadBeamDrawing}),
              (Calls{{11, 0}, {202, 0}, {20, 9}, {20, 12}, {11, 1}}));
    EXPECT_EQ(frame()->controller().lastViewRequest()[viewrequest::ReportCaption], 0);
    EXPECT_EQ(answers.dialogs, 0); // no report viewer
}

TEST_F(FrameCommands, CancelledStylesDialogAndMissingWorkFileLoadNothing) {
    twoPanes();
    using Calls = std::vector<std::pair<int32_t, int32_t>>;
    const std::vector<int32_t> watched = {cadop::StylesLoading, cadop::ReadDrawingData,
                                          cadop::LoadDrawing, cadop::LoadBeamDrawing};
    frame()->RunCommand(cmd::LoadStyles); // no file chosen
    EXPECT_EQ(answers.fileDialogs.size(), 1u);
    EXPECT_EQ(callsOf(watched), (Calls{{11, 0}, {11, 1}}));

    // The private temporary folder removed while the command runs is made again.
    const std::string temp = posix::TempFolderPath();
    cad->onCall = [&temp](const CadCall& call) {
        if (call.op == cadop::StylesLoading && call.lparam == 0) {
            std::filesystem::remove_all(temp);
        }
    };
    frame()->RunCommand(cmd::LoadStyles); // no file chosen
    EXPECT_EQ(answers.fileDialogs.size(), 2u);
    EXPECT_TRUE(answers.boxes.empty());

    // The work file cannot be made (the folder TMPDIR names is gone too): the data side is
    // not asked, the user is told what could not be done and which folder failed.
    cad->calls.clear();
    const std::string parent = scratch("tmpdir");
    std::filesystem::create_directories(parent);
    const std::string tmpdir = std::getenv("TMPDIR");
    ::setenv("TMPDIR", parent.c_str(), 1);
    posix::RemoveTempFolder();
    cad->onCall = [&parent](const CadCall& call) {
        if (call.op == cadop::StylesLoading && call.lparam == 0) {
            std::filesystem::remove_all(parent);
        }
    };
    frame()->RunCommand(cmd::LoadStyles);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    EXPECT_EQ(answers.fileDialogs.size(), 2u);
    EXPECT_EQ(callsOf(watched), (Calls{{11, 0}, {11, 1}}));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("Impossibile caricare gli stili.\nCausa: cartella temporanea \"%1\": "
                             "il file o la cartella non esiste.")
                  .arg(QString::fromStdString(parent)));
}

TEST_F(FrameCommands, Exports) {
    // Nothing in the start-up state.
    EXPECT_FALSE(enabled(cmd::ExportFds));
    EXPECT_FALSE(enabled(cmd::ExportGif));
    frame()->RunCommand(cmd::ExportFds);
    frame()->RunCommand(cmd::ExportGif);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(answers.fileDialogs.empty());

    // The exchange file is not available, said inside the modal bracket.
    twoPanes();
    frame()->RunCommand(cmd::ExportFds);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, QString::fromUtf8("La funzione selezionata non è abilitata."));
    EXPECT_EQ(answers.boxes[0].modalStateDuring, 1);

    // The graphic of the active pane's window (slot 9, the structure) as an intermediate file.
    frame()->FrameMessageView(framemsg::ViewClicked, frame()->views().at(0));
    const std::string path = scratch("structure.gif");
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::ExportGif);
    EXPECT_NE(ScratchFolder::get(path).find(StartMark), std::string::npos);
}

TEST_F(FrameCommands, PrintSetupFromTheWizardsPrinterButtonPrintsNothing) {
    twoPanes(); // printing waits for the end of the start-up state
    // "Stampante..." on the wizard's last page runs the print setup; the wizard stays.
    int pages = 0;
    int setups = 0;
    int32_t modalAtSetup = -1;
    QString title;
    QString okText;
    answers.onDialog = [&](QDialog& dialog) -> int {
        if (qobject_cast<QPrintDialog*>(&dialog)) {
            ++setups;
            title = dialog.windowTitle();
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
                okText = buttons->button(QDialogButtonBox::Ok)->text();
            }
            modalAtSetup = frame()->controller().modalState();
            return QDialog::Rejected;
        }
        if (++pages < 4) {
            return dialogresult::Next;
        }
        dialog.findChild<QAbstractButton*>(qt::Dialog::ObjectNameOf(inputctl::Printer))->click();
        return dialogresult::Cancel;
    };
    const std::string pdf = scratch("setup.pdf");
    frame()->printing().printer().setOutputFormat(QPrinter::PdfFormat);
    frame()->printing().printer().setOutputFileName(QString::fromStdString(pdf));
    frame()->RunCommand(cmd::FilePrint);
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(title, QStringLiteral("Imposta stampante"));
    EXPECT_EQ(okText, QStringLiteral("OK")); // a setup: nothing is printed from here
    EXPECT_EQ(modalAtSetup, 1);              // the wizard's own bracket; the setup adds none
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // From the frame directly, outside any bracket.
    frame()->RunCommand(cmd::FilePrintSetup);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(modalAtSetup, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

using StandInCommands = RealCadFixture;
using FrameCommandsWithoutCad = AppFixture;

TEST_F(StandInCommands, ZoomAndStylesReachTheCadProgram) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    newOps();
    frame()->RunCommand(21141);
    settle(100);
    EXPECT_TRUE(newOps().empty()); // the start-up state

    frame()->RunDefaultView(); // the beam drawing in slot 1
    newOps();
    frame()->RunCommand(21141);
    std::vector<std::string> posted; // a posted op arrives when the CAD program gets to it
    for (int wait = 0; wait < 100 && posted.empty(); ++wait) {
        settle(50);
        posted = newOps();
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"303 1"}));

    // A styles file's data go into the CAD program and come back out of it.
    const std::string data("styles\0\x01\x02\xFF of the stand-in", 26);
    const std::string loaded = scratch("loaded.STI");
    ScratchFolder::put(loaded, stylesFile(data));
    answers.fileNames.push_back(QString::fromStdString(loaded));
    frame()->RunCommand(cmd::LoadStyles);
    EXPECT_EQ(newOps(), (std::vector<std::string>{"11 0", "6 1", "7 1", "202 0", "31 1", "21 1 0",
                                                  "3 1", "30 1", "11 1"}));
    const std::string saved = scratch("saved.STI");
    answers.fileNames.push_back(QString::fromStdString(saved));
    frame()->RunCommand(cmd::SaveStyles);
    EXPECT_EQ(newOps(), (std::vector<std::string>{"201 0", "6 1", "7 1"}));
    EXPECT_EQ(ScratchFolder::get(saved), stylesFile(data));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(FrameCommandsWithoutCad, LoadedStylesAreKeptByTheDocument) {
    // With no CAD program the loaded data stay with the document: a styles file saved next,
    // and the document saved, carry them.
    ASSERT_TRUE(StartWith(std::make_unique<CadLink>()));
    const std::string data("kept styles\0\x7F", 13);
    const std::string loaded = scratch("loaded.STI");
    ScratchFolder::put(loaded, stylesFile(data));
    answers.fileNames.push_back(QString::fromStdString(loaded));
    frame()->RunCommand(cmd::LoadStyles);
    const std::string saved = scratch("saved.STI");
    answers.fileNames.push_back(QString::fromStdString(saved));
    frame()->RunCommand(cmd::SaveStyles);
    EXPECT_EQ(ScratchFolder::get(saved), stylesFile(data));
    const std::string document = scratch("Trave.ruv");
    ASSERT_TRUE(app->docTemplate()->document()->DoSave(&document));
    EXPECT_TRUE(ScratchFolder::get(document).ends_with(data));
}

} // namespace
} // namespace ruv::test
