// A print job on a QPrinter: the caller paginates once the painter is open on the printer,
// then paints page by page. The print dialog is the caller's choice (the shell's direct
// print has none).
#pragma once

#include <functional>

class QPainter;
class QPrinter;

namespace ruv::qt {

struct PrintCallbacks {
    // Answers the number of pages; called once with the painter open on the printer.
    std::function<int(QPainter& painter)> begin;
    // n from 1.
    std::function<void(QPainter& painter, int n)> paint;
    std::function<void()> end;
};

// Asks with the print dialog first when withDialog is set; false when it was cancelled or
// the printer could not be opened (end runs in every case).
bool RunPrintJob(QPrinter& printer, const PrintCallbacks& callbacks, bool withDialog);

} // namespace ruv::qt
