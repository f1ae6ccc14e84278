// The application object of a single-document program: its name and profile, the recent-file
// list, the one document template (document, frame), the shell command of the command line,
// and the framework's own message box under the program's title. It is not the QApplication:
// that one exists before it and runs the event loop.
#pragma once

#include "platform/qt/ProfileStore.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ruv::qt {

class Document;
class FrameWindow;

// The most recently used document files, newest first, in the profile section
// "Recent File List" under the keys "File1" ... "File<n>".
class RecentFileList {
public:
    explicit RecentFileList(int size) : size_(size) {}
    int size() const { return size_; }
    const std::vector<std::string>& entries() const { return entries_; }
    void Add(const std::string& path);
    void Remove(std::size_t index);
    void Read(ProfileStore& profile);
    void Write(ProfileStore& profile) const;

private:
    int size_;
    std::vector<std::string> entries_;
};

// The fields of a document template's string ("title\ndoc name\nnew name\nfilter name\n
// extension\nfile type id\nfile type name").
struct DocTemplateStrings {
    QString windowTitle, docName, fileNewName, filterName, filterExtension, fileTypeId,
        fileTypeName;
    static DocTemplateStrings Parse(const QString& text);
};

// The one document and its frame.
class SingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    // Creates the frame of the document (and through it the views); nullptr on failure.
    using FrameFactory = std::function<FrameWindow*(Document&)>;

    SingleDocTemplate(int32_t resourceId, const QString& strings, DocumentFactory makeDocument,
                      FrameFactory makeFrame);
    ~SingleDocTemplate();

    // A new document (path null) or the named one, made in the existing document after its
    // save-changes question; the document and frame are created on first use. nullptr when
    // cancelled or failed (the user has been told).
    Document* OpenDocumentFile(const std::string* path);
    void SetDefaultTitle(Document& document);
    // The frame is going: the document is closed and released.
    void CloseDocument();

    int32_t resourceId() const { return resourceId_; }
    const DocTemplateStrings& strings() const { return strings_; }
    Document* document() const { return document_.get(); }
    FrameWindow* frame() const { return frame_; }

private:
    int32_t resourceId_;
    DocTemplateStrings strings_;
    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    std::unique_ptr<Document> document_;
    FrameWindow* frame_ = nullptr;
};

// What the command line asks for.
struct CommandLineInfo {
    enum class Shell { FileNew, FileOpen, FilePrint };
    Shell shell = Shell::FileNew;
    std::string fileName;   // Windows-1252
    bool nameUsable = true; // false when the code page cannot spell the named file
    QString shownName;      // the named file as given, for messages
    // Arguments after the program name; options of the program itself are left out first.
    static CommandLineInfo Parse(const QStringList& arguments);
};

class Application {
public:
    explicit Application(QString appName);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    virtual bool InitInstance() { return true; }
    // Writes the recent-file list; answers the exit code.
    virtual int ExitInstance();

    const QString& appName() const { return appName_; }
    // The profile becomes the INI file of this organisation and the application's name.
    void SetRegistryKey(const QString& organisation);
    // Tests: a profile of their own.
    void SetProfile(std::unique_ptr<ProfileStore> profile);
    ProfileStore* profile() const { return profile_.get(); }

    void LoadStdProfileSettings(int recentFileCount);
    void SaveStdProfileSettings();
    RecentFileList& recentFiles() { return recentFiles_; }
    virtual void AddToRecentFileList(const std::string& path);
    int32_t previewPages() const { return previewPages_; }

    void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
    SingleDocTemplate* docTemplate() const { return template_.get(); }

    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual Document* OpenDocumentFile(const std::string& path);
    // Opens recent file index (0-based); an entry that fails to open leaves the list.
    void OpenRecentFile(std::size_t index);
    bool ProcessShellCommand(const CommandLineInfo& info);

    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // The framework's message box under the program's title, owned by the main window; with
    // no icon given, OK boxes warn and Yes/No boxes ask.
    virtual int32_t MessageBox(const QString& text, uint32_t type);
    // The open or save dialog for document files (the template's filter and every file).
    // The chosen name in name (Windows-1252); false when cancelled.
    virtual bool DoPromptFileName(std::string& name, const QString& title, bool open);

private:
    QString appName_;
    std::unique_ptr<ProfileStore> profile_;
    RecentFileList recentFiles_{4};
    int32_t previewPages_ = 0;
    std::unique_ptr<SingleDocTemplate> template_;
    QWidget* mainWindow_ = nullptr;
};

} // namespace ruv::qt
