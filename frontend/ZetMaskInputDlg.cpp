// The mask dialog: layout, buttons, the grid's window requests, the context menu, the
// commands and confirming. What a command does to the rows is the mask rules' (MaskCommands,
// PageRules); the clipboard is read and written here, in Windows-1252 at the boundary.
#include "frontend/ZetMaskInputDlg.h"

#include "core/Units.h"
#include "frontend/MaskInputDialogs.h"
#include "frontend/ProfileCache.h"
#include "frontend/pagerules/FieldRules.h"
#include "input/InputProtocol.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "report/TextHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace ruv {

using pagerules::GridBlock;
using pagerules::GridRequestRecord;
namespace request = pagerules::gridrequest;

namespace {

// A one-shot timer: OnInitDialog starts it and OnTimer kills it at the first tick, so the grid
// takes the keyboard about 100 ms after the dialog is set up.
constexpr int FocusTimer = 1;
constexpr int FocusDelayMilliseconds = 100;
constexpr int Margin = 8;
constexpr int32_t ShownRows = 5; // rows a mask shows when it first opens
// Taken off both the width and the height of the available screen area, but only when openingSize
// proposes a size; a size read from the profile is not capped by it.
constexpr int ScreenRoom = 48;   // pixels of the screen left for the window's frame
const char* const ProfileSection = "MKInput";

// Template 20005 in dialog units.
constexpr int TemplateWidth = 320;
// With this height the button row of the constructor starts at 150 - 21 = 129 dialog units.
// LayoutControls later moves the buttons in pixels.
constexpr int TemplateHeight = 150;

// The window size is kept per caption id: caption 1200 gives the section "MKInput#1200", so masks
// with the same caption share one size. The entry direction stays in the plain "MKInput" section,
// common to all masks.
std::string sizeSection(int32_t captionId) {
    return "MKInput#" + std::to_string(captionId);
}

} // namespace

// Builds every button the dialog can need, before any mask is known. The descriptor, ResolveUnits
// and SetFlags have to follow before the dialog opens, because OnInitDialog reads their results to
// choose which buttons stay.
CZetMaskInputDlg::CZetMaskInputDlg(QWidget* parent, InputDialogHooks hooks)
    : qt::Dialog(parent), hooks_(std::move(hooks)) {
    setSizeGripEnabled(false);
    resize(MapDialogRect(QRect(0, 0, TemplateWidth, TemplateHeight)).size());
    const int y = TemplateHeight - 21;
    AddButton(maskctl::Down, QString(QChar(0x2193)), QRect(7, y, 14, 14));
    AddButton(maskctl::Right, QString(QChar(0x2192)), QRect(22, y, 14, 14));
    AddButton(maskctl::Ok, QStringLiteral("OK"), QRect(80, y, 50, 14));
    AddButton(maskctl::Cancel, QStringLiteral("Annulla"), QRect(140, y, 50, 14));
    // These overlap the OK and Annulla buttons created above. That does no harm because
    // OnInitDialog hides the set that is not wanted and LayoutControls spreads out the rest.
    AddButton(maskctl::Back, QStringLiteral("< &Indietro"), QRect(80, y, 50, 14));
    AddButton(maskctl::Next, QStringLiteral("&Avanti >"), QRect(132, y, 50, 14));
    AddButton(maskctl::Finish, QStringLiteral("&Fine"), QRect(184, y, 50, 14));
    AddButton(maskctl::WizardCancel, QStringLiteral("Annulla"), QRect(236, y, 50, 14));
    AddButton(maskctl::Refresh, QStringLiteral("Aggiorna"), QRect(200, y, 50, 14));
    // The two arrows work as a radio pair, so checking one releases the other and readDirection
    // needs to look at one only. Without a focus policy, a click on them does not take the
    // keyboard from the cell editor.
    for (const int id : {maskctl::Down, maskctl::Right}) {
        auto* button = ControlAs<QPushButton>(id);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::NoFocus);
        QFont arrows = button->font();
        arrows.setPixelSize(std::max(QFontMetrics(font()).height(), 12));
        button->setFont(arrows);
    }
    // In a QDialog an auto-default button becomes the default as soon as it has the focus.
    // Switching this off leaves the choice to OnInitDialog, which names the one button Return
    // presses.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    auto* copyInsert = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    auto* paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this);
    // With this context the keys work while the dialog or one of its child widgets has the focus,
    // and not in another top-level window such as a dialog opened from here.
    for (QShortcut* shortcut : {copy, copyInsert, paste}) {
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(copy, &QShortcut::activated, this, [this] { OnCommand(maskcmd::Copy); });
    connect(copyInsert, &QShortcut::activated, this, [this] { OnCommand(maskcmd::Copy); });
    // The shortcut does not pass through the menu's enabled state, which is why pasteText asks
    // CanPaste again.
    connect(paste, &QShortcut::activated, this, [this] { OnCommand(maskcmd::Paste); });
}

// The grid holds this dialog as the receiver of its requests. Left to Qt's parent-child deletion
// it would go only in the base class destructor, after table_, hooks_ and units are already
// destroyed. When OnInitDialog never ran, grid_ is null and the delete does nothing.
CZetMaskInputDlg::~CZetMaskInputDlg() {
    delete grid_;
    grid_ = nullptr;
}

// Items are counted from 1 in the descriptor and from 0 in units, so item 3 fills units[2]. All
// MaxItems places are filled, whatever the item count. Call it before OnInitDialog, which builds
// the table from units.
void CZetMaskInputDlg::ResolveUnits() {
    for (int32_t item = 1; item <= inputword::MaxItems; ++item) {
        units[static_cast<std::size_t>(item - 1)] =
            hooks_.unit(ItemWord(*descriptor, inputword::ItemUnits, item));
    }
}

// Two sources are combined: the mask's own flags decide which groups of the context menu exist,
// the argument decides which buttons the window has.
void CZetMaskInputDlg::SetFlags(int32_t maskDialogFlags) {
    const int32_t flags = (*descriptor)[inputword::MaskFlags];
    symmetryAllowed = (flags & maskflag::Symmetry) != 0;
    fillAllowed = (flags & maskflag::FillSeries) != 0;
    insertAllowed = (flags & maskflag::Insert) != 0;
    deleteAllowed = (flags & maskflag::Delete) != 0;
    refreshMode = (maskDialogFlags & dialogflag::Refresh) != 0;
    // A wizard is whatever lacks OkCancel, so an argument of 0 gives a wizard with Back, Next and
    // Finish all disabled. Where the buttons are chosen and placed, refreshMode is tested first
    // and wins over this.
    wizard = (maskDialogFlags & dialogflag::OkCancel) == 0;
    finishEnabled = (maskDialogFlags & dialogflag::Finish) != 0;
    backEnabled = (maskDialogFlags & dialogflag::Back) != 0;
    nextEnabled = (maskDialogFlags & dialogflag::Next) != 0;
}

// Measures the three header sizes in pixels with the dialog's font. The results are only returned;
// callers store them in the members from which OnGridRequest answers the grid, and must lay the
// grid out again when they change.
void CZetMaskInputDlg::GetHeaderSizes(int32_t& rowNumberWidth, int32_t& headerHeight,
                                      int32_t& titleHeight) {
    const InputDescriptor& d = *descriptor;
    const QFontMetrics metrics(font());
    const int cy = metrics.height();
    const int32_t maxRows = d[inputword::MaxRows];
    // With a row limit the widest number is known beforehand: a limit of 100 measures 99. Without
    // one the present row count is measured, so the width can grow as rows are added.
    const int32_t shown = maxRows > 0 ? maxRows - 1 : d[inputword::RowCount];
    rowNumberWidth = (d[inputword::MaskFlags] & maskflag::RowNumbers) != 0
                         ? metrics.horizontalAdvance(QStringLiteral("0%10").arg(shown))
                         : 0;
    titleHeight = d[inputword::TitleCount] * cy + 4;
    int32_t lines = 0;
    for (int32_t item = 1; item <= std::min(d[inputword::ItemCount], inputword::MaxItems); ++item) {
        std::string caption = hooks_.text(ItemWord(d, inputword::ItemCaptionIds, item));
        if (caption.empty()) {
            continue;
        }
        // The replacement is made on a local copy just for its count: a caption with two [§N]
        // marks takes 3 lines. The tallest caption sets the height, so with lines of 15 pixels the
        // header becomes 15 * 3 + 4 = 49.
        const int32_t count = ReplaceToken(caption, "[\xA7N]", "", 1) + 1;
        lines = std::max(lines, count);
    }
    headerHeight = cy * lines + 4;
}

// The order matters: the table and header sizes come before the grid, whose requests are answered
// from them; the grid comes before openingSize, which asks it for its columns; and LayoutControls
// comes before Reset, which needs gridRect_.
void CZetMaskInputDlg::OnInitDialog() {
    InputDescriptor& d = *descriptor;
    table_ = std::make_unique<pagerules::MaskTable>(d, units, hooks_.callbacks);
    rowCount_ = d[inputword::RowCount];
    setWindowTitle(qt::FromAnsi(hooks_.text(d[inputword::CaptionId])));
    // A negative direction means the caller chose none. The last confirmed one is then used, with
    // 1 (to the right) when nothing is stored; any other stored value than 0 counts as 1.
    if (entryDirection < 0) {
        entryDirection = CachedGetProfileInt(ProfileSection, "Priority", 1) != 0 ? 1 : 0;
    }
    GetHeaderSizes(rowNumberWidth_, headerHeight_, titleHeight_);
    buttonHeight_ = Control(maskctl::Ok)->height();
    int32_t style = pagerules::gridstyle::ColumnHeaders | pagerules::gridstyle::MouseSelection |
                    pagerules::gridstyle::RowHeaderSelect |
                    pagerules::gridstyle::ColumnHeaderSelect | pagerules::gridstyle::Lines;
    // A width of 0 is how GetHeaderSizes says that the mask has no row numbers.
    if (rowNumberWidth_ >= 1) {
        style |= pagerules::gridstyle::RowNumbers;
    }
    if (d[inputword::TitleCount] >= 1) {
        style |= pagerules::gridstyle::TitleBand;
    }
    if (entryDirection == 1) {
        style |= pagerules::gridstyle::EnterRight;
    }
    grid_ = new CLVGridWnd(this, *this, style);
    grid_->onPlus = [this] { OnCommand(maskcmd::AppendRow); };
    grid_->show();
    // The arrows appear only while a cell is being edited; the EditorOpened and EditorClosed
    // requests show and hide them.
    Control(maskctl::Down)->hide();
    Control(maskctl::Right)->hide();
    auto hide = [this](std::initializer_list<int> ids) {
        for (const int id : ids) {
            Control(id)->hide();
            EnableItem(id, false);
        }
    };
    if (refreshMode) {
        hide({maskctl::Back, maskctl::Next, maskctl::Finish, maskctl::WizardCancel});
    } else if (wizard) {
        hide({maskctl::Ok, maskctl::Cancel, maskctl::Refresh});
        EnableItem(maskctl::Back, backEnabled != 0);
        EnableItem(maskctl::Next, nextEnabled != 0);
        EnableItem(maskctl::Finish, finishEnabled != 0);
    } else {
        hide({maskctl::Back, maskctl::Next, maskctl::Finish, maskctl::WizardCancel,
              maskctl::Refresh});
    }
    // Return on the grid without its editor presses the button that goes on: OK, or Avanti
    // and then Fine in a wizard.
    const int onwards = !wizard         ? maskctl::Ok
                        : nextEnabled   ? maskctl::Next
                        : finishEnabled ? maskctl::Finish
                                        : 0;
    // The constructor took auto-default from every button, so the default is set here explicitly,
    // and cleared on the other two candidates.
    for (const int id : {maskctl::Ok, maskctl::Next, maskctl::Finish}) {
        ControlAs<QPushButton>(id)->setDefault(id == onwards);
    }
    // The order has to match the six consecutive words that start at ButtonCaptions: word 0 is OK,
    // word 1 Cancel, up to word 5 for Refresh. An id of 0 keeps the caption given in the
    // constructor.
    const int captioned[] = {maskctl::Ok,   maskctl::Cancel, maskctl::Back,
                             maskctl::Next, maskctl::Finish, maskctl::Refresh};
    for (int k = 0; k < 6; ++k) {
        const int32_t id = d[static_cast<std::size_t>(inputword::ButtonCaptions + k)];
        if (id != 0) {
            SetItemText(captioned[k], qt::FromAnsi(hooks_.text(id)));
            // The descriptor has one word for cancelling, so it serves both the plain and the
            // wizard's cancel button.
            if (k == 1) {
                SetItemText(maskctl::WizardCancel, qt::FromAnsi(hooks_.text(id)));
            }
        }
    }
    const QRect down = Control(maskctl::Down)->geometry();
    const QRect right = Control(maskctl::Right)->geometry();
    const int clientHeight = MapDialogRect(QRect(0, 0, TemplateWidth, TemplateHeight)).height();
    // Room for the arrows, three margins and four buttons, the number a wizard shows. If the
    // arrows end at 60, the margin is 12 and a button is 85 wide, this gives 60 + 36 + 340 + 24 =
    // 460. The + 1 is there because QRect::right() is the last pixel inside.
    minimum_ = QSize(right.right() + 1 + 3 * down.left() + 4 * Control(maskctl::Back)->width() + 24,
                     clientHeight);
    // Set before openingSize and LayoutControls, which both subtract or add it: the status bar
    // lies inside this margin, below the buttons.
    bottomMargin_ = Margin + statusBar_->sizeHint().height();
    setMinimumSize(minimum_);
    const std::string section = sizeSection(d[inputword::CaptionId]);
    // Only the fallback for a mask with no stored size. The stored or proposed size is then raised
    // to the minimum, so an old small value cannot push the buttons over each other.
    const QSize wanted = openingSize();
    const int width = CachedGetProfileInt(section, "Width", wanted.width());
    const int height = CachedGetProfileInt(section, "Height", wanted.height());
    resize(std::max(width, minimum_.width()), std::max(height, minimum_.height()));
    LayoutControls();
    grid_->Reset(gridRect_);
    SetTimer(FocusTimer, FocusDelayMilliseconds);
    ControlAs<QPushButton>(entryDirection == 1 ? maskctl::Right : maskctl::Down)->setChecked(true);
}

// Reads grid_, titleHeight_, headerHeight_, buttonHeight_ and bottomMargin_, so it is valid only
// after OnInitDialog has set them. It changes nothing and returns the client size in pixels.
QSize CZetMaskInputDlg::openingSize() const {
    // Opened the first time, the mask shows its title lines, its caption, every column with
    // its heading and five rows (with the line of the "+"), as far as the screen allows.
    const InputDescriptor& d = *descriptor;
    const pagerules::GridNavigation& grid = grid_->navigation();
    const int scrollBar = QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * grid_->frameWidth();
    const QFontMetrics fm(font());
    int titles = 0;
    for (int32_t k = 0; k < std::min(d[inputword::TitleCount], inputword::MaxTitles); ++k) {
        titles = std::max(titles, fm.horizontalAdvance(qt::FromAnsi(hooks_.text(
                                      d[static_cast<std::size_t>(inputword::TitleIds + k)]))));
    }
    int columns = 0;
    for (int32_t c = 0; c < grid.Columns(); ++c) {
        columns += grid.ColumnPixels(c);
    }
    // The width of a vertical scroll bar is always included, so the columns still fit when the
    // rows need scrolling.
    const int around = 2 * Margin + grid_->RowHeaderWidth() + frame + scrollBar;
    int width = std::max(
        {this->width(), WindowTitleWidth(windowTitle()), titles + around + 8, columns + around});
    const int32_t maxRows = d[inputword::MaxRows];
    // A limit of 3 rows gives 3 lines, no limit gives 5; a grid that can still add rows gets one
    // more for the "+", so 4 and 6.
    int32_t lines = maxRows > 0 ? std::min(maxRows, ShownRows) : ShownRows;
    if (grid.CanAddRows()) {
        ++lines;
    }
    const int bands = titleHeight_ * (d[inputword::TitleCount] >= 1 ? 1 : 0) + headerHeight_;
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    const QRect area = shown ? shown->availableGeometry() : QRect(0, 0, width, 1 << 16);
    // Room for the window frame the window manager adds.
    width = std::min(width, area.width() - ScreenRoom);
    // True only when the screen cut the width, since before that it was at least columns + around.
    // On an area 1920 wide, a mask needing 2000 gets 1872 and a horizontal scroll bar, whose
    // height must then be added below. The width therefore has to be settled before the height.
    const bool sideways = columns + around > width;
    int height = Margin + bands + frame + lines * grid.rowHeight + (sideways ? scrollBar : 0) +
                 Margin + buttonHeight_ + bottomMargin_;
    height = std::min(std::max(height, this->height()), area.height() - ScreenRoom);
    return {width, height};
}

void CZetMaskInputDlg::OnTimer(int id) {
    if (id == FocusTimer) {
        // The timer would otherwise fire again and keep pulling the focus back to the grid, away
        // from an open editor.
        KillTimer(FocusTimer);
        grid_->setFocus();
    }
}

void CZetMaskInputDlg::resizeEvent(QResizeEvent* event) {
    qt::Dialog::resizeEvent(event);
    // The constructor already resizes the dialog, when there is no grid and bottomMargin_ has not
    // been worked out; the layout waits for OnInitDialog.
    if (grid_) {
        LayoutControls();
    }
}

// Works from the bottom up: status bar, then one line of buttons, then the grid in what is left.
// It depends only on the present size and mode, so it can be called again after any change of size
// or header width.
void CZetMaskInputDlg::LayoutControls() {
    const int statusHeight = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - statusHeight, width(), statusHeight);
    QWidget* down = Control(maskctl::Down);
    QWidget* right = Control(maskctl::Right);
    const int bottomLine = height() - bottomMargin_ - down->height();
    down->move(down->x(), bottomLine);
    right->move(right->x(), bottomLine);
    // The strip for the buttons runs from one margin after the arrows to one margin before the
    // right edge. It is reserved even while the arrows are hidden, so the buttons do not jump when
    // an editor opens.
    const int free = width() - 2 * down->x() - (right->x() + right->width());
    const int origin = right->x() + right->width() + down->x();
    // Here x is the centre of the button, measured from the start of the strip.
    auto centre = [&](int id, int x) {
        QWidget* button = Control(id);
        button->move(origin + x - button->width() / 2, bottomLine);
    };
    // Each button is centred in an equal share of the strip: with 600 pixels free the three
    // centres are at 100, 300 and 500. The wizard does the same with eighths; OK and Cancel stand
    // at one third and two thirds, 200 and 400.
    if (refreshMode) {
        centre(maskctl::Ok, free / 6);
        centre(maskctl::Cancel, 3 * free / 6);
        centre(maskctl::Refresh, 5 * free / 6);
    } else if (wizard) {
        centre(maskctl::Back, free / 8);
        centre(maskctl::Next, 3 * free / 8);
        centre(maskctl::Finish, 5 * free / 8);
        centre(maskctl::WizardCancel, 7 * free / 8);
    } else {
        centre(maskctl::Ok, free / 3);
        centre(maskctl::Cancel, 2 * free / 3);
    }
    // This QRect constructor takes the last pixel inside as its second corner, hence the - 1: in a
    // window 500 wide the grid covers pixels 8 to 491 and leaves 8 free on the right.
    gridRect_ =
        QRect(QPoint(Margin, Margin),
              QPoint(width() - Margin - 1, height() - buttonHeight_ - Margin - bottomMargin_ - 1));
    if (grid_) {
        grid_->PlaceWindow(gridRect_);
    }
}

// The size is stored whatever the result, so cancelling keeps it too, unlike the entry direction,
// which only Confirm stores. The section must be the one OnInitDialog reads.
void CZetMaskInputDlg::done(int result) {
    if (descriptor) {
        const std::string section = sizeSection((*descriptor)[inputword::CaptionId]);
        CachedWriteProfileInt(section, "Width", width());
        CachedWriteProfileInt(section, "Height", height());
    }
    qt::Dialog::done(result);
}

// While a cell is edited the keyboard belongs to the editor, not to the grid around it. Used
// wherever the user is sent back to the mask after a refusal or a click on an arrow.
void CZetMaskInputDlg::focusGrid() {
    if (grid_->editing()) {
        grid_->editor()->setFocus();
    } else {
        grid_->setFocus();
    }
}

// Turns a caption's marks into text: "L[§N][§UDM]" with the symbol cm becomes "L", a line break
// and "cm". The column counts from 0 and the descriptor's items from 1. A column beyond units gets
// an empty symbol, so its mark just disappears.
std::string CZetMaskInputDlg::columnHeader(int32_t column) {
    std::string caption = hooks_.text(ItemWord(*descriptor, inputword::ItemCaptionIds, column + 1));
    ReplaceToken(caption, "[\xA7N]", "\r\n", 1);
    const std::string symbol = column >= 0 && column < inputword::MaxItems
                                   ? units[static_cast<std::size_t>(column)].symbol
                                   : std::string{};
    ReplaceToken(caption, "[\xA7UDM]", symbol, 1);
    return caption;
}

// Answers what concerns the window (header sizes, titles, help, menu, arrows) here and hands the
// cell data to table_, filtering Cell and Commit on the way. The meaning of the result depends on
// the code: a size for the size requests, otherwise whether the request was answered or accepted.
// Rows and columns in the record count from 0.
int32_t CZetMaskInputDlg::OnGridRequest(int32_t code, GridRequestRecord& record) {
    const InputDescriptor& d = *descriptor;
    switch (code) {
    case request::ColumnHeader:
        record.value = 0;
        record.flag = 0;
        record.text = columnHeader(record.column);
        return 1;
    case request::ContextMenu: {
        std::unique_ptr<QMenu> menu = BuildContextMenu(record.row);
        // exec waits for the choice and returns null when the menu is dismissed. The action
        // belongs to the menu, which has to live until its command id has been read.
        if (QAction* chosen = menu->exec(QPoint(record.x, record.y))) {
            OnCommand(chosen->data().toInt());
        }
        return 0;
    }
    case request::RowNumberWidth:
        return rowNumberWidth_;
    case request::HeaderHeight:
        return headerHeight_;
    case request::TitleHeight:
        return titleHeight_;
    case request::Title: {
        record.flag = 0;
        record.text.clear();
        // The count comes from the descriptor and is held to MaxTitles, so that the loop does not
        // run on into words that are not title ids.
        for (int32_t k = 0; k < std::min(d[inputword::TitleCount], inputword::MaxTitles); ++k) {
            record.text += hooks_.text(d[static_cast<std::size_t>(inputword::TitleIds + k)]);
            record.text += "\r\n";
        }
        return 1;
    }
    case request::CurrentChanged:
        statusBar_->showMessage(
            qt::FromAnsi(hooks_.text(ItemWord(d, inputword::ItemHelpIds, record.column + 1))));
        return 0;
    case request::ColumnWidth:
        return columnChars(record.column);
    case request::Cell: {
        const int32_t answer = table_ ? table_->OnGridRequest(code, record) : 0;
        // A number too wide for its column shows the overflow mark; the editor opened on the
        // cell gets the whole text.
        const bool edited = grid_ && grid_->editing() &&
                            grid_->navigation().currentRow == record.row &&
                            grid_->navigation().currentColumn == record.column;
        const int32_t type = ItemWord(d, inputword::ItemTypes, record.column + 1);
        // Only numbers are replaced by the mark. Text columns and those with SpecialUnitCode keep
        // their text at any length, and an unanswered request is left as it is.
        if (answer != 0 && !edited && !IsTextType(type) &&
            ItemWord(d, inputword::ItemUnits, record.column + 1) != SpecialUnitCode) {
            record.text = pagerules::ShownInField(
                record.text, ItemWord(d, inputword::ItemWidths, record.column + 1));
        }
        return answer;
    }
    case request::Commit: {
        const int32_t answer = table_ ? table_->OnGridRequest(code, record) : 0;
        // An answer of 0 is a refusal. The reason has to be fetched from the table at once, as it
        // keeps only the last one.
        if (answer == 0 && table_) {
            tellRefusal(record.row, record.column);
        }
        return answer;
    }
    case request::EditorOpened:
    case request::EditorClosed:
        Control(maskctl::Down)->setVisible(code == request::EditorOpened);
        Control(maskctl::Right)->setVisible(code == request::EditorOpened);
        return 0;
    default:
        return table_ ? table_->OnGridRequest(code, record) : 0;
    }
}

// Converts a width in digits to the grid's unit, the average character. With digits 7 pixels wide
// and an average of 6, a width of 10 needs 70 pixels, which rounds up to 12 units; a heading line
// of 90 pixels raises that to 94 pixels and 16 units.
int32_t CZetMaskInputDlg::columnChars(int32_t column) {
    const int32_t chars = ItemWord(*descriptor, inputword::ItemWidths, column + 1);
    if (chars <= 1) {
        return chars; // a spacer column stays a spacer
    }
    // The grid counts a column in average characters: it holds that many digits, and every
    // line of its heading, whole.
    const QFontMetrics fm(font());
    // Kept at 1 or more because it is the divisor below.
    const int unit = std::max(fm.averageCharWidth(), 1);
    int pixels = chars * fm.horizontalAdvance(QLatin1Char('0'));
    for (const QString& line : qt::FromAnsi(columnHeader(column)).split(QStringLiteral("\r\n"))) {
        pixels = std::max(pixels, fm.horizontalAdvance(line) + 4);
    }
    return std::max(chars, (pixels + unit - 1) / unit);
}

// Explains a refused commit. The row and item are given counting from 1, so row 2 of the grid is
// reported as "riga 3". Afterwards the focus returns to the editor, if it is still open, for the
// value to be corrected.
void CZetMaskInputDlg::tellRefusal(int32_t row, int32_t column) {
    const pagerules::Refusal reason = table_->lastRefusal();
    if (reason == pagerules::Refusal::None) {
        return; // the cell check refused the value and has told the user
    }
    const InputDescriptor& d = *descriptor;
    std::string name = pagerules::FieldName(
        hooks_.text(ItemWord(d, inputword::ItemCaptionIds, column + 1)),
        column >= 0 && column < inputword::MaxItems ? units[static_cast<std::size_t>(column)].symbol
                                                    : std::string{});
    name += ", riga " + std::to_string(row + 1);
    qt::RunMessageBox(this, qt::FromAnsi(pagerules::RefusalMessage(d, column + 1, name, reason)),
                      QString::fromLatin1(pagerules::RefusalCaption), qt::IconExclamation);
    focusGrid();
}

// Asked both to enable the menu entry and again in pasteText, since the clipboard can change
// between the two. The clipboard may offer no data at all, hence the null test.
bool CZetMaskInputDlg::CanPaste() const {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    return offered && offered->hasText() &&
           pagerules::CanPasteInto(*descriptor, grid_->GetSelection());
}

// Builds the whole menu first and then takes out the groups the mask does not allow. The top-level
// positions are 0 copy, 1 paste, 3 fill, 5 and 6 insert, 8 delete and 10 symmetry, with separators
// at 2, 4, 7 and 9. A new entry shifts them, and the removeAt calls must follow.
std::unique_ptr<QMenu> CZetMaskInputDlg::BuildContextMenu(int32_t row) {
    const InputDescriptor& d = *descriptor;
    // Remembered for InsertRow and runAddRows, which run after the menu has closed and act on the
    // row clicked, not on the selection.
    menuRow_ = row;
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("menu21001"));
    auto add = [](QMenu* into, const QString& text, int id) {
        QAction* action = into->addAction(text);
        action->setData(id);
        return action;
    };
    QAction* copy = add(menu.get(), QStringLiteral("&Copia\tCtrl+C"), maskcmd::Copy);
    QAction* paste = add(menu.get(), QStringLiteral("&Incolla\tCtrl+V"), maskcmd::Paste);
    menu->addSeparator();
    QMenu* fill = menu->addMenu(QStringLiteral("&Ricopia"));
    QAction* down = add(fill, QStringLiteral("In &basso"), maskcmd::FillDown);
    QAction* right = add(fill, QStringLiteral("A &destra"), maskcmd::FillRight);
    QAction* up = add(fill, QStringLiteral("In al&to"), maskcmd::FillUp);
    QAction* left = add(fill, QStringLiteral("A &sinistra"), maskcmd::FillLeft);
    fill->addSeparator();
    QAction* series = add(fill, QStringLiteral("Se&rie"), maskcmd::Series);
    QAction* interleaved =
        add(fill, QStringLiteral("Serie &Intercalata"), maskcmd::InterleavedSeries);
    menu->addSeparator();
    QAction* insertOne = add(menu.get(), QStringLiteral("&Inserisce riga"), maskcmd::InsertRow);
    QAction* insertSome =
        add(menu.get(), QStringLiteral("Inserisce alcune righe..."), maskcmd::InsertRows);
    menu->addSeparator();
    QAction* remove =
        add(menu.get(), QStringLiteral("&Elimina righe selezionate"), maskcmd::DeleteRows);
    menu->addSeparator();
    QMenu* symmetry = menu->addMenu(QStringLiteral("&Simmetria"));
    add(symmetry, QStringLiteral("Asse &x"), maskcmd::SymmetryX);
    add(symmetry, QStringLiteral("Asse &y"), maskcmd::SymmetryY);
    add(symmetry, QStringLiteral("&Asse xy"), maskcmd::SymmetryXY);
    (void)copy;

    // Removed by position, from the end, as the flags ask.
    auto removeAt = [&menu](std::initializer_list<int> positions) {
        // The list is copied once per call, so its positions hold during the loop. Between calls
        // they hold because the groups go from the last to the first: taking out 10 and 9 leaves 8
        // and 7 where they were. Each group goes with the separator before it.
        const QList<QAction*> actions = menu->actions();
        for (const int position : positions) {
            menu->removeAction(actions.at(position));
        }
    };
    const GridBlock block = grid_->GetSelection();
    if (!symmetryAllowed) {
        removeAt({10, 9});
    }
    if (!deleteAllowed) {
        removeAt({8, 7});
    } else {
        // The line of the "+" has the index RowCount and is no row yet, so it cannot be deleted.
        // The click only enables the entry; the rows deleted are those of the selection.
        remove->setEnabled((d[inputword::MaskFlags] & maskflag::Fixed) == 0 &&
                           row < d[inputword::RowCount]);
    }
    if (!insertAllowed) {
        removeAt({6, 5, 4});
    } else {
        insertOne->setEnabled(pagerules::CanInsertRows(d));
        insertSome->setEnabled(pagerules::CanInsertRows(d));
    }
    if (!fillAllowed) {
        removeAt({3, 2});
    } else {
        right->setEnabled(pagerules::CanFillAcross(d, block));
        left->setEnabled(pagerules::CanFillAcross(d, block));
        down->setEnabled(pagerules::CanFillDown(d, block));
        up->setEnabled(pagerules::CanFillDown(d, block));
        series->setEnabled(pagerules::CanSeries(d, block));
        interleaved->setEnabled(pagerules::CanInterleavedSeries(d, block));
    }
    paste->setEnabled(CanPaste());
    return menu;
}

void CZetMaskInputDlg::showMessage(int32_t textId, int32_t row) {
    const std::string message =
        pagerules::PasteMessage({textId, row}, [this](int32_t id) { return hooks_.text(id); });
    MessageBox(qt::FromAnsi(message), 0);
}

// To be called after a page rule has changed the descriptor's row count; it brings the copies kept
// here and the grid into line with it.
void CZetMaskInputDlg::RefreshAfterRowChange() {
    InputDescriptor& d = *descriptor;
    rowCount_ = d[inputword::RowCount];
    const int32_t oldWidth = rowNumberWidth_;
    GetHeaderSizes(rowNumberWidth_, headerHeight_, titleHeight_);
    const pagerules::GridNavigation& model = grid_->navigation();
    grid_->SetCurrentCell(model.currentRow, model.currentColumn);
    grid_->RowsChanged();
    // Without a row limit, going from 99 to 100 rows takes another digit in the number column. The
    // controls are laid out again only in such a case.
    if (rowNumberWidth_ != oldWidth) {
        LayoutControls();
    }
    grid_->LayoutHeaders();
    grid_->setFocus();
}

// The common entry for the context menu, the shortcuts and the grid's "+". Commands before
// OnInitDialog has made the table are ignored. The selection is taken once, before the command
// changes anything, and the grid is redrawn at the end.
void CZetMaskInputDlg::OnCommand(int id) {
    if (!descriptor || !table_) {
        return;
    }
    InputDescriptor& d = *descriptor;
    const GridBlock block = grid_->GetSelection();
    switch (id) {
    case maskcmd::InsertRow:
        if (pagerules::InsertRowAtMenu(d, menuRow_)) {
            RefreshAfterRowChange();
        }
        break;
    case maskcmd::InsertRows:
        runAddRows();
        break;
    case maskcmd::DeleteRows:
        // The block counts from 0 and DeleteRows from 1: rows 2 to 4 of the grid are passed as 3
        // and 5.
        if (!block.empty() && pagerules::DeleteRows(d, block.firstRow + 1, block.lastRow + 1) > 0) {
            RefreshAfterRowChange();
        }
        break;
    case maskcmd::AppendRow:
        // A value still in the editor must be accepted before the rows change. When it is refused
        // no row is added, and the user goes back to the editor.
        if (!grid_->CommitEdit(false)) {
            grid_->editor()->setFocus();
            return;
        }
        grid_->EndEdit();
        // Read before the row is added: with 4 rows this is 4, which is the index of the new row.
        menuRow_ = d[inputword::RowCount];
        if (pagerules::AppendRow(d)) {
            RefreshAfterRowChange();
        }
        if (pagerules::CanInsertRows(d)) {
            // The count now includes the new row, so this index is the "+" line below it.
            // Scrolling there lets the user add several rows in succession.
            grid_->EnsureVisible(d[inputword::RowCount], grid_->navigation().currentColumn);
            grid_->LayoutHeaders();
        }
        break;
    case maskcmd::FillRight:
    case maskcmd::FillLeft:
        // An increment of 0.0 makes it a plain copy; runSeries calls the same function with the
        // step the user entered.
        pagerules::FillAcross(*table_, block, id == maskcmd::FillLeft, 0.0);
        break;
    case maskcmd::FillDown:
    case maskcmd::FillUp:
        pagerules::FillDown(*table_, block, id == maskcmd::FillUp, 0.0);
        break;
    case maskcmd::Series:
        runSeries();
        break;
    case maskcmd::InterleavedSeries:
        runInterleavedSeries();
        break;
    case maskcmd::Copy:
        if (!block.empty()) {
            QGuiApplication::clipboard()->setText(
                qt::FromAnsi(pagerules::CopyText(*table_, block)));
        }
        break;
    case maskcmd::Paste:
        pasteText();
        break;
    case maskcmd::SymmetryX:
    case maskcmd::SymmetryY:
    case maskcmd::SymmetryXY: {
        // Relies on the three symmetry ids being consecutive, in the order x, y, xy, which become
        // 1, 2 and 3. A result other than 0 is the id of the text to show.
        const int32_t refused =
            pagerules::ApplySymmetry(*table_, block, id - maskcmd::SymmetryX + 1);
        if (refused != 0) {
            showMessage(refused);
        }
        rowCount_ = d[inputword::RowCount];
        GetHeaderSizes(rowNumberWidth_, headerHeight_, titleHeight_);
        LayoutControls();
        // The row count and header sizes are read again first, and LayoutControls renews
        // gridRect_, so the grid starts over with current values.
        grid_->Reset(gridRect_);
        break;
    }
    default:
        break;
    }
    grid_->viewport()->update();
    grid_->LayoutHeaders();
}

// Asks for a number of rows and a starting row, proposed from the row clicked. Cancelling, or a
// count of 0 or less, leaves the mask as it was.
void CZetMaskInputDlg::runAddRows() {
    InputDescriptor& d = *descriptor;
    CZetMaskAddrowDlg dialog(this);
    dialog.count = 1;
    dialog.rowCount = d[inputword::RowCount];
    dialog.maxRows = d[inputword::MaxRows];
    dialog.startRow = pagerules::AddRowsProposedStart(menuRow_, dialog.rowCount);
    if (dialog.DoModal() != qt::IdOk || dialog.count <= 0) {
        return;
    }
    pagerules::InsertRowsAt(d, dialog.startRow, dialog.count);
    RefreshAfterRowChange();
}

void CZetMaskInputDlg::runSeries() {
    const GridBlock block = grid_->GetSelection();
    if (!pagerules::CanSeries(*descriptor, block)) {
        return;
    }
    CMaskInputSerieDlg dialog(this);
    // Proposes the longer side of the selection: 5 rows by 2 columns starts with downwards, while
    // a square block starts with across. The user can change it where the dialog allows.
    dialog.direction = block.rows() > block.columns() ? 1 : 0;
    dialog.increment = 1.0;
    dialog.multiRow = block.rows() > 1;
    dialog.multiColumn = block.columns() > 1;
    if (dialog.DoModal() != qt::IdOk) {
        return;
    }
    if (dialog.direction == 1) {
        pagerules::FillDown(*table_, block, false, dialog.increment);
    } else {
        pagerules::FillAcross(*table_, block, false, dialog.increment);
    }
}

// Asks for a row step and the increments of the selected columns. The step is limited to rows - 1,
// so a block of 6 rows allows at most 5; a longer step would find no second row inside the block.
void CZetMaskInputDlg::runInterleavedSeries() {
    const GridBlock block = grid_->GetSelection();
    if (!pagerules::CanInterleavedSeries(*descriptor, block)) {
        return;
    }
    CMaskInputSerieIntercalataDlg dialog(this, *this);
    dialog.firstColumn = block.firstColumn;
    dialog.lastColumn = block.lastColumn;
    dialog.rowStep = 1;
    dialog.maxStep = block.rows() - 1;
    if (dialog.DoModal() != qt::IdOk) {
        return;
    }
    pagerules::InterleavedSeries(*table_, block, dialog.rowStep, dialog.increments);
}

// Looking at one arrow is enough, because the pair is exclusive.
void CZetMaskInputDlg::readDirection() {
    entryDirection = ControlAs<QPushButton>(maskctl::Right)->isChecked() ? 1 : 0;
}

// Pastes into the current selection, cell by cell, through the table's own commit. The grid is not
// redrawn here; OnCommand does that after the call.
void CZetMaskInputDlg::pasteText() {
    if (!CanPaste()) {
        return;
    }
    readDirection();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Outside text: each value goes through the same commit as typing, never into a format.
    const std::string text = qt::ToAnsi(QGuiApplication::clipboard()->text());
    const pagerules::PasteOutcome outcome = pagerules::PasteText(
        text, grid_->GetSelection(), [this](int32_t row, int32_t column, std::string_view value) {
            // CommitCellText needs somewhere to report a position; no editor is open on a pasted
            // cell to make use of it, so it is dropped.
            int32_t position = 0;
            return table_->CommitCellText(row, column, value, position);
        });
    // Qt stacks override cursors, so each one set needs its restore. It comes before the message,
    // which would otherwise stand under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (outcome.message != 0) {
        showMessage(outcome.message, outcome.row);
    }
}

// QDialog calls this for Escape and for the window's close button. A wizard treats it as its
// cancel button; any other mask ignores it, so that typed data is not lost by a stray key, and is
// left through its buttons.
void CZetMaskInputDlg::reject() {
    if (wizard) {
        OnControl(maskctl::WizardCancel, qt::Notify::Clicked);
    }
}

void CZetMaskInputDlg::OnOK() {
    Confirm(dialogresult::Ok);
}

void CZetMaskInputDlg::OnControl(int id, qt::Notify what) {
    if (what != qt::Notify::Clicked) {
        return;
    }
    switch (id) {
    case maskctl::Cancel:
    case maskctl::WizardCancel:
        // Cancelling ends the dialog without committing the open editor or asking the page rules.
        EndDialog(dialogresult::Cancel);
        break;
    case maskctl::Back:
        Confirm(dialogresult::Back);
        break;
    case maskctl::Next:
        Confirm(dialogresult::Next);
        break;
    case maskctl::Finish:
        Confirm(dialogresult::Finish);
        break;
    case maskctl::Refresh:
        Confirm(dialogresult::MaskRefresh);
        break;
    case maskctl::Down:
    case maskctl::Right: {
        readDirection();
        const int32_t style = grid_->style();
        // Only the EnterRight bit changes, so the other style bits survive and the new direction
        // holds at once for the cell being edited.
        grid_->setStyle(entryDirection == 1 ? style | pagerules::gridstyle::EnterRight
                                            : style & ~pagerules::gridstyle::EnterRight);
        focusGrid();
        break;
    }
    default:
        break;
    }
}

// The way out for every button but cancel: the open edit is committed, the page rules check the
// mask, and only then does the dialog end. A refusal at either step keeps it open with the focus
// in the grid.
void CZetMaskInputDlg::Confirm(int32_t code) {
    if (!grid_->CommitEdit(true)) {
        focusGrid();
        return;
    }
    const GridBlock block = grid_->GetSelection();
    pagerules::GridSelection selection;
    // The page rules count rows and items from 1: a block from row 0 to 2 in column 1 is passed as
    // rows 1 to 3, item 2.
    selection.firstRow = block.firstRow + 1;
    selection.lastRow = block.lastRow + 1;
    selection.firstItem = block.firstColumn + 1;
    selection.lastItem = block.lastColumn + 1;
    selection.kind = grid_->navigation().selectionKind;
    const int32_t result =
        pagerules::ConfirmPage(*descriptor, code, true, selection, hooks_.callbacks);
    // 0 keeps the dialog open. Any other value is what the dialog returns, and it comes from
    // ConfirmPage, not directly from the button's code.
    if (result == 0) {
        focusGrid();
        return;
    }
    // Reached only by a confirmed mask, so a direction tried and then cancelled is not remembered.
    CachedWriteProfileInt(ProfileSection, "Priority", entryDirection);
    EndDialog(result);
}

} // namespace ruv
