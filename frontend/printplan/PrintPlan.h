// The plan of a printout, free of widgets: the margins and their profile string, the text
// area on the printer, the pagination of text pages by lines per page and the lookup of a
// printed page among the items.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::print {

// Margins in 0.01 mm.
struct Margins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Margins&) const = default;
};

// The profile string "Margins" of section "ZetPrint" holds left, right, top, bottom.
constexpr std::string_view ProfileSection = "ZetPrint";
constexpr std::string_view ProfileKey = "Margins";
constexpr std::string_view DefaultMarginsText = "0,0,0,0";
// Anything but four integers (blanks around them allowed) gives all zero.
Margins ParseMargins(std::string_view text);
std::string FormatMargins(const Margins& margins);

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// What the printer tells of its page: pixels per inch and the printable area in pixels.
struct PrinterPage {
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t widthPx = 0;  // HORZRES
    int32_t heightPx = 0; // VERTRES
};

// The area for text: the printable page less the margins (rounded multiply-divide).
PixelRect TextArea(const Margins& margins, const PrinterPage& page);
// At least 1, whatever the area and the line height.
int32_t LinesPerPage(const PixelRect& area, int32_t lineHeight);
// The print font's height in printer pixels for a size in tenths of a point (the LOGFONT
// height word is minus this).
int32_t FontPixelHeight(int32_t tenthsOfPoint, int32_t dpiY);

// Lines and pages of a text item. A line that begins with a form feed ends the page and is
// never printed; a page also ends at its linesPerPage-th line.
struct TextPages {
    int32_t lines = 0;
    int32_t pages = 0;
    // Where each page's first line begins in the stream: a page is printed from there without
    // reading the pages before it again.
    std::vector<std::streamoff> starts;
};
TextPages CountTextPages(std::istream& text, int32_t linesPerPage);
// The same of a whole text in memory; the starts count from its first byte.
TextPages CountTextPages(std::string_view text, int32_t linesPerPage);
// The lines printed on page (0-based) of the item, counted from the stream's position.
std::vector<std::string> TextPageLines(std::istream& text, int32_t linesPerPage, int32_t page);

// The rest of the stream, read at once (far quicker than line by line).
std::string RestOf(std::istream& text);

// Every line a text item prints, in order (form-feed lines are never printed).
std::vector<std::string> PrintedLines(std::istream& text);
std::vector<std::string> PrintedLines(std::string_view text);

// Item of printed page n (1-based) and the page within the item (0-based); none when n lies
// outside the printout.
struct PageLookup {
    int32_t item = 0;
    int32_t pageInItem = 0;
};
std::optional<PageLookup> FindPage(std::span<const int32_t> pagesPerItem, int32_t n);

// "Scala 1:%.3g" of 1 / viewScale; empty when the scale gives no finite ratio.
std::string ScaleCaption(double viewScale);

} // namespace ruv::print
