// The text helpers, without widgets: field fitting, placeholders, typed values, wide-text
// conversions, temporary names and the file test.
#include "report/TextHelpers.h"

#include "platform/posix/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace ruv {
namespace {

TEST(FitTextToWidth, PadsCutsAndBlanksAsTheAlignmentSays) {
    struct Case {
        int32_t alignment;
        int32_t width;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {1, 6, "12.5", "12.5  "}, // left: padded on the right
        {0, 6, "12.5", "  12.5"}, // every other alignment: on the left
        {2, 6, "12.5", "  12.5"},
        {0, 4, "12345", " ***"}, // too long: a blank and width - 1 asterisks
        {1, 5, "123456", " ****"},
        {3, 4, "12.5", "    "}, // a blank column whatever the text
        {3, 4, "", "    "},
        {1, 4, "abcd", "abcd"}, // exactly the width
        {1, 0, "", ""},         // caption-only lines
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        FitTextToWidth(c.alignment, c.width, text);
        EXPECT_EQ(text, c.expected) << c.alignment << " " << c.width << " '" << c.text << "'";
    }
}

TEST(ReplaceToken, IgnoresLetterCaseAndCountsReplacements) {
    // "§" is one byte (0xA7) in the code page.
    const std::string token = "[\xA7UDM]";
    std::string text = "a [\xA7UdM] b [\xA7udm] c";
    EXPECT_EQ(ReplaceToken(text, token, "kN", 1), 2);
    EXPECT_EQ(text, "a kN b kN c");

    text = "a [\xA7UdM] b [\xA7udm] c";
    EXPECT_EQ(ReplaceToken(text, token, "kN", 0), 1);
    EXPECT_EQ(text, "a kN b [\xA7udm] c");

    // "[§N]" finds "[§n]"; a replacement holding the token is not searched again.
    text = "x[\xA7n]y[\xA7n]";
    EXPECT_EQ(ReplaceToken(text, "[\xA7N]", "[\xA7n][\xA7n]", 1), 2);
    EXPECT_EQ(text, "x[\xA7n][\xA7n]y[\xA7n][\xA7n]");

    text = "nothing here";
    EXPECT_EQ(ReplaceToken(text, token, "kN", 1), 0);
    EXPECT_EQ(text, "nothing here");
}

TEST(ReplaceToken, AccentedLettersFoldToo) {
    // Windows-1252 "à" (0xE0) and "À" (0xC0) are the same letter.
    std::string text = "unit\xE0";
    EXPECT_EQ(ReplaceToken(text, "UNIT\xC0", "X", 0), 1);
    EXPECT_EQ(text, "X");
}

TEST(LoadTextByCode, BlankTextBecomesEmptyAndTextsArriveWhole) {
    EXPECT_EQ(LoadTextByCode(18100), "");
    EXPECT_EQ(LoadTextByCode(18400), "Errore");
    EXPECT_EQ(LoadTextByCode(16004), "Calcolo sollecitazioni e verifica delle resistenze");
    // "Unità" arrives as Windows-1252.
    EXPECT_EQ(LoadTextByCode(20000), "Unit\xE0 di Misura Lineare");
    EXPECT_EQ(LoadTextByCode(1), ""); // no such text
}

TEST(FormatTypedValue, RealsAreShownInTheUnit) {
    const double value = 1500.0;
    EXPECT_EQ(FormatTypedValue(&value, 0, 34, 8, 1101, 1000.0, "%.2f"), "1.50");
    const double kelvin = 300.0;
    EXPECT_EQ(FormatTypedValue(&kelvin, 0, 34, 8, 1500, 273.15, "%.2f"), "26.85");
    const float single = 2.5f;
    EXPECT_EQ(FormatTypedValue(&single, 0, 33, 4, 1100, 0.01, "%.1f"), "250.0");
    // A unit chosen per row gives no format and no text.
    EXPECT_EQ(FormatTypedValue(&value, 0, 34, 8, 2001, 1.0, ""), "");
    EXPECT_EQ(FormatTypedValue(&value, 0, 34, 8, 0, 1.0, "%+.1E"), "+1.5E+03");
}

TEST(FormatTypedValue, IntegersTextsAndRowNumbers) {
    const int8_t small = -7;
    const int16_t middle = -30000;
    const int32_t large = 2000000000;
    EXPECT_EQ(FormatTypedValue(&small, 0, 11, 1, 0, 1.0, ""), "-7");
    EXPECT_EQ(FormatTypedValue(&middle, 0, 22, 2, 0, 1.0, ""), "-30000");
    EXPECT_EQ(FormatTypedValue(&large, 0, 13, 4, 0, 1.0, ""), "2000000000");
    EXPECT_EQ(FormatTypedValue(nullptr, 12, 0, 0, 0, 1.0, ""), "12");

    const char text[4] = {'a', 'b', ' ', ' '};
    EXPECT_EQ(FormatTypedValue(text, 0, 40, 4, 0, 1.0, ""), "ab  ");
    const char shorter[6] = {'a', 'b', '\0', 'z', 'z', 'z'};
    EXPECT_EQ(FormatTypedValue(shorter, 0, 40, 6, 0, 1.0, ""), "ab");

    const char16_t wide[4] = {u'x', 0, 0, 0};
    EXPECT_EQ(FormatTypedValue(wide, 0, 50, 8, 0, 1.0, ""), "x");
    EXPECT_EQ(FormatTypedValue(&large, 0, 99, 4, 0, 1.0, ""), "");
}

TEST(FormatTypedValue, DecimalPointWhateverTheLocale) {
    // A running Qt application takes the user's locale; an Italian one writes commas.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8")) {
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    const double value = 1.25;
    EXPECT_EQ(FormatTypedValue(&value, 0, 34, 8, 1100, 1.0, "%.2f"), "1.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(WideText, ConversionsStopAndTrimWhereTheyShould) {
    std::string text;
    const char16_t units[] = {u'A', u'\u00E0', u' ', u'\t', 0, u'Z'};
    TextFromWide(text, 6, units);
    EXPECT_EQ(text, "A\xE0"); // ends at the zero, trailing white space gone

    char16_t buffer[5];
    uint8_t length = 0;
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    TextToWide("kN", buffer, 5, length);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], u'k');
    EXPECT_EQ(buffer[2], 0);

    // Exactly the capacity: stored whole, no zero.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    TextToWide("abcde", buffer, 5, length);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(buffer[4], u'e');

    // Longer: cut at the capacity.
    TextToWide("abcdefgh", buffer, 5, length);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::u16string(buffer, 5), u"abcde");

    TextToWide("\xE0", buffer, 5, length);
    EXPECT_EQ(buffer[0], u'\u00E0');
}

TEST(MakeTempFileName, NewNamesInThePrivateFolder) {
    const std::string first = MakeTempFileName(".TMP");
    const std::string second = MakeTempFileName(".TMP");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    const std::string folder = posix::TempFolderPath();
    EXPECT_EQ(first.rfind(folder + "/", 0), 0u);
    const std::string name = std::filesystem::path(first).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(~\$[0-9A-F]{6}\.TMP)"))) << name;
    // Made exclusively, private, and empty.
    const auto status = std::filesystem::status(first);
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    EXPECT_TRUE(MakeTempFileName(".EMF").ends_with(".EMF"));
}

TEST(FileExists, PlainNamesAndWildcards) {
    const std::string folder = posix::TempFolderPath() + "/exists";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Beam.ruv") << "x";
    std::ofstream(folder + "/README") << "x";
    EXPECT_TRUE(FileExists(folder + "/Beam.ruv"));
    EXPECT_TRUE(FileExists(folder));
    EXPECT_FALSE(FileExists(folder + "/beam.ruv"));
    EXPECT_TRUE(FileExists(folder + "/*.ruv"));
    EXPECT_TRUE(FileExists(folder + "/B??m.*"));
    EXPECT_FALSE(FileExists(folder + "/*.STI"));
    EXPECT_TRUE(FileExists(folder + "/README*"));
    EXPECT_FALSE(FileExists(folder + "/nothere/*.*"));
    EXPECT_FALSE(FileExists(""));
}

} // namespace
} // namespace ruv
