// Report writers: every line goes through WriteReportBytes, the data side's own primitive, so
// the lines of both sides interleave in call order and share one failure rule.
#include "report/ReportWriters.h"

#include "core/ReportFile.h"
#include "core/UnitsModel.h"
#include "model/InputDescriptor.h"
#include "model/TextByCode.h"
#include "report/ReportLines.h"
#include "report/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

// Where a marker "[\xA7...]" of a line's text starts and where its "]" is.
struct Marker {
    std::size_t start, end;
};

// The markers of text from the left, each looked for after the one before: where a value
// goes that cannot make a marker with the text around it.
void findMarkers(std::string_view text, std::vector<Marker>& markers) {
    markers.clear();
    for (std::size_t from = 0;;) {
        const std::size_t start = text.find(MarkerStart, from);
        const std::size_t end =
            start == std::string::npos ? std::string::npos : text.find(']', start);
        if (end == std::string::npos) {
            return;
        }
        markers.push_back({start, end});
        from = end + 1;
    }
}

struct LineText {
    std::string text;
    bool unitTokens = false;
    std::vector<Marker> markers; // of text, without unit tokens
};

bool hasUnitToken(const std::string& text) {
    return UpperAnsi(text).find(UnitToken) != std::string::npos;
}

// The value of each code made once, kept where it stays while more are made; a report's
// table has a handful of units and texts, so a look along them beats a tree.
template <class Value> class MadeOnce {
public:
    const Value& get(int32_t code, Value (*make)(int32_t)) {
        if (last_ < codes_.size() && codes_[last_] == code) {
            return *values_[last_];
        }
        for (std::size_t i = 0; i < codes_.size(); ++i) {
            if (codes_[i] == code) {
                last_ = i;
                return *values_[i];
            }
        }
        values_.push_back(std::make_unique<Value>(make(code)));
        codes_.push_back(code);
        last_ = codes_.size() - 1;
        return *values_.back();
    }
    void clear() {
        codes_.clear();
        values_.clear();
        last_ = 0;
    }

private:
    std::vector<int32_t> codes_;
    std::vector<std::unique_ptr<Value>> values_;
    std::size_t last_ = 0;
};

// What the writers remember while a report is gathered in a ReportBuffer: each unit resolved
// once per table and the marker-only texts loaded once per table (a table starts at its
// heading). Nothing changes the units or the texts while a report is written.
struct TableMemory {
    uint64_t report = 0;
    MadeOnce<ResolvedUnit> units;
    MadeOnce<LineText> texts;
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
    LineText line;
    line.text = LoadTextByCode(code);
    line.unitTokens = hasUnitToken(line.text);
    if (!line.unitTokens) {
        findMarkers(line.text, line.markers);
    }
    return line;
}

const ResolvedUnit& unitOf(TableMemory* m, int32_t code, ResolvedUnit& scratch) {
    if (!m) {
        scratch = resolve(code);
        return scratch;
    }
    return m->units.get(code, resolve);
}

const LineText& lineOf(TableMemory* m, int32_t code, LineText& scratch) {
    if (m && code > textcode::MarkerTexts && code < textcode::MarkerTexts + 100) {
        return m->texts.get(code, lineText);
    }
    scratch = lineText(code);
    return scratch;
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

// The field of one value, exactly width characters, into to: its printable text fitted to the
// item's width and alignment (as FitTextToWidth fits it). A number that would fill its field
// right after a character of the line (blankBefore false) would read as one number with it,
// so it takes the overflow mark instead.
void putField(char* to, const void* data, int32_t row, int32_t type, int32_t size, int32_t unitCode,
              const ResolvedUnit& unit, std::size_t width, int32_t alignment, bool blankBefore) {
    char buffer[RealTextCapacity];
    std::string_view value;
    if (alignment != align::Blank && (data || type == Code(CellType::RowNumber))) {
        if (const char* end =
                WriteTypedNumber(buffer, data, row, type, unitCode, unit.factor, unit.real)) {
            value = std::string_view(buffer, static_cast<std::size_t>(end - buffer));
        } else {
            thread_local std::string other;
            other.clear();
            AppendTypedValue(other, data, row, type, size, unitCode, unit.factor, unit.real);
            value = other;
        }
    }
    if (width == 0) {
        return;
    }
    if (alignment == align::Blank) {
        std::memset(to, ' ', width);
        return;
    }
    const bool left = alignment == align::Left;
    bool overflow = value.size() > width;
    if (!overflow) {
        const char first = left ? (value.empty() ? ' ' : value.front())
                                : (value.size() == width ? value.front() : ' ');
        overflow = isNumber(type) && first != ' ' && !blankBefore;
    }
    if (overflow) {
        to[0] = ' ';
        std::memset(to + 1, '*', width - 1);
    } else {
        // A value shorter than its field, or as long: blanks on the other side.
        const std::size_t pad = width - value.size();
        std::memset(left ? to + value.size() : to, ' ', pad);
        std::copy(value.begin(), value.end(), left ? to : to + pad);
    }
}

void appendField(std::string& text, const void* data, int32_t row, int32_t type, int32_t size,
                 int32_t unitCode, const ResolvedUnit& unit, int32_t width, int32_t alignment,
                 bool blankBefore) {
    const std::size_t at = text.size();
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    text.resize(at + w);
    putField(text.data() + at, data, row, type, size, unitCode, unit, w, alignment, blankBefore);
}

void field(std::string& text, const void* data, int32_t row, int32_t type, int32_t size,
           int32_t unitCode, const ResolvedUnit& unit, int32_t width, int32_t alignment,
           bool blankBefore) {
    text.clear();
    appendField(text, data, row, type, size, unitCode, unit, width, alignment, blankBefore);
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
            appendField(text, CellAddress(d, r, k), r, item(d, ItemTypes, k), item(d, ItemSizes, k),
                        item(d, ItemUnits, k), units[static_cast<std::size_t>(k - 1)],
                        item(d, ItemWidths, k), item(d, ItemControls, k),
                        blankBefore(text, text.size()));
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

namespace {
// A value put in place of a marker in one pass over the line gives what replacing the
// markers one at a time from the left gives, unless the value could make a marker with the
// text around it ("[" in it, "\xA7" first, or nothing at all).
bool plainValue(std::string_view value) {
    return !value.empty() && value.front() != '\xA7' && value.find('[') == std::string_view::npos;
}
} // namespace

void WriteReportLine(int32_t reportFile, int32_t textCode, const void* values,
                     const int32_t* widths, const int32_t* types, const int32_t* sizes,
                     const int32_t* unitCodes, const int32_t* alignments, int32_t count) {
    TableMemory* const m = memoryFor(reportFile);
    LineText scratchLine;
    const LineText& text = lineOf(m, textCode, scratchLine);
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    // Kept from line to line: a report writes tens of thousands of them.
    thread_local std::vector<ResolvedUnit> own;
    thread_local std::vector<const ResolvedUnit*> units;
    thread_local std::string withUnits, line;
    if (!m && own.size() < n) {
        own.resize(n);
    }
    units.resize(n);
    ResolvedUnit unused;
    for (std::size_t k = 0; k < n; ++k) {
        units[k] = &unitOf(m, unitCodes[k], m ? unused : own[k]);
    }
    std::string_view pattern = text.text;
    const std::vector<Marker>* markers = &text.markers;
    if (text.unitTokens) {
        withUnits = text.text;
        for (std::size_t k = 0; k < n; ++k) {
            if (ReplaceToken(withUnits, UnitToken, units[k]->symbol, 0) == 0) {
                break;
            }
        }
        pattern = withUnits;
        thread_local std::vector<Marker> found;
        findMarkers(pattern, found);
        markers = &found;
    }
    const auto* bytes = static_cast<const unsigned char*>(values);
    std::size_t offset = 0;
    const auto valueAt = [&] { return bytes ? bytes + offset : nullptr; };
    const auto next = [&](std::size_t k) {
        offset += static_cast<std::size_t>(std::max(sizes[k], 0));
    };
    // The line is made in one pass, in storage kept from line to line (its first size bytes):
    // the text up to each marker, then its field.
    std::size_t size = 0;
    const auto room = [&](std::size_t more) -> char* {
        if (line.size() < size + more) {
            line.resize(std::max(2 * line.size(), size + more + 256));
        }
        return line.data() + size;
    };
    const auto put = [&](std::string_view part) {
        std::copy(part.begin(), part.end(), room(part.size()));
        size += part.size();
    };
    std::size_t from = 0;
    const std::size_t fields = std::min(n, markers->size());
    for (std::size_t k = 0; k < fields; ++k) {
        const Marker marker = (*markers)[k];
        put(pattern.substr(from, marker.start - from));
        const std::size_t at = size;
        const auto w = static_cast<std::size_t>(std::max(widths[k], 0));
        putField(room(w), valueAt(), 1, types[k], sizes[k], unitCodes[k], *units[k], w,
                 alignments[k], blankBefore(line, at));
        size += w;
        next(k);
        from = marker.end + 1;
        // A number's field holds neither "[" nor "\xA7".
        if (w == 0 || (!isNumber(types[k]) && !plainValue(std::string_view(line.data() + at, w)))) {
            // The markers left are replaced one at a time, looked for from the character
            // ahead of the value just put in on.
            std::string whole(line.data(), size);
            whole += pattern.substr(from);
            from = at > 0 ? at - 1 : 0;
            thread_local std::string value;
            for (++k; k < n; ++k) {
                const std::size_t later = whole.find(MarkerStart, from);
                const std::size_t close =
                    later == std::string::npos ? std::string::npos : whole.find(']', later);
                if (close == std::string::npos) {
                    break;
                }
                field(value, valueAt(), 1, types[k], sizes[k], unitCodes[k], *units[k], widths[k],
                      alignments[k], blankBefore(whole, later));
                whole.replace(later, close - later + 1, value);
                from = later > 0 ? later - 1 : 0;
                next(k);
            }
            WriteReportBytes(reportFile, whole);
            return;
        }
    }
    put(pattern.substr(from));
    WriteReportBytes(reportFile, std::string_view(line.data(), size));
}

ReportWriterServices& FrontReportWriters() {
    static Writers writers;
    return writers;
}

} // namespace ruv
