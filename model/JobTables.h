// Readers of the span table and the bar list for the bar and stirrup geometry: the spans and
// their lengths, the section of a span, its main dimensions and vertical extent, and the bar
// list in place or as a copy. Every read stays inside the packet's bytes, whatever its row count
// claims.
#pragma once

#include "core/PacketRows.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruv::jobtables {

// The span table as stored: a row per support, so one more row than spans, of which only the
// rows lying wholly inside the packet's bytes count. Every reader of the table goes through it.
struct SpanTable {
    std::byte* data = nullptr; // nullptr when the packet is absent
    int32_t rows = 0;          // rows inside the packet, at most the claimed spans + 1
    int32_t spans = 0;         // spans whose record lies inside the packet (never below 0)
    // The spans attribute 1 claims, as stored: for the check that refuses a count and the
    // pages that show as many rows; no row is read by it.
    int32_t claimedSpans = 0;

    // The last support row is there too, and there is a span at all.
    bool complete() const { return data != nullptr && spans >= 1 && rows == spans + 1; }
    PacketRows<SpanRecord> records() const {
        return PacketRows<SpanRecord>(data, rows * static_cast<int32_t>(sizeof(SpanRecord)), rows);
    }
};
SpanTable spanTable();

// Spans of packet 5001 whose record lies inside the packet (0 when the packet is absent).
int32_t spanCount();
// Length of span n; 0 for a span outside 1..spanCount().
double spanLength(int32_t span);
// Sum of the lengths of the spans before span n (n clamped to 1..spanCount()+1).
double spanStartZ(int32_t span);
// The section of span n; false, with a zeroed section, outside 1..spanCount().
bool spanSection(int32_t span, SectionRecord& section);

// Main dimensions: B, H, B, H for a rectangle, B, H, Ban, Hal for the flanged shapes; any
// other type stops the program with "*".
void sectionDims(const SectionRecord& section, double& width, double& height, double& secondWidth,
                 double& secondHeight);
// Vertical extent of the section's outline polygon, Yo included; both 0 for type 0; a type
// outside the five stops the program with "GetSezRuvDMtoXY".
void sectionYRange(const SectionRecord& section, double& minimum, double& maximum);

// The records of packet 5011 that lie inside the packet, in place (empty when absent); valid
// until the packet is stored again.
std::span<const RebarRecord> barsInPlace();
// Copy of the records of barsInPlace().
std::vector<RebarRecord> barList();

} // namespace ruv::jobtables
