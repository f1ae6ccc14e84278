// What a field can show and what the user is told when a typed value is refused: the fit of a
// value's text into the field's width in characters, the overflow mark that stands for a
// value too wide to show, the name of a field as its caption gives it, and the messages.
#pragma once

#include "core/ReportFile.h"
#include "frontend/pagerules/ItemCodec.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::pagerules {

// The text shows whole in a field of width characters.
bool FitsField(std::string_view text, int32_t width);
using ruv::OverflowMark;
// The text as a field of width characters shows it: whole, or the overflow mark (width 0:
// no limit).
std::string ShownInField(std::string text, int32_t width);

// The name of a field for a message: the caption's label without the value marker, with the
// description after the value in brackets ("E (modulo elastico)"); a column caption with its
// line breaks as blanks and its unit symbol.
std::string FieldName(std::string caption, const std::string& unitSymbol);

// The Italian message of a refused text of an item, naming the field and the expected form.
std::string RefusalMessage(const InputDescriptor& descriptor, int32_t item,
                           std::string_view fieldName, Refusal reason);
// The same for a value of a cell type (of no descriptor's item) shown in width characters.
std::string RefusalMessage(int32_t cellType, int32_t width, std::string_view fieldName,
                           Refusal reason);
// The title of the message box.
inline constexpr const char* RefusalCaption = "Attenzione";

// Mnemonics for a list of captions (Windows-1252), in order: the byte position of the letter
// or digit each one underlines, -1 for a caption that gets none. The first letter of a word
// comes first, then any other; a letter stands once among the captions and the letters in
// taken (the mnemonics of the buttons beside them), letter case aside. A caption with an
// ampersand of its own is left as it is (-1), and the letter it marks is taken.
std::vector<int32_t> ChooseMnemonics(const std::vector<std::string>& captions, std::string taken);

} // namespace ruv::pagerules
