// Jobs for the beam drawing, put into the store as the input pages would leave them: spans of
// any section and support, bars of any shape with their drawing codes, stirrup runs, title
// texts, materials and the sheet layout; and the lookups the tests read the drawing with.
#pragma once

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/records/MaterialRecord.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"
#include "drawing/format/DrawingRecords.h"
#include "model/BarGeometry.h"
#include "model/TitleBlockGetters.h"
#include "rcdesign/BarLists.h"
#include "tests/support/BeamJob.h"
#include "tests/support/ReinforcementRecords.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::test {

// One span together with the support at its start, so a beam of n spans takes n + 1 entries. The
// jobs below fill it by position in braces: a new field belongs at the end, or the values after it
// move to other fields.
struct SheetSpan {
    double length = 5.0;
    int32_t type = SectionRecord::TypeRectangle;
    // b2 and h2 go into the ValueBan and ValueHal slots, which a rectangle leaves at zero.
    double b = 0.3, h = 0.5, b2 = 0.0, h2 = 0.0;
    // The support at the span's start (the closing support comes last in the list).
    int32_t support = SpanRecord::SupportColumn;
    double supportWidth = 0.3;
    double supportHeight = 0.0;
    std::u16string label;
    // Asks for the span's cross section to be drawn; the closing entry ignores it.
    bool section = false;
};

// spans.size() - 1 spans: the last entry gives only the closing support.
inline void PutSheetSpans(const std::vector<SheetSpan>& spans) {
    // The list must hold at least the closing support, since the number of spans stored is its
    // size less one.
    std::vector<SpanRecord> rows(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const SheetSpan& s = spans[i];
        SpanRecord r{};
        // The record is stored as raw bytes, and memset clears its padding too, which the braces
        // need not do.
        std::memset(&r, 0, sizeof r);
        const bool last = i + 1 == spans.size();
        r.length = last ? 0.0 : s.length;
        r.guardCoefficient = 10.0;
        r.flags = s.section && !last ? SpanRecord::FlagDrawSection : 0;
        SectionRecord section{};
        std::memset(&section, 0, sizeof section);
        // The closing entry keeps an all-zero section, whatever the caller put in its sizes.
        if (!last) {
            std::u16string name(u"S");
            // One character is added for the index: 0 gives "S0", 10 gives "S:" and 19 gives "SC".
            // The name stays two characters long and differs from span to span.
            name.push_back(char16_t(u'0' + i));
            SetText(section.name, 64, name);
            section.SectionType = s.type;
            section.valueCount = s.type == SectionRecord::TypeRectangle
                                     ? SectionRecord::RectangleValueCount
                                     : SectionRecord::FlangedValueCount;
            // A span without a section has no values to count, so this overrides the flanged count
            // chosen above.
            if (s.type == SectionRecord::TypeNone) {
                section.valueCount = 0;
            }
            section.values[SectionRecord::ValueB] = s.b;
            section.values[SectionRecord::ValueH] = s.h;
            section.values[SectionRecord::ValueBan] = s.b2;
            section.values[SectionRecord::ValueHal] = s.h2;
        }
        r.section = section;
        r.support = s.support << SpanRecord::SupportTypeShift;
        r.supportWidth = s.supportWidth;
        r.supportHeight = s.supportHeight;
        SetText(r.supportLabel, 64, s.label);
        rows[i] = r;
    }
    // The bytes cover all the rows but the number given is that of the spans: three entries store
    // three rows with the number 2.
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)),
                 static_cast<int32_t>(spans.size()) - 1, SpanRecord::Packet, 0);
}

// A bar in the few terms a drawing test needs; MakeBar takes the rest from ValidBar. The jobs
// below fill it by position too, so the order of the fields matters.
struct SheetBar {
    std::u16string label;
    int32_t shape = 1;
    std::vector<double> dimensions{4.0};
    int32_t bars = 2;
    double diameter = 0.016;
    bool top = false;
    double z = 0.0; // longitudinal distance from the first support axis
    std::u16string codes;
    int32_t kind = RebarRecord::KindStructural;
    double width = 0.2; // spread of the bars across the section
    int32_t reference = RebarRecord::ReferenceBarStart;
    int32_t span = 1; // whose section gives the vertical origin
};

inline RebarRecord MakeBar(const SheetBar& b) {
    RebarRecord r = ValidBar(b.label);
    SetShape(r, b.shape);
    // The record takes nine dimensions, as many as the shape 6 bars below use. Further ones are
    // dropped, and those not given keep what ValidBar and SetShape left.
    for (std::size_t k = 0; k < b.dimensions.size() && k < 9; ++k) {
        r.dimensions[k] = b.dimensions[k];
    }
    r.barCount = b.bars;
    r.diameter = b.diameter;
    const int32_t vertical =
        b.top ? RebarRecord::VerticalOriginTop : RebarRecord::VerticalOriginBottom;
    // Three codes share this word, each at its own shift. The word is replaced whole, so nothing
    // of the code set by ValidBar remains.
    r.positionCodes = (vertical << RebarRecord::VerticalOriginShift) |
                      (b.reference << RebarRecord::ReferencePointShift) |
                      (b.kind << RebarRecord::KindShift);
    // The distance changes sign with the origin, so top has to drive both together.
    r.verticalDistance = b.top ? 0.04 : -0.04;
    r.transverseReferenceSpan = b.span;
    r.longitudinalDistance = b.z;
    for (int32_t j = 0; j < RebarRecord::MaxBars; ++j) {
        // The bars are spread evenly from -width/2 to width/2: three bars over 0.2 lie at -0.1, 0
        // and 0.1. A single bar goes to 0, as the step would divide by zero. The places after the
        // last bar are cleared.
        r.transversePositions[j] =
            j < b.bars ? (b.bars == 1 ? 0.0 : -b.width / 2 + b.width * j / (b.bars - 1)) : 0.0;
    }
    SetText(r.drawingCodes, 64, b.codes);
    // Comes last, when the shape and the dimensions are in the record.
    ArmSegmentCodes(r);
    return r;
}

// The bar list stored and placed as after the bar pages.
inline void PutSheetBars(const std::vector<SheetBar>& bars) {
    std::vector<RebarRecord> records;
    for (const SheetBar& b : bars) {
        records.push_back(MakeBar(b));
    }
    PutList(records);
    // The geometry is set up after the list is stored. Both jobs below also put the spans first,
    // because a bar refers to one of them for its vertical origin.
    ArmGeometryStore();
}

// A run of stirrups: lengths and spacings go in pairs, one pair for each zone, starting at start.
// At most five zones may be given.
struct SheetStirrup {
    std::u16string label;
    std::vector<double> lengths{1.0};
    std::vector<double> spacings{0.15};
    double start = 0.0; // from the first support axis
    std::u16string codes;
    int32_t shape = 1;
    double diameter = 0.008;
    int32_t kind = StirrupRecord::KindStructural;
    int32_t span = 1; // whose section places it
    std::vector<double> dimensions{0.22, 0.52, 0.1};
    int32_t placement = StirrupRecord::PlacementWeb;
};

inline StirrupRecord MakeStirrup(const SheetStirrup& s) {
    StirrupRecord r = ValidStirrup(s.label);
    r.shape = s.shape;
    r.diameter = s.diameter;
    // The count comes from the lengths alone, while five zones are written. A length without a
    // spacing gets the spacing 0, and a spacing without a length is not counted.
    r.zoneCount = static_cast<int32_t>(s.lengths.size());
    for (std::size_t k = 0; k < 5; ++k) {
        r.zoneLengths[k] = k < s.lengths.size() ? s.lengths[k] : 0.0;
        r.zoneSpacings[k] = k < s.spacings.size() ? s.spacings[k] : 0.0;
    }
    r.dz = s.start;
    r.positionCodes =
        (s.kind << StirrupRecord::KindShift) | (s.placement << StirrupRecord::PlacementShift);
    r.transverseReferenceSpan = s.span;
    // Dimensions not given keep those of ValidStirrup; a fourth would be dropped.
    for (std::size_t k = 0; k < 3 && k < s.dimensions.size(); ++k) {
        r.dimensions[k] = s.dimensions[k];
    }
    SetText(r.drawingCodes, 64, s.codes);
    return r;
}

inline void PutSheetStirrups(const std::vector<SheetStirrup>& stirrups) {
    std::vector<StirrupRecord> records;
    for (const SheetStirrup& s : stirrups) {
        records.push_back(MakeStirrup(s));
    }
    PutList(records);
}

inline void PutMaterialNames(std::u16string_view concrete, std::u16string_view steel) {
    // Both materials use the same record type and differ only in the packet they are stored under,
    // so swapping the two constants would swap the names without any error.
    for (const auto& [packet, text] : {std::pair{MaterialRecord::ConcretePacket, concrete},
                                       std::pair{MaterialRecord::SteelPacket, steel}}) {
        MaterialRecord m{};
        std::memset(&m, 0, sizeof m);
        SetText(m.description, 64, text);
        BoxPacketPut(&m, sizeof m, 1, packet, 0);
    }
}

inline void PutTitleTexts(double scale) {
    TitleBlockText t{};
    std::memset(&t, 0, sizeof t);
    SetText(t.projectLine1, 64, u"Edificio per uffici");
    SetText(t.projectLine2, 64, u"via dei Mille 12");
    SetText(t.titleLine1, 64, u"Trave di piano T1");
    SetText(t.titleLine2, 64, u"armature e distinta");
    SetText(t.jobNumber, 24, u"2026-17");
    SetText(t.sheet, 24, u"S3");
    SetText(t.date, 24, u"15/12/2026");
    SetText(t.drawnBy, 24, u"M.R.");
    // The scale is the second number of the ratio: 50.0 stands for 1:50.
    t.drawingScale = scale;
    BoxPacketPut(&t, sizeof t, 1, TitleBlockText::Packet, 0);
    TitleBlockHeading h{};
    std::memset(&h, 0, sizeof h);
    const char16_t* lines[7] = {u"STUDIO TECNICO", u"ingegneria", u"strutture", u"ST",
                                u"via Roma 1",     u"tel. 000",   u"p.iva 000"};
    for (int32_t k = 0; k < 7; ++k) {
        SetText(h.texts[k], 24, lines[k]);
    }
    BoxPacketPut(&h, sizeof h, 1, TitleBlockHeading::Packet, 0);
}

// Two spans of different depth (a T and an L section), a column, a beam and a column support,
// beam ends, bars of shapes 1, 2, 3, 4, 6, 10 and 12 with ORDINA, ALLINEA with an offset,
// UNISCI and one code error, stirrups of three and five zones.
inline void PutRichSheetJob() {
    PutSheetSpans({{5.0, SectionRecord::TypeT, 0.8, 0.6, 0.3, 0.15, SpanRecord::SupportColumn, 0.3,
                    0.0, u"A", true},
                   {4.0, SectionRecord::TypeL, 0.5, 0.45, 0.25, 0.15, SpanRecord::SupportBeam, 0.4,
                    0.3, u"B", true},
                   {0.0, SectionRecord::TypeNone, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0,
                    u"C", false}});
    // The beam ends are set in the document block itself and not through a packet.
    Document().block.BeamEndLeft = 0.2;
    Document().block.BeamEndRight = 0.15;
    const int32_t structural = RebarRecord::KindStructural;
    const int32_t middle = RebarRecord::ReferenceBarMiddle;
    // The support axes are at 0, 5 and 9, and the bars are placed by them. Bar 4 refers to its
    // middle and sits on the axis at 5; bar 5 does the same at 7, the middle of the second span.
    // Bar 7 starts at 4.8 and with 4.4 reaches 9.2. Bar 8 repeats the shape, length, diameter and
    // start of bar 1, which its code names.
    PutSheetBars({
        {u"1", 1, {5.3}, 3, 0.016, false, -0.1, u""},
        {u"2", 2, {0.3, 9.3, 0.3}, 2, 0.014, true, -0.1, u"ORDINA=1"},
        {u"3", 3, {0.25, 3.5, 0.25}, 2, 0.012, false, 0.6, u"ALLINEA=1,0.6"},
        {u"4",
         4,
         {1.2, 0.4, 0.3, 2.0, 0.3, 0.4, 1.2},
         1,
         0.016,
         true,
         5.0,
         u"",
         structural,
         0.0,
         middle},
        {u"5",
         6,
         {0.2, 0.6, 0.25, 0.2, 1.6, 0.2, 0.25, 0.6, 0.2},
         1,
         0.016,
         false,
         7.0,
         u"",
         structural,
         0.0,
         middle,
         2},
        {u"6",
         10,
         {0.3, 1.0, 0.4, 0.3, 1.5},
         2,
         0.012,
         true,
         -0.1,
         u"ORDINA=2",
         RebarRecord::KindDrawingOnly},
        {u"7",
         12,
         {0.3, 4.4},
         2,
         0.012,
         false,
         4.8,
         u"",
         structural,
         0.2,
         RebarRecord::ReferenceBarStart,
         2},
        {u"8", 1, {5.3}, 2, 0.016, false, -0.1, u"UNISCI=1"},
        {u"9",
         1,
         {3.0},
         2,
         0.01,
         false,
         5.5,
         u"ORDINA=101",
         structural,
         0.2,
         RebarRecord::ReferenceBarStart,
         2},
    });
    // The sizes are those of the section less 0.08: for the first span 0.3 by 0.6 gives the
    // default 0.22 by 0.52, for the second 0.25 by 0.45 gives 0.17 by 0.37, and the flange of 0.8
    // by 0.15 gives 0.72 by 0.07. The zones of S2 add up to 4.0, the whole second span from 5 to
    // 9.
    PutSheetStirrups({
        {u"S1", {1.5, 2.0, 1.5}, {0.1, 0.2, 0.1}, -0.1, u""},
        {u"S2",
         {0.8, 0.6, 1.2, 0.6, 0.8},
         {0.075, 0.125, 0.2, 0.125, 0.075},
         5.0,
         u"ORDINA=1",
         1,
         0.008,
         StirrupRecord::KindStructural,
         2,
         {0.17, 0.37, 0.1}},
        {u"S3",
         {4.9},
         {0.3},
         0.0,
         u"ALLINEA=2",
         3,
         0.008,
         StirrupRecord::KindStructural,
         1,
         {0.72, 0.07, 0.0},
         StirrupRecord::PlacementTopFlange},
    });
    PutMaterialNames(u"Calcestruzzo classe [C25/30] XC2", u"Acciaio [B450C] controllato");
    PutTitleTexts(50.0);
}

// The bench's largest job: 20 spans of every section shape, each with its cross section, a
// column or a beam under every support, 100 bars of the bent shapes and 100 stirrup runs of
// five zones, at 1:50. Fewer spans keep five bars and five stirrups a span.
inline void PutLargestSheetJob(int32_t spanCount = SpanRecord::MaxSpans) {
    std::vector<SheetSpan> spans;
    const int32_t types[] = {SectionRecord::TypeRectangle, SectionRecord::TypeT,
                             SectionRecord::TypeInvertedT, SectionRecord::TypeL,
                             SectionRecord::TypeInvertedL};
    double start = 0.0;
    // The axis at which each span starts, kept so that bars and stirrups can be placed by span.
    // The lengths run from 4.0 to 5.0 in steps of 0.25, so the starts are 0, 4, 8.25, 12.75 and so
    // on.
    std::vector<double> starts;
    for (int32_t j = 0; j < spanCount; ++j) {
        const double length = 4.0 + 0.25 * (j % 5);
        starts.push_back(start);
        start += length;
        // The depth repeats after three spans and the shape after five, so a pair of both comes
        // back only after 15. Labels run from A, and stay clear of the closing Z up to 25 spans.
        spans.push_back({length, types[j % 5], 0.6, 0.5 + 0.05 * (j % 3), 0.3, 0.15,
                         j % 2 == 0 ? SpanRecord::SupportColumn : SpanRecord::SupportBeam, 0.3, 0.3,
                         std::u16string(1, char16_t(u'A' + j)), true});
    }
    spans.push_back({0.0, SectionRecord::TypeNone, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0,
                     u"Z", false});
    PutSheetSpans(spans);
    Document().block.BeamEndLeft = 0.2;
    Document().block.BeamEndRight = 0.2;
    const std::vector<std::pair<int32_t, std::vector<double>>> shapes = {
        {1, {3.5}},
        {2, {0.3, 3.5, 0.3}},
        {3, {0.25, 3.0, 0.25}},
        {4, {0.8, 0.3, 0.25, 1.5, 0.25, 0.3, 0.8}},
        {6, {0.2, 0.5, 0.2, 0.2, 1.2, 0.2, 0.2, 0.5, 0.2}},
        {10, {0.3, 1.0, 0.3, 0.25, 1.2}},
        {12, {0.3, 2.5}},
    };
    std::vector<SheetBar> bars;
    std::vector<SheetStirrup> stirrups;
    for (int32_t i = 0; i < 5 * spanCount; ++i) {
        const auto& [shape, dimensions] = shapes[static_cast<std::size_t>(i % 7)];
        // The bars go round the spans five times. With 20 spans the seven shapes shift at each
        // round, so the five bars of a span differ in shape; with 7 spans they would all be alike.
        const int32_t span = i % spanCount;
        std::u16string label(u"b");
        // Labels repeat after ten bars, so a label does not identify a bar in this job.
        label.push_back(char16_t(u'0' + i % 10));
        // Side and bar count follow i % 2 and i % 4. Both divide 20, so in the full job a span has
        // the same side and count in all its rounds. ORDINA=3 falls on every ninth bar, 12 of the
        // 100.
        bars.push_back({label, shape, dimensions, 2 + i % 4, 0.012 + 0.002 * (i % 3), i % 2 == 0,
                        starts[static_cast<std::size_t>(span)] + 0.2,
                        i % 9 == 0 ? u"ORDINA=3" : u"", RebarRecord::KindStructural, 0.2,
                        RebarRecord::ReferenceBarStart, span + 1});
        // i / spanCount is a whole division and gives the round, 0 to 4, so the runs of one span
        // start 0.1 apart. The zones add up to 3.8.
        stirrups.push_back({u"s",
                            {0.6, 0.8, 1.0, 0.8, 0.6},
                            {0.075, 0.125, 0.2, 0.125, 0.075},
                            starts[static_cast<std::size_t>(span)] + 0.1 * (i / spanCount),
                            u"",
                            1 + i % 4,
                            0.008,
                            StirrupRecord::KindStructural,
                            span + 1,
                            {0.22, 0.42, 0.1}});
    }
    PutSheetBars(bars);
    PutSheetStirrups(stirrups);
    PutTitleTexts(50.0);
}

// The stored sheet layout, and a layout put in its place.
inline SheetLayout StoredSheetLayout() {
    SheetLayout l{};
    // Fills the layout from the store. A test can change the copy and hand it to PutSheetLayout,
    // which replaces the stored one whole.
    GetCartPC(l);
    return l;
}
inline void PutSheetLayout(const SheetLayout& l) {
    BoxPacketPut(&l, sizeof l, 1, SheetLayout::Packet, 0);
}

// Lookups in a drawing.
inline std::vector<drawfile::Entity> TextsOf(const std::vector<drawfile::Entity>& drawing,
                                             std::u16string_view text) {
    // Gathers copies in drawing order, so they outlive the drawing. The whole text has to match,
    // not a part of it; with no match the list is empty.
    std::vector<drawfile::Entity> found;
    for (const drawfile::Entity& e : drawing) {
        if (e.kind == drawfile::EntityKind::Text && e.text == text) {
            found.push_back(e);
        }
    }
    return found;
}

inline bool Near(double a, double b, double tolerance = 1e-9) {
    // The tolerance is absolute and its limit counts as near. A value that is not a number is near
    // nothing, not even itself.
    return std::fabs(a - b) <= tolerance;
}

} // namespace ruv::test
