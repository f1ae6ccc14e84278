// The section page: its layout by shape and mode, the rebuild when the shape changes, the
// copy rules (trimmed name, only the values of the shape) and the check of one section.
#include "input/SectionPage.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstring>

namespace ruv {
namespace {

using test::PageScript;
namespace result = dialogresult;

SectionRecord section(const char16_t* name, int32_t type, std::initializer_list<double> values) {
    SectionRecord s;
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.name, name, std::char_traits<char16_t>::length(name) * 2);
    s.SectionType = type;
    int32_t k = 0;
    for (const double v : values) {
        s.values[k++] = v;
    }
    s.valueCount = k;
    return s;
}

std::vector<std::string> check(const SectionRecord& s, int32_t number) {
    return test::FindingTexts([&](MessageList& list) { ControlSezRuv(list, s, number); });
}

class SectionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        SectionPageMode() = sectionmode::Geometry;
        SectionPageTitle() = 18100;
        CurrentSection() = section(u"R30x50", SectionRecord::TypeRectangle, {0, 0, 0.3, 0.5});
    }
    void TearDown() override { test::EndInputJob(); }
};

TEST_F(SectionPageTest, GoldenRectangleInGeometryMode) {
    InputDescriptor d{};
    InputSezRuv_Mask(d, 1);
    InputDescriptor expected{};
    expected[inputword::CaptionId] = 10401;
    expected[inputword::PageId] = 10401;
    expected[inputword::TitleIds] = 18100;
    expected[inputword::TitleCount] = 1;
    expected[inputword::RowCount] = 1;
    expected[inputword::RowSize] = 324;
    expected[inputword::ItemCount] = 13;
    SetItem(expected, 1, {60050, 17019, 40, CellType::Text16, 128, 0, 200});
    SetItem(expected, 2, {60051, 18100, 40, CellType::Text16, 128, 0, 0});
    SetItem(expected, 3, {16509, 60052, 1, CellType::Bool32, 4, 0, 511});
    SetItem(expected, 4, {16513, 16513, 1, CellType::Bool32, 4, 0, 512});
    SetItem(expected, 5, {16515, 16515, 1, CellType::Bool32, 4, 0, 512});
    SetItem(expected, 6, {16517, 16517, 1, CellType::Bool32, 4, 0, 512});
    SetItem(expected, 7, {16519, 16519, 1, CellType::Bool32, 4, 0, 512});
    SetItem(expected, 8, {18211, 60053, 12, CellType::Real64, 8, 1101, 0});
    SetItem(expected, 9, {18212, 60053, 12, CellType::Real64, 8, 1101, 0});
    SetItem(expected, 10, {18213, 60054, 12, CellType::Real64, 8, 1101, 102});
    SetItem(expected, 11, {18214, 60055, 12, CellType::Real64, 8, 1101, 102});
    SetItem(expected, 12, {18201, 18100, 12, CellType::Real64, 8, 1101, 300});
    SetItem(expected, 13, {18201, 18100, 12, CellType::Real64, 8, 1101, 300});
    EXPECT_EQ(expected, d) << test::DumpDescriptor(d);
    EXPECT_EQ("Xo  =[\xA7V] [\xA7UdM], ascissa origine relativa", LoadAnsiString(18211));
}

TEST_F(SectionPageTest, ChoosingATShapeRebuildsAndRectangleDropsTheFlange) {
    SectionPageMode() = sectionmode::Plain;
    PageScript dialogs;
    dialogs.expectParameterPage(10401, 10401, 3)
        .type(1, "  Trave T ")
        .answers(0)
        .click(4)
        .answers(2)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(18215, ItemWord(d, inputword::ItemCaptionIds, 12));
            EXPECT_EQ(102, ItemWord(d, inputword::ItemControls, 13));
        })
        .type(12, "0.1")
        .type(13, "0.12")
        .press(result::Ok);
    int32_t answer = 0;
    InputSezRuv(answer);
    EXPECT_EQ(1, answer);
    const SectionRecord& t = CurrentSection();
    EXPECT_EQ(std::u16string(u"Trave T"), std::u16string(t.name));
    EXPECT_EQ(SectionRecord::TypeT, +t.SectionType);
    EXPECT_EQ(6, +t.valueCount);
    EXPECT_DOUBLE_EQ(0.12, +t.values[5]);

    dialogs.expectParameterPage(10401, 10401, 3).click(3).answers(2).press(result::Ok);
    InputSezRuv(answer);
    EXPECT_EQ(4, +CurrentSection().valueCount);
    EXPECT_EQ(0.0, +CurrentSection().values[4]);
    EXPECT_EQ(0.0, +CurrentSection().values[5]);
}

TEST_F(SectionPageTest, EditsReachTheRecordAtOnceAndAnnullaRestoresIt) {
    const SectionRecord before = CurrentSection();
    PageScript dialogs;
    dialogs.expectParameterPage(10401, 10401, 3)
        .type(10, "0.45")
        .edit([](InputDescriptor&) { EXPECT_DOUBLE_EQ(0.45, +CurrentSection().values[2]); })
        .press(result::Cancel);
    int32_t answer = 1;
    InputSezRuv(answer);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(0, std::memcmp(&before, &CurrentSection(), sizeof before));
}

TEST_F(SectionPageTest, ReadOnlyModeTakesNoEdit) {
    SectionPageMode() = sectionmode::ReadOnly;
    InputDescriptor d{};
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
    EXPECT_EQ("Riga 5: assegnare un valore maggiore di zero", t[3]);
    const auto none = check(section(u"  ", SectionRecord::TypeNone, {}), 0);
    ASSERT_EQ(4u, none.size());
    EXPECT_EQ(LoadAnsiString(18524), none[2]);
    EXPECT_EQ(LoadAnsiString(17052), none[3]);
    // The ranges: offsets within 10 m, dimensions from 1 cm to 10 m.
    const auto ranged =
        check(section(u"T", SectionRecord::TypeT,
                      {-10.0, std::numeric_limits<double>::quiet_NaN(), 10.0, 10.5, 0.01, 0.005}),
              0);
    ASSERT_EQ(5u, ranged.size());
    EXPECT_EQ("Riga 2: valore oltre i limiti ammessi", ranged[2]);
    EXPECT_EQ("Riga 4: valore oltre i limiti ammessi", ranged[3]);
    EXPECT_EQ("Riga 6: valore oltre i limiti ammessi", ranged[4]);
    SectionRecord counted = CurrentSection();
    counted.valueCount = 1000; // a damaged count reads no further than the record
    const auto wrong = check(counted, 0);
    ASSERT_GE(wrong.size(), 3u);
    EXPECT_EQ(LoadAnsiString(17055), wrong[2]);
}

} // namespace
} // namespace ruv
