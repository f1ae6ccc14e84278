// What the print tests check on the pages of a printed PDF: a graphic page inked like the
// drawing's own render, a text page holding every line whole.
#pragma once

#include "TestPaths.h"
#include "core/FileMemory.h"
#include "frontend/DataSide.h"
#include "platform/qt/AnsiText.h"
#include "tests/gui/PdfTools.h"
#include "tests/gui/RealCadFixture.h"
#include "tests/support/Joined.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace ruv::test {

// Pixels with a channel well below white: lines and texts in any style colour.
inline int64_t InkOf(const QImage& image) {
    int64_t ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
        }
    }
    return ink;
}

// Blanks collapsed to one and none at either end.
inline std::string Collapsed(const std::string& line) {
    std::istringstream words(line);
    std::string out;
    for (std::string word; words >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The lines of a text page's report file, in UTF-8 and without line ends.
inline std::vector<std::string> ReportFileLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(qt::FromAnsi(line).toStdString());
    }
    return lines;
}

// The text of pages first to last of the PDF, as laid out.
inline std::string PdfPagesText(const std::string& pdf, int first, int last) {
    return RunTool("pdftotext -layout -f " + std::to_string(first) + " -l " + std::to_string(last) +
                   " '" + pdf + "' -");
}

// Page (1-based) of the PDF rendered at dpi into base.png.
inline QImage PdfPageImage(const std::string& pdf, int page, int dpi, const std::string& base) {
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " -png -singlefile '" + pdf + "' '" + base + "'");
    return QImage(QString::fromStdString(base + ".png"));
}

// Every non-blank line of the report on one printed line of text, all its columns there.
inline void ExpectWholeLines(const std::string& text, const std::vector<std::string>& report) {
    std::string printed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        printed += "\n" + Collapsed(line) + "\n";
    }
    for (const std::string& line : report) {
        if (!Collapsed(line).empty()) {
            EXPECT_NE(printed.find(Collapsed(line)), std::string::npos) << line;
        }
    }
}

// The drawing file of a kind, written into name as the frame writes it for the CAD program.
inline void WriteDrawingFile(const std::string& name, int32_t kind, const QWidget& frame) {
    constexpr int32_t RasterDisplay = 1;
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
    ASSERT_NE(handle, 0);
    dataside::DrawRequest draw{handle,
                               kind,
                               RasterDisplay,
                               frame.width(),
                               frame.height(),
                               frame.logicalDpiX(),
                               frame.logicalDpiY()};
    dataside::CadFile_Sub(draw);
    CloseFile(handle, name.c_str(), 0);
}

// The printed page's ink within a factor of 2 of the drawing file's render at the page's
// size (rendered: the path of that render).
inline void ExpectInkOfDrawing(const QImage& page, const std::string& drawing, int32_t kind,
                               const std::string& rendered) {
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(RunTool(Joined(DRAWING2PNG_TOOL, " --kind ", std::to_string(kind), " --size ",
                             std::to_string(page.width()), " ", std::to_string(page.height()), " '",
                             drawing, "' '", rendered, "'"))
                  .rfind("entit\u00e0 disegnate: ", 0),
              0u);
    const int64_t printedInk = InkOf(page);
    const int64_t drawnInk = InkOf(QImage(QString::fromStdString(rendered)));
    ASSERT_GT(drawnInk, 1000);
    EXPECT_GT(printedInk * 2, drawnInk) << printedInk << " against " << drawnInk;
    EXPECT_LT(printedInk, drawnInk * 2) << printedInk << " against " << drawnInk;
}

} // namespace ruv::test
