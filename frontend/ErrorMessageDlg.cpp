// The text viewer: dialog 20008 "Errore!" with its text area and OK button.
#include "frontend/ErrorMessageDlg.h"

#include "core/WideText.h"
#include "frontend/PlacementQt.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <array>

namespace ruv {

namespace {
constexpr const char* PlacementSection = "ErrorWnd";
constexpr int32_t OpenExisting = 3;
constexpr int32_t AccessRead = 1;
// Template size of the dialog, in dialog units.
constexpr int TemplateWidth = 238;
constexpr int TemplateHeight = 158;
// Without a placement of its own the viewer opens over most of the main window: a report's
// lines are long.
constexpr double ViewerShare = 0.8;
} // namespace

std::string ReadRestOfFile(int32_t handle) {
    std::string bytes;
    if (handle <= 0) {
        return bytes;
    }
    char buffer[8192];
    for (;;) {
        const int64_t n = posix::ReadFully(handle, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < static_cast<int64_t>(sizeof buffer)) {
            break;
        }
    }
    return bytes;
}

namespace {
// A piece of a report as shown; lineFeedFollows: the byte after the piece is a line feed, so
// that a CR at its end ends a line.
QString ReportPiece(std::string_view bytes, bool lineFeedFollows) {
    // One pass: each byte to its unit, a CR that ends a line dropped.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' && (i + 1 < size ? bytes[i + 1] == '\n' : lineFeedFollows)) {
            continue;
        }
        *out++ = QChar(posix::Cp1252ToUnit(byte));
    }
    text.truncate(out - text.constData());
    return text;
}
} // namespace

QString ReportText(const std::string& bytes) {
    return ReportPiece(bytes, false);
}

CErrorMessageDlg::CErrorMessageDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Errore!"));
    setSizeGripEnabled(true);
    textArea_ = new QPlainTextEdit(this);
    textArea_->setReadOnly(true);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textArea_->setObjectName(QStringLiteral("textArea"));
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    fillTimer_.setInterval(0);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { fillMore(StepLines); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textArea_, 1);
    layout->addLayout(buttons);
    // The template's size in dialog units (a quarter of the average character width, an
    // eighth of the character height).
    const QFontMetrics metrics(font());
    resize(TemplateWidth * metrics.averageCharWidth() / 4, TemplateHeight * metrics.height() / 8);
}

void CErrorMessageDlg::Initialise() {
    if (const std::u16string* title = StringTableText(captionId)) {
        setWindowTitle(QString::fromUtf16(title->data(), static_cast<qsizetype>(title->size())));
    }
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSize(8);
    textArea_->setFont(mono);

    std::string bytes;
    if (mode == OpenHandle) {
        bytes = ReadRestOfFile(handle);
    } else {
        const int32_t file = posix::OpenFile(fileName, OpenExisting, AccessRead);
        if (file != 0) {
            bytes = ReadRestOfFile(file);
            posix::CloseDescriptor(file);
        }
    }
    setText(std::move(bytes));
    PlaceOverOwner(*this, ViewerShare);
    RestorePlacement(*this, PlacementSection);
}

QPlainTextEdit* CErrorMessageDlg::textArea() const {
    fillMore(0);
    return textArea_;
}

namespace {
// Where the given count of lines from start ends (at its line feed), or the end of the text.
// A piece never ends in a CR that stays (CR CR LF): the text area takes CR LF inserted at once
// as one line end, but a CR and a LF inserted apart as two.
std::size_t EndOfLines(const std::string& text, std::size_t start, int lines) {
    std::size_t at = start;
    for (int n = 0; n < lines || (at >= 2 && text[at - 1] == '\r' && text[at - 2] == '\r'); ++n) {
        at = text.find('\n', at + (n > 0 ? 1 : 0));
        if (at == std::string::npos) {
            return text.size();
        }
    }
    return at;
}

// The text area and the parts of it that take the user's input.
std::array<QObject*, 4> InputParts(QPlainTextEdit& area) {
    return {&area, area.viewport(), area.verticalScrollBar(), area.horizontalScrollBar()};
}
} // namespace

void CErrorMessageDlg::setText(std::string bytes) {
    // Only the first lines are converted now; the rest as it goes in.
    bytes_ = std::move(bytes);
    fillTimer_.stop();
    filled_ = EndOfLines(bytes_, 0, FirstLines);
    textArea_->setPlainText(ReportPiece(std::string_view(bytes_).substr(0, filled_), filling()));
    if (!filling()) {
        bytes_.clear();
        filled_ = 0;
        return;
    }
    // The rest goes in once the first lines are on the screen; whatever the user does in the
    // text area before then first completes the text.
    for (QObject* part : InputParts(*textArea_)) {
        part->installEventFilter(this);
    }
}

void CErrorMessageDlg::fillMore(int lines) const {
    if (!filling()) {
        return;
    }
    // The rest goes in as setPlainText would have put it: line feeds become blocks. Each
    // piece starts at the line feed that ended the piece before.
    const std::size_t end = lines > 0 ? EndOfLines(bytes_, filled_ + 1, lines) : bytes_.size();
    QTextDocument* document = textArea_->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    cursor.insertText(
        ReportPiece(std::string_view(bytes_).substr(filled_, end - filled_), end < bytes_.size()));
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    filled_ = end;
    if (!filling()) {
        fillTimer_.stop();
        auto* self = const_cast<CErrorMessageDlg*>(this);
        for (QObject* part : InputParts(*textArea_)) {
            part->removeEventFilter(self);
        }
        bytes_.clear();
        filled_ = 0;
    }
}

bool CErrorMessageDlg::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == textArea_->viewport() && filling() && !fillTimer_.isActive()) {
            fillTimer_.start();
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        fillMore(0);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CErrorMessageDlg::done(int result) {
    fillTimer_.stop();
    SaveWindowPlacement(PlacementSection, PlacementOf(*this));
    QDialog::done(result);
}

} // namespace ruv
