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

// TEMPORARY: the bar-design options page is not there yet: the stored options are used, as
// if the user confirmed them unchanged.
void InputPAM(int32_t& answer);

// Tells the user that the input page of the given menu item is not available yet; changed
// stays 0.
void InputNotAvailable(int32_t itemText, int32_t& changed);

} // namespace ruv::pending
