// The application object, its recent-file list, the document template and the shell command.
#include "platform/qt/Application.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/Document.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FrameWindow.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/SettingsProfile.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <string>

namespace ruv::qt {

namespace {
// Runs a program that holds one document and one main frame at a time. New, open, recent-file and
// shell requests all end in SingleDocTemplate::OpenDocumentFile, which makes document and frame on
// first use and reuses them later. Application reaches both through template_, and the template
// reaches back through Instance() to register its frame as the main window. The profile must be
// set before LoadStdProfileSettings for the recent list to be read; ExitInstance writes the list
// back. Names from dialogs and the command line pass through PathToAnsi, and one it refuses is
// reported instead of opened.
Application* instance = nullptr;
constexpr const char* RecentSection = "Recent File List";
} // namespace

// ---- recent files ------------------------------------------------------------------------

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Erasing before inserting keeps each path once and moves a known one to the front: with size
    // 4, adding C to A, B, C, D gives C, A, B, D. Paths match byte for byte, so another spelling
    // of the same file is a second entry.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > static_cast<std::size_t>(size_)) {
        entries_.resize(static_cast<std::size_t>(size_));
    }
}

void RecentFileList::Remove(std::size_t index) {
    if (index < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void RecentFileList::Read(ProfileStore& profile) {
    entries_.clear();
    for (int i = 1; i <= size_; ++i) {
        const std::string key = "File" + std::to_string(i);
        std::string path = profile.GetProfileString(RecentSection, key, "");
        // Empty slots are skipped, so gaps close: with only File1 and File3 stored, the entries
        // get indexes 0 and 1.
        if (!path.empty()) {
            entries_.push_back(std::move(path));
        }
    }
}

void RecentFileList::Write(ProfileStore& profile) const {
    // Goes through all size_ slots, not just the entries, so that a list grown shorter overwrites
    // the old keys with empty texts, which Read skips.
    for (int i = 1; i <= size_; ++i) {
        const std::string key = "File" + std::to_string(i);
        const std::size_t index = static_cast<std::size_t>(i - 1);
        profile.WriteProfileString(RecentSection, key,
                                   index < entries_.size() ? entries_[index] : std::string());
    }
}

// ---- template ----------------------------------------------------------------------------

DocTemplateStrings DocTemplateStrings::Parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('\n'));
    // Missing trailing parts become empty strings, and parts after the seventh are ignored.
    auto at = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

SingleDocTemplate::SingleDocTemplate(int32_t resourceId, const QString& strings,
                                     DocumentFactory makeDocument, FrameFactory makeFrame)
    : resourceId_(resourceId), strings_(DocTemplateStrings::Parse(strings)),
      makeDocument_(std::move(makeDocument)), makeFrame_(std::move(makeFrame)) {}

SingleDocTemplate::~SingleDocTemplate() {
    // Deleted in the destructor's body, so the frame goes while document_, a member, still exists.
    delete frame_;
}

void SingleDocTemplate::SetDefaultTitle(Document& document) {
    document.SetTitle(strings_.docName.isEmpty() ? QString::fromUtf8(texts::Untitled)
                                                 : strings_.docName);
}

// A null path asks for a new document. A null result does not mean that no document is left: the
// present one survives a refused SaveModified, and one made here stays in document_ even when its
// new frame is dropped, to be reused by the next call.
Document* SingleDocTemplate::OpenDocumentFile(const std::string* path) {
    bool documentCreated = false;
    if (!document_) {
        document_ = makeDocument_();
        document_->setDocTemplate(this);
        documentCreated = true;
    } else if (!document_->SaveModified()) {
        return nullptr;
    }
    bool frameCreated = false;
    if (!frame_) {
        frame_ = makeFrame_(*document_);
        if (!frame_) {
            // Only a document made by this call is dropped; an earlier one is not ours to discard.
            if (documentCreated) {
                document_.reset();
            }
            return nullptr;
        }
        frameCreated = true;
        // The main window exists from here on, so that the document's first steps can
        // address it.
        if (Application* app = Application::Instance(); app && !app->mainWindow()) {
            app->setMainWindow(frame_);
        }
    }
    // Undoes the frame of this call alone; a frame that was there before stays. The main window is
    // cleared before the delete because MessageBox takes it as parent.
    auto dropNewFrame = [&] {
        if (frameCreated) {
            if (Application* app = Application::Instance(); app && app->mainWindow() == frame_) {
                app->setMainWindow(nullptr);
            }
            delete frame_;
            frame_ = nullptr;
        }
    };
    if (!path) {
        SetDefaultTitle(*document_);
        document_->ClearPathName();
        if (!document_->OnNewDocument()) {
            dropNewFrame();
            return nullptr;
        }
    } else {
        // The flag is cleared so that, after a failed open, it tells whether the contents were
        // already touched: still false, the old value goes back; true, the old document is lost
        // and a blank one takes its place.
        const bool wasModified = document_->IsModified();
        document_->SetModifiedFlag(false);
        if (!document_->OnOpenDocument(*path)) {
            if (frameCreated) {
                dropNewFrame();
            } else if (!document_->IsModified()) {
                // The present document is untouched.
                document_->SetModifiedFlag(wasModified);
            } else {
                // The open had already replaced the contents: start a fresh document.
                SetDefaultTitle(*document_);
                document_->ClearPathName();
                document_->OnNewDocument();
            }
            return nullptr;
        }
        // Reached only after a successful open, so this method never names the document after a
        // file that it failed to read.
        document_->SetPathName(*path);
    }
    frame_->SetActiveDocument(document_.get());
    frame_->OnUpdateFrameTitle();
    return document_.get();
}

void SingleDocTemplate::CloseDocument() {
    if (document_) {
        document_->OnCloseDocument();
    }
}

// ---- command line ------------------------------------------------------------------------

CommandLineInfo CommandLineInfo::Parse(const QStringList& arguments) {
    CommandLineInfo info;
    bool print = false;
    for (const QString& argument : arguments) {
        // Tested before file names, because "/p" would otherwise pass for an absolute path.
        if (argument == QLatin1String("/p") || argument == QLatin1String("-p")) {
            print = true;
        } else if (!argument.startsWith(QLatin1Char('-')) && info.fileName.empty()) {
            const QString absolute = QFileInfo(argument).absoluteFilePath();
            info.shownName = absolute;
            info.nameUsable = PathToAnsi(absolute, info.fileName);
            if (!info.nameUsable) {
                // The inexact spelling is never opened, since nameUsable is false; it fills
                // fileName so that a later argument is not taken for the file.
                info.fileName = ToAnsi(absolute);
            }
            info.shell = Shell::FileOpen;
        }
    }
    // Decided after the loop, so the switch may come before or after the file. Without a file it
    // changes nothing.
    if (print && info.shell == Shell::FileOpen) {
        info.shell = Shell::FilePrint;
    }
    return info;
}

// ---- application -------------------------------------------------------------------------

Application::Application(QString appName) : appName_(std::move(appName)) {
    instance = this;
}

Application::~Application() {
    // The template, with its frame and document, goes first, while Instance() still answers this
    // object and the other members are alive.
    template_.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

Application* Application::Instance() {
    return instance;
}

int Application::ExitInstance() {
    // Settings are written before the flush, which could not carry them otherwise.
    SaveStdProfileSettings();
    if (profile_) {
        profile_->Flush();
    }
    return 0;
}

void Application::SetRegistryKey(const QString& organisation) {
    profile_ = std::make_unique<SettingsProfile>(organisation, appName_);
}

void Application::SetProfile(std::unique_ptr<ProfileStore> profile) {
    profile_ = std::move(profile);
}

void Application::LoadStdProfileSettings(int recentFileCount) {
    // The list is rebuilt with its size first, because Read goes by size_. Without a profile it
    // stays empty.
    recentFiles_ = RecentFileList(recentFileCount);
    if (profile_) {
        recentFiles_.Read(*profile_);
        previewPages_ = profile_->GetProfileInt("Settings", "PreviewPages", 0);
    }
}

void Application::SaveStdProfileSettings() {
    if (profile_) {
        recentFiles_.Write(*profile_);
        profile_->WriteProfileInt("Settings", "PreviewPages", previewPages_);
    }
}

void Application::AddToRecentFileList(const std::string& path) {
    recentFiles_.Add(path);
    if (template_ && template_->frame()) {
        template_->frame()->SetRecentFiles(recentFiles_.entries(), 0);
    }
}

void Application::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate) {
    // One template is held at a time: a second call destroys the first along with its frame.
    template_ = std::move(docTemplate);
}

void Application::OnFileNew() {
    if (template_) {
        template_->OpenDocumentFile(nullptr);
    }
}

void Application::OnFileOpen() {
    std::string name;
    if (DoPromptFileName(name, QString::fromUtf8(texts::OpenTitle), true)) {
        OpenDocumentFile(name);
    }
}

Document* Application::OpenDocumentFile(const std::string& path) {
    return template_ ? template_->OpenDocumentFile(&path) : nullptr;
}

void Application::OpenRecentFile(std::size_t index) {
    if (index >= recentFiles_.entries().size()) {
        return;
    }
    // A copy, not a reference: AddToRecentFileList reorders the entries, and an open that calls it
    // would leave a reference pointing at another path. The entry is looked up again by path for
    // the same reason, as its index may have moved.
    const std::string path = recentFiles_.entries()[index];
    if (!OpenDocumentFile(path)) {
        const auto& entries = recentFiles_.entries();
        const auto it = std::find(entries.begin(), entries.end(), path);
        if (it != entries.end()) {
            recentFiles_.Remove(static_cast<std::size_t>(it - entries.begin()));
        }
        if (template_ && template_->frame()) {
            template_->frame()->SetRecentFiles(recentFiles_.entries(), 0);
        }
    }
}

bool Application::ProcessShellCommand(const CommandLineInfo& info) {
    switch (info.shell) {
    case CommandLineInfo::Shell::FileNew:
        OnFileNew();
        // Both are checked because a failed first OnNewDocument drops the frame but leaves the
        // document behind.
        return template_ && template_->document() && template_->frame();
    case CommandLineInfo::Shell::FileOpen:
    case CommandLineInfo::Shell::FilePrint:
        if (!info.nameUsable) {
            MessageBox(QString::fromUtf8(texts::NameNotUsable).arg(info.shownName),
                       IconExclamation);
            return false;
        }
        return OpenDocumentFile(info.fileName) != nullptr;
    }
    return false;
}

int32_t Application::MessageBox(const QString& text, uint32_t type) {
    // An icon asked for by the caller stays. Otherwise the low four bits choose it: YesNo becomes
    // YesNo with IconQuestion, 0 becomes IconExclamation, and other button sets go without.
    if ((type & IconMask) == 0) {
        const uint32_t buttons = type & 0xF;
        if (buttons == 0 || buttons == OkCancel) {
            type |= IconExclamation;
        } else if (buttons == YesNo || buttons == YesNoCancel) {
            type |= IconQuestion;
        }
    }
    // An open modal dialog is preferred as parent, so that the box belongs to it and not to the
    // window it blocks.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) {
        parent = mainWindow_;
    }
    return RunMessageBox(parent, text, appName_, type);
}

// On entry name gives the dialog its initial path; it changes only when true is returned.
bool Application::DoPromptFileName(std::string& name, const QString& title, bool open) {
    FileDialogRequest request;
    request.save = !open;
    request.parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : mainWindow_;
    request.title = title;
    if (template_) {
        const DocTemplateStrings& s = template_->strings();
        QString extension = s.filterExtension;
        // The template may write the extension with its dot: ".RUV" gives the filter "*.ruv" and
        // the default suffix "ruv".
        if (extension.startsWith(QLatin1Char('.'))) {
            extension.remove(0, 1);
        }
        request.filters.push_back({s.filterName, QStringLiteral("*.") + extension.toLower()});
        request.defaultSuffix = extension.toLower();
    }
    request.filters.push_back({QString::fromUtf8(texts::AllFiles), QStringLiteral("*.*")});
    request.initialPath = FromAnsi(name);
    request.confirmOverwrite = !open;
    // Asks again until the name can be spelled in the code page or the user cancels. PathToAnsi
    // leaves name alone on refusal, so a cancel after a refused choice still returns the caller's
    // text unchanged.
    for (;;) {
        const QString chosen = RunFileDialog(request);
        if (chosen.isEmpty()) {
            return false;
        }
        if (PathToAnsi(chosen, name)) {
            return true;
        }
        MessageBox(QString::fromUtf8(texts::NameNotUsable).arg(chosen), IconExclamation);
    }
}

} // namespace ruv::qt
