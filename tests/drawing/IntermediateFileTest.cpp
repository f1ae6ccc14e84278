// The graphic intermediate file: the choice of the export file with its check, the records and
// style blocks written, and the failures that end an export without ending the program.
#include "drawing/Primitives.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/ScratchFolder.h"

namespace ruv {
namespace {

using test::DrawingTest;
using test::ScratchFolder;

// Checks the text export from the choice of its target to a write that fails. A scripted dialog
// supplies the path to SelectFileGIF, which leaves either that path or an empty name in the
// caller's buffer. Whole drawings are then exported as text and compared record by record, while
// one test drives the drawing calls directly to see how single fields are written. The sink
// selector and the text file handle are shared state, so whatever redirects them has to put them
// back before the next drawing.
class Export : public DrawingTest {
protected:
    // SelectFileGIF on a scripted dialog answering path; the name it leaves.
    std::string select(const std::string& path) {
        dialogs.fileNames.push_back(path);
        // Starts non-empty, so a refusal passes only if SelectFileGIF itself clears the buffer; an
        // untouched one would come back as "x".
        char name[260] = {'x'};
        SelectFileGIF(name, 260);
        return name;
    }
    ScratchFolder folder;
};

TEST_F(Export, ExistingFileMustHoldTheStartLineInItsFirst1024Bytes) {
    struct Case {
        const char* name;
        std::string content;
        bool accepted;
    };
    const std::string mark(StartMark);
    // The mark is 31 characters long: after 993 blanks it ends exactly at byte 1024, and one more
    // blank pushes its last character to byte 1025, outside the range searched.
    const std::vector<Case> cases{
        {"START at byte 994", std::string(993, ' ') + mark, true},
        {"START at byte 995", std::string(994, ' ') + mark, false},
        {"START at the start", "\r\n<>\r\nVelotratto\r\n" + mark + "\r\n", true},
        {"zero-length file", "", false},
        {"another file", "RUV document", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path("drawing.gif");
        ScratchFolder::put(path, c.content);
        // Messages pile up across cases, and the check below expects exactly one from this case.
        dialogs.messageBoxes.clear();
        EXPECT_EQ(select(path), c.accepted ? path : "");
        // Choosing a file, accepted or refused, must leave its content as it was.
        EXPECT_EQ(ScratchFolder::get(path), c.content);
        if (c.accepted) {
            EXPECT_TRUE(dialogs.messageBoxes.empty());
        } else {
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
            EXPECT_EQ(dialogs.messageBoxes[0].text, "File incompatibile");
            EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
        }
    }
    // The dialog as the export asks it.
    ASSERT_FALSE(dialogs.fileDialogs.empty());
    EXPECT_TRUE(dialogs.fileDialogs[0].save);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "REGISTRA DATI FILE GIF (Cad)");
    // The filter holds embedded NULs, so both sides are compared by an explicit length of 30; a
    // plain literal would stop at the first NUL.
    EXPECT_EQ(dialogs.fileDialogs[0].filter.substr(0, 30),
              std::string("File di scambio (*.GIF)\0*.GIF\0", 30));
}

TEST_F(Export, NewFileIsCreatedEmptyOrRefusedWhenItCannotBe) {
    const std::string path = folder.path("new.gif");
    EXPECT_EQ(select(path), path);
    EXPECT_EQ(ScratchFolder::get(path), "");
    EXPECT_EQ(select(folder.path("missing/new.gif")), "");
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, "Cartella non accessibile all'utente.");
    // An empty path stands for a cancelled dialog: no name and no message, so the count stays at
    // the one from the missing folder.
    EXPECT_EQ(select(""), "");
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u);
}

TEST_F(Export, EmptyDrawingHasTheFixedRecordsOnly) {
    // Each record opens with a line break and "<>", and nothing follows the end mark, not even a
    // line break.
    EXPECT_EQ(exportText(101), "\r\n<>\r\nVelotratto\r\nSTART_GRAPHIC_INTERMEDIATE_FILE"
                               "\r\n<>\r\nMODULE\r\nDISEGNO\r\nNM Modulo Ruv_1\r\nHM 1\r\nLM 1"
                               "\r\n<>\r\nLAYER\r\nHM 1"
                               "\r\n<>\r\nVelotratto\r\nEND_GRAPHIC_INTERMEDIATE_FILE");
}

TEST_F(Export, MomentEnvelopeNamesItsStylesInOrder) {
    test::DrawingJob fixture = test::DrawingJobs().front();
    // Both options go off before the analysis, leaving a plain envelope whose five styles can be
    // counted exactly.
    fixture.job.guardMoments = 0;
    fixture.checks = false;
    analyse(fixture);
    const std::string text = exportText(123);
    std::vector<std::size_t> at;
    for (const char* block :
         {"COLOR\r\nHM 1\r\nHS   2\r\nNS Rosso\r\nC1 255\r\nC2 255\r\n",
          "COLOR\r\nHM 1\r\nHS   4\r\nNS Magenta\r\n", "COLOR\r\nHM 1\r\nHS  11\r\nNS Blu\r\n",
          "LINE\r\nHM 1\r\nHS  22\r\nNS Continua 00\r\nTY 1\r\nMD 25\r\nsp +0.0000\r\nlc +1\r\n",
          "TEXT\r\nHM 1\r\nHS  42\r\nNS StileTesto_01\r\nTY 4\r\nMD 3\r\nhc +0.300\r\n"}) {
        at.push_back(text.find(block));
        // A missing block gives npos, the largest value, which could still pass the sorted check
        // if it came last.
        EXPECT_NE(at.back(), std::string::npos) << block;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(std::count(text.begin(), text.end(), 'S') > 0, true);
    // No other style blocks.
    std::size_t styles = 0;
    for (std::size_t p = text.find("<>\r\nSTYLE"); p != std::string::npos;
         p = text.find("<>\r\nSTYLE", p + 1)) {
        ++styles;
    }
    EXPECT_EQ(styles, 5u);
}

TEST_F(Export, FieldLines) {
    // Sets up by hand what an export needs, so that single primitives can be written without a
    // whole drawing around them.
    TheDrawState().textFile = drawing.handle;
    ResetCifStyleState(116);
    ResetDrawState();
    SinkSelector() = 1;
    DrawPoint(0.0, 0.0, 0.0); // every field 0 but the size
    // The escape takes all four hex digits, giving one unit, U+010A. The text has 4 + 252 + 2 =
    // 258 units; the 255 kept are "a b " and 251 of the c's.
    const std::u16string control = u"a\tb\x010A" + std::u16string(252, u'c') + u"dd";
    DrawText(-1.25, 1e-7, 0.0, control.data(), static_cast<int32_t>(control.size()));
    // Puts the shared sink and handle back, or later drawings would still go to this file.
    SinkSelector() = 0;
    TheDrawState().textFile = 0;
    const std::string text = test::FileBytes(drawing.handle);
    // Fields equal to zero are left out, so the point's coordinates do not appear at all.
    EXPECT_EQ(text.substr(0, text.find("RTEXT")),
              "\r\n<>\r\nPOINT\r\nHM 1\r\nms +1.00000000\r\nHC 2\r\nHP 102\r\n\r\n<>\r\n");
    EXPECT_NE(text.find("xo -1.25000000\r\nyo +1.00000000E-07\r\n"), std::string::npos);
    // Control characters become blanks; 255 characters on one line.
    EXPECT_NE(text.find("TX a b " + std::string(251, 'c') + "\r\nHC"), std::string::npos);
    EXPECT_THROW(SaveRowGIF(7, "XX", 0, 0, 0.0, {}, nullptr), test::FatalStopError);
}

TEST_F(Export, FailedWriteTellsTheUserAndTheProgramGoesOn) {
    analyse(test::DrawingJobs().front());
    dialogs.messageBoxes.clear();
    const std::string path = folder.path("read-only.gif");
    ScratchFolder::put(path, std::string(StartMark));
    // The handle allows reading only, so the export's writes fail although the file exists and
    // opens.
    const int32_t readOnly = posix::OpenFile(path, file::OpenExisting, file::AccessRead);
    ASSERT_NE(readOnly, 0);
    {
        TextSinkGuard sink;
        EXPECT_EQ(SinkSelector(), 1);
        EXPECT_EQ(WriteFileCIF(readOnly, 123), 0);
    }
    // Read after the inner block closes: the guard must restore the selector even when the export
    // failed.
    EXPECT_EQ(SinkSelector(), 0);
    posix::CloseDescriptor(readOnly);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, "Cartella non accessibile all'utente.");
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
    EXPECT_TRUE(dialogs.fatalStops.empty());
    EXPECT_EQ(ScratchFolder::get(path), std::string(StartMark));
    // The next drawing is written as usual.
    EXPECT_GT(entities(123).size(), 0u);
}

} // namespace
} // namespace ruv
