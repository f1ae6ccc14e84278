// The print plan's arithmetic and the text pagination.
#include "frontend/printplan/PrintPlan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace ruv::print {

namespace {

constexpr char FormFeed = '\f';
// An inch is 25.4 mm, so 2540 units of 0.01 mm. A margin of 1000 at 600 dpi gives 1000 * 600 /
// 2540 = 236.2, hence 236 pixels.
constexpr int32_t HundredthsPerInch = 2540;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text must be one number, so "12 mm" fails. The value may already be overwritten when
// false is returned, so callers use it only on true.
bool parseInt(std::string_view text, int32_t& value) {
    text = trimmed(text);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Rounded a * b / c, as the printer arithmetic does it; 0 for c = 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return 0;
    }
    // Two 32-bit factors cannot overflow the 64-bit product. Half the divisor is added away from
    // zero, so for c = 2 a product of 5 gives 3 and -5 gives -3.
    const int64_t product = int64_t{a} * b;
    const int64_t half = c / 2;
    const int64_t q = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<int32_t>(q);
}

// One line of the file without its line end.
bool nextLine(std::istream& text, std::string& line) {
    if (!std::getline(text, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// The same of a text in memory from at, which moves past the line's end; a last line
// without its end counts, an empty one after the last end does not (as getline reads them).
bool nextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size()) {
        return false;
    }
    // Without a further line end, find returns npos and the minimum makes it the text's size. The
    // position then also stops at the size, which ends the caller's loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    line = text.substr(at, end - at);
    at = std::min(end + 1, text.size());
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

// Only the first character counts: a form feed further along a line is printed as part of it.
bool isFormFeed(std::string_view line) {
    return !line.empty() && line.front() == FormFeed;
}

} // namespace

Margins ParseMargins(std::string_view text) {
    int32_t values[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        const std::size_t comma = text.find(',');
        const bool last = k == 3;
        // The first three fields need a comma after them and the fourth must have none. "1,2,3"
        // fails at the third field, "1,2,3,4,5" at the fourth.
        if (last != (comma == std::string_view::npos)) {
            return {};
        }
        if (!parseInt(text.substr(0, comma), values[k])) {
            return {};
        }
        text = last ? std::string_view{} : text.substr(comma + 1);
    }
    // The text holds left, right, top, bottom but the struct holds left, top, right, bottom, so
    // the middle two change places: "10,20,30,40" gives top 30 and right 20.
    return {values[0], values[2], values[1], values[3]};
}

// Writes the order ParseMargins reads. Four numbers of at most 11 characters, three commas and the
// end mark need 48 bytes of the 64.
std::string FormatMargins(const Margins& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", m.left, m.right, m.top, m.bottom);
    return text;
}

// Right and bottom margins are taken off the page's far edges. Nothing is clamped: margins larger
// than the page give a negative width or height, which LinesPerPage turns into one line.
PixelRect TextArea(const Margins& m, const PrinterPage& page) {
    return {mulDiv(m.left, page.dpiX, HundredthsPerInch),
            mulDiv(m.top, page.dpiY, HundredthsPerInch),
            page.widthPx - mulDiv(m.right, page.dpiX, HundredthsPerInch),
            page.heightPx - mulDiv(m.bottom, page.dpiY, HundredthsPerInch)};
}

int32_t LinesPerPage(const PixelRect& area, int32_t lineHeight) {
    if (lineHeight <= 0) {
        return 1;
    }
    return std::max(area.height() / lineHeight, 1);
}

int32_t FontPixelHeight(int32_t tenthsOfPoint, int32_t dpiY) {
    // A point is 1/72 inch, so 720 tenths make an inch: size 100 at 600 dpi gives 83 pixels.
    return mulDiv(tenthsOfPoint, dpiY, 720);
}

std::string RestOf(std::istream& text) {
    std::ostringstream rest;
    // Inserting a stream buffer that yields no characters sets failbit on the destination, so an
    // exhausted stream is skipped and gives an empty string.
    if (text.peek() != std::char_traits<char>::eof()) {
        rest << text.rdbuf();
    }
    return std::move(rest).str();
}

TextPages CountTextPages(std::istream& text, int32_t linesPerPage) {
    // The position must be taken before RestOf reads the stream to its end. It is then added to
    // each start: a page at byte 40 of a text begun at 100 starts at 140.
    const std::streamoff start = text.tellg();
    TextPages result = CountTextPages(RestOf(text), linesPerPage);
    for (std::streamoff& at : result.starts) {
        at += start;
    }
    return result;
}

TextPages CountTextPages(std::string_view text, int32_t linesPerPage) {
    linesPerPage = std::max(linesPerPage, 1);
    TextPages result;
    int32_t counter = 0;
    std::streamoff start = 0;
    // Closes the current page under the start remembered for it. The zeroed counter tells the loop
    // that a new page begins.
    const auto endPage = [&] {
        ++result.pages;
        result.starts.push_back(start);
        counter = 0;
    };
    std::size_t at = 0;
    std::string_view line;
    while (nextLine(text, at, line)) {
        // A form feed ends a page even when no line was counted since the last one. With 2 lines
        // per page, two lines and then a form feed give 2 pages, the second without lines.
        if (isFormFeed(line)) {
            endPage();
        } else {
            ++counter;
            ++result.lines;
            if (counter == linesPerPage) {
                endPage();
            }
        }
        // After a page has ended, the next one begins behind the line just read, so the form-feed
        // line itself belongs to no page's text.
        if (counter == 0) {
            start = static_cast<std::streamoff>(at);
        }
    }
    // Lines left over form a last, shorter page; an empty text has no pages.
    if (counter != 0) {
        endPage();
    }
    return result;
}

std::vector<std::string> TextPageLines(std::istream& text, int32_t linesPerPage, int32_t page) {
    linesPerPage = std::max(linesPerPage, 1);
    std::string line;
    int32_t counter = 0;
    // Skips pages by the same rules as CountTextPages; the two must change together or page
    // numbers no longer match. A text that ends earlier gives no lines.
    for (int32_t skipped = 0; skipped < page;) {
        if (!nextLine(text, line)) {
            return {};
        }
        if (isFormFeed(line)) {
            ++skipped;
            counter = 0;
        } else if (++counter == linesPerPage) {
            ++skipped;
            counter = 0;
        }
    }
    std::vector<std::string> lines;
    // The size is tested first, so a full page reads no line beyond its own.
    while (static_cast<int32_t>(lines.size()) < linesPerPage && nextLine(text, line) &&
           !isFormFeed(line)) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> PrintedLines(std::istream& text) {
    return PrintedLines(RestOf(text));
}

std::vector<std::string> PrintedLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    std::string_view line;
    while (nextLine(text, at, line)) {
        if (!isFormFeed(line)) {
            lines.emplace_back(line);
        }
    }
    return lines;
}

std::optional<PageLookup> FindPage(std::span<const int32_t> pagesPerItem, int32_t n) {
    int32_t before = 0;
    for (std::size_t i = 0; i < pagesPerItem.size(); ++i) {
        // Negative counts are taken as 0, and an item without pages is never found. For {2, 0, 3},
        // page 3 is item 2, page 0 within it.
        const int32_t pages = std::max(pagesPerItem[i], 0);
        if (n >= 1 && before + pages >= n) {
            return PageLookup{static_cast<int32_t>(i), n - before - 1};
        }
        before += pages;
    }
    return std::nullopt;
}

std::string ScaleCaption(double viewScale) {
    const double ratio = 1.0 / viewScale;
    // A scale of 0 gives an infinite ratio and no caption; 0.02 gives "Scala 1:50".
    if (!std::isfinite(ratio)) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "Scala 1:%.3g", ratio);
    return text;
}

} // namespace ruv::print
