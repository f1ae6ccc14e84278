// The design's part of the data layer's start, with the analysis's below it: the placed
// geometry of bars and the stream form of database elements that core runs on documents.
// Calling it again changes nothing.
#pragma once

namespace ruv {

void StartDesignLayer();

} // namespace ruv
