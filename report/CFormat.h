// printf-style formatting in the C locale: a running Qt application sets the C library's
// locale from the environment, and an Italian one would write decimal commas.
#pragma once

#include <string>

namespace ruv {

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One real with a format built by the program itself ("%.2f", "%+10.3E", "%g"): exactly
// one conversion among f, F, e, E, g, G with optional flags, width and precision. Any other
// format gives an empty text.
std::string FormatReal(const std::string& format, double value);

} // namespace ruv
