// The command-line run of the reinforcement design: the designed bars and stirrups in the
// JSON, the checks of the designed beam, and the saved document that gives them back.
#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Styles.h"
#include "core/records/RebarDesignParams.h"
#include "platform/posix/Cp1252.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace ruv {
namespace {

using test::DesignBeam;
using test::JsonValue;

std::string utf8(const char16_t* units, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && units[n] != 0) {
        ++n;
    }
    return posix::Utf16ToUtf8(std::u16string_view(units, n));
}

class AnalyseDesign : public test::AnalyseTool {
protected:
    std::string writeDocument(const DesignBeam& beam) {
        return test::SaveJobDocument(folder.path("job.ruv"), [&] { test::PutDesignBeam(beam); });
    }
};

TEST_F(AnalyseDesign, DesignsChecksAndSavesTheBeam) {
    // 0.40 m wide with 16 mm bars, so that what the loads ask for fits across the faces.
    DesignBeam beam = test::ThreeSpanDesignBeam();
    beam.job.width = 0.4;
    beam.params.topDiameter = beam.params.bottomDiameter = beam.params.hairpinDiameter = 0.016;
    const std::string saved = folder.path("designed.ruv");
    const test::ToolRun result =
        run("--design --checks --save " + saved + " " + writeDocument(beam));
    ASSERT_TRUE(result.parsed) << result.err;
    EXPECT_EQ(result.status, 0) << result.err; // verified
    const JsonValue& j = result.json;
    ASSERT_TRUE(j.has("design")) << result.err;
    const JsonValue& d = j["design"];
    EXPECT_EQ(d["moment_outcome"][0].number, 0.0);
    EXPECT_EQ(d["shear_outcome"][0].number, 0.0);
    EXPECT_EQ(d["success"].number, 1.0);
    EXPECT_EQ(d["findings"].size(), 0u);
    const JsonValue& bars = d["bars"];
    ASSERT_EQ(bars.size(), 3u + 4u + 3u); // interrupted top, hairpins, bottom
    EXPECT_EQ(bars[0]["group"].number, 2.0);
    EXPECT_EQ(bars[3]["group"].number, 3.0);
    EXPECT_EQ(bars[7]["group"].number, 10.0);
    EXPECT_EQ(bars[0]["text"].text, "ORDINA=2");
    ASSERT_EQ(d["stirrups"].size(), 3u);
    EXPECT_EQ(d["stirrups"][0]["zone_spacings"].size(), 3u);

    // The checks of the designed beam: every station resists its design values.
    const JsonValue& checks = j["checks"];
    ASSERT_EQ(checks.size(), 3u * 81u);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const JsonValue& c = checks[i];
        EXPECT_LE(-c[0].number, c[2].number) << i;
        EXPECT_LE(c[1].number, c[3].number) << i;
        EXPECT_GT(c[2].number, 0.0) << i;
        EXPECT_LE(std::fabs(c[5].number), c[7].number) << i;
        EXPECT_LE(std::fabs(c[6].number), c[8].number) << i;
    }

    // Read back, the designed bars and stirrups are the same.
    WorkFile work;
    ASSERT_TRUE(MakeWorkFile(work));
    NewDocument(work.handle);
    int32_t handle = 0;
    CreateFileHandle(handle, saved.c_str(), file::OpenExisting, file::AccessRead);
    ASSERT_NE(handle, 0);
    int32_t refused = 1, error = -1;
    CheckDocumentFile(handle, saved.c_str(), 1, refused);
    ASSERT_EQ(refused, 0);
    LoadZet(handle, work.handle, error);
    CloseFile(handle, saved.c_str(), 0);
    ASSERT_EQ(error, loadresult::Loaded);
    const PacketRows<RebarRecord> stored = PacketRows<RebarRecord>::Stored();
    ASSERT_EQ(static_cast<std::size_t>(stored.count()), bars.size());
    for (int32_t r = 1; r <= stored.count(); ++r) {
        const RebarRecord b = *stored.row(r);
        const JsonValue& e = bars[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(utf8(b.label, 16), e["label"].text);
        EXPECT_EQ(utf8(b.drawingCodes, 64), e["text"].text);
        EXPECT_EQ(b.barCount, e["bars"].number);
        EXPECT_EQ(b.shape, e["shape"].number);
        EXPECT_EQ(b.positionCodes, e["codes"].number);
        for (std::size_t k = 0; k < e["dimensions"].size(); ++k) {
            EXPECT_EQ(b.dimensions[k], e["dimensions"][k].number);
        }
        for (std::size_t k = 0; k < e["positions"].size(); ++k) {
            EXPECT_EQ(b.transversePositions[k], e["positions"][k].number);
        }
    }
    const PacketRows<StirrupRecord> stirrups = PacketRows<StirrupRecord>::Stored();
    ASSERT_EQ(stirrups.count(), 3);
    for (int32_t r = 1; r <= 3; ++r) {
        const StirrupRecord s = *stirrups.row(r);
        const JsonValue& e = d["stirrups"][static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(utf8(s.label, 16), e["label"].text);
        EXPECT_EQ(utf8(s.drawingCodes, 64), e["text"].text);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(s.zoneSpacings[k], e["zone_spacings"][k].number);
            EXPECT_EQ(s.zoneLengths[k], e["zone_lengths"][k].number);
        }
    }
    DeleteDocumentData();
    DiscardWorkFile(work);
}

// A design that cannot succeed says so in its outcome: the findings name the failures that
// the checks then report, and the run ends with status 3 (analysed, not verified).
TEST_F(AnalyseDesign, AFailedDesignNamesItsFindings) {
    const test::ToolRun result =
        run("--design --checks " + writeDocument(test::UndersizedThreeSpanBeam()));
    ASSERT_TRUE(result.parsed) << result.err;
    EXPECT_EQ(result.status, 3);
    const JsonValue& d = result.json["design"];
    EXPECT_EQ(d["success"].number, 0.0);
    ASSERT_GT(d["findings"].size(), 0u);
    EXPECT_EQ(d["findings"][0][0].number, d["moment_outcome"][0].number);
    EXPECT_EQ(d["findings"][0][1].number, d["moment_outcome"][1].number);
    EXPECT_EQ(d["findings"][0][2].number, d["moment_outcome"][2].number);
}

// A stirrup type outside 1-4 for a kind the design is asked for would stop the design: such a
// document is refused on reading. A type of a kind not asked for is never used.
TEST_F(AnalyseDesign, StirrupTypesTheDesignCannotShapeRefuseTheDocument) {
    using P = RebarDesignParams;
    struct Case {
        const char* what;
        int32_t kinds;
        int32_t kind; // position in the types
        int32_t type;
        std::size_t bytes; // of the stored options
        bool refused;
    };
    const Case cases[] = {
        {"outer web, type 5", P::StirrupOuterWeb, P::KindOuterWeb, 5, sizeof(P), true},
        {"outer web, type 0", P::StirrupOuterWeb, P::KindOuterWeb, 0, sizeof(P), true},
        {"inner web, type -1", P::StirrupOuterWeb | P::StirrupInnerWeb, P::KindInnerWeb, -1,
         sizeof(P), true},
        {"flange, type 9", P::StirrupFlange, P::KindFlange, 9, sizeof(P), true},
        // Options that end before the types read as zeros.
        {"outer web, options cut short", P::StirrupOuterWeb, P::KindOuterWeb, 1,
         offsetof(P, stirrupTypes), true},
        {"inner web not asked for, type 5", P::StirrupOuterWeb, P::KindInnerWeb, 5, sizeof(P),
         false},
        {"outer web, type 4", P::StirrupOuterWeb, P::KindOuterWeb, 4, sizeof(P), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignBeam beam = test::ThreeSpanDesignBeam();
        beam.params.stirrupsToDesign = c.kinds;
        beam.params.stirrupTypes[c.kind] = c.type;
        const std::string name = test::SaveJobDocument(folder.path("types.ruv"), [&] {
            test::PutDesignBeam(beam);
            BoxPacketPut(&beam.params, static_cast<int32_t>(c.bytes), 1, P::Packet, 0);
        });
        const test::ToolRun r = run("--design " + name);
        EXPECT_EQ(r.err.find("Arresto del programma"), std::string::npos) << r.err;
        if (c.refused) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("File incompatibile."), std::string::npos) << r.err;
        } else {
            EXPECT_TRUE(r.parsed) << r.err;
            EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status << r.err; // designed
        }
    }
}

TEST_F(AnalyseDesign, SaveNeedsAFileName) {
    EXPECT_EQ(run("--design --save").status, 2);
}

} // namespace
} // namespace ruv
