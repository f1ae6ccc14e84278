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
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <fstream>
#include <functional>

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
    // A viewer shown with its own text area filled at once.
    std::unique_ptr<CErrorMessageDlg> shownFilledAtOnce(const QString& text) {
        auto reference = open("");
        reference->show();
        area(*reference)->setPlainText(text);
        return reference;
    }
    // A viewer of the given size shown, laid out and painted, as the user first sees it.
    std::unique_ptr<CErrorMessageDlg> shownOfSize(const std::string& bytes, QSize size) {
        auto viewer = open(bytes);
        viewer->resize(size);
        viewer->show();
        QApplication::processEvents();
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
    auto reference = shownFilledAtOnce(expected);
    QPlainTextEdit& filled = *area(*reference);
    filled.verticalScrollBar()->setValue(filled.verticalScrollBar()->maximum());

    auto viewer = shownOfSize(bytes, reference->size());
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

// Right after a long report is shown, a scroll or a click does not wait for the whole text: it
// moves through the lines shown first as it would through the whole, and they are the whole
// text's lines in their places, painted as a text area filled at once paints them; the whole
// takes their place where the user left them.
TEST_F(ReportViewer, ScrollsAndClicksWhileItFillsMoveAsThroughTheWholeText) {
    const std::string bytes = LongReport(100000);
    const QString expected = FilledAtOnce(bytes);
    auto reference = shownFilledAtOnce(expected);
    QPlainTextEdit& filled = *area(*reference);
    const auto wheel = [](QPlainTextEdit& text) {
        const QPointF at(text.viewport()->width() / 2.0, text.viewport()->height() / 2.0);
        QWheelEvent notch(at, text.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(text.viewport(), &notch);
    };
    const auto barClick = [](QPlainTextEdit& text) {
        QScrollBar& bar = *text.verticalScrollBar();
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar.width() / 2, bar.height() * 3 / 4));
    };
    const struct {
        const char* name;
        std::function<void(QPlainTextEdit&)> input;
    } cases[] = {
        {"PageDown", [](QPlainTextEdit& text) { QTest::keyClick(&text, Qt::Key_PageDown); }},
        {"wheel notch", wheel},
        {"click in the text",
         [](QPlainTextEdit& text) {
             QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
         }},
        {"click on the scroll bar below its handle", barClick},
        // Far past the lines shown first: they grow ahead of the view.
        {"PageDown held, wheel notches and scroll bar clicks",
         [&](QPlainTextEdit& text) {
             for (int n = 0; n < 3 * CErrorMessageDlg::FirstLines / 10; ++n) {
                 QTest::keyClick(&text, Qt::Key_PageDown);
                 wheel(text);
                 if (n < 3) {
                     barClick(text);
                 }
             }
             QTest::keyClick(&text, Qt::Key_Up);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filled.setTextCursor(QTextCursor(filled.document()));
        filled.verticalScrollBar()->setValue(0);
        auto viewer = shownOfSize(bytes, reference->size());
        QPlainTextEdit& shown = *area(*viewer);
        ASSERT_TRUE(viewer->filling());
        c.input(shown);
        c.input(filled);
        // No event has been handled since: the whole is not in yet, and it was not waited for.
        EXPECT_TRUE(viewer->filling());
        const int value = shown.verticalScrollBar()->value();
        EXPECT_EQ(value, filled.verticalScrollBar()->value());
        EXPECT_EQ(shown.textCursor().position(), filled.textCursor().position());
        ASSERT_EQ(filled.size(), shown.size());
        EXPECT_TRUE(shown.viewport()->grab().toImage() == filled.viewport()->grab().toImage());

        QTRY_VERIFY(!viewer->filling());
        EXPECT_EQ(shown.verticalScrollBar()->value(), value);
        EXPECT_EQ(shown.textCursor().position(), filled.textCursor().position());
        EXPECT_TRUE(Shown(shown) == Shown(filled));
        EXPECT_TRUE(viewer->Text() == expected);
        viewer->accept();
    }
    reference->accept();
}

// What takes a place in the text that the first lines do not have, or changes how all of it is
// laid out, waits for the whole.
TEST_F(ReportViewer, WhatNeedsTheWholeTextWhileItFillsWaitsForIt) {
    const std::string bytes = LongReport(CErrorMessageDlg::FirstLines * 2 + 5);
    const QString expected = FilledAtOnce(bytes);
    for (const bool zoom : {false, true}) {
        SCOPED_TRACE(zoom);
        auto viewer = open(bytes);
        viewer->show();
        ASSERT_TRUE(viewer->filling());
        QPlainTextEdit& shown = *area(*viewer);
        const int pointSize = shown.font().pointSize();
        if (zoom) {
            // A wheel notch with Ctrl: the text is drawn larger.
            const QPointF at(shown.viewport()->width() / 2.0, shown.viewport()->height() / 2.0);
            QWheelEvent notch(at, shown.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(shown.viewport(), &notch);
        } else {
            QTest::keyClick(&shown, Qt::Key_End);
        }
        EXPECT_FALSE(viewer->filling());
        EXPECT_TRUE(shown.toPlainText() == expected);
        if (zoom) {
            EXPECT_GT(shown.document()->defaultFont().pointSize(), pointSize);
        } else {
            EXPECT_GT(shown.verticalScrollBar()->maximum(), CErrorMessageDlg::FirstLines);
            EXPECT_EQ(shown.verticalScrollBar()->value(), shown.verticalScrollBar()->maximum());
        }
        viewer->accept();
    }
}

// A message list's lines are read whole without scrolling sideways; a report's table rows keep
// their lines as they stand.
TEST_F(ReportViewer, AMessageListWrapsItsLinesAndAReportDoesNot) {
    const std::string line =
        "Campata 3, strato 1: servono 8 \xf8"
        "12, lo strato ne contiene 7; ridurre il diametro o "
        "aggiungere uno strato, oppure allargare la sezione della trave in campata";
    const std::string bytes = "Errori nel progetto delle armature:\r\n" + line + "\r\n";
    const std::string file = scratch("messages.txt");
    std::ofstream(file, std::ios::binary) << bytes;
    const int32_t handle = posix::OpenPath(file, 3, 3);
    ASSERT_GT(handle, 0);
    CErrorMessageDlg messages(frame());
    messages.mode = CErrorMessageDlg::OpenHandle;
    messages.handle = handle;
    messages.Initialise();
    messages.resize(400, 300);
    messages.show();
    QPlainTextEdit& list = *area(messages);
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    // The long line's last character stands inside the view.
    QTextCursor end(list.document()->findBlockByNumber(1));
    end.movePosition(QTextCursor::EndOfBlock);
    EXPECT_TRUE(list.viewport()->rect().contains(list.cursorRect(end)));
    EXPECT_TRUE(list.toPlainText() == FilledAtOnce(bytes));
    messages.accept();
    EXPECT_TRUE(posix::CloseDescriptor(handle));

    auto report = open(bytes);
    report->resize(400, 300);
    report->show();
    QApplication::processEvents();
    EXPECT_GT(area(*report)->horizontalScrollBar()->maximum(), 0);
    report->accept();
}

} // namespace
} // namespace ruv::test
