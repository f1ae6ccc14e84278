// Printing through QPrinter.
#include "platform/qt/PrintJob.h"

#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/Modal.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace ruv::qt {

namespace {

// The printer's name, or the file it prints to.
QString targetOf(const QPrinter& printer) {
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
}

// With neither an output file nor a printer name there is nothing to put in the text's
// placeholder, so the variant without one is used.
QString failureOf(const QPrinter& printer) {
    const QString target = targetOf(printer);
    return target.isEmpty() ? QString::fromUtf8(texts::PrintNotStarted)
                            : QString::fromUtf8(texts::PrintNotStartedOn).arg(target);
}

// Qt says in English on the terminal that the painter did not open; the user is told in a
// message of ours instead.
void quietWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Drops warnings only; messages of the other types still go out through Qt.
    if (type != QtWarningMsg) {
        qt_message_output(type, context, text);
    }
}

// Without a printer Qt falls back on writing a PDF file, which needs its name.
QString printerUnusable(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        return QString::fromUtf8(texts::NoPrinter);
    }
    return {};
}

} // namespace

PrintResult RunPrintJob(QPrinter& printer, const PrintCallbacks& callbacks, bool withDialog) {
    // Each return below goes through here, so end runs once per call even when the dialog was
    // cancelled or the painter did not open, that is, without a begin before it.
    const auto finish = [&](PrintOutcome outcome, const QString& reason = QString()) {
        if (callbacks.end) {
            callbacks.end();
        }
        return PrintResult{outcome, reason};
    };
    if (withDialog) {
        QPrintDialog dialog(&printer);
        if (RunModal(dialog) != QDialog::Accepted) {
            return finish(PrintOutcome::Cancelled);
        }
    }
    // Checked after the dialog, since the user may have picked a printer or an output file there.
    if (const QString unusable = printerUnusable(printer); !unusable.isEmpty()) {
        return finish(PrintOutcome::Failed, unusable);
    }
    QPainter painter;
    // The message handler holds for the whole process, so the previous one is put back right after
    // begin, before any callback runs.
    const QtMessageHandler previous = qInstallMessageHandler(quietWarnings);
    const bool opened = painter.begin(&printer);
    qInstallMessageHandler(previous);
    if (!opened) {
        return finish(PrintOutcome::Failed, failureOf(printer));
    }
    const int pages = callbacks.begin ? callbacks.begin(painter) : 0;
    int first = 1;
    int last = pages;
    // A fromPage of 0 means no range was set, and a toPage of 0 runs to the last page. With 10
    // pages, a range of 3 to 20 gives first 3 and last min(20, 10) = 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(printer.fromPage(), 1);
        last = std::min(printer.toPage() > 0 ? printer.toPage() : pages, pages);
    }
    for (int n = first; n <= last; ++n) {
        // The open painter already stands on a fresh page, so a new one is asked for only between
        // pages: pages 3 to 5 take two calls.
        if (n > first) {
            printer.newPage();
        }
        if (callbacks.paint) {
            callbacks.paint(painter, n);
        }
    }
    // The painter is ended before the printer's state is read, so that an error met while
    // finishing the job counts too.
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) {
        return finish(PrintOutcome::Failed, failureOf(printer));
    }
    return finish(pages > 0 ? PrintOutcome::Printed : PrintOutcome::Cancelled);
}

} // namespace ruv::qt
