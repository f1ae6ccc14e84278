// The add-rows, series and interleaved-series dialogs of the mask.
#include "frontend/MaskInputDialogs.h"

#include "frontend/pagerules/FieldRules.h"
#include "frontend/pagerules/ItemCodec.h"
#include "frontend/pagerules/MaskCommands.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "report/TextHelpers.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <charconv>

namespace ruv {

namespace {

// Builds the three dialogs from code and moves values between their controls and public fields.
// The caller sets the limits and starting values before showing a dialog; UpdateData(false) fills
// the controls, and on OK UpdateData(true) reads them back, a refusal leaving the dialog open. The
// interleaved-series dialog is also the owner of a one-row grid: it answers the grid's requests
// from its increments, or passes them on to the mask for column widths and headers. Its grid
// exists only once OnInitDialog has run.
constexpr int FocusTimer = 1;
constexpr int FocusDelayMilliseconds = 100;

QString text(int32_t code) {
    return qt::FromAnsi(LoadTextByCode(code));
}

// The shortest spelling that reads back the same value ("%g").
std::string shortReal(double value) {
    char buffer[64];
    // With six significant digits the longest results, such as -1.23457e-308, stay far below 64
    // characters, so the error code is not looked at. to_chars writes no terminating zero, hence
    // the string is built from the pointer range.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, written.ptr);
}

} // namespace

// ---- add rows -------------------------------------------------------------------------------

CZetMaskAddrowDlg::CZetMaskAddrowDlg(QWidget* parent) : qt::Dialog(parent) {
    setWindowTitle(text(20007));
    SetTemplateSize(186, 66);
    AddStatic(0, QStringLiteral("&Numero di righe da inserire:"), QRect(7, 9, 120, 8));
    AddEdit(serieCtl::Count, QRect(130, 7, 48, 12));
    AddStatic(0, QStringLiteral("&A partire dalla riga numero:"), QRect(7, 27, 120, 8));
    AddEdit(serieCtl::StartRow, QRect(130, 25, 48, 12));
    AddButton(qt::IdOk, QStringLiteral("OK"), QRect(36, 46, 50, 14), true);
    AddButton(qt::IdCancel, QStringLiteral("Annulla"), QRect(100, 46, 50, 14));
}

void CZetMaskAddrowDlg::DoDataExchange(qt::DataExchange& exchange) {
    exchange.Integer(serieCtl::Count, count);
    exchange.Integer(serieCtl::StartRow, startRow);
}

void CZetMaskAddrowDlg::OnOK() {
    // The start row is tested after the exchange because startRow holds the typed value only from
    // here on.
    if (!UpdateData(true)) {
        return;
    }
    if (pagerules::AddRowsStartError(startRow, rowCount) != 0) {
        MessageBox(text(pagerules::BadStartRow), qt::IconExclamation);
        FocusItem(serieCtl::StartRow);
        return;
    }
    // The count is cut to what the row limit allows only once the start row is accepted; the
    // caller must read count after closing, since it can be smaller than what was typed.
    count = pagerules::AddRowsAllowedCount(count, rowCount, maxRows);
    EndDialog(qt::IdOk);
}

// ---- series ---------------------------------------------------------------------------------

CMaskInputSerieDlg::CMaskInputSerieDlg(QWidget* parent) : qt::Dialog(parent) {
    setWindowTitle(text(20010));
    SetTemplateSize(172, 72);
    AddGroupBox(QStringLiteral("Serie in"), QRect(7, 5, 72, 42));
    AddRadio(serieCtl::Rows, QStringLiteral("&Righe"), QRect(14, 17, 60, 10), true);
    AddRadio(serieCtl::Columns, QStringLiteral("&Colonne"), QRect(14, 31, 60, 10), false);
    AddStatic(0, QStringLiteral("&Valore di incremento:"), QRect(88, 10, 78, 8));
    AddEdit(serieCtl::Increment, QRect(88, 22, 76, 12));
    AddButton(qt::IdOk, QStringLiteral("OK"), QRect(28, 53, 50, 14), true);
    AddButton(qt::IdCancel, QStringLiteral("Annulla"), QRect(94, 53, 50, 14));
}

void CMaskInputSerieDlg::OnInitDialog() {
    // Each direction depends on the opposite flag: Righe needs multiColumn, Colonne needs
    // multiRow. With multiColumn 0 and multiRow 1, Righe is disabled and direction becomes 1. With
    // both 0 the second test wins and direction ends as 0. This has to precede UpdateData, which
    // shows the chosen button.
    EnableItem(serieCtl::Rows, multiColumn != 0);
    EnableItem(serieCtl::Columns, multiRow != 0);
    if (multiColumn == 0) {
        direction = 1;
    }
    if (multiRow == 0) {
        direction = 0;
    }
    UpdateData(false);
}

void CMaskInputSerieDlg::DoDataExchange(qt::DataExchange& exchange) {
    // Only the first button of the pair is named; direction is the position in the group, 0 for
    // Righe and 1 for Colonne.
    exchange.Radio(serieCtl::Rows, direction);
    exchange.Real(serieCtl::Increment, increment);
}

// ---- interleaved series ---------------------------------------------------------------------

CMaskInputSerieIntercalataDlg::CMaskInputSerieIntercalataDlg(QWidget* parent,
                                                             pagerules::GridOwner& mask)
    : qt::Dialog(parent), mask_(mask) {
    setWindowTitle(text(20011));
    SetTemplateSize(172, 50);
    AddStatic(serieCtl::RowStepLabel, QStringLiteral("&Incremento riga:"), QRect(7, 9, 70, 8));
    AddEdit(serieCtl::RowStep, QRect(80, 7, 40, 12));
    AddButton(qt::IdOk, QStringLiteral("OK"), QRect(28, 30, 50, 14), true);
    AddButton(qt::IdCancel, QStringLiteral("Annulla"), QRect(94, 30, 50, 14));
}

CMaskInputSerieIntercalataDlg::~CMaskInputSerieIntercalataDlg() {
    // The grid is also a Qt child, but children are deleted in the base destructor, when
    // increments and the OnGridRequest override no longer exist. Deleting it here also takes it
    // off the parent's list, and a null pointer does no harm if the dialog was never initialised.
    delete grid_;
}

void CMaskInputSerieIntercalataDlg::OnInitDialog() {
    const QFontMetrics metrics(font());
    const int cy = metrics.height();
    // titleHeight_ and increments must be ready before the grid is created, because the grid gets
    // its sizes and cells through OnGridRequest.
    titleHeight_ = cy + 4;
    // Every column starts again at 1.0, whatever the caller stored. Index 0 stands for
    // firstColumn, so columns 3 to 5 give three entries; a reversed range gives none.
    increments.assign(static_cast<std::size_t>(std::max(lastColumn - firstColumn + 1, 0)), 1.0);
    int32_t chars = 0;
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        pagerules::GridRequestRecord record;
        record.column = c;
        chars += mask_.OnGridRequest(pagerules::gridrequest::ColumnWidth, record);
    }
    const int needed = chars * std::max(metrics.averageCharWidth(), 1) + 16;
    const int client = width();
    int e = Control(serieCtl::RowStep)->geometry().right() + 1 + 8;
    // The right edge grows to fit the columns but not beyond the template's width, unless the row
    // step field already reaches further. With a field edge of 200, a need of 500 and a width of
    // 350 it becomes 350, and the test below then adds room for a horizontal scroll bar.
    e = std::min(std::max(e, needed), std::max(client, e));
    pagerules::GridRequestRecord header;
    int h = mask_.OnGridRequest(pagerules::gridrequest::HeaderHeight, header) + titleHeight_ +
            2 * cy + 4;
    if (e < needed) {
        h += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    grid_ = new CLVGridWnd(this, *this,
                           pagerules::gridstyle::ColumnHeaders | pagerules::gridstyle::TitleBand |
                               pagerules::gridstyle::Default);
    grid_->setObjectName(ObjectNameOf(serieCtl::Grid));
    grid_->show();
    // The template has no space for the grid, so the controls and buttons all move down by its
    // height plus a gap of 4.
    const int shift = h + 4;
    for (const int id : {serieCtl::RowStep, serieCtl::RowStepLabel}) {
        QWidget* control = Control(id);
        control->move(control->x(), control->y() + shift);
    }
    const int newWidth = e + 6;
    QWidget* ok = Control(qt::IdOk);
    QWidget* cancel = Control(qt::IdCancel);
    const int buttonsTop = ok->y() + shift;
    // The buttons are centred on one third and two thirds of the new width: at 300 pixels, around
    // 100 and 200.
    ok->move(newWidth / 3 - ok->width() / 2, buttonsTop);
    cancel->move(2 * newWidth / 3 - cancel->width() / 2, buttonsTop);
    setFixedSize(newWidth, height() + h + ok->height());
    grid_->Reset(QRect(QPoint(8, 8), QPoint(e - 8, h + 8)));
    UpdateData(false);
    SetTimer(FocusTimer, FocusDelayMilliseconds);
}

void CMaskInputSerieIntercalataDlg::OnTimer(int id) {
    if (id == FocusTimer) {
        // Stopping the timer makes it fire once; otherwise it would pull the focus back to the
        // grid every 100 milliseconds.
        KillTimer(FocusTimer);
        grid_->setFocus();
    }
}

void CMaskInputSerieIntercalataDlg::DoDataExchange(qt::DataExchange& exchange) {
    exchange.Integer(serieCtl::RowStep, rowStep);
    // With the default maxStep of 1 only a step of 1 is in range, so the caller must set maxStep
    // first.
    exchange.IntegerRange(serieCtl::RowStep, rowStep, 1, maxStep);
}

void CMaskInputSerieIntercalataDlg::OnOK() {
    // An open cell editor still holds text that is not in increments. Committing it comes back to
    // this dialog as a Commit request, and a refused number keeps both the editor and the dialog
    // open.
    if (!grid_->CommitEdit(true)) {
        return;
    }
    grid_->EndEdit();
    if (UpdateData(true)) {
        EndDialog(qt::IdOk);
    }
}

int32_t CMaskInputSerieIntercalataDlg::OnGridRequest(int32_t code,
                                                     pagerules::GridRequestRecord& record) {
    namespace request = pagerules::gridrequest;
    // The grid counts columns from 0, the mask from firstColumn. Negative columns become 0 before
    // the cast, which would otherwise yield a huge index.
    const auto column = static_cast<std::size_t>(std::max(record.column, 0));
    switch (code) {
    case request::CanEdit:
    case request::Rows:
    case request::MayEdit:
        return 1;
    case request::Columns:
        // Columns is a count and LastColumn an index: for mask columns 3 to 5 the answers are 3
        // and 2.
        return lastColumn - firstColumn + 1;
    case request::LastColumn:
        return lastColumn - firstColumn;
    case request::Commit: {
        double value = 0;
        const pagerules::ParseResult read = pagerules::ReadReal(record.text, value);
        if (!read.accepted) {
            // The error position goes back in the record so that the grid can select the offending
            // character; the 0 returned below is the refusal.
            record.value = read.errorPosition;
            pagerules::GridRequestRecord header;
            header.column = firstColumn + record.column;
            mask_.OnGridRequest(request::ColumnHeader, header);
            const std::string name =
                pagerules::FieldName(header.text, std::string{}) + ", incremento";
            qt::RunMessageBox(this,
                              qt::FromAnsi(pagerules::RefusalMessage(Code(CellType::Real64), 0,
                                                                     name, read.reason)),
                              QString::fromLatin1(pagerules::RefusalCaption), qt::IconExclamation);
            return 0;
        }
        if (column < increments.size()) {
            increments[column] = value;
        }
        return 1;
    }
    case request::Cell:
        record.flag = 2;
        record.text = column < increments.size() ? shortReal(increments[column]) : std::string{};
        return 1;
    case request::ColumnWidth:
        // The shift to mask numbering changes the grid's own record, so its column stays shifted
        // after the call.
        record.column = firstColumn + record.column;
        return mask_.OnGridRequest(code, record);
    case request::ColumnHeader:
        record.column = firstColumn + record.column;
        mask_.OnGridRequest(code, record);
        return 0;
    case request::HeaderHeight:
        return mask_.OnGridRequest(code, record);
    case request::Title:
        record.flag = 0;
        record.text = LoadTextByCode(20334);
        return 1;
    case request::TitleHeight:
        return titleHeight_;
    default:
        return 0;
    }
}

} // namespace ruv
