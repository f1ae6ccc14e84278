// The string tables: parsed once, on first use, from the UTF-8 text compiled into the program
// into a map from id to UTF-16 text; the texts reach the data layer through StringTableText.
#include "core/StringTable.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"

#include <charconv>
#include <memory>

// Turns lines of id, tab and text into maps and answers id lookups from the map that is selected
// at the moment. ParseStringTable does the decoding for the embedded bytes and for source text
// given by a caller; embedded results live in function statics, a given one in givenTexts.
// SelectStringTable only moves the selected pointer, and a lookup made before any selection
// settles on the main table. The error messages reach only those who call ParseStringTable
// directly, since the selection keeps just the texts.
extern const unsigned char kMainStringTable[];
extern const unsigned long kMainStringTableSize;
extern const unsigned char kSetupStringTable[];
extern const unsigned long kSetupStringTableSize;

namespace ruv {

namespace {

constexpr int32_t MaximumId = 65535;

std::string lineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// Undoes the escapes of the table file; false on a backslash that starts no escape.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps from the backslash to the character it escapes; a backslash that ends the text has
        // none and is refused.
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

const std::map<int32_t, std::u16string>& embeddedTexts(StringTableKind kind) {
    // Parsed on first use and kept for the whole run, so that pointers into them stay valid.
    static const auto main = ParseStringTable(EmbeddedStringTable(StringTableKind::Main)).texts;
    if (kind == StringTableKind::Main) {
        return main;
    }
    // Reached only for the setup kind, so a run that stays with the main table does not parse this
    // one.
    static const auto setup = ParseStringTable(EmbeddedStringTable(StringTableKind::Setup)).texts;
    return setup;
}

// Owns the table parsed from given source; selected may point into it, so replacing it ends the
// life of texts handed out from the previous one.
std::unique_ptr<std::map<int32_t, std::u16string>> givenTexts;
// Null until the first selection or lookup.
const std::map<int32_t, std::u16string>* selected = nullptr;

const std::map<int32_t, std::u16string>& currentTexts() {
    if (selected == nullptr) {
        selected = &embeddedTexts(StringTableKind::Main);
    }
    return *selected;
}

} // namespace

std::string_view EmbeddedStringTable(StringTableKind kind) {
    if (kind == StringTableKind::Setup) {
        // The length comes from the size constant, so the view needs no terminating zero.
        return {reinterpret_cast<const char*>(kSetupStringTable), kSetupStringTableSize};
    }
    return {reinterpret_cast<const char*>(kMainStringTable), kMainStringTableSize};
}

ParsedStringTable ParseStringTable(std::string_view source) {
    ParsedStringTable table;
    int32_t previous = 0;
    std::size_t lineNumber = 0;
    std::string decoded;
    while (!source.empty()) {
        ++lineNumber;
        const std::size_t end = source.find('\n');
        // Without a final newline, end is npos and the line is all that remains; a newline at the
        // very end adds no empty line.
        const std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            table.errors.push_back(lineError(lineNumber, "no tab after the id"));
            continue;
        }
        const std::string_view idText = line.substr(0, tab);
        int32_t id = 0;
        const auto [rest, failure] =
            std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // Number parsing alone would accept too much: "12x" stops early and leaves rest short of
        // the end, "-5" parses but is below 1, and "007" is refused for its leading zero.
        if (idText.empty() || failure != std::errc() || rest != idText.data() + idText.size() ||
            idText.front() == '0' || id < 1 || id > MaximumId) {
            table.errors.push_back(lineError(lineNumber, "bad id \"" + std::string(idText) + "\""));
            continue;
        }
        // Only the first tab separates, so later tabs stay in the text.
        const std::string_view text = line.substr(tab + 1);
        // A source with CR LF line ends is caught here, because the split above removes only the
        // newline.
        if (text.find('\r') != std::string_view::npos) {
            table.errors.push_back(lineError(lineNumber, "carriage return in the text"));
            continue;
        }
        if (!unescape(text, decoded)) {
            table.errors.push_back(lineError(lineNumber, "bad escape"));
            continue;
        }
        std::u16string wide = posix::Utf8ToUtf16(decoded);
        // U+FFFD is taken as the mark of undecodable bytes, so a text that really contains that
        // character is refused too.
        if (wide.find(u'\uFFFD') != std::u16string::npos) {
            table.errors.push_back(lineError(lineNumber, "text is not UTF-8"));
            continue;
        }
        if (table.texts.count(id) != 0) {
            table.errors.push_back(lineError(lineNumber, "duplicate id " + std::to_string(id)));
            continue;
        }
        // Unlike the errors above, a wrong order is only reported and the text is still stored. As
        // previous keeps the highest id, the sequence 10, 5, 7 reports both 5 and 7.
        if (id < previous) {
            table.errors.push_back(
                lineError(lineNumber, "id " + std::to_string(id) + " out of order"));
        }
        previous = id > previous ? id : previous;
        table.texts.emplace(id, std::move(wide));
    }
    return table;
}

void SelectStringTable(StringTableKind kind) {
    selected = &embeddedTexts(kind);
}

void SelectStringTable(std::string_view source) {
    // The source is parsed in full before the old table is freed; selected must then be set anew,
    // as it may still point to the freed map.
    givenTexts =
        std::make_unique<std::map<int32_t, std::u16string>>(ParseStringTable(source).texts);
    selected = givenTexts.get();
}

const std::u16string* StringTableText(int32_t id) {
    const auto& texts = currentTexts();
    const auto found = texts.find(id);
    return found == texts.end() ? nullptr : &found->second;
}

std::string LoadAnsiString(int32_t id) {
    const std::u16string* text = StringTableText(id);
    // An unknown id and an empty text give the same result here; StringTableText tells them apart
    // by its null.
    return text ? posix::Utf16ToCp1252(*text) : std::string();
}

} // namespace ruv
