// The reports of the analysis command written into files named on the command line: the
// heading and the results report, the heading and the data report.
#pragma once

#include <string>

namespace ruv::tool {

// Each report replaces its file whole, or leaves it as it was; an empty path writes nothing,
// and the results report is written only once the job is analysed. False (after saying why)
// when a file could not be written.
bool WriteReports(const std::string& resultsPath, const std::string& dataPath);

} // namespace ruv::tool
