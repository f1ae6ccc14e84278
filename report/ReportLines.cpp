// Report line routines of the data side; the described lines and tables go to the front
// end's writers, the plain lines straight to the file primitive, both on the ReportFile.
#include "report/ReportLines.h"

#include "core/Regions.h"
#include "core/ReportFile.h"
#include "core/WideText.h"
#include "model/InputDescriptor.h"
#include "model/TextByCode.h"
#include "platform/posix/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {
// Capacity in UTF-16 units of the local text buffers below. Each buffer starts zero-filled, so a
// lookup that writes nothing into it gives a line of length 0.
constexpr int32_t LineUnits = 260;
constexpr int32_t SpacingText = textcode::Blank;

// Read again on each call rather than cached, so a line follows the ReportFile set at that moment.
int32_t reportFile() {
    return Interface().ReportFile;
}

// Units up to the first zero within capacity, or all of them when there is none.
int32_t unitsUpToZero(const char16_t* text, int32_t capacity) {
    // The capacity test comes first, so text[capacity] is not read when the terminator is missing.
    int32_t n = 0;
    while (n < capacity && text[n] != 0) {
        ++n;
    }
    return n;
}
} // namespace

// Counts below zero become zero, and a null text is valid with a count of 0, which is how
// WriteReportHeading asks for an empty line.
void WriteLineReport(const char16_t* text, int32_t count) {
    const std::u16string_view units(text, static_cast<std::size_t>(std::max(count, 0)));
    WriteReportBytes(reportFile(), posix::Utf16ToCp1252(units));
}

void WriteUCStringReport(const char16_t* text, int32_t capacity) {
    WriteLineReport(text, unitsUpToZero(text, capacity));
}

void WriteTextIdReport(int32_t textId) {
    char16_t text[LineUnits] = {};
    LoadUCString(textId, text, LineUnits);
    WriteUCStringReport(text, LineUnits);
}

// Spacing is written even when textId is zero or negative; only the text line is left out. With
// before 1, textId 0 and after 2, three spacing lines result.
void WriteTextIdSpaced(int32_t textId, int32_t before, int32_t after) {
    for (int32_t i = 0; i < before; ++i) {
        WriteTextIdReport(SpacingText);
    }
    if (textId > 0) {
        WriteTextIdReport(textId);
    }
    for (int32_t i = 0; i < after; ++i) {
        WriteTextIdReport(SpacingText);
    }
}

void WriteTextByCode(int32_t code) {
    char16_t text[LineUnits] = {};
    GetTextByCode(code, text, LineUnits);
    WriteUCStringReport(text, LineUnits);
}

void WriteTextWithValues(int32_t textId, const int32_t* values, int32_t count) {
    char16_t text[LineUnits] = {};
    LoadUCString(textId, text, LineUnits);
    // The values are inserted in the same buffer, so the length must be measured afterwards.
    InsertValuesToUCString(text, LineUnits, values, count);
    WriteUCStringReport(text, LineUnits);
}

// The arrays run in parallel, one entry per cell, while values is one packed byte block divided up
// by sizes.
void WriteValueLine(int32_t textCode, const void* values, const int32_t* widths,
                    const int32_t* types, const int32_t* sizes, const int32_t* unitCodes,
                    const int32_t* alignments, int32_t count) {
    ReportWriters().WriteReportLine(reportFile(), textCode, values, widths, types, sizes, unitCodes,
                                    alignments, count);
}

void WriteValueLineStd(int32_t textCode, const void* values, const int32_t* widths,
                       const int32_t* types, const int32_t* sizes, const int32_t* unitCodes,
                       const int32_t* alignments) {
    WriteValueLine(textCode, values, widths, types, sizes, unitCodes, alignments, 1);
}

void WriteTableReport(const InputDescriptor& descriptor) {
    ReportWriters().WriteMaskReport(descriptor, reportFile());
}

void WriteReportHeading(const char16_t* title) {
    constexpr int32_t TitleUnits = 128;
    // Titles are cut at 128 units, and the underscore row takes the same length: a title of 12
    // units gets 12 underscores.
    const int32_t length = unitsUpToZero(title, TitleUnits);
    WriteLineReport(nullptr, 0);
    WriteLineReport(title, length);
    WriteReportBytes(reportFile(), std::string(static_cast<std::size_t>(length), '_'));
    WriteLineReport(nullptr, 0);
}

void WriteTableHeading(int32_t caption, std::initializer_list<int32_t> titles, int32_t maskFlags,
                       const std::vector<ReportColumn>& columns) {
    using namespace inputword;
    InputDescriptor d{};
    d[CaptionId] = caption;
    int32_t t = 0;
    for (const int32_t title : titles) {
        // t advances only when a title is stored, so titles past MaxTitles are dropped and
        // TitleCount matches the slots filled.
        if (t < MaxTitles) {
            d[static_cast<std::size_t>(TitleIds + t++)] = title;
        }
    }
    d[TitleCount] = t;
    d[MaskFlags] = maskFlags;
    int32_t k = 0;
    for (const ReportColumn& c : columns) {
        if (++k > MaxItems) {
            break;
        }
        // Items are numbered from 1, hence the increment before use. Each column is described as a
        // four-byte integer; ReportColumn supplies just its caption, width, unit and alignment.
        SetItem(d, k,
                {c.caption, textcode::Blank, c.width, CellType::Int32, 4, c.unit, c.alignment});
    }
    d[ItemCount] = k;
    WriteTableReport(d);
}

// Appends one cell: its bytes go to the end of values_ and its description to index count_ of the
// five parallel vectors. The bytes must not lie inside values_, because growth may move that
// storage.
void ReportRow::add(const void* bytes, int32_t size, int32_t type, int32_t width, int32_t unit,
                    int32_t alignment) {
    const auto k = static_cast<std::size_t>(count_);
    if (k == widths_.size()) {
        // The vectors grow together to 16, 32, 64 and so on, so testing widths_ alone is enough.
        const std::size_t more = std::max<std::size_t>(16, 2 * k);
        for (std::vector<int32_t>* column : {&widths_, &types_, &sizes_, &units_, &alignments_}) {
            column->resize(more);
        }
    }
    const auto n = static_cast<std::size_t>(std::max(size, 0));
    if (valueBytes_ + n > values_.size()) {
        // At least doubling keeps reallocations rare; the extra 128 bytes give the first cell
        // room, so an 8-byte value makes an empty block 136 bytes long.
        values_.resize(std::max(2 * values_.size(), valueBytes_ + n + 128));
    }
    // The sizes of the reals and integers copied as such, without a call.
    if (n == 8) {
        std::memcpy(values_.data() + valueBytes_, bytes, 8);
    } else if (n == 4) {
        std::memcpy(values_.data() + valueBytes_, bytes, 4);
    } else if (n > 0) {
        std::memcpy(values_.data() + valueBytes_, bytes, n);
    }
    // Values are packed without padding: an integer, a 3-byte text and a real start at offsets 0,
    // 4 and 7, which is why they are copied bytewise.
    valueBytes_ += n;
    widths_[k] = width;
    types_[k] = type;
    sizes_[k] = size;
    units_[k] = unit;
    alignments_[k] = alignment;
    ++count_;
}

void ReportRow::integer(int32_t value, int32_t width, int32_t alignment) {
    add(&value, 4, Code(CellType::Int32), width, 0, alignment);
}

void ReportRow::real(double value, int32_t width, int32_t unit, int32_t alignment) {
    add(&value, 8, Code(CellType::Real64), width, unit, alignment);
}

// A null pointer stands for a missing value and still takes a cell, so later columns keep their
// places.
void ReportRow::real(const double* value, int32_t width, int32_t unit) {
    if (value) {
        real(*value, width, unit);
    } else {
        blank(width);
    }
}

void ReportRow::text(std::string_view value, int32_t width, int32_t alignment) {
    add(value.data(), static_cast<int32_t>(value.size()), Code(CellType::Text8), width, 0,
        alignment);
}

void ReportRow::wide(const char16_t* value, int32_t units, int32_t width, int32_t alignment) {
    const int32_t n = unitsUpToZero(value, units);
    // Sizes are in bytes, two per UTF-16 unit: "abc" in a 10-unit field is stored as 6 bytes
    // without its terminator.
    add(value, 2 * n, Code(CellType::Text16), width, 0, alignment);
}

// Adds no value bytes, so the null pointer is not read, but the cell still counts towards count_.
void ReportRow::blank(int32_t width) {
    add(nullptr, 0, Code(CellType::Text8), width, 0, align::Blank);
}

void ReportRow::write(int32_t textCode) {
    // A textCode of 0 picks the code by cell count, so a row of five cells uses MarkerTexts + 5.
    WriteValueLine(textCode != 0 ? textCode : textcode::MarkerTexts + count(), values_.data(),
                   widths_.data(), types_.data(), sizes_.data(), units_.data(), alignments_.data(),
                   count());
    // Clearing must follow the call, which needs the count; the row can then be filled again.
    clear();
}

void ReportRow::writeStd(int32_t textCode) {
    write(textCode);
}

// Only the counters are reset. The vectors keep their size, so the next row overwrites the old
// cells without allocating again.
void ReportRow::clear() {
    count_ = 0;
    valueBytes_ = 0;
}

} // namespace ruv
