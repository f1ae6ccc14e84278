// Start-up and shutdown of the main program.
#include "frontend/ZetApp.h"

#include "cadlink/CadExchange.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "frontend/AboutDlg.h"
#include "frontend/CommandIds.h"
#include "frontend/DataSide.h"
#include "frontend/DialogServicesQt.h"
#include "frontend/FrontTexts.h"
#include "frontend/PrintCommands.h"
#include "frontend/ProfileCache.h"
#include "frontend/RunningCadLink.h"
#include "frontend/UnitsMenu.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetMainFrame.h"
#include "frontend/ZetView.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Document.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"
#include "report/ReportWriters.h"
#include "report/TextHelpers.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ruv {

namespace {
CZetApp* theApp = nullptr;
constexpr const char* Organisation = "Velmora Software";
constexpr int32_t RecentFileCount = 4;
constexpr int32_t InstanceHandle = 1;

// Folder of the running program file with its trailing '/'.
std::string folderOfProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "./";
    }
    std::string folder = posix::Utf8ToCp1252(program.parent_path().string());
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}
} // namespace

CZetApp* TheApp() {
    return theApp;
}

bool LoadQtTranslations() {
    // Kept for the whole run: the application only refers to it.
    static QTranslator translator;
    if (!translator.isEmpty()) {
        return true;
    }
    if (!translator.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

CZetApp::CZetApp()
    : qt::Application(QStringLiteral("Ruv")), cadLink_(std::make_unique<RunningCadLink>()) {
    theApp = this;
}

CZetApp::~CZetApp() {
    if (cadLink_) {
        cadLink_->Teardown();
    }
    if (dialogs_ && &Dialogs() == dialogs_.get()) {
        InstallDialogServices(nullptr);
    }
    InstallProfileStore(nullptr);
    if (theApp == this) {
        theApp = nullptr;
    }
}

void CZetApp::SetArguments(const QStringList& arguments) {
    arguments_.clear();
    for (const QString& argument : arguments) {
        arguments_ << (argument.startsWith(QLatin1Char('-')) ||
                               argument.startsWith(QLatin1Char('/'))
                           ? argument
                           : QFileInfo(argument).absoluteFilePath());
    }
}

void CZetApp::SetCadLink(std::unique_ptr<CadLink> link) {
    cadLink_ = std::move(link);
}

CZetMainFrame* CZetApp::mainFrame() const {
    return docTemplate() ? static_cast<CZetMainFrame*>(docTemplate()->frame()) : nullptr;
}

void CZetApp::DestroyMainWindow() {
    if (CZetMainFrame* frame = mainFrame()) {
        frame->DestroyWindow();
    }
}

bool CZetApp::InitInstance() {
    // The fatal stop and the data side's boxes reach the user from the very first call.
    dialogs_ = std::make_unique<QtDialogServices>();
    InstallDialogServices(dialogs_.get());
    // The data side's text reports are written by the widget-free report writers.
    InstallReportWriters(&FrontReportWriters());
    cadLink_->showWaitCursor = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    cadLink_->hideWaitCursor = [] {
        if (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
        }
    };

    // 1-2: the profile and the program folder.
    if (!profile()) {
        SetRegistryKey(QString::fromUtf8(Organisation));
    }
    InstallProfileStore(profile());
    programFolder_ = folderOfProgram();
    // What runs of ours that died (killed, the X server gone) left behind goes first; the
    // files and shared objects of runs still going are never touched.
    posix::RemoveDeadRunsTempFolders(posix::TempFolderParent(std::getenv("TMPDIR")));
    CCADExchange::RemoveDeadRunsLeftovers();
    posix::MakeTempFolder();

    // 3-5: the data layer's start-up, the recent files, the template.
    dataside::InitProgram(InstanceHandle);
    LoadStdProfileSettings(RecentFileCount);
    RegisterDocTemplates();

    // 7: the command line makes the frame and the first document (or opens the one named).
    // A named file that cannot be opened at all (missing, a folder, a FIFO, locked) is said
    // so, and the program starts with a new document instead.
    qt::CommandLineInfo command = qt::CommandLineInfo::Parse(arguments_);
    bool namedFileMissing = false;
    int openError = 0;
    if (command.shell != qt::CommandLineInfo::Shell::FileNew && command.nameUsable) {
        const int32_t handle =
            posix::OpenFile(command.fileName, file::OpenExisting, file::AccessRead);
        namedFileMissing = handle == 0;
        openError = errno;
        if (handle != 0) {
            posix::CloseDescriptor(handle);
        } else {
            command.shell = qt::CommandLineInfo::Shell::FileNew;
        }
    }
    if (!ProcessShellCommand(command)) {
        return false;
    }
    CZetMainFrame* frame = mainFrame();
    if (!frame) {
        return false;
    }
    if (namedFileMissing) {
        TellCannotOpenFile(command.fileName, openError);
    }
    // 8: files dropped on the main window are opened.
    frame->setAcceptDrops(true);
    // 10: the units popups get their items.
    CompleteUnitsMenus(frame->Popups(), BuildUnitsMenu);

    // 11-12: the message file, open for the whole run, handed to the data side.
    if (!createMessageFile()) {
        return false;
    }
    // A print command (-p or /p with a document) prints the opened document without the
    // print dialog; then the program ends, as the framework's shell print does. Its status
    // says whether the pages were printed: not when the print could not start or failed
    // (which was said), was cancelled or had nothing to print.
    if (command.shell == qt::CommandLineInfo::Shell::FilePrint) {
        frame->RunCommand(cmd::FilePrintDirect);
        shellStatus_ = frame->printing().lastPrinted() ? 0 : 1;
        if (shellStatus_ != 0) {
            // The terminal that started the command hears it too, whatever the boxes said.
            std::fputs("ruv: nessuna pagina stampata\n", stderr);
        }
        return false;
    }
    return true;
}

bool CZetApp::createMessageFile() {
    messageFileName_ = MakeTempFileName(".TMP");
    int error = errno;
    int32_t handle = 0;
    if (!messageFileName_.empty()) {
        CreateFileHandle(handle, messageFileName_.c_str(), file::CreateAlways,
                         file::AccessReadWrite);
        error = errno;
    }
    if (handle == 0) {
        TellTempFolderFailure(QString::fromUtf8(fronttexts::MessageFileFailed),
                              posix::Cp1252ToUtf8(messageFileName_), error);
        return false;
    }
    messageFile_ = handle;
    StoreValueGV(&handle, gv::MessageFile);
    messageFileOpen_ = 1;
    return true;
}

QString CannotOpenFileMessage(const std::string& name, int error) {
    std::string text = LoadAnsiString(CannotOpenFileText);
    ReplaceToken(text, "%S", name, 0);
    // Missing, a folder, a FIFO are told by the text itself; a file in use is not.
    return error == EWOULDBLOCK ? qt::FromAnsi(text) + QLatin1Char('\n') + qt::FailureReason(error)
                                : qt::FromAnsi(text);
}

void CZetApp::TellCannotOpenFile(const std::string& name, int error) {
    MessageBox(CannotOpenFileMessage(name, error), 0);
}

void CZetApp::TellTempFolderFailure(const QString& text, const std::string& workFile, int error) {
    MessageBox(text.arg(qt::TempFolderFailure(workFile, error)), qt::IconExclamation);
}

int32_t CZetApp::MessageBox(const QString& text, uint32_t type) {
    // The framework's own boxes run inside the modal bracket, as the data side's do.
    CZetMainFrame* frame = mainFrame();
    if (frame && frame->IsDestroyed()) {
        frame = nullptr;
    }
    const int32_t previous = frame ? frame->SetModalState(1) : 0;
    const int32_t answer = qt::Application::MessageBox(text, type);
    if (frame) {
        frame->SetModalState(previous);
    }
    return answer;
}

int CZetApp::ExitInstance() {
    if (messageFileOpen_ == 1) {
        CloseFile(messageFile_, messageFileName_.c_str(), 1);
        messageFile_ = 0;
        messageFileOpen_ = 0;
    }
    FlushProfileCache();
    return qt::Application::ExitInstance();
}

void CZetApp::OnFileOpen() {
    CZetMainFrame* frame = mainFrame();
    const int32_t previous = frame ? frame->SetModalState(1) : 0;
    qt::Application::OnFileOpen();
    // The open may have replaced nothing of the frame; it is still there.
    if (CZetMainFrame* after = mainFrame()) {
        after->SetModalState(previous);
    }
}

void CZetApp::OnAppAbout() {
    CZetMainFrame* frame = mainFrame();
    CAboutDlg about(mainWindow());
    const int32_t previous = frame ? frame->SetModalState(1) : 0;
    qt::RunModal(about);
    if (frame) {
        frame->SetModalState(previous);
    }
}

CRuvApp::CRuvApp() {
    templateId_ = 128;
    cadWindowCount_ = 2;
}

void CRuvApp::RegisterDocTemplates() {
    AddDocTemplate(std::make_unique<qt::SingleDocTemplate>(
        templateId_, QString::fromUtf8(DocTemplateString),
        [] { return std::make_unique<CZetDoc>(); },
        [](qt::Document& document) -> qt::FrameWindow* {
            auto* frame = new CZetMainFrame;
            if (!frame->Create(static_cast<CZetDoc&>(document))) {
                delete frame;
                return nullptr;
            }
            return frame;
        }));
}

void TellCommandWriteFailure(const char* text, const std::string& file, int error) {
    CZetApp* app = TheApp();
    if (app && posix::IsInTempFolder(file)) {
        app->TellTempFolderFailure(QString::fromUtf8(text), file, error);
    } else {
        TellWriteFailure(posix::Utf8ToCp1252(file).c_str(), error);
    }
}

} // namespace ruv
