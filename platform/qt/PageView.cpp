// The page view of the print preview.
#include "platform/qt/PageView.h"

#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ruv::qt {

namespace {

// Lays the pages of a print job out in one scrollable column and draws them at the current scale.
// The paginate and paint callbacks draw on pictures carrying the printer's metrics, so pages break
// and measure as on paper. updatePreview has to paginate first, since layout, scrolling and
// painting rest on pages_, paper_ and scale_; countStep then adds further pages, from a timer or
// on demand. rendered_ holds the pictures and images of the pages near the view, and a change of
// layout discards the images but keeps the pictures. Page numbers start at 1.
constexpr int Gap = 10;      // screen pixels around and between the pages
constexpr int ReadAhead = 2; // pages kept painted before and after those in view
// Smaller than Gap, so a page's shadow ends before the next page begins.
constexpr int ShadowOffset = 3;

} // namespace

// The metrics are copied, so later changes to the printer do not reach a picture that already
// exists.
PrinterPicture::PrinterPicture(const QPrinter& printer)
    : width_(printer.width()), height_(printer.height()), widthMM_(printer.widthMM()),
      heightMM_(printer.heightMM()), dpiX_(printer.logicalDpiX()), dpiY_(printer.logicalDpiY()),
      physicalDpiX_(printer.physicalDpiX()), physicalDpiY_(printer.physicalDpiY()) {}

int PrinterPicture::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        return widthMM_;
    case PdmHeightMM:
        return heightMM_;
    case PdmDpiX:
        return dpiX_;
    case PdmDpiY:
        return dpiY_;
    case PdmPhysicalDpiX:
        return physicalDpiX_;
    case PdmPhysicalDpiY:
        return physicalDpiY_;
    default:
        return QPicture::metric(metric);
    }
}

PageView::PageView(QPrinter& printer, QWidget* parent)
    : QAbstractScrollArea(parent), printer_(printer) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // A zero interval fires whenever the event loop is idle, so counting goes on one step at a
    // time between the user's events.
    countTimer_.setInterval(0);
    connect(&countTimer_, &QTimer::timeout, this, [this] { countStep(); });
}

PageView::~PageView() = default;

void PageView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!paginated_) {
        updatePreview();
    }
}

// Paginates only while paginated_ is unset; a later call keeps the page count and just records the
// pages afresh.
void PageView::updatePreview() {
    if (!paginated_) {
        // Set before the callbacks run, so that a nested call does not paginate again.
        paginated_ = true;
        const QPageLayout layout = printer_.pageLayout();
        paper_ = layout.fullRectPixels(printer_.resolution());
        printable_ = layout.paintRectPixels(printer_.resolution());
        stopCounting();
        PrinterPicture device(printer_);
        QPainter painter(&device);
        pages_ = paginate ? std::max(paginate(painter), 0) : 0;
        painter.end();
        // Without paginateMore the number from paginate is final.
        counting_ = static_cast<bool>(paginateMore);
        // Before the first paint: the pages that fill the view and one more, so that the
        // scroll bars are as they will be; the rest are painted once they are counted.
        if (counting_ && fitWidth_ && paper_.width() > 0) {
            // The stride below comes from pageRect, which needs the scale before layoutPages has
            // run.
            scale_ =
                std::max(1, viewport()->width() - 2 * Gap) / static_cast<double>(paper_.width());
        }
        const int stride = std::max(1, pageRect(2).top() - pageRect(1).top());
        // With page 1 current, a viewport 900 high and a stride of 400, this asks for 1 + 2 + 1 =
        // 4 pages.
        const int wanted = current_ + viewport()->height() / stride + 1;
        while (counting_ && pages_ < wanted && countStep()) {
        }
        current_ = std::clamp(current_, 1, std::max(pages_, 1));
        layoutPages();
        if (onPageChanged) {
            onPageChanged();
        }
        // Tested again because onPageChanged may have called pageCount(), which finishes the
        // count.
        if (counting_) {
            countTimer_.start();
        }
    }
    rendered_.clear();
    renderAround();
    viewport()->update();
}

// Blocks until the count is complete, so paginateMore must set its flag at some point. It returns
// the total, not the pages counted so far.
int PageView::pageCount() const {
    while (countStep()) {
    }
    return pages_;
}

void PageView::stopCounting() const {
    countTimer_.stop();
    counting_ = false;
}

// Runs one round of paginateMore, whose result replaces pages_ rather than adding to it. True
// means that more rounds are needed.
bool PageView::countStep() const {
    if (!counting_) {
        return false;
    }
    bool complete = false;
    {
        PrinterPicture device(printer_);
        QPainter painter(&device);
        pages_ = std::max(paginateMore(painter, complete), 0);
    }
    if (complete) {
        stopCounting();
    }
    // The scroll bars must grow with pages_ even when the const pageCount() drives the count.
    auto* self = const_cast<PageView*>(this);
    if (scale_ > 0.0) {
        self->setRanges();
    }
    // Reported although the current page is the same, because the total is now final.
    if (complete && onPageChanged) {
        onPageChanged();
    }
    return !complete;
}

void PageView::layoutPages() {
    if (paper_.width() <= 0 || paper_.height() <= 0) {
        return;
    }
    if (fitWidth_) {
        scale_ = std::max(1, viewport()->width() - 2 * Gap) / static_cast<double>(paper_.width());
    }
    setRanges();
    for (auto& [n, page] : rendered_) {
        page.image = QImage();
    }
}

void PageView::setRanges() {
    const QRect last = pageRect(std::max(pages_, 1));
    const int contentsWidth = last.width() + 2 * Gap;
    // QRect::bottom() is top + height - 1, hence the 1 before the closing gap.
    const int contentsHeight = last.bottom() + 1 + Gap;
    horizontalScrollBar()->setRange(0, std::max(0, contentsWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentsHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 20));
}

// In unscrolled contents coordinates. Paper of 1000 x 1400 at scale 0.5 gives 500 x 700, with page
// 1 at top 10 and page 2 at 720.
QRect PageView::pageRect(int n) const {
    const int width = std::max(1, static_cast<int>(std::lround(paper_.width() * scale_)));
    const int height = std::max(1, static_cast<int>(std::lround(paper_.height() * scale_)));
    return {Gap, Gap + (n - 1) * (height + Gap), width, height};
}

std::pair<int, int> PageView::inView() const {
    if (pages_ <= 0) {
        // An empty range, last before first, so that loops over it do nothing.
        return {1, 0};
    }
    const int top = verticalScrollBar()->value();
    const int stride = pageRect(2).top() - pageRect(1).top();
    // With a stride of 710, top 700 and a viewport 600 high, first is 0 + 1 and last is 1300 / 710
    // + 1 = 2.
    const int first = std::clamp(top / stride + 1, 1, pages_);
    const int last = std::clamp((top + viewport()->height()) / stride + 1, first, pages_);
    return {first, last};
}

int PageView::mostVisible() const {
    const auto [first, last] = inView();
    const QRect view(horizontalScrollBar()->value(), verticalScrollBar()->value(),
                     viewport()->width(), viewport()->height());
    int best = current_;
    int bestArea = 0;
    for (int n = first; n <= last; ++n) {
        const QRect overlap = pageRect(n) & view;
        const int area = overlap.width() * overlap.height();
        // On a tie the earlier page wins; with no overlap the current page stays.
        if (area > bestArea) {
            bestArea = area;
            best = n;
        }
    }
    return best;
}

void PageView::renderAround() {
    const auto [first, last] = inView();
    if (last < first) {
        return;
    }
    const int from = std::max(1, first - ReadAhead);
    const int to = std::min(pages_, last + ReadAhead);
    // Pages far from the view give their memory back.
    std::erase_if(rendered_,
                  [&](const auto& page) { return page.first < from || page.first > to; });
    for (int n = from; n <= to; ++n) {
        record(n, rendered_[n]);
    }
}

void PageView::record(int n, Page& page) {
    if (!page.picture) {
        page.picture = std::make_unique<PrinterPicture>(printer_);
        QPainter painter(page.picture.get());
        if (paint) {
            paint(painter, n);
        }
    }
}

// The picture stays owned by rendered_: the pointer dies when the page is dropped by renderAround
// or by updatePreview. Pages not counted yet give nullptr.
const QPicture* PageView::pagePicture(int n) {
    if (n < 1 || n > pages_) {
        return nullptr;
    }
    Page& page = rendered_[n];
    record(n, page);
    return page.picture.get();
}

const QImage& PageView::imageOf(int n) {
    Page& page = rendered_[n];
    if (page.image.isNull() && page.picture) {
        const QRect rect = pageRect(n);
        const qreal ratio = devicePixelRatioF();
        // Device pixels: 500 x 700 at ratio 2 becomes 1000 x 1400, while the painter goes on
        // working in view units.
        page.image = QImage(rect.size() * ratio, QImage::Format_RGB32);
        page.image.setDevicePixelRatio(ratio);
        page.image.fill(Qt::white);
        QPainter painter(&page.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale_, scale_);
        // Nothing prints outside the printable area; the painter's origin is its corner.
        painter.setClipRect(printable_);
        painter.translate(printable_.topLeft() - paper_.topLeft());
        painter.drawPicture(0, 0, *page.picture);
    }
    return page.image;
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::gray);
    if (pages_ <= 0 || scale_ <= 0.0) {
        return;
    }
    // Must come before imageOf, which can only draw a page whose picture is recorded.
    renderAround();
    const auto [first, last] = inView();
    const int width = pageRect(1).width() + 2 * Gap;
    const int dx = width < viewport()->width() ? (viewport()->width() - width) / 2
                                               : -horizontalScrollBar()->value();
    painter.translate(dx, -verticalScrollBar()->value());
    for (int n = first; n <= last; ++n) {
        const QRect rect = pageRect(n);
        painter.fillRect(rect.translated(ShadowOffset, ShadowOffset), Qt::darkGray);
        painter.drawImage(rect.topLeft(), imageOf(n));
        shown_ = true;
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Saved first, because new scroll ranges can move the view and with it current_.
    const int page = current_;
    layoutPages();
    if (fitWidth_ && pages_ > 0) {
        setCurrentPage(page);
    }
}

void PageView::scrollContentsBy(int, int) {
    setCurrent(mostVisible());
    viewport()->update();
}

void PageView::setCurrent(int n) {
    if (n != current_) {
        current_ = n;
        if (onPageChanged) {
            onPageChanged();
        }
    }
}

void PageView::setCurrentPage(int n) {
    if (n < 1 || n > pages_) {
        return;
    }
    verticalScrollBar()->setValue(pageRect(n).top() - Gap);
    // Scrolling has already set the most visible page, which may be another one when the range
    // ends before page n reaches the top; the requested page wins.
    setCurrent(n);
    viewport()->update();
}

void PageView::zoomIn(double factor) {
    if (scale_ <= 0.0 || factor <= 0.0) {
        return;
    }
    const int page = current_;
    // From here on the zoom holds, and resizing the window no longer changes the scale.
    fitWidth_ = false;
    scale_ *= factor;
    layoutPages();
    setCurrentPage(page);
}

void PageView::zoomOut(double factor) {
    if (factor > 0.0) {
        // A factor of 1.25 scales by 0.8, undoing a zoomIn of 1.25.
        zoomIn(1.0 / factor);
    }
}

} // namespace ruv::qt
