// The print setup: the printer and its settings chosen for the prints to come, without
// printing anything (the print dialog offered as a setup, its pages and copies left out).
#pragma once

class QPrinter;
class QWidget;

namespace ruv::qt {

// The printer's settings change only when the user confirms; true then.
bool RunPrintSetup(QPrinter& printer, QWidget* parent);

} // namespace ruv::qt
