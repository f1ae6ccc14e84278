// The results report: its driver and selection, the displacement map, the result tables of
// the nodes, supports and members, and the check tables of the sections.
#pragma once

#include "model/PrintWords.h"

#include <cstdint>
#include <vector>

namespace ruv {

// With argument 1 every section; with 0 the sections whose PrintSelection word is set.
bool ReportSectionSelected(int32_t argument, int32_t word);

void WriteResultsReport(int32_t argument);

// kind 1 the table of every load combination, 2 the envelope.
void WriteResNodeDispl(int32_t kind);
void WriteResRestraintActions(int32_t kind);
void WriteResSupportForces(int32_t kind);
void WriteResBeamForces(int32_t kind);
void WriteResBeamDispl(int32_t kind);

void WriteResBendingTA();
void WriteResShearTA();
void WriteResBendingSLU();
void WriteResShearSLU();

// The printed stations (1-based) of a member for PrintStationStep step.
std::vector<int32_t> PrintedStations(int32_t step);

} // namespace ruv
