// Windows-1252 ("ANSI") codec: the 8-bit texts of the data layer and its files are in this
// code page; file names reach the system as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ruv::posix {

// Byte 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in the code page and map to the same
// code point (as the system's converter does), so every byte string round-trips.
char16_t Cp1252ToUnit(unsigned char byte);
// '?' (the default character) for a unit the code page cannot show.
unsigned char UnitToCp1252(char16_t unit, bool* mapped = nullptr);

std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf16ToCp1252(std::u16string_view text);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace ruv::posix
