// The beam drawing's pages. The elevation, bars, schedule and title block are drawn by their
// own routines once they exist; until then the pages hold no entity.
#include "drawing/Drawings.h"

namespace ruv {

void DrawBeamSheet(int32_t /*page*/) {}

} // namespace ruv
