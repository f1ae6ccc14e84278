// Installs the families of the job-data pages (materials, design options, load conditions
// and load masks, model tables, section at a station, title block and sheet layout) into the
// page protocol, and their checks into the analysis's check registry.
#pragma once

namespace ruv {

// Part of InstallInputTables; installing again changes nothing.
void InstallJobDataTables();

} // namespace ruv
