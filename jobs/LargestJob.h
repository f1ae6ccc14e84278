// The largest job the program takes: 20 spans, 8 load conditions with a load on every span,
// 16 variable associations, combined span by span (one permanent and 20 member cases per
// combination), with guard moments, the support corrections and the moment shift for shear on.
#pragma once

#include "analysis/AnalysisDrivers.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/SpanRecord.h"
#include "core/records/StationCheck.h"
#include "jobs/BeamJob.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"

namespace ruv::jobs {

inline BeamJob LargestJob() {
    BeamJob job;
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

// The job in the store analysed as the analysis command does it, with the envelopes for the
// section checks; answers the analysis's error.
inline int32_t AnalyseStoredJob() {
    const int32_t members = SpanRecord::MaxSpans;
    BoxPacketAlloc(members * StationCheck::PerMember * static_cast<int32_t>(sizeof(StationCheck)),
                   members, StationCheck::Packet, 0);
    int32_t error = 0;
    CheckInput(-1, error);
    AnalysisDrive(1, error);
    EnvelopesIntoChecks(StoredStationChecks());
    return error;
}

// The largest job put into the store, analysed and checked by the limit states, as the
// analysis command leaves it.
inline void PutCheckedLargestJob() {
    PutBeamJob(LargestJob());
    AnalyseStoredJob();
    int32_t error = 0;
    CheckSLU(StoredStationChecks(), error);
    Document().resultsState = 2 | 4;
}

} // namespace ruv::jobs
