// The editor of one print page during the preview: a text page edits its text file in the
// print font; a graphic page borrows the CAD program's window of the page to set the page's
// view, and on OK the page's picture is exported again with that view.
#pragma once

#include "frontend/CadLink.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <string>

namespace ruv {

class CEditTextDlg : public QDialog {
public:
    explicit CEditTextDlg(QWidget* owner = nullptr, CadLink* cad = nullptr);

    // Set by the caller before Initialise.
    std::string fileName; // the text file of a text page, the picture of a graphic page
    QString title;
    int32_t linkMode = 0; // 1 a graphic page
    int32_t slot = -1;
    const PagePrinter* printer = nullptr;
    CadRect pageRect001mm{};
    CadRect pageRectPx{};
    double* viewX = nullptr;
    double* viewY = nullptr;
    double* viewScale = nullptr;
    int32_t kind = 0;

    // Fills the page; false when the text file cannot be opened (the editor is then closed
    // as cancelled without being shown).
    bool Initialise();
    int32_t textLimit() const { return textLimit_; }
    QPlainTextEdit* textArea() const { return textArea_; }
    // The view of the window before the editor borrowed it.
    const CadViewTriplet& savedView() const { return savedView_; }

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loadText();
    bool writeText();
    void borrowWindow();
    void giveWindowBack();
    void placeWindow();
    void keepLimit();

    CadLink* cad_;
    QPlainTextEdit* textArea_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    CadViewTriplet savedView_{};
    int32_t textLimit_ = 0;
    bool borrowed_ = false;
};

} // namespace ruv
