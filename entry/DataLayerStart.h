// The start of the data layer: installs into core the steps of the higher subsystems that
// core runs on documents, and the input tables' pages and checks. Every program and test program
// calls it once before it reads a file; calling it again changes nothing.
#pragma once

namespace ruv {

void StartDataLayer();

} // namespace ruv
