// The main frame with real widgets, headless: pane layouts, caption strips, the splitter
// drag, menus and status-line texts, the modal bracket around the data side's boxes, the
// text viewer of message lists, the fatal stop, and screenshots of what the user sees.
#include "GuiFixture.h"
#include "TestPaths.h"

#include "core/FileMemory.h"
#include "core/InputDescriptorWords.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "frontend/CommandIds.h"
#include "frontend/DialogServicesQt.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/Icons.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetMaskInputDlg.h"
#include "frontend/ZetSplitterWnd.h"
#include "frontend/ZetView.h"
#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>

#include <stdexcept>

namespace ruv::test {
namespace {

class FrameTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        main = frame();
        cad->calls.clear();
    }
    // A request as a command would answer: slot s1 in pane 1, slot s2 in pane 2.
    dataside::ViewRequest request(int32_t layout, int32_t s1, int32_t caption1, int32_t s2 = 0,
                                  int32_t caption2 = 0) {
        dataside::ViewRequest r{};
        r[viewrequest::PaneLayout] = layout;
        r[static_cast<std::size_t>(viewrequest::Kind(s1))] = 123;
        r[static_cast<std::size_t>(viewrequest::Pane(s1))] = 1;
        r[static_cast<std::size_t>(viewrequest::Caption(s1))] = caption1;
        if (s2 != 0) {
            r[static_cast<std::size_t>(viewrequest::Kind(s2))] = 120;
            r[static_cast<std::size_t>(viewrequest::Pane(s2))] = 2;
            r[static_cast<std::size_t>(viewrequest::Caption(s2))] = caption2;
        }
        return r;
    }
    CZetMainFrame* main = nullptr;
};

TEST_F(FrameTest, PaneLayoutsOneAndTwo) {
    main->FrameMessage(7, 201);
    ASSERT_EQ(main->views().size(), 2u);
    ASSERT_NE(main->splitter(), nullptr);
    CZetView* left = main->views()[0];
    CZetView* right = main->views()[1];
    EXPECT_EQ(main->centralWidget(), main->splitter());
    EXPECT_EQ(left->isActivePane(), 1);
    EXPECT_EQ(right->isActivePane(), 0);
    EXPECT_EQ(left->captionHidden(), 0);
    QApplication::processEvents();
    EXPECT_NEAR(left->width(), right->width(), 12);

    // The layout the frame already has: the views stay the same ones.
    main->FrameMessage(7, 201);
    EXPECT_EQ(main->views()[0], left);
    EXPECT_EQ(main->views()[1], right);

    main->FrameMessage(7, 101);
    ASSERT_EQ(main->views().size(), 1u);
    EXPECT_EQ(main->splitter(), nullptr);
    EXPECT_EQ(main->centralWidget(), main->views()[0]);
    EXPECT_EQ(main->views()[0]->captionHidden(), 0);
    EXPECT_EQ(main->views()[0]->isActivePane(), 1);
}

TEST_F(FrameTest, RefreshLaysOutCaptionsPlacesAndActivates) {
    main->Refresh({}, request(201, 12, 10041, 3, 10045));
    EXPECT_FALSE(main->startupState());
    ASSERT_EQ(main->views().size(), 2u);
    EXPECT_EQ(main->views()[0]->captionId(), 10041);
    EXPECT_EQ(main->views()[1]->captionId(), 10045);
    EXPECT_EQ(main->SlotOfPane(0), 12);
    EXPECT_EQ(main->SlotOfPane(1), 3);
    // Deactivate all (start-up: window 0), load the two drawings, then place and activate
    // window 3 over pane 2 and window 12 over pane 1, in slot order.
    EXPECT_EQ(cad->ops(),
              (std::vector<int32_t>{cadop::Deactivate, cadop::LoadDrawing, cadop::LoadDrawing,
                                    cadop::Place, cadop::Activate, cadop::Place, cadop::Activate}));
    EXPECT_EQ(cad->calls[3].lparam, 3);
    EXPECT_EQ(cad->calls[5].lparam, 12);

    // Clicking the inactive pane makes it active; clicking the active one sends nothing.
    CZetView* right = main->views()[1];
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(30, 60));
    EXPECT_EQ(right->isActivePane(), 1);
    EXPECT_EQ(main->views()[0]->isActivePane(), 0);
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(30, 60));
    EXPECT_EQ(right->isActivePane(), 1);

    // A request with layout 0 leaves panes and the last request alone.
    const dataside::ViewRequest last = main->controller().lastViewRequest();
    main->Refresh({}, dataside::ViewRequest{});
    EXPECT_EQ(main->controller().lastViewRequest(), last);
    EXPECT_EQ(main->views().size(), 2u);
}

TEST_F(FrameTest, SplitterDragDeactivatesAndReactivatesTheWindows) {
    main->Refresh({}, request(201, 1, 10041, 2, 10045));
    QApplication::processEvents();
    cad->calls.clear();
    QSplitterHandle* bar = main->splitter()->handle(1);
    ASSERT_NE(bar, nullptr);
    const QPoint centre = bar->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, bar->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::Deactivate, cadop::Deactivate}));
    QMouseEvent move(QEvent::MouseMove, centre + QPoint(40, 0), bar->mapToGlobal(centre),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, centre + QPoint(40, 0),
                        bar->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    const std::vector<int32_t> ops = cad->ops();
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), cadop::Deactivate), 2);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), cadop::Activate), 2);
    EXPECT_EQ(ops.back(), cadop::Activate);
}

// The CAD windows grow over their panes by 2 pixels on every side; a strip of the splitter bar
// between them stays uncovered, so that it can be grabbed.
TEST_F(FrameTest, SplitterBarStaysFreeBetweenTheCadWindows) {
    main->Refresh({}, request(201, 1, 10041, 2, 10045));
    QApplication::processEvents();
    // The last place of each slot: slot 1 over the left pane, slot 2 over the right one.
    CadRect placed[3] = {};
    for (const CadCall& call : cad->calls) {
        if (call.op == cadop::Place && call.block.size() == sizeof(CadRect) && call.lparam >= 1 &&
            call.lparam <= 2) {
            std::memcpy(&placed[call.lparam], call.block.data(), sizeof(CadRect));
        }
    }
    ASSERT_GT(placed[2].right, placed[1].right);
    EXPECT_GE(placed[2].left - placed[1].right, 4);
}

TEST_F(FrameTest, MenusAcceleratorsAndToolbarAsTheResourceSays) {
    QStringList titles;
    for (QAction* action : main->menuBar()->actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles,
              (QStringList{"&File", "&Edita", "&Inserisci", "&Analisi",
                           QString::fromUtf8("Unit\u00e0"), "&Disegno", "&Strumenti", "&?"}));
    QAction* open = main->Action(cmd::FileOpen);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Apri..."));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    // The desktop's usual keys come second, beside the program's own.
    EXPECT_EQ(open->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+A")),
                                                      QKeySequence(QStringLiteral("Ctrl+O"))}));
    EXPECT_EQ(main->Action(cmd::FileSaveAs)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(main->Action(cmd::AppExit)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(main->Action(cmd::AppAbout)->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(main->Action(cmd::EditUndo)->shortcuts().size(), 2);
    EXPECT_EQ(main->Action(cmd::EditCut)->shortcuts().size(), 2);
    ASSERT_NE(main->toolBar(), nullptr);
    int buttons = 0;
    for (QAction* action : main->toolBar()->actions()) {
        buttons += action->isSeparator() ? 0 : 1;
    }
    EXPECT_EQ(buttons, 8);

    main->UpdateCommandStates();
    EXPECT_TRUE(main->Action(cmd::FileNew)->isEnabled());
    EXPECT_TRUE(main->Action(cmd::AppAbout)->isEnabled());
    // Nothing handles these yet, and printing waits for the end of the start-up state.
    EXPECT_FALSE(main->Action(cmd::EditCopy)->isEnabled());
    EXPECT_FALSE(main->Action(cmd::FilePrint)->isEnabled());
    EXPECT_FALSE(main->Action(cmd::FileRecentFirst)->isEnabled()); // "File recente"
    EXPECT_TRUE(main->Action(cmd::ViewToolBar)->isChecked());
    main->RunCommand(cmd::ViewToolBar);
    main->UpdateCommandStates();
    EXPECT_TRUE(main->toolBar()->isHidden());
    EXPECT_FALSE(main->Action(cmd::ViewToolBar)->isChecked());
}

// Qt's own texts (standard buttons, file dialogs) speak Italian like the program's.
TEST_F(FrameTest, QtsOwnTextsAreItalian) {
    ASSERT_TRUE(LoadQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
}

TEST_F(FrameTest, StatusLineTexts) {
    // Without an X server the lock keys' states are unknown: their indicators are left out.
    for (const char* indicator : {"indicatorMAIUSC", "indicatorNUM", "indicatorSCORR"}) {
        auto* label = main->findChild<QLabel*>(QString::fromUtf8(indicator));
        ASSERT_NE(label, nullptr) << indicator;
        EXPECT_FALSE(label->isVisibleTo(main)) << indicator;
    }
    main->UpdateCommandStates();
    // Framework commands: the first line of their text, as a plain phrase.
    EXPECT_EQ(main->Action(cmd::FileNew)->statusTip(), QStringLiteral("Nuovo"));
    EXPECT_EQ(main->Action(cmd::FileOpen)->statusTip(), QStringLiteral("Apri..."));
    // Procedural commands: the text of their id, with the data side's values.
    EXPECT_EQ(main->MessageStringFor(16004),
              QStringLiteral("Calcolo sollecitazioni e verifica delle resistenze"));
    EXPECT_EQ(main->MessageText(), QStringLiteral("Pronto"));
    main->SetMessageText(main->MessageStringFor(16004));
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("Calcolo sollecitazioni e verifica delle resistenze"));
    main->SetMessageText({});
    EXPECT_EQ(main->MessageText(), QStringLiteral("Pronto"));
}

TEST_F(FrameTest, DataSideBoxesRunInsideTheBracketOnlyWhenNoDialogIsOpen) {
    EXPECT_EQ(MessageBoxText(18431, 2), qt::IdOk);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].caption, QStringLiteral("Attenzione"));
    EXPECT_EQ(answers.boxes[0].modalStateDuring, 1);
    EXPECT_TRUE(answers.boxes[0].parentIsMainWindow);
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::ModalOn, cadop::ModalOff}));

    // With a dialog open the box is the dialog's and the CAD program is left alone.
    cad->calls.clear();
    QDialog dialog(main);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    MessageBoxText(18400, 1);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1].modalStateDuring, 0);
    EXPECT_FALSE(answers.boxes[1].parentIsMainWindow);
    EXPECT_TRUE(cad->calls.empty());
    dialog.hide();
}

TEST_F(FrameTest, LongMessageListsAreShownInTheViewer) {
    QString shownText, shownTitle;
    int32_t modalDuring = -1;
    answers.onDialog = [&](QDialog& dialog) {
        auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog);
        if (viewer) {
            shownText = viewer->Text();
            shownTitle = viewer->windowTitle();
            modalDuring = main->controller().modalState();
        }
        return int(QDialog::Accepted);
    };
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 14705, msg::Error);   // "Risultati non calcolati"
    MessageListAdd(list, 18400, msg::Warning); // "Errore"
    EXPECT_EQ(MessageListShow(list, 18111, 1), 1);
    MessageListFree(list);
    EXPECT_EQ(answers.dialogs, 1);
    EXPECT_EQ(shownTitle, QStringLiteral("CONTROLLO DATI"));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Risultati non calcolati")));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Riscontrati 1 errori nei dati")));
    EXPECT_FALSE(shownText.contains(QLatin1Char('\r')));
    EXPECT_EQ(modalDuring, 1);
}

TEST_F(FrameTest, AboutBoxNamesTheVersion) {
    QString title, version;
    answers.onDialog = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("version"))) {
            version = label->text();
        }
        return int(QDialog::Accepted);
    };
    main->RunCommand(cmd::AppAbout);
    EXPECT_EQ(title, QStringLiteral("Informazioni su Ruv..."));
    EXPECT_EQ(version, QStringLiteral("Ruv versione 10.31"));
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::ModalOn, cadop::ModalOff}));
}

// The main window and the About box show the icon the program ships for its menu entry and
// file type, in every size it is shipped in.
TEST_F(FrameTest, WindowsShowTheShippedIconInEverySize) {
    // Compared premultiplied, as a pixmap keeps its pixels.
    const auto shipped = [](int size) {
        return QImage(
                   QStringLiteral(RUV_RESOURCES_DIR "/icons/hicolor/%1x%1/apps/ruv.png").arg(size))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QIcon icon = main->windowIcon();
    for (const int size : ProgramIconSizes) {
        SCOPED_TRACE(size);
        ASSERT_FALSE(shipped(size).isNull());
        EXPECT_EQ(
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            shipped(size));
    }
    QImage about;
    answers.onDialog = [&](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("icon"))) {
            about = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        return int(QDialog::Accepted);
    };
    main->RunCommand(cmd::AppAbout);
    EXPECT_EQ(about, shipped(32));
}

TEST_F(FrameTest, FatalStopShowsExactlyTheNamedCharacters) {
    QtDialogServices services;
    struct Stopped : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    int exitCode = -1;
    services.exitProcess = [&](int code) {
        exitCode = code;
        throw Stopped("stopped");
    };
    InstallDialogServices(&services);
    EXPECT_THROW(ruv::FatalStop("ReadFileAndMore", 7), Stopped);
    InstallDialogServices(nullptr);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("ReadFil"));
    EXPECT_EQ(answers.boxes[0].caption, QStringLiteral("Ruv"));
    EXPECT_EQ(answers.boxes[0].type & 0xF, 0u);    // OK only
    EXPECT_EQ(cad->calls.back().op, cadop::Close); // the CAD program is told to close
}

TEST_F(FrameTest, SelectListAnswersTheChosenElement) {
    // Two fixed-width elements of 8 units; the stride skips the rest of each.
    char16_t table[2][8] = {{u'C', u'2', u'5', 0}, {u'C', u'3', u'0', 0}};
    int32_t chosenRow = 1;
    answers.onDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("list"));
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("C30"));
        if (chosenRow >= 0) {
            list->setCurrentRow(chosenRow);
        } else {
            list->clearSelection();
        }
        return int(QDialog::Accepted);
    };
    int32_t choice = 1;
    Dialogs().ShowSelectList(&table[0][0], 2, 16, 10402, choice);
    EXPECT_EQ(choice, 2);
    chosenRow = -1;
    choice = 0; // no preselection, OK without a selection
    Dialogs().ShowSelectList(&table[0][0], 2, 16, 10402, choice);
    EXPECT_EQ(choice, 0);
    answers.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    choice = 2;
    Dialogs().ShowSelectList(&table[0][0], 2, 16, 10402, choice);
    EXPECT_EQ(choice, 0);
}

// One real item on a page of its own; its row buffer is BLOCK, which the caller frees.
InputDescriptor oneItemPage(int32_t& block) {
    InputDescriptor descriptor{};
    descriptor[inputword::ItemCount] = 1;
    descriptor[inputword::RowCount] = 1;
    descriptor[inputword::RowSize] = 4;
    Allocate(block, 4);
    descriptor[inputword::RowBuffer] = block;
    return descriptor;
}

TEST_F(FrameTest, ParameterDialogRunsOnTheDescriptorInsideTheBracket) {
    int32_t block = 0;
    InputDescriptor descriptor = oneItemPage(block);
    struct Case {
        int32_t flags, answer, wizard, back, next, finish;
    };
    for (const Case c :
         {Case{3, 2, 0, 0, 0, 0}, Case{0x18, 5, 1, 0, 1, 1}, Case{0x04, 3, 1, 1, 0, 0}}) {
        int32_t wizard = -1, back = -1, next = -1, finish = -1;
        int32_t modalDuring = -1;
        answers.onDialog = [&](QDialog& dialog) {
            auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog);
            if (page) {
                EXPECT_EQ(page->descriptor, &descriptor);
                EXPECT_EQ(page->parentWidget(), main);
                wizard = page->wizard;
                back = page->backEnabled;
                next = page->nextEnabled;
                finish = page->finishEnabled;
                modalDuring = main->controller().modalState();
            }
            return c.answer;
        };
        cad->calls.clear();
        int32_t result = 0;
        Dialogs().ShowInputDialog(descriptor, c.flags, result);
        EXPECT_EQ(result, c.answer);
        EXPECT_EQ(wizard, c.wizard);
        EXPECT_EQ(back != 0, c.back != 0);
        EXPECT_EQ(next != 0, c.next != 0);
        EXPECT_EQ(finish != 0, c.finish != 0);
        EXPECT_EQ(modalDuring, 1);
        EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::ModalOn, cadop::ModalOff}));
    }
    Deallocate(block);
}

// A stop signal ends every event loop, a page's too, so that its dialog returns without any
// of its buttons: the page answers as cancelled, since the data side takes any answer but its
// buttons' for a state it cannot reach and stops the program with status 1.
TEST_F(FrameTest, APageEndedFromOutsideAnswersAsCancelled) {
    int32_t block = 0;
    InputDescriptor descriptor = oneItemPage(block);
    answers.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    for (const bool mask : {false, true}) {
        SCOPED_TRACE(mask ? "mask" : "parameter page");
        int32_t result = 0;
        if (mask) {
            Dialogs().ShowMaskDialog(descriptor, 0, result);
        } else {
            Dialogs().ShowInputDialog(descriptor, 3, result);
        }
        EXPECT_EQ(result, dialogresult::Cancel);
    }
    Deallocate(block);
}

TEST_F(FrameTest, MaskDialogTakesItsRowCommandsFromTheDescriptor) {
    InputDescriptor descriptor{};
    descriptor[inputword::MaskFlags] = 8 | 64;
    int32_t symmetry = -1, fill = -1, insert = -1, erase = -1, wizard = -1, refresh = -1;
    QWidget* parent = nullptr;
    answers.onDialog = [&](QDialog& dialog) {
        if (auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog)) {
            EXPECT_EQ(mask->descriptor, &descriptor);
            parent = mask->parentWidget();
            symmetry = mask->symmetryAllowed;
            fill = mask->fillAllowed;
            insert = mask->insertAllowed;
            erase = mask->deleteAllowed;
            wizard = mask->wizard;
            refresh = mask->refreshMode;
        }
        return 6;
    };
    cad->calls.clear();
    int32_t result = 0;
    Dialogs().ShowMaskDialog(descriptor, 1 | 64, result);
    EXPECT_EQ(result, 6);
    EXPECT_EQ(parent, main);
    EXPECT_EQ((std::vector<int32_t>{symmetry, fill, insert, erase}),
              (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(wizard, 0);
    EXPECT_EQ(refresh, 1);
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::ModalOn, cadop::ModalOff}));
}

TEST_F(FrameTest, Screenshots) {
    QApplication::processEvents();
    const QPixmap start = main->grab();
    ASSERT_FALSE(start.isNull());
    EXPECT_TRUE(start.save(QString::fromStdString(ScreenshotPath("main-start.png"))));

    main->Refresh({}, request(201, 12, 10041, 3, 10045));
    QTest::mouseClick(main->views()[1], Qt::LeftButton, {}, QPoint(30, 60));
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QString::fromStdString(ScreenshotPath("main-two-panes.png"))));

    main->Refresh({}, request(101, 1, 10012));
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QString::fromStdString(ScreenshotPath("main-one-pane.png"))));

    QMenu* file = main->Popups().front();
    main->UpdateCommandStates();
    file->popup(main->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    EXPECT_TRUE(file->grab().save(QString::fromStdString(ScreenshotPath("menu-file.png"))));
    file->hide();
    QMenu* drawing = main->Popups().at(5);
    drawing->popup(main->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    EXPECT_TRUE(drawing->grab().save(QString::fromStdString(ScreenshotPath("menu-disegno.png"))));
    drawing->hide();

    // The text viewer of a message list and the About box, as they open.
    auto grabDialog = [](const std::string& picture) {
        return [picture](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ScreenshotPath(picture))));
            dialog.hide();
            return int(QDialog::Accepted);
        };
    };
    answers.onDialog = grabDialog("viewer.png");
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 11037, msg::Warning);
    MessageListAdd(list, 14705, msg::Error);
    MessageListShow(list, 18111, 1);
    MessageListFree(list);
    answers.onDialog = grabDialog("about.png");
    main->RunCommand(cmd::AppAbout);
}

} // namespace
} // namespace ruv::test
