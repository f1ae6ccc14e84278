// The input tables' part of the data layer's start, with the layers below it: the title-block
// file read at start-up, and the pages of the input tables with their checks before an
// analysis. Calling it again changes nothing.
#pragma once

namespace ruv {

void StartInputLayer();

} // namespace ruv
