// The stirrup-list check page by page, and the rebuilding of the bar and stirrup lists from
// grid rows that carry their record numbers.
#include "input/Bars.h"
#include "input/Stirrups.h"

#include "model/JobLists.h"
#include "tests/input/ReinforcementFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::PutList;
using test::ReinforcementTest;
using test::SetText;
using test::StoredList;
using test::ValidBar;
using test::ValidStirrup;

// Stores lists of stirrups, runs the check for one page or, with page 0, for all of them, and
// compares the findings; then hands raw grid bytes to the reorder functions and reads the stored
// list back. The fixture's check strips the two heading lines, so the tests compare findings
// alone. When rows are reordered the stored list supplies the records and the grid only their
// order, so a list must be put in before its grid is applied. The number in the last four bytes of
// a grid row is what ties the row to its record.
class StirrupChecks : public ReinforcementTest {
protected:
    std::vector<std::string> check(const std::vector<StirrupRecord>& stirrups, int32_t page) {
        // Tests call this several times, so each call puts in its own list and clears the messages
        // of the call before.
        PutList(stirrups);
        clear();
        ControlSTA(list, page);
        std::vector<std::string> found = texts();
        // A list without faults gives no text at all, not even the headings, so there is nothing
        // to strip.
        if (!found.empty()) {
            EXPECT_EQ(found[1], "STAFFE TRAVE");
            found.erase(found.begin(), found.begin() + 2);
        }
        return found;
    }
};

// Each case spoils the middle one of three valid stirrups, so a finding must name number 2 and the
// neighbours must stay silent.
TEST_F(StirrupChecks, EachPageReportsItsOwnFaults) {
    using Edit = std::function<void(StirrupRecord&)>;
    struct Case {
        int32_t page;
        Edit edit;
        std::vector<std::string> found;
    };
    // The diameter cases mark out the range: -0.008 is refused as negative, 0.05 passes and 1e300
    // is over the limit.
    const Case cases[] = {
        {10131, [](StirrupRecord& s) { s.shape = 5; }, {"Staffe 2: tipo sconosciuto"}},
        {10131,
         [](StirrupRecord& s) { s.positionCodes = 3 << StirrupRecord::KindShift; },
         {"Codice armatura strutturale oltre i limiti"}},
        {10131,
         [](StirrupRecord& s) { s.diameter = -0.008; },
         {"Staffe 2: diametro negativo o nullo"}},
        {10131, [](StirrupRecord& s) { s.diameter = 0.05; }, {}},
        {10131,
         [](StirrupRecord& s) { s.diameter = 1e300; },
         {"Staffe 2: diametro oltre i limiti"}},
        {10132,
         [](StirrupRecord& s) { s.dimensions[2] = -0.01; },
         {"Staffe 2: dimensione 3 negativa"}},
        {10133,
         [](StirrupRecord& s) {
             s.transverseReferenceSpan = 3;
             // The position codes share one word. Adding bits with OR keeps the other codes as
             // ValidStirrup set them, so only the spoiled code is reported.
             s.positionCodes |= 4 << StirrupRecord::PlacementShift;
         },
         {"Staffe 2: numero campata di riferimento oltre i limiti",
          "Staffe 2: codice origine XY sconosciuto"}},
        {10133,
         [](StirrupRecord& s) {
             s.positionCodes |= (4 << StirrupRecord::LongitudinalOriginShift) |
                                (3 << StirrupRecord::ZoneReferenceShift);
         },
         {"Staffe 2: codice origine Z sconosciuto",
          "Staffe 2: codice origine campitura sconosciuto"}},
        // A spacing of 0 leaves a zone empty; zones past the count are not read.
        {10134,
         [](StirrupRecord& s) {
             s.zoneSpacings[0] = 0.0;
             // Index 2 is the third zone. A fault at index 1 is reported in the last case, so
             // ValidStirrup counts two zones and this length goes unread.
             s.zoneLengths[2] = -1.0;
         },
         {}},
        {10134,
         [](StirrupRecord& s) { s.zoneSpacings[0] = -0.1; },
         {"Staffe 2: passo 1 negativo o nullo"}},
        {10134,
         [](StirrupRecord& s) { s.zoneLengths[1] = 0.0; },
         {"Staffe 2: lunghezza campo 2 negativa o nulla"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.empty() ? "clean" : c.found[0]);
        std::vector<StirrupRecord> stirrups{ValidStirrup(u"A"), ValidStirrup(u"B"),
                                            ValidStirrup(u"C")};
        c.edit(stirrups[1]);
        EXPECT_EQ(check(stirrups, c.page), c.found);
        // Page 0 runs the checks of all pages. The same findings as on the single page show that
        // no other page reports the fault a second time.
        EXPECT_EQ(check(stirrups, 0), c.found);
    }
    // A page number the check does not know stops the program instead of passing as a list without
    // faults.
    EXPECT_FATAL_STOP(ControlSTA(list, 10135), "ControlSTA");
}

TEST_F(StirrupChecks, ListsLongerThanTheLimitAreRefused) {
    std::vector<StirrupRecord> stirrups(StirrupRecord::MaxRecords, test::ValidStirrup());
    stirrups.push_back(test::ValidStirrup());
    // The spoiled record is the one past the limit. Only the length is reported, so the check says
    // nothing about that record.
    stirrups.back().zoneSpacings[0] = NAN;
    EXPECT_EQ(check(stirrups, 0),
              std::vector<std::string>{"Numero di righe oltre il massimo consentito."});
    int32_t count = 0;
    GetStaListPtr(count);
    // Both ways of reading the list stop at MaxRecords, although the list put in is one longer.
    EXPECT_EQ(count, StirrupRecord::MaxRecords);
    EXPECT_EQ(StoredStaRows().count(), StirrupRecord::MaxRecords);
}

// Three stirrups share the label A. Shapes 1 and 2 mirror each other and may share it; shape 3
// clashes with both, which gives two findings and none for the pair 1 and 2.
TEST_F(StirrupChecks, LabelsAndMerges) {
    std::vector<StirrupRecord> stirrups{ValidStirrup(u"A"), ValidStirrup(u"A"), ValidStirrup(u"A")};
    stirrups[1].shape = 2; // the mirror of 1
    stirrups[2].shape = 3;
    EXPECT_EQ(check(stirrups, 10131),
              (std::vector<std::string>{"Staffe n. 1 e n. 3: etichette uguali con tipi diversi",
                                        "Staffe n. 2 e n. 3: etichette uguali con tipi diversi"}));
    stirrups[2].shape = 1;
    // The third stirrup now has the shape of the first but another size, so its merge is refused
    // while that of the mirrored second one passes.
    stirrups[2].dimensions[0] = 0.3;
    SetText(stirrups[1].drawingCodes, 64, u"unisci=1");
    SetText(stirrups[2].drawingCodes, 64, u"unisci=1");
    EXPECT_EQ(check(stirrups, 10142),
              std::vector<std::string>{"Codice \"UNISCI\"  staffa n. 3 su staffa n. 1: le staffe "
                                       "sono diverse (etichetta e/o barra)"});
    // Stirrup 3 still differs from stirrup 1, but with an unknown shape in the target the merge
    // page stays silent. Unknown shapes are reported by page 10131.
    stirrups[0].shape = 9;
    EXPECT_EQ(check(stirrups, 10142), std::vector<std::string>{});
}

// Rows of the type page: rowSize bytes, the record number in the last four.
std::vector<std::byte> rows(const std::vector<int32_t>& numbers, int32_t rowSize) {
    std::vector<std::byte> bytes(numbers.size() * static_cast<std::size_t>(rowSize));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The number sits in the last four bytes of row i: with 52-byte rows, row 0 has it at byte
        // 48 and row 1 at byte 100. The copy goes through memcpy because the byte buffer holds no
        // int32_t objects.
        std::memcpy(bytes.data() + (i + 1) * static_cast<std::size_t>(rowSize) - 4, &numbers[i], 4);
    }
    return bytes;
}

std::vector<int32_t> numbersOf(const std::vector<std::byte>& bytes, int32_t rowSize) {
    // The row count comes from the size of the buffer, which must be a whole number of rows.
    std::vector<int32_t> numbers(bytes.size() / static_cast<std::size_t>(rowSize));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::memcpy(&numbers[i], bytes.data() + (i + 1) * static_cast<std::size_t>(rowSize) - 4, 4);
    }
    return numbers;
}

// A number n takes record n of the old list, counted from 1, and 0 makes a new record of zeros. So
// {1, 0, 2, 3} gives A, a new row, B and C, while {3, 1} gives C and A and drops B.
TEST_F(ReinforcementTest, ReorderRowsRebuildsTheListInGridOrder) {
    struct Case {
        std::vector<int32_t> numbers;
        std::u16string labels; // one unit per record, '-' for a record of zeros
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, u"-ABC"}, // insert at the start
        {{1, 0, 2, 3}, u"A-BC"}, // in the middle
        {{1, 2, 3, 0}, u"ABC-"}, // at the end
        {{3, 1}, u"CA"},         // reordered, one deleted
        {{}, u""},               // all deleted
        {{7, -1, 2}, u"--B"},    // numbers outside the old list count as inserted rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.labels.begin(), c.labels.end()));
        std::vector<RebarRecord> old{ValidBar(u"A"), ValidBar(u"B"), ValidBar(u"C")};
        old[1].designGroup = 5; // the design's fields travel with their record
        PutList(old);
        std::vector<std::byte> grid = rows(c.numbers, 52);
        ReorderArmRows(grid.data(), static_cast<int32_t>(c.numbers.size()), 52);
        // Starts at -1 so that the 0 expected for an emptied list must come from the stored
        // packet.
        int32_t attribute1 = -1;
        const std::vector<RebarRecord> bars = StoredList<RebarRecord>(&attribute1);
        ASSERT_EQ(bars.size(), c.labels.size());
        EXPECT_EQ(attribute1, static_cast<int32_t>(c.labels.size()));
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const char16_t label = c.labels[i];
            if (label == u'-') {
                EXPECT_EQ(bars[i].shape, 0);
                EXPECT_EQ(bars[i].label[0], 0);
            } else {
                // The grid bytes hold nothing but record numbers, so a label found here came from
                // the old record and not from the grid.
                EXPECT_EQ(bars[i].label[0], label);
                EXPECT_EQ(bars[i].designGroup, label == u'B' ? 5 : 0);
            }
        }
        std::vector<int32_t> renumbered(c.numbers.size());
        for (std::size_t i = 0; i < renumbered.size(); ++i) {
            renumbered[i] = static_cast<int32_t>(i + 1);
        }
        // The reorder also writes 1, 2, 3... back into the grid. Without that the rows would still
        // carry numbers of the old list, and a second reorder would pick the wrong records.
        EXPECT_EQ(numbersOf(grid, 52), renumbered);
    }

    // A full grid of 100 rows, and a grid of more than the list holds.
    for (const int32_t count : {100, 101}) {
        PutList(std::vector<RebarRecord>{ValidBar(u"A")});
        std::vector<int32_t> numbers(static_cast<std::size_t>(count), 0);
        // Ninety-nine new rows, then the old record A in the 100th. With 101 rows the last one is
        // dropped and A stays at index 99.
        numbers[99] = 1;
        std::vector<std::byte> grid = rows(numbers, 52);
        ReorderArmRows(grid.data(), count, 52);
        const std::vector<RebarRecord> bars = StoredList<RebarRecord>();
        ASSERT_EQ(bars.size(), 100u);
        EXPECT_EQ(bars[99].label[0], u'A');
    }

    // Stirrups carry their 56 reserved bytes; new rows have them zero.
    std::vector<StirrupRecord> stirrups{ValidStirrup(u"S")};
    stirrups[0].designKind = 3;
    stirrups[0].stirrupArea = 1e-4;
    PutList(stirrups);
    std::vector<std::byte> grid = rows({0, 1}, 48);
    ReorderStaRows(grid.data(), 2, 48);
    const std::vector<StirrupRecord> stored = StoredList<StirrupRecord>();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].designKind, 0);
    EXPECT_EQ(stored[1].designKind, 3);
    EXPECT_EQ(stored[1].stirrupArea, 1e-4);
    // The whole record must move unchanged, including fields that the grid does not carry.
    EXPECT_EQ(std::memcmp(&stored[1], &stirrups[0], sizeof(StirrupRecord)), 0);
}

} // namespace
} // namespace ruv
