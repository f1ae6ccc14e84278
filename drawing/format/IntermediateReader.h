// Reads a graphic intermediate file back into entities, for the render tool and for the
// checks that the two forms of a drawing agree. The entities' colour and style words hold the
// style handles the records refer to (0 where a record names none).
#pragma once

#include "drawing/format/DrawingRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruv::drawfile {

struct IntermediateDrawing {
    std::vector<Entity> entities;
    // Handles of the STYLE blocks the file carries, in file order.
    std::vector<int32_t> styleHandles;
};

// False (drawing untouched) when the text is not a whole intermediate file: no opening or
// closing record, or an entity record that cannot be read.
bool ReadIntermediateFile(std::string_view text, IntermediateDrawing& drawing, std::string& error);

} // namespace ruv::drawfile
