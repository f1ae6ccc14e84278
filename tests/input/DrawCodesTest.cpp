// The drawing-code parsers on lines of the typed forms: what each line puts into its entry,
// the one error line per faulty record under its heading, quoted as typed, and the checks
// that run a parser on the stored list.
#include "model/DrawCodes.h"

#include "tests/input/ReinforcementFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ReinforcementTest;
using test::SetText;
using test::ValidBar;
using test::ValidStirrup;

// Runs one typed line through a parser as a list of one record and returns its entry. Messages
// collect in the shared list across calls, so a test that expects errors calls clear() before each
// line.
class DrawCodes : public ReinforcementTest {
protected:
    ArmDrawCodeEntry bar(std::u16string_view line) {
        RebarRecord r = ValidBar();
        SetText(r.drawingCodes, 64, line);
        ParseArmDrawCodes(list, &r, bars, 1);
        return bars[0];
    }
    StaDrawCodeEntry stirrup(std::u16string_view line) {
        StirrupRecord s = ValidStirrup();
        SetText(s.drawingCodes, 64, line);
        ParseStaDrawCodes(list, &s, stirrups, 1);
        return stirrups[0];
    }

    // Kept as members so that a test can fill a table beforehand and look at entries beyond the
    // ones parsed.
    ArmDrawCodeTable bars{};
    StaDrawCodeTable stirrups{};
};

TEST_F(DrawCodes, BarLinesFillTheirEntries) {
    struct Case {
        std::u16string_view line;
        ArmDrawCodeEntry entry;
    };
    // Codes ignore case and blanks. An empty code ends the line without an error, so in
    // "ORDINA=3;;UNISCI=2" the merge stays 0. D0 is valid and still sets mark to 1, which is why
    // the flag is separate from the diameter. The offset is the value of the expression: HSZ(1)/2
    // gives 0.25 as HSZ(1) is 0.5, and -2x(0.5+hal(2)) gives -2.0 as hal(2) is 0.5.
    const Case cases[] = {
        {u"ordina=3; unisci=2", {0, 3, 0, 2, 0, 0, 0, 0, 0.0}},
        {u"ORDINA=3;", {0, 3, 0, 0, 0, 0, 0, 0, 0.0}},
        {u"ORDINA=3;;UNISCI=2", {0, 3, 0, 0, 0, 0, 0, 0, 0.0}},
        {u"MARK=D12", {0, 0, 0, 0, 0, 0, 1, 12, 0.0}},
        {u" mark = d0 ;ALLINEA = 100", {0, 0, 100, 0, 0, 0, 1, 0, 0.0}},
        {u"ALLINEA=2,HSZ(1)/2", {0, 0, 2, 0, 0, 0, 0, 0, 0.25}},
        {u"ALLINEA=1,-2x(0.5+hal(2))", {0, 0, 1, 0, 0, 0, 0, 0, -2.0}},
        {u"QUOTA=A3,N2", {0, 0, 0, 0, 3, 2, 0, 0, 0.0}},
        {u"QUOTA = a0 , n0", {0, 0, 0, 0, 0, 0, 0, 0, 0.0}},
        {u"    ", {}},
    };
    for (const Case& c : cases) {
        // Narrowing each unit to a char is enough for the trace, as the lines hold ASCII only.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        const ArmDrawCodeEntry e = bar(c.line);
        EXPECT_EQ(e.error, c.entry.error);
        EXPECT_EQ(e.order, c.entry.order);
        EXPECT_EQ(e.alignBar, c.entry.alignBar);
        EXPECT_EQ(e.mergeBar, c.entry.mergeBar);
        EXPECT_EQ(e.dimensionSupport, c.entry.dimensionSupport);
        EXPECT_EQ(e.dimensionNode, c.entry.dimensionNode);
        EXPECT_EQ(e.mark, c.entry.mark);
        EXPECT_EQ(e.markDiameter, c.entry.markDiameter);
        EXPECT_DOUBLE_EQ(e.alignOffset, c.entry.alignOffset);
        // The list is not cleared between cases, so a message from one line also fails the cases
        // after it. The last text is printed to show the cause.
        EXPECT_EQ(MessageListCount(list), 0) << (texts().empty() ? "" : texts().back());
    }
}

// The quotation runs from the faulty spot to the end of the line, so "ordina=0;unisci=0" is quoted
// as "0;unisci=0". For an unknown code or a missing "=" it starts at the code itself. Parsing
// stops at the first fault, so the second zero there gives no line of its own.
TEST_F(DrawCodes, BarErrorsGiveOneQuotedLineUnderTheHeading) {
    // QUOTA's node bound is the bar's vertex count (2 for the straight bar); the beam has two
    // spans, so three supports.
    struct Case {
        std::u16string_view line;
        std::string error;
    };
    // The limits are tried just outside: 0 and 101 for a bar number, D101 for a mark, A4 with
    // three supports and N3 with two vertices.
    const Case cases[] = {
        {u"ORDINA=101", "Sintassi errata : 101 : Numero armatura oltre i limiti"},
        {u"ordina=0;unisci=0", "Sintassi errata : 0;unisci=0 : Numero armatura oltre i limiti"},
        {u"UNISCI=x", "Sintassi errata : x : Numero armatura oltre i limiti"},
        {u"MARK=12", "Sintassi errata : 12 : Codice \"D\" mancante o diametro mark oltre i limiti"},
        {u"MARK=D101",
         "Sintassi errata : D101 : Codice \"D\" mancante o diametro mark oltre i limiti"},
        {u"MARK=Dx", "Sintassi errata : Dx : Numero dimensione oltre i limiti o assente"},
        {u"ORDINE=5", "Sintassi errata : ORDINE=5 : Codice sconosciuto"},
        {u"ORDINA=1; ORDINA 5", "Sintassi errata : ORDINA 5 : Carattere \"=\" mancante"},
        {u"QUOTA=A1", "Sintassi errata : A1 : Carattere \",\" mancante"},
        {u"QUOTA=A4,N1",
         "Sintassi errata : A4,N1 : Codice \"A\" mancante o numero appoggio oltre i limiti"},
        {u"QUOTA=B1,N1",
         "Sintassi errata : B1,N1 : Codice \"A\" mancante o numero appoggio oltre i limiti"},
        {u"QUOTA=A,N1", "Sintassi errata : A,N1 : Numero dimensione oltre i limiti o assente"},
        {u"QUOTA=A1,N3", "Sintassi errata : A1,N3 : Codice \"N\" mancante o numero vertici "
                         "(nodi) oltre i limiti"},
        {u"ALLINEA=2,(1+", "Espressione algebrica errata : 2,(1+"},
        {u"ALLINEA=2,1/0", "Divisione per zero : 2,1/0"},
        {u"ALLINEA=2,", "Sintassi errata : 2,"},
        {u"allinea=1,hsz(3)", "Sintassi errata : hsz(3) : Numero campata oltre i limiti"},
        // After a substitution the position still points into the line as typed.
        {u"ALLINEA=1,HSZ(1);ORDINA=0", "Sintassi errata : 0 : Numero armatura oltre i limiti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        // Without this the lines of the earlier cases would still be in the list and the exact
        // comparison of texts would fail.
        clear();
        EXPECT_EQ(bar(c.line).error, 1);
        EXPECT_EQ(texts(), (std::vector<std::string>{"ARMATURA NUMERO 1", c.error}));
        EXPECT_EQ(MessageListEntryAt(list, 0).severity, msg::Heading);
        // The heading is an entry of the list but does not count as an error.
        EXPECT_EQ(list.errors, 1);
    }
}

TEST_F(DrawCodes, StirrupLines) {
    // Four different numbers, 4, 5, 6 and 8, so that a value put into the wrong field would show.
    const StaDrawCodeEntry e = stirrup(u"ordina=4;allinea=5;unisci=6;mark=d8");
    EXPECT_EQ(MessageListCount(list), 0);
    EXPECT_EQ(e.error, 0);
    EXPECT_EQ(e.order, 4);
    EXPECT_EQ(e.alignStirrup, 5);
    EXPECT_EQ(e.mergeStirrup, 6);
    EXPECT_EQ(e.mark, 1);
    EXPECT_EQ(e.markDiameter, 8);
    // No expression after ALLINEA, no QUOTA, no variables in a stirrup line.
    struct Case {
        std::u16string_view line;
        std::string error;
    };
    // The bar parser takes the part after the comma as an offset. Here the whole "2,HSZ(1)/2" is
    // read as the number and refused, and QUOTA is not a known code at all.
    const Case cases[] = {
        {u"ALLINEA=2,HSZ(1)/2", "Sintassi errata : 2,HSZ(1)/2 : Numero armatura oltre i limiti"},
        {u"QUOTA=A1,N1", "Sintassi errata : QUOTA=A1,N1 : Codice sconosciuto"},
    };
    for (const Case& c : cases) {
        clear();
        EXPECT_EQ(stirrup(c.line).error, 1);
        EXPECT_EQ(texts(), (std::vector<std::string>{"ARMATURA NUMERO 1", c.error}));
    }
}

TEST_F(DrawCodes, ListsAndTheirBounds) {
    // Three records: a good line, a blank one, a faulty one. Only the faulty one keeps a
    // heading; every entry past the list is zero.
    std::vector<RebarRecord> records(3, ValidBar());
    SetText(records[0].drawingCodes, 64, u"ORDINA=2");
    SetText(records[2].drawingCodes, 64, u"ORDINA=0");
    // Filled with ones first, so that the zeros checked below prove that the parser cleared the
    // entries and did not just leave them alone.
    bars.fill(ArmDrawCodeEntry{1, 1, 1, 1, 1, 1, 1, 1, 1.0});
    // The result is 1 although the third line is faulty: it does not tell whether the lines were
    // free of errors. That is in each entry's error field and in the list.
    EXPECT_EQ(ParseArmDrawCodes(list, records.data(), bars, 3), 1);
    // Headings count records from 1, so index 2 is number 3.
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"ARMATURA NUMERO 3",
                                        "Sintassi errata : 0 : Numero armatura oltre i limiti"}));
    EXPECT_EQ(bars[0].order, 2);
    EXPECT_EQ(bars[1].error, 0);
    EXPECT_EQ(bars[2].error, 1);
    EXPECT_EQ(bars[3].order, 0);

    // A line of 64 units without its zero ends there: the segment codes after it would read
    // as "11".
    RebarRecord full = ValidBar();
    // 9 units, 48 blanks and 7 units make exactly 64, so the last code ends on the last unit of
    // the field.
    const std::u16string line = u"ORDINA=7;" + std::u16string(48, u' ') + u"MARK=D1";
    ASSERT_EQ(line.size(), 64u);
    // Copied unit by unit so that the field is filled to the end with no zero behind the text.
    for (int32_t i = 0; i < 64; ++i) {
        full.drawingCodes[i] = line[static_cast<std::size_t>(i)];
    }
    // Two UTF-16 units "1" in one word. A parser reading past the field would see D111, which is
    // above the limit for a mark, and report an error.
    full.segmentCodes[0] = 0x00310031;
    clear();
    ParseArmDrawCodes(list, &full, bars, 1);
    EXPECT_EQ(MessageListCount(list), 0);
    EXPECT_EQ(bars[0].order, 7);
    EXPECT_EQ(bars[0].markDiameter, 1);

    // At most 100 records are read, whatever the count says.
    std::vector<RebarRecord> many(101, ValidBar());
    SetText(many[100].drawingCodes, 64, u"ORDINA=0");
    clear();
    EXPECT_EQ(ParseArmDrawCodes(list, many.data(), bars, 101), 1);
    EXPECT_EQ(MessageListCount(list), 0);

    // An empty list still counts as parsed and gives 1.
    EXPECT_EQ(ParseArmDrawCodes(list, records.data(), bars, 0), 1);
    // Comes last because it removes the beam's spans, which the calls above need. Without them the
    // parser returns 0 before it reports anything, even though the third record is faulty.
    BoxPacketDelete(SpanRecord::Packet);
    EXPECT_EQ(ParseArmDrawCodes(list, records.data(), bars, 3), 0);
    EXPECT_EQ(bars[0].order, 0);
    EXPECT_EQ(MessageListCount(list), 0);
}

TEST_F(DrawCodes, ControlShowsTheStoredListsFindings) {
    // 7 is a value the checks would not produce here, so finding it again proves that errors was
    // left untouched.
    int32_t errors = 7;
    ControlArmDrawCodes(1, errors); // no bars: nothing happens
    EXPECT_EQ(errors, 7);
    std::vector<RebarRecord> records(2, ValidBar());
    SetText(records[1].drawingCodes, 64, u"MARK=12");
    // The check gets no records as arguments and reads the stored list, so the bars must be stored
    // first.
    test::PutList(records);
    // With 0 as first argument the check does nothing, even with a faulty bar stored; the same
    // call with 1 then finds the error and shows the report.
    ControlArmDrawCodes(0, errors);
    EXPECT_EQ(errors, 7);
    EXPECT_TRUE(dialogs.errorReports.empty());
    ControlArmDrawCodes(1, errors);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 18111);
    EXPECT_NE(dialogs.errorReports[0].content.find("ARMATURA NUMERO 2"), std::string::npos);

    std::vector<StirrupRecord> stirrupList(1, ValidStirrup());
    SetText(stirrupList[0].drawingCodes, 64, u"ORDINA=1");
    test::PutList(stirrupList);
    ControlStaDrawCodes(1, errors);
    // A list without faults sets the count back to 0 and opens no report, so the one report
    // counted next is still that of the bars.
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

} // namespace
} // namespace ruv
