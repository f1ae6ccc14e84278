// The report writers the data side calls for its text reports: a described table or form
// (heading block, rows) and one line made of a text with value placeholders. Widget-free:
// they format through the units model and the text helpers only.
#pragma once

#include "core/DialogServices.h"

#include <cstdint>

namespace ruv {

void WriteMaskReport(const InputDescriptor& descriptor, int32_t reportFile);
void WriteReportLine(int32_t reportFile, int32_t textCode, const void* values,
                     const int32_t* widths, const int32_t* types, const int32_t* sizes,
                     const int32_t* unitCodes, const int32_t* alignments, int32_t count);

// The writers above as the seam the data layer reaches them through; lives for the process.
ReportWriterServices& FrontReportWriters();

} // namespace ruv
