// The setup program's dialog services, progress window and main window on Qt.
#include "setup/SetupDialogsQt.h"

#include "core/WideText.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/WindowIds.h"
#include "setup/SetupOptions.h"
#include "setup/SetupState.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <cstdlib>

namespace ruv::setup {

namespace {

constexpr int InstallTimer = 1;
constexpr int InstallDelayMs = 100;
constexpr int Margin = 5;
constexpr int32_t ProgressCaption = 20016; // "Progressione %d%%"

QWidget* owner() {
    return qt::WidgetOfWindowId(Setup().ownerWindow);
}

// The QPointer turns null by itself when the window is destroyed elsewhere, for instance together
// with its owner, so a later step or close finds null and not a dangling pointer.
QPointer<CZetProgressDlg>& progressWindow() {
    static QPointer<CZetProgressDlg> window;
    return window;
}

// Takes a request to quit met while the progress window handles events.
class QuitCatcher : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a quit sent to the application object itself is swallowed; every other event passes
        // on to its receiver.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            seen = true;
            return true;
        }
        return false;
    }
};

} // namespace

// ---- dialog services ------------------------------------------------------------------------

void SetupDialogServices::FatalStop(std::string_view routine) {
    qt::RunMessageBox(owner(), qt::FromAnsi(routine), QStringLiteral("Setup"), qt::IconExclamation);
    // A replacement that throws leaves the function here. One that returns falls through to
    // std::exit, which keeps the [[noreturn]] promise.
    if (exitProcess) {
        exitProcess(1);
    }
    std::exit(1);
}

int32_t SetupDialogServices::ShowMessageBox(int32_t ownerId, std::string_view text,
                                            std::string_view caption, uint32_t type) {
    QWidget* parent = qt::WidgetOfWindowId(ownerId);
    // The box must belong to the modal window on top, such as the parameter dialog, when there is
    // one; the window named by ownerId serves only when none is active.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        parent = modal;
    }
    return qt::RunMessageBox(parent, qt::FromAnsi(text), qt::FromAnsi(caption), type);
}

void SetupDialogServices::ShowInputDialog(InputDescriptor& descriptor, int32_t flags,
                                          int32_t& result) {
    CZetDlgInputDlg dialog(nullptr, SetupDialogHooks());
    dialog.descriptor = &descriptor;
    // Only the low five bits choose the buttons: flags 0x23 gives mode 3. The dialog keeps a
    // pointer to the caller's descriptor, which outlives it because DoModal ends before this
    // function returns.
    dialog.SetButtonMode(flags & 0x1F);
    result = dialog.DoModal();
}

InputDialogHooks SetupDialogHooks() {
    InputDialogHooks hooks;
    hooks.callbacks = SetupPageCallbacks();
    // The page functions answer through a reference parameter and the hooks by return value, so
    // this lambda only converts between the two.
    hooks.cellColor = [](const InputDescriptor& descriptor, int32_t row, int32_t item) {
        int32_t colour = 0;
        InputCellColor(descriptor, row, item, colour);
        return colour;
    };
    hooks.text = SetupPageText;
    // No units: every symbol and format empty, factor 1.
    hooks.unit = [](int32_t) { return pagerules::ItemUnit{}; };
    hooks.printSetup = [] {};
    return hooks;
}

// ---- progress window ------------------------------------------------------------------------

CZetProgressDlg::CZetProgressDlg(QWidget* ownerWidget) : qt::Dialog(ownerWidget) {
    // Template 20016, in dialog units.
    SetTemplateSize(203, 62);
    setWindowTitle(qt::FromAnsi(LoadAnsiString(ProgressCaption)));
    AddButton(progressctl::Cancel, QStringLiteral("Annulla"), QRect(146, 41, 50, 14));
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    AddControl(progressctl::Bar, bar_)->setGeometry(MapDialogRect(QRect(7, 7, 189, 12)));
    AddStatic(progressctl::Text, QString(), QRect(7, 23, 135, 18));
    setModal(false);
}

void CZetProgressDlg::OnInitDialog() {
    // The title must be saved before the first Step, which overwrites it with the finished
    // caption; later steps would otherwise find no "%d" to replace.
    captionTemplate_ = windowTitle();
    Step(0);
    if (parentWidget()) {
        const QRect over = parentWidget()->geometry();
        // The window is centred over its owner. With the owner's centre at (400, 300) and an own
        // size of 200 by 60, whose centre is (99, 29), it moves to (301, 271).
        move(over.center() - rect().center());
    }
}

void CZetProgressDlg::OnControl(int id, qt::Notify what) {
    if (id == progressctl::Cancel && what == qt::Notify::Clicked) {
        // Nothing in this class sets the flag back to 0, so after one click every later Step on
        // this window reports the cancellation.
        cancelled = 1;
    }
}

void CZetProgressDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

int32_t CZetProgressDlg::Step(int32_t percentage) {
    bar_->setValue(percentage);
    // Each step starts again from the saved template. "Progressione %d%%" at 40 becomes
    // "Progressione 40%%", then "Progressione 40%"; the number goes in first and the doubled sign
    // is reduced last.
    QString caption = captionTemplate_;
    caption.replace(QStringLiteral("%d"), QString::number(percentage));
    caption.replace(QStringLiteral("%%"), QStringLiteral("%"));
    setWindowTitle(caption);

    QuitCatcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    // The installation runs on the window's own thread, so the bar is repainted and a click on
    // Cancel is noticed only while these two calls handle the waiting events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&catcher);
    if (catcher.seen) {
        // The quit belongs to the loop that runs the program: it is handed back to it.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        return 1;
    }
    return cancelled;
}

CZetProgressDlg* OpenProgressWindow() {
    return progressWindow();
}

// Modes 0 and 1 open the window without or with a Cancel button, 2 advances it and 3 closes it.
// The parameter cancelled is written only by mode 2 with a window open; otherwise the caller's
// value stays.
void ShowProgress(const std::string& text, int32_t value, int32_t mode, int32_t& cancelled) {
    QPointer<CZetProgressDlg>& window = progressWindow();
    switch (mode) {
    case 0:
    case 1:
        // A window still open from an earlier phase is replaced, so there is one at most, and its
        // cancelled flag goes with it. Deleting null does nothing.
        delete window.data();
        window = new CZetProgressDlg(owner());
        window->Control(progressctl::Cancel)->setVisible(mode == 1);
        window->SetItemText(progressctl::Text, qt::FromAnsi(text));
        window->show();
        break;
    case 2:
        if (window) {
            cancelled = window->Step(value);
            window->SetItemText(progressctl::Text, qt::FromAnsi(text));
        }
        break;
    case 3:
        delete window.data();
        window = nullptr;
        break;
    default:
        break;
    }
}

// ---- main window ----------------------------------------------------------------------------

QPixmap SetupPicture() {
    // A QPixmap needs the application object. The main window draws this picture in its
    // constructor, so it too can be created only after the application.
    QPixmap picture(300, 200);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 200);
    gradient.setColorAt(0, QColor(0x12, 0x3A, 0x6B));
    gradient.setColorAt(1, QColor(0x12, 0x3A, 0x6B));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QColor(0xF0, 0xC8, 0x50));
    painter.drawRect(20, 130, 260, 14);
    painter.drawLine(20, 150, 40, 170);
    painter.drawLine(280, 150, 260, 170);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 30, 300, 60), Qt::AlignCenter, QStringLiteral("Ruv"));
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 85, 300, 30), Qt::AlignCenter,
                     QStringLiteral("Analisi della trave continua"));
    return picture;
}

CZelvanoDlg::CZelvanoDlg() : qt::Dialog(nullptr), picture_(SetupPicture()) {
    SetTemplateSize(300, 250);
    setWindowTitle(QStringLiteral("Setup"));
}

void CZelvanoDlg::OnInitDialog() {
    SetupState& state = Setup();
    // The id must be stored before the installation starts, since owner() looks up the parent of
    // the progress window and of the fatal stop message through it.
    state.ownerWindow = qt::WindowIdOf(this);
    state.instance = 1;
    SetTimer(InstallTimer, InstallDelayMs);
}

void CZelvanoDlg::OnTimer(int id) {
    if (id != InstallTimer) {
        return;
    }
    // The timer must stop before the installation starts: Step handles events, so a timer still
    // running would fire again after 100 ms and start a second installation inside the first.
    KillTimer(InstallTimer);
    running_ = true;
    if (installation) {
        installation();
    }
    running_ = false;
    // The dialog always ends with IdOk, because the installation function returns nothing; its
    // outcome cannot be read from the dialog's result.
    EndDialog(qt::IdOk);
}

void CZelvanoDlg::OnCancel() {
    // The window ends only when the installation has returned.
}

void CZelvanoDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void CZelvanoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
    // The picture is stretched to the target without keeping its proportions: a window of 600 by
    // 500 gives a target of 590 by 490.
    painter.drawPixmap(target, picture_);
}

} // namespace ruv::setup
