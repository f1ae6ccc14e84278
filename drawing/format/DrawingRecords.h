// The binary drawing file that the CAD windows load: a 12-byte header with the entity count,
// then point, line, polyline, dimension and text records. The record layout, its writer and a
// bounded reader live together, free of the rest of the data layer, so that the CAD stand-in
// and the render tool read drawings with the very code that writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::drawfile {

constexpr int32_t HeaderBytes = 12;
constexpr int32_t MaxTextCharacters = 255;
constexpr uint8_t DimensionMark = 10; // byte 52 of every dimension record
constexpr int32_t StraightSegment = 1;

enum class EntityKind : int32_t {
    Point = 200200,
    Line = 201100,
    Polyline = 203100,
    Dimension = 204100,
    Text = 206110,
};

struct Vector2 {
    double x = 0.0;
    double y = 0.0;
};

// One record as it lies in the file. x, y: the point, the start of a line, the first point of
// a polyline, the base point of a dimension, the insertion point of a text.
struct Entity {
    EntityKind kind = EntityKind::Point;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;          // point, dimension, text
    double size = 0.0;           // point, dimension, text
    double dimensionScale = 1.0; // dimension
    int32_t colour = 0;          // every kind but the dimension
    int32_t style = 0;           // point, line, text or dimension style
    uint8_t closed = 0;          // polyline, as the caller passed it
    uint8_t alignment = 0;       // text
    // Line: one vector, the extent. Polyline: the segment vectors. Dimension: the reference
    // points relative to the base point, along the dimension line.
    std::vector<Vector2> tail;
    std::u16string text; // text: at most MaxTextCharacters
};

// Bytes of the record the entity is written as.
int32_t EntityBytes(const Entity& entity);
void AppendHeader(std::string& out, int32_t entityCount);
// Appends the record; a text longer than MaxTextCharacters is cut.
void AppendEntity(std::string& out, const Entity& entity);

// Reads a whole file. A file that is not exactly a header and the records it counts is
// refused whole: false, entities untouched, and error says what was wrong.
bool ReadDrawing(std::string_view bytes, std::vector<Entity>& entities, std::string& error);

// The absolute points an entity passes through: the point, the two ends of a line, every
// vertex of a polyline (a closed one ends where it began), the reference points of a dimension
// turned by its angle, the insertion point of a text.
std::vector<Vector2> AbsolutePoints(const Entity& entity);

} // namespace ruv::drawfile
