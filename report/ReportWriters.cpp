// Report writers: every line goes through WriteReportBytes, the data side's own primitive, so
// the lines of both sides interleave in call order and share one failure rule.
#include "report/ReportWriters.h"

#include "core/ReportFile.h"
#include "core/UnitsModel.h"
#include "model/InputDescriptor.h"
#include "report/TextHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ruv {

namespace {

constexpr std::string_view BreakToken = "[\xA7N]";
constexpr std::string_view UnitToken = "[\xA7UDM]";
constexpr std::string_view MarkerStart = "[\xA7";

struct ResolvedUnit {
    std::string format;
    std::string symbol;
    double factor = 1.0;
};

ResolvedUnit resolve(int32_t code) {
    ResolvedUnit unit;
    ResolveUnit(code, unit.format, unit.symbol, unit.factor);
    return unit;
}

bool isNumber(int32_t type) {
    switch (static_cast<CellType>(type)) {
    case CellType::RowNumber:
    case CellType::Int8:
    case CellType::Int16:
    case CellType::Int32:
    case CellType::Bool8:
    case CellType::Bool16:
    case CellType::Bool32:
    case CellType::Real32:
    case CellType::Real64:
        return true;
    default:
        return false;
    }
}

bool endsInBlank(const std::string& text) {
    return text.empty() || text.back() == ' ';
}

// The field of one value: its printable text fitted to the item's width and alignment. A
// number that would fill its field right after a character of the line (before is the line
// so far) would read as one number with it, so it takes the overflow mark instead.
std::string field(const void* data, int32_t row, int32_t type, int32_t size, int32_t unitCode,
                  const ResolvedUnit& unit, int32_t width, int32_t alignment,
                  const std::string& before) {
    std::string text;
    if (data || type == Code(CellType::RowNumber)) {
        text = FormatTypedValue(data, row, type, size, unitCode, unit.factor, unit.format);
    }
    FitTextToWidth(alignment, width, text);
    if (isNumber(type) && !text.empty() && text.front() != ' ' && !endsInBlank(before)) {
        text.assign(1, ' ');
        text.append(static_cast<std::size_t>(width - 1), '*');
    }
    return text;
}

// Where the first "[§...]" of line begins; npos when the line has none left.
std::size_t markerAt(const std::string& line) {
    const std::size_t start = line.find(MarkerStart);
    if (start == std::string::npos || line.find(']', start) == std::string::npos) {
        return std::string::npos;
    }
    return start;
}

// Replaces the first "[§...]" of line by value; false when the line has none left.
bool replaceMarker(std::string& line, const std::string& value) {
    const std::size_t start = markerAt(line);
    if (start == std::string::npos) {
        return false;
    }
    line.replace(start, line.find(']', start) - start + 1, value);
    return true;
}

std::vector<std::string> captionParts(std::string caption, const std::string& symbol) {
    std::vector<std::string> parts;
    if (caption.empty()) {
        return parts;
    }
    ReplaceToken(caption, BreakToken, "\n", 1);
    ReplaceToken(caption, UnitToken, symbol, 1);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = caption.find('\n', from);
        parts.push_back(
            caption.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            return parts;
        }
        from = at + 1;
    }
}

int32_t item(const InputDescriptor& d, int32_t base, int32_t k) {
    return ItemWord(d, base, k);
}

void writeTable(const InputDescriptor& d, int32_t file, int32_t items,
                const std::vector<ResolvedUnit>& units) {
    using namespace inputword;
    std::vector<std::vector<std::string>> parts(static_cast<std::size_t>(items));
    std::size_t height = 0;
    for (int32_t k = 1; k <= items; ++k) {
        auto& p = parts[static_cast<std::size_t>(k - 1)];
        p = captionParts(LoadTextByCode(item(d, ItemCaptionIds, k)),
                         units[static_cast<std::size_t>(k - 1)].symbol);
        height = std::max(height, p.size());
    }
    for (std::size_t line = 0; line < height; ++line) {
        std::string text;
        for (int32_t k = 1; k <= items; ++k) {
            const auto& p = parts[static_cast<std::size_t>(k - 1)];
            std::string part = line < p.size() ? p[line] : std::string();
            FitTextToWidth(item(d, ItemControls, k), item(d, ItemWidths, k), part);
            text += part;
        }
        WriteReportBytes(file, text);
    }
    if ((d[MaskFlags] & maskflag::BlankLine) != 0) {
        WriteReportBytes(file, {});
    }
    if (d[RowBuffer] == 0) {
        return;
    }
    for (int32_t r = 1; r <= d[RowCount]; ++r) {
        if (!RowAddress(d, r)) {
            break; // rows past the block are never read
        }
        std::string text;
        for (int32_t k = 1; k <= items; ++k) {
            text += field(CellAddress(d, r, k), r, item(d, ItemTypes, k), item(d, ItemSizes, k),
                          item(d, ItemUnits, k), units[static_cast<std::size_t>(k - 1)],
                          item(d, ItemWidths, k), item(d, ItemControls, k), text);
        }
        WriteReportBytes(file, text);
    }
}

void writeForm(const InputDescriptor& d, int32_t file, int32_t items,
               const std::vector<ResolvedUnit>& units) {
    using namespace inputword;
    for (int32_t k = 1; k <= items; ++k) {
        const ResolvedUnit& unit = units[static_cast<std::size_t>(k - 1)];
        std::string caption = LoadTextByCode(item(d, ItemCaptionIds, k));
        ReplaceToken(caption, UnitToken, unit.symbol, 1);
        const std::size_t marker = markerAt(caption);
        const std::string value =
            field(CellAddress(d, 1, k), 1, item(d, ItemTypes, k), item(d, ItemSizes, k),
                  item(d, ItemUnits, k), unit, item(d, ItemWidths, k), item(d, ItemControls, k),
                  caption.substr(0, marker == std::string::npos ? 0 : marker));
        if (!replaceMarker(caption, value)) {
            caption.insert(0, value);
        }
        WriteReportBytes(file, caption);
    }
}

class Writers final : public ReportWriterServices {
public:
    void WriteMaskReport(const InputDescriptor& descriptor, int32_t reportFile) override {
        ruv::WriteMaskReport(descriptor, reportFile);
    }
    void WriteReportLine(int32_t reportFile, int32_t textCode, const void* values,
                         const int32_t* widths, const int32_t* types, const int32_t* sizes,
                         const int32_t* unitCodes, const int32_t* alignments,
                         int32_t count) override {
        ruv::WriteReportLine(reportFile, textCode, values, widths, types, sizes, unitCodes,
                             alignments, count);
    }
};

} // namespace

void WriteMaskReport(const InputDescriptor& d, int32_t reportFile) {
    using namespace inputword;
    const int32_t items = std::clamp(d[ItemCount], 0, MaxItems);
    std::vector<ResolvedUnit> units;
    units.reserve(static_cast<std::size_t>(items));
    for (int32_t k = 1; k <= items; ++k) {
        units.push_back(resolve(item(d, ItemUnits, k)));
    }
    if (d[CaptionId] != 0) {
        WriteReportBytes(reportFile, LoadTextByCode(d[CaptionId]));
    }
    const int32_t titles = std::clamp(d[TitleCount], 0, MaxTitles);
    for (int32_t t = 0; t < titles; ++t) {
        WriteReportBytes(reportFile, LoadTextByCode(d[static_cast<std::size_t>(TitleIds + t)]));
    }
    if ((d[MaskFlags] & maskflag::TableReport) != 0) {
        writeTable(d, reportFile, items, units);
    } else {
        writeForm(d, reportFile, items, units);
    }
}

void WriteReportLine(int32_t reportFile, int32_t textCode, const void* values,
                     const int32_t* widths, const int32_t* types, const int32_t* sizes,
                     const int32_t* unitCodes, const int32_t* alignments, int32_t count) {
    std::string line = LoadTextByCode(textCode);
    std::vector<ResolvedUnit> units;
    units.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int32_t k = 0; k < count; ++k) {
        units.push_back(resolve(unitCodes[k]));
    }
    for (int32_t k = 0; k < count; ++k) {
        if (ReplaceToken(line, UnitToken, units[static_cast<std::size_t>(k)].symbol, 0) == 0) {
            break;
        }
    }
    const auto* bytes = static_cast<const unsigned char*>(values);
    std::size_t offset = 0;
    for (int32_t k = 0; k < count; ++k) {
        const std::size_t marker = markerAt(line);
        if (marker == std::string::npos) {
            break;
        }
        const std::string value = field(bytes ? bytes + offset : nullptr, 1, types[k], sizes[k],
                                        unitCodes[k], units[static_cast<std::size_t>(k)], widths[k],
                                        alignments[k], line.substr(0, marker));
        if (!replaceMarker(line, value)) {
            break;
        }
        offset += static_cast<std::size_t>(std::max(sizes[k], 0));
    }
    WriteReportBytes(reportFile, line);
}

ReportWriterServices& FrontReportWriters() {
    static Writers writers;
    return writers;
}

} // namespace ruv
