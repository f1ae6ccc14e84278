// The print plan: pagination by lines per page and form feeds, the page lookup across items,
// the margins and their profile string, and the scale caption.
#include "frontend/printplan/PrintPlan.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <sstream>
#include <vector>

namespace ruv::print {
namespace {

// Lines are numbered from 1 and end in CR LF; a count of 0 gives an empty text.
std::string linesOf(int32_t count, const std::string& prefix = "line ") {
    std::string text;
    for (int32_t k = 1; k <= count; ++k) {
        text += prefix + std::to_string(k) + "\r\n";
    }
    return text;
}

TEST(PrintPlan, Pagination) {
    struct Case {
        const char* name;
        std::string text;
        int32_t linesPerPage;
        int32_t lines, pages;
    };
    const std::string ff = "\f\r\n";
    // In the form feed case after a full page, five lines fill page 1, the form feed closes an
    // empty page 2 and the last line falls on page 3. The form feed's own line is not counted,
    // which leaves 6 lines. Text behind a form feed goes uncounted with it, so "heading" is
    // missing from the 2 lines.
    const std::vector<Case> cases{
        {"empty file", "", 5, 0, 0},
        {"exactly one page", linesOf(5), 5, 5, 1},
        {"one line more", linesOf(6), 5, 6, 2},
        {"form feed after a full page gives an empty page", linesOf(5) + ff + linesOf(1), 5, 6, 3},
        {"form feed mid page", linesOf(2) + ff + linesOf(2), 5, 4, 2},
        {"form feed with text is not counted", "a\n\fheading\nb\n", 5, 2, 2},
        {"last line without a line end", "a\nb", 5, 2, 1},
        {"lines per page below 1 counts as 1", linesOf(3), 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        const TextPages counted = CountTextPages(in, c.linesPerPage);
        EXPECT_EQ(counted.lines, c.lines);
        EXPECT_EQ(counted.pages, c.pages);
        // A page read from its recorded start holds what skipping the pages before gives.
        ASSERT_EQ(counted.starts.size(), static_cast<std::size_t>(c.pages));
        for (int32_t p = 0; p < c.pages; ++p) {
            // Two new streams, because counting has already read the first one to its end.
            std::istringstream skipped(c.text), direct(c.text);
            // The recorded starts are stream positions, so a page can be read without passing over
            // those before it.
            direct.seekg(counted.starts[static_cast<std::size_t>(p)]);
            EXPECT_EQ(TextPageLines(direct, c.linesPerPage, 0),
                      TextPageLines(skipped, c.linesPerPage, p))
                << "page " << p;
        }
    }
}

TEST(PrintPlan, PageLinesSkipAndStopAtFormFeeds) {
    const std::string text = linesOf(5) + "\f\r\n" + "x1\r\nx2\r\n\fnext\r\ny1\r\n";
    // Opens the text anew for each page, so the pages to skip are counted from the beginning.
    const auto page = [&](int32_t n) {
        std::istringstream in(text);
        return TextPageLines(in, 5, n);
    };
    EXPECT_EQ(page(0),
              (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4", "line 5"}));
    EXPECT_EQ(page(1), std::vector<std::string>{}); // the form feed right after a full page
    // The line "\fnext" ends this page, and its text appears on neither side of the break.
    EXPECT_EQ(page(2), (std::vector<std::string>{"x1", "x2"}));
    EXPECT_EQ(page(3), (std::vector<std::string>{"y1"}));
    // Past the end the result is empty, just like the blank page 1; only the page count tells them
    // apart.
    EXPECT_EQ(page(4), std::vector<std::string>{});
}

TEST(PrintPlan, PageLookupAcrossItems) {
    // Six pages in all, and the second item has none: page 3 therefore belongs to item 2, and page
    // 6 is the third page of item 3.
    const std::array<int32_t, 4> pages{2, 0, 1, 3};
    struct Case {
        int32_t n, item, inItem;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0}, {2, 0, 1}, {3, 2, 0}, {4, 3, 0}, {6, 3, 2}}) {
        const auto found = FindPage(pages, c.n);
        ASSERT_TRUE(found) << c.n;
        EXPECT_EQ(found->item, c.item) << c.n;
        EXPECT_EQ(found->pageInItem, c.inItem) << c.n;
    }
    // Page numbers count from 1, so 0 is as much outside as 7.
    EXPECT_FALSE(FindPage(pages, 7));
    EXPECT_FALSE(FindPage(pages, 0));
    EXPECT_FALSE(FindPage(std::array<int32_t, 0>{}, 1));
}

TEST(PrintPlan, MarginsProfileString) {
    const Margins m{1000, 2000, 3000, 4000}; // left, top, right, bottom
    // The string's order is left, right, top, bottom, unlike the struct's; the two middle values
    // change places.
    EXPECT_EQ(FormatMargins(m), "1000,3000,2000,4000");
    EXPECT_EQ(ParseMargins("1000,3000,2000,4000"), m);
    EXPECT_EQ(ParseMargins(DefaultMarginsText), Margins{});
    EXPECT_EQ(ParseMargins(" 5, 6 ,7,8"), (Margins{5, 7, 6, 8}));
    // One bad field drops the whole string and gives the default margins; the good fields are not
    // kept.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,x,4", "1;2;3;4", "1.5,2,3,4",
                            "99999999999,1,1,1", "1,2,3,"}) {
        EXPECT_EQ(ParseMargins(bad), Margins{}) << bad;
    }
}

TEST(PrintPlan, TextAreaAndLines) {
    // Resolution in both directions, then width and height in pixels.
    const PrinterPage a4{600, 600, 4960, 7016};
    EXPECT_EQ(TextArea({}, a4), (PixelRect{0, 0, 4960, 7016}));
    // 25.4 mm is one inch; 10 mm at 600 dpi is 236.2 pixels.
    EXPECT_EQ(TextArea({2540, 1000, 2540, 1000}, a4), (PixelRect{600, 236, 4360, 6780}));
    EXPECT_EQ(LinesPerPage({0, 0, 100, 100}, 10), 10);
    // A line higher than the area still gives one line, so that pages can advance.
    EXPECT_EQ(LinesPerPage({0, 0, 100, 9}, 10), 1);
    // A line height of 0 also gives 1 instead of a division by zero.
    EXPECT_EQ(LinesPerPage({0, 0, 100, 100}, 0), 1);
    // 10 pt at 720 dpi is 100 pixels; 10 pt at 600 dpi 83.3.
    EXPECT_EQ(FontPixelHeight(100, 720), 100);
    // The size is in tenths of a point: 100 * 600 / 720 is 83.3, rounded to 83.
    EXPECT_EQ(FontPixelHeight(100, 600), 83);
}

TEST(PrintPlan, ScaleCaption) {
    EXPECT_EQ(ScaleCaption(0.02), "Scala 1:50");
    // The denominator is printed with three significant digits, so 1234 turns into 1.23e+03.
    EXPECT_EQ(ScaleCaption(1.0 / 1234.0), "Scala 1:1.23e+03");
    // A scale of 0 has no reciprocal to show; like a NaN, it gives an empty caption.
    EXPECT_EQ(ScaleCaption(0.0), "");
    EXPECT_EQ(ScaleCaption(std::numeric_limits<double>::quiet_NaN()), "");
}

} // namespace
} // namespace ruv::print
