// ruv_analyse: reads a document file, runs the input checks, the analysis and, when asked,
// the reinforcement design and the section checks, and writes the results as JSON on
// standard output. A development tool for the integration tests; messages go to standard
// error.
//
//   ruv_analyse [--design] [--checks] [--save FILE] [--drawing KIND FILE]
//               [--export KIND FILE] [--span N] [--station K] [--combination N]
//               [--report FILE] [--data-report FILE] [--units FILE.UdM] document.ruv
//
// --design runs the bar-design command on the options of the document (no options pages) and
// gives its outcome (success and the findings: text, span, station), --checks then checks the
// sections, --save writes the document afterwards. --drawing writes
// the binary drawing file of a graphic kind after the analysis (and the checks), --export its
// graphic intermediate file; the section is drawn at span N (1) and station K (41), the
// per-combination diagrams for combination N (1). --report writes the heading and the results
// report (with --checks the check tables too) after the analysis, --data-report the heading
// and the data report. --units loads a units file over the units the document brought, as the
// units command "Carica Unità" does, so that the reports show their values in those units.
//
// Exit status: 0 done; 1 the document was refused, a check or the solution failed (after
// the section checks the JSON is still written), a drawing or the save could not be written
// or the units file was refused; 2 wrong arguments.
#include "analysis/AnalysisDrivers.h"
#include "analysis/ResultBlocks.h"
#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/UnitsFile.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "core/records/StirrupRecord.h"
#include "drawing/DrawState.h"
#include "drawing/GraphicDispatch.h"
#include "drawing/IntermediateFile.h"
#include "entry/DataLayerStart.h"
#include "model/ModelTables.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "tools/analyse/AnalyseRun.h"
#include "tools/analyse/ConsoleDialogs.h"
#include "tools/analyse/JsonWriter.h"
#include "tools/analyse/ReportFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace ruv::tool {

namespace {

// No installation lies below /dev/null, so no start-up file of any installation is read and
// every run starts from the same defaults.
constexpr const char* ProgramPath = "/dev/null/Ruv/System/ruv";
constexpr int64_t StationCheckBytesPerMember =
    int64_t{StationCheck::PerMember} * static_cast<int64_t>(sizeof(StationCheck));

void say(const std::string& text) {
    std::fprintf(stderr, "ruv_analyse: %s\n", text.c_str());
}

// Component c of every row of a result block (rows x components x stations), row by row.
std::vector<std::vector<double>> componentRows(int32_t id, int32_t rows, int32_t components,
                                               int32_t stations, int32_t component) {
    const std::span<double> values = StoredResultValues(id);
    std::vector<std::vector<double>> out;
    const auto rowValues = static_cast<std::size_t>(components * stations);
    for (int32_t r = 0; r < rows; ++r) {
        const std::size_t start = static_cast<std::size_t>(r) * rowValues +
                                  static_cast<std::size_t>(component * stations);
        if (values.size() < start + static_cast<std::size_t>(stations)) {
            break;
        }
        out.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(start),
                         values.begin() + static_cast<std::ptrdiff_t>(start) + stations);
    }
    return out;
}

// The member-end moment at each support: the start of the first member, then the end of the
// member on the left of each further support (equal to the start of the next one).
std::vector<double> supportMoments(const std::vector<std::vector<double>>& moments) {
    std::vector<double> out;
    if (moments.empty()) {
        return out;
    }
    out.push_back(moments.front().front());
    for (const std::vector<double>& member : moments) {
        out.push_back(member.back());
    }
    return out;
}

std::vector<double> firstValues(const std::vector<std::vector<double>>& rows) {
    std::vector<double> out;
    for (const std::vector<double>& row : rows) {
        out.push_back(row.front());
    }
    return out;
}

void writeRows(JsonWriter& json, std::string_view name,
               const std::vector<std::vector<double>>& rows) {
    json.key(name);
    json.beginArray();
    for (const std::vector<double>& row : rows) {
        json.values(row);
    }
    json.endArray();
}

// The eight result names of one set of minima and maxima blocks.
void writeResults(JsonWriter& json, int32_t minimaOffset, int32_t maximaOffset) {
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    const auto forces = [&](int32_t offset, int32_t component) {
        return componentRows(result::MemberForces + offset, members, 3, StationCount, component);
    };
    const auto reactions = [&](int32_t offset) {
        return firstValues(componentRows(result::NodeReactions + offset, nodes, 3, 1, 0));
    };
    json.beginObject();
    const auto minMoments = forces(minimaOffset, result::Moment);
    const auto maxMoments = forces(maximaOffset, result::Moment);
    writeRows(json, "M_min", minMoments);
    writeRows(json, "M_max", maxMoments);
    writeRows(json, "V_min", forces(minimaOffset, result::Shear));
    writeRows(json, "V_max", forces(maximaOffset, result::Shear));
    json.key("support_moments_min");
    json.values(supportMoments(minMoments));
    json.key("support_moments_max");
    json.values(supportMoments(maxMoments));
    json.key("reactions_min");
    json.values(reactions(minimaOffset));
    json.key("reactions_max");
    json.values(reactions(maximaOffset));
    json.endObject();
}

// The 29 values of a station record; value 4 holds two integers, the governing sides of the
// hogging and the sagging resisting moment.
void writeStation(JsonWriter& json, const StationCheck& r) {
    json.beginArray();
    for (double v : {r.momentMin, r.momentMax, r.resistingHogging, r.resistingSagging}) {
        json.value(v);
    }
    json.beginArray();
    json.value(r.governsHogging);
    json.value(r.governsSagging);
    json.endArray();
    for (double v : {r.shearMin,
                     r.shearMax,
                     r.resistingShearMin,
                     r.resistingShearMax,
                     r.concreteStressMin,
                     r.concreteStressMax,
                     r.steelStressMin,
                     r.steelStressMax,
                     r.shearTauC0,
                     r.shearTauC1,
                     r.shearStirrupsTA,
                     r.tauMin,
                     r.tauMax,
                     r.vrdc,
                     r.vrdw,
                     r.vrdpMin,
                     r.vrdpMax,
                     r.vrdwpMin,
                     r.vrdwpMax,
                     r.webWidth,
                     r.effectiveDepth,
                     r.leverArm,
                     r.stirrupAreaPerLength,
                     r.cotTheta}) {
        json.value(v);
    }
    json.endArray();
}

std::string labelOf(const char16_t* label, int32_t capacity) {
    return posix::Utf16ToUtf8(std::u16string_view(
        label, static_cast<std::size_t>(std::find(label, label + capacity, u'\0') - label)));
}

void writeOutcome(JsonWriter& json, std::string_view name, const CheckOutcome& found) {
    json.key(name);
    json.beginArray();
    json.value(found.message);
    json.value(found.span);
    json.value(found.station);
    json.endArray();
}

// The designed bars and stirrups with their main fields.
void writeDesign(JsonWriter& json, const DesignSummary& summary) {
    json.key("design");
    json.beginObject();
    json.key("count_iterations");
    json.value(summary.countIterations);
    json.key("shear_passes");
    json.value(summary.shearPasses);
    writeOutcome(json, "moment_outcome", summary.moment);
    writeOutcome(json, "shear_outcome", summary.shear);
    json.key("success");
    json.value(summary.success ? 1 : 0);
    json.key("findings");
    json.beginArray();
    for (const DesignFinding& f : summary.findings) {
        json.beginArray();
        json.value(f.message);
        json.value(f.span);
        json.value(f.station);
        json.endArray();
    }
    json.endArray();
    json.key("bars");
    json.beginArray();
    const PacketRows<RebarRecord> bars = PacketRows<RebarRecord>::Stored();
    for (int32_t r = 1; r <= bars.count(); ++r) {
        const RebarRecord b = *bars.row(r);
        json.beginObject();
        json.key("label");
        json.text(labelOf(b.label, 16));
        json.key("group");
        json.value(b.designGroup);
        json.key("span");
        json.value(b.designSpan);
        json.key("layer");
        json.value(b.webLayer);
        json.key("shape");
        json.value(b.shape);
        json.key("bars");
        json.value(b.barCount);
        json.key("diameter");
        json.value(b.diameter);
        json.key("codes");
        json.value(b.positionCodes);
        json.key("vertical");
        json.value(b.verticalDistance);
        json.key("longitudinal");
        json.value(b.longitudinalDistance);
        json.key("dimensions");
        json.values(std::span<const double>(
            b.dimensions, static_cast<std::size_t>(std::clamp(b.dimensionCount, 0, 9))));
        json.key("positions");
        json.values(std::span<const double>(
            b.transversePositions, static_cast<std::size_t>(std::clamp(b.barCount, 0, 19))));
        json.key("text");
        json.text(labelOf(b.drawingCodes, 64));
        json.endObject();
    }
    json.endArray();
    json.key("stirrups");
    json.beginArray();
    const PacketRows<StirrupRecord> stirrups = PacketRows<StirrupRecord>::Stored();
    for (int32_t r = 1; r <= stirrups.count(); ++r) {
        const StirrupRecord s = *stirrups.row(r);
        const auto zones = static_cast<std::size_t>(std::clamp(s.zoneCount, 0, 5));
        json.beginObject();
        json.key("label");
        json.text(labelOf(s.label, 16));
        json.key("kind");
        json.value(s.designKind);
        json.key("span");
        json.value(s.designSpan);
        json.key("shape");
        json.value(s.shape);
        json.key("diameter");
        json.value(s.diameter);
        json.key("dimensions");
        json.values(std::span<const double>(s.dimensions, 3));
        json.key("zone_lengths");
        json.values(std::span<const double>(s.zoneLengths, zones));
        json.key("zone_spacings");
        json.values(std::span<const double>(s.zoneSpacings, zones));
        json.key("text");
        json.text(labelOf(s.drawingCodes, 64));
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// Streams the results to standard output; false when the output could not be written.
bool writeResultsJson(const DesignSummary* design) {
    JsonWriter json(stdout);
    json.beginObject();
    if (design != nullptr) {
        writeDesign(json, *design);
    }
    json.key("equations");
    json.value(Document().equationCount);
    json.key("band");
    json.value(Document().bandWidth);
    json.key("combinations");
    json.beginArray();
    for (int32_t i = 1; i <= CombinationCount(); ++i) {
        writeResults(json, 100 + i, 200 + i);
    }
    json.endArray();
    json.key("envelope");
    writeResults(json, 301, 302);
    json.key("checks");
    json.beginArray();
    for (const StationCheck& record : StoredStationChecks()) {
        writeStation(json, record);
    }
    json.endArray();
    json.endObject();
    return json.flush() && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
}

// The file of path opened in the given mode as the program opens its documents (the name in
// the code page the data layer takes); 0 after saying why not.
int32_t openDocumentFile(const std::string& path, std::string& name, int32_t mode, int32_t access) {
    name = posix::Utf8ToCp1252(path);
    if (posix::Cp1252ToUtf8(name) != path || name.size() >= 260) {
        say("the file name cannot be used: " + path);
        return 0;
    }
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), mode, access);
    if (handle == 0) {
        say("cannot open " + path);
    }
    return handle;
}

// Opens and reads the document as the front end does; false when it was refused.
bool loadDocument(const std::string& path, int32_t workFile) {
    std::string name;
    const int32_t handle = openDocumentFile(path, name, file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return false;
    }
    int32_t refused = 1;
    CheckDocumentFile(handle, name.c_str(), 1, refused);
    int32_t error = loadresult::Refused;
    if (refused == 0) {
        LoadZet(handle, workFile, error);
    }
    CloseFile(handle, name.c_str(), 0);
    if (error == loadresult::Exchange) {
        say("an exchange file, not a document: " + path);
    }
    return refused == 0 && error == loadresult::Loaded;
}

// Loads a units file over the current units as the units command does; false after saying why
// it could not (the header checks and a damaged file also tell it on standard error).
bool loadUnits(const std::string& path) {
    std::string name;
    const int32_t handle = openDocumentFile(path, name, file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return false;
    }
    int32_t refused = 1;
    CheckUdMFile(handle, name.c_str(), 1, refused);
    // The units file marks the document changed only once its records were taken over.
    Document().cleanFlag = 1;
    if (refused == 0) {
        LoadUdMFile(handle, name.c_str());
    }
    CloseFile(handle, name.c_str(), 0);
    const bool loaded = refused == 0 && Document().cleanFlag == 0;
    if (!loaded) {
        say("units file not loaded: " + path);
    }
    return loaded;
}

// Writes the job to path as the program saves a document; false when it could not.
// The file is replaced whole, or (the disk refusing) left as it was.
bool saveDocument(const std::string& path, int32_t workFile) {
    const std::string name = posix::Utf8ToCp1252(path);
    if (posix::Cp1252ToUtf8(name) != path || name.size() >= 260) {
        say("the file name cannot be used: " + path);
        return false;
    }
    const int32_t handle = CreateReplacementFile(name.c_str());
    if (handle == 0) {
        say("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    int32_t refused = 1;
    CheckDocumentFile(handle, name.c_str(), 0, refused);
    int32_t error = 1;
    SaveZet(handle, workFile, error);
    CommitReplacementFile(handle, nullptr);
    return refused == 0 && error == 0;
}

struct DrawingRequest {
    int32_t kind = 0;
    std::string file;
    bool text = false; // the intermediate file instead of the binary drawing file
};

struct Options {
    bool sectionChecks = false;
    bool design = false;
    std::string save;
    std::vector<DrawingRequest> drawings;
    int32_t span = 1;
    int32_t station = 41;
    int32_t combination = 1;
    std::string report;
    std::string dataReport;
    std::string units;
    std::string path;
};

bool parseNumber(const char* text, int32_t& value) {
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size();
}

// Writes one drawing of the analysed job; false after saying why it could not.
bool writeDrawing(const DrawingRequest& drawing) {
    const std::string name = posix::Utf8ToCp1252(drawing.file);
    int32_t handle = 0;
    if (posix::Cp1252ToUtf8(name) == drawing.file && name.size() < 260) {
        CreateFileHandle(handle, name.c_str(), file::CreateAlways, file::AccessReadWrite);
    }
    if (handle == 0) {
        say("cannot write " + drawing.file);
        return false;
    }
    bool written = true;
    if (drawing.text) {
        TextSinkGuard sink;
        written = WriteFileCIF(handle, drawing.kind) == 1;
    } else {
        DrawRequest request{handle, drawing.kind, 1, 0, 0, 0, 0};
        CadFile_Sub(request);
        written = !TheDrawState().writeFailed;
    }
    CloseFile(handle, name.c_str(), 0);
    if (!written) {
        say("cannot write " + drawing.file);
    }
    return written;
}

// The analysis command on the loaded document; 0, or 1 after a failure that was reported.
int analyse(const Options& options, int32_t workFile) {
    const bool sectionChecks = options.sectionChecks;
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    if (members * StationCheckBytesPerMember > std::numeric_limits<int32_t>::max()) {
        say("too many members");
        return 1;
    }
    BoxPacketAlloc(static_cast<int32_t>(members * StationCheckBytesPerMember), members,
                   StationCheck::Packet, 0);
    Document().resultsState = 0;
    int32_t error = 0;
    // The design replaces the bars and stirrups, so their tables are not checked first.
    CheckInput(sectionChecks && !options.design ? 0 : -1, error);
    if (error != 0) {
        return 1;
    }
    AnalysisDrive(1, error);
    if (error != 0) {
        return 1;
    }
    EnvelopesIntoChecks(StoredStationChecks());
    Document().resultsState |= 2;
    DesignSummary summary;
    if (options.design) {
        Document().cleanFlag = 0;
        Document().resultsState &= ~4;
        ProgettoArmature(StoredStationChecks(), &summary);
    }
    int status = 0;
    if (sectionChecks) {
        int32_t failed = 0;
        if (Document().block.CalcMethod == 1) {
            CheckTA(StoredStationChecks(), failed);
        } else if (Document().block.CalcMethod == 2) {
            CheckSLU(StoredStationChecks(), failed);
        }
        Document().resultsState |= 4;
        status = failed != 0 ? 1 : 0;
    }
    // Before the save: the stream form keeps no design working fields.
    if (!writeResultsJson(options.design ? &summary : nullptr)) {
        say("cannot write the results");
        return 1;
    }
    if (!options.save.empty() && !saveDocument(options.save, workFile)) {
        status = 1;
    }
    Interface().currentSpan = options.span;
    Interface().currentStation = options.station;
    Interface().currentCombination = options.combination;
    for (const DrawingRequest& drawing : options.drawings) {
        if (!writeDrawing(drawing)) {
            status = 1;
        }
    }
    return status;
}

int runTool(int argc, char** argv) {
    Options options;
    bool wrong = false;
    for (int i = 1; i < argc && !wrong; ++i) {
        const std::string argument = argv[i];
        if (argument == "--checks") {
            options.sectionChecks = true;
        } else if (argument == "--design") {
            options.design = true;
        } else if (argument == "--save" && i + 1 < argc && options.save.empty() &&
                   argv[i + 1][0] != '\0') {
            options.save = argv[++i];
        } else if ((argument == "--drawing" || argument == "--export") && i + 2 < argc) {
            DrawingRequest drawing;
            drawing.text = argument == "--export";
            wrong = !parseNumber(argv[i + 1], drawing.kind) || !IsDrawnGraphicKind(drawing.kind);
            drawing.file = argv[i + 2];
            options.drawings.push_back(drawing);
            i += 2;
        } else if ((argument == "--report" || argument == "--data-report") && i + 1 < argc) {
            (argument == "--report" ? options.report : options.dataReport) = argv[++i];
        } else if (argument == "--units" && i + 1 < argc && options.units.empty() &&
                   argv[i + 1][0] != '\0') {
            options.units = argv[++i];
        } else if (argument == "--span" && i + 1 < argc) {
            wrong = !parseNumber(argv[++i], options.span);
        } else if (argument == "--station" && i + 1 < argc) {
            wrong = !parseNumber(argv[++i], options.station);
        } else if (argument == "--combination" && i + 1 < argc) {
            wrong = !parseNumber(argv[++i], options.combination);
        } else if (options.path.empty() && !argument.empty() && argument[0] != '-') {
            options.path = argument;
        } else {
            wrong = true;
        }
    }
    if (wrong || options.path.empty()) {
        std::fprintf(stderr, "usage: ruv_analyse [--design] [--checks] [--save FILE] [--drawing "
                             "KIND FILE] [--export KIND FILE] [--span N] [--station K] "
                             "[--combination N] [--report FILE] [--data-report FILE] "
                             "[--units FILE.UdM] document.ruv\n");
        return 2;
    }
    const std::string& path = options.path;
    ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    StartDataLayer();
    InitProgramFrom(0, ProgramPath);
    WorkFile work, messages;
    if (!MakeWorkFile(work) || !MakeWorkFile(messages)) {
        say("cannot make the temporary files");
        return 1;
    }
    Interface().MessageFile = messages.handle;
    NewDocument(work.handle);
    const bool loaded =
        loadDocument(path, work.handle) && (options.units.empty() || loadUnits(options.units));
    int status = loaded ? analyse(options, work.handle) : 1;
    if (loaded && !WriteReports(options.report, options.dataReport)) {
        status = 1;
    }
    DeleteDocumentData();
    Interface().MessageFile = 0;
    DiscardWorkFile(messages);
    DiscardWorkFile(work);
    return status;
}

} // namespace

int run(int argc, char** argv) {
    try {
        return runTool(argc, argv);
    } catch (const posix::WriteError& failure) {
        // A file the disk refused: what was to replace it is gone, the old one is kept.
        posix::AbandonAllReplacements();
        say("cannot write " + failure.path() + ": " + std::strerror(failure.error()));
        return 1;
    }
}

} // namespace ruv::tool
