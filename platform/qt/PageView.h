// The pages of a printout one under the other, as the printer would print them: the page count
// is asked once, and a page is painted only when it comes into view (with the two before and
// after it, so that stepping through them is at once), recorded on a picture that answers the
// printer's metrics, so that its lines fall where the printer puts them. A count that goes on
// in steps is finished once the first pages are on the screen; whoever asks for the count
// before then waits for the rest.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPicture>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QPainter;
class QPrinter;

namespace ruv::qt {

// A picture with the metrics of a printer: what is painted on it is laid out as on the printer,
// without a print job.
class PrinterPicture : public QPicture {
public:
    explicit PrinterPicture(const QPrinter& printer);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int width_, height_, widthMM_, heightMM_, dpiX_, dpiY_, physicalDpiX_, physicalDpiY_;
};

class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QPrinter& printer, QWidget* parent = nullptr);
    ~PageView() override;

    // The number of pages, with a painter on a device of the printer's metrics.
    std::function<int(QPainter& painter)> paginate;
    // Optional: paginate answered only the first pages; one more step of the count, answering
    // the pages known so far and setting complete once every page is.
    std::function<int(QPainter& painter, bool& complete)> paginateMore;
    // Page n (from 1) on such a painter.
    std::function<void(QPainter& painter, int n)> paint;
    // The current page or the page count changed.
    std::function<void()> onPageChanged;

    // The whole count (waiting for it when it is still going on).
    int pageCount() const;
    // Whether the count is still going on.
    bool counting() const { return counting_; }
    // From 1; 0 without pages.
    int currentPage() const { return pages_ > 0 ? current_ : 0; }
    // The page at the top of the view; nothing outside 1 to pageCount.
    void setCurrentPage(int n);
    void zoomIn(double factor = 1.1);
    void zoomOut(double factor = 1.1);
    // The next update asks the page count anew.
    void repaginate() {
        paginated_ = false;
        stopCounting();
    }
    // Stops a count going on (the printout is closing).
    void stopCounting() const;
    // The pages in view painted anew at once (paginated first when they are not yet).
    void updatePreview();
    // Whether a page has reached the screen.
    bool pageShown() const { return shown_; }
    // Page n as the view paints it, recorded now when it is not yet; null outside the pages.
    const QPicture* pagePicture(int n);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Page {
        std::unique_ptr<PrinterPicture> picture;
        QImage image; // at the present scale
    };
    // The pages (from 1) that overlap the view.
    std::pair<int, int> inView() const;
    QRect pageRect(int n) const; // in the contents, pixels of the screen
    void layoutPages();
    void setRanges(); // the scroll bars for the pages known
    // One step of the count; false once it is over.
    bool countStep() const;
    void renderAround();
    void record(int n, Page& page);
    const QImage& imageOf(int n);
    int mostVisible() const;
    void setCurrent(int n);

    QPrinter& printer_;
    QRect paper_;     // printer pixels
    QRect printable_; // printer pixels, where the painter's origin lies
    std::map<int, Page> rendered_;
    double scale_ = 0.0; // screen pixels per printer pixel
    bool fitWidth_ = true;
    bool paginated_ = false;
    bool shown_ = false;
    mutable bool counting_ = false;
    mutable QTimer countTimer_;
    mutable int pages_ = 0;
    int current_ = 1;
};

} // namespace ruv::qt
