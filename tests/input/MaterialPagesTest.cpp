// Checks of the concrete and steel records under both methods, and the input check before an
// analysis running them on the stored packets.
#include "input/MaterialPages.h"

#include "analysis/AnalysisDrivers.h"
#include "analysis/CheckRegistry.h"
#include "input/JobDataChecks.h"
#include "tests/input/JobDataFixture.h"

#include <cstring>
#include <limits>

namespace ruv {
namespace {

constexpr double MPa = 1.0e6;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

MaterialRecord goodConcrete() {
    MaterialRecord m;
    std::memset(&m, 0, sizeof m);
    m.allowableStress[0] = 30 * MPa;
    m.allowableStress[1] = 31220 * MPa;
    m.allowableStress[2] = 1.0;
    m.allowableStress[3] = -9.75 * MPa;
    m.limitState[0] = 30 * MPa;
    m.limitState[1] = 25 * MPa;
    m.limitState[2] = 31000 * MPa;
    m.limitState[3] = 1.5;
    m.limitState[6] = -0.002;
    m.limitState[7] = -0.0035;
    m.limitState[8] = -0.00175;
    m.limitState[9] = -0.0035;
    return m;
}

MaterialRecord goodSteel() {
    MaterialRecord m;
    std::memset(&m, 0, sizeof m);
    m.allowableStress[0] = 450 * MPa;
    m.allowableStress[2] = 15.0;
    m.allowableStress[4] = 255 * MPa;
    m.limitState[0] = 450 * MPa;
    m.limitState[1] = 540 * MPa;
    m.limitState[2] = 200000 * MPa;
    m.limitState[3] = 1.15;
    m.limitState[4] = 0.0675;
    m.limitState[5] = 0.075;
    return m;
}

struct Case {
    const char* what;
    int32_t method;
    bool allowable; // which block the change goes to
    int32_t index;
    double value;
    std::vector<int32_t> expected;
};

class MaterialChecks : public test::JobDataFixture {
protected:
    void runCases(const std::vector<Case>& cases, MaterialRecord (*good)(),
                  void (*check)(MessageList&, const MaterialRecord&)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Document().block.CalcMethod = c.method;
            MaterialRecord m = good();
            if (c.allowable) {
                m.allowableStress[c.index] = c.value;
            } else {
                m.limitState[c.index] = c.value;
            }
            check(list, m);
            EXPECT_EQ(findings(), texts(c.expected));
        }
    }
};

TEST_F(MaterialChecks, Concrete) {
    runCases(
        {
            {"allowable, good", 1, true, 0, 30 * MPa, {}},
            {"Rck 0", 1, true, 0, 0.0, {18481}},
            {"Rck NaN", 1, true, 0, NaN, {18481}},
            {"E negative", 1, true, 1, -1.0, {17258}},
            {"m 0", 1, true, 2, 0.0, {17255}},
            {"compression 0", 1, true, 3, 0.0, {17253}},
            {"compression positive", 1, true, 3, 5 * MPa, {17253}},
            // Each method reads only its own block.
            {"allowable ignores limit states", 1, false, 0, 0.0, {}},
            {"limit states, good", 2, false, 0, 30 * MPa, {}},
            {"limit states ignore allowable", 2, true, 0, 0.0, {}},
            {"fck 0", 2, false, 1, 0.0, {18481}},
            {"Ecm 0", 2, false, 2, 0.0, {17258}},
            {"gamma_c 0", 2, false, 3, 0.0, {17257}},
            {"eps_c2 equal to eps_cu2", 2, false, 6, -0.0035, {17263}},
            {"eps_c2 positive", 2, false, 6, 0.001, {17263}},
            {"eps_c3 equal to eps_cu3", 2, false, 8, -0.0035, {17263}},
            {"eps_cu3 NaN", 2, false, 9, NaN, {17263}},
            {"unknown method checks nothing", 0, false, 0, 0.0, {}},
        },
        goodConcrete, ControlClsMAT);
    // Both pairs wrong still give the strain finding once.
    Document().block.CalcMethod = 2;
    MaterialRecord m = goodConcrete();
    m.limitState[6] = 0.0;
    m.limitState[8] = 0.0;
    ControlClsMAT(list, m);
    EXPECT_EQ(findings(), texts({17263}));
}

TEST_F(MaterialChecks, Steel) {
    runCases(
        {
            {"allowable, good", 1, true, 0, 450 * MPa, {}},
            {"fyk 0", 1, true, 0, 0.0, {18483}},
            {"m negative", 1, true, 2, -15.0, {17255}},
            {"tension 0", 1, true, 4, 0.0, {17254}},
            {"limit states, good", 2, false, 0, 450 * MPa, {}},
            {"fyk 450 above ftk 400", 2, false, 1, 400 * MPa, {18484}},
            {"fyk equal to ftk", 2, false, 1, 450 * MPa, {}},
            {"fyk 0", 2, false, 0, 0.0, {18483}},
            {"fyk negative is also below ftk", 2, false, 0, -1.0, {18483}},
            {"Es 0", 2, false, 2, 0.0, {17258}},
            {"gamma_s 0", 2, false, 3, 0.0, {17257}},
            {"eps_ud 0", 2, false, 4, 0.0, {18487}},
            {"eps_ud above eps_uk", 2, false, 4, 0.08, {18488}},
            {"eps_uk NaN", 2, false, 5, NaN, {18488}},
        },
        goodSteel, ControlArmMAT);
}

TEST_F(MaterialChecks, InputCheckRunsThemOnTheStoredPackets) {
    InstallJobDataChecks();
    Document().block.CalcMethod = 1;
    MaterialRecord steel = goodSteel();
    steel.allowableStress[0] = 0.0;
    put(goodConcrete(), MaterialRecord::ConcretePacket);
    put(steel, MaterialRecord::SteelPacket);
    CheckMatAssigned(list, tablecheck::Concrete);
    CheckMatAssigned(list, tablecheck::Steel);
    EXPECT_EQ(findings(), texts({18483}));
    // A packet shorter than a record is read with zeros after its bytes.
    BoxPacketPut(&steel, 300, 1, MaterialRecord::SteelPacket, 0);
    CheckMatAssigned(list, tablecheck::Steel);
    EXPECT_EQ(findings(), texts({18483, 17254})); // m lies inside the 300 bytes
}

} // namespace
} // namespace ruv
