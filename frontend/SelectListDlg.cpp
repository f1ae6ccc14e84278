// Dialog 20017 "SelectList": the prompt, the list in the table's order, OK and Annulla.
#include "frontend/SelectListDlg.h"

#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cstring>
#include <vector>

namespace ruv {

// Builds a list dialog from a packed table of UTF-16 texts and reports the row the user selected.
// The constructor copies every text into the list widget, so the table is not needed once it
// returns. A null table or a count of zero gives an empty list.
CSelectListDlg::CSelectListDlg(QWidget* owner, int32_t captionId, int32_t count, int32_t stride,
                               const char16_t* table, int32_t selection)
    : QDialog(owner) {
    setWindowTitle(qt::FromAnsi(LoadTextByCode(captionId)));
    auto* prompt = new QLabel(QStringLiteral("Scegliere un elemento dalla lista"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    for (int32_t i = 0; table && i < count; ++i) {
        // The element is read unit by unit (it need not be aligned) up to its zero.
        const unsigned char* element = bytes + static_cast<std::ptrdiff_t>(i) * stride;
        std::u16string text;
        // The stride is in bytes, so 40 allows at most 20 units and a text that fills its slot
        // without a zero stops at the next slot. A stride below 2 sets no such limit, and the zero
        // alone ends the text.
        const int32_t limit = stride >= 2 ? stride / 2 : INT32_MAX;
        for (int32_t unitIndex = 0; unitIndex < limit; ++unitIndex, element += 2) {
            char16_t unit = 0;
            std::memcpy(&unit, element, sizeof unit);
            if (unit == 0) {
                break;
            }
            text.push_back(unit);
        }
        list_->addItem(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    }
    // An index outside the table selects nothing, and selection() then gives -1 until the user
    // picks a row.
    list_->setCurrentRow(selection >= 0 && selection < count ? selection : -1);
    if (selection < 0 || selection >= count) {
        list_->clearSelection();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

int32_t CSelectListDlg::selection() const {
    // The selected items are asked for, not the current row, since a row can be current without
    // being selected.
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    return chosen.isEmpty() ? -1 : static_cast<int32_t>(list_->row(chosen.front()));
}

} // namespace ruv
