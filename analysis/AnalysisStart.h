// The analysis's part of the data layer's start: the model refresh that core runs after a
// document is read. Calling it again changes nothing.
#pragma once

namespace ruv {

void StartAnalysisLayer();

} // namespace ruv
