// The open and save file dialogs: Qt's own dialog with Italian labels, filters given as
// (name, patterns) pairs the way the program's resources write them ("*.*" means every file),
// and a responder for tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace ruv::qt {

struct FileFilter {
    QString name;     // shown as it stands, e.g. "Ruv Files (*.ruv)"
    QString patterns; // ";"-separated, e.g. "*.ruv" or "*.*"
};

// "name\0pattern\0name\0pattern\0\0" (Windows-1252) into pairs; an unpaired name is dropped.
std::vector<FileFilter> FiltersFromPairs(std::string_view pairs);
// Qt's filter string of one pair: the name with the patterns in parentheses after it, "*.*"
// becoming "*" so that names without an extension are listed too.
QString QtFilterOf(const FileFilter& filter);

// The user's documents folder (XDG_DOCUMENTS_DIR, from the environment or the user's folder
// settings), else the home folder.
QString DocumentsFolder();

struct FileDialogRequest {
    bool save;
    QWidget* parent;
    QString title;
    std::vector<FileFilter> filters;
    QString initialPath;
    QString defaultSuffix; // without the dot; added to a typed name that has no extension
    bool confirmOverwrite;
};

// The chosen path, empty when cancelled. Opening needs an existing file. A dialog asked with
// a name that has no folder opens in the folder of the last file chosen, else in the present
// folder, else (that one empty or not writable) in the user's home.
QString RunFileDialog(const FileDialogRequest& request);

// Tests: answers every file dialog with the returned path.
using FileDialogResponder = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogResponder(FileDialogResponder responder);
// Tests: the next dialog opens as in a new run, with no file chosen before.
void ForgetChosenFolder();

} // namespace ruv::qt
