// Report files of the command-line analysis, written as the analysis command writes its
// output file: the ReportFile set to the open file, heading first.
#include "tools/analyse/ReportFiles.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "platform/posix/Cp1252.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ReportWriters.h"
#include "report/ResultsReport.h"
#include "tools/analyse/CommandLine.h"

namespace ruv::tool {

namespace {

bool writeReport(const std::string& path, void (*write)(int32_t)) {
    if (path.empty()) {
        return true;
    }
    const std::string name = posix::Utf8ToCp1252(path);
    int32_t handle = 0;
    if (posix::Cp1252ToUtf8(name) == path && name.size() < 260) {
        CreateFileHandle(handle, name.c_str(), file::CreateAlways, file::AccessReadWrite);
    }
    if (handle == 0) {
        SayError("impossibile scrivere " + path);
        return false;
    }
    InstallReportWriters(&FrontReportWriters());
    const int32_t before = Interface().ReportFile;
    Interface().ReportFile = handle;
    WriteReportHeading(Interface().banner);
    write(1);
    Interface().ReportFile = before;
    CloseFile(handle, name.c_str(), 0);
    return true;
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
