// The drawing codes of the bars and stirrups (ORDINA, ALLINEA, QUOTA, MARK, UNISCI): the two
// parsers that turn the code lines of a whole list into a table of entries, one per record,
// reporting syntax errors into a message list, and the two checks that run them on the stored
// lists. The beam drawing and the steel schedule read the entry tables.
#pragma once

#include "core/Messages.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv {

// Entry n belongs to record n.
struct ArmDrawCodeEntry {
    int32_t error;            // 1 when the record's line produced an error
    int32_t order;            // ORDINA, 1-100; 0 when absent
    int32_t alignBar;         // ALLINEA, 1-100
    int32_t mergeBar;         // UNISCI, 1-100
    int32_t dimensionSupport; // QUOTA A
    int32_t dimensionNode;    // QUOTA N
    int32_t mark;             // 1 when MARK was given
    int32_t markDiameter;     // MARK D, 0-100
    double alignOffset;       // the expression after the comma of ALLINEA
};
static_assert(sizeof(ArmDrawCodeEntry) == 40);
static_assert(offsetof(ArmDrawCodeEntry, alignOffset) == 32);

struct StaDrawCodeEntry {
    int32_t error;
    int32_t mark;
    int32_t markDiameter;
    int32_t order;
    int32_t alignStirrup;
    int32_t mergeStirrup;
    int32_t reserved[4];
};
static_assert(sizeof(StaDrawCodeEntry) == 40);

using ArmDrawCodeTable = std::array<ArmDrawCodeEntry, RebarRecord::MaxRecords>;
using StaDrawCodeTable = std::array<StaDrawCodeEntry, StirrupRecord::MaxRecords>;

// Parses the code lines of the first count records (at most 100) into the zeroed table and
// adds the findings to list: per record with an error its heading 11061 and one error line.
// 0 when the job has no span (nothing parsed), else 1.
int32_t ParseArmDrawCodes(MessageList& list, const RebarRecord* records, ArmDrawCodeTable& entries,
                          int32_t count);
int32_t ParseStaDrawCodes(MessageList& list, const StirrupRecord* records,
                          StaDrawCodeTable& entries, int32_t count);

// Parses the stored list (nothing when it is empty) into a list of its own; with show 1 shows
// it under "CONTROLLO DATI" and sets errors to 1 when it holds an error, else 0. errors is
// left alone otherwise.
void ControlArmDrawCodes(int32_t show, int32_t& errors);
void ControlStaDrawCodes(int32_t show, int32_t& errors);

} // namespace ruv
