// The line routines through which every text report of the data side writes into the current
// ReportFile, the report heading, and two small builders: a report table's heading (a
// descriptor without rows) and a row of packed values written under it.
#pragma once

#include "core/DialogServices.h"
#include "core/TextCodes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ruv {

void WriteLineReport(const char16_t* text, int32_t count);
void WriteUCStringReport(const char16_t* text, int32_t capacity);
void WriteTextIdReport(int32_t textId);
// Spacing lines are text 18100, one blank; the text is written only for an id above 0.
void WriteTextIdSpaced(int32_t textId, int32_t before, int32_t after);
// The text of a code with the data side's current values filled in (GetTextByCode).
void WriteTextByCode(int32_t code);
void WriteTextWithValues(int32_t textId, const int32_t* values, int32_t count);
void WriteValueLine(int32_t textCode, const void* values, const int32_t* widths,
                    const int32_t* types, const int32_t* sizes, const int32_t* unitCodes,
                    const int32_t* alignments, int32_t count);
void WriteValueLineStd(int32_t textCode, const void* values, const int32_t* widths,
                       const int32_t* types, const int32_t* sizes, const int32_t* unitCodes,
                       const int32_t* alignments);
void WriteTableReport(const InputDescriptor& descriptor);
// title: 128 units, ending at its first zero.
void WriteReportHeading(const char16_t* title);

// The negated value as printed: a zero stays +0, so no "-0.00" appears for nothing.
constexpr double printedNegative(double value) {
    return 0.0 - value;
}

// Alignments of a report column.
namespace align {
constexpr int32_t Left = 1;
constexpr int32_t Right = 2;
constexpr int32_t Blank = 3;
} // namespace align

// One column of a report table.
struct ReportColumn {
    int32_t caption = textcode::Blank;
    int32_t width = 0;
    int32_t unit = 0;
    int32_t alignment = align::Right;
};

// Caption, title lines and column headings of a table with no rows (the rows follow as
// ReportRow lines of the same widths).
void WriteTableHeading(int32_t caption, std::initializer_list<int32_t> titles, int32_t maskFlags,
                       const std::vector<ReportColumn>& columns);

// One line of fields written with WriteValueLine.
class ReportRow {
public:
    void integer(int32_t value, int32_t width, int32_t alignment = align::Right);
    void real(double value, int32_t width, int32_t unit, int32_t alignment = align::Right);
    // A missing value prints as a blank field.
    void real(const double* value, int32_t width, int32_t unit);
    // Windows-1252 text.
    void text(std::string_view value, int32_t width, int32_t alignment = align::Right);
    // UTF-16 text of at most units units (ending earlier at a zero).
    void wide(const char16_t* value, int32_t units, int32_t width,
              int32_t alignment = align::Right);
    void blank(int32_t width);
    // The field of a column: its width, unit and alignment.
    void real(double value, const ReportColumn& column) {
        real(value, column.width, column.unit, column.alignment);
    }
    int32_t count() const { return count_; }
    // With text code 0 the marker-only text of the field count (18900 + count).
    void write(int32_t textCode = 0);
    void writeStd(int32_t textCode);
    void clear();

private:
    void add(const void* bytes, int32_t size, int32_t type, int32_t width, int32_t unit,
             int32_t alignment);
    // The fields are kept in storage that only grows, as a row is written again and again.
    std::vector<unsigned char> values_;
    std::vector<int32_t> widths_, types_, sizes_, units_, alignments_;
    int32_t count_ = 0;
    std::size_t valueBytes_ = 0;
};

} // namespace ruv
