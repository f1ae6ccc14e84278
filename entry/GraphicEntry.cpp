#include "entry/GraphicEntry.h"

namespace ruv {

void DrawGraphic(DrawRequest& request) {
    CadFile_Sub(request);
}

} // namespace ruv
