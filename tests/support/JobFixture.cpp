// Record builders of the geometry tests.
#include "tests/support/JobFixture.h"

#include "model/BarGeometry.h"

namespace ruv::test {

// The counts come from ArmGetNumDim, not from the list's length, which is not checked against
// them. ArmSegmentCodes comes last, when the shape, counts and dimensions are in the record.
RebarRecord Bar(int32_t shape, std::initializer_list<double> dimensions) {
    RebarRecord r{};
    r.shape = shape;
    int32_t dims = 0;
    int32_t vertices = 0;
    ArmGetNumDim(shape, dims, vertices);
    r.dimensionCount = dims;
    r.vertexCount = vertices;
    r.barCount = 1;
    r.positionCodes = BarCodes(0, 0, 0);
    r.transverseReferenceSpan = 1;
    r.longitudinalReferenceSpan = 1;
    r.diameter = 0.016;
    int32_t i = 0;
    for (double d : dimensions) {
        r.dimensions[i++] = d;
    }
    ArmSegmentCodes(r);
    return r;
}

} // namespace ruv::test
