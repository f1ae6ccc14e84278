// The tools of a beam drawing longer or taller than its sheet: a box is drawn into memory,
// measured, cut at the edges of what a sheet can hold and placed on further sheets at the
// same scale.
#include "core/GraphicKinds.h"
#include "drawing/BeamDrawing.h"
#include "drawing/Primitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ruv {

namespace {

using beamdrawing::ElevationWindow;
using beamdrawing::Entities;
using beamdrawing::Rect;
using drawfile::Entity;
using drawfile::EntityKind;
using drawfile::Vector2;

constexpr double Tolerance = 1e-9;
constexpr double Infinity = std::numeric_limits<double>::infinity();
// Lines taller than this (the support axes, the schedule's column lines) may be cut by a
// band; everything shorter is kept whole on one side of it.
constexpr double TallLine = 3.0;
// How far above a mark the band is cut when it has to go round it.
constexpr double CutClearance = 0.01;

bool inside(const Vector2& p, const Rect& r) {
    return p.x >= r.left - Tolerance && p.x <= r.right + Tolerance && p.y >= r.bottom - Tolerance &&
           p.y <= r.top + Tolerance;
}

bool startsIn(const Vector2& p, const Rect& r) {
    return p.x >= r.left - Tolerance && p.x < r.right - Tolerance && p.y >= r.bottom - Tolerance &&
           p.y < r.top - Tolerance;
}

// Liang-Barsky: the part of a-b inside the rectangle, false when none.
bool clipSegment(Vector2& a, Vector2& b, const Rect& r) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.bottom, r.top - a.y};
    for (int k = 0; k < 4; ++k) {
        if (std::fabs(p[k]) < 1e-300) {
            if (q[k] < -Tolerance) {
                return false;
            }
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1 + Tolerance) {
        return false;
    }
    const Vector2 start = a;
    if (t0 > 0) {
        a = {start.x + t0 * dx, start.y + t0 * dy};
    }
    if (t1 < 1) {
        b = {start.x + t1 * dx, start.y + t1 * dy};
    }
    return true;
}

Entity polylineThrough(const Entity& model, const std::vector<Vector2>& points) {
    Entity e = model;
    e.closed = 0;
    e.x = points.front().x;
    e.y = points.front().y;
    e.tail.clear();
    for (std::size_t k = 1; k < points.size(); ++k) {
        e.tail.push_back({points[k].x - points[k - 1].x, points[k].y - points[k - 1].y});
    }
    return e;
}

// Whether every vertex of a line or polyline lies in the rectangle, each worked out as
// AbsolutePoints does: most entities do, and they need no list of points.
bool linesInside(const Entity& e, const Rect& r) {
    Vector2 last{e.x, e.y};
    if (!inside(last, r)) {
        return false;
    }
    for (const Vector2& v : e.tail) {
        last = {last.x + v.x, last.y + v.y};
        if (!inside(last, r)) {
            return false;
        }
    }
    return true;
}

void clipLines(const Entity& e, const Rect& r, Entities& out) {
    if (linesInside(e, r)) {
        out.push_back(e);
        return;
    }
    const std::vector<Vector2> points = drawfile::AbsolutePoints(e);
    if (e.kind == EntityKind::Line) {
        Vector2 a = points[0];
        Vector2 b = points[1];
        if (clipSegment(a, b, r)) {
            Entity cut = e;
            cut.x = a.x;
            cut.y = a.y;
            cut.tail = {{b.x - a.x, b.y - a.y}};
            out.push_back(cut);
        }
        return;
    }
    // A polyline falls apart into the runs of its segments that stay inside.
    std::vector<Vector2> run;
    const auto flush = [&] {
        if (run.size() >= 2) {
            out.push_back(polylineThrough(e, run));
        }
        run.clear();
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        Vector2 a = points[k];
        Vector2 b = points[k + 1];
        if (!clipSegment(a, b, r)) {
            flush();
            continue;
        }
        const bool continues = !run.empty() && std::fabs(run.back().x - a.x) < Tolerance &&
                               std::fabs(run.back().y - a.y) < Tolerance;
        if (!continues) {
            flush();
            run.push_back(a);
        }
        run.push_back(b);
    }
    flush();
}

void clipDimension(const Entity& e, const Rect& r, Entities& out) {
    const std::vector<Vector2> points = drawfile::AbsolutePoints(e);
    std::size_t k = 0;
    while (k + 1 < points.size()) {
        if (!startsIn(points[k], r)) {
            ++k;
            continue;
        }
        std::size_t last = k + 1;
        while (last + 1 < points.size() && startsIn(points[last], r)) {
            ++last;
        }
        if (k == 0 && last + 1 == points.size()) {
            out.push_back(e);
            return;
        }
        Entity cut = e;
        cut.x = points[k].x;
        cut.y = points[k].y;
        cut.tail.clear();
        for (std::size_t m = k; m <= last; ++m) {
            cut.tail.push_back({e.tail[m].x - e.tail[k].x, 0.0});
        }
        out.push_back(cut);
        k = last;
    }
}

// Marks, texts, figures and short lines: what a band keeps whole on one side.
bool keptWhole(const Entity& e, const drawfile::Bounds& b) {
    if (e.kind == EntityKind::Line || e.kind == EntityKind::Polyline) {
        return b.maxY - b.minY <= TallLine;
    }
    return true;
}

ElevationWindow window;

} // namespace

namespace beamdrawing {

ElevationWindow& TheElevationWindow() {
    return window;
}

Entities Record(void (*draw)(void*), void* context) {
    Entities kept;
    DrawState& s = TheDrawState();
    std::vector<drawfile::Entity>* outer = s.capture;
    s.capture = &kept;
    draw(context);
    s.capture = outer;
    return kept;
}

drawfile::Bounds BoundsOf(const Entities& entities) {
    return drawfile::PenBounds(entities, graphickind::BeamDrawing);
}

Entities Clip(const Entities& entities, const Rect& rect) {
    Entities out;
    for (const Entity& e : entities) {
        switch (e.kind) {
        case EntityKind::Line:
        case EntityKind::Polyline:
            clipLines(e, rect, out);
            break;
        case EntityKind::Dimension:
            clipDimension(e, rect, out);
            break;
        default:
            if (inside({e.x, e.y}, rect)) {
                out.push_back(e);
            }
            break;
        }
    }
    return out;
}

void Translate(Entities& entities, double dx, double dy) {
    for (Entity& e : entities) {
        e.x += dx;
        e.y += dy;
    }
}

void Emit(const Entities& entities) {
    for (const Entity& e : entities) {
        EmitEntity(e);
    }
}

bool HoldsWholeEntities(const Entities& entities) {
    return std::any_of(entities.begin(), entities.end(), [](const Entity& e) {
        const drawfile::Bounds b = drawfile::PenEntityBounds(e, graphickind::BeamDrawing);
        return b.valid && keptWhole(e, b);
    });
}

namespace {

// The lowest qualifying level at or above limit, or none.
std::optional<double> lowestCut(const std::vector<drawfile::Bounds>& whole, double limit,
                                double top, const std::vector<double>& preferred) {
    const auto crossed = [&](double y) {
        return std::any_of(whole.begin(), whole.end(), [&](const drawfile::Bounds& b) {
            return b.minY < y - Tolerance && b.maxY > y + Tolerance;
        });
    };
    std::vector<double> levels = preferred;
    std::sort(levels.begin(), levels.end());
    for (double y : levels) {
        if (y >= limit - Tolerance && y < top - Tolerance && !crossed(y)) {
            return y;
        }
    }
    double y = limit;
    while (y < top) {
        double raised = y;
        for (const drawfile::Bounds& b : whole) {
            if (b.minY < y - Tolerance && b.maxY > y + Tolerance) {
                raised = std::max(raised, b.maxY + CutClearance);
            }
        }
        if (raised == y) {
            return y;
        }
        y = raised;
    }
    return std::nullopt;
}

} // namespace

double BandCut(const Entities& entities, double limit, const std::vector<double>& preferred,
               const std::vector<drawfile::Bounds>& groups) {
    std::vector<drawfile::Bounds> whole;
    double top = limit;
    double wholeTop = -Infinity;
    for (const Entity& e : entities) {
        const drawfile::Bounds b = drawfile::PenEntityBounds(e, graphickind::BeamDrawing);
        if (b.valid && keptWhole(e, b)) {
            whole.push_back(b);
            wholeTop = std::max(wholeTop, b.maxY);
        }
        if (b.valid) {
            top = std::max(top, b.maxY);
        }
    }
    // A group is kept whole while something whole stays above the cut; one taller than the
    // room is cut as its parts are.
    std::vector<drawfile::Bounds> grouped = whole;
    grouped.insert(grouped.end(), groups.begin(), groups.end());
    const std::optional<double> together = lowestCut(grouped, limit, top, preferred);
    if (together && *together < wholeTop - Tolerance) {
        return *together;
    }
    return lowestCut(whole, limit, top, preferred).value_or(limit);
}

} // namespace beamdrawing

} // namespace ruv
