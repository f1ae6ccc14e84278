// QFileDialog dressed with the program's filters and Italian labels.
#include "platform/qt/FileDialogs.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/Modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ruv::qt {

namespace {
// Asks the user for a path, through a QFileDialog or through an installed responder that answers
// in its place. A request whose initial path has no slash first gets a start folder, and the
// answer then passes through chosen, which remembers its folder for the next request. That folder
// and the responder are function-local statics shared by the whole process, so one dialog steers
// the next. The filter helpers turn packed resource texts into pairs, and pairs into Qt's own
// syntax.
FileDialogResponder& responder() {
    static FileDialogResponder r;
    return r;
}
} // namespace

// The view must span the inner NULs, so it needs an explicit length: one built from a plain C
// string would stop after the first name.
std::vector<FileFilter> FiltersFromPairs(std::string_view pairs) {
    std::vector<QString> parts;
    std::size_t start = 0;
    while (start < pairs.size()) {
        const std::size_t end = pairs.find('\0', start);
        // A list without its closing NUL is accepted; the last text then runs to the end of the
        // view.
        const std::size_t stop = end == std::string_view::npos ? pairs.size() : end;
        if (stop == start) {
            break; // the empty text that ends the list
        }
        parts.push_back(FromAnsi(pairs.substr(start, stop - start)));
        start = stop + 1;
    }
    std::vector<FileFilter> filters;
    // Three texts give one pair: i = 0 passes, and at i = 2 the test 3 < 3 drops the lone name.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        filters.push_back({parts[i], parts[i + 1]});
    }
    return filters;
}

// "Ruv Files (*.ruv)" with "*.ruv;*.bak" becomes "Ruv Files (*.ruv) (*.ruv *.bak)".
QString QtFilterOf(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = pattern.trimmed();
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty()) {
        patterns << QStringLiteral("*");
    }
    // Qt reads the patterns from the last parentheses; the name keeps its own text.
    return filter.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {
QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString DocumentsFolder() {
    for (const QString& folder :
         {qEnvironmentVariable("XDG_DOCUMENTS_DIR"),
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        const QFileInfo info(folder);
        // A relative value would depend on the present folder, so it is passed over like an empty
        // or unwritable one.
        if (!folder.isEmpty() && info.isAbsolute() && info.isDir() && info.isWritable()) {
            return info.absoluteFilePath();
        }
    }
    return QDir::homePath();
}

namespace {
// Where a dialog opens: the folder of the last file chosen in one, else the present folder
// (the examples), else the user's documents when the examples folder is empty or not writable
// (an installed one belongs to the administrator).
QString startFolder() {
    // Checked again each time, because the folder may have been removed since the last choice.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) {
        return lastFolder();
    }
    const QDir current = QDir::current();
    // Hidden entries count as contents, so a folder holding only those is not taken as empty.
    const bool empty =
        current.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
    if (!empty && QFileInfo(current.absolutePath()).isWritable()) {
        return current.absolutePath();
    }
    return DocumentsFolder();
}

QString chosen(const QString& path) {
    // A cancelled dialog returns an empty path and leaves the remembered folder alone.
    if (!path.isEmpty()) {
        lastFolder() = QFileInfo(path).absolutePath();
    }
    return path;
}
} // namespace

void ForgetChosenFolder() {
    lastFolder().clear();
}

QString RunFileDialog(const FileDialogRequest& asked) {
    FileDialogRequest request = asked;
    // "a.ruv" gets the start folder in front, while a path with any slash is kept. An empty path
    // becomes the folder with a trailing slash, whose empty file name later preselects nothing.
    if (!request.initialPath.contains(QLatin1Char('/'))) {
        request.initialPath = startFolder() + QLatin1Char('/') + request.initialPath;
    }
    // The responder receives the completed path, so a test can check the start folder as well.
    if (responder()) {
        ModalCursor cursor;
        return chosen(responder()(request));
    }
    QFileDialog dialog(request.parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Hides the pattern list that QtFilterOf appends, so the user sees the filter's name as the
    // resources write it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.confirmOverwrite) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        filters << QtFilterOf(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    dialog.setDirectory(QFileInfo(request.initialPath).absolutePath());
    if (!QFileInfo(request.initialPath).fileName().isEmpty()) {
        dialog.selectFile(request.initialPath);
    }
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(texts::LookIn));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8(texts::FileName));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8(texts::FileType));
    dialog.setLabelText(QFileDialog::Accept,
                        QString::fromUtf8(request.save ? texts::SaveButton : texts::OpenButton));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(texts::Cancel));
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return chosen(dialog.selectedFiles().front());
}

void SetFileDialogResponder(FileDialogResponder r) {
    responder() = std::move(r);
}

} // namespace ruv::qt
