// The results report's driver and its displacement map.
#include "report/ResultsReport.h"

#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/ReportFile.h"
#include "core/records/ModelRecords.h"
#include "model/CaptionCodes.h"
#include "model/LoadConditions.h"
#include "model/TextByCode.h"
#include "report/ReportLines.h"

#include <cstring>

namespace ruv {

namespace {
// Writes the displacement map and then the result and check tables of a calculated document.
// WriteResultsReport holds a ReportBuffer on the report file while it calls the table writers, and
// flushes it before TruncateFile gets the same file. Each of its two groups is written only if
// ReportSectionSelected agrees. A document whose resultsState is 0 leaves the report untouched.
constexpr int32_t EquationPacket = 8001; // three equation numbers per node

void writeDisplacementMap() {
    WriteTextIdSpaced(0, 2, 0);
    WriteTableHeading(
        textcode::ProfileHeading,
        {textcode::Blank, textcode::EquationCount, textcode::BandWidth, textcode::Blank}, 20,
        {{textcode::Blank, 4},
         {captioncode::NodeNumber, 11},
         {captioncode::ComponentY, 11},
         {captioncode::ComponentXX, 11}});
    const auto nodes = PacketRows<NodeRecord>::Stored();
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* equations = BoxPacketControl(size, attribute1, EquationPacket, attribute2);
    ReportRow row;
    for (int32_t r = 1; r <= nodes.count(); ++r) {
        row.integer(r, 4);
        row.integer(nodes.row(r)->code, 11);
        for (const int32_t component : {0, 2}) {
            // Three 4-byte numbers per node, of which the first and third are shown. For node 2
            // and component 2 the offset is (1 * 3 + 2) * 4 = 20, so the packet must hold 24
            // bytes; a missing or shorter packet gives a blank cell and keeps the columns aligned.
            const int64_t offset = (int64_t{r - 1} * 3 + component) * 4;
            if (equations && offset + 4 <= size) {
                int32_t number = 0;
                std::memcpy(&number, equations + offset, 4);
                row.integer(number, 11);
            } else {
                row.blank(11);
            }
        }
        row.write();
    }
}
} // namespace

bool ReportSectionSelected(int32_t argument, int32_t word) {
    return argument == 1 || Interface().PrintSelection[static_cast<std::size_t>(word)] != 0;
}

std::vector<int32_t> PrintedStations(int32_t step) {
    // A step above 80 becomes 81, so only station 1 is listed. Step 20 gives 1, 21, 41, 61, 81;
    // station 81 appears only when the step divides 80.
    const int32_t s = step <= 0 ? 1 : (step > 80 ? 81 : step);
    std::vector<int32_t> stations;
    for (int32_t k = 1; k <= 81; k += s) {
        stations.push_back(k);
    }
    return stations;
}

void WriteResultsReport(int32_t argument) {
    if (Document().resultsState == 0) {
        return;
    }
    ReportBuffer buffer(Interface().ReportFile);
    int32_t combinations = 0;
    GetNumCACV(combinations);
    if (ReportSectionSelected(argument, printword::StructureResults)) {
        writeDisplacementMap();
        for (const int32_t kind : {1, 2}) {
            // With at most one combination only the envelope tables are written.
            if (kind == 1 && combinations <= 1) {
                continue;
            }
            WriteResNodeDispl(kind);
            WriteResRestraintActions(kind);
            WriteResSupportForces(kind);
            WriteResBeamForces(kind);
            WriteResBeamDispl(kind);
        }
    }
    if (ReportSectionSelected(argument, printword::CheckResults)) {
        if (Document().block.CalcMethod == 1) {
            WriteResBendingTA();
            WriteResShearTA();
        } else if (Document().block.CalcMethod == 2) {
            WriteResBendingSLU();
            WriteResShearSLU();
        }
    }
    buffer.Flush();
    TruncateFile(Interface().ReportFile, 0);
}

} // namespace ruv
