// The read-only text viewer of reports and long message lists: a resizable window with a
// monospaced text area, filled from a named file or from an open file handle (read from its
// present position to its end); its placement is kept in the profile ("ErrorWnd"). A long
// text is shown at once by its first lines while a thread of its own reads the whole and
// builds its document, which then takes their place where the user left them. Until then the
// user scrolls and clicks in the first lines, which grow ahead of the view, so that what is
// shown is always the whole text's lines in their places; Ctrl+End shows the last lines at
// once; whatever else reads or handles the text area first waits for the whole.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <cstdint>
#include <memory>
#include <string>

namespace ruv {

class CErrorMessageDlg : public QDialog {
public:
    explicit CErrorMessageDlg(QWidget* owner);
    ~CErrorMessageDlg() override;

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
    bool filling() const { return fill_ != nullptr; }

    // The lines shown at once.
    static constexpr int FirstLines = 400;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Fill;
    // Shows the text of the descriptor from start, length bytes long; closes the descriptor
    // when told to, once it is read.
    void showFile(int32_t file, int64_t start, int64_t length, bool close);
    void setText(const std::string& bytes);
    // The whole text in the text area (waiting for it when it is still being built).
    void complete() const;
    // The fill ended; its document, if kept, replaces the first lines.
    void endFill(bool keep) const;
    // The text area takes the document, looking as its own did.
    void adopt(std::unique_ptr<QTextDocument> document) const;
    // Whether the event only moves through the first lines shown, as it would through the
    // whole text.
    bool movesThroughFirstLines(QObject* watched, QEvent* event) const;
    // The first lines grown until they reach past the view by more than the user can move at
    // once (extra lines more).
    void growAhead(int extra) const;
    void scrollToEnd() const;
    // While a long text fills: its last lines shown, scrolled to the end; false when the
    // whole is to be waited for instead.
    bool showTail() const;

    QPlainTextEdit* textArea_;
    QPushButton* okButton_;
    mutable std::unique_ptr<Fill> fill_;
};

// Reads an 8-bit report from a descriptor's present position to its end.
std::string ReadRestOfFile(int32_t handle);
// A report's text (Windows-1252, CR LF lines) as shown.
QString ReportText(const std::string& bytes);

} // namespace ruv
