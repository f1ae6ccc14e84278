// The modal runner with its cursor handling and the tests' responder.
#include "platform/qt/Modal.h"

#include <QGuiApplication>

namespace ruv::qt {

namespace {
DialogResponder& responder() {
    static DialogResponder r;
    return r;
}
} // namespace

ModalCursor::ModalCursor() {
    if (QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        pushed_ = true;
    }
}

ModalCursor::~ModalCursor() {
    if (pushed_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

int RunModal(QDialog& dialog) {
    ModalCursor cursor;
    if (responder()) {
        return responder()(dialog);
    }
    return dialog.exec();
}

void SetDialogResponder(DialogResponder r) {
    responder() = std::move(r);
}

} // namespace ruv::qt
