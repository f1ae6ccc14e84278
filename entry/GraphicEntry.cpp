#include "entry/GraphicEntry.h"

#include "drawing/GraphicDispatch.h"

namespace ruv {

void DrawGraphic(DrawRequest& request) {
    CadFile_Sub(request);
}

} // namespace ruv
