// The string tables compiled into the programs (resources/*.txt): parsing, and the choice of
// the table that StringTableText and the text loaders read. The main program uses its own
// table by default; the setup program selects its own once at start-up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ruv {

enum class StringTableKind { Main, Setup };

// The embedded source text of a table: lines of "id<TAB>text" in UTF-8.
std::string_view EmbeddedStringTable(StringTableKind kind);

struct ParsedStringTable {
    std::map<int32_t, std::u16string> texts;
    // One message per malformed line or duplicate id ("line 12: ..."); empty when well-formed.
    std::vector<std::string> errors;
};

// Ids are decimal 1..65535 in strictly ascending order; texts use the escapes \n, \t and \\.
// A bad line is reported and skipped; of a duplicate id the first text is kept.
ParsedStringTable ParseStringTable(std::string_view source);

// Chooses the table read from now on. Texts obtained before stay valid for the embedded
// tables; a table given as source text replaces the previous such table.
void SelectStringTable(StringTableKind kind);
void SelectStringTable(std::string_view source);

} // namespace ruv
