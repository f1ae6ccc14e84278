// The checks of the model and load tables: tables of bad rows with the texts they must give,
// clean tables that leave no finding and no heading, and damaged packets read within bounds.
#include "analysis/InputChecks.h"

#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"
#include "tests/analysis/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ruv {
namespace {

// Every ordered comparison with NaN is false, so a rule written as "refuse when x < 0" would let
// it through. The rows that hold it make sure the checks ask for a good value instead of looking
// for a bad one.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// UTF-8 of a list text, so that failures print readably.
std::string utf8(const std::u16string& text) {
    // Each 16-bit unit is encoded by itself, which holds for texts without surrogate pairs. For
    // example è, 0xE8, takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x28 gives 0xA8.
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Units from 0x800 up need three bytes: the top 4 bits, the middle 6 and the low 6.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

using Lines = std::vector<std::string>;

// Headings show as "# text", errors as the text itself, warnings as "? text".
const std::string Blank = "#  ";

// Fixture that joins the model store of the base class with one message list. A test puts tables
// into the store, runs a check on the list and compares the list as plain lines, so order,
// severity and wording are all tested at once. Tables stay in the store until they are put again
// or deleted, which lets a test change one table and keep the others.
class InputChecksTest : public test::ModelStore {
protected:
    // The store is set up before the list, and TearDown undoes the two in reverse order.
    void SetUp() override {
        ModelStore::SetUp();
        MessageListInit(list);
    }
    void TearDown() override {
        MessageListFree(list);
        ModelStore::TearDown();
    }

    // Turns the list into comparable strings, one per entry in list order. A severity that is
    // neither heading nor warning gets no prefix, so a finding that changes from error to warning
    // makes the comparison fail even when its text is the same.
    Lines lines() const {
        Lines out;
        for (int32_t i = 0; i < MessageListCount(list); ++i) {
            const int32_t severity = MessageListEntryAt(list, i).severity;
            const std::string prefix =
                severity == msg::Heading ? "# " : (severity == msg::Warning ? "? " : "");
            out.push_back(prefix + utf8(MessageListText(list, i)));
        }
        return out;
    }
    // Empties the list before the check, so the returned lines come from this call alone. Tests
    // that want the entries of several checks together, or entries that stood there before, call
    // the checks directly and then use lines().
    template <class Check> Lines run(Check check) {
        MessageListTruncate(list, 0);
        check(list);
        return lines();
    }

    // A clean beam as the model generation makes it: nodes 1..n+1 at the span ends, every
    // support fixed vertically and axially, one elastic support and one member per span.
    void putBeam(const std::vector<double>& spans) {
        // Node positions are the running sum of the spans: {4.0, 5.0} gives 0, 4 and 9. A member
        // length taken back from these positions can therefore differ from the typed span by a
        // rounding step.
        std::vector<double> zs{0.0};
        for (double span : spans) {
            zs.push_back(zs.back() + span);
        }
        putNodes(zs);
        std::vector<NodeRestraint> restraints;
        std::vector<int32_t> nodeCodes;
        // Codes start at 1 and follow the row order, so in these tables code and row number are
        // the same. The three restraint codes after the node code are vertical, axial and
        // rotation.
        for (std::size_t i = 0; i < zs.size(); ++i) {
            const auto code = static_cast<int32_t>(i + 1);
            restraints.push_back(NodeRestraint{code, 1, 1, 0});
            nodeCodes.push_back(code);
        }
        put(restraints);
        putSprings(nodeCodes, 0.0, 0.0, 0.0);
        std::vector<std::pair<int32_t, int32_t>> ends;
        std::vector<MemberProps> properties;
        // There is one member fewer than nodes: member i joins nodes i and i + 1 and has its own
        // property row with the same code. With spans {4.0, 5.0} the members are 1-2 and 2-3.
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const auto code = static_cast<int32_t>(i + 1);
            ends.emplace_back(code, code + 1);
            properties.push_back(props(code, 0.12, 0.0036, 0.0, 3.0e10, 1.3e10));
        }
        putMembers(ends, properties);
    }

    // count rows of the packet, whatever bytes the rows hold.
    template <class Row> void putRows(int32_t id, const std::vector<Row>& rows) {
        // Byte size and row count are separate arguments of the packet. Here both come from the
        // same vector and agree; the tests of damaged packets call BoxPacketPut themselves to make
        // them disagree.
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                     static_cast<int32_t>(rows.size()), id, 0);
    }
    void setConditions(int32_t count) {
        // The rows are all zero, since the tests vary just how many conditions there are.
        std::vector<LoadConditionRecord> rows(static_cast<std::size_t>(count),
                                              LoadConditionRecord{});
        putRows(LoadConditionRecord::Packet, rows);
    }
    // Association rows of the given number of coefficients each.
    void putAssociations(int32_t id, int32_t rows, int32_t coefficients) {
        // The row length depends on the number of coefficients, so the table is built as raw
        // bytes: rows times RowSize(coefficients). Passing a number other than the number of load
        // conditions gives a table whose size does not fit the model.
        const std::vector<std::byte> bytes(
            static_cast<std::size_t>(rows * association::RowSize(coefficients)), std::byte{0});
        BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), rows, id, 0);
    }
    std::vector<MemberLoadRow> storedMemberLoads(int32_t condition) {
        int32_t size = 0, count = 0, attribute2 = 0;
        // Reads the table back from the store, to see what a check has written into it. The number
        // of bytes copied follows from the stored row count, so this may be used just on packets
        // that really hold all the rows they claim, as those made by putRows do.
        const std::byte* data =
            BoxPacketControl(size, count, MemberLoadRow::PacketBase + condition, attribute2);
        std::vector<MemberLoadRow> rows(static_cast<std::size_t>(count));
        std::memcpy(rows.data(), data, rows.size() * sizeof(MemberLoadRow));
        return rows;
    }

    MessageList list{};
};

// --- Code rule -------------------------------------------------------------------------------

TEST_F(InputChecksTest, NodeCodesFollowTheCodeRule) {
    // Row 2 repeats in row 3 and is reported at the earlier of the two. Row 4 has the code 0, and
    // row 5 has 100000, one above the highest code that passes, 99999.
    putNodes({0, 1, 2, 3, 4}, {1, 2, 2, 0, 100000});
    EXPECT_EQ(run(ControlCN),
              (Lines{"Riga 2: numero elemento 2 duplicato", "Riga 4: codice negativo o nullo",
                     "Riga 5: codice oltre il valore massimo"}));

    // A code three times is reported at each of its rows but the last; the limits pass.
    putNodes({0, 1, 2, 3, 4}, {7, -3, 7, 99999, 7});
    EXPECT_EQ(run(ControlCN),
              (Lines{"Riga 1: numero elemento 7 duplicato", "Riga 2: codice negativo o nullo",
                     "Riga 3: numero elemento 7 duplicato"}));

    // Without a list of codes the nodes get valid codes of their own, so the same check has
    // nothing to report.
    putNodes({0, 4, 9});
    EXPECT_EQ(run(ControlCN), Lines{});
}

TEST_F(InputChecksTest, NoNodesIsReportedWithoutHeading) {
    // Nothing has been put into the store yet, so a missing node table and one without usable rows
    // must give the same text.
    EXPECT_EQ(run(ControlCN), Lines{"Numero nodi uguale a zero"});
    // A row count that the packet cannot hold counts only the rows that are there.
    BoxPacketPut(nullptr, 0, 3, NodeRecord::Packet, 0);
    EXPECT_EQ(run(ControlCN), Lines{"Numero nodi uguale a zero"});
}

TEST_F(InputChecksTest, CodeRuleOnRawRowsReadsTheFirstWordOfEachRow) {
    // The columns after the code hold repeated values on purpose. Stepping by one word instead of
    // by the row size would read 4, 9, 9 as the codes and report a duplicate 9; stepping by whole
    // rows reads 4, 0, 4.
    const std::vector<NodeRestraint> rows{{4, 9, 9, 9}, {0, 4, 4, 4}, {4, 1, 1, 1}};
    ControlCodes(list, reinterpret_cast<const std::byte*>(rows.data()), 3,
                 static_cast<int32_t>(sizeof(NodeRestraint)));
    EXPECT_EQ(lines(),
              (Lines{"Riga 1: numero elemento 4 duplicato", "Riga 2: codice negativo o nullo"}));
}

TEST_F(InputChecksTest, ReferenceChecksNameRowAndCode) {
    // Two spans give three nodes, restraints and supports and two members, so code 2 exists in
    // each table asked below and code 40 in none.
    putBeam({4.0, 5.0});
    struct Case {
        // All the reference checks share this signature: the list, the row number to name in the
        // text, and the code to look up. This lets one loop run them all.
        int32_t (*check)(MessageList&, int32_t, int32_t);
        std::string text;
    };
    const Case cases[] = {
        {ControlRefNode, "Riga 6: nodo codice 40 non trovato"},
        {ControlRef2103, "Riga 6: nodo vincolato codice 40 non trovato"},
        {ControlRef2201, "Riga 6: elemento codice 40 non trovato"},
        {ControlRef2202, "Riga 6: grandezza codice 40 non trovata"},
        {ControlRef2221, "Riga 6: elemento codice 40 non trovato"},
        {ControlRef2222, "Riga 6: grandezza codice 40 non trovata"},
    };
    for (const Case& c : cases) {
        MessageListTruncate(list, 0);
        // A missing code returns 0 and leaves one finding. A code that is there returns a non-zero
        // value and leaves the list alone; code 2 stands in the second row here, so the expected 2
        // is its code as well as its row number.
        EXPECT_EQ(c.check(list, 6, 40), 0);
        EXPECT_EQ(lines(), Lines{c.text});
        MessageListTruncate(list, 0);
        EXPECT_EQ(c.check(list, 6, 2), 2);
        EXPECT_EQ(lines(), Lines{});
    }
}

// --- Restraints ------------------------------------------------------------------------------

TEST_F(InputChecksTest, RestraintFindings) {
    // The node table stays the same for all cases, and each case replaces the restraint table.
    putNodes({0, 4, 9});
    const std::string Title = "# VINCOLI DEI NODI";
    struct Case {
        const char* name;
        std::vector<NodeRestraint> rows;
        Lines expected;
    };
    // The first number after the node code is the vertical restraint: 0 is free, while 1 and 2
    // both hold the beam, as "free ends" shows with its codes 0, 1, 2. Two vertical restraints are
    // enough, or one together with a fixed rotation as in the cantilever. Inner means neither the
    // first nor the last row of this table: in "one vertical restraint" node 2 is free in the last
    // row and draws no finding about inner supports, although the model has a node 3 beyond it.
    const Case cases[] = {
        {"all fixed", {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {}},
        {"free inner support",
         {{1, 1, 1, 0}, {2, 0, 1, 0}, {3, 1, 1, 0}},
         {Blank, Title,
          "Tipo appoggio 2: i \"nodi\" interni non possono essere dichiarati liberi (il valore 0 "
          "non è valido)"}},
        {"free ends", {{1, 0, 1, 0}, {2, 1, 1, 0}, {3, 2, 1, 0}}, {}},
        {"one vertical restraint",
         {{1, 1, 1, 0}, {2, 0, 1, 0}},
         {Blank, Title, "Vincoli trave insufficienti"}},
        {"cantilever fixed end", {{1, 1, 1, 1}, {2, 0, 1, 0}}, {}},
        {"no restraint at all",
         {{1, 0, 1, 0}, {2, 0, 1, 0}},
         {Blank, Title, "Vincoli trave insufficienti"}},
        {"wrong codes, links refused",
         {{1, 3, 1, 0}, {2, 1, -1, 0}, {3, 1, 1, 5}},
         {Blank, Title, "Riga 1: codice 3 errato", "Riga 2: codice -1 errato",
          "Riga 3: codice 5 errato"}},
        {"node not found",
         {{1, 1, 1, 0}, {8, 1, 1, 0}},
         {Blank, Title, "Riga 2: nodo codice 8 non trovato"}},
        {"duplicate node",
         {{1, 1, 1, 0}, {1, 1, 1, 0}},
         {Blank, Title, "Riga 1: numero elemento 1 duplicato"}},
    };
    for (const Case& c : cases) {
        // Replaces the restraints of the case before; the case name is printed when the comparison
        // fails.
        put(c.rows);
        EXPECT_EQ(run(ControlVN), c.expected) << c.name;
    }
}

TEST_F(InputChecksTest, NoRestraintTableLeavesTheBeamUnsupported) {
    // An absent table counts as no vertical restraint at all, so the result is the same as for a
    // table where both ends are free.
    EXPECT_EQ(run(ControlVN), (Lines{Blank, "# VINCOLI DEI NODI", "Vincoli trave insufficienti"}));
}

TEST_F(InputChecksTest, HeadingsAreSeverityZeroAndFindingsErrors) {
    // Code 7 in row 1 is the single mistake, so the list must hold the blank heading, the title
    // and one error. The error counter must come to 1, which shows that headings are not counted.
    putNodes({0, 4});
    put(std::vector<NodeRestraint>{{1, 7, 1, 0}, {2, 1, 1, 0}});
    ControlVN(list);
    ASSERT_EQ(MessageListCount(list), 3);
    EXPECT_EQ(MessageListEntryAt(list, 0).severity, msg::Heading);
    EXPECT_EQ(MessageListEntryAt(list, 1).severity, msg::Heading);
    EXPECT_EQ(MessageListEntryAt(list, 2).severity, msg::Error);
    EXPECT_EQ(list.errors, 1);
}

// --- Elastic supports ------------------------------------------------------------------------

TEST_F(InputChecksTest, CleanModelGivesNoFindingAndNoHeading) {
    // The four checks run one after the other on the same list without emptying it, so a heading
    // left behind by any of them would show in the final comparison.
    putBeam({4.0, 5.0, 6.0});
    ControlCN(list);
    ControlVN(list);
    ControlE0(list);
    ControlE2(list);
    EXPECT_EQ(lines(), Lines{});
    EXPECT_EQ(list.errors, 0);
}

// The columns of a support row are its code, node, class, linear property and non-linear property.
// A non-linear code is refused by itself, and then the missing linear property is not reported as
// well: "non-linear only" gives one finding, not two.
TEST_F(InputChecksTest, ElasticSupportIncidenceFindings) {
    putBeam({4.0, 5.0});
    const std::string Title = "# INCIDENZE SUPPORTI ELASTICI";
    struct Case {
        const char* name;
        SpringRecord row;
        Lines expected;
    };
    // The beam has constants with codes 1 to 3, so property 5 or 6 is not found, while property 0
    // means that none was declared. The last case fixes the order of the findings within a row:
    // node, property, class, non-linear property.
    const Case cases[] = {
        {"clean", {1, 1, 1, 1, 0}, {}},
        {"node missing", {1, 9, 1, 1, 0}, {Title, "Riga 1: nodo codice 9 non trovato"}},
        {"no property", {1, 1, 1, 0, 0}, {Title, "Riga 1: grandezza non dichiarata"}},
        {"constants missing", {1, 1, 1, 5, 0}, {Title, "Riga 1: grandezza codice 5 non trovata"}},
        {"class 2", {1, 1, 2, 1, 0}, {Title, "Riga 1: codice classe elemento oltre i limiti"}},
        {"non-linear only", {1, 1, 1, 0, 3}, {Title, "Riga 1: grandezza non lineare non ammessa"}},
        {"everything wrong",
         {1, 9, 0, 6, 3},
         {Title, "Riga 1: nodo codice 9 non trovato", "Riga 1: grandezza codice 6 non trovata",
          "Riga 1: codice classe elemento oltre i limiti",
          "Riga 1: grandezza non lineare non ammessa"}},
    };
    for (const Case& c : cases) {
        // The second row is always valid, so the findings must come from row 1 alone.
        put(std::vector<SpringRecord>{c.row, {2, 2, 1, 2, 0}});
        EXPECT_EQ(run(ControlE0), c.expected) << c.name;
    }
}

TEST_F(InputChecksTest, SpringConstantsFindings) {
    // A constants row is the code, then KY, KZ and the rotational stiffness. A zero rotational
    // stiffness is allowed, a negative one is refused, and NaN gets the same text as a negative
    // value.
    putBeam({4.0});
    put(std::vector<SpringConstants>{{1, 0.0, 0.0, 1.0e6}, {2, 0.0, 0.0, -5.0}});
    EXPECT_EQ(run(ControlE0), (Lines{"# GRANDEZZE SUPPORTI ELASTICI: Elemento elastico lineare",
                                     "Riga 2: grandezza negativa"}));
    put(std::vector<SpringConstants>{{1, 0.0, 0.0, NaN}, {2, 0.0, 0.0, 0.0}});
    EXPECT_EQ(run(ControlE0), (Lines{"# GRANDEZZE SUPPORTI ELASTICI: Elemento elastico lineare",
                                     "Riga 1: grandezza negativa"}));

    // No mask writes KY or KZ: a damaged document gets a finding, never a stop.
    const Lines yz{"# GRANDEZZE SUPPORTI ELASTICI: Elemento elastico lineare",
                   "Riga 2: rigidezza del supporto elastico in direzione Y o Z non ammessa"};
    // KY and KZ must be exactly zero, whatever the sign: 1.0 and -2.0 give the same finding, and
    // the negative KZ does not add the text for negative values.
    put(std::vector<SpringConstants>{{1, 0.0, 0.0, 0.0}, {2, 1.0, 0.0, 0.0}});
    EXPECT_EQ(run(ControlE0), yz);
    put(std::vector<SpringConstants>{{1, 0.0, 0.0, 0.0}, {2, 0.0, -2.0, 0.0}});
    EXPECT_EQ(run(ControlE0), yz);
}

// --- Members ---------------------------------------------------------------------------------

TEST_F(InputChecksTest, MemberIncidenceFindings) {
    // Nodes 2 and 3 share the position 4, so a member between them has valid end nodes but no
    // length. The property table holds code 1 alone.
    putNodes({0, 4, 4, 9});
    put(std::vector<MemberProps>{props(1, 0.12, 0.0036, 0.0, 3e10, 1.3e10)});
    const std::string Title = "# INCIDENZE ASTE";
    const std::string Class = "Riga 1: codice classe elemento oltre i limiti";
    struct Case {
        const char* name;
        MemberRecord row;
        Lines expected;
    };
    // The columns are code, two end nodes, class, order, linear property and non-linear property.
    // One mistake can bring more than one line: a missing end node also leaves the length at zero,
    // and class 3 is expected to be reported twice. Class 2 asks for a non-linear property, yet
    // both the class and that property are refused here, so neither class 2 case passes.
    const Case cases[] = {
        {"clean", {1, 1, 2, 1, 1, 1, 0}, {}},
        {"order 2 passes", {1, 1, 2, 1, 2, 1, 0}, {}},
        {"end node missing",
         {1, 1, 8, 1, 1, 1, 0},
         {Title, "Riga 1: nodo codice 8 non trovato", "Riga 1: lunghezza asta nulla"}},
        {"coinciding nodes", {1, 2, 3, 1, 1, 1, 0}, {Title, "Riga 1: lunghezza asta nulla"}},
        {"class 3 twice", {1, 1, 2, 3, 1, 1, 0}, {Title, Class, Class}},
        {"class 2 without non-linear code",
         {1, 1, 2, 2, 1, 1, 0},
         {Title, "Riga 1: grandezza classe 2 non dichiarata", Class}},
        {"class 2 with non-linear code",
         {1, 1, 2, 2, 1, 0, 4},
         {Title, Class, "Riga 1: grandezza non lineare non ammessa"}},
        {"order 0",
         {1, 1, 2, 1, 0, 1, 0},
         {Title, "Riga 1: codice ordine elemento oltre i limiti"}},
        {"no linear property",
         {1, 1, 2, 1, 1, 0, 0},
         {Title, "Riga 1: grandezza classe 1 non dichiarata"}},
        {"property missing",
         {1, 1, 2, 1, 1, 9, 0},
         {Title, "Riga 1: grandezza codice 9 non trovata"}},
    };
    for (const Case& c : cases) {
        put(std::vector<MemberRecord>{c.row});
        EXPECT_EQ(run(ControlE2), c.expected) << c.name;
    }
}

TEST_F(InputChecksTest, MemberPropertyFindingsInOrder) {
    putBeam({4.0});
    const std::string Title = "# GRANDEZZE ASTE: Elemento elastico lineare";
    // The columns are code, area, inertia, shear factor, E, G, specific weight and damping. The
    // findings do not follow them: the shear factor stands before E and G in the row but is
    // reported after both.
    put(std::vector<MemberProps>{{1, -1.0, 0.0, -0.1, 0.0, -1.0, -1.0, -0.5}});
    EXPECT_EQ(
        run(ControlE2),
        (Lines{Title, "Riga 1: area negativa o nulla", "Riga 1: momento di inerzia negativo",
               "Riga 1: modulo elastico E negativo o nullo",
               "Riga 1: modulo elastico G negativo o nullo", "Riga 1: fattore di taglio negativo",
               "Riga 1: peso specifico negativo", "Riga 1: coefficiente di viscosità negativo"}));

    // J = 0 is reported although the text says negative; zeros pass where a value may be 0.
    put(std::vector<MemberProps>{{1, 0.12, 0.0, 0.0, 3e10, 1.3e10, 0.0, 0.0}});
    // Shear factor, specific weight and damping are zero in this row too and must stay without a
    // finding.
    EXPECT_EQ(run(ControlE2), (Lines{Title, "Riga 1: momento di inerzia negativo"}));

    // A span without a section gives A = 0 and J = 0; a NaN never passes.
    put(std::vector<MemberProps>{{1, 0.0, 0.0, 0.0, NaN, 1.3e10, 25000.0, 0.0}});
    EXPECT_EQ(run(ControlE2),
              (Lines{Title, "Riga 1: area negativa o nulla", "Riga 1: momento di inerzia negativo",
                     "Riga 1: modulo elastico E negativo o nullo"}));
}

TEST_F(InputChecksTest, MemberGroupsKeepOnlyTheirOwnHeadings) {
    putBeam({4.0, 5.0});
    // Both property rows have the code 1. This gives one mistake in each group: member 2 no longer
    // finds its property 2, and the property table holds a duplicate. Each group must then show
    // its own title directly above its own finding.
    put(std::vector<MemberProps>{props(1, 0.12, 0.0036, 0.0, 3e10, 1.3e10),
                                 props(1, 0.12, 0.0036, 0.0, 3e10, 1.3e10)});
    EXPECT_EQ(run(ControlE2), (Lines{"# INCIDENZE ASTE", "Riga 2: grandezza codice 2 non trovata",
                                     "# GRANDEZZE ASTE: Elemento elastico lineare",
                                     "Riga 1: numero elemento 1 duplicato"}));
}

// --- Load conditions and coefficients --------------------------------------------------------

TEST_F(InputChecksTest, LoadConditionCount) {
    // The same text serves both ends of the range, so no conditions and nine conditions are
    // reported alike.
    const std::string Text = "Numero condizioni di carico separate uguale a zero o maggiore del "
                             "massimo consentito";
    EXPECT_EQ(run(ControlDCCS), Lines{Text});
    // The lowest and the highest count that are accepted.
    for (const int32_t count : {1, 8}) {
        setConditions(count);
        EXPECT_EQ(run(ControlDCCS), Lines{}) << count;
    }
    setConditions(9);
    EXPECT_EQ(run(ControlDCCS), Lines{Text});

    // The uniform-loads mode always has its two conditions.
    BoxPacketDelete(LoadConditionRecord::Packet);
    // The condition table has been deleted just before, so the check can pass on this mode alone
    // and not on rows left from the counts above.
    Document().block.UniformLoads = 1;
    EXPECT_EQ(run(ControlDCCS), Lines{});
}

TEST_F(InputChecksTest, PermanentAssociationsNeedExactlyOneRow) {
    const Lines refused{"Numero associazioni di carico permanenti uguale a zero o maggiore del "
                        "massimo consentito"};
    // The association rows below have two coefficients to match these two conditions, so the row
    // count is the one thing that can be wrong in them.
    setConditions(2);
    EXPECT_EQ(run(ControlCACP), refused);
    putAssociations(association::PermanentPacket, 1, 2);
    EXPECT_EQ(run(ControlCACP), Lines{});
    putAssociations(association::PermanentPacket, 2, 2);
    EXPECT_EQ(run(ControlCACP), refused);
    // One row claimed in a packet too small to hold any.
    BoxPacketPut(std::vector<std::byte>(100).data(), 100, 1, association::PermanentPacket, 0);
    // The claimed count of 1 would be right; the check must also compare it with the bytes that
    // are there.
    EXPECT_EQ(run(ControlCACP), refused);
}

TEST_F(InputChecksTest, VariableAssociationRowsAndCoefficients) {
    const Lines badCount{"Numero associazioni di carico variabili uguale a zero o maggiore del "
                         "massimo consentito"};
    const Lines badCoefficients{"Coefficienti di associazione carichi variabili: numero "
                                "condizioni di carico separate non corrispondente"};
    // From here on a row has to hold exactly two coefficients.
    setConditions(2);
    EXPECT_EQ(run(ControlCACV), badCount);
    // Between 1 and 16 rows are accepted, so 16 passes and 17 is refused.
    putAssociations(association::VariablePacket, 16, 2);
    EXPECT_EQ(run(ControlCACV), Lines{});
    putAssociations(association::VariablePacket, 17, 2);
    EXPECT_EQ(run(ControlCACV), badCount);
    putAssociations(association::VariablePacket, 1, 2);
    EXPECT_EQ(run(ControlCACV), Lines{});

    // Two rows are within the limits, so the count passes and the size decides: rows made for
    // three coefficients do not match two conditions.
    putAssociations(association::VariablePacket, 2, 3);
    EXPECT_EQ(run(ControlCACV), badCoefficients);
    // Five rows claimed, three there.
    const std::vector<std::byte> three(static_cast<std::size_t>(3 * association::RowSize(2)));
    BoxPacketPut(three.data(), static_cast<int32_t>(three.size()), 5, association::VariablePacket,
                 0);
    // Five is an allowed count, so this is reported as a mismatch of the coefficients and not as a
    // wrong number of rows.
    EXPECT_EQ(run(ControlCACV), badCoefficients);
    // A row a few bytes longer than one coefficient per condition.
    const std::vector<std::byte> odd(static_cast<std::size_t>(association::RowSize(2) + 3));
    BoxPacketPut(odd.data(), static_cast<int32_t>(odd.size()), 1, association::VariablePacket, 0);
    // The size must fit exactly. Three extra bytes are too few for another coefficient, but
    // rounding them away would accept a table that does not match the model.
    EXPECT_EQ(run(ControlCACV), badCoefficients);
}

TEST_F(InputChecksTest, PartialCoefficients) {
    const Lines refused{"Coefficienti parziali per le azioni incongruenti o errati"};
    struct Case {
        double gGf, gGsf, gQf, gQsf;
        bool accepted;
    };
    // The accepted rows show the limits: gGf may equal gGsf, as in 1.3 and 1.3, but not exceed it,
    // as 1.4 does, and it may not be 0; gQf must be 0, so 0.1 is refused; gQsf may be 1.0 but not
    // 0.99. NaN in gGf, gGsf or gQsf is refused.
    const Case cases[] = {
        {1.0, 1.3, 0.0, 1.5, true},  {1.3, 1.3, 0.0, 1.0, true},  {0.0, 1.3, 0.0, 1.5, false},
        {1.4, 1.3, 0.0, 1.5, false}, {1.0, 1.3, 0.1, 1.5, false}, {1.0, 1.3, 0.0, 0.99, false},
        {NaN, 1.3, 0.0, 1.5, false}, {1.0, NaN, 0.0, 1.5, false}, {1.0, 1.3, 0.0, NaN, false},
    };
    for (const Case& c : cases) {
        // The array order is gGf, gGsf, gQf, gQsf. All four are written for each case, so nothing
        // carries over from the one before.
        DocumentBlock& block = Document().block;
        block.PartialCoefficients[0] = c.gGf;
        block.PartialCoefficients[1] = c.gGsf;
        block.PartialCoefficients[2] = c.gQf;
        block.PartialCoefficients[3] = c.gQsf;
        EXPECT_EQ(run(ControlCPAU), c.accepted ? Lines{} : refused)
            << c.gGf << " " << c.gGsf << " " << c.gQf << " " << c.gQsf;
    }
}

// --- Load tables -----------------------------------------------------------------------------

TEST_F(InputChecksTest, OnlyConditionsWithFindingsShowTheirHeadings) {
    // The table of condition n lies in packet PacketBase + n, counted from 1. Condition 1 has one
    // row and is clean, condition 2 has no table and condition 3 has one row too many, so the
    // headings of the first two must vanish while the common title stays.
    setConditions(3);
    putRows(AccelerationRatioRow::PacketBase + 1, std::vector<AccelerationRatioRow>{{1.0, 0.0}});
    putRows(AccelerationRatioRow::PacketBase + 3,
            std::vector<AccelerationRatioRow>{{1.0, 0.0}, {0.5, 0.0}});
    EXPECT_EQ(
        run(ControlRA),
        (Lines{Blank, "# RAPPORTI DELLE ACCELERAZIONI", "# CONDIZIONE DI CARICO SEPARATA NUMERO 3",
               "Numero \"carichi\" rapporti di accelerazione oltre i limiti"}));

    // With a single row in condition 3 no finding is left, and the blank line and the title must
    // go as well.
    putRows(AccelerationRatioRow::PacketBase + 3, std::vector<AccelerationRatioRow>{{1.0, 0.0}});
    EXPECT_EQ(run(ControlRA), Lines{});
}

TEST_F(InputChecksTest, NodeLoadFindings) {
    // One span gives nodes 1 and 2, so the load at node 5 in row 3 has no node. Rows 1 and 2 share
    // node 1 and must not be taken for duplicates. Row 4 has its force in the Z column.
    putBeam({4.0});
    setConditions(1);
    // Several loads at one node are allowed.
    putRows(NodeLoadRow::PacketBase + 1, std::vector<NodeLoadRow>{{1, 1000.0, 0.0, 0.0},
                                                                  {1, 500.0, 0.0, 10.0},
                                                                  {5, 1000.0, 0.0, 0.0},
                                                                  {2, 0.0, 300.0, 0.0}});
    EXPECT_EQ(
        run(ControlQN),
        (Lines{Blank, "# CARICHI APPLICATI AI NODI", "# CONDIZIONE DI CARICO SEPARATA NUMERO 1",
               "Riga 3: nodo codice 5 non trovato", "Riga4: Carico in direzione Z non ammesso"}));
}

TEST_F(InputChecksTest, MemberLoadFindings) {
    // Member 1 of 5 m; member 2 between coinciding nodes.
    putNodes({0.0, 5.0, 5.0});
    // Member 1 runs from 0 to 5 m. Member 2 has both ends at 5 m, so no position along it can be
    // judged.
    put(std::vector<MemberRecord>{{1, 1, 2, 1, 1, 1, 0}, {2, 2, 3, 1, 1, 1, 0}});
    setConditions(1);
    const std::string Position = "Riga 1: posizione carico non ammessa";
    const std::string Order = "Riga 1: posizione carico incongruente";
    struct Case {
        const char* name;
        MemberLoadRow row;
        Lines findings;
    };
    // The columns are member, reference, direction, type, mode, two positions and two load values.
    // Mode 1 loads the whole member and ignores the positions, so -7 and 99 pass. Mode 2 tests
    // each end and then their order: 7 to 6 on 5 m gives two position findings and one for the
    // order. A concentrated load, type 1, uses the first position alone, so 5.0 followed by 0.0 is
    // not reversed. A NaN end is refused as a position but not reported for the order as well.
    const Case cases[] = {
        {"uniform from-to", {1, 2, 2, 2, 2, 1.0, 4.0, 1e4, 1e4}, {}},
        {"uniform whole member", {1, 2, 2, 2, 1, -7.0, 99.0, 1e4, 1e4}, {}},
        {"linear moment load", {1, 2, 4, 3, 2, 0.0, 5.0, 1e3, 2e3}, {}},
        {"concentrated at the ends", {1, 2, 2, 1, 0, 5.0, 0.0, 1e4, 0.0}, {}},
        {"concentrated at 0", {1, 2, 2, 1, 0, 0.0, 0.0, 1e4, 0.0}, {}},
        {"direction z",
         {1, 2, 3, 2, 1, 0.0, 5.0, 1e4, 1e4},
         {"Riga 1: direzione carico non ammessa"}},
        {"absolute reference",
         {1, 1, 2, 2, 1, 0.0, 5.0, 1e4, 1e4},
         {"Riga 1: sistema di riferimento carico non ammesso"}},
        {"type 0", {1, 2, 2, 0, 1, 0.0, 5.0, 1e4, 1e4}, {"Riga 1: tipo carico non ammesso"}},
        {"type 4, mode 5",
         {1, 2, 2, 4, 5, 0.0, 5.0, 1e4, 1e4},
         {"Riga 1: tipo carico non ammesso", "Riga 1: modo carico non ammesso"}},
        {"mode E", {1, 2, 2, 2, 3, 0.5, 0.5, 1e4, 1e4}, {"Riga 1: modo carico non ammesso"}},
        {"reversed", {1, 2, 2, 2, 2, 3.0, 2.0, 1e4, 1e4}, {Order}},
        {"end beyond", {1, 2, 2, 2, 2, 3.0, 6.0, 1e4, 1e4}, {Position}},
        {"both beyond", {1, 2, 2, 3, 2, -1.0, 6.0, 1e4, 1e4}, {Position, Position}},
        {"both beyond reversed", {1, 2, 2, 2, 2, 7.0, 6.0, 1e4, 1e4}, {Position, Position, Order}},
        {"zero length stretch", {1, 2, 2, 2, 2, 2.0, 2.0, 1e4, 1e4}, {Order}},
        {"concentrated before", {1, 2, 2, 1, 0, -0.1, 0.0, 1e4, 0.0}, {Position}},
        {"concentrated after", {1, 2, 2, 1, 0, 5.1, 0.0, 1e4, 0.0}, {Position}},
        {"concentrated NaN", {1, 2, 2, 1, 0, NaN, 0.0, 1e4, 0.0}, {Position}},
        {"uniform NaN end", {1, 2, 2, 2, 2, 1.0, NaN, 1e4, 1e4}, {Position}},
        {"member missing: no position test",
         {9, 2, 2, 1, 0, -4.0, 0.0, 1e4, 0.0},
         {"Riga 1: elemento codice 9 non trovato"}},
        {"member of no length: no position test", {2, 2, 2, 1, 0, 3.0, 0.0, 1e4, 0.0}, {}},
    };
    for (const Case& c : cases) {
        putRows(MemberLoadRow::PacketBase + 1, std::vector<MemberLoadRow>{c.row});
        Lines expected;
        // A clean row must leave an empty list, so the three headings are expected just when there
        // is something to report under them.
        if (!c.findings.empty()) {
            expected = {Blank, "# CARICHI APPLICATI ALLE ASTE",
                        "# CONDIZIONE DI CARICO SEPARATA NUMERO 1"};
            expected.insert(expected.end(), c.findings.begin(), c.findings.end());
        }
        EXPECT_EQ(run(ControlQ2), expected) << c.name;
    }
}

TEST_F(InputChecksTest, LoadAtTheTypedSpanEndIsAcceptedAndPutOnTheMember) {
    // Spans of 0.2 m and 8 m: the second member, from Z = 0.2 to Z = 0.2 + 8.0, comes out a
    // rounding step shorter than the 8 m typed for its span.
    putBeam({0.2, 8.0});
    const double length = (0.2 + 8.0) - 0.2;
    // Makes sure that the rounding really happens with these numbers. If the length came out as
    // exactly 8.0, the rest of the test would pass without testing the correction.
    ASSERT_LT(length, 8.0);
    setConditions(1);
    // Rows 1 and 2 use the typed 8.0 on a member slightly shorter than that, row 3 starts a
    // rounding step before the member, and row 4 fills the first member exactly. All of them are
    // within the tolerance.
    putRows(MemberLoadRow::PacketBase + 1,
            std::vector<MemberLoadRow>{{2, 2, 2, 2, 2, 1.0, 8.0, 1e4, 1e4},
                                       {2, 2, 2, 1, 0, 8.0, 0.0, 5e3, 0.0},
                                       {2, 2, 2, 3, 2, -1e-15, 4.0, 0.0, 1e3},
                                       {1, 2, 2, 2, 2, 0.0, 0.2, 1e4, 1e4}});
    EXPECT_EQ(run(ControlQ2), Lines{});
    // The check changes the load table itself, so the rows are read back from the store. Positions
    // just outside must now lie exactly on the member end, while positions inside and the load
    // values are unchanged.
    const std::vector<MemberLoadRow> stored = storedMemberLoads(1);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].z1, 1.0);
    EXPECT_EQ(stored[0].z2, length);
    EXPECT_EQ(stored[1].z1, length);
    EXPECT_EQ(stored[2].z1, 0.0);
    EXPECT_EQ(stored[2].z2, 4.0);
    EXPECT_EQ(stored[3].z2, 0.2);
    EXPECT_EQ(stored[0].q2, 1e4);

    // Beyond the tolerance the position is still refused and left as typed.
    const double beyond = length * (1.0 + 1e-7);
    // The position is about 8e-7 m past the end, roughly a hundred times the tolerance on this
    // member.
    putRows(MemberLoadRow::PacketBase + 1,
            std::vector<MemberLoadRow>{{2, 2, 2, 1, 0, beyond, 0.0, 5e3, 0.0}});
    EXPECT_EQ(run(ControlQ2), (Lines{Blank, "# CARICHI APPLICATI ALLE ASTE",
                                     "# CONDIZIONE DI CARICO SEPARATA NUMERO 1",
                                     "Riga 1: posizione carico non ammessa"}));
    EXPECT_EQ(storedMemberLoads(1)[0].z1, beyond);
}

TEST_F(InputChecksTest, LoadPositionTolerance) {
    struct Case {
        double z, length;
        bool inside;
        double position;
    };
    // The tolerance grows with the member length. On 5 m, 4e-9 outside passes and 6e-9 does not,
    // which fits a limit of 1e-9 times the length, or 5e-9. On 0.05 m the same rule gives 5e-11,
    // so 4e-11 passes and 1e-10 is refused, although 1e-10 would be well within the limit of the
    // longer member.
    const Case cases[] = {
        {0.0, 5.0, true, 0.0},         {5.0, 5.0, true, 5.0},
        {5.0 + 4e-9, 5.0, true, 5.0},  {-4e-9, 5.0, true, 0.0},
        {5.0 + 6e-9, 5.0, false, 0.0}, {-6e-9, 5.0, false, 0.0},
        {2.5, 5.0, true, 2.5},         {NaN, 5.0, false, 0.0},
        {-1e-10, 0.05, false, 0.0},    {0.05 + 4e-11, 0.05, true, 0.05},
    };
    for (const Case& c : cases) {
        double position = 0.0;
        EXPECT_EQ(LoadPositionInMember(c.z, c.length, position), c.inside) << c.z;
        // The corrected position is compared for accepted loads alone; the 0.0 in the refused rows
        // is just a filler.
        if (c.inside) {
            EXPECT_EQ(position, c.position) << c.z;
        }
    }
}

TEST_F(InputChecksTest, MemberLoadRowsBeyondThePacketAreNotRead) {
    putBeam({5.0});
    setConditions(1);
    // The packet claims 50 rows but holds the bytes of one. That row has a wrong direction, so the
    // single finding shows both that the row present is checked and that the reading stops after
    // it.
    const MemberLoadRow row{1, 2, 3, 2, 1, 0.0, 5.0, 1e4, 1e4};
    BoxPacketPut(&row, static_cast<int32_t>(sizeof row), 50, MemberLoadRow::PacketBase + 1, 0);
    EXPECT_EQ(run(ControlQ2), (Lines{Blank, "# CARICHI APPLICATI ALLE ASTE",
                                     "# CONDIZIONE DI CARICO SEPARATA NUMERO 1",
                                     "Riga 1: direzione carico non ammessa"}));
}

TEST_F(InputChecksTest, SettlementFindings) {
    putNodes({0.0, 4.0, 9.0});
    // Node 1 has the codes 1, 1, 0 and node 2 the codes 2, 1, 2. Node 3 exists but has no
    // restraint row, which separates the two lookups of the cases below.
    put(std::vector<NodeRestraint>{{1, 1, 1, 0}, {2, 2, 1, 2}});
    setConditions(1);
    const Lines headings{Blank, "# CEDIMENTI VINCOLI DEI NODI",
                         "# CONDIZIONE DI CARICO SEPARATA NUMERO 1"};
    struct Case {
        const char* name;
        std::vector<NodeSettlementRow> rows;
        Lines findings;
    };
    // A settlement row is the node and its vertical, axial and rotation components. A non-zero
    // component needs the restraint code 2: a fixed direction, code 1, and a free one, code 0, are
    // both refused with the same text. Zero components are not tested, so the first case passes
    // although the axial direction of node 2 is fixed. Node 7 is missing from both tables and
    // gives both findings.
    const Case cases[] = {
        {"on a prescribed DOF", {{2, 0.01, 0.0, 0.002}}, {}},
        {"on a fixed DOF",
         {{1, 0.01, 0.0, 0.0}},
         {"Riga 1: componente 1 di spostamento anelastico su vincolo non cedevole"}},
        {"axial and rotation on fixed and free DOFs",
         {{1, 0.0, 0.003, 0.001}},
         {"Riga 1: componente 2 di spostamento anelastico su vincolo non cedevole",
          "Riga 1: componente 3 di spostamento anelastico su vincolo non cedevole"}},
        {"node without restraint row",
         {{3, 0.01, 0.0, 0.0}},
         {"Riga 1: nodo vincolato codice 3 non trovato"}},
        {"node nowhere",
         {{7, 0.01, 0.0, 0.0}},
         {"Riga 1: nodo codice 7 non trovato", "Riga 1: nodo vincolato codice 7 non trovato"}},
        {"one row per node",
         {{2, 0.01, 0.0, 0.0}, {2, 0.02, 0.0, 0.0}},
         {"Riga 1: numero elemento 2 duplicato"}},
    };
    for (const Case& c : cases) {
        putRows(NodeSettlementRow::PacketBase + 1, c.rows);
        Lines expected;
        // The headings belong to the expected list just when the case has findings, as in the
        // member load test.
        if (!c.findings.empty()) {
            expected = headings;
            expected.insert(expected.end(), c.findings.begin(), c.findings.end());
        }
        EXPECT_EQ(run(ControlQAN), expected) << c.name;
    }
}

TEST_F(InputChecksTest, ElasticSupportDistortionFindings) {
    putBeam({4.0});
    // Support 2 has no linear property, so a distortion on it is reported as lying on a support
    // that is not linear. Support 3 does not exist.
    put(std::vector<SpringRecord>{{1, 1, 1, 1, 0}, {2, 2, 1, 0, 0}});
    setConditions(2);
    // The table belongs to condition 2 while condition 1 has none, so the heading must carry the
    // number 2. Support 1 stands in rows 1 and 4 and is reported as a duplicate at row 1; row 4 is
    // reported for its elongation along Z.
    putRows(
        SpringDistortionRow::PacketBase + 2,
        std::vector<SpringDistortionRow>{
            {1, 0.0, 0.0, 0.001}, {2, 0.0, 0.0, 0.001}, {3, 0.0, 0.0, 0.0}, {1, 0.0, 0.5, 0.0}});
    EXPECT_EQ(
        run(ControlQA0),
        (Lines{Blank, "# DISTORSIONI ANELASTICHE SUPPORTI ELASTICI",
               "# CONDIZIONE DI CARICO SEPARATA NUMERO 2", "Riga 1: numero elemento 1 duplicato",
               "Riga 2: distorsioni anelastiche su elemento codice 2 non lineare",
               "Riga 3: elemento codice 3 non trovato",
               "Riga4: Allungamento in direzione Z non ammesso"}));
}

TEST_F(InputChecksTest, MemberDistortionFindings) {
    putNodes({0.0, 4.0, 9.0});
    // Member 2 is of class 2 with a non-linear property and no linear one, which makes it the
    // member on which distortions are refused.
    put(std::vector<MemberRecord>{{1, 1, 2, 1, 1, 1, 0}, {2, 2, 3, 2, 1, 0, 1}});
    setConditions(1);
    // The first value of a row is the axial strain, which must be zero; the second one is allowed
    // on a linear member. Member 1 stands in rows 1 and 3, so the duplicate is reported at row 1.
    putRows(MemberDistortionRow::PacketBase + 1,
            std::vector<MemberDistortionRow>{{1, 0.0, 1e-4}, {2, 0.0, 1e-4}, {1, 1e-4, 0.0}});
    EXPECT_EQ(
        run(ControlQA2),
        (Lines{Blank, "# DISTORSIONI ANELASTICHE ASTE", "# CONDIZIONE DI CARICO SEPARATA NUMERO 1",
               "Riga 1: numero elemento 1 duplicato",
               "Riga 2: distorsioni anelastiche su elemento codice 2 non lineare",
               "Riga 3: Deformazione assiale non ammessa"}));
}

TEST_F(InputChecksTest, LoadTablesOfEveryConditionAreChecked) {
    putBeam({4.0});
    // No condition table is put here. The mode alone provides two conditions, and the finding in
    // the table of condition 2 shows that the loop takes its count from the mode too.
    Document().block.UniformLoads = 1;
    putRows(NodeLoadRow::PacketBase + 2, std::vector<NodeLoadRow>{{9, 1.0, 0.0, 0.0}});
    EXPECT_EQ(run(ControlQN), (Lines{Blank, "# CARICHI APPLICATI AI NODI",
                                     "# CONDIZIONE DI CARICO SEPARATA NUMERO 2",
                                     "Riga 1: nodo codice 9 non trovato"}));

    // More conditions than the load tables can have: those that exist are still checked.
    Document().block.UniformLoads = 0;
    // Twelve is above the limit of 8. The table of condition 2 is clean and the one of condition
    // 8, the last that can exist, has the mistake, so the loop must reach 8.
    setConditions(12);
    putRows(NodeLoadRow::PacketBase + 2, std::vector<NodeLoadRow>{{1, 1.0, 0.0, 0.0}});
    putRows(NodeLoadRow::PacketBase + 8, std::vector<NodeLoadRow>{{9, 1.0, 0.0, 0.0}});
    EXPECT_EQ(run(ControlQN), (Lines{Blank, "# CARICHI APPLICATI AI NODI",
                                     "# CONDIZIONE DI CARICO SEPARATA NUMERO 8",
                                     "Riga 1: nodo codice 9 non trovato"}));
    // The wrong number of conditions is reported by this check; the load check above gives no
    // finding for it.
    EXPECT_EQ(run(ControlDCCS), Lines{"Numero condizioni di carico separate uguale a zero o "
                                      "maggiore del massimo consentito"});
}

TEST_F(InputChecksTest, FindingsFollowEarlierEntriesOfTheList) {
    // A check takes off only its own headings, never what stood in the list before it.
    MessageListAdd(list, 10030, msg::Heading);
    // The checks are called directly, since run() would remove the entry added above. Both put up
    // headings for a clean beam and must take the list back to the length it had before them, not
    // to zero.
    putBeam({4.0});
    ControlVN(list);
    ControlE0(list);
    EXPECT_EQ(lines(), Lines{"# MAPPA DEGLI SPOSTAMENTI"});
}

} // namespace
} // namespace ruv
