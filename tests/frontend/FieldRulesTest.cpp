// What a field shows and what the user is told about a refused value: fit and overflow
// mark, the field's name from its caption, and the Italian messages naming field and form.
#include "frontend/pagerules/FieldRules.h"

#include "frontend/pagerules/MaskCommands.h"
#include "input/InputProtocol.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

namespace ruv::pagerules {
namespace {

TEST(FieldRules, AValueTooWideForItsFieldShowsTheOverflowMark) {
    EXPECT_TRUE(FitsField("123456789.00", 12));
    EXPECT_FALSE(FitsField("1234567890.00", 12));
    EXPECT_EQ(ShownInField("12.5", 6), "12.5");
    EXPECT_EQ(ShownInField("31447161439.94", 12), " ***********");
    EXPECT_EQ(ShownInField("12345", 0), "12345"); // no width: no limit
    EXPECT_EQ(OverflowMark(5), " ****");
    EXPECT_EQ(OverflowMark(0), "");
}

TEST(FieldRules, AFieldIsNamedAsItsCaptionShowsIt) {
    struct Case {
        const char* caption;
        const char* symbol;
        const char* name;
    };
    const Case cases[] = {
        {"E   = [\xA7V] [\xA7UdM], modulo elastico", "N/mm\xB2", "E (modulo elastico)"},
        {"Nome: [\xA7V]", "", "Nome"},
        {"[\xA7V] mm, diametro armatura SUPERIORE", "", "diametro armatura SUPERIORE"},
        {"m  = [\xA7V], coefficiente di omogeneizzazione", "",
         "m (coefficiente di omogeneizzazione)"},
        {"Lunghezza[\xA7n]campata[\xA7n]([\xA7UdM])", "m", "Lunghezza campata (m)"},
        {"Tipo[\xA7n]appoggio", "", "Tipo appoggio"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldName(c.caption, c.symbol), c.name) << c.caption;
    }
}

TEST(FieldRules, EachRefusalNamesTheFieldAndTheExpectedForm) {
    InputDescriptor d{};
    SetItem(d, 1, {18201, 18100, 12, CellType::Real64, 8, -1200, 0});
    SetItem(d, 2, {18201, 18100, 6, CellType::Int32, 4, 0, 0});
    SetItem(d, 3, {18201, 18100, 4, CellType::Int8, 1, 0, 0});
    struct Case {
        int32_t item;
        Refusal reason;
        const char* message;
    };
    const Case cases[] = {
        {1, Refusal::NotANumber,
         "ATTENZIONE! Valore non valido nel campo \"L\".\nScrivere un numero, con la virgola o "
         "il punto per i decimali (ad esempio 2,5)."},
        {1, Refusal::Empty,
         "ATTENZIONE! Nessun valore nel campo \"L\".\nScrivere un numero, con la virgola o il "
         "punto per i decimali (ad esempio 2,5)."},
        {1, Refusal::TooLong,
         "ATTENZIONE! Valore troppo grande per il campo \"L\".\nIl numero, come viene "
         "mostrato, deve stare in 12 caratteri."},
        {2, Refusal::NotANumber,
         "ATTENZIONE! Valore non valido nel campo \"L\".\nScrivere un numero intero (ad "
         "esempio 12)."},
        {3, Refusal::OutOfRange,
         "ATTENZIONE! Valore fuori dai limiti nel campo \"L\".\nScrivere un numero intero da "
         "-128 a 127."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefusalMessage(d, c.item, "L", c.reason), c.message);
    }
}

TEST(FieldRules, MnemonicsTakeAWordsFirstFreeLetterOnceAmongTheCaptionsAndButtons) {
    struct Case {
        std::vector<std::string> captions;
        const char* taken;
        std::vector<int32_t> marks;
    };
    const Case cases[] = {
        // The beam types: the third and fourth fall back on their third word.
        {{"Standard", "Trave con fori", "Travetti solaio classici",
          "Travetti solaio prefabbricati"},
         "",
         {0, 0, 16, 16}},
        // The wizard's "&Indietro", "&Avanti >", "&Fine" keep I, A and F, in either case.
        {{"Armatura superiore", "Armatura inferiore"}, "IaF", {9, 1}},
        // A caption with an ampersand of its own is left as it is; the letter it marks is
        // taken ("&&" marks none).
        {{"&Uno", "Undici", "R&&D"}, "", {-1, 1, -1}},
        // A digit after a slash starts a word.
        {{"C25/30", "C28/35"}, "", {0, 4}},
        // Nothing left: no mark; a letter outside ASCII is never one.
        {{"a", "a", "\xE8"}, "", {0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.front());
        EXPECT_EQ(ChooseMnemonics(c.captions, c.taken), c.marks);
    }
}

TEST(FieldRules, TheMaskTableKeepsWhyItsLastCommitWasRefused) {
    test::FreshInputJob();
    InputDescriptor d{};
    d[inputword::CaptionId] = 17511;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = 8;
    SetItem(d, 1, {18201, 18100, 12, CellType::Real64, 8, -1200, 0});
    d[inputword::ItemCount] = 1;
    AllocatePageRows(d, nullptr);
    const PageUnits units = ResolvePageUnits(d);
    MaskTable table(d, units);
    int32_t position = 0;
    EXPECT_FALSE(table.CommitCellText(0, 0, "nan", position));
    EXPECT_EQ(table.lastRefusal(), Refusal::NotANumber);
    EXPECT_FALSE(table.CommitCellText(0, 0, "1e300", position));
    EXPECT_EQ(table.lastRefusal(), Refusal::TooLong);
    EXPECT_TRUE(table.CommitCellText(0, 0, "2,2", position));
    EXPECT_EQ(table.lastRefusal(), Refusal::None);
    EXPECT_EQ(table.CellText(0, 0), "2.20");
    FreePageRows(d);
    test::EndInputJob();
}

} // namespace
} // namespace ruv::pagerules
