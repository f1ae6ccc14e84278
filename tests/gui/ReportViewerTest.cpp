// The report viewer shows a long report by its first lines at once and fills in the rest behind
// them: what it shows in the end, and what it answers meanwhile, is the text that a text area
// filled at once with the report (Windows-1252, CR LF lines turned into line feeds) shows.
#include "GuiFixture.h"

#include "frontend/ErrorMessageDlg.h"
#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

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
// tabs, lone CRs (one where a later step of the fill ends) and no line end after the last line.
std::string LongReport(int lines) {
    std::string bytes;
    for (int n = 1; n <= lines; ++n) {
        bytes += "Sezione " + std::to_string(n) + "\tM = " + std::to_string(n * 7) +
                 " kNm \xe8 \x80\xa0" + "fine";
        if (n % 97 == 0 || n == CErrorMessageDlg::FirstLines + CErrorMessageDlg::StepLines) {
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
                              CErrorMessageDlg::FirstLines + 1,
                              CErrorMessageDlg::FirstLines + 3 * CErrorMessageDlg::StepLines + 17};
    for (const int lines : lineCounts) {
        SCOPED_TRACE(lines);
        const std::string bytes = LongReport(lines);
        const QString expected = FilledAtOnce(bytes);
        // Read at once: the whole text.
        auto viewer = open(bytes);
        EXPECT_EQ(viewer->filling(), lines > CErrorMessageDlg::FirstLines);
        EXPECT_TRUE(viewer->Text() == expected);
        EXPECT_FALSE(viewer->filling());

        // Shown: the first lines at once, the rest filled in while the viewer is up.
        viewer = open(bytes);
        viewer->show();
        for (int round = 0; round < 1000 && viewer->filling(); ++round) {
            QApplication::processEvents();
        }
        EXPECT_FALSE(viewer->filling());
        EXPECT_TRUE(area(*viewer)->toPlainText() == expected);
        EXPECT_EQ(area(*viewer)->document()->blockCount(), expected.count(u'\n') + 1);
        EXPECT_EQ(area(*viewer)->verticalScrollBar()->value(), 0); // still at the top
        viewer->accept();
    }
}

TEST_F(ReportViewer, AKeyOnTheTextAreaWhileItFillsSeesTheWholeText) {
    const std::string bytes = LongReport(CErrorMessageDlg::FirstLines * 2 + 5);
    auto viewer = open(bytes);
    viewer->show();
    ASSERT_TRUE(viewer->filling());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(area(*viewer), &end);
    EXPECT_FALSE(viewer->filling());
    EXPECT_TRUE(area(*viewer)->toPlainText() == FilledAtOnce(bytes));
    EXPECT_GT(area(*viewer)->verticalScrollBar()->maximum(), CErrorMessageDlg::FirstLines);
    viewer->accept();
}

} // namespace
} // namespace ruv::test
