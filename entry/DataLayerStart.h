// The start of the whole data layer: each layer's start in turn (the steps that core runs on
// documents, the input tables' pages and checks) and the print-selection wizard. Every program
// calls it once before it reads a file; calling it again changes nothing.
#pragma once

namespace ruv {

void StartDataLayer();

} // namespace ruv
