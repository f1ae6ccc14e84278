// The printout's list, page pictures, pagination and pages.
#include "frontend/Printing.h"

#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/PrintFont.h"
#include "core/Regions.h"
#include "frontend/CadLink.h"
#include "frontend/DataSide.h"
#include "frontend/FrontTexts.h"
#include "frontend/ZetApp.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MetafilePlayer.h"
#include "report/TextHelpers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace ruv {

namespace {

constexpr int32_t CaptionGap = 10;
// A sheet printed within this share of its own scale is printed at it.
constexpr double OwnScaleTolerance = 0.01;
constexpr int32_t BeamDrawingFirst = 200;
constexpr int32_t BeamDrawingLast = 299;

void removeFile(const std::string& name) {
    if (!name.empty()) {
        std::remove(name.c_str());
    }
}

int32_t lineHeight(QPainter& painter, const QFont& font) {
    return QFontMetrics(font, painter.device()).height();
}

// The font's size in the device's pixels.
int32_t pixelsOf(const QFont& font, const QPaintDevice* device) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(QFont(font, device)).pixelSize();
}

QFont ofPixels(const QFont& font, int32_t pixels) {
    QFont sized = font;
    sized.setPixelSize(std::max(pixels, 1));
    return sized;
}

// A text item's lines as far as their widths go. Lines of printable ASCII alone are kept one
// per length: in a font where each of those characters has one advance and no pair of them
// kerns, such a line is as wide as any other of its length. Every other line is kept whole.
struct MeasuredLines {
    std::vector<std::string> all;
    std::vector<QString> byLength; // one line of each length seen, its end blanks dropped
    std::vector<QString> others;
};

bool plainAscii(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

MeasuredLines measuredLines(std::vector<std::string> lines) {
    MeasuredLines result;
    std::vector<bool> seen;
    for (const std::string& line : lines) {
        if (!plainAscii(line)) {
            result.others.push_back(qt::FromAnsi(line));
            continue;
        }
        const std::size_t length = line.find_last_not_of(' ') + 1; // npos + 1 is 0
        if (length >= seen.size()) {
            seen.resize(length + 1, false);
        }
        if (!seen[length]) {
            seen[length] = true;
            result.byLength.push_back(qt::FromAnsi(std::string_view(line).substr(0, length)));
        }
    }
    result.all = std::move(lines);
    return result;
}

// Whether every printable ASCII character has one advance and no pair of them changes it.
bool uniformAscii(const QFontMetricsF& metrics) {
    QString one(1, QChar(' '));
    const double advance = metrics.horizontalAdvance(one);
    QString pairs;
    for (char16_t a = u' '; a <= u'~'; ++a) {
        one[0] = QChar(a);
        if (metrics.horizontalAdvance(one) != advance) {
            return false;
        }
        for (char16_t b = u' '; b <= u'~'; ++b) {
            pairs += QChar(a);
            pairs += QChar(b);
        }
    }
    return metrics.horizontalAdvance(pairs) == advance * static_cast<double>(pairs.size());
}

// Blanks at a line's end print nothing and need no room.
double widestOf(const std::vector<QString>& lines, const QFontMetricsF& metrics, double widest) {
    for (const QString& line : lines) {
        qsizetype length = line.size();
        while (length > 0 && line[length - 1].isSpace()) {
            --length;
        }
        widest = std::max(widest, metrics.horizontalAdvance(line.first(length)));
    }
    return widest;
}

double widestLine(const MeasuredLines& lines, const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    if (uniformAscii(metrics)) {
        return widestOf(lines.others, metrics, widestOf(lines.byLength, metrics, 0.0));
    }
    std::vector<QString> every;
    every.reserve(lines.all.size());
    for (const std::string& line : lines.all) {
        every.push_back(qt::FromAnsi(line));
    }
    return widestOf(every, metrics, 0.0);
}

// The largest size, at most the font's own, at which every line fits width.
int32_t fittedPixels(const MeasuredLines& lines, const QFont& font, QPaintDevice* device,
                     int32_t width) {
    int32_t pixels = pixelsOf(font, device);
    double widest = widestLine(lines, font, device);
    if (widest <= width || pixels <= 1) {
        return 0;
    }
    // Widths go nearly in proportion to the size; the measure decides the last pixel.
    pixels = std::max(1, static_cast<int32_t>(pixels * width / widest));
    while (pixels > 1 && widestLine(lines, ofPixels(font, pixels), device) > width) {
        --pixels;
    }
    return pixels;
}

} // namespace

PrintRun::~PrintRun() {
    DeletePageFiles();
}

void PrintRun::DeletePageFiles() {
    for (PrintEntry& entry : entries_) {
        removeFile(entry.file);
        entry.file.clear();
    }
}

int32_t PrintRun::totalPages() const {
    int32_t total = 0;
    for (const PrintEntry& entry : entries_) {
        total += entry.pages;
    }
    return total;
}

double PrintRun::viewScale(int32_t slot) const {
    return slot >= 1 && slot <= 21 ? viewScale_[static_cast<std::size_t>(slot - 1)] : 1.0;
}

SlotViewValues PrintRun::viewValues(int32_t slot) {
    if (slot < 1 || slot > 21) {
        return {};
    }
    const auto index = static_cast<std::size_t>(slot - 1);
    return {&viewX_[index], &viewY_[index], &viewScale_[index]};
}

bool PrintRun::BuildPrintList() {
    // The files of the last list would stay behind otherwise.
    DeletePageFiles();
    entries_.clear();
    viewScale_.fill(1.0);
    viewX_.fill(0.0);
    viewY_.fill(0.0);
    loaded_.fill(0);
    int32_t step = 0, title = 0, caption = 0;
    PrintItem item;
    dataside::NextPrintItem(step, 0, item, title, caption);
    while (step != 0) {
        const std::string name = MakeTempFileName(".TMP");
        int32_t handle = 0;
        if (!name.empty()) {
            CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessReadWrite);
        }
        try {
            dataside::NextPrintItem(step, handle, item, title, caption);
        } catch (const posix::WriteError& failure) {
            // A page the disk refused: no list is printed from the pages written so far.
            if (handle != 0) {
                CloseFile(handle, name.c_str(), 0);
            }
            removeFile(name);
            DeletePageFiles();
            entries_.clear();
            TellCommandWriteFailure(fronttexts::PrintNotPrepared, failure.path(), failure.error());
            return false;
        }
        bool keep = false;
        if (step != 0) {
            PrintEntry entry;
            entry.menuText = LoadTextByCode(caption);
            entry.title = entry.menuText;
            if (item.slot != 0) {
                entry.slot = item.slot;
                entry.kind = item.kind;
                entry.flag = item.flag;
                entry.scale = item.scale;
            } else if (handle != 0) {
                entry.file = name;
                keep = true;
            }
            entries_.push_back(entry);
        }
        if (handle != 0) {
            CloseFile(handle, name.c_str(), 0);
        }
        if (!keep) {
            removeFile(name);
        }
    }
    // Nothing is exported before the page is known.
    exported_ = entries_.size();
    return !entries_.empty();
}

void PrintRun::PreparePrintPages(const QPrinter& printer, const print::Margins& margins) {
    BeginPrintPages(printer, margins);
    FinishPrintPages();
}

void PrintRun::FinishPrintPages() {
    exportThrough(entries_.size());
}

void PrintRun::StopPrintPages() {
    exported_ = entries_.size();
    RestoreSlots();
}

void PrintRun::exportThrough(std::size_t count) {
    count = std::min(count, entries_.size());
    if (exported_ >= count) {
        return;
    }
    while (exported_ < count) {
        exportEntry(entries_[exported_++]);
    }
    if (exported_ == entries_.size()) {
        RestoreSlots();
    }
}

void PrintRun::BeginPrintPages(const QPrinter& printer, const print::Margins& margins) {
    const print::PrinterPage page{printer.logicalDpiX(), printer.logicalDpiY(), printer.width(),
                                  printer.height()};
    const print::PixelRect area = print::TextArea(margins, page);
    geometry_.textArea = QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
    geometry_.pagePx = QRect(0, 0, page.widthPx, page.heightPx);
    geometry_.page001mm = QRect(0, 0, printer.widthMM() * 100, printer.heightMM() * 100);
    captionHeight_ = QFontMetrics(PrintFont(printer.logicalDpiY()), &printer).height();
    exported_ = 0;
}

void PrintRun::exportEntry(PrintEntry& entry) {
    if (entry.slot <= 0 || entry.slot > 21) {
        return;
    }
    const SlotPrintView shown = slotView ? slotView(entry.slot) : SlotPrintView{};
    int32_t kind = shown.kind;
    double scale = shown.printScale;
    double aspect = 0.0;
    if (entry.kind != 0) {
        aspect = load(entry);
        kind = entry.kind;
        scale = entry.scale;
    }
    // A drawing wider than high is drawn on the page turned, to fill the paper once turned
    // back; and one higher than wide on paper wider than high.
    const int32_t wide = geometry_.pagePx.width() - geometry_.pagePx.height();
    entry.turned = aspect > 0.0 && wide != 0 && aspect != 1.0 && (aspect > 1.0) != (wide > 0);
    int32_t flag = 1;
    const auto index = static_cast<std::size_t>(entry.slot - 1);
    double& view = viewScale_[index];
    // A CAD program that does not tell the scale of a beam drawing page drew it at the one
    // asked for.
    entry.drawnScale = 0.0;
    if (kind >= BeamDrawingFirst && kind <= BeamDrawingLast) {
        view = scale != 0.0 ? scale : 1.0;
        flag = 0;
        entry.drawnScale = view;
    }
    removeFile(entry.file);
    entry.file = MakeTempFileName(".EMF");
    if (exportPage && !entry.file.empty()) {
        exportPage(entry.slot, entry.file, pageOf(entry), viewX_[index], viewY_[index], view, flag,
                   entry.drawnScale);
    }
    // A sheet printed at another scale than its own has its title block say the one it has
    // on the paper, as the caption at its foot does: the page is drawn and exported again.
    if (entry.drawnScale > 0.0 && stateScale && loadGraphic && exportPage && !entry.file.empty()) {
        const SheetScale printed = sheetScale(entry);
        if (printed.stated && printed.printed > 0.0) {
            stateScale(1.0 / printed.printed);
            const bool beam = kind >= BeamDrawingFirst && kind <= BeamDrawingLast;
            loadGraphic(entry.slot, kind, entry.flag,
                        beam && scale != 0.0 ? cadop::LoadBeamDrawing : cadop::LoadDrawing);
            stateScale(0.0);
            // The window holds the restated drawing: it gets its own back at the end.
            loaded_[index] = -1;
            double drawn = entry.drawnScale;
            exportPage(entry.slot, entry.file, pageOf(entry), viewX_[index], viewY_[index], view,
                       flag, drawn);
        }
    }
}

PageGeometry PrintRun::pageOf(const PrintEntry& entry) const {
    if (!entry.turned) {
        return geometry_;
    }
    PageGeometry turned = geometry_;
    turned.pagePx = QRect(QPoint(0, 0), geometry_.pagePx.size().transposed());
    turned.page001mm = QRect(QPoint(0, 0), geometry_.page001mm.size().transposed());
    return turned;
}

double PrintRun::load(const PrintEntry& entry) {
    // The beam drawing's own load op (21) only with a print scale: a page of scale 0 goes in
    // as a plain drawing, unlike the refresh, which loads every 200-299 with 21.
    const bool beamPage = entry.kind >= BeamDrawingFirst && entry.kind <= BeamDrawingLast;
    const int32_t op = beamPage && entry.scale != 0.0 ? cadop::LoadBeamDrawing : cadop::LoadDrawing;
    double aspect = 0.0;
    if (loadGraphic) {
        aspect = loadGraphic(entry.slot, entry.kind, entry.flag, op);
    }
    loaded_[static_cast<std::size_t>(entry.slot - 1)] = entry.kind;
    return aspect;
}

void PrintRun::LoadEntry(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return;
    }
    const PrintEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.slot >= 1 && entry.slot <= 21 && entry.kind != 0 &&
        loaded_[static_cast<std::size_t>(entry.slot - 1)] != entry.kind) {
        load(entry);
    }
}

void PrintRun::RestoreSlots() {
    // A window that printed another sheet than its own (the further sheets of a beam drawing
    // page go through the page's window) shows its own again.
    for (int32_t slot = 1; slot <= 21; ++slot) {
        int32_t& kind = loaded_[static_cast<std::size_t>(slot - 1)];
        const int32_t own = slotView ? slotView(slot).kind : 0;
        if (kind != 0 && own > 0 && kind != own && loadGraphic) {
            const bool beam = own >= BeamDrawingFirst && own <= BeamDrawingLast;
            loadGraphic(slot, own, 0, beam ? cadop::LoadBeamDrawing : cadop::LoadDrawing);
            kind = own;
        }
    }
}

namespace {

constexpr int32_t SmallestTenths = 40;   // 4 pt
constexpr int32_t LargestTenths = 10240; // 1024 pt
constexpr int32_t NormalWeight = 400;
constexpr uint8_t FixedPitchModern = 0x31; // fixed pitch, modern family

QFont fontOfFace(const PrintFontRecord& record) {
    // The face ends at its zero byte, whatever the rest of the field holds.
    char face[sizeof record.faceName + 1] = {};
    std::memcpy(face, record.faceName, sizeof record.faceName);
    QFont font(qt::FromAnsi(face));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(record.weight > 0
                       ? static_cast<QFont::Weight>(std::clamp(record.weight, 1, 1000))
                       : QFont::Normal);
    font.setItalic(record.italic != 0);
    return font;
}

} // namespace

QFont FontOfRecord(const PrintFontRecord& record) {
    QFont font = fontOfFace(record);
    font.setPointSizeF(record.height > 0 ? record.height / 10.0 : 10.0);
    return font;
}

PrintFontRecord RecordOfFont(const QFont& font, const PrintFontRecord& base) {
    PrintFontRecord record = base;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : base.height / 10.0;
    record.height =
        std::clamp(static_cast<int32_t>(std::lround(points * 10.0)), SmallestTenths, LargestTenths);
    record.width = 0;
    record.weight = font.weight() > 0 ? static_cast<int32_t>(font.weight()) : NormalWeight;
    record.italic = font.italic() ? 1 : 0;
    record.underline = font.underline() ? 1 : 0;
    record.strikeOut = font.strikeOut() ? 1 : 0;
    record.pitchAndFamily = FixedPitchModern;
    std::memset(record.faceName, 0, sizeof record.faceName);
    const std::string face = qt::ToAnsi(font.family());
    std::memcpy(record.faceName, face.data(), std::min(face.size(), sizeof record.faceName - 1));
    return record;
}

QFont PrintRun::PrintFont(int32_t dpiY) {
    PrintFontRecord record{};
    LoadValueGV(&record, gv::PrintFont);
    QFont font = fontOfFace(record);
    font.setPixelSize(std::max(print::FontPixelHeight(record.height, dpiY), 1));
    return font;
}

print::PixelRect PrintRun::textArea() const {
    return {geometry_.textArea.left(), geometry_.textArea.top(),
            geometry_.textArea.left() + geometry_.textArea.width(),
            geometry_.textArea.top() + geometry_.textArea.height()};
}

int32_t PrintRun::BeginPrinting(QPainter& painter, const QFont& font) {
    bool complete = false;
    BeginPagination(painter, font, complete);
    while (!complete) {
        PaginateNext(painter, font, complete);
    }
    return totalPages();
}

int32_t PrintRun::BeginPagination(QPainter& painter, const QFont& font, bool& complete) {
    linesPerPage_ = print::LinesPerPage(textArea(), lineHeight(painter, font));
    for (PrintEntry& entry : entries_) {
        entry.lines = 0;
        entry.pages = 0;
        entry.pageStarts.clear();
    }
    paginated_ = 0;
    return PaginateNext(painter, font, complete);
}

int32_t PrintRun::PaginateNext(QPainter& painter, const QFont& font, bool& complete) {
    if (paginated_ < entries_.size()) {
        exportThrough(paginated_ + 1);
        paginate(painter, font, entries_[paginated_++]);
    }
    complete = paginated_ >= entries_.size();
    return totalPages();
}

void PrintRun::paginate(QPainter& painter, const QFont& font, PrintEntry& entry) const {
    if (entry.slot != 0) {
        entry.pages = 1;
        return;
    }
    std::ifstream in(entry.file, std::ios::binary);
    if (!in) {
        return; // a report that cannot be read prints nothing
    }
    // Read once, whole: the widths and the page breaks are found in memory.
    const std::string text = print::RestOf(in);
    const MeasuredLines lines = measuredLines(print::PrintedLines(text));
    entry.fontPixels = fittedPixels(lines, font, painter.device(), geometry_.textArea.width());
    entry.linesPerPage =
        entry.fontPixels > 0
            ? print::LinesPerPage(textArea(), lineHeight(painter, ofPixels(font, entry.fontPixels)))
            : linesPerPage_;
    const print::TextPages counted = print::CountTextPages(text, entry.linesPerPage);
    entry.lines = counted.lines;
    entry.pages = counted.pages;
    entry.pageStarts = counted.starts;
}

PrintRun::SheetScale PrintRun::sheetScale(const PrintEntry& entry) const {
    const SlotPrintView shown = slotView ? slotView(entry.slot) : SlotPrintView{};
    SheetScale result{viewScale(entry.slot), (shown.printFlags & 2) != 0, geometry_.textArea};
    if (entry.drawnScale <= 0.0) {
        return result;
    }
    const double own = result.printed;
    const QSize frame = pageOf(entry).pagePx.size();
    const double printed = entry.drawnScale * qt::FitOfFrame(frame, result.target, entry.turned);
    result.stated = result.stated || std::abs(printed / own - 1.0) > OwnScaleTolerance;
    result.printed = printed;
    if (result.stated) {
        // The caption's line is kept clear of the drawing.
        const int top = geometry_.pagePx.bottom() - captionHeight_ - CaptionGap;
        result.target.setBottom(std::min(result.target.bottom(), top - CaptionGap));
        result.printed = entry.drawnScale * qt::FitOfFrame(frame, result.target, entry.turned);
    }
    return result;
}

PrintRun::GraphicLayout PrintRun::layoutGraphic(const PrintEntry& entry) const {
    // The drawing keeps within the margins, as the text does.
    const SheetScale scale = sheetScale(entry);
    GraphicLayout layout{scale.target, {}};
    if (scale.stated) {
        layout.caption = print::ScaleCaption(scale.printed);
    }
    return layout;
}

void PrintRun::PrintPage(QPainter& painter, const QFont& font, int32_t n) {
    std::vector<int32_t> pages;
    for (const PrintEntry& entry : entries_) {
        pages.push_back(entry.pages);
    }
    const auto found = print::FindPage(pages, n);
    if (!found) {
        return;
    }
    const PrintEntry& entry = entries_[static_cast<std::size_t>(found->item)];
    painter.save();
    painter.setFont(font);
    if (entry.slot == 0) {
        const QFont text = entry.fontPixels > 0 ? ofPixels(font, entry.fontPixels) : font;
        painter.setFont(text);
        std::ifstream in(entry.file, std::ios::binary);
        // Straight to the page's first line when the pagination saw where it begins.
        int32_t skip = found->pageInItem;
        const auto page = static_cast<std::size_t>(found->pageInItem);
        if (in && page < entry.pageStarts.size() && entry.pageStarts[page] >= 0) {
            in.seekg(entry.pageStarts[page]);
            skip = 0;
        }
        if (in) {
            const int32_t cy = lineHeight(painter, text);
            const QFontMetrics metrics(text, painter.device());
            painter.setClipRect(geometry_.textArea);
            int32_t y = geometry_.textArea.top();
            for (const std::string& line : print::TextPageLines(in, entry.linesPerPage, skip)) {
                painter.drawText(geometry_.textArea.left(), y + metrics.ascent(),
                                 qt::FromAnsi(line));
                y += cy;
            }
        }
    } else {
        const SlotPrintView shown = slotView ? slotView(entry.slot) : SlotPrintView{};
        const QFontMetrics metrics(font, painter.device());
        const GraphicLayout layout = layoutGraphic(entry);
        if (qt::PlayPagePicture(painter, QString::fromStdString(entry.file), layout.target,
                                entry.turned)) {
            if ((shown.printFlags & 1) != 0) {
                painter.drawRect(geometry_.pagePx.adjusted(0, 0, -1, -1));
            }
            if (!layout.caption.empty()) {
                const QString text = QString::fromStdString(layout.caption);
                const int x = (geometry_.pagePx.right() - metrics.horizontalAdvance(text)) / 2;
                const int y = geometry_.pagePx.bottom() - metrics.height() - CaptionGap;
                painter.drawText(x, y + metrics.ascent(), text);
            }
        }
    }
    painter.restore();
}

} // namespace ruv
