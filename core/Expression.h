// Arithmetic expressions in the reinforcement description lines, and the checkers and
// converters of the numeric fields that the input parsers read. Texts are UTF-16 fields of a
// given length, blank-padded; positions are 1-based.
#pragma once

#include <cstdint>

namespace ruv {

// Error codes of ExpressionResult (string-table ids of their texts).
namespace expr {
constexpr int32_t Valid = 0;
constexpr int32_t Syntax = 14500;           // "Sintassi errata"
constexpr int32_t InvalidOperation = 14502; // "Operazione invalida"
constexpr int32_t DivisionByZero = 14503;   // "Divisione per zero"
constexpr int32_t Overflow = 14504;         // "Overflow"
} // namespace expr

// Evaluates the first length units with + - * / ^ (also ** and x), parentheses and real
// literals; error is the first word of the caller's error record. value is written only when
// error is 0. Parenthesised values are rounded to nine significant digits.
void ExpressionResult(const char16_t* text, int32_t length, double& value, int32_t& error);
// The same for a text without parentheses.
void ExpressionResult_EXP_Calc(const char16_t* text, double& value, int32_t length, int32_t& error);

// Moves the field's text without its leading blanks to its start and returns its length
// without trailing blanks; 0 all blank, -1 length below 1. Units past that length are left.
int32_t LeftAlignUString(char16_t* text, int32_t length);
// 0 when every unit is a digit, else the position of the first other; -1 length below 1.
int32_t CheckDigitsUString(const char16_t* text, int32_t length);
// An integer with an optional sign and blanks around it: 0 valid, 1 all blank, -1 length
// below 1, else the position of the first offending unit.
int32_t CheckInt4UString(const char16_t* text, int32_t length);
// A real literal with an optional D or E exponent; answers as CheckInt4UString.
int32_t CheckReal8UString(const char16_t* text, int32_t length);
// Returns CheckReal8UString's answer: 0 converts the whole field, 2 or more the valid part
// before that position; 1 and -1 leave value as it was.
int32_t UStringToReal8(double& value, const char16_t* text, int32_t length);

} // namespace ruv
