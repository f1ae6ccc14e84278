// Pieces shared by the bar and stirrup lists: the rebuilding of a list from grid rows that
// carry the number of the record they came from, and the parts of the two list checks that
// are the same (the page loop with its headings, the pairwise label comparison, the UNISCI
// comparison, the rounding of lengths to whole units).
#pragma once

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "input/InputProtocol.h"
#include "model/JobLists.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace ruv::recordlist {

// Rebuilds the list of packetId (records of recordSize bytes, at most maxRecords) in the
// order of the rows; see ReorderArmRows. routine names the caller in a stop on a row too
// short to hold its number.
void ReorderRows(std::byte* rows, int32_t rowCount, int32_t rowSize, int32_t packetId,
                 int32_t recordSize, int32_t maxRecords, const char* routine);

// A length in metres as whole units of scale per metre (1000 mm, 100 cm), halves away from
// zero; 0 for a value that is no number, held inside the int32 range.
inline int32_t RoundedUnits(double metres, double scale) {
    const double value = std::round(metres * scale);
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double Largest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::fmax(-Largest, std::fmin(Largest, value)));
}

// Diameters far above any bar or stirrup made (m); the smallest is 1 mm as rounded.
constexpr double LargestBarDiameter = 0.1;
constexpr double LargestStirrupDiameter = 0.05;

template <class Record> bool ValidShape(const Record& record) {
    return record.shape >= Record::MinShape && record.shape <= Record::MaxShape;
}

template <class Record> using Compare = void (*)(const Record&, const Record&, int32_t&);

// Every pair a < b with equal labels and different shapes gives textId (a, b). The
// comparison stops on an unknown shape, so the pairs are compared only when every shape is
// known (the type check reports the others).
template <class Record>
void CheckSameLabels(MessageList& list, const std::vector<Record>& records, Compare<Record> compare,
                     int32_t textId, int32_t labelBit, int32_t shapeBit) {
    if (!std::all_of(records.begin(), records.end(), ValidShape<Record>)) {
        return;
    }
    for (std::size_t a = 0; a < records.size(); ++a) {
        for (std::size_t b = a + 1; b < records.size(); ++b) {
            int32_t differs = 0;
            compare(records[a], records[b], differs);
            if ((differs & labelBit) == 0 && (differs & shapeBit) != 0) {
                AddError(list, textId, static_cast<int32_t>(a + 1), static_cast<int32_t>(b + 1));
            }
        }
    }
}

// Each record n whose UNISCI target m (merge(n), 1-based) lies in the list and differs from
// it gives textId (n, m); records of unknown shape are not compared.
template <class Record, class Merge>
void CheckMerges(MessageList& list, const std::vector<Record>& records, Merge merge,
                 Compare<Record> compare, int32_t textId) {
    const auto count = static_cast<int32_t>(records.size());
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t m = merge(n);
        if (m < 1 || m > count) {
            continue;
        }
        const Record& a = records[static_cast<std::size_t>(m - 1)];
        const Record& b = records[static_cast<std::size_t>(n - 1)];
        if (!ValidShape(a) || !ValidShape(b)) {
            continue;
        }
        int32_t differs = 0;
        compare(a, b, differs);
        if (differs != 0) {
            AddError(list, textId, n, m);
        }
    }
}

// Each of a record's first dimension-count dimensions that is negative (or no number) gives
// textId (n, d).
template <class Record>
void CheckDimensions(MessageList& list, const std::vector<Record>& records, int32_t textId) {
    for (int32_t n = 1; n <= static_cast<int32_t>(records.size()); ++n) {
        const Record& r = records[static_cast<std::size_t>(n - 1)];
        const int32_t count = std::clamp(r.dimensionCount, 0, Record::MaxDimensions);
        for (int32_t d = 1; d <= count; ++d) {
            if (!(r.dimensions[d - 1] >= 0.0)) {
                AddError(list, textId, n, d);
            }
        }
    }
}

// A code field of a record's position word and the text of a value above its largest.
struct CodeField {
    int32_t shift;
    int32_t largest;
    int32_t textId;
};

// Each reference span outside the spans gives spanText (n), once per span field; each code
// field above its largest value gives its text (n).
template <class Record, std::size_t Fields>
void CheckPosition(MessageList& list, const std::vector<Record>& records, int32_t spans,
                   int32_t spanText, const std::array<CodeField, Fields>& fields) {
    for (int32_t n = 1; n <= static_cast<int32_t>(records.size()); ++n) {
        const Record& r = records[static_cast<std::size_t>(n - 1)];
        for (const int32_t span : {r.transverseReferenceSpan, r.longitudinalReferenceSpan}) {
            if (span < 1 || span > spans) {
                AddError(list, spanText, n);
            }
        }
        for (const CodeField& f : fields) {
            if (((r.positionCodes >> f.shift) & Record::CodeFieldMask) > f.largest) {
                AddError(list, f.textId, n);
            }
        }
    }
}

template <class Record> struct PageCheck {
    int32_t page;
    void (*check)(MessageList&, const std::vector<Record>&);
};

// The list check: a copy of the stored list, headings (a blank line and the caption) taken off
// again when no finding followed, then page 0 every page in order, or the page alone; any
// other page stops with routine.
template <class Record, std::size_t Pages>
void CheckPages(MessageList& list, int32_t page, const std::array<PageCheck<Record>, Pages>& pages,
                int32_t caption, void (*getList)(std::span<Record>, int32_t&),
                const char* routine) {
    constexpr int32_t BlankLine = textcode::Blank;
    if (page != 0 && std::none_of(pages.begin(), pages.end(),
                                  [page](const PageCheck<Record>& p) { return p.page == page; })) {
        FatalStop(routine);
    }
    std::vector<Record> records(static_cast<std::size_t>(Record::MaxRecords));
    int32_t count = 0;
    getList(records, count);
    records.resize(static_cast<std::size_t>(count));
    HeadedFindings findings(list);
    findings.heading(BlankLine);
    findings.heading(caption);
    // Every reader takes the first MaxRecords records: a longer list is refused whole.
    if (StoredListCount(Record::Packet, static_cast<int32_t>(sizeof(Record))) >
        Record::MaxRecords) {
        AddError(list, textcode::TooManyRows);
    }
    for (const PageCheck<Record>& p : pages) {
        if (page == 0 || page == p.page) {
            p.check(list, records);
        }
    }
    findings.close();
}

} // namespace ruv::recordlist
