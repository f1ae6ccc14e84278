// The section page: its layout by shape and mode, the rebuild when the shape changes, the
// copy rules (trimmed name, only the values of the shape) and the check of one section.
#include "input/SectionPage.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "input/PageCells.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstring>

namespace ruv {
namespace {

using test::PageScript;
namespace result = dialogresult;

// Plays scripted dialogs against the section page and compares the shared current record with what
// was typed, then calls the mask builder and the section check directly. The page mode, title and
// section are reached through references to shared state, so the fixture sets them before each
// test and a test wanting another mode overwrites it before opening the page. A script is queued
// first and runs inside InputSezRuv, so its edit lambdas see the page while it is still open.
// Records for the checks are built from a name, a shape and a list of values.
SectionRecord section(const char16_t* name, int32_t type, std::initializer_list<double> values) {
    SectionRecord s;
    // The name copied below brings no terminator, so the zeros set here end it; they also leave
    // the values past the count at 0.
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.name, name, std::char_traits<char16_t>::length(name) * 2);
    s.SectionType = type;
    int32_t k = 0;
    for (const double v : values) {
        s.values[k++] = v;
    }
    // The count follows the list given: six values give 6, an empty list gives 0.
    s.valueCount = k;
    return s;
}

std::vector<std::string> check(const SectionRecord& s, int32_t number) {
    return test::FindingTexts([&](MessageList& list) { ControlSezRuv(list, s, number); });
}

// The fields of the page, by their captions.
namespace field {
// The hex escape ends at the V because V is no hex digit. A caption going on with 0-9 or a-f there
// would need its literal split in two.
constexpr const char* Name = "Nome: [\xA7V]";
constexpr const char* Description = "Descrizione: [\xA7V]";
constexpr const char* Rectangle = "Sez. rettangolare simm. asse y";
constexpr const char* Xo = "Xo  =[\xA7V] [\xA7UdM], ascissa origine relativa";
constexpr const char* B = "B   =[\xA7V] [\xA7UdM], larghezza sezione";
constexpr const char* H = "H   =[\xA7V] [\xA7UdM], altezza sezione";
constexpr const char* Web = "Ban =[\xA7V] [\xA7UdM], larghezza anima";
constexpr const char* Flange = "Hal =[\xA7V] [\xA7UdM], altezza ala";
} // namespace field

class SectionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        SectionPageMode() = sectionmode::Geometry;
        SectionPageTitle() = 18100;
        // Values in record order: two offsets of 0, width 0.3 and height 0.5. A T shape adds the
        // web width at index 4 and the flange height at index 5.
        CurrentSection() = section(u"R30x50", SectionRecord::TypeRectangle, {0, 0, 0.3, 0.5});
    }
    void TearDown() override { test::EndInputJob(); }
};

// The page of a rectangle in the geometry wizard's mode: the name shown but fixed, the shape
// chosen, the four values of a rectangle shown and stored, the flange fields not offered.
TEST_F(SectionPageTest, RectangleInGeometryModeShowsAndStoresItsValues) {
    PageScript dialogs;
    dialogs.expectParameterPage(10401, 10401, 3)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(1, d[inputword::TitleCount]);
            const int32_t name = test::ItemCaptioned(d, field::Name);
            // Items are numbered from 1 and 0 means that the caption is not on the page, so
            // nothing may be read from item 0. A failed ASSERT leaves this lambda only; the rest
            // of the script still runs.
            ASSERT_NE(0, name);
            EXPECT_EQ(test::FieldState::ReadOnly, test::StateOf(d, name));
            EXPECT_EQ("R30x50", test::ShownText(d, name));
            EXPECT_EQ("Nome: codice alfanumerico senza spazi iniziali e finali",
                      test::HelpText(d, name));
            const int32_t rectangle = test::ItemCaptioned(d, field::Rectangle);
            ASSERT_NE(0, rectangle);
            // The cell of the chosen shape holds 1 and that of the other shape 0.
            EXPECT_EQ(1, CellInt(d, rectangle));
            EXPECT_EQ(0, CellInt(d, test::ItemCaptioned(d, "Sezione a T")));
            EXPECT_EQ("0.30", test::ShownText(d, test::ItemCaptioned(d, field::B)));
            EXPECT_EQ("0.50", test::ShownText(d, test::ItemCaptioned(d, field::H)));
            for (const char* caption : {field::Description, field::Xo, field::B, field::H}) {
                EXPECT_EQ(test::FieldState::Editable,
                          test::StateOf(d, test::ItemCaptioned(d, caption)))
                    << caption;
            }
            // No web or flange field, and two lines left disabled for them.
            EXPECT_EQ(0, test::ItemCaptioned(d, field::Web));
            EXPECT_EQ(0, test::ItemCaptioned(d, field::Flange));
            int32_t disabled = 0;
            for (int32_t item = 1; item <= d[inputword::ItemCount]; ++item) {
                disabled += test::StateOf(d, item) == test::FieldState::Disabled ? 1 : 0;
            }
            EXPECT_EQ(2, disabled);
        })
        .typeInto(field::B, "0", 1)
        .answers(1)
        .typeInto(field::B, "0.35")
        .typeInto(field::H, "0.6")
        .typeInto(field::Xo, "-0.1")
        .typeInto(field::Description, "Trave di bordo")
        .press(result::Ok);
    int32_t answer = 0;
    InputSezRuv(answer);
    EXPECT_EQ(1, answer);
    // The one box comes from the width of 0, which is refused before 0.35 is typed.
    ASSERT_EQ(1u, dialogs.messageBoxes.size());
    EXPECT_EQ(LoadAnsiString(18473), dialogs.messageBoxes[0].text);
    const SectionRecord& s = CurrentSection();
    EXPECT_EQ(std::u16string(u"R30x50"), std::u16string(s.name));
    EXPECT_EQ(std::u16string(u"Trave di bordo"), std::u16string(s.description));
    // The unary plus hands the macro a copy of the field, so its reference parameter does not bind
    // to the member of the record.
    EXPECT_EQ(SectionRecord::TypeRectangle, +s.SectionType);
    EXPECT_EQ(4, +s.valueCount);
    EXPECT_EQ(-0.1, +s.values[0]);
    EXPECT_EQ(0.35, +s.values[2]);
    EXPECT_EQ(0.6, +s.values[3]);
}

// The script checks the answer to each kind of edit: 0 after the name, 2 after a change of shape,
// 1 after the refused flange of 0. The web and flange can be typed only after the answer 2, when
// the page has been rebuilt with their fields.
TEST_F(SectionPageTest, ChoosingATShapeRebuildsAndRectangleDropsTheFlange) {
    SectionPageMode() = sectionmode::Plain;
    PageScript dialogs;
    dialogs.expectParameterPage(10401, 10401, 3)
        .type(1, "  Trave T ")
        .answers(0)
        .clickOn("Sezione a T")
        .answers(2)
        .typeInto(field::Web, "0.1")
        .typeInto(field::Flange, "0")
        .answers(1)
        .typeInto(field::Flange, "0.12")
        .press(result::Ok);
    int32_t answer = 0;
    InputSezRuv(answer);
    EXPECT_EQ(1, answer);
    const SectionRecord& t = CurrentSection();
    // The outer blanks are gone and the inner one stays.
    EXPECT_EQ(std::u16string(u"Trave T"), std::u16string(t.name));
    EXPECT_EQ(SectionRecord::TypeT, +t.SectionType);
    EXPECT_EQ(6, +t.valueCount);
    EXPECT_DOUBLE_EQ(0.12, +t.values[5]);

    // The second page opens on the T section that the first one stored.
    dialogs.expectParameterPage(10401, 10401, 3).click(3).answers(2).press(result::Ok);
    InputSezRuv(answer);
    EXPECT_EQ(4, +CurrentSection().valueCount);
    // Values 4 and 5 held 0.1 and 0.12. Going back to a rectangle must clear them as well as lower
    // the count from 6 to 4.
    EXPECT_EQ(0.0, +CurrentSection().values[4]);
    EXPECT_EQ(0.0, +CurrentSection().values[5]);
}

TEST_F(SectionPageTest, EditsReachTheRecordAtOnceAndAnnullaRestoresIt) {
    // This has to be a copy: the page edits the live record, and a reference would compare that
    // record with itself.
    const SectionRecord before = CurrentSection();
    PageScript dialogs;
    dialogs.expectParameterPage(10401, 10401, 3)
        .type(10, "0.45")
        .edit([](InputDescriptor&) { EXPECT_DOUBLE_EQ(0.45, +CurrentSection().values[2]); })
        .press(result::Cancel);
    // Starts at 1 so that the 0 expected below can only come from the page.
    int32_t answer = 1;
    InputSezRuv(answer);
    EXPECT_EQ(0, answer);
    // Compares every byte, so what lies past the count or after a text's end must come back too.
    EXPECT_EQ(0, std::memcmp(&before, &CurrentSection(), sizeof before));
}

TEST_F(SectionPageTest, ReadOnlyModeTakesNoEdit) {
    SectionPageMode() = sectionmode::ReadOnly;
    InputDescriptor d{};
    // The mask is built without opening a dialog, so the item words can be read straight from the
    // descriptor.
    InputSezRuv_Mask(d, 1);
    for (int32_t item = 1; item <= 13; ++item) {
        const int32_t control = ItemWord(d, inputword::ItemControls, item);
        EXPECT_TRUE(control == 200 || control == 502) << item;
        EXPECT_FALSE(pagerules::IsEditTypable(d, item)) << item;
    }
}

TEST_F(SectionPageTest, Checks) {
    EXPECT_TRUE(check(CurrentSection(), 2).empty());
    const auto t = check(section(u"T", SectionRecord::TypeT, {0, 0, 0.6, 0.5, 0, 0.1}), 3);
    ASSERT_EQ(4u, t.size());
    EXPECT_EQ("GEOMETRIA SEZIONE", t[1]);
    EXPECT_EQ("SEZIONE: 3", t[2]);
    // Rows count from 1: the web width of 0 at index 4 is row 5.
    EXPECT_EQ("Riga 5: assegnare un valore maggiore di zero", t[3]);
    const auto none = check(section(u"  ", SectionRecord::TypeNone, {}), 0);
    // With section number 0 there is no "SEZIONE" line, so the findings start at index 2 instead
    // of 3.
    ASSERT_EQ(4u, none.size());
    EXPECT_EQ(LoadAnsiString(18524), none[2]);
    EXPECT_EQ(LoadAnsiString(17052), none[3]);
    // The ranges: offsets within 10 m, dimensions from 1 cm to 10 m.
    const auto ranged =
        check(section(u"T", SectionRecord::TypeT,
                      {-10.0, std::numeric_limits<double>::quiet_NaN(), 10.0, 10.5, 0.01, 0.005}),
              0);
    ASSERT_EQ(5u, ranged.size());
    // Both ends of a range are allowed: -10.0, 10.0 and 0.01 pass, while 10.5 and 0.005 do not.
    // NaN must be refused too, although it compares false with both limits.
    EXPECT_EQ("Riga 2: valore oltre i limiti ammessi", ranged[2]);
    EXPECT_EQ("Riga 4: valore oltre i limiti ammessi", ranged[3]);
    EXPECT_EQ("Riga 6: valore oltre i limiti ammessi", ranged[4]);
    SectionRecord counted = CurrentSection();
    counted.valueCount = 1000; // a damaged count reads no further than the record
    const auto wrong = check(counted, 0);
    // Only the first finding is fixed here; others may follow it.
    ASSERT_GE(wrong.size(), 3u);
    EXPECT_EQ(LoadAnsiString(17055), wrong[2]);
}

} // namespace
} // namespace ruv
