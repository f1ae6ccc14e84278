// The figures over a dimension, as the CAD windows, the pictures and the printed pages show
// them: the beam's chains in centimetres of the drawing, a cross section, drawn at 2.5 times
// its size in the beam drawing, in its own centimetres.
#include "painter/DrawingPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace ruv::drawpaint {
namespace {

drawfile::Entity chain(int32_t dimensionPen, const std::vector<double>& distances) {
    drawfile::Entity e;
    e.kind = drawfile::EntityKind::Dimension;
    e.style = dimensionPen;
    double at = 0.0;
    e.tail.push_back({0.0, 0.0});
    for (const double d : distances) {
        at += d;
        e.tail.push_back({at, 0.0});
    }
    return e;
}

TEST(DimensionFigure, IsTheLengthInTheUnitOfItsStyle) {
    const struct {
        const char* what;
        int32_t kind;
        int32_t pen;
        std::vector<double> distances;
        std::vector<const char*> figures;
    } cases[] = {
        {"beam chain", 200, 1, {5.0, 0.305, 0.3}, {"500", "30.5", "30"}},
        {"section of 0.30 x 0.50 in the beam drawing", 200, 2, {0.75, 1.25}, {"30", "50"}},
        {"T flange and web at 2.5 times", 201, 2, {0.625, 0.75, 0.625}, {"25", "30", "25"}},
        {"section window at its own size", 103, 2, {0.3, 0.5}, {"30", "50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawing drawing = FromPens({chain(c.pen, c.distances)}, c.kind);
        ASSERT_EQ(drawing.entities.size(), 1u);
        for (std::size_t k = 0; k < c.figures.size(); ++k) {
            EXPECT_EQ(DimensionFigure(drawing.entities[0], k).toStdString(), c.figures[k]) << k;
        }
        EXPECT_TRUE(DimensionFigure(drawing.entities[0], c.figures.size()).isEmpty());
    }
}

} // namespace
} // namespace ruv::drawpaint
