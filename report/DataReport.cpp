// The data report's driver and its general blocks: document name, title block, settings,
// materials, beam ends and beam loads. The tables of the beam, the bars and the structure are
// in DataTables.cpp.
#include "report/DataReport.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/ReportFile.h"
#include "model/CaptionCodes.h"
#include "model/LoadModel.h"
#include "model/Materials.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"
#include "model/TitleBlockGetters.h"
#include "report/DataTables.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"

#include <cstring>

namespace ruv {

namespace {

// Unit codes for ReportRow::real, which receives one with each value.
constexpr int32_t Stress = 1410;
constexpr int32_t Modulus = 1406;
constexpr int32_t Plain = -1200;
constexpr int32_t Percent = -1300;

// Fills one field with the value and lets writeStd finish the line with the text of the given id.
// Callers that need another field width or alignment override the defaults.
void valueLine(int32_t text, double value, int32_t unit, int32_t width = 12,
               int32_t alignment = align::Right) {
    ReportRow row;
    row.real(value, width, unit, alignment);
    row.writeStd(text);
}

// units is both the number of characters read from value and the width of the printed field, so it
// must not exceed the length of the array passed in.
void textLine(int32_t text, const char16_t* value, int32_t units) {
    ReportRow row;
    row.wide(value, units, units, align::Left);
    row.writeStd(text);
}

void materialHeading() {
    WriteTextIdSpaced(10062, 2, 1);
}

// The counterpart of WriteDaMAT for CalcMethod 1. WriteDataReport calls one of the two, and both
// open with materialHeading.
void allowableMaterials() {
    materialHeading();
    // Concrete and steel share one array type here. The code given to GetMatTA selects the
    // material, and the allowable index must be one that belongs to it. Both arrays start at zero,
    // so an entry the getter left alone would print as 0.
    MatTA concrete{}, steel{};
    GetMatTA(concrete, 5201);
    GetMatTA(steel, 5202);
    WriteTextIdReport(17142);
    valueLine(17303, concrete[allowable::Strength], Stress);
    valueLine(17383, concrete[allowable::ElasticModulus], Modulus);
    valueLine(15130, printedNegative(concrete[allowable::CompressiveStress]), Stress);
    valueLine(15135, concrete[allowable::TauC0], Stress);
    valueLine(15136, concrete[allowable::TauC1], Stress);
    valueLine(15137, concrete[allowable::BondGood], Stress);
    valueLine(15138, concrete[allowable::BondPoor], Stress);
    WriteTextIdReport(17144);
    valueLine(17305, steel[allowable::Strength], Stress);
    valueLine(15129, steel[allowable::Homogenisation], Plain);
    valueLine(15131, steel[allowable::TensileStress], Stress);
}

} // namespace

void WriteDaMAT() {
    materialHeading();
    ConcreteSLU c{};
    SteelSLU s{};
    GetMatClsSLU(c);
    GetMatArmSLU(s);
    WriteTextIdReport(17142);
    valueLine(17303, c[concrete::Rck], Stress);
    valueLine(17304, c[concrete::Fck], Stress);
    valueLine(17383, c[concrete::Ecm], Modulus);
    valueLine(captioncode::MaterialSafetyFactor, c[concrete::GammaC], Plain);
    // The strains are held as plain fractions and scaled here: 0.002 is passed on as 0.2 and
    // printed as a percentage.
    valueLine(17373, 100.0 * c[concrete::EpsC2], Percent);
    valueLine(17374, 100.0 * c[concrete::EpsCu2], Percent);
    valueLine(17375, 100.0 * c[concrete::EpsC3], Percent);
    valueLine(17376, 100.0 * c[concrete::EpsCu3], Percent);
    // The exponent belongs to one concrete law. Under the other laws its line is left out instead
    // of showing a number that plays no part.
    if (Document().block.ConcreteLaw ==
        static_cast<int32_t>(ConcreteLaw::ParabolaRectangleExponent)) {
        valueLine(17377, c[concrete::Exponent], Plain);
    }
    valueLine(15132, printedNegative(c[concrete::Fcd]), Stress);
    valueLine(15133, c[concrete::Fctm], Stress);
    valueLine(15139, c[concrete::FbdGood], Stress);
    valueLine(15140, c[concrete::FbdPoor], Stress);
    WriteTextIdReport(17144);
    valueLine(17305, s[steel::Fyk], Stress);
    valueLine(17306, s[steel::Ftk], Stress);
    valueLine(17383, s[steel::Es], Modulus);
    valueLine(captioncode::MaterialSafetyFactor, s[steel::GammaS], Plain);
    valueLine(17378, 100.0 * s[steel::EpsUd], Percent);
    valueLine(17379, 100.0 * s[steel::EpsUk], Percent);
    valueLine(15156, s[steel::Fyd], Stress);
    valueLine(15157, s[steel::FtkDesign], Stress);
}

void WriteDaCartTC() {
    WriteTextIdSpaced(0, 2, 0);
    TitleBlockText t{};
    GetCartTC(t);
    // Fixes the parameter to a plain pointer, which is why the fields are first copied into local
    // arrays.
    const auto line = [](int32_t id, const char16_t* field, int32_t units) {
        textLine(id, field, units);
    };
    // Copied out of the packed record before their addresses are taken.
    char16_t project1[64], project2[64], title1[64], title2[64];
    char16_t job[24], sheet[24], drawnBy[24], date[24];
    // Each copy takes the size of its destination, so a local array must not be longer than its
    // field in the record. No terminator is added: a text may fill its field completely, and the
    // counts 64 and 24 given to line below mark its end.
    std::memcpy(project1, t.projectLine1, sizeof project1);
    std::memcpy(project2, t.projectLine2, sizeof project2);
    std::memcpy(title1, t.titleLine1, sizeof title1);
    std::memcpy(title2, t.titleLine2, sizeof title2);
    std::memcpy(job, t.jobNumber, sizeof job);
    std::memcpy(sheet, t.sheet, sizeof sheet);
    std::memcpy(drawnBy, t.drawnBy, sizeof drawnBy);
    std::memcpy(date, t.date, sizeof date);
    line(captioncode::Project, project1, 64);
    line(captioncode::Project, project2, 64);
    WriteTextIdSpaced(0, 1, 0);
    line(captioncode::Title, title1, 64);
    line(captioncode::Title, title2, 64);
    WriteTextIdSpaced(0, 1, 0);
    line(captioncode::JobNumber, job, 24);
    line(12704, sheet, 24);
    line(12706, drawnBy, 24);
    line(12705, date, 24);
    // Aligned to the left, unlike the other values, so that the scale starts in line with the
    // texts above it.
    valueLine(captioncode::DrawingScale, t.drawingScale, -1000, 10, align::Left);
}

// The document name and the title block are written whatever the selection. The beam section is
// split in two: settings, materials, spans and sections come first and its loads follow the bars
// and the structure, so its flag is tested twice.
void WriteDataReport(int32_t argument) {
    // Made before the first line is written and flushed at the end, so the writers called in
    // between all run while it exists.
    ReportBuffer buffer(Interface().ReportFile);
    const DocumentBlock& b = Document().block;
    WriteUCStringReport(Document().documentName, 128);
    WriteDaCartTC();
    const bool beam = ReportSectionSelected(argument, printword::BeamData);
    const bool bars = ReportSectionSelected(argument, printword::BarsData);
    const bool structure = ReportSectionSelected(argument, printword::StructureData);
    if (beam) {
        WriteTextIdSpaced(0, 1, 0);
        // A value other than 1 or 2 writes no line. The same holds for the analysis and
        // combination settings below.
        if (b.CalcMethod == 1 || b.CalcMethod == 2) {
            WriteTextIdReport(b.CalcMethod == 1 ? captioncode::AllowableStresses
                                                : captioncode::LimitStates);
        }
        if (b.AnalysisKind == 1 || b.AnalysisKind == 2) {
            WriteTextIdReport(b.AnalysisKind == 1 ? captioncode::LinearAnalysis
                                                  : captioncode::NonLinearAnalysis);
        }
        if (b.CombinationKind == 1 || b.CombinationKind == 2) {
            WriteTextIdReport(b.CombinationKind == 1 ? captioncode::CombineBySpan
                                                     : captioncode::UserCombinations);
        }
        // Pairs of a setting and its caption. A caption is printed when its setting is not 0, in
        // the order of this table.
        const int32_t options[4][2] = {
            {b.GuardMoments, captioncode::GuardMoments},
            {b.SupportMomentReduction, captioncode::SupportMomentReduction},
            {b.SupportSmoothing, captioncode::SupportSmoothing},
            {b.ShearMomentShift, captioncode::ShearMomentShift}};
        for (const auto& option : options) {
            if (option[0] != 0) {
                WriteTextIdReport(option[1]);
            }
        }
        if (b.CalcMethod == 1) {
            allowableMaterials();
        } else if (b.CalcMethod == 2) {
            WriteDaMAT();
        }
        WriteDaCampate();
        WriteDaAppoggi();
        WriteTextIdSpaced(0, 1, 0);
        valueLine(captioncode::BeamEndLeft, b.BeamEndLeft, 1101, 10);
        valueLine(captioncode::BeamEndRight, b.BeamEndRight, 1101, 10);
        WriteDaSezioni();
    }
    if (bars) {
        WriteDaARM();
        WriteDaCodARM();
        WriteDaSTA();
        WriteDaCodSTA();
    }
    if (structure) {
        WriteDaCN();
        WriteDaVN();
        WriteDaSupports();
        WriteDaGE2L();
    }
    if (beam) {
        WriteTextIdSpaced(tableid::Loads, 1, 1);
        valueLine(captioncode::BeamUnitWeight, b.BeamUnitWeight, 1405, 16);
        if (b.UniformLoads != 0) {
            valueLine(captioncode::UniformPermanent, b.UniformPermanentLoad, 1402, 16);
            valueLine(captioncode::UniformVariable, b.UniformVariableLoad, 1402, 16);
        }
    }
    if (structure) {
        // The load conditions and their association tables are printed when the loads are not
        // uniform. With uniform loads the partial coefficients take their place, but just for
        // CalcMethod 2; CalcMethod 1 with uniform loads writes neither.
        if (b.UniformLoads == 0) {
            WriteDaDCCS();
            WriteDaCACP();
            WriteDaCACV();
        } else if (b.CalcMethod == 2) {
            WriteDaPartialCoefficients();
        }
        // Starts at 0, so the loop does not run if the getter leaves it unchanged.
        int32_t conditions = 0;
        GetNumDCCS(conditions);
        for (int32_t k = 1; k <= conditions; ++k) {
            WriteTextIdSpaced(0, 2, 0);
            // Set before the text is requested, because WriteTextByCode gets a text code and no
            // condition number. After the loop the field still holds the number of the last
            // condition.
            Interface().currentCombination = k;
            WriteTextByCode(textcode::LoadConditionLine);
            // The load writers take k from 1 upwards and add it to the packet base of their table.
            // A table without rows writes nothing, so they can be called for each condition
            // without a test.
            WriteDaRA(k);
            WriteDaQN(k);
            WriteDaQ(k);
            WriteDaQAN(k);
            WriteDaQA0(k);
            WriteDaQA2(k);
        }
    }
    // The buffered text has to reach the file before TruncateFile works on the same file.
    buffer.Flush();
    TruncateFile(Interface().ReportFile, 0);
}

} // namespace ruv
