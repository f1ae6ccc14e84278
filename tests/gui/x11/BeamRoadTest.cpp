// The road of a new user: a two-span beam typed in a new document through the menus and their
// dialogs, which run for real (values typed with the keyboard into the fields and cells, check
// boxes and buttons clicked); "Calcolo + Verifica" from the menu; the report in the viewer
// against the analysis tool's report of the saved document and the middle-support moment
// against -wL^2/8; the bars designed from the menu, and the results report, the beam drawing
// and the moment envelope printed to a PDF through File > Stampa..., the program's selection
// wizard and Qt's own print dialog; then saved, closed, reopened and the same report again.
#include "MenuDriver.h"
#include "TestPaths.h"

#include "core/PacketRows.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "entry/PrintList.h"
#include "entry/PrintSelection.h"
#include "entry/ViewRequest.h"
#include "frontend/CommandIds.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/PrintCommands.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetMaskInputDlg.h"
#include "model/InputDescriptor.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Document.h"
#include "report/TextHelpers.h"
#include "tests/gui/PrintedPages.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace ruv::test {
namespace {

// The descriptor of a parameter page or mask, null for other dialogs.
const InputDescriptor* descriptorOf(QDialog& dialog) {
    if (auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog)) {
        return page->descriptor;
    }
    if (auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog)) {
        return mask->descriptor;
    }
    return nullptr;
}

// The page id of a parameter page or mask (its caption id when it has none), 0 for others.
int32_t pageOf(QDialog& dialog) {
    const InputDescriptor* d = descriptorOf(dialog);
    if (!d) {
        return 0;
    }
    return (*d)[inputword::PageId] != 0 ? (*d)[inputword::PageId] : (*d)[inputword::CaptionId];
}

// A page without a script: its items, for the failure.
void dumpPage(QDialog& dialog) {
    const InputDescriptor* d = descriptorOf(dialog);
    if (!d) {
        return;
    }
    std::fprintf(stderr, "page %d rows %d\n", (*d)[inputword::PageId], (*d)[inputword::RowCount]);
    for (int32_t k = 1; k <= (*d)[inputword::ItemCount]; ++k) {
        std::fprintf(stderr, "  %2d '%s' w%d t%d s%d u%d c%d\n", k,
                     LoadTextByCode(ItemWord(*d, inputword::ItemCaptionIds, k)).c_str(),
                     ItemWord(*d, inputword::ItemWidths, k), ItemWord(*d, inputword::ItemTypes, k),
                     ItemWord(*d, inputword::ItemSizes, k), ItemWord(*d, inputword::ItemUnits, k),
                     ItemWord(*d, inputword::ItemControls, k));
    }
}

class BeamRoad : public MenuDriverFixture {
protected:
    using Script = std::function<void(QDialog&)>;

    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Every dialog runs for real; the script of its page plays on it once it is up.
        answers.onDialog = [this](QDialog& dialog) -> int {
            if (auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog)) {
                viewerTitles << viewer->windowTitle();
                viewerTexts << viewer->Text();
                return QDialog::Accepted;
            }
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                return printAtTheDialog(*print);
            }
            const int32_t page = pageOf(dialog);
            pages.push_back(page);
            QTimer::singleShot(0, &dialog, [this, &dialog, page] {
                waitFor([&dialog] { return dialog.isVisible() && dialog.focusWidget(); });
                settle(150);
                const auto found = scripts.find(page);
                if (found != scripts.end()) {
                    found->second(dialog);
                    if (dialog.isVisible()) {
                        // Refused: what the page's check said is the failure's message.
                        QStringList said = viewerTexts;
                        for (const RecordedBox& box : answers.boxes) {
                            said << box.text;
                        }
                        if (auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog)) {
                            said << mask->statusBar()->currentMessage();
                        }
                        ADD_FAILURE()
                            << "page " << page << " stayed open: " << said.join(u'|').toStdString();
                        pressCancel(dialog);
                    }
                } else {
                    dumpPage(dialog);
                    ADD_FAILURE() << "no script for page " << page << " '"
                                  << dialog.windowTitle().toStdString() << "'";
                    pressCancel(dialog);
                }
            });
            return dialog.exec();
        };
    }

    static QWidget* control(QDialog& dialog, int id) {
        return dialog.findChild<QWidget*>(qt::Dialog::ObjectNameOf(id));
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle(150); // a page that rebuilds itself does it on a 50 ms timer
    }
    // Item i (1-based) of a parameter page: its check box or radio clicked.
    static void clickItem(QDialog& dialog, int item) {
        QWidget* box = control(dialog, 2020 + item - 1);
        box = box ? box : control(dialog, 2040 + item - 1);
        ASSERT_NE(box, nullptr) << item;
        // On the box itself: the control is as wide as the page, its text is not.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        settle(150);
    }
    static bool checked(QDialog& dialog, int item) {
        auto* box = qobject_cast<QAbstractButton*>(control(dialog, 2020 + item - 1));
        return box && box->isChecked();
    }
    // Item i of a parameter page: a click into its field, the old text selected and the new
    // one typed, Tab to the next field.
    static void typeItem(QDialog& dialog, int item, const QString& text) {
        QWidget* edit = control(dialog, 2000 + item - 1);
        ASSERT_NE(edit, nullptr) << item;
        click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        settle(100);
    }
    // A cell of a mask (0-based): a click on the row's first cell, the arrow keys to the
    // column, the value typed (the first key opens the editor), Return.
    static void typeCell(QDialog& dialog, int row, int column, const QString& text) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog);
        ASSERT_NE(mask, nullptr);
        CLVGridWnd* grid = mask->grid();
        grid->EnsureVisible(row, 0);
        const pagerules::GridRect r = grid->navigation().CellRect(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QRect(r.x, r.y, r.width, r.height).center());
        settle(50);
        for (int presses = 0; presses < 12 && grid->navigation().currentColumn < column;
             ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        }
        ASSERT_EQ(grid->navigation().currentRow, row);
        ASSERT_EQ(grid->navigation().currentColumn, column);
        for (const QChar character : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(character));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle(100);
    }
    // The rows of a mask typed cell by cell (an empty text leaves its cell), after appending
    // as many rows when append is set; then on.
    static void typeRows(QDialog& dialog, const std::vector<QStringList>& rows, bool append) {
        if (append) {
            appendRows(dialog, static_cast<int>(rows.size()));
        }
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < rows[row].size(); ++column) {
                if (!rows[row][column].isEmpty()) {
                    typeCell(dialog, static_cast<int>(row), column, rows[row][column]);
                }
            }
        }
        pressOn(dialog);
    }
    static void appendRows(QDialog& dialog, int count) {
        for (int k = 0; k < count; ++k) {
            click(control(dialog, maskctl::Plus));
        }
    }
    // The wizard's Avanti while it is enabled, else Fine; OK on a plain page.
    static void pressOn(QDialog& dialog) {
        // A mask's column headers take the ids of the page's buttons.
        const bool mask = dynamic_cast<CZetMaskInputDlg*>(&dialog) != nullptr;
        const std::vector<int> buttons =
            mask ? std::vector<int>{maskctl::Next, maskctl::Finish, maskctl::Ok}
                 : std::vector<int>{1007, 1008, 1004, 1010};
        for (const int id : buttons) {
            QWidget* button = control(dialog, id);
            if (button && button->isVisible() && button->isEnabled()) {
                click(button);
                return;
            }
        }
        ADD_FAILURE() << "no button to go on";
    }
    static void pressCancel(QDialog& dialog) {
        for (const int id : {1005, 1009, 1011}) {
            QWidget* button = control(dialog, id);
            if (button && button->isVisible()) {
                click(button);
                return;
            }
        }
        dialog.done(dialogresult::Cancel);
    }
    // "Calcolo + Verifica" through the menu bar: the results report shown, empty when none
    // was. Without bars the checks find the sections short of steel: their findings come
    // first, in a viewer of their own.
    QString calcoloPiuVerifica() {
        viewerTexts.clear();
        viewerTitles.clear();
        MenuDriverFixture::clickItem(clickTop(menuwalk::AnalysisPopup),
                                     QStringLiteral("Calcolo + Verifica"));
        const qsizetype at = viewerTitles.indexOf(QStringLiteral("Visualizzazione risultati"));
        return at < 0 ? QString() : viewerTexts[at];
    }
    // An item of the Inserisci popup, through the menu bar.
    void input(const QString& item) {
        QMenu* popup = clickTop(menuwalk::InputPopup);
        ASSERT_NE(popup, nullptr);
        MenuDriverFixture::clickItem(popup, item);
    }

    // Qt's print dialog as the user leaves it, the printer the PDF file set beforehand: its
    // print button clicked. The text pages' reports are read while their files exist.
    int printAtTheDialog(QPrintDialog& dialog) {
        ++printDialogs;
        printedReports.clear();
        for (const PrintEntry& entry : frame()->printing().run().entries()) {
            printedReports.push_back(entry.slot == 0 ? ReportFileLines(entry.file)
                                                     : std::vector<std::string>{});
        }
        QTimer::singleShot(0, &dialog, [&dialog] {
            waitFor([&dialog] { return dialog.isVisible(); });
            settle(150);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            if (!print) {
                ADD_FAILURE() << "no print button on the print dialog";
                dialog.reject();
                return;
            }
            click(print);
        });
        return dialog.exec();
    }

    std::map<int32_t, Script> scripts;
    int printDialogs = 0;
    std::vector<std::vector<std::string>> printedReports; // by print-list entry
    int loadPages = 0;
    std::vector<int32_t> pages;
    QStringList viewerTitles, viewerTexts;
};

// The analysis tool's report and results of a saved document.
struct ToolRun {
    QString report;
    QJsonObject results;
};

ToolRun analyse(const std::string& document, const std::string& report) {
    QProcess tool;
    tool.start(QStringLiteral(RUV_ANALYSE_TOOL),
               {QStringLiteral("--checks"), QStringLiteral("--report"),
                QString::fromStdString(report), QString::fromStdString(document)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    ToolRun run;
    run.results = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    std::ifstream in(report, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.report = QString::fromLatin1(bytes);
    return run;
}

// The lines of a report, without line ends and the empty lines at its end.
QStringList linesOf(QString text) {
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

TEST_F(BeamRoad, TypedThroughTheMenusAndTheirDialogs) {
    // The beam type as it is: standard.
    scripts[10120] = [](QDialog& d) { pressOn(d); };
    // Limit states, loads combined span by span, separate load conditions.
    scripts[10011] = [](QDialog& d) {
        clickItem(d, 3);
        clickItem(d, 8);
        // The plain continuous beam: no guard moments, no reduction, rounding or shift of
        // the support moments, no uniform loads.
        for (const int item : {11, 12, 13, 14, 18}) {
            if (checked(d, item)) {
                clickItem(d, item);
            }
        }
        pressOn(d);
    };
    // Supports 30 cm wide.
    scripts[10046] = [](QDialog& d) {
        const QStringList width{QString(), QString(), QStringLiteral("0.3")};
        typeRows(d, {width, width, width}, false);
    };
    for (const int32_t page : {10063, 10065}) {
        scripts[page] = [](QDialog& d) {
            clickItem(d, 4);
            clickItem(d, 3);
            pressOn(d);
        };
    }
    // The strength classes: the radio of the class clicked.
    for (const int32_t page : {10231, 10232, 10233, 10234}) {
        scripts[page] = [](QDialog& d) {
            for (QAbstractButton* radio : d.findChildren<QAbstractButton*>()) {
                const QString text = QString(radio->text()).remove(u'&'); // the mnemonic's mark
                if (radio->isVisible() &&
                    (text == QStringLiteral("C25/30") || text == QStringLiteral("B450C"))) {
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
                    settle(150);
                }
            }
            pressOn(d);
        };
    }
    // Two load conditions.
    scripts[10016] = [](QDialog& d) {
        typeRows(d, {{QStringLiteral("Permanente")}, {QStringLiteral("Variabile")}}, true);
    };
    // Condition 1 permanent, condition 2 variable.
    scripts[10028] = [](QDialog& d) {
        typeRows(d, {{QStringLiteral("1"), QStringLiteral("0")}}, true);
    };
    // The variable association carries its limit-state factor; the permanent loads take
    // theirs from the settings.
    scripts[10029] = [](QDialog& d) {
        typeRows(d, {{QStringLiteral("0"), QStringLiteral("1.5")}}, true);
    };
    // A uniform load downwards over each whole bar (in N/m, the new document's unit):
    // 10 kN/m in condition 1, 20 kN/m in 2.
    scripts[10021] = [this](QDialog& d) {
        const QString load = loadPages++ == 0 ? QStringLiteral("10000") : QStringLiteral("20000");
        std::vector<QStringList> rows;
        for (const QString& bar : {QStringLiteral("1"), QStringLiteral("2")}) {
            rows.push_back({bar, QStringLiteral("Y"), QStringLiteral("DC"), QStringLiteral("A"),
                            QString(), QString(), load});
        }
        typeRows(d, rows, true);
    };
    for (const int32_t page : {10431, 11006, 11022, 10067}) {
        scripts[page] = [](QDialog& d) { pressOn(d); };
    }
    // Two spans of 5 m on section A; A is 30 x 50.
    scripts[10045] = [](QDialog& d) {
        const QStringList span{QStringLiteral("5"), QString(), QString(), QString(),
                               QStringLiteral("A")};
        typeRows(d, {span, span}, true);
    };
    scripts[10401] = [](QDialog& d) {
        clickItem(d, 3); // rectangular
        typeItem(d, 10, QStringLiteral("0.3"));
        typeItem(d, 11, QStringLiteral("0.5"));
        pressOn(d);
    };
    input(QStringLiteral("Seleziona tipo trave"));
    input(QStringLiteral("IMPOSTA CALCOLO TRAVE"));
    input(QStringLiteral("Geometria trave"));

    // What the pages wrote: two spans of 5 m on supports 30 cm wide.
    EXPECT_EQ(pages, (std::vector<int32_t>{10120, 10011, 10431, 11006, 11022, 10045, 10046, 10067,
                                           10401}));
    EXPECT_TRUE(viewerTexts.isEmpty()) << viewerTexts.join(u'|').toStdString();
    const auto spans = PacketRows<SpanRecord>::Stored();
    ASSERT_EQ(spans.count(), 2);
    for (int32_t row = 1; row <= 2; ++row) {
        const SpanRecord span = *spans.row(row);
        EXPECT_DOUBLE_EQ(span.length, 5.0) << row;
        EXPECT_DOUBLE_EQ(span.supportWidth, 0.3) << row;
    }
    input(QStringLiteral("Materiali"));
    input(QStringLiteral("Condizioni di carico separate"));
    input(QStringLiteral("Associazioni di carico permanenti"));
    input(QStringLiteral("Associazioni di carico variabili"));
    for (const char* condition : {"Condizione separata 1", "Condizione separata 2"}) {
        QMenu* loads = clickSub(clickTop(menuwalk::InputPopup), QStringLiteral("Carichi"));
        ASSERT_NE(loads, nullptr);
        QMenu* sub = clickSub(loads, QString::fromUtf8(condition));
        ASSERT_NE(sub, nullptr);
        MenuDriverFixture::clickItem(sub, QStringLiteral("Carichi aste rettilinee"));
    }
    EXPECT_EQ(loadPages, 2);

    // Calcolo + Verifica from the menu: the results report in the viewer.
    const QString shown = calcoloPiuVerifica();
    ASSERT_FALSE(shown.isEmpty()) << viewerTitles.join(u'|').toStdString();

    // Saved, and the same document through the analysis tool.
    const std::string path = scratch("Trave.ruv");
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(path));
    const ToolRun tool = analyse(path, scratch("report.txt"));
    EXPECT_EQ(linesOf(shown), linesOf(tool.report));
    const QJsonArray supports =
        tool.results[QStringLiteral("envelope")][QStringLiteral("support_moments_min")].toArray();
    ASSERT_EQ(supports.size(), 3);
    // w = 1.3 * 10 + 1.5 * 20 kN/m over two spans of 5 m: -w L^2 / 8.
    EXPECT_NEAR(supports[1].toDouble(), -(1.3 * 10e3 + 1.5 * 20e3) * 25.0 / 8.0, 1e-6);

    // The bars designed from the menu: the drawing gets its steel schedule and the marks.
    // Passing top and bottom bars, 16 mm.
    scripts[10172] = [](QDialog& d) {
        for (const int item : {2, 5}) {
            if (!checked(d, item)) {
                clickItem(d, item);
            }
        }
        typeItem(d, 17, QStringLiteral("16"));
        typeItem(d, 18, QStringLiteral("16"));
        pressOn(d);
    };
    // Stirrups in one field, outer web stirrups.
    scripts[10173] = [](QDialog& d) {
        clickItem(d, 2);
        if (!checked(d, 6)) {
            clickItem(d, 6);
        }
        pressOn(d);
    };
    // The minimum amounts of steel as they are.
    scripts[10174] = [](QDialog& d) { pressOn(d); };
    MenuDriverFixture::clickItem(clickTop(menuwalk::AnalysisPopup),
                                 QStringLiteral("Progetto armature"));
    std::set<std::string> marks;
    const auto bars = PacketRows<RebarRecord>::Stored();
    for (int32_t row = 1; row <= bars.count(); ++row) {
        const std::u16string label(bars.row(row)->label);
        if (!label.empty()) {
            marks.insert(QString::fromStdU16String(label).toStdString());
        }
    }
    ASSERT_FALSE(marks.empty()) << bars.count() << " bars";

    // File > Stampa...: the results report, the beam drawing and the moment envelope chosen
    // on the wizard's pages, nothing else; Qt's print dialog prints to the PDF file.
    const auto choose = [](std::set<int32_t> wanted, int32_t first, int32_t count) {
        return [wanted, first, count](QDialog& d) {
            for (int32_t item = 1; item <= count; ++item) {
                if (checked(d, item) != (wanted.count(first + item - 1) != 0)) {
                    clickItem(d, item);
                }
            }
            pressOn(d);
        };
    };
    scripts[printpage::Reports] =
        choose({printword::StructureResults, printword::BeamDrawing, printword::MomentEnvelope},
               printword::BeamData, 9);
    scripts[printpage::Graphs] = choose({}, printword::Structure, 4);
    scripts[printpage::Sections] = choose({}, printword::SectionWithBars, 1);
    scripts[printpage::Printer] = [](QDialog& d) { pressOn(d); };
    const std::string pdf = scratch("Trave.pdf");
    QPrinter& printer = frame()->printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    pages.clear();
    printFromTheMenu();
    EXPECT_EQ(pages, (std::vector<int32_t>{printpage::Reports, printpage::Graphs,
                                           printpage::Sections, printpage::Printer}));
    ASSERT_EQ(printDialogs, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    // Each text page holds its lines whole; each graphic page its drawing.
    const std::vector<PrintEntry>& entries = frame()->printing().run().entries();
    ASSERT_EQ(entries.size(), 4u); // the report, the sheet's two pages, the envelope
    ASSERT_EQ(entries.size(), printedReports.size());
    std::set<int32_t> kinds;
    std::string sheetText;
    int first = 1;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const PrintEntry& entry = entries[e];
        const int last = first + entry.pages - 1;
        ASSERT_GE(last, first);
        const std::string text = PdfPagesText(pdf, first, last);
        if (entry.slot == 0) {
            ASSERT_FALSE(printedReports[e].empty());
            ExpectWholeLines(text, printedReports[e]);
        } else {
            SCOPED_TRACE("graphic kind " + std::to_string(entry.kind));
            kinds.insert(entry.kind);
            if (entry.kind >= 200 && entry.kind <= 299) {
                sheetText += text;
            }
            const std::string drawing = scratch("kind-" + std::to_string(entry.kind) + ".dis");
            WriteDrawingFile(drawing, entry.kind, *frame());
            const QImage page = PdfPageImage(pdf, first, 100, scratch("page"));
            page.save(QString::fromStdString(
                ScreenshotPath("road-kind-" + std::to_string(entry.kind) + ".png")));
            ExpectInkOfDrawing(page, drawing, entry.kind, scratch("render.png"));
        }
        first = last + 1;
    }
    EXPECT_EQ(PdfPages(pdf), first - 1);
    EXPECT_TRUE(kinds.count(graphic::MomentEnvelope) != 0);
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(),
                            [](int32_t kind) { return kind >= 200 && kind <= 299; }));
    // The steel schedule's heading and every bar's mark, each a word of the sheet's text.
    EXPECT_NE(sheetText.find("DISTINTA ACCIAIO"), std::string::npos);
    std::set<std::string> words;
    std::istringstream sheet(sheetText);
    for (std::string word; sheet >> word;) {
        words.insert(word);
    }
    for (const std::string& mark : marks) {
        EXPECT_EQ(words.count(mark), 1u) << "mark " << mark;
    }

    // Saved, closed (a new document), opened again from the file, analysed again: the report
    // of the saved document (its checks now find the designed bars).
    frame()->RunCommand(cmd::FileSave);
    const ToolRun saved = analyse(path, scratch("saved.txt"));
    EXPECT_NE(linesOf(saved.report), linesOf(shown)); // the bars were saved
    frame()->RunCommand(cmd::FileNew);
    answers.fileNames.push_back(QString::fromStdString(path));
    frame()->RunCommand(cmd::FileOpen);
    ASSERT_EQ(app->docTemplate()->document()->GetPathName(), path);
    EXPECT_EQ(linesOf(calcoloPiuVerifica()), linesOf(saved.report));
}

} // namespace
} // namespace ruv::test
