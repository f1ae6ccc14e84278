// The document of a single-document program: path and title, the modified flag, and the
// new / open / save flow with its archive, the save-changes question and Save As. A derived
// document reads and writes its data in Serialize and refines any step.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace ruv::qt {

class SingleDocTemplate;

// The open document file handed to Serialize: a descriptor (the data layer's handle) and the
// file's name (Windows-1252).
struct Archive {
    bool storing = false;
    int32_t handle = 0;
    std::string path;
    bool IsStoring() const { return storing; }
    bool IsLoading() const { return !storing; }
};

// A failure inside Serialize. Cause Generic means the data side has already told the user.
class ArchiveException : public std::runtime_error {
public:
    enum Cause { Generic = 1 };
    ArchiveException(Cause cause, std::string path)
        : std::runtime_error("archive failure"), cause_(cause), path_(std::move(path)) {}
    Cause cause() const { return cause_; }
    const std::string& path() const { return path_; }

private:
    Cause cause_;
    std::string path_;
};

// A file operation that failed, with the system's error number.
class FileException : public std::runtime_error {
public:
    FileException(int error, std::string path)
        : std::runtime_error("file failure"), error_(error), path_(std::move(path)) {}
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    int error_;
    std::string path_;
};

// "Causa: ..." for a system error number, empty for 0.
QString FailureReason(int error);
// "Causa: cartella temporanea ...: ..." for a work file that the temporary folder refused:
// the folder of file (or the run's temporary folder when file is empty) and the reason.
QString TempFolderFailure(const std::string& file, int error);

class Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& GetPathName() const { return pathName_; }
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    void ClearPathName();
    const QString& GetTitle() const { return title_; }
    virtual void SetTitle(const QString& title);

    virtual bool IsModified();
    virtual void SetModifiedFlag(bool modified = true);

    virtual void DeleteContents() {}
    // True for a document whose Serialize replaces the contents only once the file has proved
    // whole: an open that fails then keeps the present contents (no DeleteContents first).
    virtual bool LoadKeepsContentsOnFailure() const { return false; }
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // The document is closed (the main window goes): its contents are released.
    virtual void OnCloseDocument();
    virtual void Serialize(Archive& archive);
    virtual void ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                         bool saving);

    // Asks whether to save unsaved changes: false when the user cancelled (or the save failed).
    virtual bool SaveModified();
    // Saves to path, or asks for a name when path is null (Save As, or never saved); with
    // replace the document takes the new name.
    virtual bool DoSave(const std::string* path, bool replace = true);
    // Saves under the document's own name (Save As when it has none or cannot be written).
    virtual bool DoFileSave();

    SingleDocTemplate* docTemplate() const { return template_; }
    void setDocTemplate(SingleDocTemplate* t) { template_ = t; }
    // Called when the title changes (the frame shows it).
    std::function<void()> titleChanged;

protected:
    // The name proposed for Save As (cut at the first character that cannot start a good name,
    // with the template's extension) and asked in the save dialog; false when cancelled.
    virtual bool PromptSaveName(std::string& name);
    // Where a save keeps the file it replaces; empty (the default) keeps none.
    virtual std::string SaveBackupName(const std::string&) const { return {}; }
    // The name proposed from the title.
    std::string ProposedSaveName() const;

private:
    std::string pathName_;
    QString title_;
    bool modified_ = false;
    SingleDocTemplate* template_ = nullptr;
};

} // namespace ruv::qt
