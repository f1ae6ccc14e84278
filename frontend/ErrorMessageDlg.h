// The read-only text viewer of reports and long message lists: a resizable window with a
// monospaced text area, filled from a named file or from an open file handle (read from its
// present position to its end); its placement is kept in the profile ("ErrorWnd"). A long
// text is shown at once by its first lines and filled in behind them while the viewer is up;
// whatever reads or handles the text area first completes it.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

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
    QString Text() const { return textArea()->toPlainText(); }
    QPlainTextEdit* textArea() const;
    // Whether part of the text is still to be put into the text area.
    bool filling() const { return filled_ < bytes_.size(); }

    // The lines shown at once, and those put in at each later step.
    static constexpr int FirstLines = 400;
    static constexpr int StepLines = 2000;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setText(std::string bytes);
    // Puts in the next lines (all of them when lines is 0).
    void fillMore(int lines) const;

    QPlainTextEdit* textArea_;
    QPushButton* okButton_;
    // The whole report (Windows-1252) and how much of it the text area holds.
    mutable std::string bytes_;
    mutable std::size_t filled_ = 0;
    mutable QTimer fillTimer_;
};

// Reads an 8-bit report from a descriptor's present position to its end.
std::string ReadRestOfFile(int32_t handle);
// A report's text (Windows-1252, CR LF lines) as shown.
QString ReportText(const std::string& bytes);

} // namespace ruv
