// Stops that the bytes of a document or a typed value can reach inside the analysis: a load
// or a stiffness from which no finite result follows, a model that does not match its span
// table. Called directly, such a routine stops with its own name as always; while an analysis
// runs (a DataStopsFailTheAnalysis scope is open), the stop ends only the analysis, which
// fails with the message given, so that no document can end the program.
#pragma once

#include <cstdint>

namespace ruv {

// What a data stop carries up to the analysis driver.
struct AnalysisFailure {
    const char* routine;
    int32_t messageId;
};

// Throws AnalysisFailure inside a scope, else FatalStop(routine).
[[noreturn]] void DataStop(const char* routine, int32_t messageId);

// Opened by the analysis driver around the work it can recover from; scopes nest.
class DataStopsFailTheAnalysis {
public:
    DataStopsFailTheAnalysis();
    ~DataStopsFailTheAnalysis();
    DataStopsFailTheAnalysis(const DataStopsFailTheAnalysis&) = delete;
    DataStopsFailTheAnalysis& operator=(const DataStopsFailTheAnalysis&) = delete;
};

namespace datastop {
constexpr int32_t ElementRefused = 14702;   // an element or a support that cannot be computed
constexpr int32_t ResultsNotFinite = 14703; // loads or stiffnesses with no finite result
constexpr int32_t NotComputed = 14705;      // "Risultati non calcolati"
constexpr int32_t ModelMismatch = 14706;    // the model does not match the span table
} // namespace datastop

} // namespace ruv
