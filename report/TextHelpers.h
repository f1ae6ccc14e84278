// Free helpers that bridge the front end's 8-bit texts (Windows-1252 bytes) and the data
// layer's UTF-16 texts: captions by text code, placeholder replacement, temporary file names,
// file tests, the printable form of a typed value and the fitting of a text into a field.
#pragma once

#include "report/CFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ruv {

// count units (ending earlier at a zero unit) converted to the code page, trailing white
// space removed.
void TextFromWide(std::string& text, int32_t count, const char16_t* units);
// At most 256 units converted, at most capacity stored, then a zero when there is room;
// length := the number of units stored.
void TextToWide(std::string_view text, char16_t* buffer, int32_t capacity, uint8_t& length);
// The text of a code with the data side's current values filled in; trailing blanks removed.
std::string LoadTextByCode(int32_t code);
// Replaces the first occurrence of the (upper-case) token, or all with all = 1, ignoring
// letter case; answers the number of replacements.
int32_t ReplaceToken(std::string& text, std::string_view token, std::string_view replacement,
                     int32_t all);
// A new, empty file named "~$" + six hexadecimal digits + suffix in the run's private
// temporary folder (created exclusively, mode 0600, so the name is never in use); its full
// path, or an empty text when no file can be made there.
std::string MakeTempFileName(std::string_view suffix);
// A file or folder of that name exists; "*" and "?" in the last part match any names.
bool FileExists(std::string_view path);
// The printable text of a value of the given cell type and size; reals shown in the unit of
// unitCode (value / factor, or value - offset for the temperature code 1500) with format.
std::string FormatTypedValue(const void* data, int32_t row, int32_t cellType, int32_t size,
                             int32_t unitCode, double factor, const std::string& format);
// The same appended to text, with the real format read beforehand.
void AppendTypedValue(std::string& text, const void* data, int32_t row, int32_t cellType,
                      int32_t size, int32_t unitCode, double factor, const RealFormat& format);
// The same for a number cell (row number, integer, flag, real) into to, which holds
// RealTextCapacity bytes: its end. nullptr for a text cell, or a real format the C library
// writes; AppendTypedValue writes those.
char* WriteTypedNumber(char* to, const void* data, int32_t row, int32_t cellType, int32_t unitCode,
                       double factor, const RealFormat& format);
// Makes text exactly width characters: alignment 1 left, 3 blanks, else right; a text that
// does not fit becomes a blank and width - 1 asterisks.
void FitTextToWidth(int32_t alignment, int32_t width, std::string& text);

// Upper case of a Windows-1252 text, letter for letter (its length stays the same).
std::string UpperAnsi(std::string_view text);

} // namespace ruv
