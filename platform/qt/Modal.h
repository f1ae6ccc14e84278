// Running modal windows the same way everywhere: the wait cursor of a running command gives
// way to the arrow while a dialog or message box is open and comes back afterwards, and
// tests can answer a dialog instead of running it.
#pragma once

#include <QDialog>

#include <functional>

namespace ruv::qt {

// While it lives, the arrow cursor shows over a wait cursor; the wait cursor returns after.
class ModalCursor {
public:
    ModalCursor();
    ~ModalCursor();
    ModalCursor(const ModalCursor&) = delete;
    ModalCursor& operator=(const ModalCursor&) = delete;

private:
    bool pushed_ = false;
};

// Runs the dialog modally and answers its result code (QDialog::exec's).
int RunModal(QDialog& dialog);

// Tests: a responder that gets the dialog, set up and not shown, and answers for it.
using DialogResponder = std::function<int(QDialog&)>;
void SetDialogResponder(DialogResponder responder);

} // namespace ruv::qt
