// Records are split at their separator lines; inside a record a field absent from the text
// has the value 0, as the writer leaves out zero fields.
#include "drawing/format/IntermediateReader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace ruv::drawfile {

namespace {

// Splits at line feeds and drops one carriage return before each, so both line endings read alike.
// The loop runs while start equals the size as well, so a text ending in a line feed yields a last
// empty line. The views point into the text and are valid only as long as it is.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Accepts a number only if it fills the whole text: "+0.5" gives 0.5, while "0.5x", an empty text
// or a leading blank gives nothing. The plus sign is taken off first because from_chars does not
// accept one.
std::optional<double> number(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The fields of one group (or of the record outside its groups): key to value text.
using Fields = std::map<std::string, std::string, std::less<>>;

// Groups are a list and not a map, because their words repeat and their order matters: a polyline
// has one "Line" group per segment.
struct Record {
    std::string word;
    Fields fields;
    std::vector<std::pair<std::string, Fields>> groups;
};

// Sorts a record's lines into fields by their first blank, so "NF Times New Roman" becomes key NF
// with the value "Times New Roman". A line without a blank is a word, naming either the group just
// opened or the record.
Record parse(const std::vector<std::string_view>& lines) {
    Record record;
    Fields* current = &record.fields;
    bool groupWord = false;
    for (std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        if (line == "<<") {
            record.groups.emplace_back();
            // Adding a group can move the earlier ones in memory, so the pointer is taken anew
            // from the last group each time.
            current = &record.groups.back().second;
            groupWord = true;
            continue;
        }
        if (line == ">>") {
            // Groups do not nest: a closing line leads straight back to the record's own fields.
            current = &record.fields;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) {
            if (groupWord && !record.groups.empty()) {
                record.groups.back().first = line;
                groupWord = false;
            } else if (record.word.empty()) {
                record.word = line;
            }
            continue;
        }
        // A group's word has to come before its fields; after the first field a lone word no
        // longer names the group.
        groupWord = false;
        // emplace keeps the first value when a key occurs twice in the same group.
        current->emplace(std::string(line.substr(0, blank)), std::string(line.substr(blank + 1)));
    }
    return record;
}

// Tells absence from damage: a missing key gives 0 and true, a value that is no number gives 0 and
// false.
bool real(const Fields& fields, std::string_view key, double& value) {
    const auto found = fields.find(key);
    if (found == fields.end()) {
        value = 0.0;
        return true;
    }
    const std::optional<double> read = number(found->second);
    value = read.value_or(0.0);
    return read.has_value();
}

int32_t integer(const Fields& fields, std::string_view key) {
    const auto found = fields.find(key);
    int32_t value = 0;
    if (found != fields.end()) {
        const std::string& text = found->second;
        const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    }
    return value;
}

// Fills the entity according to the record's word and returns false for an unknown word or an
// unreadable real number. The entity may then be partly filled, so the caller must drop it.
bool entityOf(const Record& r, Entity& e) {
    bool ok = true;
    const auto get = [&](const Fields& fields, std::string_view key) {
        double value = 0.0;
        // real stands before && ok so that it still runs after an earlier failure, and one failure
        // keeps ok false to the end.
        ok = real(fields, key, value) && ok;
        return value;
    };
    if (r.word == "POINT" || r.word == "RTEXT" || r.word == "DIMENSION") {
        e.x = get(r.fields, "xo");
        e.y = get(r.fields, "yo");
        e.angle = get(r.fields, "xy");
        e.size = get(r.fields, "ms");
    }
    if (r.word == "POINT") {
        e.kind = EntityKind::Point;
        e.colour = integer(r.fields, "HC");
        e.style = integer(r.fields, "HP");
    } else if (r.word == "LINE") {
        e.kind = EntityKind::Line;
        e.x = get(r.fields, "x1");
        e.y = get(r.fields, "y1");
        // The file holds both ends, the entity a start and an extent: x1 = 2 and x2 = 5 give x = 2
        // and a vector of 3. The start must therefore be read first.
        e.tail = {{get(r.fields, "x2") - e.x, get(r.fields, "y2") - e.y}};
        e.colour = integer(r.fields, "HC");
        e.style = integer(r.fields, "HL");
    } else if (r.word == "RTEXT") {
        e.kind = EntityKind::Text;
        e.alignment = static_cast<uint8_t>(integer(r.fields, "LG"));
        const auto text = r.fields.find("TX");
        if (text != r.fields.end()) {
            for (char c : text->second) {
                // The step through unsigned char keeps bytes from 128 up positive: 0xE8 becomes
                // U+00E8, where a signed char would give U+FFE8.
                e.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
            }
        }
        e.colour = integer(r.fields, "HC");
        e.style = integer(r.fields, "HT");
    } else if (r.word == "DIMENSION") {
        e.kind = EntityKind::Dimension;
        e.dimensionScale = get(r.fields, "ds");
        for (const auto& [word, fields] : r.groups) {
            if (word == "Point") {
                e.tail.push_back({get(fields, "xp"), get(fields, "yp")});
            }
        }
        e.style = integer(r.fields, "HQ");
    } else if (r.word == "POLYLINE") {
        e.kind = EntityKind::Polyline;
        e.closed = static_cast<uint8_t>(integer(r.fields, "CH"));
        bool first = true;
        for (const auto& [word, fields] : r.groups) {
            if (word != "Line") {
                continue;
            }
            // Each segment becomes the vector between its own ends. Only the first segment's start
            // is stored; later vertices follow by adding up the vectors.
            const double x1 = get(fields, "x1");
            const double y1 = get(fields, "y1");
            if (first) {
                e.x = x1;
                e.y = y1;
                first = false;
            }
            e.tail.push_back({get(fields, "x2") - x1, get(fields, "y2") - y1});
        }
        e.colour = integer(r.fields, "HC");
        e.style = integer(r.fields, "HL");
    } else {
        return false;
    }
    return ok;
}

} // namespace

// Cuts the text into records, checks the first and last, then turns those between into style
// handles and entities in file order. Lines before the first separator are ignored.
bool ReadIntermediateFile(std::string_view text, IntermediateDrawing& drawing, std::string& error) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::vector<std::vector<std::string_view>> records;
    for (std::string_view line : lines) {
        if (line == "<>") {
            records.emplace_back();
        } else if (!records.empty()) {
            records.back().push_back(line);
        }
    }
    const auto fixed = [&](std::size_t index, std::string_view second) {
        // The bounds check also covers an empty list, where size() - 1 wraps round to a huge
        // index.
        return index < records.size() && records[index].size() >= 2 &&
               records[index][0] == "Velotratto" && records[index][1] == second;
    };
    if (!fixed(0, "START_GRAPHIC_INTERMEDIATE_FILE") ||
        !fixed(records.size() - 1, "END_GRAPHIC_INTERMEDIATE_FILE")) {
        error = "no opening or closing record";
        return false;
    }
    // Everything is gathered in a local drawing and moved out only at the end, so a failure
    // halfway leaves the caller's drawing as it was.
    IntermediateDrawing read;
    for (std::size_t i = 1; i + 1 < records.size(); ++i) {
        const Record record = parse(records[i]);
        if (record.word == "MODULE" || record.word == "LAYER") {
            continue;
        }
        if (record.word == "STYLE") {
            read.styleHandles.push_back(integer(record.fields, "HS"));
            continue;
        }
        Entity entity;
        if (!entityOf(record, entity)) {
            // Records are counted from 1 with the opening record included, so the first one after
            // it is reported as record 2.
            error = "record " + std::to_string(i + 1) + " (" + record.word + ") cannot be read";
            return false;
        }
        read.entities.push_back(std::move(entity));
    }
    drawing = std::move(read);
    return true;
}

} // namespace ruv::drawfile
