// The report viewer shows a long report by its first lines at once and builds the whole behind
// them: what it shows in the end, and what it answers meanwhile, is the text that a text area
// filled at once with the report (Windows-1252, CR LF lines turned into line feeds) shows,
// painted the same.
#include "GtestWaits.h"
#include "GuiFixture.h"

#include "frontend/ErrorMessageDlg.h"
#include "platform/posix/Files.h"
#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <fstream>

namespace ruv::test {
namespace {

// The text area as the report used to fill it: converted, CR LF replaced, set at once.
QString FilledAtOnce(const std::string& bytes) {
    QString text = qt::FromAnsi(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QPlainTextEdit area;
    area.setPlainText(text);
    return area.toPlainText();
}

// A report of the given number of lines with accented letters, a euro sign, a no-break space,
// tabs, lone CRs (one at the end of the lines shown first) and no line end after the last line.
std::string LongReport(int lines) {
    std::string bytes;
    for (int n = 1; n <= lines; ++n) {
        bytes += "Sezione " + std::to_string(n) + "\tM = " + std::to_string(n * 7) +
                 " kNm \xe8 \x80\xa0" + "fine";
        if (n % 97 == 0 || n == CErrorMessageDlg::FirstLines) {
            bytes += "\r"; // a CR that ends no line stays
        }
        if (n < lines) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

class ReportViewer : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    std::unique_ptr<CErrorMessageDlg> open(const std::string& bytes) {
        const std::string file = scratch("report.txt");
        std::ofstream(file, std::ios::binary) << bytes;
        auto viewer = std::make_unique<CErrorMessageDlg>(frame());
        viewer->fileName = file;
        viewer->captionId = 11042;
        viewer->Initialise();
        return viewer;
    }
    // The text area without its accessor, which would complete the text.
    static QPlainTextEdit* area(CErrorMessageDlg& viewer) {
        return viewer.findChild<QPlainTextEdit*>(QStringLiteral("textArea"));
    }
};

// What the text area shows, scroll bars and all, once it has painted.
QImage Shown(QPlainTextEdit& area) {
    QApplication::processEvents();
    return area.grab().toImage();
}

TEST(ReportTextTest, ConvertsAsTheWholeTextReplaceDid) {
    for (const std::string bytes :
         {"", "\r\n", "\r", "\n", "\r\r\n", "\n\r", "a\rb\r\nc", "\r\n\r\n", "x\r",
          "\x80\xe8\xa0\x81\x9f\xff", "riga\r\nriga\r\n"}) {
        QString old = qt::FromAnsi(bytes);
        old.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(ReportText(bytes), old) << bytes;
    }
}

TEST_F(ReportViewer, ALongReportShowsTheSameTextAsOneFilledAtOnce) {
    const int lineCounts[] = {1, CErrorMessageDlg::FirstLines - 1, CErrorMessageDlg::FirstLines,
                              CErrorMessageDlg::FirstLines + 1, 6417};
    for (const int lines : lineCounts) {
        SCOPED_TRACE(lines);
        const std::string bytes = LongReport(lines);
        const QString expected = FilledAtOnce(bytes);
        // Read at once: the whole text.
        auto viewer = open(bytes);
        if (lines <= CErrorMessageDlg::FirstLines) {
            EXPECT_FALSE(viewer->filling());
        }
        EXPECT_TRUE(viewer->Text() == expected);
        EXPECT_FALSE(viewer->filling());

        // Shown: the first lines at once, the whole in their place while the viewer is up,
        // painted as a text area filled at once paints it, at the top and at the end.
        viewer = open(bytes);
        viewer->show();
        QTRY_VERIFY(!viewer->filling());
        QPlainTextEdit& shown = *area(*viewer);
        EXPECT_TRUE(shown.toPlainText() == expected);
        EXPECT_EQ(shown.document()->blockCount(), expected.count(u'\n') + 1);
        EXPECT_EQ(shown.verticalScrollBar()->value(), 0); // still at the top
        EXPECT_TRUE(shown.isReadOnly());
        // A viewer of the same size whose own text area is filled at once paints the same, at
        // the top and at the end.
        auto reference = open("");
        reference->resize(viewer->size());
        reference->show();
        QPlainTextEdit& filled = *area(*reference);
        filled.setPlainText(expected);
        ASSERT_EQ(filled.size(), shown.size());
        EXPECT_TRUE(Shown(shown) == Shown(filled));
        EXPECT_EQ(shown.verticalScrollBar()->maximum(), filled.verticalScrollBar()->maximum());
        EXPECT_EQ(shown.horizontalScrollBar()->maximum(), filled.horizontalScrollBar()->maximum());
        for (QPlainTextEdit* text : {&shown, &filled}) {
            text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        }
        EXPECT_TRUE(Shown(shown) == Shown(filled));
        reference->accept();
        viewer->accept();
    }
}

TEST_F(ReportViewer, CtrlEndShowsTheLastLineAndCtrlHomeTheFirst) {
    const std::string bytes = LongReport(CErrorMessageDlg::FirstLines * 3);
    auto viewer = open(bytes);
    viewer->show();
    QPlainTextEdit& shown = *area(*viewer);
    QTest::keyClick(&shown, Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(viewer->filling());
    QScrollBar& bar = *shown.verticalScrollBar();
    EXPECT_GT(bar.maximum(), CErrorMessageDlg::FirstLines);
    EXPECT_EQ(bar.value(), bar.maximum());
    // The last line is in view.
    const QTextBlock last = shown.document()->lastBlock();
    EXPECT_EQ(last.text(), QStringLiteral("Sezione 1200\tM = 8400 kNm \u00e8 \u20ac\u00a0fine"));
    QTextCursor end(last);
    end.movePosition(QTextCursor::EndOfBlock);
    EXPECT_TRUE(shown.viewport()->rect().contains(shown.cursorRect(end)));
    QTest::keyClick(&shown, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar.value(), 0);
    // Read-only as before.
    QTest::keyClicks(&shown, QStringLiteral("x"));
    EXPECT_TRUE(shown.toPlainText() == FilledAtOnce(bytes));
    viewer->accept();
}

// A report too long to wait for: Ctrl+End shows its end while the whole is still being built,
// painted as the text area filled at once paints its end, and the whole takes its place there.
TEST_F(ReportViewer, CtrlEndOnALongReportShowsItsEndBeforeTheWholeIsIn) {
    const std::string bytes = LongReport(100000);
    const QString expected = FilledAtOnce(bytes);
    auto reference = open("");
    reference->show();
    QPlainTextEdit& filled = *area(*reference);
    filled.setPlainText(expected);
    filled.verticalScrollBar()->setValue(filled.verticalScrollBar()->maximum());

    auto viewer = open(bytes);
    viewer->resize(reference->size());
    viewer->show();
    QApplication::processEvents(); // laid out and painted, as the user first sees it
    QPlainTextEdit& shown = *area(*viewer);
    ASSERT_TRUE(viewer->filling());
    QTest::keyClick(&shown, Qt::Key_End, Qt::ControlModifier);
    // No event has been handled since: what is shown is not the whole yet.
    EXPECT_TRUE(viewer->filling());
    const QString lastLine =
        QStringLiteral("Sezione 100000\tM = 700000 kNm \u00e8 \u20ac\u00a0fine");
    EXPECT_EQ(shown.document()->lastBlock().text(), lastLine);
    EXPECT_EQ(shown.verticalScrollBar()->value(), shown.verticalScrollBar()->maximum());
    ASSERT_EQ(filled.size(), shown.size());
    EXPECT_TRUE(shown.viewport()->grab().toImage() == filled.viewport()->grab().toImage());

    // The whole in, still at its end, and the same as the text area filled at once.
    QTRY_VERIFY(!viewer->filling());
    EXPECT_EQ(shown.document()->blockCount(), expected.count(u'\n') + 1);
    EXPECT_EQ(shown.verticalScrollBar()->value(), shown.verticalScrollBar()->maximum());
    EXPECT_TRUE(Shown(shown) == Shown(filled));
    EXPECT_TRUE(viewer->Text() == expected);
    QTest::keyClick(&shown, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown.verticalScrollBar()->value(), 0);
    reference->accept();
    viewer->accept();
}

// The data side's message file: shown from its present position, and left at its end.
TEST_F(ReportViewer, AnOpenFileIsShownFromItsPositionAndLeftAtItsEnd) {
    const std::string skipped = "righe gi\xe0 mostrate\r\n";
    for (const int lines : {3, CErrorMessageDlg::FirstLines * 2}) {
        SCOPED_TRACE(lines);
        const std::string file = scratch("messages.txt");
        const std::string bytes = LongReport(lines);
        std::ofstream(file, std::ios::binary) << skipped << bytes;
        const int32_t handle = posix::OpenPath(file, 3, 3);
        ASSERT_GT(handle, 0);
        ASSERT_EQ(posix::SeekTo(handle, static_cast<int64_t>(skipped.size())),
                  static_cast<int64_t>(skipped.size()));
        {
            CErrorMessageDlg viewer(frame());
            viewer.mode = CErrorMessageDlg::OpenHandle;
            viewer.handle = handle;
            viewer.Initialise();
            EXPECT_EQ(posix::SeekBy(handle, 0),
                      static_cast<int64_t>(skipped.size() + bytes.size()));
            EXPECT_TRUE(viewer.Text() == FilledAtOnce(bytes));
        }
        EXPECT_TRUE(posix::CloseDescriptor(handle)); // still the caller's
    }
}

TEST_F(ReportViewer, AKeyOnTheTextAreaWhileItFillsSeesTheWholeText) {
    const std::string bytes = LongReport(CErrorMessageDlg::FirstLines * 2 + 5);
    auto viewer = open(bytes);
    viewer->show();
    ASSERT_TRUE(viewer->filling());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(area(*viewer), &end);
    EXPECT_FALSE(viewer->filling());
    EXPECT_TRUE(area(*viewer)->toPlainText() == FilledAtOnce(bytes));
    EXPECT_GT(area(*viewer)->verticalScrollBar()->maximum(), CErrorMessageDlg::FirstLines);
    viewer->accept();
}

} // namespace
} // namespace ruv::test
