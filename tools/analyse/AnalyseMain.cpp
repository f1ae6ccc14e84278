// ruv_analyse: reads a document file, runs the input checks, the analysis and, when asked,
// the reinforcement design and the section checks, and writes the results as JSON on
// standard output (tools/analyse/JSON.md tells its fields). Messages go to standard error.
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
// --help and --version print on standard output.
//
// Exit status (CommandLine.h): 0 done, and with --checks or --design the beam verified; 1 the
// document was refused, the analysis failed, a drawing, report or the save could not be
// written or the units file was refused; 2 a wrong command line (one line on standard error);
// 3 analysed, but the section checks or the design are not satisfied (the JSON is written).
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
#include "model/SectionGeometry.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/DocumentLock.h"
#include "platform/posix/TempFolder.h"
#include "platform/posix/WholeFiles.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "tools/analyse/AnalyseRun.h"
#include "tools/analyse/CommandLine.h"
#include "tools/analyse/ConsoleDialogs.h"
#include "tools/analyse/JsonWriter.h"
#include "tools/analyse/ReportFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ruv::tool {

namespace {

// No installation lies below /dev/null, so no start-up file of any installation is read and
// every run starts from the same defaults.
constexpr const char* ProgramPath = "/dev/null/Ruv/System/ruv";
constexpr int64_t StationCheckBytesPerMember =
    int64_t{StationCheck::PerMember} * static_cast<int64_t>(sizeof(StationCheck));

// Held for the whole of a save of the job, from its lock to its release: a stop signal waits
// for it, so that the job is the old file or the new one and no lock is left.
std::mutex& savingLock() {
    static std::mutex lock;
    return lock;
}

// A stop signal is being handled: the run ends there, not on its own.
std::atomic<bool> stopping{false};

// The run's own end waits while a stop signal ends the tool (its status that of the signal).
void waitIfStopping() {
    while (stopping) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a logout or a lost terminal) end the tool as
// they end the program: a save under way ends first, whatever else was being replaced stays
// as it was, the lock goes and so does the temporary folder. They are blocked in every thread
// but one that waits for them, so that the cleaning runs outside any signal handler.
void endOnStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&stops, signal);
    }
    if (::pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) {
        return;
    }
    std::thread([stops] {
        int signal = 0;
        while (::sigwait(&stops, &signal) != 0) {
        }
        // What fails in the run from here on fails because its files go: it is not told.
        stopping = true;
        SilenceErrors();
        savingLock().lock(); // kept: no save begins after this
        posix::AbandonAllReplacements();
        posix::ReleaseAllLocks();
        posix::EndTempFolder();
        std::fprintf(stderr, "%s: terminato dal segnale %d\n", ToolName, signal);
        std::_Exit(128 + signal);
    }).detach();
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

// The names of one set of minima and maxima blocks: the forces of the members and the
// moments and reactions at the supports, then the displacements of the members and nodes.
void writeResults(JsonWriter& json, int32_t minimaOffset, int32_t maximaOffset) {
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    const auto forces = [&](int32_t offset, int32_t component) {
        return componentRows(result::MemberForces + offset, members, 3, StationCount, component);
    };
    const auto reactions = [&](int32_t offset) {
        return firstValues(componentRows(result::NodeReactions + offset, nodes, 3, 1, 0));
    };
    // Component 0 of a member or node row is the transverse displacement, 2 the rotation.
    const auto memberDisplacements = [&](int32_t offset, int32_t component) {
        return componentRows(result::MemberDisplacements + offset, members, 3, StationCount,
                             component);
    };
    const auto nodeDisplacements = [&](int32_t offset, int32_t component) {
        return firstValues(
            componentRows(result::NodeDisplacements + offset, nodes, 3, 1, component));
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
    writeRows(json, "deflections_min", memberDisplacements(minimaOffset, 0));
    writeRows(json, "deflections_max", memberDisplacements(maximaOffset, 0));
    writeRows(json, "rotations_min", memberDisplacements(minimaOffset, 2));
    writeRows(json, "rotations_max", memberDisplacements(maximaOffset, 2));
    json.key("node_deflections_min");
    json.values(nodeDisplacements(minimaOffset, 0));
    json.key("node_deflections_max");
    json.values(nodeDisplacements(maximaOffset, 0));
    json.key("node_rotations_min");
    json.values(nodeDisplacements(minimaOffset, 2));
    json.key("node_rotations_max");
    json.values(nodeDisplacements(maximaOffset, 2));
    json.endObject();
}

// The abscissae of the 81 stations of every member from its start, as the analysis takes them.
void writeStations(JsonWriter& json) {
    json.key("stations");
    json.beginArray();
    std::array<double, StationCount> abscissae{};
    for (const MemberLength& member : MemberLengths()) {
        StationAbscissae(abscissae, member.length, StationCount);
        json.values(abscissae);
    }
    json.endArray();
}

// The double values of a station record in their order, with their names in the JSON; the two
// integers of the governing sides stand between the fourth and the fifth.
struct CheckField {
    const char* name;
    double (*of)(const StationCheck&);
};
constexpr std::size_t FieldsBeforeGoverning = 4;
constexpr CheckField CheckFields[] = {
    {"moment_min", [](const StationCheck& r) { return r.momentMin; }},
    {"moment_max", [](const StationCheck& r) { return r.momentMax; }},
    {"resisting_hogging", [](const StationCheck& r) { return r.resistingHogging; }},
    {"resisting_sagging", [](const StationCheck& r) { return r.resistingSagging; }},
    {"shear_min", [](const StationCheck& r) { return r.shearMin; }},
    {"shear_max", [](const StationCheck& r) { return r.shearMax; }},
    {"resisting_shear_min", [](const StationCheck& r) { return r.resistingShearMin; }},
    {"resisting_shear_max", [](const StationCheck& r) { return r.resistingShearMax; }},
    {"concrete_stress_min", [](const StationCheck& r) { return r.concreteStressMin; }},
    {"concrete_stress_max", [](const StationCheck& r) { return r.concreteStressMax; }},
    {"steel_stress_min", [](const StationCheck& r) { return r.steelStressMin; }},
    {"steel_stress_max", [](const StationCheck& r) { return r.steelStressMax; }},
    {"shear_tau_c0", [](const StationCheck& r) { return r.shearTauC0; }},
    {"shear_tau_c1", [](const StationCheck& r) { return r.shearTauC1; }},
    {"shear_stirrups_ta", [](const StationCheck& r) { return r.shearStirrupsTA; }},
    {"tau_min", [](const StationCheck& r) { return r.tauMin; }},
    {"tau_max", [](const StationCheck& r) { return r.tauMax; }},
    {"vrdc", [](const StationCheck& r) { return r.vrdc; }},
    {"vrdw", [](const StationCheck& r) { return r.vrdw; }},
    {"vrdp_min", [](const StationCheck& r) { return r.vrdpMin; }},
    {"vrdp_max", [](const StationCheck& r) { return r.vrdpMax; }},
    {"vrdwp_min", [](const StationCheck& r) { return r.vrdwpMin; }},
    {"vrdwp_max", [](const StationCheck& r) { return r.vrdwpMax; }},
    {"web_width", [](const StationCheck& r) { return r.webWidth; }},
    {"effective_depth", [](const StationCheck& r) { return r.effectiveDepth; }},
    {"lever_arm", [](const StationCheck& r) { return r.leverArm; }},
    {"stirrup_area_per_length", [](const StationCheck& r) { return r.stirrupAreaPerLength; }},
    {"cot_theta", [](const StationCheck& r) { return r.cotTheta; }},
};
static_assert(std::size(CheckFields) == 28);

// The index of the first station record holding a value that is no finite number (a failed
// calculation of the checks, never a result), or the record count when none does.
std::size_t firstNonFinite(StationChecks records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (const CheckField& field : CheckFields) {
            if (!std::isfinite(field.of(records[i]))) {
                return i;
            }
        }
    }
    return records.size();
}

// A station record as the array of format 1: its 29 values, value 4 the array of the two
// governing sides.
void writeStation(JsonWriter& json, const StationCheck& r) {
    json.beginArray();
    for (std::size_t i = 0; i < std::size(CheckFields); ++i) {
        if (i == FieldsBeforeGoverning) {
            json.beginArray();
            json.value(r.governsHogging);
            json.value(r.governsSagging);
            json.endArray();
        }
        json.value(CheckFields[i].of(r));
    }
    json.endArray();
}

// A station record with its values named, and its span and station numbered from 1 as the
// program's messages number them.
void writeNamedStation(JsonWriter& json, const StationCheck& r, int32_t span, int32_t station) {
    json.beginObject();
    json.key("span");
    json.value(span);
    json.key("station");
    json.value(station);
    for (std::size_t i = 0; i < std::size(CheckFields); ++i) {
        if (i == FieldsBeforeGoverning) {
            json.key("governs_hogging");
            json.value(r.governsHogging);
            json.key("governs_sagging");
            json.value(r.governsSagging);
        }
        json.key(CheckFields[i].name);
        json.value(CheckFields[i].of(r));
    }
    json.endObject();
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
    json.key("format");
    json.value(JsonFormat);
    if (design != nullptr) {
        writeDesign(json, *design);
    }
    json.key("equations");
    json.value(Document().equationCount);
    json.key("band");
    json.value(Document().bandWidth);
    writeStations(json);
    json.key("combinations");
    json.beginArray();
    for (int32_t i = 1; i <= CombinationCount(); ++i) {
        writeResults(json, 100 + i, 200 + i);
    }
    json.endArray();
    json.key("envelope");
    writeResults(json, 301, 302);
    const StationChecks records = StoredStationChecks();
    // Kept in the unnamed form of format 1 for one version more; station_checks names them.
    json.key("checks");
    json.beginArray();
    for (const StationCheck& record : records) {
        writeStation(json, record);
    }
    json.endArray();
    json.key("station_checks");
    json.beginArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        writeNamedStation(json, records[i], index / StationCheck::PerMember + 1,
                          index % StationCheck::PerMember + 1);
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
        SayError("nome di file non utilizzabile: " + path);
        return 0;
    }
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), mode, access);
    if (handle == 0) {
        SayError("impossibile aprire " + path + ": " + posix::ErrorReason(errno));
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
        SayError("file di scambio, non un documento: " + path);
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
        SayError("file delle unità di misura non caricato: " + path);
    }
    return loaded;
}

std::string holderWords(const posix::LockHolder& holder) {
    if (holder.known) {
        return holder.user + " sul computer " + holder.host + " (processo " +
               std::to_string(holder.pid) + ")";
    }
    return holder.owner.empty() ? std::string("un altro programma")
                                : "un programma dell'utente " + holder.owner;
}

// Takes the lock of the job at path for the time of its save, as the program does; false after
// saying why not: a running program holds it (or a lock this account cannot read says that
// one may), or something else stands where its lock goes. A folder where no lock can be made
// is left to the save, which tells why it cannot write.
bool lockForSave(const std::string& path, posix::DocumentLock& lock) {
    const std::string target = posix::SaveTarget(path);
    posix::LockHolder holder;
    const posix::LockResult result = lock.Acquire(target, holder);
    if (result == posix::LockResult::Taken || (result == posix::LockResult::NotLockable &&
                                               lock.refusal() == posix::LockRefusal::Folder)) {
        return true;
    }
    const std::string lockFile = posix::LockFileName(target);
    const std::string removers = posix::LockRemovers(target);
    const std::string byWhom = removers.empty() ? std::string() : " (" + removers + ")";
    std::string why;
    if (result == posix::LockResult::Held && holder.unreadable) {
        why = "il file \u00e8 bloccato dall'utente " + holder.owner + ": il suo file di blocco " +
              lockFile +
              " non si pu\u00f2 leggere, e non si sa se il programma che lo tiene aperto \u00e8 "
              "ancora in esecuzione; se non lo \u00e8, va eliminato" +
              byWhom;
    } else if (result == posix::LockResult::Held) {
        why = "il file \u00e8 aperto da " + holderWords(holder) + " (file di blocco " + lockFile +
              ")";
    } else if (lock.refusal() == posix::LockRefusal::DeadHolder) {
        why = "il file era aperto da " + holderWords(holder) +
              ", che non \u00e8 pi\u00f9 in esecuzione, e il suo file di blocco " + lockFile +
              " non pu\u00f2 essere sostituito: va eliminato" + byWhom;
    } else {
        why = "il file di blocco " + lockFile + " (dell'utente " + holder.owner +
              ") non \u00e8 un file";
    }
    SayError("impossibile scrivere " + path + ": " + why);
    return false;
}

// Writes the job to path as the program saves a document; false when it could not.
// The file is replaced whole, or (the disk refusing) left as it was.
bool saveDocument(const std::string& path, int32_t workFile) {
    const std::string name = posix::Utf8ToCp1252(path);
    if (posix::Cp1252ToUtf8(name) != path || name.size() >= 260) {
        SayError("nome di file non utilizzabile: " + path);
        return false;
    }
    const std::lock_guard<std::mutex> saving(savingLock());
    posix::DocumentLock lock;
    if (!lockForSave(path, lock)) {
        return false;
    }
    const int32_t handle = CreateReplacementFile(name.c_str());
    if (handle == 0) {
        SayError("impossibile scrivere " + path + ": " + posix::ErrorReason(errno));
        return false;
    }
    return SaveIntoReplacement(handle, name.c_str(), workFile);
}

// Writes one drawing of the analysed job; false after saying why it could not. The drawing
// replaces the file whole, or (the disk refusing) the file stays as it was.
bool writeDrawing(const DrawingRequest& drawing) {
    const std::string name = posix::Utf8ToCp1252(drawing.file);
    if (posix::Cp1252ToUtf8(name) != drawing.file || name.size() >= 260) {
        SayError("impossibile scrivere " + drawing.file);
        return false;
    }
    int error = 0;
    const bool written = WriteWholeFile(
        name.c_str(),
        [&drawing](int32_t handle) {
            DrawState& state = TheDrawState();
            if (drawing.text) {
                TextSinkGuard sink;
                if (WriteFileCIF(handle, drawing.kind) != 1) {
                    throw posix::WriteError(EIO, drawing.file);
                }
                return;
            }
            DrawRequest request{handle, drawing.kind, 1, 0, 0, 0, 0};
            CadFile_Sub(request);
            if (state.writeFailed) {
                throw posix::WriteError(state.writeError != 0 ? state.writeError : EIO,
                                        drawing.file);
            }
        },
        error);
    if (!written) {
        SayError("impossibile scrivere " + drawing.file + ": " + posix::ErrorReason(error));
    }
    return written;
}

// The graver of two statuses: a failure over a beam not verified over a beam done.
int graver(int status, int other) {
    const auto rank = [](int s) {
        return s == exitstatus::Failed ? 2 : s == exitstatus::NotVerified ? 1 : 0;
    };
    return rank(other) > rank(status) ? other : status;
}

// The analysis command on the loaded document: Done, NotVerified when the design or the section
// checks are not satisfied (their messages told), or Failed after a failure that was reported.
int analyse(const Options& options, int32_t workFile) {
    const bool sectionChecks = options.sectionChecks;
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    if (members * StationCheckBytesPerMember > std::numeric_limits<int32_t>::max()) {
        SayError("troppe aste nel modello");
        return exitstatus::Failed;
    }
    BoxPacketAlloc(static_cast<int32_t>(members * StationCheckBytesPerMember), members,
                   StationCheck::Packet, 0);
    Document().resultsState = 0;
    int32_t error = 0;
    // The design replaces the bars and stirrups, so their tables are not checked first.
    CheckInput(sectionChecks && !options.design ? 0 : -1, error);
    if (error != 0) {
        return exitstatus::Failed;
    }
    AnalysisDrive(1, error);
    if (error != 0) {
        return exitstatus::Failed;
    }
    EnvelopesIntoChecks(StoredStationChecks());
    Document().resultsState |= 2;
    DesignSummary summary;
    int status = exitstatus::Done;
    if (options.design) {
        Document().cleanFlag = 0;
        Document().resultsState &= ~4;
        ProgettoArmature(StoredStationChecks(), &summary);
        if (!summary.success) {
            status = exitstatus::NotVerified;
        }
    }
    if (sectionChecks) {
        // failed: a message list of the checks held an error (a station not covered, a section
        // that could not be calculated, the end bars).
        int32_t failed = 0;
        if (Document().block.CalcMethod == 1) {
            CheckTA(StoredStationChecks(), failed);
        } else if (Document().block.CalcMethod == 2) {
            CheckSLU(StoredStationChecks(), failed);
        }
        Document().resultsState |= 4;
        if (failed != 0) {
            status = exitstatus::NotVerified;
        }
    }
    if (options.design || sectionChecks) {
        const StationChecks records = StoredStationChecks();
        const std::size_t bad = firstNonFinite(records);
        if (bad < records.size()) {
            const auto index = static_cast<int32_t>(bad);
            SayError("verifiche delle sezioni non riuscite: valori non numerici alla campata " +
                     std::to_string(index / StationCheck::PerMember + 1) + ", sezione " +
                     std::to_string(index % StationCheck::PerMember + 1));
            status = exitstatus::Failed;
        }
    }
    // Before the save: the stream form keeps no design working fields.
    if (!writeResultsJson(options.design ? &summary : nullptr)) {
        SayError("impossibile scrivere i risultati");
        return exitstatus::Failed;
    }
    if (!options.save.empty() && !saveDocument(options.save, workFile)) {
        status = exitstatus::Failed;
    }
    Interface().currentSpan = options.span != 0 ? options.span : 1;
    Interface().currentStation = options.station != 0 ? options.station : 41;
    Interface().currentCombination = options.combination != 0 ? options.combination : 1;
    for (const DrawingRequest& drawing : options.drawings) {
        if (!writeDrawing(drawing)) {
            status = exitstatus::Failed;
        }
    }
    return status;
}

// The loaded job against what the command line asks of it; false after saying why not.
bool fitsTheJob(const Options& options) {
    int32_t spans = 0;
    SpanTableRows(spans);
    const std::string wrong = CheckAgainstJob(options, spans, CombinationCount());
    if (!wrong.empty()) {
        RefuseCommandLine(wrong);
    }
    return wrong.empty();
}

int runTool(int argc, char** argv) {
    endOnStopSignals();
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.request) {
    case Request::Help:
        return std::fputs(UsageText().c_str(), stdout) >= 0 && std::fflush(stdout) == 0
                   ? exitstatus::Done
                   : exitstatus::Failed;
    case Request::Version:
        return std::fputs(VersionText().c_str(), stdout) >= 0 && std::fflush(stdout) == 0
                   ? exitstatus::Done
                   : exitstatus::Failed;
    case Request::Wrong:
        return RefuseCommandLine(line.message);
    case Request::Run:
        break;
    }
    const Options& options = line.options;
    ConsoleDialogs dialogs(ToolName);
    InstallDialogServices(&dialogs);
    StartDataLayer();
    InitProgramFrom(0, ProgramPath);
    // Folders that killed runs of ours left go first; those of runs still going stay.
    const std::string tempParent = posix::TempFolderParent(std::getenv("TMPDIR"));
    posix::RemoveDeadRunsTempFolders(tempParent);
    WorkFile work, messages;
    if (!MakeWorkFile(work) || !MakeWorkFile(messages)) {
        const int error = errno;
        const std::string folder = posix::TempFolderPath();
        SayError("impossibile creare i file di lavoro del calcolo nella cartella temporanea " +
                 (folder.empty() ? tempParent : folder) + ": " + posix::ErrorReason(error));
        return exitstatus::Failed;
    }
    Interface().MessageFile = messages.handle;
    NewDocument(work.handle);
    const bool loaded = loadDocument(options.path, work.handle) &&
                        (options.units.empty() || loadUnits(options.units));
    int status = exitstatus::Failed;
    if (loaded && !fitsTheJob(options)) {
        status = exitstatus::WrongArguments;
    } else if (loaded) {
        status = analyse(options, work.handle);
        if (!WriteReports(options.report, options.dataReport)) {
            status = graver(status, exitstatus::Failed);
        }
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
        const int status = runTool(argc, argv);
        waitIfStopping();
        return status;
    } catch (const posix::WriteError& failure) {
        waitIfStopping();
        // A file the disk refused: what was to replace it is gone, the old one is kept.
        posix::AbandonAllReplacements();
        if (posix::IsInTempFolder(failure.path())) {
            const std::string folder = failure.path().substr(0, failure.path().rfind('/'));
            SayError("impossibile scrivere i file di lavoro del calcolo nella cartella "
                     "temporanea " +
                     folder + ": " + posix::ErrorReason(failure.error()));
        } else {
            SayError("impossibile scrivere " + failure.path() + ": " +
                     posix::ErrorReason(failure.error()));
        }
        return 1;
    }
}

} // namespace ruv::tool
