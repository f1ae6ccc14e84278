// Report files of the command-line analysis, written as the analysis command writes its
// output file (the ReportFile set to the open file, heading first), each replacing its file
// whole as every file the program writes.
#include "tools/analyse/ReportFiles.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ReportWriters.h"
#include "report/ResultsReport.h"
#include "tools/analyse/CommandLine.h"

namespace ruv::tool {

namespace {

// The report replaces the file whole, or (the disk refusing) the file stays as it was and
// the user is told why.
bool writeReport(const std::string& path, void (*write)(int32_t)) {
    if (path.empty()) {
        return true;
    }
    const std::string name = posix::Utf8ToCp1252(path);
    if (posix::Cp1252ToUtf8(name) != path || name.size() >= 260) {
        SayError("impossibile scrivere " + path);
        return false;
    }
    InstallReportWriters(&FrontReportWriters());
    int error = 0;
    const bool written = WriteWholeFile(
        name.c_str(),
        [write](int32_t handle) {
            struct ReportFileGuard {
                int32_t before = Interface().ReportFile;
                ~ReportFileGuard() { Interface().ReportFile = before; }
            } guard;
            Interface().ReportFile = handle;
            WriteReportHeading(Interface().banner);
            write(1);
        },
        error);
    if (!written) {
        SayError("impossibile scrivere " + path + ": " + posix::ErrorReason(error));
    }
    return written;
}

} // namespace

bool WriteReports(const std::string& resultsPath, const std::string& dataPath) {
    bool written = true;
    if (Document().resultsState != 0) {
        written = writeReport(resultsPath, WriteResultsReport);
    }
    return writeReport(dataPath, WriteDataReport) && written;
}

} // namespace ruv::tool
