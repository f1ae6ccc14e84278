// Steps of the commands whose routines are not in the program yet. Each one is replaced by the
// plain call once its routine exists; until then it does the least the command needs.
#pragma once

#include <cstdint>

namespace ruv::pending {

// TEMPORARY: the heading of a report (the title underlined); the data and results reports
// write nothing yet.
void WriteReportHeading(const char16_t* title, int32_t capacity);
void WriteDataReport(int32_t selection);
void WriteResultsReport(int32_t selection);

} // namespace ruv::pending
