// The application object of the main program: start-up (profile, program folder, the data
// layer's start-up, the recent files, the document template, the command line, dropped files,
// the units menu, the message file) and shutdown (message file deleted, profile written).
#pragma once

#include "frontend/CadLink.h"
#include "platform/qt/Application.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

namespace ruv {

// ATTENZIONE! Impossibile aprire il file "%s".
constexpr int32_t CannotOpenFileText = 20501;
// Message CannotOpenFileText with the file's name; when another program holds the file
// (error EWOULDBLOCK), the cause follows.
QString CannotOpenFileMessage(const std::string& name, int error = 0);

class CZetMainFrame;
class QtDialogServices;

class CZetApp : public qt::Application {
public:
    CZetApp();
    ~CZetApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    // Adds the document template; empty here, the program's class adds its own.
    virtual void RegisterDocTemplates() {}
    // The framework's open command inside the modal bracket.
    void OnFileOpen() override;
    // The About box (dialog 100) inside the modal bracket.
    void OnAppAbout();
    // The framework's message box, inside the main frame's modal bracket.
    int32_t MessageBox(const QString& text, uint32_t type) override;
    // Message CannotOpenFileText with the file's name (and a held file's cause).
    void TellCannotOpenFile(const std::string& name, int error = 0);
    // A work file (UTF-8 name, empty when none could be named) that the temporary folder
    // refused: text, with %1 for the cause, says what could not be done; the cause names the
    // folder and the reason.
    void TellTempFolderFailure(const QString& text, const std::string& workFile, int error);

    CadLink& cadLink() { return *cadLink_; }
    // Tests put a link of their own before InitInstance.
    void SetCadLink(std::unique_ptr<CadLink> link);
    // The program's arguments after its own options (documents to open), named relative to
    // the present folder (start-up moves to the examples folder).
    void SetArguments(const QStringList& arguments);

    // Folder of the program file with its trailing '/', Windows-1252.
    const std::string& programFolder() const { return programFolder_; }
    int32_t templateId() const { return templateId_; }
    int32_t cadWindowCount() const { return cadWindowCount_; }
    void setCadWindowCount(int32_t count) { cadWindowCount_ = count; }
    const std::string& messageFileName() const { return messageFileName_; }
    int32_t messageFile() const { return messageFile_; }
    int32_t messageFileOpen() const { return messageFileOpen_; }

    // What the program answers when InitInstance answered false: 0 after a print command
    // that ends the run, 1 for a start-up that failed.
    int shellStatus() const { return shellStatus_; }

    CZetMainFrame* mainFrame() const;
    // Closes the main window without asking (a start-up that failed).
    void DestroyMainWindow();

protected:
    int32_t templateId_ = 0;
    int32_t cadWindowCount_ = 0;

private:
    bool createMessageFile();

    std::unique_ptr<CadLink> cadLink_;
    std::unique_ptr<QtDialogServices> dialogs_;
    std::string programFolder_;
    std::string messageFileName_;
    int32_t messageFile_ = 0;
    int32_t messageFileOpen_ = 0;
    int shellStatus_ = 1;
    QStringList arguments_;
};

// A write the disk refused (file UTF-8) while a command ran: a work file's is told as the
// temporary folder's, with text (%1 for the cause) saying what could not be done; any other
// file's, and any without the application, as that file's.
void TellCommandWriteFailure(const char* text, const std::string& file, int error);

// The program's application class: the document template of CZetDoc, CZetMainFrame and
// CZetView from resource 128.
class CRuvApp : public CZetApp {
public:
    CRuvApp();
    void RegisterDocTemplates() override;
};

// Loads Qt's own Italian texts (standard buttons, file dialogs) into the running application;
// false when they are not installed (Qt's English texts stay).
bool LoadQtTranslations();

// The one application object (nullptr before it is built and after it is gone).
CZetApp* TheApp();

// Texts of the document template (resource string 128).
constexpr const char* DocTemplateString =
    "Ruv\n\nRuv\nRuv Files (*.ruv)\n.RUV\nRuv.Document\nRuv Document";

} // namespace ruv
