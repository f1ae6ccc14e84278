// Every numeric field of every record a document holds, set in turn to values no page would
// take (reals to NaN, the infinities, 0, -1, 1e300, 1e16 and the smallest subnormal; codes
// and counts to 0, -1, 1, 5, 21, 101 and the extremes), through the whole run of the analysis
// tool with the design, the section checks, both reports and the drawings. A run either fails
// with its message (status 1) or gives finite results (status 0, or 3 when the checks fail);
// none may stop the program or end on a signal. Each case runs in a forked child, so a stop
// ends only that case.
// RUV_SWEEP_FIELD=name runs one field alone.
#include "core/DocumentBlock.h"
#include "core/FileMemory.h"
#include "core/GraphicKinds.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"
#include "model/Materials.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/BeamJob.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ReinforcementRecords.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/tools/JsonValue.h"
#include "tools/analyse/AnalyseRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BeamJob;
using test::ScratchFolder;

constexpr int32_t Shards = 48;
constexpr int32_t SettingsBlock = 0; // the "packet" of the settings block

// A field: its packet, the row (1-based), the row's size and the field's offset in the row.
struct Field {
    std::string name;
    int32_t packet;
    int32_t row;
    int32_t rowSize;
    int32_t offset;
    bool entered = true;  // false: read only through the bar and stirrup lists (no design)
    bool integer = false; // a 32-bit code or count, set to IntegerValues
    int32_t method = 0;   // the only calculation method that reads the field, 0 for both
    // Sets the value where a plain field write does not say it all.
    std::function<void(double)> set = {};
};

constexpr double Values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             0.0,
                             -1.0,
                             1e300,
                             1e16,
                             std::numeric_limits<double>::denorm_min()};

// Codes and counts: none, one, negative, just above the usual ranges and the extremes.
constexpr int32_t IntegerValues[] = {0, -1, 1, 5, 21, 101, INT32_MIN, INT32_MAX};

void setValue(const Field& f, double value, int32_t integer) {
    if (f.set) {
        f.set(value);
        return;
    }
    const std::size_t bytes = f.integer ? sizeof integer : sizeof value;
    const void* from = f.integer ? static_cast<const void*>(&integer) : &value;
    if (f.packet == SettingsBlock) {
        std::memcpy(reinterpret_cast<std::byte*>(&Document().block) + f.offset, from, bytes);
        return;
    }
    int32_t size = 0, rows = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, rows, f.packet, attribute2);
    const int32_t at = (f.row - 1) * f.rowSize + f.offset;
    ASSERT_NE(data, nullptr) << f.name;
    ASSERT_LE(at + static_cast<int32_t>(bytes), size) << f.name;
    std::memcpy(data + at, from, bytes);
}

// count 32-bit words from offset, named name[i].
void addIntegers(std::vector<Field>& fields, const std::string& name, int32_t packet, int32_t row,
                 int32_t rowSize, int32_t offset, int32_t count, bool entered = true) {
    for (int32_t i = 0; i < count; ++i) {
        Field f{name + (count > 1 ? "[" + std::to_string(i) + "]" : ""),
                packet,
                row,
                rowSize,
                offset + 4 * i,
                entered};
        f.integer = true;
        fields.push_back(std::move(f));
    }
}

// count doubles from offset, named name[i].
void addDoubles(std::vector<Field>& fields, const std::string& name, int32_t packet, int32_t row,
                int32_t rowSize, int32_t offset, int32_t count, bool entered = true) {
    for (int32_t i = 0; i < count; ++i) {
        fields.push_back({name + (count > 1 ? "[" + std::to_string(i) + "]" : ""), packet, row,
                          rowSize, offset + 8 * i, entered});
    }
}

#define RUV_OFFSET(Record, member) static_cast<int32_t>(offsetof(Record, member))
#define RUV_SIZE(Record) static_cast<int32_t>(sizeof(Record))

std::vector<Field> sweptFields() {
    std::vector<Field> f;
    // The settings block: the reals from the guard coefficients to the beam ends, and from
    // the long-term coefficient to the partial coefficients.
    addDoubles(
        f, "settings", SettingsBlock, 1, 0, RUV_OFFSET(DocumentBlock, GuardCoeffEnd),
        (RUV_OFFSET(DocumentBlock, BeamEndRight) - RUV_OFFSET(DocumentBlock, GuardCoeffEnd)) / 8 +
            1);
    addDoubles(
        f, "settings", SettingsBlock, 1, 0, RUV_OFFSET(DocumentBlock, AlphaCc),
        (RUV_OFFSET(DocumentBlock, PartialCoefficients) - RUV_OFFSET(DocumentBlock, AlphaCc)) / 8 +
            4);
    // The spans of span 1 and the supports of the first and the last record.
    for (const int32_t row : {1, 3}) {
        const std::string span = "span" + std::to_string(row) + ".";
        const int32_t size = RUV_SIZE(SpanRecord);
        if (row == 1) {
            addDoubles(f, span + "length", SpanRecord::Packet, row, size,
                       RUV_OFFSET(SpanRecord, length), 1);
            addDoubles(f, span + "guard", SpanRecord::Packet, row, size,
                       RUV_OFFSET(SpanRecord, guardCoefficient), 1);
            addDoubles(f, span + "extra", SpanRecord::Packet, row, size,
                       RUV_OFFSET(SpanRecord, extraGeometry), SpanRecord::ExtraGeometryCount);
            addDoubles(f, span + "section", SpanRecord::Packet, row, size,
                       RUV_OFFSET(SpanRecord, section) + RUV_OFFSET(SectionRecord, values), 6);
        }
        addDoubles(f, span + "support", SpanRecord::Packet, row, size,
                   RUV_OFFSET(SpanRecord, reductionCoefficient), 5);
    }
    for (const int32_t packet : {MaterialRecord::ConcretePacket, MaterialRecord::SteelPacket}) {
        const std::string name = packet == MaterialRecord::ConcretePacket ? "concrete" : "steel";
        // Each method reads its own block alone.
        const std::size_t first = f.size();
        addDoubles(f, name + ".allowable", packet, 1, RUV_SIZE(MaterialRecord),
                   RUV_OFFSET(MaterialRecord, allowableStress),
                   MaterialRecord::AllowableStressCount);
        const std::size_t limit = f.size();
        addDoubles(f, name + ".limit", packet, 1, RUV_SIZE(MaterialRecord),
                   RUV_OFFSET(MaterialRecord, limitState), MaterialRecord::LimitStateCount);
        for (std::size_t i = first; i < f.size(); ++i) {
            f[i].method = i < limit ? 1 : 2;
        }
    }
    // The main strength typed with "AUTO SET DATI": the page derives the rest of the block.
    const auto derived = [](int32_t packet, double value) {
        MaterialRecord record;
        GetMatRecord(record, packet);
        LimitStateValues block{};
        std::memcpy(block.data(), record.limitState, sizeof record.limitState);
        block[0] = value;
        (packet == MaterialRecord::ConcretePacket ? InitMatCls : InitMatArm)(block, 0);
        std::memcpy(record.limitState, block.data(), sizeof record.limitState);
        record.allowableStress[allowable::Strength] = value;
        if (packet == MaterialRecord::ConcretePacket) {
            record.allowableStress[allowable::ElasticModulus] = 5.7e6 * std::sqrt(value);
            record.allowableStress[allowable::CompressiveStress] =
                -(6.0e6 + (value - 15.0e6) * 0.25);
        }
        BoxPacketPut(&record, sizeof record, 1, packet, 0);
    };
    for (const int32_t packet : {MaterialRecord::ConcretePacket, MaterialRecord::SteelPacket}) {
        f.push_back(
            {packet == MaterialRecord::ConcretePacket ? "concrete.derived" : "steel.derived",
             packet, 1, 0, 0, true, false, 0,
             [derived, packet](double value) { derived(packet, value); }});
    }
    // The entered fields of the first bar and stirrup (the placed geometry is recomputed):
    // the bar's one dimension and two positions and the next slot of each.
    addDoubles(f, "bar", RebarRecord::Packet, 1, RUV_SIZE(RebarRecord),
               RUV_OFFSET(RebarRecord, diameter), 9 + 2, false);
    addDoubles(f, "bar.position", RebarRecord::Packet, 1, RUV_SIZE(RebarRecord),
               RUV_OFFSET(RebarRecord, transversePositions), 3, false);
    addDoubles(f, "stirrup", StirrupRecord::Packet, 1, RUV_SIZE(StirrupRecord),
               RUV_OFFSET(StirrupRecord, diameter),
               4 + StirrupRecord::MaxDimensions + 2 * StirrupRecord::MaxZones, false);
    addDoubles(f, "stirrup.area", StirrupRecord::Packet, 1, RUV_SIZE(StirrupRecord),
               RUV_OFFSET(StirrupRecord, stirrupArea), 1, false);
    addDoubles(f, "design", RebarDesignParams::Packet, 1, RUV_SIZE(RebarDesignParams),
               RUV_OFFSET(RebarDesignParams, topDiameter), 8);
    addDoubles(f, "design.stirrups", RebarDesignParams::Packet, 1, RUV_SIZE(RebarDesignParams),
               RUV_OFFSET(RebarDesignParams, stirrupDiameters), 4);
    // The model tables and the load tables.
    addDoubles(f, "node", NodeRecord::Packet, 2, RUV_SIZE(NodeRecord), RUV_OFFSET(NodeRecord, y),
               2);
    addDoubles(f, "spring", SpringConstants::Packet, 1, RUV_SIZE(SpringConstants),
               RUV_OFFSET(SpringConstants, ky), 3);
    addDoubles(f, "member", MemberProps::Packet, 1, RUV_SIZE(MemberProps),
               RUV_OFFSET(MemberProps, area), 7);
    addDoubles(f, "acceleration", AccelerationRatioRow::PacketBase + 1, 1,
               RUV_SIZE(AccelerationRatioRow), 0, 2);
    addDoubles(f, "nodeload", NodeLoadRow::PacketBase + 1, 1, RUV_SIZE(NodeLoadRow),
               RUV_OFFSET(NodeLoadRow, fy), 3);
    for (const int32_t row : {1, 2}) {
        addDoubles(f, "memberload" + std::to_string(row), MemberLoadRow::PacketBase + 1, row,
                   RUV_SIZE(MemberLoadRow), RUV_OFFSET(MemberLoadRow, z1), 4);
    }
    addDoubles(f, "settlement", NodeSettlementRow::PacketBase + 1, 1, RUV_SIZE(NodeSettlementRow),
               RUV_OFFSET(NodeSettlementRow, sy), 3);
    addDoubles(f, "springdistortion", SpringDistortionRow::PacketBase + 2, 1,
               RUV_SIZE(SpringDistortionRow), RUV_OFFSET(SpringDistortionRow, dy), 3);
    addDoubles(f, "memberdistortion", MemberDistortionRow::PacketBase + 2, 1,
               RUV_SIZE(MemberDistortionRow), RUV_OFFSET(MemberDistortionRow, axialStrain), 2);
    addDoubles(f, "permanent", association::PermanentPacket, 1, association::RowSize(2), 0, 2);
    addDoubles(f, "variable", association::VariablePacket, 1, association::RowSize(2), 0, 2);
    // The title block and the sheet layout.
    addDoubles(f, "title.scale", TitleBlockText::Packet, 1, RUV_SIZE(TitleBlockText),
               RUV_OFFSET(TitleBlockText, drawingScale), 1);
    addDoubles(f, "sheet", SheetLayout::Packet, 1, RUV_SIZE(SheetLayout),
               RUV_OFFSET(SheetLayout, width), 6);
    addDoubles(f, "sheet.box", SheetLayout::Packet, 1, RUV_SIZE(SheetLayout),
               RUV_OFFSET(SheetLayout, boxes) + RUV_OFFSET(SheetBox, x), 3);
    // The codes and counts.
    addIntegers(f, "settings.codes", SettingsBlock, 1, 0,
                RUV_OFFSET(DocumentBlock, SettingsConfirmed),
                (RUV_OFFSET(DocumentBlock, AutoMemberProps) -
                 RUV_OFFSET(DocumentBlock, SettingsConfirmed)) /
                        4 +
                    1);
    addIntegers(f, "settings.options", SettingsBlock, 1, 0,
                RUV_OFFSET(DocumentBlock, PrintStationStep), 4);
    addIntegers(f, "settings.laws", SettingsBlock, 1, 0, RUV_OFFSET(DocumentBlock, ConcreteLaw), 6);
    addIntegers(f, "settings.classes", SettingsBlock, 1, 0,
                RUV_OFFSET(DocumentBlock, ConcreteClassIndex), 2);
    addIntegers(f, "settings.cotmode", SettingsBlock, 1, 0, RUV_OFFSET(DocumentBlock, CotThetaMode),
                1);
    for (const int32_t row : {1, 3}) {
        const std::string span = "span" + std::to_string(row) + ".";
        const int32_t size = RUV_SIZE(SpanRecord);
        addIntegers(f, span + "flags", SpanRecord::Packet, row, size, RUV_OFFSET(SpanRecord, flags),
                    1);
        // Not the shape code: the reader refuses an unknown shape (no page writes one).
        addIntegers(f, span + "section.counts", SpanRecord::Packet, row, size,
                    RUV_OFFSET(SpanRecord, section) + RUV_OFFSET(SectionRecord, SectionType) + 4,
                    2);
        addIntegers(f, span + "support", SpanRecord::Packet, row, size,
                    RUV_OFFSET(SpanRecord, support), 1);
    }
    addIntegers(f, "bar.codes", RebarRecord::Packet, 1, RUV_SIZE(RebarRecord),
                RUV_OFFSET(RebarRecord, shape), 8, false);
    addIntegers(f, "bar.segments", RebarRecord::Packet, 1, RUV_SIZE(RebarRecord),
                RUV_OFFSET(RebarRecord, segmentCodes), 2, false);
    addIntegers(f, "stirrup.codes", StirrupRecord::Packet, 1, RUV_SIZE(StirrupRecord),
                RUV_OFFSET(StirrupRecord, shape), 6, false);
    addIntegers(f, "design.codes", RebarDesignParams::Packet, 1, RUV_SIZE(RebarDesignParams),
                RUV_OFFSET(RebarDesignParams, topBars), 5);
    addIntegers(f, "design.stirrupcodes", RebarDesignParams::Packet, 1, RUV_SIZE(RebarDesignParams),
                RUV_OFFSET(RebarDesignParams, stirrupsToDesign), 5);
    addIntegers(f, "restraint", NodeRestraint::Packet, 2, RUV_SIZE(NodeRestraint), 0, 4);
    addIntegers(f, "node.code", NodeRecord::Packet, 2, RUV_SIZE(NodeRecord), 0, 1);
    addIntegers(f, "springrow", SpringRecord::Packet, 1, RUV_SIZE(SpringRecord), 0, 5);
    addIntegers(f, "memberrow", MemberRecord::Packet, 1, RUV_SIZE(MemberRecord), 0, 7);
    addIntegers(f, "nodeload.node", NodeLoadRow::PacketBase + 1, 1, RUV_SIZE(NodeLoadRow), 0, 1);
    addIntegers(f, "memberload.member", MemberLoadRow::PacketBase + 1, 2, RUV_SIZE(MemberLoadRow),
                0, 1);
    addIntegers(f, "settlement.node", NodeSettlementRow::PacketBase + 1, 1,
                RUV_SIZE(NodeSettlementRow), 0, 1);
    addIntegers(f, "memberdistortion.member", MemberDistortionRow::PacketBase + 2, 1,
                RUV_SIZE(MemberDistortionRow), 0, 1);
    addIntegers(f, "sheet.codes", SheetLayout::Packet, 1, RUV_SIZE(SheetLayout), 0, 2);
    addIntegers(f, "sheet.box", SheetLayout::Packet, 1, RUV_SIZE(SheetLayout),
                RUV_OFFSET(SheetLayout, boxes), 2);
    return f;
}

template <typename Row> void putRows(int32_t packet, const std::vector<Row>& rows) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                 static_cast<int32_t>(rows.size()), packet, 0);
}

// Two spans under permanent and variable loads with a settlement, a rotational spring, a
// point load, node loads, distortions and an acceleration ratio, with a top and a bottom bar
// and a stirrup zone run; every option that changes the moments is on.
BeamJob sweptJob(int32_t method) {
    BeamJob job;
    job.calcMethod = method;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}};
    job.loads = {{1, 1, 20000.0}, {1, 2, 20000.0}, {2, 1, 10000.0}, {2, 2, 10000.0}};
    job.memberLoads = {
        {1, MemberLoadRow{1, MemberLoadRow::ReferenceRelative, MemberLoadRow::DirectionY,
                          MemberLoadRow::TypeConcentrated, 0, 2.0, 0.0, 30000.0, 0.0}}};
    job.settlements = {{1, 2, 0.002}};
    job.rotationalSprings = {1.0e7, 0.0, 0.0};
    job.guardMoments = 1;
    job.supportReduction = 1;
    job.supportSmoothing = 1;
    job.shearShift = 1;
    return job;
}

void putExtras() {
    putRows(AccelerationRatioRow::PacketBase + 1, std::vector<AccelerationRatioRow>{{0.05, 0.0}});
    putRows(NodeLoadRow::PacketBase + 1, std::vector<NodeLoadRow>{{2, 5000.0, 0.0, 1000.0}});
    putRows(SpringDistortionRow::PacketBase + 2,
            std::vector<SpringDistortionRow>{{1, 0.0, 0.0, 0.001}});
    putRows(MemberDistortionRow::PacketBase + 2,
            std::vector<MemberDistortionRow>{{1, 0.0, 1.0e-5}});
    RebarRecord top = test::ValidBar(u"A1");
    top.dimensions[0] = 10.0;
    RebarRecord bottom = test::ValidBar(u"A2");
    bottom.dimensions[0] = 10.0;
    bottom.positionCodes = (RebarRecord::KindStructural << RebarRecord::KindShift) |
                           (RebarRecord::VerticalOriginBottom << RebarRecord::VerticalOriginShift);
    bottom.verticalDistance = -0.04;
    test::PutList(std::vector<RebarRecord>{top, bottom});
    test::PutList(std::vector<StirrupRecord>{test::ValidStirrup()});
}

// The store and the settings of a job, put once and put back for every case.
struct JobSnapshot {
    struct Stored {
        int32_t id, attribute1, attribute2;
        std::vector<std::byte> bytes;
    };
    DocumentBlock block{};
    std::vector<Stored> packets;

    static JobSnapshot of(const BeamJob& job) {
        JobSnapshot s;
        WorkFile work;
        EXPECT_TRUE(MakeWorkFile(work));
        NewDocument(work.handle);
        test::PutBeamJob(job);
        putExtras();
        s.block = Document().block;
        const BoxPacketList& list = TheStore();
        for (int32_t position = 1; position <= list.count; ++position) {
            BoxPacket entry;
            std::memcpy(&entry, BlockAddress(list.entries) + (position - 1) * sizeof entry,
                        sizeof entry);
            const std::byte* data = BlockAddress(entry.data);
            Stored p{entry.id, entry.attribute1, entry.attribute2, {}};
            if (data != nullptr && entry.size > 0) {
                p.bytes.assign(data, data + entry.size);
            }
            s.packets.push_back(std::move(p));
        }
        DeleteDocumentData();
        DiscardWorkFile(work);
        return s;
    }

    void put() const {
        Document().block = block;
        for (const Stored& p : packets) {
            BoxPacketPut(p.bytes.data(), static_cast<int32_t>(p.bytes.size()), p.attribute1, p.id,
                         p.attribute2);
        }
    }
};

struct Outcome {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out, err, report;
};

// The tool's run in a child of this process, with its output in files of the folder.
Outcome runTool(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    const std::string out = folder.path("out.json"), err = folder.path("err.txt"),
                      report = folder.path("report.txt"), drawing = folder.path("drawing.bin");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<std::string> words{"ruv_analyse"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // Both reports and the drawings that read every record: the beam drawing and the
        // section with its bars.
        words.insert(words.end() - 1,
                     {"--report", report, "--data-report", report, "--drawing",
                      std::to_string(graphickind::BeamDrawing), drawing, "--drawing",
                      std::to_string(graphickind::SectionWithBars), drawing});
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        const int status = tool::run(static_cast<int>(words.size()), argv.data());
        std::fflush(nullptr);
        posix::RemoveTempFolder();
        ::_exit(status);
    }
    Outcome o;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return o;
    }
    o.exited = WIFEXITED(status);
    o.status = o.exited ? WEXITSTATUS(status) : -1;
    o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    o.out = ScratchFolder::get(out);
    o.err = ScratchFolder::get(err);
    o.report = ScratchFolder::get(report);
    ::unlink(report.c_str());
    return o;
}

void expectSound(const Outcome& o, const std::string& what) {
    ASSERT_TRUE(o.exited) << what << ": ended on signal " << o.signal << "\n" << o.err;
    EXPECT_EQ(o.err.find("Arresto del programma"), std::string::npos) << what << "\n" << o.err;
    // Status 3: analysed, the checks or the design not satisfied, the results written all the
    // same, with the messages that say why.
    if (o.status == 0 || o.status == 3) {
        // A result that is no finite number is written as null. Read, not built: the sweep
        // reads thousands of outputs.
        test::JsonParser json(o.out);
        ASSERT_TRUE(json.check()) << what;
        EXPECT_EQ(json.nulls(), 0) << what << ": a result that is no finite number";
        EXPECT_TRUE(o.status == 0 || !o.err.empty()) << what << ": not verified without a message";
    } else {
        EXPECT_EQ(o.status, 1) << what;
        EXPECT_FALSE(o.err.empty()) << what << ": failed without a message";
    }
}

class ValueSweep : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { InitProgramFrom(0, "/dev/null/Ruv/System/ruv"); }
    test::ScriptedDialogs dialogs; // a stop while the document is written fails the case only
    ScratchFolder folder;
};

TEST_P(ValueSweep, EveryFieldFailsWithAMessageOrGivesFiniteResults) {
    const std::vector<Field> fields = sweptFields();
    int32_t n = 0;
    for (const int32_t method : {1, 2}) {
        const JobSnapshot job = JobSnapshot::of(sweptJob(method));
        // The unchanged job is sound under both methods and passes its input checks.
        if (GetParam() == 0) {
            const std::string name =
                test::SaveJobDocument(folder.path("base.ruv"), [&] { job.put(); });
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{"--design", "--checks", name},
                  std::vector<std::string>{"--checks", name}}) {
                const Outcome o = runTool(folder, arguments);
                expectSound(o, "base");
                EXPECT_EQ(o.err.find("CONTROLLO DATI"), std::string::npos) << o.err;
            }
        }
        for (const Field& field : fields) {
            // RUV_SWEEP_FIELD=name runs that field alone, in the first shard.
            const char* only = std::getenv("RUV_SWEEP_FIELD");
            if ((field.method != 0 && field.method != method) ||
                (only != nullptr && (field.name != only || GetParam() != 0))) {
                continue;
            }
            for (std::size_t v = 0; v < std::size(Values); ++v) {
                // Case by case across the shards: the costly fields spread over all of them.
                if (only == nullptr && n++ % Shards != GetParam()) {
                    continue;
                }
                const double value = Values[v];
                const int32_t integer = IntegerValues[v];
                const std::string what =
                    "method " + std::to_string(method) + " " + field.name + " = " +
                    (field.integer ? std::to_string(integer) : std::to_string(value));
                std::string name;
                try {
                    name = test::SaveJobDocument(folder.path("case.ruv"), [&] {
                        job.put();
                        setValue(field, value, integer);
                    });
                } catch (const test::FatalStopError& stop) {
                    ADD_FAILURE() << what << ": the save stops in " << stop.routine();
                    continue;
                }
                std::vector<std::string> arguments{"--checks", name};
                if (field.entered) {
                    arguments.insert(arguments.begin(), "--design");
                }
                const Outcome o = runTool(folder, arguments);
                expectSound(o, what);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ValueSweep, ::testing::Range(0, Shards));

} // namespace
} // namespace ruv
