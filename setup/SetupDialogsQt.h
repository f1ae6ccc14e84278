// The setup program's windows on Qt: the dialog services (fatal stop under the title
// "Setup", message boxes owned by the main window, the parameter dialog bound to the setup's
// own callbacks and texts, without units), the progress window and the main window.
#pragma once

#include "core/DialogServices.h"
#include "frontend/ZetDlgInputDlg.h"
#include "platform/qt/Dialog.h"

#include <QPixmap>
#include <QProgressBar>

#include <functional>

namespace ruv::setup {

// The setup has no mask, list, file dialog or error viewer: those answer as cancelled.
class SetupDialogServices final : public WindowlessDialogs {
public:
    [[noreturn]] void FatalStop(std::string_view routine) override;
    int32_t ShowMessageBox(int32_t owner, std::string_view text, std::string_view caption,
                           uint32_t type) override;
    void ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;

    // How the process ends after a fatal stop (tests replace it by one that throws).
    std::function<void(int)> exitProcess;
};

// The parameter dialog's hooks in the setup program.
InputDialogHooks SetupDialogHooks();

namespace progressctl {
constexpr int Cancel = 1007;
constexpr int Bar = 1008;
constexpr int Text = 1010;
} // namespace progressctl

class CZetProgressDlg : public qt::Dialog {
public:
    explicit CZetProgressDlg(QWidget* owner);
    // Sets the bar and the caption, handles the waiting events; answers cancelled, or 1 when
    // a request to quit came (it is posted again for the loop that owns it).
    int32_t Step(int32_t percentage);
    int32_t cancelled = 0;

protected:
    void OnInitDialog() override;
    void OnControl(int id, qt::Notify what) override;
    // Escape and the close box do nothing.
    void OnCancel() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_ = nullptr;
    QString captionTemplate_;
};

// The front end of the one progress window (modes of SetupSystem::showProgress).
void ShowProgress(const std::string& text, int32_t value, int32_t mode, int32_t& cancelled);
CZetProgressDlg* OpenProgressWindow();

class CZelvanoDlg : public qt::Dialog {
public:
    CZelvanoDlg();
    // What the timer runs once (RunInstallation; tests put their own).
    std::function<void()> installation;
    bool running() const { return running_; }

protected:
    void OnInitDialog() override;
    void OnTimer(int id) override;
    void OnCancel() override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPixmap picture_;
    bool running_ = false;
};

// The picture of the main window.
QPixmap SetupPicture();

} // namespace ruv::setup
