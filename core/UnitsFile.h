// The unit records in files: the units section that the document file and the units file
// (.UdM) carry, and the units file itself with its header checks.
#pragma once

#include <cstdint>

namespace ruv {

// The units section at the current position of a file: a count, then per record its code,
// its packed size and its packed bytes, in the fixed order of the records.
void WriteUnitsSection(int32_t handle);
// Reads a units section at the current position. Every count and size is checked against
// the rest of the file; a damaged section is refused (false) and leaves the records as they
// were. Items of codes without a record are skipped.
bool ReadUnitsSection(int32_t handle);

} // namespace ruv
