// The framework's document flow: open and save through an archive on a descriptor, the
// save-changes question and Save As.
#include "platform/qt/Document.h"

#include "platform/posix/Files.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Application.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ruv::qt {

namespace {
constexpr int32_t OpenExisting = 3;
constexpr int32_t CreateAlways = 2;
constexpr int32_t AccessRead = 1;
constexpr int32_t AccessReadWrite = 3;

QString reason(int error) {
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

QString fileNameOf(const std::string& path) {
    return QFileInfo(FromAnsi(path)).fileName();
}

int32_t frameworkBox(const QString& text, uint32_t type) {
    if (Application* app = Application::Instance()) {
        return app->MessageBox(text, type);
    }
    return RunMessageBox(nullptr, text, QString(), type);
}
} // namespace

Document::Document() : title_(QString::fromUtf8(texts::Untitled)) {}

Document::~Document() = default;

void Document::SetPathName(const std::string& path, bool addToRecentFiles) {
    pathName_ = path;
    SetTitle(fileNameOf(path));
    if (addToRecentFiles) {
        if (Application* app = Application::Instance()) {
            app->AddToRecentFileList(path);
        }
    }
}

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
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    const int32_t handle = posix::OpenFile(path, OpenExisting, AccessRead);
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
        Archive archive{false, handle, path};
        Serialize(archive);
        posix::CloseDescriptor(handle);
    } catch (...) {
        posix::CloseDescriptor(handle);
        ReportSaveLoadException(path, std::current_exception(), false);
        if (!staged) {
            DeleteContents();
        }
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    int32_t handle = posix::OpenFile(path, CreateAlways, AccessReadWrite);
    if (handle == 0) {
        ReportSaveLoadException(path, std::make_exception_ptr(FileException(errno, path)), true);
        return false;
    }
    try {
        Archive archive{true, handle, path};
        Serialize(archive);
        // Done only once the bytes are on the disk and the file closed without error.
        if (::fsync(handle) != 0) {
            throw FileException(errno, path);
        }
        const int32_t closing = handle;
        handle = 0;
        if (::close(closing) != 0) {
            throw FileException(errno, path);
        }
    } catch (...) {
        if (handle != 0) {
            posix::CloseDescriptor(handle);
        }
        ReportSaveLoadException(path, std::current_exception(), true);
        return false;
    }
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
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const FileException& e) {
        error = e.error();
    } catch (...) {
    }
    const QString text = QString::fromUtf8(saving ? texts::CannotSave : texts::CannotOpen)
                             .arg(FromAnsi(path), reason(error));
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
    if (answer == IdYes) {
        return DoFileSave();
    }
    return true;
}

bool Document::DoFileSave() {
    const QString path = FromAnsi(pathName_);
    // A read-only file is saved under a new name.
    if (pathName_.empty() || (QFileInfo::exists(path) && !QFileInfo(path).isWritable())) {
        return DoSave(nullptr);
    }
    return DoSave(&pathName_);
}

std::string Document::ProposedSaveName() const {
    std::string name = ToAnsi(title_);
    const std::size_t bad = name.find_first_of(" #%;/\\");
    if (bad != std::string::npos) {
        name.resize(bad);
    }
    if (template_) {
        QString extension = template_->strings().filterExtension.toLower();
        if (!extension.isEmpty() && !FromAnsi(name).endsWith(extension, Qt::CaseInsensitive)) {
            name += ToAnsi(extension);
        }
    }
    return name;
}

bool Document::PromptSaveName(std::string& name) {
    Application* app = Application::Instance();
    return app && app->DoPromptFileName(name, QString::fromUtf8(texts::SaveAsTitle), false);
}

void Document::OnSaveFailed(const std::string& name, bool chosenName) {
    if (chosenName) {
        posix::RemoveFile(name);
    }
}

bool Document::DoSave(const std::string* path, bool replace) {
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = OnSaveDocument(newName);
    QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        OnSaveFailed(newName, path == nullptr);
        return false;
    }
    if (replace) {
        SetPathName(newName);
    }
    return true;
}

} // namespace ruv::qt
