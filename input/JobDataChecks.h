// Installs the checks of the job-data tables (materials, title texts, sheet layout) into the
// analysis's check registry, so that the input check before an analysis runs them.
#pragma once

namespace ruv {

// Part of the data layer's start-up; installing again changes nothing.
void InstallJobDataChecks();

} // namespace ruv
