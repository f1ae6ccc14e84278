// The start of the input tables: every family installs its pages into the page protocol and
// its checks into the analysis check registry. Called once where the data layer starts (the
// program and the command-line analysis) and by the tests of the input roads.
#pragma once

namespace ruv {

void InstallInputTables();

} // namespace ruv
