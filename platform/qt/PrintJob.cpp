// Printing through QPrinter.
#include "platform/qt/PrintJob.h"

#include "platform/qt/Modal.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace ruv::qt {

bool RunPrintJob(QPrinter& printer, const PrintCallbacks& callbacks, bool withDialog) {
    const auto finish = [&](bool printed) {
        if (callbacks.end) {
            callbacks.end();
        }
        return printed;
    };
    if (withDialog) {
        QPrintDialog dialog(&printer);
        if (RunModal(dialog) != QDialog::Accepted) {
            return finish(false);
        }
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return finish(false);
    }
    const int pages = callbacks.begin ? callbacks.begin(painter) : 0;
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(printer.fromPage(), 1);
        last = std::min(printer.toPage() > 0 ? printer.toPage() : pages, pages);
    }
    for (int n = first; n <= last; ++n) {
        if (n > first) {
            printer.newPage();
        }
        if (callbacks.paint) {
            callbacks.paint(painter, n);
        }
    }
    painter.end();
    return finish(pages > 0);
}

} // namespace ruv::qt
