// The largest job the program takes: 20 spans, 8 load conditions with a load on every span,
// 16 variable associations, combined span by span (one permanent and 20 member cases per
// combination), with guard moments, the support corrections and the moment shift for shear on.
#pragma once

#include "core/records/SpanRecord.h"
#include "tests/analysis/BeamJob.h"

namespace ruv {

inline test::BeamJob LargestJob() {
    test::BeamJob job;
    job.spans.clear();
    for (int32_t j = 0; j < SpanRecord::MaxSpans; ++j) {
        job.spans.push_back(4.0 + 0.25 * (j % 5));
    }
    job.calcMethod = 2;
    job.combinationKind = 1;
    job.conditions = MaxLoadConditions;
    job.guardMoments = 1;
    job.supportReduction = 1;
    job.supportSmoothing = 1;
    job.shearShift = 1;
    job.permanent = {1.0, 0, 0, 0, 0, 0, 0, 0};
    job.variable.clear();
    for (int32_t i = 0; i < 16; ++i) {
        std::vector<double> row(8, 0.0);
        for (int32_t k = 1; k < 8; ++k) {
            row[static_cast<std::size_t>(k)] = (i + k) % 3 == 0 ? 0.0 : 1.5 - 0.1 * (i % 4);
        }
        job.variable.push_back(row);
    }
    for (int32_t k = 1; k <= MaxLoadConditions; ++k) {
        for (int32_t m = 1; m <= SpanRecord::MaxSpans; ++m) {
            job.loads.push_back({k, m, 1000.0 * k + 100.0 * m});
        }
    }
    return job;
}

} // namespace ruv
