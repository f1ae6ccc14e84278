// The read-only text viewer of reports and long message lists: a resizable window with a
// monospaced text area, filled from a named file or from an open file handle (read from its
// present position to its end); its placement is kept in the profile ("ErrorWnd").
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <string>

namespace ruv {

class CErrorMessageDlg : public QDialog {
public:
    explicit CErrorMessageDlg(QWidget* owner);

    static constexpr int32_t NamedFile = 1;
    static constexpr int32_t OpenHandle = 2;

    int32_t mode = NamedFile;
    int32_t handle = 0;
    int32_t captionId = 0;
    std::string fileName; // Windows-1252

    // Title, font and text as the mode says; run before the dialog is shown.
    void Initialise();
    QString Text() const { return textArea_->toPlainText(); }
    QPlainTextEdit* textArea() const { return textArea_; }

protected:
    void done(int result) override;

private:
    QPlainTextEdit* textArea_;
    QPushButton* okButton_;
};

// Reads an 8-bit report from a descriptor's present position to its end.
std::string ReadRestOfFile(int32_t handle);
// A report's text (Windows-1252, CR LF lines) as shown.
QString ReportText(const std::string& bytes);

} // namespace ruv
