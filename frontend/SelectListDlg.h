// The list chooser of the data side: one element of a table of UTF-16 texts lying a fixed
// number of bytes apart.
#pragma once

#include <QDialog>
#include <QListWidget>

#include <cstdint>

namespace ruv {

class CSelectListDlg : public QDialog {
public:
    CSelectListDlg(QWidget* owner, int32_t captionId, int32_t count, int32_t stride,
                   const char16_t* table, int32_t selection);
    // The 0-based chosen index, -1 when none.
    int32_t selection() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

} // namespace ruv
