// Stirrup outlines, cut lengths, zone start and the comparison of two stirrup marks. Indices
// taken from a record (zone count, span numbers) are bounded before they reach an array.
#include "model/StirrupGeometry.h"

#include "core/DialogServices.h"
#include "model/JobTables.h"
#include "model/MarkCompare.h"

#include <algorithm>
#include <cmath>

namespace ruv {

namespace {

bool validShape(int32_t shape) {
    return shape >= StirrupRecord::MinShape && shape <= StirrupRecord::MaxShape;
}

// Several small codes share one integer: the shift brings the wanted one to the low bits and the
// mask drops its neighbours.
int32_t codeField(int32_t codes, int32_t shift) {
    return (codes >> shift) & StirrupRecord::CodeFieldMask;
}

// Works in metres: 0.254 becomes 0.25. Halves round away from zero.
double roundedCentimetres(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace

// Vertices follow the bar from one hook tip to the other. Shapes 1 and 2 close at a right-hand
// corner, top or bottom, which appears twice, as vertices 1 and 5; shapes 3 and 4 leave the top or
// bottom side open between hooks of length d3. StaDrawOffset addresses vertices by index, so the
// order here must not change alone.
void StaVertices(const StirrupRecord& stirrup, StirrupOutline& vertices, int32_t& count) {
    const double d1 = stirrup.dimensions[0];
    const double d2 = stirrup.dimensions[1];
    const double d3 = stirrup.dimensions[2];
    vertices = StirrupOutline{};
    switch (stirrup.shape) {
    case 1:
        vertices = {{{d1 - d3, 0}, {d1, 0}, {d1, d2}, {0, d2}, {0, 0}, {d1, 0}, {d1, d3}}};
        count = 7;
        return;
    case 2:
        vertices = {{{d1, d2 - d3}, {d1, d2}, {0, d2}, {0, 0}, {d1, 0}, {d1, d2}, {d1 - d3, d2}}};
        count = 7;
        return;
    case 3:
        vertices = {{{d1 - d3, 0}, {d1, 0}, {d1, d2}, {0, d2}, {0, 0}, {d3, 0}}};
        count = 6;
        return;
    case 4:
        vertices = {{{d3, d2}, {0, d2}, {0, 0}, {d1, 0}, {d1, d2}, {d1 - d3, d2}}};
        count = 6;
        return;
    default:
        count = 0;
        FatalStop("*");
    }
}

void StaYZ(const SectionRecord& section, const StirrupRecord& stirrup, StirrupOutline& vertices,
           int32_t& count) {
    double b = 0.0;
    double h = 0.0;
    double ban = 0.0;
    double hal = 0.0;
    jobtables::sectionDims(section, b, h, ban, hal);
    StaVertices(stirrup, vertices, count);

    double shiftX = 0.0;
    double shiftY = 0.0;
    const int32_t placement = codeField(stirrup.positionCodes, StirrupRecord::PlacementShift);
    // A manual position places the local origin, the top left corner of the outline, not its
    // centre.
    if (placement == StirrupRecord::PlacementManual) {
        shiftX = stirrup.x;
        shiftY = stirrup.y;
    } else {
        const int32_t type = section.SectionType;
        double centreX = 0.0;
        double centreY = 0.0;
        if (placement == StirrupRecord::PlacementWeb) {
            centreY = h / 2;
        } else if (placement == StirrupRecord::PlacementTopFlange) {
            if (type == SectionRecord::TypeT) {
                centreY = hal / 2;
            } else if (type == SectionRecord::TypeInvertedL) {
                // The web is centred on x = 0, so the one-sided flange has its centre at (Ban - B)
                // / 2: with B = 0.8 and Ban = 0.3 that is -0.25, the same place as in
                // GetSezRuvDMtoXY.
                centreX = (ban - b) / 2;
                centreY = hal / 2;
            } else {
                centreY = h / 2; // no upper flange: the web's centre
            }
        } else if (placement == StirrupRecord::PlacementBottomFlange) {
            if (type == SectionRecord::TypeInvertedT) {
                centreY = h - hal / 2;
            } else if (type == SectionRecord::TypeL) {
                centreX = (ban - b) / 2;
                centreY = h - hal / 2;
            } else {
                centreY = h / 2; // no lower flange: the web's centre
            }
        }
        // Half the stirrup's size turns the wanted centre into a shift of the corner. With H =
        // 0.50 and d2 = 0.44 in the web, shiftY = 0.25 - 0.22 = 0.03.
        shiftX = centreX - stirrup.dimensions[0] / 2;
        shiftY = centreY - stirrup.dimensions[1] / 2;
    }
    for (int32_t i = 0; i < count; ++i) {
        vertices[static_cast<std::size_t>(i)].x += shiftX;
        vertices[static_cast<std::size_t>(i)].y += shiftY;
    }
}

void StaDrawOffset(const StirrupRecord& stirrup, StirrupOutline& vertices, double scale) {
    // Dividing by the scale keeps the gap at 0.05 once the drawing is scaled.
    const double a = 0.05 / scale;
    const double d1 = stirrup.dimensions[0];
    const double d3 = stirrup.dimensions[2];
    // The hook tips of an open shape are d1 - 2 d3 apart, and below 0.05 they count as
    // overlapping. With d1 = 0.30, d3 = 0.14 moves one hook and d3 = 0.10 leaves the outline as it
    // is.
    const bool hooksOverlap = d1 < 2 * d3 + 0.05;
    switch (stirrup.shape) {
    case 1:
        // With y downwards, one hook moves up and the other to the right, so neither hides the
        // side it lies on.
        vertices[0].y -= a;
        vertices[1].y -= a;
        vertices[5].x += a;
        vertices[6].x += a;
        return;
    case 2:
        vertices[0].x += a;
        vertices[1].x += a;
        vertices[5].y += a;
        vertices[6].y += a;
        return;
    case 3:
        if (hooksOverlap) {
            vertices[4].y -= a;
            vertices[5].y -= a;
        }
        return;
    case 4:
        if (hooksOverlap) {
            vertices[4].y += a;
            vertices[5].y += a;
        }
        return;
    default:
        FatalStop("*");
    }
}

void StaLength(const StirrupRecord& stirrup, double& length) {
    // Each dimension is rounded before the sum, so the length agrees with the rounded dimensions.
    // For shape 1, 0.254, 0.444 and 0.084 give 2 * (0.25 + 0.44 + 0.08) = 1.54, not 1.564.
    const double d1 = roundedCentimetres(stirrup.dimensions[0]);
    const double d2 = roundedCentimetres(stirrup.dimensions[1]);
    const double d3 = roundedCentimetres(stirrup.dimensions[2]);
    switch (stirrup.shape) {
    case 1:
    case 2:
        length = 2 * (d1 + d2 + d3);
        return;
    case 3:
    case 4:
        // An open shape has the side d1 only once; the same dimensions give 0.25 + 2 * (0.44 +
        // 0.08) = 1.29.
        length = d1 + 2 * (d2 + d3);
        return;
    default:
        length = 0.0;
        FatalStop("*");
    }
}

void StaNumLegs(int32_t shape, int32_t& legs) {
    legs = validShape(shape) ? 2 : 0;
}

void StaGetNumDim(int32_t shape, int32_t& dimensionCount) {
    dimensionCount = validShape(shape) ? StirrupRecord::MaxDimensions : 0;
}

void StaZoneStartX(const StirrupRecord& stirrup, double& abscissa) {
    int32_t span = stirrup.longitudinalReferenceSpan;
    // A reference span outside the beam falls back to the first one instead of stopping.
    if (span < 1 || span > jobtables::spanCount()) {
        span = 1;
    }
    // dz is an offset from the chosen origin; under any other origin code it is the abscissa
    // itself.
    double x = stirrup.dz;
    switch (codeField(stirrup.positionCodes, StirrupRecord::LongitudinalOriginShift)) {
    case StirrupRecord::LongitudinalOriginStart:
        x += jobtables::spanStartZ(span);
        break;
    case StirrupRecord::LongitudinalOriginMiddle:
        x += jobtables::spanStartZ(span) + jobtables::spanLength(span) / 2;
        break;
    case StirrupRecord::LongitudinalOriginEnd:
        x += jobtables::spanStartZ(span) + jobtables::spanLength(span);
        break;
    default:
        break;
    }
    // The zone count comes from the record: never read past its five zones.
    const int32_t zones = std::clamp(stirrup.zoneCount, 0, StirrupRecord::MaxZones);
    double total = 0.0;
    for (int32_t i = 0; i < zones; ++i) {
        total += stirrup.zoneLengths[i];
    }
    // The point found so far may be the middle or end of the zone run, so the run is stepped back
    // to its start. With a span starting at 4.0 and 5.0 long, origin at its middle, dz = 0 and
    // zones of 1, 2 and 1, the middle reference gives 6.5 - 2 = 4.5.
    switch (codeField(stirrup.positionCodes, StirrupRecord::ZoneReferenceShift)) {
    case StirrupRecord::ZoneReferenceMiddle:
        x -= total / 2;
        break;
    case StirrupRecord::ZoneReferenceEnd:
        x -= total;
        break;
    default:
        break;
    }
    abscissa = x;
}

void StaTestUguali(const StirrupRecord& a, const StirrupRecord& b, int32_t& result) {
    result = 0;
    if (!markcompare::labelsEqual(markcompare::labelOf(a), markcompare::labelOf(b))) {
        result |= MarkLabelDiffers;
    }
    if (a.shape != b.shape) {
        // Only a is checked: an invalid shape in b simply counts as different, and two equal
        // shapes pass without a check.
        if (!validShape(a.shape)) {
            FatalStop("StaTestUguali");
        }
        // Minimum and maximum make the pair test independent of which mark comes first.
        const bool mirrors = (std::min(a.shape, b.shape) == 1 && std::max(a.shape, b.shape) == 2) ||
                             (std::min(a.shape, b.shape) == 3 && std::max(a.shape, b.shape) == 4);
        if (!mirrors) {
            result |= MarkShapeDiffers;
        }
    }
    if (!markcompare::sameSize(a, b, StirrupRecord::MaxDimensions)) {
        result |= MarkSizeDiffers;
    }
}

} // namespace ruv
