// The print-page editor: dialog 131 "Modifica file di stampa".
#include "frontend/EditTextDlg.h"

#include "core/FileMemory.h"
#include "core/PrintFont.h"
#include "core/Regions.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/FrontTexts.h"
#include "frontend/PlacementQt.h"
#include "frontend/Printing.h"
#include "frontend/ZetApp.h"
#include "platform/posix/Files.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/WindowIds.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>

namespace ruv {

namespace {
// Edits one print page in a modal dialog, in one of two ways chosen by linkMode. A text page is
// read into the text area and, on OK, written back to its file; with linkMode 1 the CAD program's
// window is hosted over the text area and its view is read back on OK. The caller fills the public
// fields, then calls Initialise, then runs the dialog. Closing goes through done, which saves,
// returns a borrowed window and stores the placement.
constexpr const char* PlacementSection = "EditPreviewText";
constexpr int32_t ExtraCharacters = 5000;
constexpr int TemplateWidth = 322;
constexpr int TemplateHeight = 193;
// Without a placement of its own the editor opens over most of the main window.
constexpr double EditorShare = 0.8;

// A link passed in wins over the application's, and the static fallback outlives every dialog, so
// the pointer kept in cad_ is never null and needs no check.
CadLink& linkOf(CadLink* given) {
    static CadLink none; // no CAD program: every op is skipped
    if (given != nullptr) {
        return *given;
    }
    CZetApp* app = TheApp();
    return app ? app->cadLink() : none;
}
} // namespace

CEditTextDlg::CEditTextDlg(QWidget* owner, CadLink* cad) : QDialog(owner), cad_(&linkOf(cad)) {
    setWindowTitle(QStringLiteral("Modifica file di stampa"));
    setSizeGripEnabled(true);
    textArea_ = new QPlainTextEdit(this);
    textArea_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textArea_->setObjectName(QStringLiteral("textArea"));
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Annulla"), this);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textArea_, 1);
    layout->addLayout(buttons);
    const QFontMetrics metrics(font());
    // Dialog units are a quarter of the average character width and an eighth of the height: with
    // a font 6 wide and 13 high, 322 by 193 units become 483 by 313 pixels.
    resize(TemplateWidth * metrics.averageCharWidth() / 4, TemplateHeight * metrics.height() / 8);
    // Connected before any text is loaded; keepLimit does nothing while textLimit_ is still 0.
    connect(textArea_, &QPlainTextEdit::textChanged, this, [this] { keepLimit(); });
}

bool CEditTextDlg::Initialise() {
    setWindowTitle(title);
    if (linkMode == 1) {
        // The CAD window takes the text area's place.
        textArea_->setReadOnly(true);
        // Borrowed before the placement, so that a resize caused by it already finds a window to
        // move; the placeWindow call below covers a placement that changes no size.
        borrowWindow();
        PlaceOverOwner(*this, EditorShare);
        RestorePlacement(*this, PlacementSection);
        placeWindow();
        return true;
    }
    PrintFontRecord record{};
    LoadValueGV(&record, gv::PrintFont);
    textArea_->setFont(FontOfRecord(record));
    if (!loadText()) {
        return false;
    }
    PlaceOverOwner(*this, EditorShare);
    // Comes after PlaceOverOwner so that a stored placement has the last word over the default
    // one.
    RestorePlacement(*this, PlacementSection);
    return true;
}

bool CEditTextDlg::loadText() {
    const int32_t file = posix::OpenFile(fileName, file::OpenExisting, file::AccessRead);
    if (file == 0) {
        return false;
    }
    const std::string bytes = ReadRestOfFile(file);
    posix::CloseDescriptor(file);
    // The limit is the file's size plus 5000, so a file of 12000 bytes may grow to 17000
    // characters. The size is capped first to keep the sum within int32_t. It is set before the
    // text, because setPlainText emits textChanged and so runs keepLimit.
    textLimit_ =
        static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX - ExtraCharacters)) +
        ExtraCharacters;
    textArea_->setUpdatesEnabled(false);
    textArea_->setPlainText(ReportText(bytes));
    textArea_->setUpdatesEnabled(true);
    return true;
}

void CEditTextDlg::keepLimit() {
    if (textLimit_ <= 0 || linkMode == 1) {
        return;
    }
    // Characters past the limit are taken off again, as the control refuses them.
    const int length = textArea_->document()->characterCount() - 1;
    if (length > textLimit_) {
        QTextCursor cursor = textArea_->textCursor();
        const int at = cursor.position();
        const int excess = length - textLimit_;
        // The excess is taken from just before the cursor, where typed or pasted text ends. With a
        // limit of 17000, pasting 300 characters at the end of 16900 gives 17200, and positions
        // 17000 to 17200 are removed. The removal emits textChanged again; that nested call finds
        // the length within the limit and stops.
        cursor.setPosition(std::max(0, at - excess));
        cursor.setPosition(at, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

bool CEditTextDlg::writeText() {
    QString text = textArea_->toPlainText();
    // The text area holds bare line feeds, since ReportText dropped the CR before each one on
    // loading; the file gets its CR LF pairs back here.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::string bytes = qt::ToAnsi(text);
    // Written beside the page and put in its place only when whole, so that a failed write
    // leaves the page's old text.
    const std::string staged = fileName + "~";
    const int32_t file = posix::OpenFile(staged, file::CreateAlways, file::AccessWrite);
    bool written = file != 0 && posix::WriteFully(file, bytes.data(), bytes.size());
    // The close stands before the earlier result in the condition, so an opened file is closed
    // even after a failed write, and a failing close also counts as not written.
    written = file != 0 && posix::CloseDescriptor(file) && written;
    std::error_code error;
    if (written) {
        std::filesystem::rename(staged, fileName, error);
    }
    if (!written || error) {
        posix::RemoveFile(staged);
        qt::RunMessageBox(this,
                          QString::fromUtf8(fronttexts::PageNotWritten).arg(qt::FromAnsi(fileName)),
                          QString::fromUtf8(fronttexts::ProgramTitle), qt::IconExclamation);
        return false;
    }
    return true;
}

void CEditTextDlg::borrowWindow() {
    CadLink& cad = *cad_;
    if (!cad.HasWindow()) {
        return;
    }
    borrowed_ = true;
    // The window's own view is fetched before PageView replaces it; giveWindowBack sends it back
    // at the end.
    cad.Send(cadop::ViewReport, slot);
    cad.TakeBlock(cadop::ViewReport, &savedView_, static_cast<int32_t>(sizeof savedView_));
    CadPageViewRecord page{};
    page.mode = 1;
    // Kinds 100 to 199 set the flag: 150 gives 1, 200 gives 0.
    page.pageFlag = kind >= 100 && kind <= 199 ? 1 : 0;
    page.pageMillimetres = pageRect001mm;
    page.view = {viewX ? *viewX : 0.0, viewY ? *viewY : 0.0, viewScale ? *viewScale : 0.0};
    cad.PutAndSend(cadop::PageView, slot, &page, static_cast<int32_t>(sizeof page));
    const int32_t host = qt::WindowIdOf(this);
    cad.PutAndSend(cadop::Host, slot, &host, static_cast<int32_t>(sizeof host));
    cad.Send(cadop::Activate, slot);
    // The view is asked for a second time, as the command's fixed sequence of ops has it; the
    // answer is not used.
    cad.Send(cadop::ViewReport, slot);
    CadViewTriplet unused{};
    cad.TakeBlock(cadop::ViewReport, &unused, static_cast<int32_t>(sizeof unused));
}

void CEditTextDlg::placeWindow() {
    if (!borrowed_) {
        return;
    }
    const QRect area = textArea_->geometry();
    // QRect's right and bottom are the last pixels inside, so one is added to send exclusive
    // edges: left 10 and width 300 give 10 and 310.
    const int32_t rect[4] = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    cad_->PutAndSend(cadop::Place, slot, rect, static_cast<int32_t>(sizeof rect));
}

void CEditTextDlg::giveWindowBack() {
    if (!borrowed_) {
        return;
    }
    // Cleared first, so a second call does nothing and later resizes no longer move the window.
    borrowed_ = false;
    CadLink& cad = *cad_;
    const CadPageViewRecord screen{};
    cad.PutAndSend(cadop::PageView, slot, &screen, static_cast<int32_t>(sizeof screen));
    const int32_t none = 0;
    cad.PutAndSend(cadop::Host, slot, &none, static_cast<int32_t>(sizeof none));
    cad.Send(cadop::Deactivate, slot);
    // Sent last, after the page view is reset and the host cleared, so that the saved view is what
    // the window is left with.
    cad.PutAndSend(cadop::ViewRestore, slot, &savedView_, static_cast<int32_t>(sizeof savedView_));
}

void CEditTextDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeWindow();
}

// OK saves first and Cancel skips the saving; both then return the window and store the placement.
void CEditTextDlg::done(int result) {
    if (result == QDialog::Accepted) {
        if (linkMode == 1) {
            // Without a borrowed window or with one of the view pointers missing, OK exports
            // nothing and changes no view.
            if (borrowed_ && viewX && viewY && viewScale) {
                // Starts from the caller's present values. When no block comes back they stay as
                // they are, and the page is still exported with them.
                CadViewTriplet edited{*viewX, *viewY, *viewScale};
                cad_->Send(cadop::ViewOfPage, slot);
                if (cad_->TakeBlock(cadop::ViewOfPage, &edited,
                                    static_cast<int32_t>(sizeof edited))) {
                    *viewX = edited.x;
                    *viewY = edited.y;
                    *viewScale = edited.scale;
                }
                cad_->ExportPage(*viewX, *viewY, slot, fileName, printer ? *printer : PagePrinter{},
                                 pageRect001mm, pageRectPx, *viewScale, 0);
            }
        } else if (!writeText()) {
            return; // the user was told; the editor stays open with the edits
        }
    }
    // Must follow the reading of the view above, since returning the window resets its page view.
    giveWindowBack();
    SaveWindowPlacement(PlacementSection, PlacementOf(*this));
    QDialog::done(result);
}

} // namespace ruv
