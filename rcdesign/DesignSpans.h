// The span table as the reinforcement design reads it: span lengths, support words and
// widths, the last support row included. Rows outside the table read as zeros.
#pragma once

#include "core/records/SpanRecord.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <cstdint>

namespace ruv {

struct DesignSpans {
    int32_t n = 0;
    const std::byte* rows = SpanTableRows(n);

    // Span i and the support at its start; row n + 1 is the last support.
    SpanRecord row(int32_t i) const {
        return rows != nullptr && i >= 1 && i <= n + 1 ? ReadSpanRecord(rows, i) : SpanRecord{};
    }
    double length(int32_t i) const { return i >= 1 && i <= n ? row(i).length : 0.0; }
    double width(int32_t j) const { return row(j).supportWidth; }
    int32_t supportWord(int32_t j) const { return row(j).support; }
    // A beam end without a support: the span there is a cantilever.
    bool freeEnd(int32_t j) const { return (j == 1 || j == n + 1) && n > 1 && supportWord(j) == 0; }
    // The span whose section a support rule uses.
    int32_t sectionSpan(int32_t support) const { return std::max(1, std::min(support, n)); }
};

} // namespace ruv
