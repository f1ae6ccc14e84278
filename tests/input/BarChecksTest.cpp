// The bar-list check page by page: each fault with its record number, the pairwise label
// check, the warnings of bars outside the section at the stations of a span, the UNISCI
// comparison, and the headings that go again when nothing followed them.
#include "input/Bars.h"

#include "model/JobLists.h"
#include "model/SectionGeometry.h"
#include "tests/input/ReinforcementFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::PutList;
using test::ReinforcementTest;
using test::SetText;
using test::ValidBar;

class BarChecks : public ReinforcementTest {
protected:
    // The findings of page on the stored list, headings left out.
    std::vector<std::string> check(const std::vector<RebarRecord>& bars, int32_t page) {
        PutList(bars);
        clear();
        ControlARM(list, page);
        std::vector<std::string> found = texts();
        if (!found.empty()) {
            EXPECT_GE(found.size(), 3u);
            EXPECT_EQ(found[0], " ");
            EXPECT_EQ(found[1], "ARMATURE TRAVE");
            found.erase(found.begin(), found.begin() + 2);
        }
        return found;
    }
};

TEST_F(BarChecks, EachPageReportsItsOwnFaults) {
    using Edit = std::function<void(RebarRecord&)>;
    struct Case {
        int32_t page;
        Edit edit;
        std::vector<std::string> found;
    };
    const int32_t bottom = RebarRecord::VerticalOriginBottom;
    const Case cases[] = {
        {10104, [](RebarRecord& r) { r.shape = 14; }, {"Armatura 2: tipo sconosciuto"}},
        {10104,
         [](RebarRecord& r) { r.barCount = 20; },
         {"Armatura 2: numero barre oltre i limiti"}},
        {10104,
         [](RebarRecord& r) { r.barCount = 0; },
         {"Armatura 2: numero barre oltre i limiti"}},
        {10104,
         [](RebarRecord& r) { r.positionCodes = 3 << RebarRecord::KindShift; },
         {"Codice armatura strutturale oltre i limiti"}},
        // 0.4 mm rounds to 0, 0.5 mm to 1.
        {10104,
         [](RebarRecord& r) { r.diameter = 0.0004; },
         {"Armatura 2: diametro barre negativo o nullo"}},
        {10104, [](RebarRecord& r) { r.diameter = 0.0005; }, {}},
        {10104,
         [](RebarRecord& r) { r.diameter = NAN; },
         {"Armatura 2: diametro barre negativo o nullo"}},
        {10104, [](RebarRecord& r) { r.diameter = 0.1; }, {}},
        {10104,
         [](RebarRecord& r) { r.diameter = 0.101; },
         {"Armatura 2: diametro barre oltre i limiti"}},
        {10104,
         [](RebarRecord& r) { r.diameter = INFINITY; },
         {"Armatura 2: diametro barre negativo o nullo"}},
        {10105,
         [](RebarRecord& r) {
             r.shape = 2;
             r.dimensionCount = 3;
             r.dimensions[1] = -0.1;
             r.dimensions[4] = -1.0; // past the shape's count
         },
         {"Armatura 2: dimensione 2 negativa"}},
        {10106,
         [](RebarRecord& r) {
             r.segmentCodes[0] = 5;
             r.segmentCodes[1] = 5; // the straight bar has one segment
         },
         {"Armatura 2 segmento 1: codice non ammesso (codici validi: 1, 11, 12, 13, 21)"}},
        {10107,
         [](RebarRecord& r) {
             r.transverseReferenceSpan = 0;
             r.longitudinalReferenceSpan = 3;
         },
         {"Armatura 2: numero campata di riferimento oltre i limiti",
          "Armatura 2: numero campata di riferimento oltre i limiti"}},
        {10107,
         [](RebarRecord& r) { r.positionCodes |= 3 << RebarRecord::VerticalOriginShift; },
         {"Armatura 2: codice origine Y sconosciuto"}},
        {10107,
         [](RebarRecord& r) { r.positionCodes |= 4 << RebarRecord::LongitudinalOriginShift; },
         {"Armatura 2: codice origine Z sconosciuto"}},
        {10107,
         [](RebarRecord& r) { r.positionCodes |= 3 << RebarRecord::ReferencePointShift; },
         {"Armatura 2: codice origine sagoma sconosciuto"}},
        {10107,
         [=](RebarRecord& r) {
             r.positionCodes &= ~(RebarRecord::CodeFieldMask << RebarRecord::VerticalOriginShift);
             r.positionCodes |= bottom << RebarRecord::VerticalOriginShift;
         },
         {}},
        {10108,
         [](RebarRecord& r) {
             r.startNotCounted = -0.1;
             r.endAnchorage = -0.2;
         },
         {"Armatura 2: lunghezza di ancoraggio negativa",
          "Armatura 2: lunghezza di ancoraggio negativa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.empty() ? "clean" : c.found[0]);
        std::vector<RebarRecord> bars{ValidBar(u"A"), ValidBar(u"B"), ValidBar(u"C")};
        c.edit(bars[1]);
        EXPECT_EQ(check(bars, c.page), c.found);
        EXPECT_EQ(list.errors, static_cast<int32_t>(c.found.size()));
        // Page 0 finds the same: the other pages have nothing to say about these bars.
        EXPECT_EQ(check(bars, 0), c.found);
    }
    EXPECT_FATAL_STOP(ControlARM(list, 10109), "ControlARM");
}

TEST_F(BarChecks, EqualLabelsWithDifferentShapes) {
    std::vector<RebarRecord> bars{ValidBar(u"A"), ValidBar(u"B"), ValidBar(u"A")};
    test::SetShape(bars[2], 2);
    EXPECT_EQ(check(bars, 10104),
              std::vector<std::string>{"Armature n. 1 e n. 3: etichette uguali con tipi diversi"});
    // Mirror shapes are the same bar.
    bars[0].shape = 8;
    bars[2].shape = 9;
    EXPECT_EQ(check(bars, 10104), std::vector<std::string>{});
    // An unknown shape is reported alone: the pairs are not compared.
    bars[0].shape = 2;
    bars[1].shape = 0;
    EXPECT_EQ(check(bars, 10104), std::vector<std::string>{"Armatura 2: tipo sconosciuto"});
}

// A bar record with a placed polyline given point by point; each point's code is that of the
// segment starting there.
struct Point {
    double y, z;
    int32_t code;
};
RebarRecord placed(std::initializer_list<Point> points, std::initializer_list<double> x,
                   int32_t kind = RebarRecord::KindStructural) {
    RebarRecord r = ValidBar();
    r.positionCodes = kind << RebarRecord::KindShift;
    r.pointCount = 0;
    for (const Point& p : points) {
        r.placedY[r.pointCount] = p.y;
        r.placedZ[r.pointCount] = p.z;
        r.placedSegmentCodes[r.pointCount] = p.code;
        ++r.pointCount;
    }
    r.barCount = 0;
    for (double value : x) {
        r.transversePositions[r.barCount++] = value;
    }
    return r;
}

TEST_F(BarChecks, BarsOutsideTheSectionAreWarnedAtEveryStation) {
    // Two spans of 5 m, 0.3 x 0.5 m (x from -0.15 to 0.15, y from 0 to 0.5), supports 0.3 m:
    // the stations more than 0.15 m inside each span are 4 to 78 (0.1875 m to 4.8125 m).
    std::vector<RebarRecord> bars{
        placed({{0.45, 0.0, 12}, {0.45, 10.0, 12}}, {-0.1, 0.2}), // bar 2 too far across
        placed({{0.45, 0.0, 12}, {0.45, 10.0, 12}}, {0.3}, 0),    // disabled
        placed({{0.45, 0.0, 11}, {0.55, 10.0, 11}}, {0.0}),       // leaves the bottom at 5 m
        placed({{-0.1, 0.0, 1}, {-0.1, 10.0, 1}}, {0.3}),         // not counted
        placed({{0.45, 0.0, 13}, {0.45, 0.1875, 13}}, {0.3}),     // ends at station 4
        placed({{0.45, 9.8125, 12}, {0.45, 20.0, 12}}, {0.3}),    // starts at span 2's last
    };
    const std::vector<std::string> found = check(bars, 10110);
    EXPECT_EQ(list.errors, 0);
    const auto warning = [](int32_t n, int32_t cm, bool height) {
        return "ATT.: armatura " + std::to_string(n) + ", coordinata " + std::to_string(cm) +
               (height ? " cm: posizione verticale oltre la sezione: armatura ivi trascurata"
                       : " cm: posizione trasversale oltre la sezione: armatura comunque presa "
                         "in conto");
    };
    std::vector<std::string> expected;
    for (int32_t span = 0; span < 2; ++span) {
        for (int32_t k = 4; k <= 78; ++k) {
            const double z = 5.0 * span + (k - 1) * 0.0625;
            const auto cm = static_cast<int32_t>(std::round(100 * z));
            expected.push_back(warning(1, cm, false));
            if (span == 1) {
                expected.push_back(warning(3, cm, true));
            }
            if (span == 1 && k == 78) {
                expected.push_back(warning(6, cm, false));
            }
        }
    }
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.front(), warning(1, 19, false));
    for (int32_t i = 0; i < MessageListCount(list); ++i) {
        EXPECT_EQ(MessageListEntryAt(list, i).severity, i < 2 ? msg::Heading : msg::Warning);
    }

    // A span whose model member is missing, or whose section has an unknown type, has no
    // stations to check; the model and section checks report them.
    int32_t spans = 0;
    std::byte* rows = SpanTableRows(spans);
    SpanRecord second = ReadSpanRecord(rows, 2);
    second.section.SectionType = 1103;
    WriteSpanRecord(rows, 2, second);
    EXPECT_EQ(check(bars, 10110).size(), 75u);
}

// Across, a bar is inside where the concrete is at its height: beside the web of a T it is
// outside, though within the flange's reach; in the flange it is inside.
TEST_F(BarChecks, BarsBesideTheWebOfATAreWarnedAcross) {
    int32_t spans = 0;
    std::byte* rows = SpanTableRows(spans);
    for (int32_t row = 1; row <= spans; ++row) {
        SpanRecord span = ReadSpanRecord(rows, row);
        span.section.SectionType = SectionRecord::TypeT; // flange 1.0 x 0.1 m, web 0.3 m
        span.section.valueCount = SectionRecord::FlangedValueCount;
        span.section.values[SectionRecord::ValueB] = 1.0;
        span.section.values[SectionRecord::ValueH] = 0.5;
        span.section.values[SectionRecord::ValueBan] = 0.3;
        span.section.values[SectionRecord::ValueHal] = 0.1;
        WriteSpanRecord(rows, row, span);
    }
    const std::vector<RebarRecord> bars{
        placed({{0.45, 0.0, 12}, {0.45, 5.0, 12}}, {-0.1, 0.3}), // bar 2 beside the web
        placed({{0.05, 0.0, 12}, {0.05, 5.0, 12}}, {-0.4, 0.4}), // in the flange
        placed({{0.1, 0.0, 12}, {0.1, 5.0, 12}}, {0.45}),        // at the flange's soffit
    };
    const std::vector<std::string> found = check(bars, 10110);
    ASSERT_EQ(found.size(), 75u);
    for (const std::string& warning : found) {
        EXPECT_EQ(warning.rfind("ATT.: armatura 1, coordinata ", 0), 0u) << warning;
        EXPECT_NE(warning.find("posizione trasversale"), std::string::npos) << warning;
    }
}

TEST_F(BarChecks, DrawingCodesAndMerges) {
    std::vector<RebarRecord> bars{ValidBar(u"A"), ValidBar(u"B"), ValidBar(u"A"), ValidBar(u"C")};
    SetText(bars[1].drawingCodes, 64, u"UNISCI=1");   // another label
    SetText(bars[2].drawingCodes, 64, u"UNISCI=1");   // the same bar
    SetText(bars[3].drawingCodes, 64, u"UNISCI=9;X"); // past the list, then a fault
    EXPECT_EQ(check(bars, 10112),
              (std::vector<std::string>{
                  "ARMATURA NUMERO 4", "Sintassi errata : X : Carattere \"=\" mancante",
                  "Codice \"UNISCI\"  armatura n. 2 su armatura n. 1: le armature sono diverse "
                  "(etichetta e/o barra)"}));
    // A bar of unknown shape stops no comparison: its fault is the type page's.
    bars[0].shape = 99;
    SetText(bars[3].drawingCodes, 64, u"");
    EXPECT_EQ(check(bars, 10112), std::vector<std::string>{});
    EXPECT_EQ(check(bars, 0), std::vector<std::string>{"Armatura 1: tipo sconosciuto"});
}

// Every reader takes the first 100 records: the check refuses a longer list, whatever the
// records beyond hold, on every page.
TEST_F(BarChecks, ListsLongerThanTheLimitAreRefused) {
    std::vector<RebarRecord> bars(RebarRecord::MaxRecords, ValidBar(u"A"));
    EXPECT_EQ(check(bars, 0), std::vector<std::string>{});
    bars.push_back(ValidBar(u"A"));
    bars.back().diameter = NAN;
    for (const int32_t page : {0, 10104}) {
        EXPECT_EQ(check(bars, page),
                  std::vector<std::string>{"Numero di righe oltre il massimo consentito."});
    }
    int32_t count = 0;
    EXPECT_NE(GetArmListPtr(count), nullptr);
    EXPECT_EQ(count, RebarRecord::MaxRecords);
    EXPECT_EQ(StoredArmRows().count(), RebarRecord::MaxRecords);
}

TEST_F(BarChecks, CleanOrEmptyListsLeaveNoHeadings) {
    clear();
    MessageListAdd(list, 10104, msg::Heading);
    ControlARM(list, 0); // no bars
    PutList(std::vector<RebarRecord>{ValidBar(u"A"), ValidBar(u"B")});
    ControlARM(list, 0);
    ControlARM(list, 10110);
    EXPECT_EQ(texts(), std::vector<std::string>{"TIPO ARMATURA"});
}

} // namespace
} // namespace ruv
