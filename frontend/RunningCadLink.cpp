// The channel is read in two places that must never overlap: the socket notifier while the
// event loop is idle, and the session itself while one of our sends waits for its answer. So
// the notifier is off during every send and while a notification is being handled (a handler
// may open a menu or a message box, whose nested event loop would otherwise read the channel).
#include "frontend/RunningCadLink.h"

#include "core/WideText.h"
#include "frontend/FrontTexts.h"
#include "frontend/OpenCadDlg.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/posix/Cp1252.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Modal.h"
#include "platform/qt/WindowIds.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace ruv {

namespace {
constexpr int32_t CadStartFailedText = 20248;
constexpr int32_t CadEndedText = 20249;
constexpr int32_t CadStartFailedReason = 20251; // "Causa: %s."
} // namespace

RunningCadLink::RunningCadLink(std::string cadFolder)
    : shiftDown(
          [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }),
      cadFolder_(std::move(cadFolder)) {}

RunningCadLink::~RunningCadLink() {
    // The base's own teardown would no longer reach this class's transport.
    Teardown();
    dropNotifier();
}

void RunningCadLink::BeginLaunch(int32_t owner, const std::string& startupDocument,
                                 int32_t windowCount) {
    if (HasWindow() || session_) {
        return; // the CAD program is started once per run
    }
    frame_ = qt::WidgetOfWindowId(owner);
    std::string folder = cadFolder_;
    if (folder.empty()) {
        folder = TheApp() ? TheApp()->programFolder() : std::string("./");
    }
    session_ = std::make_unique<CadSession>(posix::Cp1252ToUtf8(folder));
    session_->setCloseTimeoutMs(closeTimeoutMs_);
    session_->setNotificationHandler(
        [this](CadNotification code, int64_t lparam) { return forward(code, lparam); });

    CadRect rect{0, 0, 0, 0};
    if (frame_) {
        const QRect r = frame_->frameGeometry();
        rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool notWritten = false;
    std::string executable = session_->ResolveCadPath(&notWritten);
    if (notWritten && TheApp()) {
        TheApp()->MessageBox(QString::fromUtf8(fronttexts::CadPathNotWritten)
                                 .arg(QString::fromStdString(session_->CadPathFile()),
                                      QString::fromStdString(executable)),
                             0);
    }
    if (shiftDown && shiftDown()) {
        // SHIFT at start-up: the user may name another CAD program, or none (Annulla).
        if (frame_) {
            frame_->raise();
            frame_->activateWindow();
        }
        COpenCADDlg dialog(frame_, QString::fromStdString(session_->ReadCadPath()));
        if (qt::RunModal(dialog) != QDialog::Accepted) {
            return; // no CAD program for this run; the session stays, so none is started later
        }
        executable = dialog.path().toStdString();
        session_->WriteCadPath(executable);
    }
    started_ =
        session_->Start(executable, rect, owner, posix::Cp1252ToUtf8(startupDocument), windowCount);
}

void RunningCadLink::Launch(int32_t owner, const std::string& startupDocument,
                            int32_t windowCount) {
    if (!started_) {
        BeginLaunch(owner, startupDocument, windowCount);
    }
    if (!started_) {
        return; // started before, or no CAD program chosen for this run
    }
    const CadLaunchResult begun = *started_;
    started_.reset();
    launching_ = true;
    ++depth_;
    const CadLaunchResult result = session_->FinishLaunch(begun);
    --depth_;
    launching_ = false;
    initDocCopy = session_->StartupCopy();
    if (result.outcome != CadLaunchResult::Outcome::Running) {
        SetWindow(0); // a click forwarded during the launch may have named it
    }

    switch (result.outcome) {
    case CadLaunchResult::Outcome::Running:
        SetWindow(static_cast<int32_t>(session_->CadWindow()));
        notifier_ =
            new QSocketNotifier(session_->Descriptor(), QSocketNotifier::Read, &notifierOwner_);
        notifierDescriptor_ = session_->Descriptor();
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { pumpIdle(); });
        break;
    case CadLaunchResult::Outcome::StartFailed:
        showStartFailure(result);
        break;
    case CadLaunchResult::Outcome::StartupRefused:
        // The session has already told the CAD program to close.
        if (auto* frame = dynamic_cast<CZetMainFrame*>(frame_.data())) {
            frame->CadStartupDocumentFailed();
        }
        break;
    default:
        break; // no CAD program, no message: the program runs without graphics
    }
}

void RunningCadLink::showStartFailure(const CadLaunchResult& failure) {
    const std::string text =
        FormatCadStartFailure(posix::Cp1252ToUtf8(LoadAnsiString(CadStartFailedText)), failure,
                              posix::Cp1252ToUtf8(LoadAnsiString(CadStartFailedReason)));
    if (TheApp()) {
        TheApp()->MessageBox(QString::fromUtf8(text), 0);
    }
}

int64_t RunningCadLink::forward(CadNotification code, int64_t lparam) {
    // The launch takes the window (1001) and a refused start-up document (1003) itself; a
    // later refusal is reported once the session has closed the link (pumpIdle).
    if (code == CadNotification::StartupDocument ||
        (launching_ && code == CadNotification::MainWindow)) {
        return 0;
    }
    if (launching_) {
        // A click may follow the window report before the launch has returned.
        if (session_->CadWindow() == 0) {
            return 0;
        }
        SetWindow(static_cast<int32_t>(session_->CadWindow()));
    }
    auto* frame = dynamic_cast<CZetMainFrame*>(frame_.data());
    if (!frame || frame->IsDestroyed()) {
        return 0;
    }
    ++depth_;
    if (notifier_) {
        notifier_->setEnabled(false);
    }
    const int32_t answer =
        frame->CadNotification(static_cast<int32_t>(code), static_cast<int32_t>(lparam));
    --depth_;
    return answer;
}

int32_t RunningCadLink::Deliver(const Message& message) {
    if (!session_) {
        return 0;
    }
    ++depth_;
    if (notifier_) {
        notifier_->setEnabled(false);
    }
    int64_t result = 0;
    if (message.op == cadop::Close) {
        // Op 4 with its own time-out; the session forgets the CAD program afterwards.
        closing_ = true;
        dropNotifier();
        session_->setCloseTimeoutMs(std::min(closeTimeoutMs_, message.timeoutMs));
        session_->Close();
    } else if (message.posted) {
        session_->Post(static_cast<CadOp>(message.op), message.lparam);
    } else if (message.hasBlock) {
        result =
            session_->PutAndSend(static_cast<CadOp>(message.op), message.lparam,
                                 message.block.data(), static_cast<int32_t>(message.block.size()));
    } else {
        result = session_->Send(message.op, message.lparam);
    }
    --depth_;
    afterTraffic();
    return static_cast<int32_t>(result);
}

bool RunningCadLink::TakeDeliveredBlock(int32_t id, void* data, int32_t size) {
    return session_ && session_->Exchange().IsOpen() && session_->Exchange().Get(id, data, size);
}

void RunningCadLink::CloseTransport() {
    closing_ = true;
    dropNotifier();
    if (session_) {
        session_->Close();
    }
}

void RunningCadLink::pumpIdle() {
    if (!session_ || depth_ > 0) {
        return;
    }
    ++depth_;
    notifier_->setEnabled(false);
    session_->Pump(0);
    --depth_;
    const bool refused = session_->TakeStartupRefusal();
    // A refused start-up document closed the link on purpose: 20247 says what happened.
    closing_ = closing_ || refused;
    afterTraffic();
    if (refused) {
        if (auto* frame = dynamic_cast<CZetMainFrame*>(frame_.data())) {
            frame->CadStartupDocumentFailed();
        }
    }
}

void RunningCadLink::afterTraffic() {
    if (!session_) {
        return;
    }
    if (!session_->IsRunning()) {
        // The CAD program ended or was closed: every later op is skipped. An end that we did
        // not ask for is said once, once the traffic of the moment is over.
        if (HasWindow() && !closing_ && !endReported_) {
            endReported_ = true;
            QTimer::singleShot(0, &notifierOwner_, [] {
                if (TheApp()) {
                    TheApp()->MessageBox(qt::FromAnsi(LoadAnsiString(CadEndedText)), 0);
                }
            });
        }
        SetWindow(0);
    }
    if (notifier_ && session_->Descriptor() != notifierDescriptor_) {
        dropNotifier();
    }
    if (notifier_) {
        notifier_->setEnabled(depth_ == 0);
    }
}

void RunningCadLink::dropNotifier() {
    if (notifier_) {
        notifier_->setEnabled(false);
        // Deleted later: this may run inside the notifier's own signal.
        notifier_->deleteLater();
        notifier_ = nullptr;
        notifierDescriptor_ = -1;
    }
}

} // namespace ruv
