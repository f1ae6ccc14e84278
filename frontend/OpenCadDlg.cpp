// Dialog 20004: edit 1015 with its label, OK, Annulla and the browse button 1016.
#include "frontend/OpenCadDlg.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/FileDialogs.h"
#include "report/TextHelpers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruv {

namespace {
constexpr int32_t CaptionText = 20004; // "Parametri CAD"
} // namespace

// The given path seeds both path_ and the edit, so path() returns it until Browse or accept copies
// the edit's text back. The widgets are children of the dialog, which deletes them.
COpenCADDlg::COpenCADDlg(QWidget* owner, const QString& path) : QDialog(owner), path_(path) {
    setWindowTitle(qt::FromAnsi(LoadTextByCode(CaptionText)));
    auto* label = new QLabel(QStringLiteral("Specifica del CAD:"), this);
    edit_ = new QLineEdit(path_, this);
    edit_->setObjectName(QStringLiteral("path"));
    edit_->setMinimumWidth(360);
    label->setBuddy(edit_);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Push buttons in a dialog are auto-default unless told otherwise; with it off, Enter in the
    // edit confirms instead of opening the file dialog.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // The member pointer dispatches virtually, so OK runs the override below, not just QDialog's
    // own accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void COpenCADDlg::Browse() {
    // Typed text is taken first so that the file dialog starts from it; an empty result leaves the
    // edit as it was.
    path_ = edit_->text();
    // Programs here have no extension, so every file is offered under the "CAD" filter.
    qt::FileDialogRequest request{
        false, this,      windowTitle(), {{QStringLiteral("CAD"), QStringLiteral("*")}},
        path_, QString(), false};
    const QString chosen = qt::RunFileDialog(request);
    if (!chosen.isEmpty()) {
        path_ = chosen;
        edit_->setText(path_);
    }
}

void COpenCADDlg::accept() {
    // Stored before the base call ends the dialog, so path() is current once the result is known.
    path_ = edit_->text();
    QDialog::accept();
}

} // namespace ruv
