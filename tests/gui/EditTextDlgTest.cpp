// The print-page editor: a text page's file edited and written anew, and a graphic page's CAD
// window borrowed, its view taken and the page exported again, and given back.
#include "GuiFixture.h"

#include "frontend/EditTextDlg.h"
#include "platform/posix/Files.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace ruv::test {
namespace {

// Binary mode keeps carriage returns and single-byte accented letters as stored, so a test can
// compare the exact bytes of a saved page. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// AppFixture runs the program, but the editor under test is handed this separate link, so
// link.calls holds just what the editor sent.
class EditTextDlgTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // A link that was never launched records no calls, as the last test shows; launching adds
        // none of its own to the record.
        link.Launch(1, {}, 15);
    }
    std::string writePage(const std::string& bytes) {
        const std::string path = scratch("page.txt");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the editor opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    RecordingCadLink link;
};

TEST_F(EditTextDlgTest, TextPageIsWrittenAnewOnOk) {
    const std::string path = writePage("Riga uno\r\nRiga due \xe8\r\n");
    CEditTextDlg editor(nullptr, &link);
    editor.fileName = path;
    editor.title = QStringLiteral("Pagina 1");
    ASSERT_TRUE(editor.Initialise());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Pagina 1"));
    // The limit is the file's size in bytes plus 5000. The two lines take 10 and 12 bytes with
    // their CR LF pairs, hence 22, although the text area shows only 20 characters.
    EXPECT_EQ(editor.textLimit(), 22 + 5000);
    EXPECT_EQ(editor.textArea()->toPlainText(), QStringLiteral("Riga uno\nRiga due \u00e8\n"));
    editor.textArea()->setPlainText(QStringLiteral("Nuova riga \u00e8\nseconda"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Saving turns each newline back into CR LF and the accented letter into one byte, and adds no
    // line end after the last line.
    EXPECT_EQ(readAll(path), "Nuova riga \xe8\r\nseconda");
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(EditTextDlgTest, TextBeyondTheLimitIsRefused) {
    const std::string path = writePage("abc");
    CEditTextDlg editor(nullptr, &link);
    editor.fileName = path;
    ASSERT_TRUE(editor.Initialise());
    editor.textArea()->moveCursor(QTextCursor::End);
    editor.textArea()->insertPlainText(QString(6000, u'x'));
    // The file has 3 bytes, so the limit is 5003: the insertion is cut after 5000 characters, not
    // dropped as a whole.
    EXPECT_EQ(editor.textArea()->toPlainText().size(), 5003);
}

TEST_F(EditTextDlgTest, MissingTextFileClosesAsCancelled) {
    CEditTextDlg editor(nullptr, &link);
    editor.fileName = scratch("missing.txt");
    EXPECT_FALSE(editor.Initialise());
}

TEST_F(EditTextDlgTest, GraphicPageBorrowsTheWindowAndGivesItBack) {
    double x = 1.0, y = 2.0, scale = 0.5;
    // The window's own view differs from the page's 1, 2 and 0.5, so a mix-up of the two would
    // show.
    const CadViewTriplet screen{7.0, 8.0, 9.0};
    link.answerBlocks[cadop::ViewReport] =
        std::string(reinterpret_cast<const char*>(&screen), sizeof screen);
    CEditTextDlg editor(nullptr, &link);
    editor.fileName = scratch("page.emf");
    editor.linkMode = 1;
    editor.slot = 12;
    editor.kind = 123;
    editor.pageRect001mm = {0, 0, 29700, 21000};
    editor.viewX = &x;
    editor.viewY = &y;
    editor.viewScale = &scale;
    ASSERT_TRUE(editor.Initialise());
    std::vector<int32_t> ops = link.ops();
    ASSERT_GE(ops.size(), 6u);
    // The first ViewReport precedes PageView, so the window's view can be kept before the page's
    // view replaces it. Calls after the sixth are left open.
    EXPECT_EQ(std::vector<int32_t>(ops.begin(), ops.begin() + 6),
              (std::vector<int32_t>{cadop::ViewReport, cadop::PageView, cadop::Host,
                                    cadop::Activate, cadop::ViewReport, cadop::Place}));
    for (const CadCall& call : link.calls) {
        EXPECT_EQ(call.lparam, 12);
    }
    CadPageViewRecord page{};
    std::memcpy(&page, link.calls[1].block.data(), sizeof page);
    EXPECT_EQ(page.mode, 1);
    EXPECT_EQ(page.pageFlag, 1);
    EXPECT_EQ(page.pageMillimetres.right, 29700);
    EXPECT_EQ(page.view.scale, 0.5);
    EXPECT_EQ(editor.savedView().x, 7.0);

    link.calls.clear();
    editor.reject();
    EXPECT_EQ(link.ops(), (std::vector<int32_t>{cadop::PageView, cadop::Host, cadop::Deactivate,
                                                cadop::ViewRestore}));
    // The opening PageView carried mode 1 and pageFlag 1; the closing one is zero throughout.
    EXPECT_EQ(link.calls[0].block, std::string(48, '\0'));
    EXPECT_EQ(link.calls[1].block, std::string(4, '\0'));
    CadViewTriplet restored{};
    std::memcpy(&restored, link.calls[3].block.data(), sizeof restored);
    // 8.0 is the y that the window reported at the start, not the page's 2.0.
    EXPECT_EQ(restored.y, 8.0);
    EXPECT_EQ(x, 1.0); // Cancel leaves the page's view
}

TEST_F(EditTextDlgTest, OkTakesTheEditedViewAndExportsThePage) {
    double x = 1.0, y = 2.0, scale = 0.5;
    const CadViewTriplet edited{3.0, 4.0, 0.25};
    CEditTextDlg editor(nullptr, &link);
    editor.fileName = "/tmp/page.emf";
    editor.linkMode = 1;
    editor.slot = 2;
    editor.kind = 201;
    editor.viewX = &x;
    editor.viewY = &y;
    editor.viewScale = &scale;
    ASSERT_TRUE(editor.Initialise());
    // Drops the opening calls, so that index 1 below is the export.
    link.calls.clear();
    link.answerBlocks[cadop::ViewOfPage] =
        std::string(reinterpret_cast<const char*>(&edited), sizeof edited);
    editor.accept();
    // The view is asked for first because the export record carries it. The window is then given
    // back by the same four calls as on Cancel.
    EXPECT_EQ(link.ops(),
              (std::vector<int32_t>{cadop::ViewOfPage, cadop::ExportPage, cadop::PageView,
                                    cadop::Host, cadop::Deactivate, cadop::ViewRestore}));
    // OK writes through the viewX, viewY and viewScale pointers, so the caller's variables must
    // still exist when the editor closes.
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(scale, 0.25);
    CadPageExportRecord record{};
    std::memcpy(&record, link.calls[1].block.data(), sizeof record);
    EXPECT_EQ(record.view[1], 4.0);
    EXPECT_STREQ(record.pictureFile, "/tmp/page.emf");
}

TEST_F(EditTextDlgTest, WithoutTheCadProgramOkExportsNothing) {
    RecordingCadLink none; // never launched: no CAD window
    double x = 1.0, y = 2.0, scale = 0.5;
    CEditTextDlg editor(nullptr, &none);
    editor.fileName = "/tmp/page.emf";
    editor.linkMode = 1;
    editor.slot = 2;
    editor.viewX = &x;
    editor.viewY = &y;
    editor.viewScale = &scale;
    ASSERT_TRUE(editor.Initialise());
    editor.accept();
    EXPECT_TRUE(none.calls.empty());
    // Without a CAD window OK still closes the editor as accepted.
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

} // namespace
} // namespace ruv::test
