// Report writers: every line goes through WriteReportBytes, the data side's own primitive, so
// the lines of both sides interleave in call order and share one failure rule.
#include "report/ReportWriters.h"

#include "core/ReportFile.h"
#include "core/UnitsModel.h"
#include "model/InputDescriptor.h"
#include "model/TextByCode.h"
#include "report/TextHelpers.h"

#include <algorithm>
#include <map>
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
    RealFormat real;
};

ResolvedUnit resolve(int32_t code) {
    ResolvedUnit unit;
    ResolveUnit(code, unit.format, unit.symbol, unit.factor);
    unit.real = ParseRealFormat(unit.format);
    return unit;
}

struct LineText {
    std::string text;
    bool unitTokens = false;
};

bool hasUnitToken(const std::string& text) {
    return UpperAnsi(text).find(UnitToken) != std::string::npos;
}

// What the writers remember while a report is gathered in a ReportBuffer: each unit resolved
// once per table and the marker-only texts loaded once per table (a table starts at its
// heading). Nothing changes the units or the texts while a report is written.
struct TableMemory {
    uint64_t report = 0;
    std::map<int32_t, ResolvedUnit> units;
    std::map<int32_t, LineText> texts;
};

thread_local TableMemory memory;

TableMemory* memoryFor(int32_t file) {
    const uint64_t report = ReportBufferId(file);
    if (report == 0) {
        return nullptr;
    }
    if (memory.report != report) {
        memory.units.clear();
        memory.texts.clear();
        memory.report = report;
    }
    return &memory;
}

void newTable(int32_t file) {
    if (TableMemory* m = memoryFor(file)) {
        m->units.clear();
        m->texts.clear();
    }
}

LineText lineText(int32_t code) {
    LineText line{LoadTextByCode(code)};
    line.unitTokens = hasUnitToken(line.text);
    return line;
}

// The value of code made once into remembered, or afresh into scratch when nothing is kept.
template <class Value>
const Value& madeOnce(std::map<int32_t, Value>* remembered, int32_t code, Value& scratch,
                      Value (*make)(int32_t)) {
    if (!remembered) {
        scratch = make(code);
        return scratch;
    }
    auto at = remembered->find(code);
    if (at == remembered->end()) {
        at = remembered->emplace(code, make(code)).first;
    }
    return at->second;
}

const ResolvedUnit& unitOf(TableMemory* m, int32_t code, ResolvedUnit& scratch) {
    return madeOnce(m ? &m->units : nullptr, code, scratch, resolve);
}

const LineText& lineOf(TableMemory* m, int32_t code, LineText& scratch) {
    const bool marked = code > textcode::MarkerTexts && code < textcode::MarkerTexts + 100;
    return madeOnce(m && marked ? &m->texts : nullptr, code, scratch, lineText);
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

// The character before position at is a blank, or there is none.
bool blankBefore(const std::string& line, std::size_t at) {
    return at == 0 || line[at - 1] == ' ';
}

// The field of one value into text: its printable text fitted to the item's width and
// alignment. A number that would fill its field right after a character of the line (blankBefore
// false) would read as one number with it, so it takes the overflow mark instead.
void field(std::string& text, const void* data, int32_t row, int32_t type, int32_t size,
           int32_t unitCode, const ResolvedUnit& unit, int32_t width, int32_t alignment,
           bool blankBefore) {
    text.clear();
    if (data || type == Code(CellType::RowNumber)) {
        AppendTypedValue(text, data, row, type, size, unitCode, unit.factor, unit.real);
    }
    FitTextToWidth(alignment, width, text);
    if (isNumber(type) && !text.empty() && text.front() != ' ' && !blankBefore) {
        text.assign(1, ' ');
        text.append(static_cast<std::size_t>(width - 1), '*');
    }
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
        std::string text, value;
        for (int32_t k = 1; k <= items; ++k) {
            field(value, CellAddress(d, r, k), r, item(d, ItemTypes, k), item(d, ItemSizes, k),
                  item(d, ItemUnits, k), units[static_cast<std::size_t>(k - 1)],
                  item(d, ItemWidths, k), item(d, ItemControls, k), blankBefore(text, text.size()));
            text += value;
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
        std::string value;
        field(value, CellAddress(d, 1, k), 1, item(d, ItemTypes, k), item(d, ItemSizes, k),
              item(d, ItemUnits, k), unit, item(d, ItemWidths, k), item(d, ItemControls, k),
              blankBefore(caption, marker == std::string::npos ? 0 : marker));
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
    newTable(reportFile);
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
    TableMemory* const m = memoryFor(reportFile);
    LineText scratchLine;
    const LineText& text = lineOf(m, textCode, scratchLine);
    std::string line;
    line.reserve(256); // a report line, values in, without growing
    line = text.text;
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    std::vector<ResolvedUnit> own(m ? 0 : n);
    std::vector<const ResolvedUnit*> units(n);
    ResolvedUnit unused;
    for (std::size_t k = 0; k < n; ++k) {
        units[k] = &unitOf(m, unitCodes[k], m ? unused : own[k]);
    }
    if (text.unitTokens) {
        for (std::size_t k = 0; k < n; ++k) {
            if (ReplaceToken(line, UnitToken, units[k]->symbol, 0) == 0) {
                break;
            }
        }
    }
    const auto* bytes = static_cast<const unsigned char*>(values);
    std::size_t offset = 0;
    // Markers are replaced one at a time from the left; the first one left cannot start before
    // the character ahead of the value just put in, so the search goes on from there.
    std::size_t from = 0;
    thread_local std::string value;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t marker = line.find(MarkerStart, from);
        const std::size_t end =
            marker == std::string::npos ? std::string::npos : line.find(']', marker);
        if (end == std::string::npos) {
            break;
        }
        field(value, bytes ? bytes + offset : nullptr, 1, types[k], sizes[k], unitCodes[k],
              *units[k], widths[k], alignments[k], blankBefore(line, marker));
        line.replace(marker, end - marker + 1, value);
        from = marker > 0 ? marker - 1 : 0;
        offset += static_cast<std::size_t>(std::max(sizes[k], 0));
    }
    WriteReportBytes(reportFile, line);
}

ReportWriterServices& FrontReportWriters() {
    static Writers writers;
    return writers;
}

} // namespace ruv
