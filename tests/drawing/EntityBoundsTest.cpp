// An entity's bounds, worked out without the list of its absolute points, are those of the
// points themselves bit for bit, on every kind, on edge values and on seeded random entities.
#include "drawing/format/EntityBounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace ruv::drawfile {
namespace {

// The bounds as they were taken from AbsolutePoints.
Bounds ThroughPoints(const Entity& e, double textHeight) {
    // The reference result: every absolute point goes in first, then whatever the kind draws
    // beyond its points. The order of the additions and products matters, since the comparison
    // allows no rounding difference.
    Bounds b;
    const std::vector<Vector2> points = AbsolutePoints(e);
    for (const Vector2& p : points) {
        b.include(p.x, p.y);
    }
    // Each gap between neighbouring tail entries has a figure, so n entries give n - 1 extra
    // points and a tail of none or one gives none. The extra point lies h from the gap's first
    // point, at right angles to the dimension: at angle 0 it is (x, y + h).
    if (e.kind == EntityKind::Dimension) {
        for (std::size_t k = 0; k + 1 < e.tail.size() && k < points.size(); ++k) {
            const double h = 1.5 * DimensionFigureHeight(e.size, e.tail[k + 1].x - e.tail[k].x);
            b.include(points[k].x - h * std::sin(e.angle), points[k].y + h * std::cos(e.angle));
        }
    }
    // The text box is placed around the anchor by alignment: column 1 gives left = 0, column 2
    // gives -w/2 and column 3 gives -w, and rows shift the bottom in the same way by h. Its four
    // corners are then turned by the angle about the anchor.
    if (e.kind == EntityKind::Text) {
        const double h = textHeight;
        const double w = CharacterWidth * h * static_cast<double>(e.text.size());
        const double left = -(AlignmentColumn(e.alignment) - 1) * w / 2;
        const double bottom = -(AlignmentRow(e.alignment) - 1) * h / 2;
        const double c = std::cos(e.angle);
        const double s = std::sin(e.angle);
        for (const auto& [u, v] : {std::pair{left, bottom}, std::pair{left + w, bottom},
                                   std::pair{left, bottom + h}, std::pair{left + w, bottom + h}}) {
            b.include(e.x + u * c - v * s, e.y + u * s + v * c);
        }
    }
    return b;
}

// Compares bit patterns because == would take 0.0 and -0.0 as equal and would reject two identical
// NaNs.
void ExpectSameBits(const Bounds& a, const Bounds& b, std::size_t index) {
    EXPECT_EQ(a.valid, b.valid) << "entity " << index;
    for (const auto& [x, y] :
         {std::pair{a.minX, b.minX}, {a.minY, b.minY}, {a.maxX, b.maxX}, {a.maxY, b.maxY}}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(y)) << "entity " << index;
    }
}

Entity Made(EntityKind kind, double x, double y, double angle, std::vector<Vector2> tail) {
    Entity e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.angle = angle;
    e.size = 1.0;
    e.tail = std::move(tail);
    return e;
}

TEST(EntityBounds, AreThoseOfTheAbsolutePoints) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // Signed zeros, NaN and infinities test how the comparisons inside the bounds treat them. The
    // 1e300 polyline tests the running sum: its points are (1e300, -1e300), (2e300, 0) and (2e300,
    // 4), the step of -3 being lost to rounding.
    std::vector<Entity> entities = {
        Made(EntityKind::Point, 1.5, -2.0, 0.3, {}),
        Made(EntityKind::Line, 0.1, 0.2, 0.0, {{0.3, -0.7}}),
        Made(EntityKind::Line, -0.0, 0.0, 0.0, {{0.0, -0.0}}),
        Made(EntityKind::Polyline, 1e300, -1e300, 0.0, {{1e300, 1e300}, {-3.0, 4.0}}),
        Made(EntityKind::Polyline, 2.0, 2.0, 0.0, {}),
        Made(EntityKind::Polyline, 0.0, 0.0, 0.0, {{nan, 1.0}, {1.0, 1.0}, {Inf, -Inf}}),
        Made(EntityKind::Dimension, 3.0, 1.0, 0.7, {}),
        Made(EntityKind::Dimension, 3.0, 1.0, 0.7, {{0.0, 0.0}}),
        Made(EntityKind::Dimension, 3.0, 1.0, -1.2, {{0.0, 0.0}, {0.25, 0.0}, {4.0, 0.1}}),
        Made(EntityKind::Dimension, 0.0, 0.0, nan, {{0.0, 0.0}, {1.0, 0.0}}),
    };
    // Seeded random entities of every kind, with tails of 0 to 6 vectors.
    std::mt19937_64 random(20261216);
    // The engine's sequence is fixed by the standard, but the distributions and the order in which
    // call arguments are evaluated are not. The entities may therefore differ between toolchains,
    // which does no harm because both sides work on the same entity.
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> angle(-7.0, 7.0);
    const EntityKind kinds[] = {EntityKind::Point, EntityKind::Line, EntityKind::Polyline,
                                EntityKind::Dimension, EntityKind::Text};
    // Since 5 and 7 share no factor, every kind meets every tail length within 35 rounds.
    for (int k = 0; k < 2000; ++k) {
        std::vector<Vector2> tail(static_cast<std::size_t>(k % 7));
        for (Vector2& v : tail) {
            v = {coordinate(random), coordinate(random) / 10};
        }
        Entity e = Made(kinds[k % 5], coordinate(random), coordinate(random), angle(random),
                        std::move(tail));
        // Sizes fall between 0.5 and 2.5; a draw of -10 gives 0.9.
        e.size = 0.5 + std::fabs(coordinate(random)) / 25;
        e.alignment = static_cast<uint8_t>(k % 10);
        e.text = u"12ø16 L=350 cm";
        entities.push_back(std::move(e));
    }
    // Height 0 shrinks a text's box to its anchor, while 0.35 gives it a real extent.
    for (std::size_t i = 0; i < entities.size(); ++i) {
        for (double height : {0.0, 0.35}) {
            ExpectSameBits(EntityBounds(entities[i], height), ThroughPoints(entities[i], height),
                           i);
        }
    }
}

} // namespace
} // namespace ruv::drawfile
