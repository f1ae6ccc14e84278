// Checks of the concrete and steel records under both methods, the input check before an
// analysis running them on the stored packets, and the materials wizard played headless.
#include "input/MaterialPages.h"

#include "analysis/AnalysisDrivers.h"
#include "input/JobDataTables.h"
#include "input/PageCells.h"
#include "model/CheckRegistry.h"
#include "model/Materials.h"
#include "model/TableIds.h"
#include "tests/input/JobDataFixture.h"
#include "tests/support/PageScript.h"

#include <cstring>
#include <deque>
#include <limits>

namespace ruv {
namespace {

// Drives the material checks and the materials wizard with values written in the tests, then
// compares messages, page cells and stored packets. The table tests take a record that passes,
// change one entry and run one check; CalcMethod in the document decides whether the check reads
// the allowable-stress block (1) or the limit-state block (2). The wizard tests queue their pages
// first and then call run(), so the lambdas that copy cells out run inside that call, while the
// page is open. Document and packet store are reached through global accessors, so every wizard
// test begins with start().
constexpr double MPa = 1.0e6;
// Every ordered comparison with NaN is false, so a check written as value <= 0 would let it
// through; the NaN cases demand a finding.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// The smallest positive double: it passes a test for > 0, yet 1 / Tiny overflows to infinity, so
// the sign alone is not enough to admit a divisor.
constexpr double Tiny = std::numeric_limits<double>::denorm_min();

// Passes under both methods, so a case that changes one entry has a single cause for its finding.
// Stresses are in Pa and compression is negative. Entries not assigned here, such as limitState[4]
// and [5], stay 0, which the check accepts.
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
    // Two strain pairs, [6] with [7] and [8] with [9]. In each the first must lie strictly nearer
    // zero than the second: -0.002 against -0.0035 passes, -0.0035 against -0.0035 is reported.
    m.limitState[6] = -0.002;
    m.limitState[7] = -0.0035;
    m.limitState[8] = -0.00175;
    m.limitState[9] = -0.0035;
    return m;
}

// The steel counterpart of goodConcrete. Two orderings must hold in the limit-state block: 450 MPa
// in [0] may not exceed 540 MPa in [1], and 0.0675 in [4] may not exceed 0.075 in [5].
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

// One entry changed on a good record. The rows called good write back the value the record already
// holds, so they run it unchanged.
struct Case {
    const char* what;
    int32_t method;
    bool allowable; // which block the change goes to
    int32_t index;
    double value;
    // Message ids, compared through their texts; an empty list means the check must stay silent.
    std::vector<int32_t> expected;
};

class MaterialChecks : public test::JobDataFixture {
protected:
    // Takes the record maker and the check as function pointers, so concrete and steel share one
    // loop. The record is made anew for each case; a change never carries over to the next one.
    void runCases(const std::vector<Case>& cases, MaterialRecord (*good)(),
                  void (*check)(MessageList&, const MaterialRecord&)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The check receives no method argument and reads it from the document, so this must
            // be set before the check is called.
            Document().block.CalcMethod = c.method;
            MaterialRecord m = good();
            // The flag picks the block independently of the method. With method 1 and allowable
            // false, a zero goes to limitState[0], which that method must not notice.
            if (c.allowable) {
                m.allowableStress[c.index] = c.value;
            } else {
                m.limitState[c.index] = c.value;
            }
            check(list, m);
            // The list is not cleared in this loop, so the comparison depends on findings() giving
            // just what was added since its previous call.
            EXPECT_EQ(findings(), texts(c.expected));
        }
    }
};

// A zero, negative or NaN strength and a positive one out of range get different messages: 0 gives
// 18481, while 0.5 MPa and 201 MPa give 18484. The upper limits are inclusive, as 200 MPa passes.
// For the strains, order and range faults share the one id 17263.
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
            // The ranges: nothing real lies outside them, and no value inside them takes the
            // section checks out of finite numbers.
            {"Rck 200 MPa", 1, true, 0, 200 * MPa, {}},
            {"Rck above 200 MPa", 1, true, 0, 201 * MPa, {18484}},
            {"Rck 1e16", 1, true, 0, 1e16, {18484}},
            {"Rck below 1 MPa", 1, true, 0, 0.5 * MPa, {18484}},
            {"E 100 GPa", 1, true, 1, 100e3 * MPa, {}},
            {"E infinite", 1, true, 1, Inf, {17259}},
            {"E below 1 GPa", 1, true, 1, 0.5e3 * MPa, {17259}},
            {"m 101", 1, true, 2, 101.0, {17256}},
            {"compression -200 MPa", 1, true, 3, -200 * MPa, {}},
            {"compression below -200 MPa", 1, true, 3, -201 * MPa, {17252}},
            {"compression -inf", 1, true, 3, -Inf, {17252}},
            {"limit-state Rck 1e16", 2, false, 0, 1e16, {18484}},
            {"fck above 200 MPa", 2, false, 1, 201 * MPa, {18484}},
            {"Ecm 1e300", 2, false, 2, 1e300, {17259}},
            {"gamma_c 11", 2, false, 3, 11.0, {17260}},
            {"gamma_c 0.4", 2, false, 3, 0.4, {17260}},
            {"eps_cu2 -0.02", 2, false, 7, -0.02, {}},
            {"eps_cu2 below -0.02", 2, false, 7, -0.021, {17263}},
            {"eps_c2 subnormal", 2, false, 6, -Tiny, {17263}},
            {"eps_cu3 -inf", 2, false, 9, -Inf, {17263}},
        },
        goodConcrete, ControlClsMAT);
    // Both pairs wrong still give the strain finding once.
    Document().block.CalcMethod = 2;
    // Written out by hand because a Case changes a single entry and here both strain pairs have to
    // be wrong together.
    MaterialRecord m = goodConcrete();
    m.limitState[6] = 0.0;
    m.limitState[8] = 0.0;
    ControlClsMAT(list, m);
    EXPECT_EQ(findings(), texts({17263}));
}

// One wrong value may break two rules. A yield of 1e16 Pa exceeds both the 540 MPa ultimate
// strength and the 2000 MPa limit, giving 18484 and then 18483; a yield of -1 lies below the
// ultimate strength, so it gives 18483 alone.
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
            // The ranges.
            {"fyk 2000 MPa", 1, true, 0, 2000 * MPa, {}},
            {"fyk above 2000 MPa", 1, true, 0, 2001 * MPa, {18483}},
            {"fyk below 10 MPa", 1, true, 0, 5 * MPa, {18483}},
            {"m infinite", 1, true, 2, Inf, {17256}},
            {"tension above 2000 MPa", 1, true, 4, 2001 * MPa, {17251}},
            {"limit-state fyk 1e16, ftk as well", 2, false, 0, 1e16, {18484, 18483}},
            {"ftk above 2500 MPa", 2, false, 1, 2501 * MPa, {18484}},
            {"Es 501 GPa", 2, false, 2, 501e3 * MPa, {17259}},
            {"gamma_s infinite", 2, false, 3, Inf, {17260}},
            {"eps_ud subnormal", 2, false, 4, Tiny, {18488}},
            {"eps_uk above 0.5", 2, false, 5, 0.6, {18488}},
        },
        goodSteel, ControlArmMAT);
}

TEST_F(MaterialChecks, InputCheckRunsThemOnTheStoredPackets) {
    InstallJobDataTables();
    Document().block.CalcMethod = 1;
    MaterialRecord steel = goodSteel();
    steel.allowableStress[0] = 0.0;
    put(goodConcrete(), MaterialRecord::ConcretePacket);
    put(steel, MaterialRecord::SteelPacket);
    CheckMatAssigned(list, tableid::Concrete);
    CheckMatAssigned(list, tableid::Steel);
    EXPECT_EQ(findings(), texts({18483}));
    // A packet shorter than a record is read with zeros after its bytes.
    BoxPacketPut(&steel, 300, 1, MaterialRecord::SteelPacket, 0);
    CheckMatAssigned(list, tableid::Steel);
    // The allowable tension in allowableStress[4] lies beyond the 300 bytes and reads as 0, hence
    // 17254 beside the 18483 of the zeroed yield.
    EXPECT_EQ(findings(), texts({18483, 17254})); // m lies inside the 300 bytes
}

// The scripted pages, with the class lists answered here: their descriptors leave the help
// words 0, as the class list's own layout has them, which the page checks would report.
class MaterialScript : public test::PageScript {
public:
    // 1-based item to choose and confirm; 0 cancels.
    std::deque<int32_t> classChoices;
    int32_t classListsShown = 0;

    // Captions 10231 and 10232 are the class lists and are answered here; any other page goes on
    // to the queued script. The lists open while a scripted page is still being played, so they
    // take no place in that queue.
    void ShowInputDialog(InputDescriptor& d, int32_t flags, int32_t& result) override {
        const int32_t caption = d[inputword::CaptionId];
        if (caption != 10231 && caption != 10232) {
            PageScript::ShowInputDialog(d, flags, result);
            return;
        }
        ++classListsShown;
        EXPECT_EQ(flags, 3);
        // An empty queue counts as 0, so a list the test did not plan for is cancelled and still
        // counted in classListsShown.
        const int32_t choice = classChoices.empty() ? 0 : classChoices.front();
        if (!classChoices.empty()) {
            classChoices.pop_front();
        }
        // Every item is written, so an earlier selection is cleared: choice 5 leaves 1 in item 5
        // and 0 elsewhere. A choice beyond ItemCount would confirm with nothing selected, so keep
        // choices within the list.
        for (int32_t item = 1; item <= d[inputword::ItemCount]; ++item) {
            SetCellValue<int32_t>(d, item, item == choice ? 1 : 0);
        }
        result = choice > 0 ? dialogresult::Ok : dialogresult::Cancel;
    }
};

// The materials wizard on a fresh job under a method.
class MaterialWizard : public ::testing::Test {
protected:
    void TearDown() override { BoxPacketListFree(TheStore()); }
    void start(int32_t method) {
        test::FreshInputJob();
        Document().block.CalcMethod = method;
    }
    static void put(const MaterialRecord& m, int32_t packet, int32_t attribute1 = 1,
                    int32_t attribute2 = 0) {
        BoxPacketPut(&m, sizeof m, attribute1, packet, attribute2);
    }
    // Returns a record by value and so cannot express a missing packet; the tests for absence ask
    // BoxPacketControl for a null pointer.
    static MaterialRecord stored(int32_t packet) {
        MaterialRecord m;
        GetMatRecord(m, packet);
        return m;
    }
    int32_t run() {
        // Starts at -1 so that a wizard which never sets its answer cannot pass for a cancelled
        // (0) or confirmed (1) one.
        int32_t answer = -1;
        InputMAT(answer);
        return answer;
    }
    MaterialScript script;
};

constexpr int32_t Next = dialogresult::Next;
constexpr int32_t Finish = dialogresult::Finish;
constexpr int32_t Cancel = dialogresult::Cancel;
constexpr int32_t FirstFlags = 2 + 8;
constexpr int32_t LastFlags = 2 + 4 + 16;

TEST_F(MaterialWizard, AllowableStressesDerivedAtOnce) {
    start(1);
    double shownE = 0, shownCompression = 0;
    int32_t controls[2] = {};
    // Steps play in the order they are chained. The strength is typed before box 3 is ticked
    // because the other values are derived from it at the tick; answers(2) is the page's reply to
    // that click.
    script.expectParameterPage(10063, 10063, FirstFlags)
        .type(4, "30000000")
        .click(3)
        .answers(2) // the derived values turn read-only: the page rebuilds
        .edit([&](InputDescriptor& d) {
            shownE = CellReal(d, 5);
            shownCompression = CellReal(d, 7);
            controls[0] = ItemWord(d, inputword::ItemControls, 7);
            controls[1] = ItemWord(d, inputword::ItemControls, 8);
        })
        .press(Next);
    // Nothing is typed on the steel page: ticking the box is enough to bring in 450 MPa, 15 and
    // 255 MPa, as checked below.
    script.expectParameterPage(10065, 10065, LastFlags).click(3).answers(2).press(Finish);
    EXPECT_EQ(run(), 1);
    // The derived modulus is not a round number, so half a MPa of tolerance is allowed; the
    // compression of -9.75 MPa is compared exactly.
    EXPECT_NEAR(shownE, 31220e6, 0.5e6);
    EXPECT_EQ(shownCompression, -9.75e6);
    EXPECT_EQ(controls[0], 200);
    EXPECT_EQ(controls[1], 200);
    const MaterialRecord concrete = stored(MaterialRecord::ConcretePacket);
    // The unary plus hands the macro a temporary value instead of a reference to the record's own
    // field.
    EXPECT_EQ(+concrete.allowableStress[0], 30e6);
    EXPECT_NEAR(+concrete.allowableStress[1], 31220e6, 0.5e6);
    EXPECT_EQ(+concrete.allowableStress[2], 1.0);
    EXPECT_EQ(+concrete.allowableStress[3], -9.75e6);
    const MaterialRecord steel = stored(MaterialRecord::SteelPacket);
    EXPECT_EQ(+steel.allowableStress[0], 450e6);
    EXPECT_EQ(+steel.allowableStress[2], 15.0);
    EXPECT_EQ(+steel.allowableStress[4], 255e6);
    // The title line of the allowable-stress pages is the caller's blank line.
    EXPECT_EQ(script.playedPages().front().received[inputword::TitleCount], 1);
    EXPECT_EQ(script.playedPages().front().received[inputword::TitleIds], 18100);
}

TEST_F(MaterialWizard, ClassChosenFromTheListFillsAndGreys) {
    start(2);
    double shownRck = 0;
    int32_t shownFlags[2] = {-1, -1};
    std::vector<int32_t> controls;
    script.expectParameterPage(10063, 10063, FirstFlags)
        .click(3)
        .answers(2)
        .edit([&](InputDescriptor& d) {
            // Item numbers depend on the method: the cube strength is item 5 here but item 4 under
            // allowable stresses.
            shownRck = CellReal(d, 5);
            shownFlags[0] = CellInt(d, 3);
            shownFlags[1] = CellInt(d, 4);
            for (int32_t item = 5; item <= 12; ++item) {
                controls.push_back(ItemWord(d, inputword::ItemControls, item));
            }
        })
        .press(Next);
    // The class list opens from the copy, nested in the edit: C25/30 is its fifth item.
    script.classChoices = {5};
    // Cancelling on the second page, after the first was confirmed with Next, shows that the
    // concrete values are not left in the store either.
    script.expectParameterPage(10065, 10065, LastFlags).press(Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shownRck, 30e6);
    EXPECT_EQ(shownFlags[0], 0); // consumed by the builder
    EXPECT_EQ(shownFlags[1], 2);
    EXPECT_EQ(controls, std::vector<int32_t>(8, 200));
    EXPECT_EQ(script.classListsShown, 1); // the next edits do not open it again
    // Annulla: the packets that were absent stay absent.
    int32_t size = 0, a1 = 0, a2 = 0;
    EXPECT_EQ(BoxPacketControl(size, a1, MaterialRecord::ConcretePacket, a2), nullptr);
    EXPECT_EQ(BoxPacketControl(size, a1, MaterialRecord::SteelPacket, a2), nullptr);
}

// The title block prints the bracketed part of each description: a class chosen from the list
// is named there, in place of the one it held, the words typed around it kept.
TEST_F(MaterialWizard, ClassChosenIsNamedInTheDescription) {
    // Trace of the longest case: 60 typed units plus the 8 of [C25/30] make 68, over the limit of
    // 63, so 55 are kept and 55 + 8 = 63. [B450C] has 7 units, so 56 are kept.
    struct Described {
        std::string typed;
        std::u16string concrete; // with C25/30 chosen
        std::u16string steel;    // with B450C chosen
    };
    // A description that leaves no room is cut before the class's name (63 units at most).
    const Described cases[] = {
        {"", u"[C25/30]", u"[B450C]"},
        {"Calcestruzzo  ", u"Calcestruzzo [C25/30]", u"Calcestruzzo [B450C]"},
        {"Classe [C20/25] ordinario", u"Classe [C25/30] ordinario", u"Classe [B450C] ordinario"},
        {"Classe [] fine", u"Classe [C25/30] fine", u"Classe [B450C] fine"},
        {std::string(60, 'x'), std::u16string(55, u'x') + u"[C25/30]",
         std::u16string(56, u'x') + u"[B450C]"},
    };
    // Stops at the first zero unit. A description that fills the whole array has none, and then
    // the end of the array bounds the text.
    const auto description = [](const MaterialRecord& m) {
        return std::u16string(m.description,
                              std::find(std::begin(m.description), std::end(m.description), 0));
    };
    for (const Described& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each round needs a fresh job, since the confirmed wizard of the round before has left
        // its packets in the store.
        start(2);
        script.classChoices = {5, 2}; // C25/30, then B450C (the list shows B450A first)
        // Both references are used after the second page has been queued, so this relies on
        // expectParameterPage leaving earlier pages in place when it adds one.
        auto& concrete = script.expectParameterPage(10063, 10063, FirstFlags);
        auto& steel = script.expectParameterPage(10065, 10065, LastFlags);
        if (!c.typed.empty()) {
            // Typed ahead of the click, because choosing the class replaces the bracketed part of
            // the text that is in the description at that moment.
            concrete.type(2, c.typed);
            steel.type(2, c.typed);
        }
        concrete.click(3).answers(2).press(Next);
        steel.click(3).answers(2).press(Finish);
        ASSERT_EQ(run(), 1);
        EXPECT_EQ(description(stored(MaterialRecord::ConcretePacket)), c.concrete);
        EXPECT_EQ(description(stored(MaterialRecord::SteelPacket)), c.steel);
        // The script is shared by all rounds, so a page left unplayed here would be met by the
        // next one.
        EXPECT_EQ(script.unplayed(), 0);
    }
}

TEST_F(MaterialWizard, CancelledClassListUnticksTheBox) {
    start(2);
    int32_t shown = -1, rckControl = -1;
    script.expectParameterPage(10063, 10063, FirstFlags)
        .click(3)
        .edit([&](InputDescriptor& d) {
            shown = CellInt(d, 3);
            rckControl = ItemWord(d, inputword::ItemControls, 5);
        })
        .press(Cancel);
    script.classChoices = {0};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.classListsShown, 1);
    EXPECT_EQ(shown, 0);
    // 102 in place of the 200 seen after a class is chosen: with the list cancelled, the strength
    // can still be typed.
    EXPECT_EQ(rckControl, 102);
}

// Each refused page stays open and adds one message box. Equal strains in items 9 and 10 are
// refused until item 9 moves to -0.2, nearer zero than -0.35; on the steel page an ultimate
// strength of 400 MPa is below the 450 MPa yield.
TEST_F(MaterialWizard, LimitStateChecksOnConfirmation) {
    start(2);
    put(goodSteel(), MaterialRecord::SteelPacket);
    double shownFck = 0;
    MaterialRecord concrete = goodConcrete();
    concrete.limitState[1] = 1.0; // fck is shown from the ratio whatever was stored
    put(concrete, MaterialRecord::ConcretePacket);
    script.expectParameterPage(10063, 10063, FirstFlags)
        .edit([&](InputDescriptor& d) { shownFck = CellReal(d, 6); })
        .type(9, "-0.35")
        .type(10, "-0.35")
        .press(Next)
        .staysOpen()
        .type(9, "-0.2")
        .press(Next);
    script.expectParameterPage(10065, 10065, LastFlags)
        .type(6, "400000000")
        .press(Finish)
        .staysOpen()
        .press(Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_NEAR(shownFck, 0.83 * 30e6, 1e-6);
    // Fatal on a mismatch, because the lines below index both boxes.
    ASSERT_EQ(script.messageBoxes.size(), 2u);
    EXPECT_NE(script.messageBoxes[0].text.find("Deformazioni incongruenti"), std::string::npos);
    EXPECT_NE(script.messageBoxes[1].text.find("valore non ammesso"), std::string::npos);
}

TEST_F(MaterialWizard, AnnullaRestoresBothPacketsByteForByte) {
    start(1);
    put(goodConcrete(), MaterialRecord::ConcretePacket);
    put(goodSteel(), MaterialRecord::SteelPacket, 3, 7); // attributes kept as they were
    // Taken after both puts and before the wizard runs, so it holds the attributes 3 and 7 as well
    // as the records.
    const test::JobState before = test::TakeJobState();
    script.expectParameterPage(10063, 10063, FirstFlags).type(2, "Calcestruzzo B").press(Next);
    script.expectParameterPage(10065, 10065, LastFlags)
        .type(4, "500000000")
        .press(dialogresult::Back);
    // Back shows the concrete page a second time, and every showing needs its own entry in the
    // script. By now both pages carry changes, so this Cancel has two packets to put back.
    script.expectParameterPage(10063, 10063, FirstFlags).press(Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
}

TEST_F(MaterialWizard, AnotherResultStops) {
    start(1);
    test::ScriptedDialogs plain;
    // A result the wizard has no branch for must end in the fatal stop naming InputMAT, not be
    // taken for a confirmation or a cancel.
    plain.dialogResults.push_back(7);
    int32_t answer = 0;
    EXPECT_FATAL_STOP(InputMAT(answer), "InputMAT");
}

} // namespace
} // namespace ruv
