// The document: no job data of its own (the job lives in the data layer, the drawing data in
// the CAD program); it moves both between the document file and their owners through a
// temporary work file, runs the header pre-check before a file is read or written, keeps
// the previous file as ".Backup" and asks about unsaved changes.
#pragma once

#include "platform/posix/DocumentLock.h"
#include "platform/qt/Document.h"

#include <cstdint>
#include <string>

namespace ruv {

class CZetDoc : public qt::Document {
public:
    CZetDoc();
    ~CZetDoc() override;

    void Serialize(qt::Archive& archive) override;
    void DeleteContents() override;
    // The data side's reader stages the load: a damaged file leaves the job as it was.
    bool LoadKeepsContentsOnFailure() const override { return true; }
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                 bool saving) override;
    bool SaveModified() override;
    // A document open read-only (another program holds it) is not saved under its own name:
    // the user is told and may save it under another.
    bool DoFileSave() override;
    void SetPathName(const std::string& path, bool addToRecentFiles = true) override;
    void OnCloseDocument() override;
    // The data side's header check: mode 2 before a save over the file, 1 before an open,
    // 0 for a file that does not exist yet (a save may create it, an open fails).
    bool CheckFile(const std::string& path, bool forSave);

    // A work file with the CAD program's drawing data, open for reading at its start; 0 when
    // it cannot be made (name then names it, or is empty when no name could be had).
    int32_t OpenDrawingDataFile(std::string& name);
    // The drawing data the CAD program was handed through a work file (loaded styles).
    void TakeDrawingData(const std::string& workFileName);
    const std::string& drawingData() const { return drawingData_; }

    int32_t dataPresent() const { return dataPresent_; }
    // Open read-only: another program held the document when it was opened.
    bool readOnly() const { return readOnly_; }
    // The lock held on the document's file (none for a new or read-only document).
    const posix::DocumentLock& lock() const { return lock_; }
    int32_t saveStarted() const { return saveStarted_; }

protected:
    bool PromptSaveName(std::string& name) override;
    // The previous version of a document saved over is kept as NAME.Backup.
    std::string SaveBackupName(const std::string& path) const override;

private:
    int32_t dataPresent_ = 0;
    int32_t saveStarted_ = 0;
    std::string workFileName_;
    // The CAD program's drawing data as they last came or went: saved as they are while no
    // CAD program runs.
    std::string drawingData_;
    // Who else has the document open, and what its file was when read or last saved.
    posix::DocumentLock lock_;
    posix::FileVersion version_;
    std::string versionPath_; // the file of version_ (Windows-1252), empty when none
    bool readOnly_ = false;
    // Forgets the document's file: no lock, no version, not read-only.
    void forgetFile();
    // Takes the lock of target (UTF-8) into candidate unless held already; false after
    // telling the user (with question, the answer) when another program holds it.
    bool lockFile(const std::string& target, posix::DocumentLock& candidate, bool opening,
                  bool& readOnly);
    // A document open read-only takes its lock after all, when it can be had now; true then.
    bool retakeLock();
};

} // namespace ruv
