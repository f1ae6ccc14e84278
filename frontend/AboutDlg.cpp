// "Informazioni su Ruv...": icon on the left, the version line, OK below.
#include "frontend/AboutDlg.h"

#include "frontend/FrontTexts.h"
#include "frontend/Icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ruv {

// Builds a box that holds the program icon beside the version text, with OK beneath them. The
// widgets get the dialog as parent and are deleted with it, so no pointer is kept. OK reaches
// accept, which ends the dialog.
CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QString::fromUtf8(fronttexts::AboutCaption));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ProgramIcon().pixmap(QSize(32, 32), devicePixelRatioF()));
    auto* version = new QLabel(QString::fromUtf8(fronttexts::AboutVersion), this);
    version->setObjectName(QStringLiteral("version"));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(version, 1, Qt::AlignVCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Taken last, because the size hint comes from the filled layout. Only the width has a floor:
    // a hint of 240 by 90 gives 300 by 90, and 340 by 90 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

} // namespace ruv
