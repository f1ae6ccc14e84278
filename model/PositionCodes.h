// The two-letter position codes of the stirrup and bar grids and their number values: the
// grids hold a code as text, the records as a number in a bit field of the code word.
#pragma once

#include <cstdint>

namespace ruv {

// Groups (mode): 1 bits 1-3, 2 bits 4-6, 3 bits 7-9 of the record's code word.
//   Stirrups: 1 "MA" "AS" "AN" "AI"; 2 "OA" "IC" "MC" "FC"; 3 "IC" "MC" "FC".
//   Bars:     1 "OA" "BS" "BI";      2 "OA" "IC" "MC" "FC"; 3 "IA" "MA" "FA".
// CodeToNum reads the first two units of code (a zero unit ends it), letters in either case;
// an unknown code or mode gives 0. NumToCode writes four units into code: the two letters, a
// blank and a zero; an unknown value or mode gives three blanks and the zero.
void StaCodeToNum(const char16_t* code, int32_t& value, int32_t mode);
void ArmCodeToNum(const char16_t* code, int32_t& value, int32_t mode);
void StaNumToCode(int32_t value, char16_t* code, int32_t mode);
void ArmNumToCode(int32_t value, char16_t* code, int32_t mode);

} // namespace ruv
