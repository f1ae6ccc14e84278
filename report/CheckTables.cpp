// The check tables of the results report: demands and resistances of the section checks at
// the printed stations, with a mark beside every resistance the demand exceeds. A station
// whose check record lies outside packet 21004 prints its abscissa only.
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "core/records/StationCheck.h"
#include "model/CaptionCodes.h"
#include "model/ModelTables.h"
#include "rcdesign/StationChecks.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ruv {

namespace {

// Size of the abscissa array in writeCheckTable. Station numbers count from 1 and are used as k -
// 1 on that array, so a printed station has to lie between 1 and 81.
constexpr int32_t Stations = 81;
// Passed in the place of a unit code where the column holds a pure number: the safety ratios and
// the cotangent in the last shear table.
constexpr int32_t Ratio = -1200;

// The columns stand in the order in which the callback fills them, with the abscissa first. The
// callback repeats their widths and unit codes, so a change here needs the same change there, or
// the values move away from their captions. titles does not own its elements: a Table is built as
// a temporary inside the call to writeCheckTable, which keeps them alive until the call ends. Do
// not store one for later.
struct Table {
    int32_t caption;
    std::initializer_list<int32_t> titles;
    std::vector<ReportColumn> columns;
};

// Heading, then for each member its line and the rows of the printed stations.
template <class WriteValues>
void writeCheckTable(const Table& table, int32_t abscissaWidth, WriteValues writeValues) {
    const auto members = PacketRows<MemberRecord>::Stored();
    WriteTextIdSpaced(0, 2, 0);
    WriteTableHeading(table.caption, table.titles, 4, table.columns);
    // One list holds the records of all members. StationCheckIndex finds the record of member m at
    // station k in it.
    const StationChecks checks = StoredStationChecks();
    const std::vector<int32_t> stations = PrintedStations(Document().block.PrintStationStep);
    const std::vector<MemberLength> lengths = MemberLengths();
    double abscissae[Stations] = {};
    ReportRow row;
    for (int32_t m = 1; m <= members.count(); ++m) {
        // With a single member the line that names it is left out. With two or more, text 11012
        // receives the member number as its value.
        if (members.count() == 1) {
            WriteTextIdSpaced(0, 1, 0);
        } else {
            WriteTextWithValues(11012, &m, 1);
        }
        // The lengths are gathered separately from the members, so the list may be shorter. A
        // member without an entry gets length 0 instead of a read past the end.
        const double length =
            static_cast<std::size_t>(m) <= lengths.size() ? lengths[m - 1u].length : 0.0;
        // The array is refilled for each member because the abscissae follow from its length.
        StationAbscissae(abscissae, length, Stations);
        for (const int32_t k : stations) {
            row.real(abscissae[k - 1], abscissaWidth, 1101);
            // The index counts from 1, hence the subtraction. A result of 0 turns into a very
            // large std::size_t, so the single comparison below turns away indices that are too
            // low as well as those past the end.
            const auto index = static_cast<std::size_t>(StationCheckIndex(m, k) - 1);
            if (index < checks.size()) {
                const StationCheck record = checks[index];
                writeValues(row, record);
            } else {
                // Starts at 1 because the abscissa is already in the row. The blanks take their
                // widths from the column list, so the line keeps its full length.
                for (std::size_t c = 1; c < table.columns.size(); ++c) {
                    row.blank(table.columns[c].width);
                }
            }
            row.write();
        }
    }
}

// Bit 4 of resultsState must be set and at least one member stored. The writers below ask this
// before their first output, so a job without check results leaves no heading behind.
bool checked() {
    return (Document().resultsState & 4) != 0 && PacketRows<MemberRecord>::Stored().count() > 0;
}

// Both branches take 2 characters. This fills the 2-wide Blank column that follows a checked value
// and keeps the columns to its right in place.
void mark(ReportRow& row, bool fails) {
    if (fails) {
        row.text("x", 2);
    } else {
        row.blank(2);
    }
}

// A limit-state ratio with its mark; both blank when the demand lies on the other side.
void ratio(ReportRow& row, bool shown, double demand, double resistance, int32_t width) {
    if (!shown) {
        row.blank(width);
        row.blank(2);
        return;
    }
    const double r = SafetyRatio(demand, resistance);
    row.real(r, width, Ratio);
    // The test uses the unrounded ratio, so a value just under 1 is marked even where its printed
    // digits round up to 1. A ratio of exactly 1 is not marked.
    mark(row, r < 1.0);
}

// There is no third result: a code other than GovernsSteel gives "C".
const char* failureType(int32_t code) {
    return code == StationCheck::GovernsSteel ? "T" : "C";
}

} // namespace

void WriteResBendingTA() {
    if (!checked()) {
        return;
    }
    // Caption 12545 stands before 12544 because the stresses are printed in pairs: concrete and
    // steel for Min, then concrete and steel for Max.
    writeCheckTable({10307,
                     {11621, textcode::Blank, 11337},
                     {{captioncode::Abscissa, 12, 1101},
                      {12541, 13, 1403},
                      {12542, 13, 1403},
                      {12543, 13, 1410},
                      {12545, 11, 1410},
                      {12544, 13, 1410},
                      {12546, 11, 1410},
                      {12547, 13, 1403},
                      {textcode::Blank, 2},
                      {12548, 13, 1403},
                      {textcode::Blank, 2}}},
                    12, [](ReportRow& row, const StationCheck& r) {
                        const double hogging = printedNegative(r.resistingHogging);
                        row.real(r.momentMin, 13, 1403);
                        row.real(r.momentMax, 13, 1403);
                        row.real(r.concreteStressMin, 13, 1410);
                        row.real(r.steelStressMin, 11, 1410);
                        row.real(r.concreteStressMax, 13, 1410);
                        row.real(r.steelStressMax, 11, 1410);
                        row.real(hogging, 13, 1403);
                        // On the hogging side both numbers are negative, so the demand is too
                        // large when it is the smaller one: -120 against -100 is marked, -80
                        // against -100 is not. The sagging test below runs the other way round.
                        mark(row, r.momentMin < hogging);
                        row.real(r.resistingSagging, 13, 1403);
                        mark(row, r.resistingSagging < r.momentMax);
                    });
}

void WriteResShearTA() {
    if (!checked()) {
        return;
    }
    writeCheckTable({10308,
                     {11621, textcode::Blank, 11338},
                     {{captioncode::Abscissa, 12, 1101},
                      {12561, 13, 1401},
                      {12562, 13, 1401},
                      {12563, 13, 1410},
                      {12564, 11, 1410},
                      {12565, 13, 1401},
                      {textcode::Blank, 2},
                      {12566, 13, 1401},
                      {textcode::Blank, 2},
                      {12567, 13, 1401},
                      {12568, 13, 1401},
                      {textcode::Blank, 2}}},
                    12, [](ReportRow& row, const StationCheck& r) {
                        // Converted once and used for both the printed field and the comparison,
                        // so the mark agrees with the number beside it.
                        const double negative = printedNegative(r.resistingShearMin);
                        row.real(r.shearMin, 13, 1401);
                        row.real(r.shearMax, 13, 1401);
                        row.real(r.tauMin, 13, 1410);
                        row.real(r.tauMax, 11, 1410);
                        row.real(negative, 13, 1401);
                        mark(row, r.shearMin < negative);
                        row.real(r.resistingShearMax, 13, 1401);
                        mark(row, r.resistingShearMax < r.shearMax);
                        row.real(r.shearTauC0, 13, 1401);
                        row.real(r.shearTauC1, 13, 1401);
                        // This test includes equality, unlike the other marks. The larger shear in
                        // magnitude counts: with shearMin -90 and shearMax 70 the limit is
                        // compared with 90, and a limit of 90 is marked. shearMax needs no
                        // std::fabs as long as shearMin does not exceed it, since a negative
                        // shearMax is then the smaller magnitude.
                        mark(row, r.shearTauC1 <= std::max(std::fabs(r.shearMin), r.shearMax));
                    });
}

void WriteResBendingSLU() {
    if (!checked()) {
        return;
    }
    // ratio writes two fields, the value and its mark, so one call fills a Ratio column together
    // with the 2-wide Blank column after it.
    writeCheckTable({10307,
                     {11620, textcode::Blank, 11339},
                     {{captioncode::Abscissa, 12, 1101},
                      {12541, 16, 1403},
                      {12542, 13, 1403},
                      {12547, 16, 1403},
                      {12549, 3},
                      {12551, 8, Ratio},
                      {textcode::Blank, 2},
                      {12548, 16, 1403},
                      {12550, 3},
                      {12552, 8, Ratio},
                      {textcode::Blank, 2}}},
                    12, [](ReportRow& row, const StationCheck& r) {
                        const double hogging = printedNegative(r.resistingHogging);
                        row.real(r.momentMin, 16, 1403);
                        row.real(r.momentMax, 13, 1403);
                        row.real(hogging, 16, 1403);
                        row.text(failureType(r.governsHogging), 3);
                        // Written as a negation so that a moment of exactly 0 still gets its
                        // ratio. A momentMin of 5 lies on the sagging side and leaves both hogging
                        // fields blank.
                        ratio(row, !(r.momentMin > 0.0), r.momentMin, hogging, 8);
                        row.real(r.resistingSagging, 16, 1403);
                        row.text(failureType(r.governsSagging), 3);
                        ratio(row, !(r.momentMax < 0.0), r.momentMax, r.resistingSagging, 8);
                    });
}

void WriteResShearSLU() {
    if (!checked()) {
        return;
    }
    // The abscissa is 10 wide here. The number after the column list has to be 10 as well, because
    // writeCheckTable prints the abscissa with that argument and not with the width of the first
    // column.
    writeCheckTable({10308,
                     {11620, textcode::Blank, 11340},
                     {{captioncode::Abscissa, 10, 1101},
                      {12561, 12, 1401},
                      {12562, 12, 1401},
                      {12569, 12, 1401},
                      {12571, 12, 1401},
                      {12572, 12, 1401},
                      {12573, 12, 1401},
                      {12574, 12, 1401},
                      {12576, 6, Ratio},
                      {textcode::Blank, 2},
                      {12575, 12, 1401},
                      {12577, 6, Ratio},
                      {textcode::Blank, 2}}},
                    10, [](ReportRow& row, const StationCheck& r) {
                        const double negative = printedNegative(r.resistingShearMin);
                        row.real(r.shearMin, 12, 1401);
                        row.real(r.shearMax, 12, 1401);
                        row.real(r.vrdc, 12, 1401);
                        row.real(r.vrdw, 12, 1401);
                        row.real(r.vrdpMin, 12, 1401);
                        row.real(r.vrdpMax, 12, 1401);
                        row.real(negative, 12, 1401);
                        ratio(row, !(r.shearMin > 0.0), r.shearMin, negative, 6);
                        row.real(r.resistingShearMax, 12, 1401);
                        ratio(row, !(r.shearMax < 0.0), r.shearMax, r.resistingShearMax, 6);
                    });
    // A second pass over the same members and stations gives the section quantities their own
    // table, so its rows follow the order of the rows above. Nothing is compared here, hence no
    // mark columns.
    writeCheckTable({10309,
                     {textcode::Blank},
                     {{captioncode::Abscissa, 10, 1101},
                      {12342, 12, 1101},
                      {12343, 12, 1101},
                      {12345, 12, 1101},
                      {12346, 12, Ratio},
                      {12349, 12, 1102}}},
                    10, [](ReportRow& row, const StationCheck& r) {
                        row.real(r.webWidth, 12, 1101);
                        row.real(r.effectiveDepth, 12, 1101);
                        row.real(r.leverArm, 12, 1101);
                        row.real(r.cotTheta, 12, Ratio);
                        row.real(r.stirrupAreaPerLength, 12, 1102);
                    });
}

} // namespace ruv
