// The entry through which the front end runs every command of the analysis menu and asks for
// the default view of a document; the answer is a ViewRequest.
#pragma once

#include "entry/ViewRequest.h"

#include <cstdint>

namespace ruv {

// Codes of the analysis commands.
namespace analysiscode {
constexpr int32_t Analysis = 1;
constexpr int32_t AnalysisAndChecks = 2;
constexpr int32_t DataReport = 3;
constexpr int32_t ResultsReport = 4;
constexpr int32_t DataAndResultsReport = 5;
constexpr int32_t BarDesign = 6;
constexpr int32_t DefaultView = 10;
constexpr int32_t MaxCombination = 16;
} // namespace analysiscode

// Word 1 of the request (the output file) is kept and becomes the report file; every other
// word is cleared before the command fills them. An unknown code stops with "Analisi".
void Analisi(int32_t code, ViewRequest& request);
// Codes 1 to 6 and 10.
void AnalisiRun(int32_t code, ViewRequest& request);

// Clears the request except word 1, which becomes the report file, and marks the drawings as
// meant for the screen: the common start of the analysis and input entries.
void BeginCommand(ViewRequest& request);

} // namespace ruv
