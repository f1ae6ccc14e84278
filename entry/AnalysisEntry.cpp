// The analysis entry: the commands of the analysis menu (solution, checks, reports, bar
// design, the diagrams of one combination) and the view request each one answers.
#include "entry/AnalysisEntry.h"

#include "analysis/AnalysisDrivers.h"
#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/StationCheck.h"
#include "input/DesignOptionsPages.h"
#include "model/DataStops.h"
#include "model/TextByCode.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"

#include <limits>

namespace ruv {

namespace {

// Bits kept in resultsState: a completed run of code 1 adds 2, a run of code 2 adds 2 and 4.
constexpr int32_t AnalysedBit = 2;
constexpr int32_t CheckedBit = 4;

// One row of the lookup from a graphic kind to its window slot and caption text; a caption of 0
// means that no text code is given.
struct KindSlot {
    int32_t kind;
    int32_t slot;
    int32_t caption;
};

// Searched by exact kind. A combination diagram is listed under its base kind alone, because the
// combination number travels separately in currentCombination.
constexpr KindSlot KindSlots[] = {
    {graphic::Material, 6, 0},
    {graphic::Section, 7, textcode::SectionName},
    {graphic::SectionWithBars, 8, textcode::SpanStation},
    {graphic::Structure, 9, textcode::StructureGraph},
    {graphic::DeformedEnvelope, 10, textcode::DeformationEnvelopeGraph},
    {graphic::ShearEnvelope, 11, textcode::ShearEnvelopeGraph},
    {graphic::MomentEnvelope, 12, textcode::MomentEnvelopeGraph},
    {graphic::BeamDrawing, 1, textcode::BeamGraph},
    {graphic::BeamPage1, 2, 0},
    {graphic::BeamPage1 + 1, 3, 0},
    {graphic::BeamPage3, 4, 0},
    {graphic::DeformedCombination, 13, textcode::DeformationGraph},
    {graphic::ShearCombination, 14, textcode::ShearGraph},
    {graphic::MomentCombination, 15, textcode::MomentGraph},
};

// Fills the three request words that belong to the slot of the kind. The caption must start at 0
// here: ViewSlotOfKind leaves it untouched for the material graphic, so this 0 is what reaches the
// request.
void putKind(ViewRequest& request, int32_t kind, int32_t pane) {
    int32_t slot = 0, caption = 0;
    ViewSlotOfKind(kind, slot, caption);
    request[static_cast<std::size_t>(viewrequest::Kind(slot))] = kind;
    request[static_cast<std::size_t>(viewrequest::Pane(slot))] = pane;
    request[static_cast<std::size_t>(viewrequest::Caption(slot))] = caption;
}

// Packet 21004 afresh: 81 records per member. false when the member count cannot be held,
// which no job the input accepts reaches.
bool allocateStationChecks() {
    const int32_t members = Document().storeCache.memberCount;
    // Multiplied in 64 bits, so that a product beyond the 32-bit range is still seen by the test
    // below and the later narrowing cast cannot lose digits.
    const int64_t bytes =
        int64_t{members} * StationCheck::PerMember * static_cast<int64_t>(sizeof(StationCheck));
    if (members < 0 || bytes > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    BoxPacketAlloc(static_cast<int32_t>(bytes), members, StationCheck::Packet, 0);
    return true;
}

void envelopesIntoChecks() {
    EnvelopesIntoChecks(StoredStationChecks());
}

void heading() {
    WriteReportHeading(Interface().banner);
}

bool isDiagram(int32_t kind) {
    switch (kind) {
    case graphic::DeformedEnvelope:
    case graphic::ShearEnvelope:
    case graphic::MomentEnvelope:
    case graphic::DeformedCombination:
    case graphic::ShearCombination:
    case graphic::MomentCombination:
        return true;
    default:
        return false;
    }
}

// Codes 1 and 2.
void analyse(int32_t code, ViewRequest& request) {
    DocumentRegion& document = Document();
    // The station records are allocated before any state is changed, so a refused size leaves the
    // previous results state as it was.
    if (!allocateStationChecks()) {
        return;
    }
    // Cleared before the input check, so that a run given up at one of the returns below does not
    // leave the bits of an earlier run standing.
    document.resultsState = 0;
    int32_t error = 0;
    CheckInput(code == analysiscode::Analysis ? -1 : 0, error);
    if (error != 0) {
        return;
    }
    AnalysisDrive(1, error);
    if (error != 0) {
        return;
    }
    // The envelopes must be in the station records before the checks, which work on those same
    // records.
    envelopesIntoChecks();
    document.resultsState |= AnalysedBit;
    if (code == analysiscode::AnalysisAndChecks) {
        int32_t failed = 0;
        // The calculation method picks the check routine: 1 runs CheckTA, 2 runs CheckSLU.
        if (document.block.CalcMethod == 1) {
            CheckTA(StoredStationChecks(), failed);
        } else if (document.block.CalcMethod == 2) {
            CheckSLU(StoredStationChecks(), failed);
        }
        document.resultsState |= CheckedBit;
    }
    heading();
    WriteResultsReport(1);
    request[viewrequest::ReportCaption] = reportcaption::Results;
    // The diagram shown last is shown again, for the combination it showed.
    int32_t kind = graphic::MomentEnvelope;
    // If the first graphic of the last request was a diagram, it is asked for again with its own
    // combination; otherwise the moment envelope is shown and currentCombination stays as it is.
    if (isDiagram(document.lastGraphics[0])) {
        kind = document.lastGraphics[0];
        Interface().currentCombination = document.lastGraphCombination;
    }
    SetViewRequest(request, kind, 0);
}

// Designs the bars from a fresh analysis. Input check, confirmation page and analysis follow one
// another, and each can end the command; the request then names no graphic. The beam drawing is
// requested once the design has run.
void designBars(ViewRequest& request) {
    DocumentRegion& document = Document();
    if (!allocateStationChecks()) {
        return;
    }
    document.cleanFlag = 0;
    // Removes the checks bit alone: a state of 6 becomes 2.
    document.resultsState &= ~CheckedBit;
    int32_t error = 0;
    CheckInput(-1, error);
    if (error != 0) {
        return;
    }
    int32_t confirmed = 0;
    // The page has to answer exactly 1. The variable starts at 0, so a page that returns without
    // setting it counts as not confirmed, and the analysis is not run.
    InputPAM(confirmed);
    if (confirmed != 1) {
        return;
    }
    AnalysisDrive(1, error);
    if (error != 0) {
        return;
    }
    // ProgettoArmature reads the station records, so the envelopes are put there first.
    envelopesIntoChecks();
    ProgettoArmature(StoredStationChecks());
    SetViewRequest(request, graphic::BeamDrawing, 0);
}

} // namespace

// Both results are written through references. For the material graphic the caller's caption is
// kept, so callers must initialise it; a kind that is not in the table gets slot 1 and the beam
// caption.
void ViewSlotOfKind(int32_t kind, int32_t& slot, int32_t& caption) {
    for (const KindSlot& entry : KindSlots) {
        if (entry.kind == kind) {
            slot = entry.slot;
            if (kind != graphic::Material) {
                caption = entry.caption;
            }
            return;
        }
    }
    slot = 1;
    caption = textcode::BeamGraph;
}

// Remembers the pair of kinds even when they are 0, because analyse and the input entry read
// lastGraphics to show the last graphic again. With a second kind, the layout set for one pane is
// overwritten by the one for two.
void SetViewRequest(ViewRequest& request, int32_t first, int32_t second) {
    Document().lastGraphics[0] = first;
    Document().lastGraphics[1] = second;
    if (first != 0) {
        request[viewrequest::PaneLayout] = viewrequest::OnePane;
        putKind(request, first, 1);
    }
    if (second != 0) {
        request[viewrequest::PaneLayout] = viewrequest::TwoPanes;
        putKind(request, second, 2);
    }
}

void BeginCommand(ViewRequest& request) {
    // Read before the fill, which clears this word along with the others, and put back afterwards.
    const int32_t file = request[viewrequest::OutputFile];
    Interface().ReportFile = file;
    request.fill(0);
    request[viewrequest::OutputFile] = file;
    Document().drawingPurpose = 1;
}

void Analisi(int32_t code, ViewRequest& request) {
    BeginCommand(request);
    // The command codes are tested first; whatever is left must be the beam drawing or a diagram
    // code.
    if ((code >= analysiscode::Analysis && code <= analysiscode::BarDesign) ||
        code == analysiscode::DefaultView) {
        AnalisiRun(code, request);
        return;
    }
    if (code == graphic::BeamDrawing) {
        SetViewRequest(request, graphic::BeamDrawing, 0);
        return;
    }
    struct Diagram {
        int32_t base;
        int32_t envelope;
    };
    constexpr Diagram Diagrams[] = {
        {graphic::DeformedCombination, graphic::DeformedEnvelope},
        {graphic::ShearCombination, graphic::ShearEnvelope},
        {graphic::MomentCombination, graphic::MomentEnvelope},
    };
    // A diagram code is the base kind plus a combination number from 0 to 16, where 0 stands for
    // the envelope. ShearCombination + 3, for example, gives n = 3, the kind ShearCombination and
    // combination 3.
    for (const Diagram& diagram : Diagrams) {
        const int32_t n = code - diagram.base;
        if (n < 0 || n > analysiscode::MaxCombination) {
            continue;
        }
        // The bare kind is passed, not the code, since the slot table knows no kind with a number
        // added. The number goes to currentCombination for now and to lastGraphCombination for the
        // next analysis.
        SetViewRequest(request, n == 0 ? diagram.envelope : diagram.base, 0);
        Interface().currentCombination = n;
        Document().lastGraphCombination = n;
        return;
    }
    FatalStop("Analisi");
}

void AnalisiRun(int32_t code, ViewRequest& request) {
    switch (code) {
    case analysiscode::Analysis:
    case analysiscode::AnalysisAndChecks:
        analyse(code, request);
        return;
    case analysiscode::DataReport:
        heading();
        WriteDataReport(1);
        request[viewrequest::ReportCaption] = reportcaption::Data;
        return;
    case analysiscode::ResultsReport:
        // With no bit set, the message is the only answer: the report is not written and its
        // caption word stays 0.
        if (Document().resultsState == 0) {
            MessageBoxText(datastop::NotComputed, 1);
            return;
        }
        heading();
        WriteResultsReport(1);
        request[viewrequest::ReportCaption] = reportcaption::Results;
        return;
    case analysiscode::DataAndResultsReport:
        // The heading is written once, ahead of both reports.
        heading();
        WriteDataReport(1);
        WriteResultsReport(1);
        request[viewrequest::ReportCaption] = reportcaption::DataAndResults;
        return;
    case analysiscode::BarDesign:
        designBars(request);
        return;
    case analysiscode::DefaultView:
        SetViewRequest(request, graphic::BeamDrawing, 0);
        return;
    default:
        FatalStop("*");
    }
}

} // namespace ruv
