// The report writers on a real report file: heading blocks of tables without rows, captions
// of several lines side by side, value lines from marker texts and from texts with units,
// forms, and the one failure rule they share with the data side's lines.
#include "core/ReportFile.h"
#include "core/UnitsModel.h"
#include "core/WideText.h"
#include "model/InputDescriptor.h"
#include "report/ReportLines.h"
#include "tests/report/ReportFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ruv {
namespace {

using inputword::CaptionId;
using inputword::ItemCount;
using inputword::MaskFlags;
using inputword::TitleCount;
using inputword::TitleIds;

class ReportWriters : public test::ReportFixture {
protected:
    static InputDescriptor table(int32_t flags, std::vector<ItemSpec> items) {
        InputDescriptor d{};
        d[CaptionId] = 10030;
        d[TitleIds] = 18100;
        d[TitleCount] = 1;
        d[MaskFlags] = flags;
        int32_t k = 0;
        for (const ItemSpec& item : items) {
            SetItem(d, ++k, item);
        }
        d[ItemCount] = k;
        return d;
    }
};

TEST_F(ReportWriters, HeadingsWithoutRowsStackTheirCaptionPartsColumnByColumn) {
    // "Numero[§n]nodo" has two parts, "MINIMI[§n]Spostamento[§n]sy ([§UdM])" three: three
    // heading lines, the first column blank on the third; bit 16 adds one empty line.
    for (const int32_t flags : {4, 20}) {
        SCOPED_TRACE(flags);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        const InputDescriptor d = table(flags, {{18100, 18100, 4, CellType::RowNumber, 0},
                                                {12096, 18100, 11, CellType::Int32, 4},
                                                {12163, 18100, 20, CellType::Real64, 8, 1106}});
        WriteMaskReport(d, handle);
        std::string format, symbol;
        double factor = 0;
        ResolveUnit(1106, format, symbol, factor);
        std::vector<std::string> expected = {
            "MAPPA DEGLI SPOSTAMENTI", "", "         Numero              MINIMI",
            "           nodo         Spostamento",
            std::string(15, ' ') + std::string(20 - 5 - symbol.size(), ' ') + "sy (" + symbol +
                ")"};
        if (flags == 20) {
            expected.push_back("");
        }
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(ReportWriters, RowsFollowTheHeadingsWithTheRowNumberAndFittedValues) {
    int32_t block = 0;
    Allocate(block, 24);
    const int32_t codes[2] = {7, 123456};
    const double values[2] = {1.5, -2.25};
    for (int r = 0; r < 2; ++r) {
        std::memcpy(BlockAddress(block) + 12 * r, &codes[r], 4);
        std::memcpy(BlockAddress(block) + 12 * r + 4, &values[r], 8);
    }
    InputDescriptor d = table(20, {{18100, 18100, 4, CellType::RowNumber, 0},
                                   {18100, 18100, 5, CellType::Int32, 4},
                                   {18100, 18100, 8, CellType::Real64, 8, -1200}});
    d[inputword::RowBuffer] = block;
    d[inputword::RowCount] = 2;
    d[inputword::RowSize] = 12;
    WriteMaskReport(d, handle);
    Deallocate(block);
    // A value wider than its field prints as a blank and asterisks.
    EXPECT_EQ(lines(), (std::vector<std::string>{"MAPPA DEGLI SPOSTAMENTI", "", "",
                                                 "   1    7    1.50", "   2 ****   -2.25"}));
}

TEST_F(ReportWriters, MarkerLinesAreExactlyAsWideAsTheirFields) {
    const int32_t values[3] = {1, 22, 333};
    const int32_t widths[3] = {4, 11, 6}, types[3] = {13, 13, 13}, sizes[3] = {4, 4, 4};
    const int32_t units[3] = {0, 0, 0}, alignments[3] = {2, 2, 2};
    WriteReportLine(handle, 18903, values, widths, types, sizes, units, alignments, 3);
    EXPECT_EQ(bytes(), "   1         22   333\r\n");
}

TEST_F(ReportWriters, ANumberNeverRunsIntoTheFieldBeforeIt) {
    // A number that fills its field would touch the field before it: it takes the overflow
    // mark, as a number one character too long does. At the start of a line, or after a
    // blank, a number may fill its field.
    struct Case {
        int32_t text; // 18901: the value alone; 18902: after a 4-wide integer field
        double value;
        int32_t alignment;
        std::string expected;
    };
    const Case cases[] = {
        {18902, 1234.56, 2, "   7 1234.56"},   // one blank left
        {18902, 12345.67, 2, "   7 *******"},  // just fits
        {18902, -1234.56, 2, "   7 *******"},  // just fits with its sign
        {18902, 123456.78, 2, "   7 *******"}, // one character over
        {18902, -123.45, 2, "   7 -123.45"},   // negative with room
        {18902, 1.5, 1, "   7 *******"},       // left-aligned right after a digit
        {18901, 12345.67, 2, "12345.67"},      // nothing before it
        {18901, -1234.56, 2, "-1234.56"},      {18901, 123456.78, 2, " *******"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        const bool two = c.text == 18902;
        const int32_t first = 7;
        std::byte values[12] = {};
        std::memcpy(values, &first, 4);
        std::memcpy(values + (two ? 4 : 0), &c.value, 8);
        const int32_t widths[2] = {4, 8}, types[2] = {13, 34}, sizes[2] = {4, 8};
        const int32_t units[2] = {0, -1200}, alignments[2] = {2, c.alignment};
        const int skip = two ? 0 : 1;
        WriteReportLine(handle, c.text, values, widths + skip, types + skip, sizes + skip,
                        units + skip, alignments + skip, two ? 2 : 1);
        EXPECT_EQ(lines(), std::vector<std::string>{c.expected});
    }
}

TEST_F(ReportWriters, AValueThatMakesAMarkerTakesTheNextValueAsMarkersReplacedInTurnDo) {
    // "Riga [§V]: codice [§V] errato": a text put in place of the first marker is looked at
    // again for the next one, from the character ahead of it on. Whether the report is
    // gathered (what a line remembers within a table) or written line by line.
    struct Case {
        std::string text;
        int32_t width;
        std::string expected;
    };
    const Case cases[] = {
        {"ab", 2, "Riga ab: codice 7 errato"},
        {"[\xA7V]x", 5, "Riga 7x: codice [\xA7V] errato"}, // a whole marker in the value
        {"x[", 2, "Riga x[: codice 7 errato"},             // "[" then ":", no marker
        {"\xA7V]", 3, "Riga \xA7V]: codice 7 errato"},     // "§" after a blank
        {"", 0, "Riga : codice 7 errato"},
        {"abc", 2, "Riga  *: codice 7 errato"}, // too long for its field
    };
    for (const bool gathered : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + (gathered ? " gathered" : ""));
            SetFilePointer(handle, 1);
            TruncateFile(handle, 0);
            std::byte values[16] = {};
            std::memcpy(values, c.text.data(), c.text.size());
            const int32_t code = 7;
            std::memcpy(values + c.text.size(), &code, 4);
            const int32_t widths[2] = {c.width, 1}, types[2] = {40, 13};
            const int32_t sizes[2] = {static_cast<int32_t>(c.text.size()), 4};
            const int32_t units[2] = {0, 0}, alignments[2] = {1, 2};
            {
                std::optional<ReportBuffer> buffer;
                if (gathered) {
                    buffer.emplace(handle);
                }
                WriteReportLine(handle, 14016, values, widths, types, sizes, units, alignments, 2);
            }
            EXPECT_EQ(lines(), std::vector<std::string>{c.expected});
        }
    }
}

TEST_F(ReportWriters, AValueLineTakesTheUnitOfItsItem) {
    UnitData stress = LoadUnitData(1410);
    stress.factor = 1.0e6;
    stress.choice = 3;
    stress.format = 1;
    stress.decimals = 2;
    SetUnitSymbol(stress, "N/mm\xB2");
    StoreUnitData(1410, stress);
    const double rck = 30.0e6;
    const int32_t width = 12, type = 34, size = 8, unit = 1410, alignment = 2;
    WriteReportLine(handle, 17303, &rck, &width, &type, &size, &unit, &alignment, 1);
    EXPECT_EQ(bytes(), "Rck = " + std::string(7, ' ') +
                           "30.00 N/mm\xB2, resistenza caratteristica cubica\r\n");
}

TEST_F(ReportWriters, AFormPutsEachValueInPlaceOfItsMarker) {
    int32_t block = 0;
    Allocate(block, 8);
    const double gamma = 1.35;
    std::memcpy(BlockAddress(block), &gamma, 8);
    InputDescriptor d = table(
        0, {{12611, 18100, 0, CellType::Text16, 0}, {12613, 18100, 7, CellType::Real64, 8, -1200}});
    d[CaptionId] = 10025;
    d[inputword::RowBuffer] = block;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = 8;
    WriteMaskReport(d, handle);
    Deallocate(block);
    EXPECT_EQ(lines(), (std::vector<std::string>{"COEFFICIENTI PARZIALI PER LE AZIONI", "",
                                                 "Coefficienti parziali carichi permanenti",
                                                 "gGsf=    1.35, car. perm. sfavorevole"}));
}

TEST_F(ReportWriters, LinesOfBothSidesInterleaveInCallOrderAndNoTextBreaksALine) {
    const InputDescriptor d = table(4, {{12096, 18100, 11, CellType::Int32, 4}});
    WriteTableReport(d);
    const char16_t job[] = u"riga\r\nseconda\fpagina\t";
    WriteLineReport(job, static_cast<int32_t>(std::char_traits<char16_t>::length(job)));
    ReportRow row;
    row.integer(42, 11);
    row.write();
    WriteTextIdSpaced(0, 1, 0);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"MAPPA DEGLI SPOSTAMENTI", "", "     Numero", "       nodo",
                                        "riga  seconda pagina ", "         42", " "}));
}

TEST_F(ReportWriters, AFailedWriteStopsTheProgramOnBothSides) {
    // A descriptor that is not open for writing: neither writer may go on as if the line
    // had been written.
    const std::string other = folder.path("read-only.txt");
    test::ScratchFolder::put(other, "");
    int32_t readOnly = 0;
    CreateFileHandle(readOnly, other.c_str(), file::OpenExisting, file::AccessRead);
    ASSERT_NE(readOnly, 0);
    Interface().ReportFile = readOnly;
    EXPECT_THROW(WriteTableReport(table(4, {{12096, 18100, 11, CellType::Int32, 4}})),
                 test::FatalStopError);
    EXPECT_THROW(WriteTextIdReport(10030), test::FatalStopError);
    const int32_t value = 1, width = 4, type = 13, size = 4, unit = 0, alignment = 2;
    EXPECT_THROW(WriteValueLineStd(18901, &value, &width, &type, &size, &unit, &alignment),
                 test::FatalStopError);
    EXPECT_EQ(dialogs.fatalStops,
              (std::vector<std::string>{"WriteFile", "WriteFile", "WriteFile"}));
    CloseFile(readOnly, other.c_str(), 0);
    Interface().ReportFile = handle;
}

TEST_F(ReportWriters, TheHeadingUnderlinesItsTitle) {
    char16_t title[128] = {};
    for (int i = 0; i < 50; ++i) {
        title[i] = static_cast<char16_t>(u'a' + i % 26);
    }
    WriteReportHeading(title);
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "");
    EXPECT_EQ(got[1].size(), 50u);
    EXPECT_EQ(got[2], std::string(50, '_'));
    EXPECT_EQ(got[3], "");
}

} // namespace
} // namespace ruv
