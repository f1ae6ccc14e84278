// Two-letter grid codes: every code of every group to its value and back, case folding, and
// what unknown codes, values and modes give.
#include "model/PositionCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv {
namespace {

struct Group {
    bool stirrup;
    int32_t mode;
    std::vector<std::u16string> codes; // in value order
};

const std::vector<Group> Groups = {
    {true, 1, {u"MA", u"AS", u"AN", u"AI"}},  {true, 2, {u"OA", u"IC", u"MC", u"FC"}},
    {true, 3, {u"IC", u"MC", u"FC"}},         {false, 1, {u"OA", u"BS", u"BI"}},
    {false, 2, {u"OA", u"IC", u"MC", u"FC"}}, {false, 3, {u"IA", u"MA", u"FA"}},
};

int32_t toNum(bool stirrup, const std::u16string& code, int32_t mode) {
    int32_t value = -1;
    (stirrup ? StaCodeToNum : ArmCodeToNum)(code.c_str(), value, mode);
    return value;
}

std::u16string toCode(bool stirrup, int32_t value, int32_t mode) {
    char16_t code[5] = {u'#', u'#', u'#', u'#', u'#'};
    (stirrup ? StaNumToCode : ArmNumToCode)(value, code, mode);
    EXPECT_EQ(code[4], u'#') << "wrote past the four units";
    return std::u16string(code, 4);
}

TEST(PositionCodes, EveryCodeMapsToItsPlaceAndBack) {
    for (const Group& g : Groups) {
        for (std::size_t v = 0; v < g.codes.size(); ++v) {
            const auto value = static_cast<int32_t>(v);
            EXPECT_EQ(toNum(g.stirrup, g.codes[v], g.mode), value);
            EXPECT_EQ(toCode(g.stirrup, value, g.mode), g.codes[v] + u' ' + u'\0');
        }
        // One past the group and a negative value give blanks.
        const auto past = static_cast<int32_t>(g.codes.size());
        EXPECT_EQ(toCode(g.stirrup, past, g.mode), std::u16string(u"   ") + u'\0');
        EXPECT_EQ(toCode(g.stirrup, -1, g.mode), std::u16string(u"   ") + u'\0');
    }
}

TEST(PositionCodes, LettersInEitherCaseAndOnlyTwoUnitsRead) {
    EXPECT_EQ(toNum(true, u"ma", 1), 0);
    EXPECT_EQ(toNum(true, u"Ma", 1), 0);
    EXPECT_EQ(toNum(true, u"an", 1), 2);
    EXPECT_EQ(toNum(false, u"bS", 1), 1);
    EXPECT_EQ(toNum(false, u"FAxyz", 3), 2);
    EXPECT_EQ(toNum(true, u"AI 0", 1), 3);
}

TEST(PositionCodes, UnknownCodesAndModesGiveZero) {
    EXPECT_EQ(toNum(true, u"AS", 2), 0);  // a code of another group
    EXPECT_EQ(toNum(false, u"XX", 1), 0); // no code at all
    EXPECT_EQ(toNum(false, u"B", 1), 0);  // one letter, ended by the zero
    EXPECT_EQ(toNum(true, u"", 1), 0);
    EXPECT_EQ(toNum(true, u"MC", 0), 0);
    EXPECT_EQ(toNum(false, u"MC", 4), 0);
    EXPECT_EQ(toCode(true, 4, 1), std::u16string(u"   ") + u'\0');
    EXPECT_EQ(toCode(false, 1, 0), std::u16string(u"   ") + u'\0');
}

} // namespace
} // namespace ruv
