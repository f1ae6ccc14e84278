// The framework's document flow: open and save through an archive on a descriptor, the
// save-changes question and Save As.
#include "platform/qt/Document.h"

#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/TempFolder.h"
#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Application.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace ruv::qt {

namespace {
// Moves a document between memory and disk through one virtual hook, Serialize, which gets an
// Archive around an open descriptor. Opening reads straight from the named file, while saving
// writes to a replacement that takes the name at commit. The save calls form a chain, SaveModified
// to DoFileSave to DoSave to OnSaveDocument, and a false from any step travels back up so that the
// caller can stop. Exceptions thrown by the hook end in ReportSaveLoadException, which turns them
// into one message box.
constexpr int32_t OpenExisting = 3;
constexpr int32_t AccessRead = 1;

QString fileNameOf(const std::string& path) {
    return QFileInfo(FromAnsi(path)).fileName();
}

// Without an Application object the box is still shown, with no parent and an empty title.
int32_t frameworkBox(const QString& text, uint32_t type) {
    if (Application* app = Application::Instance()) {
        return app->MessageBox(text, type);
    }
    return RunMessageBox(nullptr, text, QString(), type);
}
} // namespace

QString FailureReason(int error) {
    return error == 0 ? QString()
                      : QString::fromUtf8(texts::Cause)
                            .arg(QString::fromStdString(posix::ErrorReason(error)));
}

QString TempFolderFailure(const std::string& file, int error) {
    // "/tmp/x/work.tmp" gives "/tmp/x". A file directly under the root gives an empty folder,
    // which the next step replaces.
    std::string folder = file.empty() ? posix::TempFolderPath() : file.substr(0, file.rfind('/'));
    if (folder.empty()) {
        folder = posix::TempFolderParent(std::getenv("TMPDIR"));
    }
    return QString::fromUtf8(texts::TempFolderCause)
        .arg(QString::fromStdString(folder), QString::fromStdString(posix::ErrorReason(error)));
}

Document::Document() : title_(QString::fromUtf8(texts::Untitled)) {}

Document::~Document() = default;

void Document::SetPathName(const std::string& path, bool addToRecentFiles) {
    // Set before the title, so that a titleChanged callback already sees the new path.
    pathName_ = path;
    SetTitle(fileNameOf(path));
    if (addToRecentFiles) {
        if (Application* app = Application::Instance()) {
            app->AddToRecentFileList(path);
        }
    }
}

// The title stays; with no path left, the next save asks for a name.
void Document::ClearPathName() {
    pathName_.clear();
}

void Document::SetTitle(const QString& title) {
    title_ = title;
    if (titleChanged) {
        titleChanged();
    }
}

bool Document::IsModified() {
    return modified_;
}

void Document::SetModifiedFlag(bool modified) {
    modified_ = modified;
}

bool Document::OnNewDocument() {
    DeleteContents();
    // Cleared last, so a DeleteContents override that marks the document changed cannot leave a
    // new document dirty.
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    const int32_t handle = posix::OpenFile(path, OpenExisting, AccessRead);
    // The contents and the modified flag are still untouched here, so a file that cannot be opened
    // costs the user nothing.
    if (handle == 0) {
        ReportSaveLoadException(path, std::make_exception_ptr(FileException(errno, path)), false);
        return false;
    }
    const bool staged = LoadKeepsContentsOnFailure();
    if (!staged) {
        DeleteContents();
        SetModifiedFlag(true); // dirty while the contents are being replaced
    }
    try {
        // The archive only borrows the descriptor: it is closed here on success and on failure, so
        // Serialize must leave it open.
        Archive archive{false, handle, path};
        Serialize(archive);
        posix::CloseDescriptor(handle);
    } catch (...) {
        posix::CloseDescriptor(handle);
        ReportSaveLoadException(path, std::current_exception(), false);
        // Drops what a broken file had half filled in; a staged document still holds its former
        // contents.
        if (!staged) {
            DeleteContents();
        }
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// The document goes to a new file beside path, which takes path's name only once every byte
// of it is on the disk: a failure anywhere leaves path as it was.
bool Document::OnSaveDocument(const std::string& path) {
    // Names are kept in Windows-1252 here, but the replace functions are given UTF-8.
    int32_t handle = posix::BeginReplace(posix::Cp1252ToUtf8(path));
    if (handle == 0) {
        ReportSaveLoadException(path, std::make_exception_ptr(FileException(errno, path)), true);
        return false;
    }
    try {
        Archive archive{true, handle, path};
        Serialize(archive);
        const std::string backup = SaveBackupName(path);
        const int32_t committing = handle;
        // The replacement is handed over before the outcome is known: zeroing handle keeps the
        // catch block from abandoning it again when the commit fails.
        handle = 0;
        if (!posix::CommitReplace(committing,
                                  backup.empty() ? backup : posix::Cp1252ToUtf8(backup))) {
            throw FileException(errno, path);
        }
    } catch (...) {
        if (handle != 0) {
            posix::AbandonReplace(handle);
        }
        ReportSaveLoadException(path, std::current_exception(), true);
        return false;
    }
    // Reached only after the commit, so a failed save leaves the document modified and
    // SaveModified will ask again.
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    DeleteContents();
}

void Document::Serialize(Archive&) {}

void Document::ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                       bool saving) {
    int error = 0;
    std::string tempFile;
    // An exception_ptr can be inspected only by throwing it again. A null pointer or another
    // exception type leaves error at 0, and the message then names no cause.
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const FileException& e) {
        error = e.error();
    } catch (const posix::WriteError& e) {
        error = e.error(); // the document's own name is the one the user knows
        if (posix::IsInTempFolder(e.path())) {
            tempFile = e.path(); // a work file: the temporary folder is to blame, not the disk
        }
    } catch (...) {
    }
    // Both slots are filled by one arg call, so a path that itself contains "%2" is not taken for
    // a slot.
    QString text = QString::fromUtf8(saving ? texts::CannotSave : texts::CannotOpen)
                       .arg(FromAnsi(path), tempFile.empty() ? FailureReason(error)
                                                             : TempFolderFailure(tempFile, error));
    if (saving) {
        text += QLatin1Char('\n') + QString::fromUtf8(texts::FileKept);
    }
    frameworkBox(text.trimmed(), IconExclamation);
}

bool Document::SaveModified() {
    if (!IsModified()) {
        return true;
    }
    const QString name = pathName_.empty() ? title_ : fileNameOf(pathName_);
    const int32_t answer =
        frameworkBox(QString::fromUtf8(texts::AskToSave).arg(name), YesNoCancel | IconExclamation);
    if (answer == IdCancel) {
        return false;
    }
    // A failed save or a cancelled name dialog counts as Cancel, so the caller does not go on to
    // drop the changes.
    if (answer == IdYes) {
        return DoFileSave();
    }
    return true;
}

// A path whose file has vanished is not sent to Save As: the save creates the file again under the
// same name.
bool Document::DoFileSave() {
    const QString path = FromAnsi(pathName_);
    // A read-only file is saved under a new name.
    if (pathName_.empty() || (QFileInfo::exists(path) && !QFileInfo(path).isWritable())) {
        return DoSave(nullptr);
    }
    return DoSave(&pathName_);
}

std::string Document::ProposedSaveName() const {
    // The whole title ("Senza nome"): only a folder separator cannot stand in a file's name.
    std::string name = ToAnsi(title_);
    const std::size_t bad = name.find('/');
    if (bad != std::string::npos) {
        name.resize(bad);
    }
    if (template_) {
        // The extension is appended as it stands, so it must bring its own dot: with ".ruv",
        // "Prova" becomes "Prova.ruv" and "PROVA.RUV" is kept.
        QString extension = template_->strings().filterExtension.toLower();
        if (!extension.isEmpty() && !FromAnsi(name).endsWith(extension, Qt::CaseInsensitive)) {
            name += ToAnsi(extension);
        }
    }
    return name;
}

bool Document::PromptSaveName(std::string& name) {
    Application* app = Application::Instance();
    // With no Application nobody can be asked, which counts as a cancelled dialog.
    return app && app->DoPromptFileName(name, QString::fromUtf8(texts::SaveAsTitle), false);
}

bool Document::DoSave(const std::string* path, bool replace) {
    // A working copy: PromptSaveName rewrites it in place, and pathName_ must not change if the
    // user cancels or the save fails.
    std::string newName = path ? *path : std::string();
    if (newName.empty()) {
        newName = pathName_;
        if (newName.empty()) {
            newName = ProposedSaveName();
        }
        if (!PromptSaveName(newName)) {
            return false;
        }
    }
    // Override cursors are stacked, so each push needs its restore; OnSaveDocument reports failure
    // by returning false, which lets the restore run then too.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = OnSaveDocument(newName);
    QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        return false;
    }
    if (replace) {
        SetPathName(newName);
    }
    return true;
}

} // namespace ruv::qt
