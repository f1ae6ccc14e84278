// The text viewer: dialog 20008 "Errore!" with its text area and OK button.
#include "frontend/ErrorMessageDlg.h"

#include "core/WideText.h"
#include "frontend/PlacementQt.h"
#include "platform/posix/Files.h"
#include "platform/qt/AnsiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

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

QString ReportText(const std::string& bytes) {
    QString text = qt::FromAnsi(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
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
    textArea_->setPlainText(ReportText(bytes));
    PlaceOverOwner(*this, ViewerShare);
    RestorePlacement(*this, PlacementSection);
}

void CErrorMessageDlg::done(int result) {
    SaveWindowPlacement(PlacementSection, PlacementOf(*this));
    QDialog::done(result);
}

} // namespace ruv
