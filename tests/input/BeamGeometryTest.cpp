// The beam geometry wizard played headless: spans inserted between others with the model
// rows following them, names taken from neighbours, sections shared by name, the undo on
// Annulla, the limits of the table and the checks of every page.
#include "input/BeamGeometry.h"

#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "frontend/pagerules/PageRules.h"
#include "input/InputProtocol.h"
#include "input/SectionPage.h"
#include "tests/support/BeamTables.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::JobState;
using test::PageScript;
using test::TakeJobState;
namespace result = dialogresult;

// Plays the geometry wizard from a script and compares the stored job with what was there before.
// A test puts a beam in place, queues the expected pages with their edits and buttons, calls
// InputGeoTra, and then reads the span packet and the model rows back. The pages come in a fixed
// order: spans, supports, beam ends, then one page for each distinct section name. The queue
// therefore has to match the number of names left after the edits. The last tests skip the dialogs
// and run the page checks on altered tables.
constexpr int32_t First = 2 + 8;
constexpr int32_t Middle = 2 + 4 + 8;
constexpr int32_t Last = 2 + 4 + 16;

// Two units: a letter and a counting character.
std::u16string labelOf(char16_t letter, int32_t second) {
    return std::u16string{letter, static_cast<char16_t>(second)};
}

// Clears 64 units and copies the name without a terminator, so the clearing is what ends the
// string. The name must be shorter than 64 units and the field at least 128 bytes long.
void setName(char16_t* field, const std::u16string& name) {
    std::memset(field, 0, 128);
    std::memcpy(field, name.data(), name.size() * 2);
}

// The test beam of the support library (spans, sections, supports and model rows).
void putBeam(const std::vector<double>& lengths, const std::vector<std::u16string>& names,
             bool withMembers = true) {
    test::PutBeam(lengths, names, withMembers);
}

// Goes by the packet's size and not by its row count, because one record follows the last span and
// carries the last support: a beam of 3 spans gives 4 records. Without a packet the size stays 0
// and the result is empty.
std::vector<SpanRecord> spans() {
    std::vector<SpanRecord> out;
    int32_t size = 0, count = 0, a2 = 0;
    const std::byte* data = BoxPacketControl(size, count, SpanRecord::Packet, a2);
    for (int32_t r = 0; r * static_cast<int32_t>(sizeof(SpanRecord)) < size; ++r) {
        SpanRecord record;
        std::memcpy(&record, data + r * sizeof record, sizeof record);
        out.push_back(record);
    }
    return out;
}

// Reads the first four bytes of each row as its code. The test beam numbers its model rows (101,
// 102 and so on), so the codes show which rows moved and where a new, zeroed row came in.
template <class Row> std::vector<int32_t> codes(int32_t id) {
    const auto rows = PacketRows<Row>::Stored(id);
    std::vector<int32_t> out;
    for (int32_t r = 1; r <= rows.count(); ++r) {
        int32_t code = 0;
        const Row row = *rows.row(r);
        std::memcpy(&code, &row, 4);
        out.push_back(code);
    }
    return out;
}

std::u16string name(const SpanRecord& r) {
    return std::u16string(r.section.name);
}

std::vector<std::string> findings(int32_t page) {
    return test::FindingTexts([page](MessageList& list) { ControlGeoTra(list, page); });
}

// Takes packets 8801 to 8804 out of a state, so that what the wizard leaves in them does not count
// as a difference. Both sides of a comparison have to go through here.
JobState withoutUndo(JobState state) {
    for (const int32_t id : {8801, 8802, 8803, 8804}) {
        state.packets.erase(id);
    }
    return state;
}

class BeamGeometry : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { test::EndInputJob(); }
    // Looked up at each call and not kept, so it also gives the current block after a test has
    // started another fresh job inside a loop.
    DocumentBlock& block() { return Document().block; }

    // Every page after the spans page, passed with Avanti, the last with the given button.
    // A new span's support has no width yet: newSupport is its row, 0 when there is none.
    void passRest(PageScript& dialogs, int32_t sections, int32_t newSupport = 0) {
        // With a new support the page is confirmed twice: the first Next is refused because the
        // width is still 0, then 0.3 is typed into column 3 of that row and the common press below
        // closes the page.
        auto& supports = dialogs.expectMask(10046, 10046, Middle);
        if (newSupport > 0) {
            supports.press(result::Next).staysOpen().type(3, "0.3", newSupport);
        }
        supports.press(result::Next);
        passEndsAndSections(dialogs, sections);
    }
    // The beam ends and the section pages, passed with Avanti and the last with Fine.
    static void passEndsAndSections(PageScript& dialogs, int32_t sections) {
        dialogs.expectParameterPage(10067, 10067, Middle).press(result::Next);
        // The count is that of distinct section names, not of spans: three spans named A, B and B
        // take two pages. Only the last of them has the Last buttons and is left with Finish.
        for (int32_t k = 1; k <= sections; ++k) {
            dialogs.expectParameterPage(10401, 10401, k == sections ? Last : Middle)
                .press(k == sections ? result::Finish : result::Next);
        }
    }
};

// The columns of the spans and supports pages, by their captions.
namespace column {
// The captions are matched as single-byte text. A hex escape runs on as long as hex digits follow,
// so \xA7 may stand before n or U, but before a letter from a to f the string would have to be
// split.
constexpr const char* Length = "Lunghezza[\xA7n]campata[\xA7n]([\xA7UdM])";
constexpr const char* Guard = "Coefficiente[\xA7n]momento[\xA7n]limite[\xA7n]di campata";
constexpr const char* Draw = "Disegna[\xA7n]sezione";
constexpr const char* Name = "Nome[\xA7n]sezione[\xA7n]associata";
constexpr const char* Type = "Tipo[\xA7n]appoggio";
constexpr const char* Reduction =
    "Coefficiente[\xA7n]riduzione[\xA7n]momento[\xA7n]di continuit\xE0";
constexpr const char* Width = "Larghezza[\xA7n]appoggio[\xA7n]([\xA7UdM])";
constexpr const char* Height = "Altezza[\xA7n]appoggio[\xA7n]([\xA7UdM])";
constexpr const char* Label = "Sigla[\xA7n]appoggio";
} // namespace column

// The state of the item captioned caption on an open page, with a failure when there is none.
test::FieldState stateOf(const InputDescriptor& d, const char* caption) {
    // Item 0 means that no item has the caption. EXPECT does not end the function, so the return
    // below keeps StateOf from being asked about item 0 and gives Disabled, next to the failure
    // already recorded.
    const int32_t item = test::ItemCaptioned(d, caption);
    EXPECT_NE(0, item) << caption << "\n" << test::DumpDescriptor(d);
    return item == 0 ? test::FieldState::Disabled : test::StateOf(d, item);
}

std::string shown(const InputDescriptor& d, const char* caption, int32_t row) {
    const int32_t item = test::ItemCaptioned(d, caption);
    EXPECT_NE(0, item) << caption;
    return item == 0 ? std::string() : test::ShownText(d, item, row);
}

// What the spans page shows and what each of its columns stores: a refused value keeps the
// cell, the name is stored trimmed and shares the section of that name.
TEST_F(BeamGeometry, SpansPageColumnsStoreIntoTheirSpans) {
    putBeam({4.0, 5.0, 6.0}, {u"A", u"B", u"C"});
    // With guard moments on and no assigned coefficient the guard column can be edited; the typed
    // 12 below depends on it.
    block().GuardMoments = 1;
    block().GuardCoeffAssigned = 0;
    PageScript dialogs;
    // An answers call gives the result expected of the action before it. Here the length 0 and the
    // guard coefficient -1 are refused, each with a message box, and a valid value follows in the
    // same cell. The name "  b " is trimmed and matched to B without regard to case.
    dialogs.expectMask(10045, 10045, First)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(3, d[inputword::RowCount]);
            EXPECT_TRUE(pagerules::CanInsertRows(d));
            for (const char* caption :
                 {column::Length, column::Guard, column::Draw, column::Name}) {
                EXPECT_EQ(test::FieldState::Editable, stateOf(d, caption)) << caption;
            }
            EXPECT_EQ("Lunghezza campata",
                      test::HelpText(d, test::ItemCaptioned(d, column::Length)));
            EXPECT_EQ("(0) Non disegna sezione, (1) Disegna sezione di campata",
                      test::HelpText(d, test::ItemCaptioned(d, column::Draw)));
            EXPECT_EQ("Nome (codice) sezione associata alla campata",
                      test::HelpText(d, test::ItemCaptioned(d, column::Name)));
            EXPECT_EQ("5.00", shown(d, column::Length, 2));
            EXPECT_EQ("10.00", shown(d, column::Guard, 1));
            EXPECT_EQ("1", shown(d, column::Draw, 3));
            EXPECT_EQ("C", shown(d, column::Name, 3));
        })
        .typeInto(column::Length, "0", 2)
        .answers(1)
        .typeInto(column::Length, "5.5", 2)
        .typeInto(column::Guard, "-1", 1)
        .answers(1)
        .typeInto(column::Guard, "12", 1)
        .typeInto(column::Draw, "0", 3)
        .typeInto(column::Name, "  b ", 3)
        .press(result::Next);
    // Two section pages, not three: span 3 now uses B, so nothing refers to C any more.
    passRest(dialogs, 2);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, answer);
    ASSERT_EQ(2u, dialogs.messageBoxes.size());
    EXPECT_EQ(LoadAnsiString(18473), dialogs.messageBoxes[0].text);
    EXPECT_EQ(LoadAnsiString(18472), dialogs.messageBoxes[1].text);
    const auto table = spans();
    ASSERT_EQ(4u, table.size());
    // The unary plus hands the macro a copied value instead of a reference into the record.
    EXPECT_EQ(5.5, +table[1].length);
    EXPECT_EQ(12.0, +table[0].guardCoefficient);
    EXPECT_EQ(10.0, +table[2].guardCoefficient);
    EXPECT_EQ(SpanRecord::FlagDrawSection, +table[0].flags);
    EXPECT_EQ(0, +table[2].flags);
    // "b" is the section of span 2, spelled as span 2 spells it.
    EXPECT_EQ(2, GeometrySectionCount());
    EXPECT_EQ(u"B", name(table[2]));
    // The test beam gives section A 0.4 and section B 0.5 in this value, so 0.5 shows that span 3
    // took over B's data along with its name.
    EXPECT_DOUBLE_EQ(0.5, +table[2].section.values[3]);
}

// The coefficient columns follow the settings: editable, read-only and filled from the
// settings, or disabled without a caption.
TEST_F(BeamGeometry, CoefficientColumnsFollowTheSettings) {
    struct Case {
        bool supports; // the reduction column of the supports page, else the guard column
        int32_t on, assigned;
        test::FieldState state;
        const char* shownRow2;
        std::vector<double> stored; // each span's guard or each support's reduction
    };
    // Assigned coefficients depend on the position: 11 for the two end spans, 14 for the inner
    // one, and they overwrite the 10 of the test beam. With the setting off the column is disabled
    // and the stored values stay, even though the coefficient is marked as assigned.
    const Case cases[] = {
        {false, 1, 0, test::FieldState::Editable, "10.00", {10.0, 10.0, 10.0}},
        {false, 1, 1, test::FieldState::ReadOnly, "14.00", {11.0, 14.0, 11.0}},
        {false, 0, 1, test::FieldState::Disabled, "", {10.0, 10.0, 10.0}},
        {true, 1, 0, test::FieldState::Editable, "0.00", {0.0, 0.0, 0.0, 0.0}},
        {true, 1, 1, test::FieldState::ReadOnly, "0.15", {0.15, 0.15, 0.15, 0.15}},
        {true, 0, 1, test::FieldState::Disabled, "", {0.0, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.supports << " " << c.on << " " << c.assigned);
        // The fixture prepares one job per test, so each case needs its own; otherwise the
        // settings and the table of the case before would carry over.
        test::FreshInputJob();
        putBeam({4.0, 5.0, 6.0}, {u"A", u"B", u"C"});
        if (c.supports) {
            block().SupportMomentReduction = c.on;
            block().ReductionCoeffAssigned = c.assigned;
        } else {
            block().GuardMoments = c.on;
            block().GuardCoeffAssigned = c.assigned;
        }
        const auto look = [&c](InputDescriptor& d) {
            const int32_t item =
                test::ItemCaptioned(d, c.supports ? column::Reduction : column::Guard);
            if (c.state == test::FieldState::Disabled) {
                EXPECT_EQ(0, item); // no caption either
                return;
            }
            ASSERT_NE(0, item);
            EXPECT_EQ(c.state, test::StateOf(d, item));
            EXPECT_EQ(c.shownRow2, test::ShownText(d, item, 2));
        };
        PageScript dialogs;
        // Both pages are queued before either gets its actions, so that the look can be attached
        // to one of them ahead of its press.
        test::ExpectedPage& spansPage = dialogs.expectMask(10045, 10045, First);
        test::ExpectedPage& supportsPage = dialogs.expectMask(10046, 10046, Middle);
        (c.supports ? supportsPage : spansPage).edit(look);
        spansPage.press(result::Next);
        supportsPage.press(result::Next);
        passEndsAndSections(dialogs, 3);
        int32_t answer = 0;
        InputGeoTra(answer);
        EXPECT_EQ(1, answer);
        std::vector<double> stored;
        for (const SpanRecord& record : spans()) {
            stored.push_back(c.supports ? +record.reductionCoefficient : +record.guardCoefficient);
        }
        // There is one record more than there are spans. Cutting to the expected length drops the
        // trailing record for the guard coefficients (3 values) and keeps it for the reductions (4
        // values, one per support).
        stored.resize(c.stored.size());
        EXPECT_EQ(c.stored, stored);
    }
}

// The supports page: one fixed row per support, each column stored into its support, the
// carried values kept, the transverse width and the offset cleared.
TEST_F(BeamGeometry, SupportsPageColumnsStoreIntoTheirSupports) {
    putBeam({4.0, 5.0, 6.0}, {u"A", u"B", u"C"});
    block().SupportMomentReduction = 1;
    block().ReductionCoeffAssigned = 0;
    auto table = spans();
    // Neither value has a column on the page. They start out different from zero so that the
    // clearing on confirmation can be seen.
    table[0].supportTransverseWidth = 0.25;
    table[0].supportOffset = 0.05;
    table[1].reductionCoefficient = 0.1;
    setName(table[3].supportLabel, u"Pilastro d'angolo");
    // The size covers all four records while the row count is 3, the number of spans. Counting the
    // trailing support record as a row would make it a fourth span.
    BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), 3,
                 SpanRecord::Packet, 0);
    PageScript dialogs;
    dialogs.expectMask(10045, 10045, First).press(result::Next);
    // The rows are fixed because supports follow from the spans, so insert and remove are both
    // answered with NotDone and no message. Type 3, the reduction -0.1 and the width -0.3 are each
    // refused with a box, and a valid value is then typed into the same cell.
    dialogs.expectMask(10046, 10046, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(4, d[inputword::RowCount]);
            EXPECT_FALSE(pagerules::CanInsertRows(d));
            for (const char* caption :
                 {column::Type, column::Reduction, column::Width, column::Height, column::Label}) {
                EXPECT_EQ(test::FieldState::Editable, stateOf(d, caption)) << caption;
            }
            EXPECT_EQ("Tipo appoggio: (0)libero, (1)Pilastro, (2)Trave",
                      test::HelpText(d, test::ItemCaptioned(d, column::Type)));
            EXPECT_EQ("Sigla alfanumerica del supporto",
                      test::HelpText(d, test::ItemCaptioned(d, column::Label)));
            EXPECT_EQ("1", shown(d, column::Type, 1));
            EXPECT_EQ("0.10", shown(d, column::Reduction, 2));
            EXPECT_EQ("0.30", shown(d, column::Width, 3));
            EXPECT_EQ("S1", shown(d, column::Label, 1));
            // A long label shows only its start.
            const std::string label = shown(d, column::Label, 4);
            EXPECT_EQ("Pilastro", label.substr(0, 8));
            EXPECT_EQ(std::string::npos, label.find("angolo"));
        })
        .insert(2)
        .answers(pagerules::NotDone)
        .remove(1, 1)
        .answers(pagerules::NotDone)
        .typeInto(column::Type, "3", 2)
        .answers(1)
        .typeInto(column::Type, "2", 2)
        .typeInto(column::Reduction, "-0.1", 3)
        .answers(1)
        .typeInto(column::Reduction, "0.2", 3)
        .typeInto(column::Width, "-0.3", 1)
        .answers(1)
        .typeInto(column::Width, "0.4", 1)
        .typeInto(column::Height, "-0.2", 4)
        .typeInto(column::Label, "P12", 1)
        .press(result::Next);
    passEndsAndSections(dialogs, 3);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, answer);
    ASSERT_EQ(3u, dialogs.messageBoxes.size());
    EXPECT_EQ("Riga 2: codice 3 errato", dialogs.messageBoxes[0].text);
    EXPECT_EQ(LoadAnsiString(18472), dialogs.messageBoxes[1].text);
    EXPECT_EQ(LoadAnsiString(18472), dialogs.messageBoxes[2].text);
    table = spans();
    ASSERT_EQ(4u, table.size());
    EXPECT_EQ(SpanRecord::SupportBeam << SpanRecord::SupportTypeShift, +table[1].support);
    EXPECT_EQ(0.1, +table[1].reductionCoefficient);
    EXPECT_EQ(0.2, +table[2].reductionCoefficient);
    EXPECT_EQ(0.4, +table[0].supportWidth);
    // A negative height is accepted: the three boxes above belong to the type, the reduction and
    // the width.
    EXPECT_EQ(-0.2, +table[3].supportHeight);
    EXPECT_EQ(u"P12", std::u16string(table[0].supportLabel));
    // The label keeps what the column does not show.
    EXPECT_EQ(u"Pilastro d'angolo", std::u16string(table[3].supportLabel));
    EXPECT_EQ(0.0, +table[0].supportTransverseWidth);
    EXPECT_EQ(0.0, +table[0].supportOffset);
}

TEST_F(BeamGeometry, SpanInsertedBetweenSpansTwoAndThree) {
    putBeam({4.0, 5.0, 6.0}, {u"A", u"B", u"C"});
    block().GuardMoments = 0;
    PageScript dialogs;
    // The new row becomes row 3 and the old third span moves to row 4. The support page then has a
    // new third row without a width, hence the 3 passed on below.
    dialogs.expectMask(10045, 10045, First).insert(3).press(result::Next);
    passRest(dialogs, 3, 3);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, answer);
    const auto table = spans();
    ASSERT_EQ(5u, table.size());
    // Four spans are counted although five records are stored; the fifth has length 0.0 and holds
    // the last support. The 4.44 below is the length a new span starts with.
    EXPECT_EQ(4, PacketRows<SpanRecord>::Stored().count());
    EXPECT_EQ((std::vector<double>{4.0, 5.0, 4.44, 6.0, 0.0}),
              (std::vector<double>{table[0].length, table[1].length, table[2].length,
                                   table[3].length, table[4].length}));
    // The new span takes the name of the span above it and, with it, its section.
    EXPECT_EQ(u"B", name(table[2]));
    EXPECT_DOUBLE_EQ(0.5, +table[2].section.values[3]);
    EXPECT_EQ(SpanRecord::FlagDrawSection, +table[2].flags);
    // Its support record was zero (the width typed on the supports page, which showed a
    // column); the old last support stays the last.
    EXPECT_EQ(SpanRecord::SupportColumn << SpanRecord::SupportTypeShift, +table[2].support);
    EXPECT_EQ(std::u16string(), std::u16string(table[2].supportLabel));
    EXPECT_EQ(std::u16string(u"S4"), std::u16string(table[4].supportLabel));
    EXPECT_EQ(std::u16string(u"S3"), std::u16string(table[3].supportLabel));
    // Restraints and springs have one row per support, five here, and member properties one per
    // span, four here. The new third row is zero in each list, and the old rows from the third on
    // move down by one.
    EXPECT_EQ((std::vector<int32_t>{101, 102, 0, 103, 104}), codes<NodeRestraint>(2103));
    EXPECT_EQ((std::vector<int32_t>{201, 202, 0, 203, 204}), codes<SpringConstants>(2202));
    EXPECT_EQ((std::vector<int32_t>{301, 302, 0, 303}), codes<MemberProps>(2222));
}

TEST_F(BeamGeometry, NewFirstSpanTakesTheNameBelowAndKeepsTheSectionOfThatName) {
    // There is no span above the first row, so the new one takes its name from the span below, A.
    putBeam({4.0, 5.0}, {u"A", u"B"});
    PageScript dialogs;
    dialogs.expectMask(10045, 10045, First)
        .insert(1)
        .edit([](InputDescriptor& d) {
            // Guard coefficients follow the block on every row: end, inner, end.
            double guards[3];
            for (int32_t r = 1; r <= 3; ++r) {
                // The guard coefficient lies 8 bytes into the page row. The old first span has
                // become the inner one, so its value must change from 11 to 14.
                std::memcpy(&guards[r - 1], RowAddress(d, r) + 8, 8);
            }
            EXPECT_EQ(11.0, guards[0]);
            EXPECT_EQ(14.0, guards[1]);
            EXPECT_EQ(11.0, guards[2]);
        })
        .press(result::Next);
    passRest(dialogs, 2, 1);
    int32_t answer = 0;
    InputGeoTra(answer);
    const auto table = spans();
    ASSERT_EQ(4u, table.size());
    EXPECT_EQ(u"A", name(table[0]));
    // Neither span named A lost its section to the new, empty one.
    for (const int32_t k : {0, 1}) {
        EXPECT_EQ(SectionRecord::TypeRectangle,
                  table[static_cast<std::size_t>(k)].section.SectionType);
        EXPECT_DOUBLE_EQ(0.4, +table[static_cast<std::size_t>(k)].section.values[3]);
    }
}

TEST_F(BeamGeometry, NamesThatDifferInCaseShareOneSectionPage) {
    putBeam({4.0, 5.0}, {u"Sez1", u"SEZ1"});
    PageScript dialogs;
    dialogs.expectMask(10045, 10045, First).press(result::Next);
    dialogs.expectMask(10046, 10046, Middle).press(result::Next);
    dialogs.expectParameterPage(10067, 10067, Middle).press(result::Next);
    // One page serves both spans: the 0.7 typed once reaches both records, and the spelling of the
    // first span, "Sez1", replaces "SEZ1" in the second.
    dialogs.expectParameterPage(10401, 10401, Last)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(200, ItemWord(d, inputword::ItemControls, 1)); // name read-only
        })
        .type(11, "0.7")
        .press(result::Finish);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, GeometrySectionCount());
    const auto table = spans();
    for (const int32_t k : {0, 1}) {
        EXPECT_EQ(u"Sez1", name(table[static_cast<std::size_t>(k)]));
        EXPECT_DOUBLE_EQ(0.7, +table[static_cast<std::size_t>(k)].section.values[3]);
    }
}

TEST_F(BeamGeometry, TwentySpansTakeNoFurtherRowAndTwentySectionPages) {
    std::vector<double> lengths(20, 3.0);
    std::vector<std::u16string> names;
    for (int32_t k = 0; k < 20; ++k) {
        // The names run from SA to ST. They differ in more than case, so no two spans share a
        // section and 20 section pages follow.
        names.push_back(labelOf(u'S', u'A' + k));
    }
    putBeam(lengths, names);
    PageScript dialogs;
    // Twenty spans are the limit: a row at the end and a row in the middle are both refused, and
    // the page can still be confirmed as it was.
    dialogs.expectMask(10045, 10045, First)
        .append()
        .answers(pagerules::NotDone)
        .insert(5)
        .answers(pagerules::NotDone)
        .press(result::Next);
    passRest(dialogs, 20);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, answer);
    EXPECT_EQ(20, GeometrySectionCount());
}

TEST_F(BeamGeometry, DamagedTableOfMoreThanTwentySpansOpensNoPage) {
    putBeam(std::vector<double>(21, 3.0), std::vector<std::u16string>(21, u"A"));
    const JobState before = TakeJobState();
    PageScript dialogs;
    // Starting from 1 shows that the wizard itself sets the 0; a call that left the variable alone
    // would fail the check.
    int32_t answer = 1;
    InputGeoTra(answer);
    EXPECT_EQ(0, answer);
    EXPECT_TRUE(dialogs.dialogs.empty());
    ASSERT_EQ(1u, dialogs.messageBoxes.size());
    EXPECT_EQ(LoadAnsiString(14305), dialogs.messageBoxes[0].text);
    EXPECT_EQ("Errore", dialogs.messageBoxes[0].caption);
    // Compared without removing packets 8801 to 8804: the refusal comes before anything in the job
    // is written, those packets included.
    EXPECT_EQ(before, TakeJobState());
    // The check gives the same message and stands alone, without the heading that comes before the
    // findings of a page.
    EXPECT_EQ(std::vector<std::string>{LoadAnsiString(14305)}, findings(0));
}

TEST_F(BeamGeometry, SupportOfWidthZeroShowsAColumn) {
    putBeam({4.0}, {u"A"});
    auto table = spans();
    // The last support record, left without type and width. The page is expected to show such a
    // support as type 1 and not as the stored 0.
    table[1].support = 0;
    table[1].supportWidth = 0.0;
    BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), 1,
                 SpanRecord::Packet, 0);
    InputDescriptor d{};
    InputGeoTra_Mask(d, 10046);
    // Fills the rows as an open page would, with no dialog running. The rows have to be allocated
    // after the mask has described them, and released with FreePageRows at the end.
    AllocatePageRows(d,
                     [](InputDescriptor& rows, int32_t mode) { InputGeoTra_Copy(rows, 0, mode); });
    int32_t type = -1;
    std::memcpy(&type, RowAddress(d, 2), 4);
    EXPECT_EQ(1, type);
    FreePageRows(d);
}

TEST_F(BeamGeometry, AnnullaRestoresPacketsAndBeamEndsAndRemovesNewPackets) {
    // The beam has no model rows, so any such packet the wizard creates on the way must be gone
    // after Cancel, not merely emptied.
    putBeam({4.0, 5.0}, {u"A", u"B"}, false);
    const JobState before = withoutUndo(TakeJobState());
    // Annulla on the spans page, the supports, the ends and the last page.
    for (const int32_t cancelAt : {0, 1, 2, 3}) {
        PageScript dialogs;
        auto& spansPage = dialogs.expectMask(10045, 10045, First).append();
        if (cancelAt == 0) {
            spansPage.type(1, "7", 3).press(result::Cancel);
        } else {
            spansPage.press(result::Next);
            auto& supports =
                dialogs.expectMask(10046, 10046, Middle).type(4, "0.2", 2).type(3, "0.3", 3);
            if (cancelAt == 1) {
                supports.press(result::Cancel);
            } else {
                supports.press(result::Next);
                auto& ends = dialogs.expectParameterPage(10067, 10067, Middle).type(1, "0.5");
                if (cancelAt == 2) {
                    ends.press(result::Cancel);
                } else {
                    ends.press(result::Next);
                    dialogs.expectParameterPage(10401, 10401, Middle)
                        .type(10, "0.6")
                        .press(result::Next);
                    dialogs.expectParameterPage(10401, 10401, Last).press(result::Cancel);
                }
            }
        }
        int32_t answer = 1;
        InputGeoTra(answer);
        EXPECT_EQ(0, answer);
        const JobState after = withoutUndo(TakeJobState());
        EXPECT_EQ(before, after) << cancelAt << "\n" << test::JobStateDifferences(before, after);
    }
}

TEST_F(BeamGeometry, RefusedConfirmationKeepsThePageAndLaterConfirmsFromTheNewNumbers) {
    putBeam({4.0, 5.0}, {u"A", u"B"});
    PageScript dialogs;
    dialogs.expectMask(10045, 10045, First)
        .insert(1)
        .type(5, " ", 1) // an empty section name
        .press(result::Next)
        .staysOpen()
        .type(5, "C", 1)
        .press(result::Next);
    dialogs.expectMask(10046, 10046, Middle).type(3, "0.3", 1).press(result::Back);
    // The rows are now C, A, B, as confirmed before going back. Row 2 is therefore A, the first
    // span of the original beam, and C and B remain.
    dialogs.expectMask(10045, 10045, First).remove(2, 2).press(result::Next);
    dialogs.expectMask(10046, 10046, Middle).press(result::Next);
    dialogs.expectParameterPage(10067, 10067, Middle).press(result::Next);
    // The new section C has no shape yet: the page wants one.
    dialogs.expectParameterPage(10401, 10401, Middle)
        .press(result::Next)
        .staysOpen()
        .click(3)
        .type(10, "0.3")
        .type(11, "0.5")
        .press(result::Next);
    dialogs.expectParameterPage(10401, 10401, Last).press(result::Finish);
    int32_t answer = 0;
    InputGeoTra(answer);
    EXPECT_EQ(1, answer);
    const auto table = spans();
    ASSERT_EQ(3u, table.size());
    EXPECT_EQ(u"C", name(table[0]));
    EXPECT_EQ(u"B", name(table[1]));
    // Support rows 101, 102, 103 became 0, 101, 102, 103 with the inserted span, and removing row
    // 2 took 101 away. Member rows went from 301, 302 to 0, 301, 302 and then to 0, 302. Applying
    // the removal to the original numbers would have taken 102 and 302 instead.
    EXPECT_EQ((std::vector<int32_t>{0, 102, 103}), codes<NodeRestraint>(2103));
    EXPECT_EQ((std::vector<int32_t>{0, 302}), codes<MemberProps>(2222));
    // The refusal of the empty name, under its headings, as a report.
    ASSERT_FALSE(dialogs.errorReports.empty());
    EXPECT_NE(std::string::npos, dialogs.errorReports[0].content.find("Campata 1"));
}

TEST_F(BeamGeometry, AnnullaAfterARefusedConfirmationRestoresThePackets) {
    putBeam({4.0, 5.0}, {u"A", u"B"});
    const JobState before = withoutUndo(TakeJobState());
    PageScript dialogs;
    // The refused confirmation has already rebuilt the packets with the new span.
    dialogs.expectMask(10045, 10045, First)
        .insert(2)
        .type(1, "-1", 2)
        .answers(1)
        .press(result::Next)
        .staysOpen()
        .press(result::Cancel);
    int32_t answer = 1;
    InputGeoTra(answer);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(before, withoutUndo(TakeJobState()));
}

TEST_F(BeamGeometry, ATableWithoutSpansIsRefused) {
    putBeam({4.0, 5.0}, {u"A", u"B"});
    const JobState before = withoutUndo(TakeJobState());
    PageScript dialogs;
    // Both spans are removed. The page refuses to go on with an empty table, with the same message
    // as for a table that is too long, and Cancel then brings the two spans back.
    dialogs.expectMask(10045, 10045, First)
        .remove(1, 2)
        .press(result::Next)
        .staysOpen()
        .press(result::Cancel);
    int32_t answer = 1;
    InputGeoTra(answer);
    EXPECT_EQ(0, answer);
    ASSERT_EQ(1u, dialogs.messageBoxes.size());
    EXPECT_EQ(LoadAnsiString(14305), dialogs.messageBoxes[0].text);
    EXPECT_EQ(before, withoutUndo(TakeJobState()));
}

TEST_F(BeamGeometry, ChecksOfEveryPage) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they get
        // the records and the document block as arguments.
        void (*change)(std::vector<SpanRecord>&, DocumentBlock&);
        const char* found; // the whole finding, nullptr for none
    };
    // Two spans make three records, so t[2] is the last support and t[1] the only inner one. Guard
    // coefficients from 8 to 24 pass, both ends included, and are checked only while guard moments
    // are on. Infinite values and NaN are reported with the same text as a negative or zero one.
    const Case cases[] = {
        {"zero length", [](auto& t, auto&) { t[1].length = 0.0; },
         "Lunghezza campata 2 negativa o nulla"},
        {"negative length", [](auto& t, auto&) { t[1].length = -5.0; },
         "Lunghezza campata 2 negativa o nulla"},
        {"not a number", [](auto& t, auto&) { t[1].length = std::nan(""); },
         "Lunghezza campata 2 negativa o nulla"},
        {"infinite", [](auto& t, auto&) { t[1].length = INFINITY; },
         "Lunghezza campata 2 negativa o nulla"},
        {"guard below 8",
         [](auto& t, auto& b) {
             b.GuardMoments = 1;
             t[0].guardCoefficient = 7.9;
         },
         "Coefficiente per momento di guardia campata 1 oltre i limiti"},
        {"guard 8",
         [](auto& t, auto& b) {
             b.GuardMoments = 1;
             t[0].guardCoefficient = 8.0;
         },
         nullptr},
        {"guard 24",
         [](auto& t, auto& b) {
             b.GuardMoments = 1;
             t[0].guardCoefficient = 24.0;
         },
         nullptr},
        {"guard above 24",
         [](auto& t, auto& b) {
             b.GuardMoments = 1;
             t[1].guardCoefficient = 24.01;
         },
         "Coefficiente per momento di guardia campata 2 oltre i limiti"},
        {"guard off",
         [](auto& t, auto& b) {
             b.GuardMoments = 0;
             t[0].guardCoefficient = 7.9;
         },
         nullptr},
        {"name", [](auto& t, auto&) { setName(t[1].section.name, u"   "); },
         "Campata 2: nome sezione vuoto o non valido"},
        {"type", [](auto& t, auto&) { t[0].support = 3 << 1; }, "Tipo appoggio 1 sconosciuto"},
        {"inner free", [](auto& t, auto&) { t[1].support = 0; },
         "Tipo appoggio 2: i \"nodi\" interni non possono essere dichiarati liberi (il valore 0 "
         "non \xE8 valido)"},
        // Either end may be free: a cantilever.
        {"first free", [](auto& t, auto&) { t[0].support = 0; }, nullptr},
        {"last free", [](auto& t, auto&) { t[2].support = 0; }, nullptr},
        {"reduction",
         [](auto& t, auto& b) {
             b.SupportMomentReduction = 1;
             t[2].reductionCoefficient = 0.31;
         },
         "Coefficiente di riduzione dei momenti campata 3 oltre i limiti"},
        {"transverse", [](auto& t, auto&) { t[2].supportTransverseWidth = -0.1; },
         "Larghezza appoggio in direzione trasversale 3 negativa o nulla"},
        {"transverse infinite", [](auto& t, auto&) { t[1].supportTransverseWidth = INFINITY; },
         "Larghezza appoggio in direzione trasversale 2 negativa o nulla"},
        {"width", [](auto& t, auto&) { t[2].supportWidth = 0.0; },
         "Larghezza appoggio 3 negativa o nulla"},
        {"width infinite", [](auto& t, auto&) { t[0].supportWidth = INFINITY; },
         "Larghezza appoggio 1 negativa o nulla"},
        {"width not a number", [](auto& t, auto&) { t[1].supportWidth = std::nan(""); },
         "Larghezza appoggio 2 negativa o nulla"},
    };
    for (const Case& c : cases) {
        test::FreshInputJob();
        putBeam({4.0, 5.0}, {u"A", u"B"});
        auto table = spans();
        c.change(table, Document().block);
        BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), 2,
                     SpanRecord::Packet, 0);
        const auto texts = findings(0);
        if (c.found == nullptr) {
            // The streamed text is evaluated only when the check fails, and then the list is not
            // empty, so back() has an element to return.
            EXPECT_TRUE(texts.empty()) << c.what << ": " << texts.back();
            continue;
        }
        // A leading line, the heading and one finding. The exact count also catches a change that
        // sets off a second check by accident.
        ASSERT_EQ(3u, texts.size()) << c.what;
        EXPECT_EQ(LoadAnsiString(10400), texts[1]);
        EXPECT_EQ(c.found, texts[2]) << c.what;
    }
}

TEST_F(BeamGeometry, ChecksOfHolesAndWidenings) {
    struct Case {
        const char* what;
        int32_t beamType;
        int32_t span; // 0-based
        // Pairs of an index into extraGeometry and the value to put there; the other entries keep
        // what the test beam gave them. A message of 0 means that no finding is expected.
        std::vector<std::pair<int32_t, double>> extra;
        int32_t message;
        int32_t sectionType = SectionRecord::TypeRectangle;
    };
    // The two sums reach exactly the length of their span and are already refused: 2.0 + 2.0 on
    // the 4.0 m span, 3.0 + 2.0 on the 5.0 m span. In a section without a type even a value of 5.0
    // for the hole brings no finding.
    const Case cases[] = {
        {"hole width at the limit", 1, 0, {{0, 0.3}}, 14161},
        {"hole length", 1, 0, {{4, -0.1}}, 14165},
        {"holes too long", 1, 0, {{1, 2.0}, {4, 2.0}}, 14167},
        {"hole in a section without a type", 1, 0, {{0, 5.0}}, 0, SectionRecord::TypeNone},
        {"widening", 3, 1, {{3, -1.0}}, 14171},
        {"widenings too long", 2, 1, {{2, 3.0}, {5, 2.0}}, 14174},
    };
    for (const Case& c : cases) {
        test::FreshInputJob();
        putBeam({4.0, 5.0}, {u"A", u"B"});
        block().BeamType = c.beamType;
        auto table = spans();
        SpanRecord& span = table[static_cast<std::size_t>(c.span)];
        span.section.SectionType = c.sectionType;
        for (const auto& [field, value] : c.extra) {
            span.extraGeometry[field] = value;
        }
        BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), 2,
                     SpanRecord::Packet, 0);
        const auto texts = findings(0);
        if (c.message == 0) {
            EXPECT_TRUE(texts.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(3u, texts.size()) << c.what;
        EXPECT_EQ(LoadAnsiString(c.message), texts[2]) << c.what;
    }
}

// A timed run: the wizard on 20 spans and 20 sections, one edit per page.
TEST_F(BeamGeometry, TimedWizardOnTwentySpans) {
    std::vector<std::u16string> names;
    for (int32_t k = 0; k < 20; ++k) {
        names.push_back(labelOf(u'S', u'A' + k));
    }
    putBeam(std::vector<double>(20, 3.0), names);
    PageScript dialogs;
    dialogs.expectMask(10045, 10045, First).type(1, "3.5", 4).press(result::Next);
    dialogs.expectMask(10046, 10046, Middle).type(4, "0.1", 3).press(result::Next);
    dialogs.expectParameterPage(10067, 10067, Middle).type(1, "0.2").press(result::Next);
    for (int32_t k = 1; k <= 20; ++k) {
        dialogs.expectParameterPage(10401, 10401, k == 20 ? Last : Middle)
            .type(11, "0.55")
            .press(k == 20 ? result::Finish : result::Next);
    }
    // The clock starts once the script is queued, so the time covers the wizard and the playing of
    // its 23 pages: spans, supports, ends and 20 sections.
    const auto start = std::chrono::steady_clock::now();
    int32_t answer = 0;
    InputGeoTra(answer);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(1, answer);
    // The time goes into the test report and to the output, and no limit is checked, so a slow
    // machine does not fail the test.
    RecordProperty("wizard_ms", std::to_string(ms));
    std::printf("geometry wizard, 20 spans and 20 sections: %.2f ms\n", ms);
}

} // namespace
} // namespace ruv
