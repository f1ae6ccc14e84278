// Text tools of the bar and stirrup drawing-code lines: case folding, field splitting, the
// keyword and letter-number readers, the integer reader, the substitution of named variables
// by numbers, the syntax check of arithmetic expressions and the error line of a parse.
// Texts are UTF-16 with explicit lengths; positions are 1-based.
#pragma once

#include "core/Expression.h"
#include "core/Messages.h"

#include <cstdint>
#include <string_view>

namespace ruv {

// Keyword codes of the drawing-code fields.
namespace drawcode {
constexpr int32_t Order = 7011;     // ORDINA
constexpr int32_t Align = 7021;     // ALLINEA
constexpr int32_t Dimension = 7031; // QUOTA
constexpr int32_t Mark = 7041;      // MARK
constexpr int32_t Merge = 7051;     // UNISCI

// Substitution modes of VariableToConstant.
constexpr int32_t BarVariables = 7111;     // HSZ(n), HAL(n)
constexpr int32_t StirrupVariables = 7121; // none

// Message and detail texts of the parse.
constexpr int32_t Syntax = expr::Syntax;      // "Sintassi errata"
constexpr int32_t BadExpression = 14501;      // "Espressione algebrica errata"
constexpr int32_t UnknownCode = 14505;        // "Codice sconosciuto"
constexpr int32_t SpanOutOfRange = 14506;     // "Numero campata oltre i limiti"
constexpr int32_t BadNumber = 14508;          // "Numero dimensione oltre i limiti o assente"
constexpr int32_t MissingEquals = 14509;      // 'Carattere "=" mancante'
constexpr int32_t SupportOutOfRange = 14510;  // "Numero appoggio oltre i limiti"
constexpr int32_t MissingParenthesis = 14511; // 'Carattere ")" mancante'
constexpr int32_t BarOutOfRange = 14512;      // "Numero armatura oltre i limiti"
constexpr int32_t BadMark = 14515;            // 'Codice "D" mancante o diametro mark ...'
constexpr int32_t MissingComma = 14516;       // 'Carattere "," mancante'
constexpr int32_t BadSupport = 14517;         // 'Codice "A" mancante o numero appoggio ...'
constexpr int32_t BadNode = 14518;            // 'Codice "N" mancante o numero vertici ...'

// Longest error line, in units.
constexpr int32_t MessageLineUnits = 1024;
// Units of the typed text an error line quotes.
constexpr int32_t QuotedUnits = 16;
// Units a substituted variable takes in the working copy.
constexpr int32_t ValueUnits = 16;
} // namespace drawcode

void UpperUCString(char16_t* text, int32_t n);
// Units before the first ";"; without one, 0 when the n units are all blank, else n.
int32_t CutCommentUCString(const char16_t* text, int32_t n);
// Position of the last unit that is not a blank; 0 all blank; -1 when n < 1.
int32_t LastNonBlankUCString(const char16_t* text, int32_t n);
// Position of the first / last ch within n units; 0 when absent.
int32_t FindCharUCString(const char16_t* text, int32_t n, char16_t ch);
int32_t FindLastCharUCString(const char16_t* text, int32_t n, char16_t ch);
// CheckInt4UString's answer for the field; 0 reads all n units, k >= 2 the k - 1 before the
// offending unit; 1 and -1 leave value alone. Values beyond the int32 range are held at
// 2147483647 (with its sign).
int32_t ReadInt4UString(int32_t& value, const char16_t* text, int32_t n);

// Position of the first "=" with code the keyword before it (0 when it is none of the five);
// -1 after the error line 14500 / 14509 quoting the field when there is no "=".
int32_t DrawCodeKeyword(MessageList& list, const char16_t* field, int32_t n, int32_t& code);
// 0 when the field (blanks around it removed) does not start with letter; 1 with value the
// integer that follows it; -1 after the error line 14500 / 14508 when none follows.
int32_t LetterNumberField(MessageList& list, const char16_t* field, int32_t n, char16_t letter,
                          int32_t& value);
// The same two readers without their error lines, for a parser that quotes the line as it was
// typed rather than the field it reads.
int32_t KeywordOfField(const char16_t* field, int32_t n, int32_t& code);
int32_t LetterNumberOfField(const char16_t* field, int32_t n, char16_t letter, int32_t& value);

// Replaces the variables of mode in the working copy by their values (16 units each),
// keeping map (one typed-line position per working unit) and length; capacity bounds both.
// On the first error adds one error line quoting typed from the variable and returns the
// detail code given (or Syntax when the copy would pass its capacity); 0 when all went well.
// An unknown mode stops with "VariableToConstant".
int32_t VariableToConstant(MessageList& list, uint16_t* map, std::u16string_view typed,
                           char16_t* working, int32_t& length, int32_t capacity, int32_t mode);

// code 0 for a well-formed expression of n units, 14500 when n <= 0, else 14501.
void ExpressionSintaxControl(const char16_t* text, int32_t n, int32_t& code);

// Adds the error line: the message text, " : ", at most 16 units of text and, when detail is
// not 0, " : " and the detail text; severity error.
void AddParseMessage(MessageList& list, const char16_t* text, int32_t n, int32_t message,
                     int32_t detail);

} // namespace ruv
