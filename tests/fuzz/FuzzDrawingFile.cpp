// Fuzz target of the drawing readers: any bytes as a binary drawing file and as an
// intermediate file. A refusal is fine; a read out of bounds or a crash is the fault.
#include "drawing/format/DrawingRecords.h"
#include "drawing/format/IntermediateReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ruv::drawfile::Entity> entities;
    std::string error;
    if (ruv::drawfile::ReadDrawing(bytes, entities, error)) {
        for (const ruv::drawfile::Entity& entity : entities) {
            ruv::drawfile::AbsolutePoints(entity);
        }
    }
    ruv::drawfile::IntermediateDrawing drawing;
    if (ruv::drawfile::ReadIntermediateFile(bytes, drawing, error)) {
        for (const ruv::drawfile::Entity& entity : drawing.entities) {
            ruv::drawfile::AbsolutePoints(entity);
        }
    }
    return 0;
}
