// The print setup over the system's print dialog.
#include "platform/qt/PrintSetup.h"

#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/Modal.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ruv::qt {

bool RunPrintSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromUtf8(texts::PrintSetupTitle));
    // A printer, its paper and a file to print to are chosen here; what to print is asked
    // at each print.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The confirming button keeps the settings and prints nothing: it says so.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QString::fromUtf8(texts::Ok));
        }
    }
    return RunModal(dialog) == QDialog::Accepted;
}

} // namespace ruv::qt
