// The preview host.
#include "platform/qt/PrintPreview.h"

#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/PageView.h"

#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ruv::qt {

namespace {
constexpr int PageLabelMargin = 8;
} // namespace

// Joins the page view's hooks to the caller's callbacks. The lambdas reach callbacks_ and onPrint
// through this at the time of the call, so onPrint may be set after construction.
PrintPreview::PrintPreview(QPrinter& printer, PrintCallbacks callbacks, const QString& printText,
                           QWidget* parent)
    : QWidget(parent), printer_(printer), callbacks_(std::move(callbacks)) {
    // It lies over the panes: whatever it does not paint itself must not show them through.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar_ = new QToolBar(this);
    preview_ = new PageView(printer_, this);
    layout->addWidget(toolbar_);
    layout->addWidget(preview_, 1);
    // Runs again at each new pagination, while end runs once for them all. begun_ is set before
    // the callback, so from here on an end is owed.
    preview_->paginate = [this](QPainter& painter) {
        begun_ = true;
        return callbacks_.begin ? callbacks_.begin(painter) : 0;
    };
    // The hook stays empty without a more callback, because a set hook tells the view that the
    // count goes on in steps.
    if (callbacks_.more) {
        preview_->paginateMore = [this](QPainter& painter, bool& complete) {
            return callbacks_.more(painter, complete);
        };
    }
    preview_->paint = [this](QPainter& painter, int n) {
        if (callbacks_.paint) {
            callbacks_.paint(painter, n);
        }
    };
    toolbar_->addAction(printText, this, [this] {
        if (onPrint) {
            onPrint();
        }
    });
    // No bounds check here: on page 1 this asks for page 0, which setCurrentPage ignores, as it
    // does the page after the last one.
    toolbar_->addAction(QString::fromUtf8(texts::PreviewPreviousPage), this,
                        [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    toolbar_->addAction(QString::fromUtf8(texts::PreviewNextPage), this,
                        [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    toolbar_->addAction(QString::fromUtf8(texts::PreviewZoomIn), this,
                        [this] { preview_->zoomIn(); });
    toolbar_->addAction(QString::fromUtf8(texts::PreviewZoomOut), this,
                        [this] { preview_->zoomOut(); });
    // Kept because AddMenuButton inserts its buttons in front of this action.
    closeAction_ = toolbar_->addAction(QString::fromUtf8(texts::PreviewClose), this,
                                       [this] { ClosePreview(); });
    toolbar_->addSeparator();
    pageLabel_ = new QLabel(toolbar_);
    pageLabel_->setContentsMargins(PageLabelMargin, 0, PageLabelMargin, 0);
    toolbar_->addWidget(pageLabel_);
    preview_->onPageChanged = [this] { pageLabel_->setText(pageText()); };
}

int PrintPreview::pageCount() const {
    return preview_->pageCount();
}

// Asks counting() first because pageCount() would wait for the rest of the count and hold up the
// first pages. The text is empty while counting and without pages; on the second of five pages the
// arguments are 2 and 5.
QString PrintPreview::pageText() const {
    // The page count once it is known.
    if (preview_->counting()) {
        return QString();
    }
    return preview_->pageCount() > 0 ? QString::fromUtf8(texts::PreviewPageOf)
                                           .arg(preview_->currentPage())
                                           .arg(preview_->pageCount())
                                     : QString();
}

// Covers a preview destroyed without ClosePreview: an end still owed is paid here, but onClosed is
// not called.
PrintPreview::~PrintPreview() {
    if (begun_ && !ended_ && callbacks_.end) {
        callbacks_.end();
    }
}

// The toolbar owns the button. onClick is called unchecked at each click, so it must hold a
// function.
QToolButton* PrintPreview::AddMenuButton(const QString& text,
                                         std::function<void(QToolButton&)> onClick) {
    auto* button = new QToolButton(toolbar_);
    button->setText(text);
    button->setToolTip(text);
    connect(button, &QToolButton::clicked, this,
            [button, onClick = std::move(onClick)] { onClick(*button); });
    toolbar_->insertWidget(closeAction_, button);
    return button;
}

void PrintPreview::Repaint() {
    preview_->updatePreview();
}

int PrintPreview::currentPage() const {
    return preview_->currentPage();
}

// The first call only marks the count as stale and stops one going on; the second counts at once,
// through the paginate hook and so through begin, and paints. No end runs in between.
void PrintPreview::Repaginate() {
    preview_->repaginate();
    preview_->updatePreview();
}

// ended_ is set before the callbacks run, so a call coming back in from one of them, or a later
// one, only closes the widget. The count is stopped before end, so that no step of it runs on an
// ended printout.
void PrintPreview::ClosePreview() {
    if (!ended_) {
        ended_ = true;
        preview_->stopCounting();
        if (begun_ && callbacks_.end) {
            callbacks_.end();
        }
        // Called even when nothing was ever paginated. close() still runs on this object
        // afterwards, so the handler must not delete the preview directly.
        if (onClosed) {
            onClosed();
        }
    }
    close();
}

} // namespace ruv::qt
