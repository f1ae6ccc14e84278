// The print preview hosted in the frame: the pages on a page view with a toolbar (print,
// previous and next page, zoom, an optional menu button, close). The printout is begun once
// at opening and ended once at closing; a repaint only paints the pages in view again. With
// the callbacks' more, the first pages are shown before every page is counted.
#pragma once

#include "platform/qt/PageView.h"
#include "platform/qt/PrintJob.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QToolBar;
class QToolButton;

namespace ruv::qt {

class PrintPreview : public QWidget {
public:
    // printer: the printer whose page the preview shows, kept by the caller.
    PrintPreview(QPrinter& printer, PrintCallbacks callbacks, const QString& printText,
                 QWidget* parent = nullptr);
    ~PrintPreview() override;

    // A toolbar button with this text; a click hands the button to onClick (which shows its
    // menu under it).
    QToolButton* AddMenuButton(const QString& text, std::function<void(QToolButton&)> onClick);
    // Paginates again (begin once more) and repaints, for a new font or an edited page.
    void Repaginate();
    // The pages painted again on the same pagination (a page picture written anew).
    void Repaint();
    // Ends the printout (once) and closes.
    void ClosePreview();

    // The whole count (waiting for it while it goes on).
    int pageCount() const;
    int currentPage() const;
    // "Pagina k di n" of the page at the top of the view.
    QString pageText() const;
    PageView* previewWidget() const { return preview_; }
    QToolBar* toolBar() const { return toolbar_; }

    // The toolbar's print button and the end of the preview.
    std::function<void()> onPrint;
    std::function<void()> onClosed;

private:
    QPrinter& printer_;
    PrintCallbacks callbacks_;
    PageView* preview_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QAction* closeAction_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    bool begun_ = false;
    bool ended_ = false;
};

} // namespace ruv::qt
