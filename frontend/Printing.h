// The printout of the chosen pages: the list the data side answers (text items with their
// report files, graphic items by window slot), the page pictures of the graphic items, the
// pagination of the text items in the print font and the painting of one printed page.
#pragma once

#include "core/PrintFont.h"
#include "frontend/printplan/PrintPlan.h"

#include <QFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <ios>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;
class QPrinter;

namespace ruv {

struct PrintEntry {
    std::string file; // text item: its report; graphic item: its page picture
    std::string menuText;
    std::string title;
    int32_t slot = 0;
    int32_t kind = 0;
    int32_t flag = 0;
    double scale = 0.0;
    int32_t lines = 0;
    int32_t pages = 0;
    // Text item: the size its lines print at, in the printer's pixels, and the lines on a page.
    // The print font's own size unless its widest line would not fit the text area.
    int32_t fontPixels = 0;
    int32_t linesPerPage = 1;
    std::vector<std::streamoff> pageStarts; // text item: where each page begins in its file
    // Graphic item: its picture drawn on the page turned a quarter (a drawing wider than high
    // on paper higher than wide, or the other way round), to be turned back on the paper; and
    // the scale the picture was drawn at (paper length per drawing length, 0 not known).
    bool turned = false;
    double drawnScale = 0.0;
};

// The geometry of the page as the CAD program gets it for a page picture.
struct PageGeometry {
    QRect pagePx;    // 0, 0, printable width and height in pixels
    QRect page001mm; // the same in 0.01 mm
    QRect textArea;  // the page less the margins
};

// What the frame knows of a window slot: the kind shown, its print flags (bit 0 a frame
// around the page, bit 1 the scale caption) and its print scale.
struct SlotPrintView {
    int32_t kind = 0;
    int32_t printFlags = 0;
    double printScale = 0.0;
};

// The view of a window slot as the CAD program gets it for its page; null out of range.
struct SlotViewValues {
    double* x = nullptr;
    double* y = nullptr;
    double* scale = nullptr;
};

// The print font at a size in points (the font dialog's and the page editor's).
QFont FontOfRecord(const PrintFontRecord& record);
// The font chosen back into the record: face, weight, slant and the height word in tenths of
// a point, the size kept within 4 to 1024 points; the other fields stay as in base.
PrintFontRecord RecordOfFont(const QFont& font, const PrintFontRecord& base);

class PrintRun {
public:
    PrintRun() = default;
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // Writes the page picture of a slot into file (the CAD program's page export); without
    // it the graphic pages stay blank.
    // The view of the slot goes in and, with flag 1, comes back from the CAD program; the
    // scale the page was drawn at comes back into drawnScale when the CAD program tells it.
    std::function<void(int32_t slot, const std::string& file, const PageGeometry& page,
                       double& viewX, double& viewY, double& viewScale, int32_t flag,
                       double& drawnScale)>
        exportPage;
    // The frame's last view request for a slot.
    std::function<SlotPrintView(int32_t slot)> slotView;
    // Writes the graphic kind into a drawing file and loads it into the slot's window with
    // loadOp (20, or 21 for a beam drawing page), sending 400 + pageFlag first when it is > 0.
    // Answers the drawing's width over its height, 0 when it has none.
    std::function<double(int32_t slot, int32_t kind, int32_t pageFlag, int32_t loadOp)> loadGraphic;
    // The scale, 1 : ratio, that the beam drawing's title block states in the drawings written
    // from now on (0 its own).
    std::function<void(double ratio)> stateScale;

    // Deletes the files of the present list, then asks the data side for a new one; true
    // when it has pages.
    bool BuildPrintList();
    // Margins to the text area, the page rectangles, the graphic pages exported.
    void PreparePrintPages(const QPrinter& printer, const print::Margins& margins);
    // The same, but each graphic page is exported as its item is paginated (in the list's
    // order, as PreparePrintPages does it), so that the first pages wait for no later one.
    void BeginPrintPages(const QPrinter& printer, const print::Margins& margins);
    // The graphic pages not yet exported, exported.
    void FinishPrintPages();
    // No more pages exported; each window shows its own drawing again.
    void StopPrintPages();
    // The print font measured on the printer and every item paginated; answers the pages. A
    // text item whose widest line is wider than the text area prints in the font made smaller
    // until the line fits: a line is never cut.
    int32_t BeginPrinting(QPainter& painter, const QFont& font);
    // The same a step at a time (the preview's): the print font measured and the first item
    // paginated, then one more item at each further call. Each answers the pages of the items
    // paginated so far (those pages print as they will once all are) and sets complete once
    // every item is.
    int32_t BeginPagination(QPainter& painter, const QFont& font, bool& complete);
    int32_t PaginateNext(QPainter& painter, const QFont& font, bool& complete);
    void PrintPage(QPainter& painter, const QFont& font, int32_t n);
    // Every page file deleted, the list kept.
    void DeletePageFiles();
    // The item's graphic loaded into its window, unless the window holds it already (the
    // page editor exports the page from the window).
    void LoadEntry(int32_t index);
    // Each window the pages loaded another graphic into shows its own again.
    void RestoreSlots();

    const std::vector<PrintEntry>& entries() const { return entries_; }
    const PageGeometry& geometry() const { return geometry_; }
    // The page an item's picture is drawn on: the printer's page, turned for a turned item.
    PageGeometry pageOf(const PrintEntry& entry) const;
    // The lines on a page in the print font's own size.
    int32_t linesPerPage() const { return linesPerPage_; }
    int32_t totalPages() const;
    double viewScale(int32_t slot) const;
    SlotViewValues viewValues(int32_t slot);

    // The data side's print font for a printer of dpiY: a fixed-pitch font of the stored face
    // and size.
    static QFont PrintFont(int32_t dpiY);

private:
    std::vector<PrintEntry> entries_;
    PageGeometry geometry_;
    int32_t linesPerPage_ = 1;
    std::size_t paginated_ = 0; // items paginated
    std::size_t exported_ = 0;  // items whose page is exported when it is a graphic one
    std::array<double, 21> viewScale_{};
    std::array<double, 21> viewX_{};
    std::array<double, 21> viewY_{};
    std::array<int32_t, 21> loaded_{}; // the kind the pages last loaded into each slot
    // Answers the drawing's width over its height (0 not known).
    double load(const PrintEntry& entry);
    void exportEntry(PrintEntry& entry);
    // The items before count exported; once all are, the windows show their own again.
    void exportThrough(std::size_t count);
    print::PixelRect textArea() const;
    void paginate(QPainter& painter, const QFont& font, PrintEntry& entry) const;
    // Where a graphic page's picture plays and the caption of its scale, empty for none.
    struct GraphicLayout {
        QRect target;
        std::string caption;
    };
    GraphicLayout layoutGraphic(const PrintEntry& entry) const;
    // The scale a sheet (a graphic item with a drawn scale) prints at, and whether it differs
    // from its own, or the slot asks for the caption: then the caption and the title block
    // state it, and the caption's line is kept clear of the drawing.
    struct SheetScale {
        double printed = 0.0;
        bool stated = false;
        QRect target;
    };
    SheetScale sheetScale(const PrintEntry& entry) const;
    int32_t captionHeight_ = 0; // of the print font on the printer
};

} // namespace ruv
