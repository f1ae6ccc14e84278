// The switch between a program stop and a failed analysis for the stops that data can reach.
#include "model/DataStops.h"

#include "core/DialogServices.h"

namespace ruv {

namespace {
int openScopes = 0;
} // namespace

void DataStop(const char* routine, int32_t messageId) {
    if (openScopes > 0) {
        throw AnalysisFailure{routine, messageId};
    }
    FatalStop(routine);
}

DataStopsFailTheAnalysis::DataStopsFailTheAnalysis() {
    ++openScopes;
}

DataStopsFailTheAnalysis::~DataStopsFailTheAnalysis() {
    --openScopes;
}

} // namespace ruv
