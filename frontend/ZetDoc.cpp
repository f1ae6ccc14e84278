// The document's new, open and save through the data side and a work file, with the header
// pre-check and the ".Backup" copy of the previous file.
#include "frontend/ZetDoc.h"

#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "frontend/DataSide.h"
#include "frontend/FrameLogic.h"
#include "frontend/FrontTexts.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/DocumentLock.h"
#include "platform/posix/Files.h"
#include "platform/posix/WholeFiles.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"
#include "report/TextHelpers.h"

#include <QFileInfo>
#include <QStatusBar>

#include <cerrno>
#include <sys/stat.h>

namespace ruv {

namespace {
constexpr const char* BackupSuffix = ".Backup";

CadLink& cad() {
    static CadLink none;
    return TheApp() ? TheApp()->cadLink() : none;
}

CZetMainFrame* frame() {
    return TheApp() ? TheApp()->mainFrame() : nullptr;
}

int32_t frameworkBox(const QString& text, uint32_t type) {
    return TheApp() ? TheApp()->MessageBox(text, type)
                    : qt::RunMessageBox(nullptr, text, QString(), type);
}

// A file of the user's that cannot be opened: the user is told with its name (and, when
// another program holds it, that cause).
void tellCannotOpenFile(const std::string& name, int error) {
    if (TheApp()) {
        TheApp()->TellCannotOpenFile(name, error);
        return;
    }
    frameworkBox(CannotOpenFileMessage(name, error), 0);
}

// A work file could not be made or written: the user learns what could not be done and which
// temporary folder refused it (the cause).
QString tempFolderCause(const std::string& workFile, int error) {
    return qt::TempFolderFailure(posix::Cp1252ToUtf8(workFile), error);
}

void tellWorkFileFailure(const QString& text) {
    frameworkBox(text, qt::IconExclamation);
}

QString cannotSave(const std::string& path, const QString& cause) {
    return QString::fromUtf8(qt::texts::CannotSave).arg(qt::FromAnsi(path), cause) +
           QLatin1Char('\n') + QString::fromUtf8(qt::texts::FileKept);
}

QString cannotOpen(const std::string& path, const QString& cause) {
    return QString::fromUtf8(qt::texts::CannotOpen).arg(qt::FromAnsi(path), cause);
}

QString newDocumentFailed(const QString& cause) {
    return QString::fromUtf8(fronttexts::NewDocumentFailed).arg(cause);
}

// A new work file (created read-write, exclusive); handle 0 when it cannot be made, with the
// reason in error.
int32_t makeWorkFile(std::string& name, int& error) {
    name = MakeTempFileName(".TMP");
    error = errno;
    int32_t handle = 0;
    if (!name.empty()) {
        CreateFileHandle(handle, name.c_str(), file::CreateAlways, file::AccessReadWrite);
        if (handle == 0) {
            error = errno;
            posix::RemoveFile(name);
        }
    }
    return handle;
}

QString fileNameOf(const std::string& path) {
    return QFileInfo(qt::FromAnsi(path)).fileName();
}

QString holderText(const posix::LockHolder& holder) {
    if (!holder.known) {
        return holder.owner.empty() ? QString::fromUtf8(fronttexts::LockHolderUnknown)
                                    : QString::fromUtf8(fronttexts::LockHolderOfAccount)
                                          .arg(QString::fromStdString(holder.owner));
    }
    return QString::fromUtf8(fronttexts::LockHolderNamed)
        .arg(QString::fromStdString(holder.user), QString::fromStdString(holder.host),
             QString::number(holder.pid));
}

// Who may remove the lock file of document where this account may not, as the end of a
// sentence: empty, or " (può eliminarlo solo ...)".
QString removersText(const std::string& document) {
    const std::string removers = posix::LockRemovers(document);
    return removers.empty()
               ? QString()
               : QStringLiteral(" (") + QString::fromStdString(removers) + QLatin1Char(')');
}

// The folder of a file (UTF-8).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The CAD program reads or writes its drawing data through the named file.
void sendFileName(int32_t op, const std::string& name) {
    cad().PutAndSend(op, 0, name.c_str(), static_cast<int32_t>(name.size() + 1));
}

// The whole content of a work file; empty when it cannot be read.
std::string readWorkFile(const std::string& name) {
    std::string bytes;
    const int32_t handle = posix::OpenFile(name, file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return bytes;
    }
    char buffer[65536];
    for (int64_t n; (n = posix::ReadFully(handle, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    posix::CloseDescriptor(handle);
    return bytes;
}

// A save through a symbolic link goes to the file it names, so that the link stays a link
// (and the backup is made of that file). A name that the code page cannot spell stays as given.
std::string saveTarget(const std::string& path) {
    const std::string system = posix::Cp1252ToUtf8(path);
    const std::string target = posix::SaveTarget(system);
    if (target == system) {
        return path;
    }
    const std::string ansi = posix::Utf8ToCp1252(target);
    return posix::Cp1252ToUtf8(ansi) == target ? ansi : path;
}

// 0 no such name, 1 a regular file, -1 something else (a folder, a device).
int existingFile(const std::string& name) {
    struct stat st {};
    if (::stat(posix::Cp1252ToUtf8(name).c_str(), &st) != 0) {
        return 0;
    }
    return S_ISREG(st.st_mode) ? 1 : -1;
}
} // namespace

CZetDoc::CZetDoc() = default;

CZetDoc::~CZetDoc() {
    if (!workFileName_.empty()) {
        posix::RemoveFile(workFileName_);
    }
}

bool CZetDoc::OnNewDocument() {
    if (!qt::Document::OnNewDocument()) {
        return false;
    }
    CZetMainFrame* main = frame();
    if (main && main->isVisible()) {
        main->repaint();
    }
    cad().BeginWait();
    std::string name;
    int error = 0;
    const int32_t work = makeWorkFile(name, error);
    if (work == 0) {
        cad().EndWait();
        tellWorkFileFailure(newDocumentFailed(tempFolderCause(name, error)));
        return false;
    }
    try {
        dataside::NewDocument(work);
    } catch (const posix::WriteError& failure) {
        // The start-up styles could not be written for the CAD program: no new job.
        CloseFile(work, name.c_str(), 1);
        cad().EndWait();
        tellWorkFileFailure(newDocumentFailed(tempFolderCause(name, failure.error())));
        return false;
    }
    CloseFile(work, name.c_str(), 0);
    drawingData_ = readWorkFile(name);
    sendFileName(cadop::ReadDrawingData, name);
    posix::RemoveFile(name);
    if (main) {
        main->FrameMessage(framemsg::NewDocument, 0);
    }
    dataPresent_ = 1;
    forgetFile();
    cad().EndWait();
    return true;
}

bool CZetDoc::OnOpenDocument(const std::string& path) {
    if (!CheckFile(path, false)) {
        return false;
    }
    if (Interface().FileState == filestate::Exchange) {
        frameworkBox(QString::fromUtf8(fronttexts::ExchangeFileNotDocument)
                         .arg(QFileInfo(qt::FromAnsi(path)).fileName()),
                     qt::IconExclamation);
        return false;
    }
    // The lock is asked for before the file is read: when another program holds it, the user
    // chooses to open it read-only or not at all.
    const std::string target = saveTarget(path);
    const std::string system = posix::Cp1252ToUtf8(target);
    posix::DocumentLock candidate;
    bool readOnly = false;
    if (!lockFile(system, candidate, true, readOnly)) {
        return false;
    }
    // Taken before the read, so that a change made while it is read counts as a change.
    const posix::FileVersion version = posix::VersionOf(system);
    if (!qt::Document::OnOpenDocument(path)) {
        if (!workFileName_.empty()) {
            posix::RemoveFile(workFileName_);
            workFileName_.clear();
        }
        return false;
    }
    if (candidate.Holds()) {
        lock_ = std::move(candidate); // the lock of the document before goes
    } else if (readOnly || lock_.document() != system) {
        lock_.Release();
    }
    readOnly_ = readOnly;
    version_ = version;
    versionPath_ = target;
    posix::RemoveDeadReplacements(folderOf(system));
    drawingData_ = readWorkFile(workFileName_);
    if (CZetMainFrame* main = frame()) {
        sendFileName(cadop::ReadDrawingData, workFileName_);
        posix::RemoveFile(workFileName_);
        workFileName_.clear();
        main->FrameMessage(framemsg::OpenedDocument, 0);
    }
    return true;
}

void CZetDoc::Serialize(qt::Archive& archive) {
    int32_t error = 0;
    if (archive.IsLoading()) {
        int failure = 0;
        const int32_t work = makeWorkFile(workFileName_, failure);
        if (work == 0) {
            tellWorkFileFailure(cannotOpen(archive.path, tempFolderCause(workFileName_, failure)));
            workFileName_.clear();
            throw qt::ArchiveException(qt::ArchiveException::Generic, archive.path);
        }
        // The reader takes a file over only when all of it holds together, and otherwise
        // leaves the job exactly as it was: a present job is kept while the file is tried on
        // it, and once the file has proved whole it is read afresh onto a new job.
        const bool hadJob = dataPresent_ != 0;
        try {
            if (!hadJob) {
                dataside::NewDocument(work);
                dataPresent_ = 1;
            }
            dataside::LoadZet(archive.handle, work, error);
            if (hadJob && error == loadresult::Loaded) {
                dataside::NewDocument(work);
                dataside::LoadZet(archive.handle, work, error);
                if (error != loadresult::Loaded) {
                    SetModifiedFlag(true); // the file changed meanwhile: the job is a new one
                }
            }
        } catch (const posix::WriteError&) {
            // The work file was refused by the disk: the open fails with the reason.
            CloseFile(work, workFileName_.c_str(), 0);
            if (hadJob) {
                SetModifiedFlag(true);
            }
            throw;
        }
        CloseFile(work, workFileName_.c_str(), 0);
    } else {
        std::string name;
        const int32_t work = OpenDrawingDataFile(name);
        if (work == 0) {
            tellWorkFileFailure(cannotSave(archive.path, tempFolderCause(name, errno)));
            throw qt::ArchiveException(qt::ArchiveException::Generic, archive.path);
        }
        try {
            dataside::SaveZet(archive.handle, work, error);
        } catch (const posix::WriteError&) {
            CloseFile(work, name.c_str(), 1);
            throw;
        }
        CloseFile(work, name.c_str(), 1);
    }
    if (error > 0) {
        throw qt::ArchiveException(qt::ArchiveException::Generic, archive.path);
    }
}

int32_t CZetDoc::OpenDrawingDataFile(std::string& name) {
    int error = 0;
    int32_t work = makeWorkFile(name, error);
    if (work == 0) {
        errno = error;
        return 0;
    }
    // The CAD program writes its drawing data over one zero int32. Without a CAD program
    // (none started, or it has ended) the data that came with the document go back as they
    // came, so that nothing written from here loses them.
    const bool cadRuns = cad().HasWindow();
    const int32_t zero = 0;
    try {
        if (cadRuns || drawingData_.empty()) {
            WriteFile(work, 1, &zero, sizeof zero);
        } else {
            WriteFile(work, 1, drawingData_.data(), static_cast<int32_t>(drawingData_.size()));
        }
    } catch (const posix::WriteError&) {
        CloseFile(work, name.c_str(), 1);
        throw;
    }
    CloseFile(work, name.c_str(), 0);
    if (cadRuns) {
        sendFileName(cadop::WriteDrawingData, name);
        drawingData_ = readWorkFile(name);
    }
    work = 0;
    CreateFileHandle(work, name.c_str(), file::OpenExisting, file::AccessRead);
    if (work == 0) {
        error = errno;
        posix::RemoveFile(name);
        errno = error;
    }
    return work;
}

void CZetDoc::TakeDrawingData(const std::string& workFileName) {
    drawingData_ = readWorkFile(workFileName);
}

void CZetDoc::ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                      bool saving) {
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const qt::ArchiveException& e) {
        if (e.cause() == qt::ArchiveException::Generic) {
            return; // the data side has told the user already
        }
    } catch (...) {
    }
    qt::Document::ReportSaveLoadException(path, failure, saving);
}

void CZetDoc::DeleteContents() {
    if (dataPresent_ != 0) {
        dataside::DeleteDocumentData();
    }
    dataPresent_ = 0;
}

bool CZetDoc::CheckFile(const std::string& path, bool forSave) {
    int32_t refused = 0;
    const int32_t handle = posix::OpenFile(path, file::OpenExisting, file::AccessRead);
    const int error = errno;
    if (handle != 0) {
        dataside::CheckDocumentFile(handle, path.c_str(), forSave ? 2 : 1, refused);
        posix::CloseDescriptor(handle);
        return refused == 0;
    }
    // No file to look at: a new file. Mode 0 touches no file, so an invalid descriptor is
    // passed (0 would be refused as "no file").
    dataside::CheckDocumentFile(-1, path.c_str(), 0, refused);
    if (!forSave) {
        // A vanished recent file, a folder, a FIFO: the open fails, and the user is told.
        tellCannotOpenFile(path, error);
    }
    return forSave;
}

bool CZetDoc::OnSaveDocument(const std::string& named) {
    saveStarted_ = 0;
    const std::string path = saveTarget(named);
    const std::string system = posix::Cp1252ToUtf8(path);
    const bool ownFile = !versionPath_.empty() && path == versionPath_;
    if (readOnly_ && ownFile) {
        frameworkBox(QString::fromUtf8(fronttexts::ReadOnlyDocument).arg(fileNameOf(path)),
                     qt::IconExclamation);
        return false;
    }
    posix::DocumentLock candidate;
    bool unused = false;
    if (!lockFile(system, candidate, false, unused)) {
        return false;
    }
    // Another program may have written the file since it was read or last saved here.
    const posix::FileVersion present = posix::VersionOf(system);
    if (ownFile && version_.exists && present.exists && present != version_ &&
        frameworkBox(QString::fromUtf8(fronttexts::ChangedBehindTheProgram).arg(fileNameOf(path)),
                     qt::YesNo | qt::IconExclamation | qt::DefaultButton2) != qt::IdYes) {
        return false;
    }
    if (!CheckFile(path, true)) {
        return false;
    }
    if (existingFile(path) < 0) {
        qt::Document::ReportSaveLoadException(
            path, std::make_exception_ptr(qt::FileException(EISDIR, path)), true);
        return false;
    }
    saveStarted_ = 1;
    // A save that fails leaves the job as it was, unsaved changes and all.
    const int32_t clean = ruv::Document().cleanFlag;
    const bool saved = qt::Document::OnSaveDocument(path);
    if (!saved) {
        ruv::Document().cleanFlag = clean;
        return false;
    }
    version_ = posix::VersionOf(system);
    versionPath_ = path;
    readOnly_ = false;
    if (candidate.Holds()) {
        lock_ = std::move(candidate); // saved under another name: that one is locked now
    }
    return true;
}

bool CZetDoc::lockFile(const std::string& target, posix::DocumentLock& candidate, bool opening,
                       bool& readOnly) {
    readOnly = false;
    if (lock_.Holds() && lock_.document() == target) {
        return true;
    }
    posix::LockHolder holder;
    const posix::LockResult result = candidate.Acquire(target, holder);
    const QString name = QFileInfo(QString::fromStdString(target)).fileName();
    if (result == posix::LockResult::Taken) {
        if (candidate.tookOver() && frame()) {
            frame()->statusBar()->showMessage(
                QString::fromUtf8(fronttexts::LockTakenOver).arg(name, holderText(holder)));
        }
        return true;
    }
    if (result == posix::LockResult::NotLockable) {
        // A folder where no lock can be made: read-only, as the title says. Something else
        // where the lock goes: the user is told what, and which file to remove.
        const posix::LockRefusal why = candidate.refusal();
        readOnly = opening;
        if (why == posix::LockRefusal::Folder) {
            if (opening && frame()) {
                frame()->statusBar()->showMessage(
                    QString::fromUtf8(fronttexts::LockNotMade)
                        .arg(name,
                             QString::fromStdString(posix::ErrorReason(candidate.refusalError()))));
            }
            return true;
        }
        const QString start = QString::fromUtf8(opening ? fronttexts::OpenedReadOnlyBecause
                                                        : fronttexts::NotSavedBecause);
        const QString lockFile = QString::fromStdString(posix::LockFileName(target));
        const QString text =
            why == posix::LockRefusal::DeadHolder
                ? (start + QString::fromUtf8(fronttexts::LockOfDeadHolder))
                      .arg(name, lockFile, holderText(holder), removersText(target))
                : (start + QString::fromUtf8(fronttexts::LockNotAFile))
                      .arg(name, lockFile, QString::fromStdString(holder.owner));
        frameworkBox(text, qt::IconExclamation);
        return opening;
    }
    if (holder.unreadable) {
        // Nobody can tell whether its holder still runs: held, with who may remove it.
        const QString text =
            QString::fromUtf8(fronttexts::UnreadableLock)
                .arg(name, QString::fromStdString(holder.owner),
                     QString::fromStdString(posix::LockFileName(target)), removersText(target)) +
            QString::fromUtf8(opening ? fronttexts::OpenReadOnlyQuestion
                                      : fronttexts::NotOverwritten);
        if (!opening) {
            frameworkBox(text, qt::IconExclamation);
            return false;
        }
        readOnly = frameworkBox(text, qt::YesNo | qt::IconQuestion) == qt::IdYes;
        return readOnly;
    }
    if (!opening) {
        frameworkBox(
            QString::fromUtf8(fronttexts::SaveOverLockedDocument).arg(name, holderText(holder)),
            qt::IconExclamation);
        return false;
    }
    readOnly = frameworkBox(
                   QString::fromUtf8(fronttexts::OpenLockedDocument).arg(name, holderText(holder)),
                   qt::YesNo | qt::IconQuestion) == qt::IdYes;
    return readOnly;
}

void CZetDoc::forgetFile() {
    lock_.Release();
    version_ = posix::FileVersion{};
    versionPath_.clear();
    readOnly_ = false;
}

bool CZetDoc::retakeLock() {
    const std::string system = posix::Cp1252ToUtf8(saveTarget(GetPathName()));
    posix::DocumentLock candidate;
    posix::LockHolder holder;
    if (candidate.Acquire(system, holder) != posix::LockResult::Taken) {
        return false;
    }
    lock_ = std::move(candidate);
    readOnly_ = false;
    SetPathName(GetPathName(), false); // the title loses its "(sola lettura)"
    return true;
}

bool CZetDoc::DoFileSave() {
    // Read-only for want of a lock (a full disk, a holder since gone): the lock is tried again
    // before only another name is offered.
    if (readOnly_ && !GetPathName().empty() && !retakeLock()) {
        const QString text =
            QString::fromUtf8(fronttexts::ReadOnlyDocument).arg(fileNameOf(GetPathName())) +
            QStringLiteral("\n\n") + QString::fromUtf8(fronttexts::SaveWithAnotherName);
        if (frameworkBox(text, qt::YesNo | qt::IconExclamation) != qt::IdYes) {
            return false;
        }
        return DoSave(nullptr);
    }
    return qt::Document::DoFileSave();
}

void CZetDoc::SetPathName(const std::string& path, bool addToRecentFiles) {
    qt::Document::SetPathName(path, addToRecentFiles);
    if (readOnly_) {
        SetTitle(GetTitle() + QString::fromUtf8(fronttexts::ReadOnlyTitle));
    }
}

void CZetDoc::OnCloseDocument() {
    qt::Document::OnCloseDocument();
    forgetFile();
}

std::string CZetDoc::SaveBackupName(const std::string& path) const {
    return path + BackupSuffix;
}

bool CZetDoc::PromptSaveName(std::string& name) {
    CZetMainFrame* main = frame();
    const int32_t previous = main ? main->SetModalState(1) : 0;
    const bool chosen = qt::Document::PromptSaveName(name);
    if (main) {
        main->SetModalState(previous);
    }
    return chosen;
}

bool CZetDoc::SaveModified() {
    int32_t clean = 1;
    LoadValueGV(&clean, gv::CleanFlag);
    if (clean == 0) {
        SetModifiedFlag(true);
    }
    if (!IsModified()) {
        return true;
    }
    CZetMainFrame* main = frame();
    const int32_t previous = main ? main->SetModalState(1) : 0;
    const bool answer = qt::Document::SaveModified();
    if (main) {
        main->SetModalState(previous);
    }
    return answer;
}

} // namespace ruv
