// A print job on a QPrinter: the caller paginates once the painter is open on the printer,
// then paints page by page. The print dialog is the caller's choice (the shell's direct
// print has none).
#pragma once

#include <QString>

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
    // The preview's, optional: begin answers only the first pages and each call counts on a
    // step, answering the pages known so far; complete is set once they are all known.
    std::function<int(QPainter& painter, bool& complete)> more = nullptr;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Cancelled;
    QString reason; // Failed: why the print did not start or did not finish, in Italian
};

// Asks with the print dialog first when withDialog is set. Cancelled at the dialog or with no
// page to print; Failed when there is no printer and no file to print to, when the printer
// could not be opened or reports an error at the end (end runs in every case).
PrintResult RunPrintJob(QPrinter& printer, const PrintCallbacks& callbacks, bool withDialog);

} // namespace ruv::qt
