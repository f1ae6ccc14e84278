// Wide texts of fixed capacity (UTF-16 UCString, ended by a zero unit when shorter), the
// string table, placeholders, number fields and small routines on numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruv {

// String table (resources/strings.txt). nullptr when the id has no text.
const std::u16string* StringTableText(int32_t id);
// The text as Windows-1252 bytes (what an 8-bit load gives); empty when missing.
std::string LoadAnsiString(int32_t id);

int32_t LengthUCString(const char16_t* text, int32_t capacity);
int32_t LengthString(const char* text, int32_t capacity);
int32_t LoadUCString(int32_t id, char16_t* text, int32_t capacity);
int32_t InsertValuesToUCString(char16_t* text, int32_t capacity, const int32_t* values,
                               int32_t count);
int32_t InsertRValuesToUCString(char16_t* text, int32_t capacity, const double* values,
                                int32_t count, int32_t format, int32_t decimals);
int32_t InsertUCStringToUCString(char16_t* text, int32_t capacity, const char16_t* inserted,
                                 int32_t insertedCapacity);
// Replaces the length units at the 1-based position by insertedLength units: what follows
// moves behind the inserted text and what would pass the capacity is dropped. The caller
// ends the text (the insertion routines store a zero in the last unit).
void ReplaceInUCString(char16_t* text, int32_t capacity, int32_t position, int32_t length,
                       const char16_t* inserted, int32_t insertedLength);
int32_t FindInUCString(const char16_t* text, const char16_t* pattern, int32_t textLength,
                       int32_t patternLength);
int32_t TrimUCString(char16_t* text, int32_t capacity);
int32_t TrimLeftUCString(char16_t* text, int32_t capacity);
void CompareUCStringNoCase(const char16_t* a, const char16_t* b, int32_t capacity, int32_t& equal);
void UpperString(char* text, int32_t length);
int32_t CompactString(char* text, int32_t length);
int32_t MultiByteToUCString(const char* text, char16_t* wide, int32_t count);
int32_t UCStringToMultiByte(const char16_t* wide, char* text, int32_t count);
void Int4ToUString(int32_t value, char16_t* text, int32_t width);
void Int4ToString(int32_t value, char* text, int32_t width);
// A value that is not a finite number fills the field with "?"; an exponent of three digits
// takes one more position from the mantissa.
void Real8ToUString(double value, char16_t* text, int32_t width, int32_t format, int32_t decimals);
// The name some callers use for the same writer.
inline void CReal8ToUString(double value, char16_t* text, int32_t width, int32_t format,
                            int32_t decimals) {
    Real8ToUString(value, text, width, format, decimals);
}
void ConvertCellCode(int8_t& number, char16_t* code, int32_t table);

void RoundReal8(double& value, int32_t decimals);
void MinMaxReal8(const double* first, double& minimum, double& maximum, int32_t count,
                 int32_t stride);
void SwapReal8(double& a, double& b);
void SwapInt4(int32_t& a, int32_t& b);
void SwapBytes(void* a, void* b, int32_t count);

} // namespace ruv
