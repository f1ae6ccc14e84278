// The Qt dialog services installed by the application at start-up.
#include "frontend/DialogServicesQt.h"

#include "frontend/ErrorMessageDlg.h"
#include "frontend/FrontTexts.h"
#include "frontend/SelectListDlg.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetMainFrame.h"
#include "frontend/ZetMaskInputDlg.h"
#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"
#include "platform/qt/WindowIds.h"

#include <QApplication>
#include <QCursor>

#include <cstdlib>

namespace ruv {

namespace {
QWidget* mainWindow() {
    CZetApp* app = TheApp();
    return app ? app->mainWindow() : nullptr;
}

CZetMainFrame* frame() {
    CZetApp* app = TheApp();
    return app ? app->mainFrame() : nullptr;
}

// The window that is the last active popup of w: the open modal dialog, else w itself.
QWidget* lastActivePopup(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : w;
}

// The wait cursor of a running command is taken off while a dialog asks the user, and put
// back afterwards.
class WaitCursorPause {
public:
    WaitCursorPause() {
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            saved_ = *cursor;
            paused_ = true;
            QApplication::restoreOverrideCursor();
        }
    }
    ~WaitCursorPause() {
        if (paused_) {
            QApplication::setOverrideCursor(saved_);
        }
    }
    WaitCursorPause(const WaitCursorPause&) = delete;
    WaitCursorPause& operator=(const WaitCursorPause&) = delete;

private:
    QCursor saved_;
    bool paused_ = false;
};

// The modal bracket of the main frame for the duration of one dialog.
class Bracket {
public:
    explicit Bracket(bool enter) : frame_(enter ? frame() : nullptr) {
        if (frame_) {
            previous_ = frame_->SetModalState(1);
        }
    }
    ~Bracket() {
        if (frame_) {
            frame_->SetModalState(previous_);
        }
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

private:
    CZetMainFrame* frame_;
    int32_t previous_ = 0;
};

std::string chosenName(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    std::string name;
    if (!qt::PathToAnsi(path, name)) {
        qt::RunMessageBox(lastActivePopup(mainWindow()),
                          QString::fromUtf8(qt::texts::NameNotUsable).arg(path),
                          QString::fromUtf8(fronttexts::ProgramTitle), qt::IconExclamation);
        return {};
    }
    return name;
}

std::string runFileDialog(bool save, int32_t owner, std::string_view filter, std::string_view title,
                          std::string_view defaultExtension, bool confirmOverwrite) {
    qt::FileDialogRequest request;
    request.save = save;
    QWidget* ownerWidget = qt::WidgetOfWindowId(owner);
    request.parent = ownerWidget ? lastActivePopup(ownerWidget) : nullptr;
    request.title = qt::FromAnsi(title);
    request.filters = qt::FiltersFromPairs(filter);
    request.defaultSuffix = qt::FromAnsi(defaultExtension);
    request.confirmOverwrite = confirmOverwrite;
    return chosenName(qt::RunFileDialog(request));
}
} // namespace

void QtDialogServices::FatalStop(std::string_view routine) {
    // A save under way leaves the file it was to replace as it was, and no new file beside it.
    posix::AbandonAllReplacements();
    qt::RunMessageBox(lastActivePopup(mainWindow()), qt::FromAnsi(routine),
                      QString::fromUtf8(fronttexts::ProgramTitle), qt::IconExclamation);
    // The process ends as after a normal exit of its globals: the CAD program is told to
    // close; the application's shutdown does not run.
    if (CZetApp* app = TheApp()) {
        app->cadLink().Teardown();
    }
    if (exitProcess) {
        exitProcess(1);
    }
    std::exit(1);
}

int32_t QtDialogServices::ShowMessageBox(int32_t owner, std::string_view text,
                                         std::string_view caption, uint32_t type) {
    QWidget* ownerWidget = qt::WidgetOfWindowId(owner);
    const bool bracket =
        mainWindow() && ownerWidget && lastActivePopup(mainWindow()) == ownerWidget;
    QWidget* parent = ownerWidget ? lastActivePopup(ownerWidget) : nullptr;
    Bracket modal(bracket);
    return qt::RunMessageBox(parent, qt::FromAnsi(text), qt::FromAnsi(caption), type);
}

void QtDialogServices::ShowErrorReport(int32_t fileHandle, int32_t captionId) {
    CErrorMessageDlg dialog(mainWindow());
    dialog.mode = CErrorMessageDlg::OpenHandle;
    dialog.handle = fileHandle;
    dialog.captionId = captionId;
    dialog.Initialise();
    WaitCursorPause pause;
    Bracket modal(true);
    qt::RunModal(dialog);
}

namespace {
// A page ended without one of its buttons (its loop ended from outside, as a stop signal ends
// every loop) answers as cancelled: the data side takes no other answer.
int32_t pageAnswer(int shown) {
    return shown == QDialog::Rejected ? dialogresult::Cancel : shown;
}
} // namespace

void QtDialogServices::ShowInputDialog(InputDescriptor& descriptor, int32_t flags,
                                       int32_t& result) {
    QWidget* parent = lastActivePopup(mainWindow());
    CZetDlgInputDlg dialog(parent);
    dialog.descriptor = &descriptor;
    dialog.ResolveUnits();
    dialog.SetButtonMode(flags);
    const bool bracket = parent != nullptr && parent == mainWindow();
    WaitCursorPause pause;
    Bracket modal(bracket);
    result = pageAnswer(qt::RunModal(dialog));
}

void QtDialogServices::ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    QWidget* parent = lastActivePopup(mainWindow());
    CZetMaskInputDlg dialog(parent);
    dialog.descriptor = &descriptor;
    dialog.ResolveUnits();
    dialog.SetFlags(flags);
    const bool bracket = parent != nullptr && parent == mainWindow();
    WaitCursorPause pause;
    Bracket modal(bracket);
    result = pageAnswer(qt::RunModal(dialog));
}

void QtDialogServices::ShowSelectList(const char16_t* table, int32_t count, int32_t stride,
                                      int32_t captionId, int32_t& choice) {
    const bool bracket = mainWindow() && lastActivePopup(mainWindow()) == mainWindow();
    WaitCursorPause pause;
    Bracket modal(bracket);
    CSelectListDlg dialog(lastActivePopup(mainWindow()), captionId, count, stride, table,
                          choice - 1);
    if (qt::RunModal(dialog) == QDialog::Accepted) {
        choice = dialog.selection() + 1;
    } else {
        choice = 0;
    }
}

std::string QtDialogServices::OpenFileDialog(int32_t owner, std::string_view filter,
                                             std::string_view title,
                                             std::string_view defaultExtension) {
    return runFileDialog(false, owner, filter, title, defaultExtension, false);
}

std::string QtDialogServices::SaveFileDialog(int32_t owner, std::string_view filter,
                                             std::string_view title,
                                             std::string_view defaultExtension,
                                             bool confirmOverwrite) {
    return runFileDialog(true, owner, filter, title, defaultExtension, confirmOverwrite);
}

} // namespace ruv
