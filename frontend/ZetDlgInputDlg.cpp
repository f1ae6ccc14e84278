// The parameter dialog: measuring and building the form from the descriptor, showing the
// values, validating edits, clicks, confirming, rebuilding, focus and keys.
#include "frontend/ZetDlgInputDlg.h"

#include "frontend/CommandIds.h"
#include "frontend/pagerules/FieldRules.h"
#include "input/InputProtocol.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FrameWindow.h"
#include "platform/qt/MessageBoxes.h"
#include "report/TextHelpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {
// Builds a form at run time from an input descriptor and passes what the user enters back through
// the page rules. OnInitDialog measures the page, creates the item controls, places the buttons,
// fills in the values and sets the focus; it uses the units as they stand, so ResolveUnits has to
// run before it. Edits and clicks arrive in OnControl, and the answer of the cell check either
// refreshes the values or starts a timer that rebuilds the controls. Confirm reads a pending edit
// before it ends the page. The flags modified_, validating_, rebuilding_ and refusalPending_ keep
// these paths from re-entering each other.
constexpr int FocusTimer = 1;
constexpr int RebuildTimer = 2;
constexpr int TimerMs = 50;
constexpr int32_t RefreshCaption = 20502; // "AGGIORNA"
constexpr int LabelLeft = 12;             // pixels, as the layout rules fix them
constexpr const char* UnitToken = "[\xA7UDM]";
constexpr const char* TokenStart = "[\xA7";

// The label before the value and the suffix after it: "[§UDM]" becomes the symbol, the label
// is what comes before the first "[§", the suffix what follows the first "]".
struct CaptionParts {
    std::string label;
    std::string suffix;
};
// With "Passo [§V] mm" the label is "Passo " and the suffix " mm". With "Base [§UDM]" and the
// symbol "cm" the text becomes "Base cm", which has no marker left, so all of it is label and the
// suffix stays empty.
CaptionParts splitCaption(std::string caption, const std::string& symbol) {
    ReplaceToken(caption, UnitToken, symbol, 1);
    CaptionParts parts;
    const std::size_t start = caption.find(TokenStart);
    // Without a marker start is npos, and substr then takes the whole caption.
    parts.label = caption.substr(0, start);
    const std::size_t close = caption.find(']');
    if (close != std::string::npos) {
        parts.suffix = caption.substr(close + 1);
    }
    return parts;
}

int32_t defaultColour(const InputDescriptor& descriptor, int32_t row, int32_t item) {
    int32_t colour = 0;
    InputCellColor(descriptor, row, item, colour);
    return colour;
}

// The lowest byte is red, the next green, the third blue: 0xFF8000 gives red 0, green 128, blue
// 255. The top byte is ignored.
QColor fromColorRef(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

int bottomOf(const QWidget* widget) {
    return widget->y() + widget->height();
}

// Items count from 1, so item 1 has bit 0 and item 3 the value 4. The word has 32 bits and a shift
// by 32 or more is undefined, so the item must lie between 1 and 32.
uint32_t bitOf(int item) {
    return uint32_t{1} << static_cast<uint32_t>(item - 1);
}
} // namespace

// printSetup is left empty here, which makes Confirm run the frame's own print setup command.
InputDialogHooks::InputDialogHooks()
    : cellColor(defaultColour), text(LoadTextByCode), unit(pagerules::ResolveItemUnit) {}

// ---- item controls --------------------------------------------------------------------------

void CZetDlgEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl with a letter stays the edit's (copy, paste, undo, select all); Ctrl with any other
    // key is the dialog's.
    const bool letter = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    if ((event->modifiers() & Qt::ControlModifier) != 0 && !letter && onCtrlKey) {
        onCtrlKey(event->key());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A radio is a check box drawn as a radio, so Qt does no grouping. The other radios of a group are
// cleared when RefreshValues reads the cells again after a click. The index counts from 0, unlike
// the items.
CZetDlgButton::CZetDlgButton(bool radio, int32_t index) : itemIndex(index), radio_(radio) {}

void CZetDlgButton::focusInEvent(QFocusEvent* event) {
    // While the flag is set OnControl ignores a click from this button, so that the arrival of the
    // focus alone cannot change a cell.
    takingFocus = 1;
    QCheckBox::focusInEvent(event);
    if (onItemFocus) {
        onItemFocus(itemIndex, property("ruvControlId").toInt());
    }
    takingFocus = 0;
}

void CZetDlgButton::paintEvent(QPaintEvent* event) {
    if (!radio_) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_RadioButton, option);
}

// A click on a radio already chosen leaves it chosen; the check box's own step would clear it.
void CZetDlgButton::nextCheckState() {
    if (radio_) {
        setCheckState(Qt::Checked);
    } else {
        QCheckBox::nextCheckState();
    }
}

// The area that takes clicks has to match what paintEvent draws, so a radio asks the style for the
// radio's rectangle instead of the check box's.
bool CZetDlgButton::hitButton(const QPoint& position) const {
    if (!radio_) {
        return QCheckBox::hitButton(position);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_RadioButtonClickRect, &option, this)
        .contains(position);
}

// ---- the dialog -----------------------------------------------------------------------------

CZetDlgInputDlg::CZetDlgInputDlg(QWidget* parent, InputDialogHooks hooks)
    : qt::Dialog(parent), hooks_(std::move(hooks)) {
    // Template 20012, in dialog units.
    SetTemplateSize(208, 100);
    // The hidden samples are there to be measured: metrics() takes heights and distances from
    // them, so moving one changes the spacing of every page.
    AddEdit(inputctl::SampleEdit, QRect(4, 4, 40, 14))->hide();
    AddCheckBox(inputctl::SampleCheck, QString(), QRect(12, 22, 60, 10))->hide();
    AddRadio(inputctl::SampleRadio, QString(), QRect(12, 35, 60, 10), true)->hide();
    AddRadio(inputctl::SampleNextRadio, QString(), QRect(12, 48, 60, 10), false)->hide();
    AddStatic(inputctl::SampleLabel, QString(), QRect(4, 6, 40, 8))->hide();
    AddStatic(inputctl::Title, QString(), QRect(4, 4, 200, 8))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* message = AddStatic(inputctl::MessageLine, QString(), QRect(4, 62, 200, 20));
    message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const struct {
        int id;
        const char* text;
    } buttons[] = {{inputctl::Ok, "OK"},
                   {inputctl::Cancel, "Annulla"},
                   {inputctl::Back, "< &Indietro"},
                   {inputctl::Next, "&Avanti >"},
                   {inputctl::Finish, "&Fine"},
                   {inputctl::WizardCancel, "Annulla"},
                   {inputctl::PrintOk, "OK"},
                   {inputctl::PrintCancel, "Annulla"},
                   {inputctl::Printer, "Stampante..."}};
    // All the buttons are created at the same spot; layoutWindow later places the row the mode
    // needs and hides the others.
    for (const auto& button : buttons) {
        AddButton(button.id, QString::fromUtf8(button.text), QRect(0, 80, 50, 14));
    }
}

// Slots past the last item are reset, so that no unit of an earlier, longer page is left behind.
// Without a descriptor every slot is reset. It has to run again whenever the descriptor's items or
// units change, as RebuildControls does.
void CZetDlgInputDlg::ResolveUnits() {
    for (int item = 1; item <= inputword::MaxItems; ++item) {
        units[static_cast<std::size_t>(item - 1)] =
            descriptor && item <= itemCount()
                ? hooks_.unit(ItemWord(*descriptor, inputword::ItemUnits, item))
                : pagerules::ItemUnit{};
    }
}

// A page is a wizard when the OkCancel flag is absent, so flags of 0 give a wizard with its three
// step buttons disabled. The print and refresh modes can be set together with it, and then take
// precedence in modeButtons, defaultButton and layoutWindow.
void CZetDlgInputDlg::SetButtonMode(int32_t flags) {
    wizard = (flags & dialogflag::OkCancel) == 0 ? 1 : 0;
    backEnabled = (flags & dialogflag::Back) != 0 ? 1 : 0;
    nextEnabled = (flags & dialogflag::Next) != 0 ? 1 : 0;
    finishEnabled = (flags & dialogflag::Finish) != 0 ? 1 : 0;
    printMode = (flags & dialogflag::PrintMode) != 0 ? 1 : 0;
    refreshMode = (flags & dialogflag::Refresh) != 0 ? 1 : 0;
}

std::string CZetDlgInputDlg::FormatReal(int32_t row, int32_t item, double value) {
    return pagerules::FormatReal(*descriptor, units, row, item, value);
}

void CZetDlgInputDlg::ToInternalUnits(int32_t row, int32_t item, double& value) {
    pagerules::ToInternalUnits(*descriptor, units, row, item, value);
}

// A count outside the range is clamped, so -1 gives 0 and the item loops stay within the MaxItems
// slots of units.
int CZetDlgInputDlg::itemCount() const {
    return descriptor ? std::clamp((*descriptor)[inputword::ItemCount], 0, inputword::MaxItems) : 0;
}

// The item counts from 1 and the descriptor must be set; this holds for the other item methods
// that dereference it as well.
int32_t CZetDlgInputDlg::controlOf(int item) const {
    return ItemWord(*descriptor, inputword::ItemControls, item);
}

// Reads the cell of row 1 as a signed integer, for check boxes and radios. A missing cell, a real
// type and a type wider than the item's size all answer 0: a 4-byte type in an item of 2 bytes is
// not read, as the copy would run past the cell.
int64_t CZetDlgInputDlg::valueOf(int item) const {
    const std::byte* cell = CellAddress(*descriptor, 1, item);
    const int32_t type = ItemWord(*descriptor, inputword::ItemTypes, item);
    if (!cell || IsRealType(type) ||
        CellValueBytes(type) > ItemWord(*descriptor, inputword::ItemSizes, item)) {
        return 0;
    }
    switch (CellValueBytes(type)) {
    case 1: {
        int8_t v = 0;
        // memcpy reads the bytes whatever the alignment of the cell.
        std::memcpy(&v, cell, sizeof v);
        return v;
    }
    case 2: {
        int16_t v = 0;
        std::memcpy(&v, cell, sizeof v);
        return v;
    }
    case 4: {
        int32_t v = 0;
        std::memcpy(&v, cell, sizeof v);
        return v;
    }
    default:
        return 0;
    }
}

std::string CZetDlgInputDlg::captionOf(int item) {
    return hooks_.text(ItemWord(*descriptor, inputword::ItemCaptionIds, item));
}

// The template gives the distances: the check box ends at 22 + 10 = 32 and the radio starts at 35,
// so gap is 3 dialog units, and groupGap is 48 - 45 = 3. What is read here are the pixels they
// became, so the spacing follows the dialog's font.
CZetDlgInputDlg::Metrics CZetDlgInputDlg::metrics() const {
    const QWidget* edit = Control(inputctl::SampleEdit);
    const QWidget* check = Control(inputctl::SampleCheck);
    const QWidget* radio = Control(inputctl::SampleRadio);
    const QWidget* next = Control(inputctl::SampleNextRadio);
    const QWidget* label = Control(inputctl::SampleLabel);
    Metrics m;
    m.editHeight = edit->height();
    m.labelOffset = label->y() - edit->y();
    m.checkHeight = check->height();
    m.gap = radio->y() - bottomOf(check);
    m.groupGap = next->y() - bottomOf(radio);
    m.checkLeft = check->x();
    m.margin = Control(inputctl::Title)->x();
    return m;
}

// Works out how wide the page must be before any item control exists. It also sets
// averageCharWidth_, which editWidth uses, so BuildControls has to call it before it sizes an
// edit.
CZetDlgInputDlg::Measured CZetDlgInputDlg::MeasurePage() {
    const QFontMetrics fm(font());
    averageCharWidth_ = fm.averageCharWidth();
    const int cx = fm.horizontalAdvance(QLatin1Char('0'));
    const int cy = fm.height();
    Measured measured;
    // Two title lines with a font height of 16 give 2 * 16 + 4 = 36 pixels.
    measured.titleHeight =
        std::clamp((*descriptor)[inputword::TitleCount], 0, inputword::MaxTitles) * cy + 4;
    // Lengths count as characters of the width of "0"; a text wider than that in the dialog
    // font (capitals, a check box's mark) widens its column so that it shows whole.
    const auto textWidth = [&fm](const std::string& text) {
        return fm.horizontalAdvance(qt::FromAnsi(text));
    };
    int values = 0;
    int checks = 0;
    int lines = 0;
    for (int item = 1; item <= itemCount(); ++item) {
        const int width = ItemWord(*descriptor, inputword::ItemWidths, item);
        const std::string caption = captionOf(item);
        const int32_t code = controlOf(item);
        // Codes 500 to 599 are check boxes and radios, which have no label column. Three
        // characters are added for the mark: 20 characters with a "0" of 7 pixels give 161.
        if (code / 100 == 5) {
            checks = std::max(
                {checks, cx * (static_cast<int>(caption.size()) + 3), checkBoxWidth(caption)});
            continue;
        }
        const CaptionParts parts =
            splitCaption(caption, units[static_cast<std::size_t>(item - 1)].symbol);
        if (width <= 0) {
            // A text line runs across the page: the page is as wide as its text.
            lines = std::max(lines, textWidth(parts.label + parts.suffix) + 2 * LabelLeft);
            continue;
        }
        // Two characters of space are added on either measure: a label of 10 characters with a "0"
        // of 7 pixels needs at least 7 * 12 = 84.
        measured.labelColumn =
            std::max({measured.labelColumn, cx * (static_cast<int>(parts.label.size()) + 2),
                      textWidth(parts.label) + 2 * cx});
        // The first measure counts characters: a width of 8 and a suffix of 3 give 7 * 13 = 91.
        // The second takes the real edit and suffix, with the one pixel BuildControls leaves
        // between them; the larger wins.
        values = std::max({values, cx * (width + static_cast<int>(parts.suffix.size()) + 2),
                           editWidth(width) + 1 + textWidth(parts.suffix) + 2 * cx});
    }
    // Title lines and the window's own title show whole as well.
    const int margin = Control(inputctl::Title)->x();
    for (int k = 0; k < std::clamp((*descriptor)[inputword::TitleCount], 0, inputword::MaxTitles);
         ++k) {
        lines =
            std::max(lines, textWidth(hooks_.text(
                                (*descriptor)[static_cast<std::size_t>(inputword::TitleIds + k)])) +
                                3 * margin);
    }
    // Label and value stand side by side, so their columns are added; check boxes, text lines and
    // titles run across the page and only compete with that sum. The 24 pixels are twice
    // LabelLeft.
    measured.width =
        std::max({measured.labelColumn + values, checks, lines, WindowTitleWidth(windowTitle())}) +
        24;
    return measured;
}

// For 6 characters, a digit of 7 pixels, a style frame of 2 and no text margins, the frame takes 4
// + 4 + 2 = 10 and the edit 42 + 10 = 52. With an average character of 8 the other measure is only
// 48, so 52 is used.
int CZetDlgInputDlg::editWidth(int characters) const {
    // Room for that many digits inside the edit's frame and margins.
    const QWidget* sample = Control(inputctl::SampleEdit);
    const auto* edit = qobject_cast<const QLineEdit*>(sample);
    const QMargins margins = edit ? edit->textMargins() : QMargins();
    // The frame the style draws, the text margins, Qt's 2 pixels each side and the caret.
    const int frame =
        2 * sample->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sample) +
        margins.left() + margins.right() + 4 + 2;
    const int digit = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    return std::max(characters * averageCharWidth_, characters * digit + frame);
}

// A box that is never shown asks the style for its size, which takes in the mark and its distance
// from the text as well as the text.
int CZetDlgInputDlg::checkBoxWidth(const std::string& caption) const {
    QCheckBox probe;
    probe.setFont(font());
    probe.setText(qt::FromAnsi(caption));
    return probe.sizeHint().width();
}

// Creates the item controls from top to bottom, with y as the bottom of the last one placed, and
// answers the width, the final y and the gap for layoutWindow. Each control's number is a base
// plus the item's index from 0, which is how OnControl finds the item again. The descriptor's old
// item controls must be gone before a second call.
CZetDlgInputDlg::Built CZetDlgInputDlg::BuildControls() {
    const Metrics m = metrics();
    const Measured measured = MeasurePage();
    const int buttonWidth = Control(inputctl::Back)->width();
    // A wizard shows four buttons in a row, so the page is at least four of them wide, plus the
    // side margins the template leaves around the message line.
    const int W = std::max(
        measured.width, 4 * buttonWidth + (width() - Control(inputctl::MessageLine)->width()) + 24);
    const int L = measured.labelColumn;
    int y = 0;
    QLabel* title = ControlAs<QLabel>(inputctl::Title);
    const int titles = std::clamp((*descriptor)[inputword::TitleCount], 0, inputword::MaxTitles);
    if (titles >= 1) {
        QStringList lines;
        for (int k = 0; k < titles; ++k) {
            lines << qt::FromAnsi(
                hooks_.text((*descriptor)[static_cast<std::size_t>(inputword::TitleIds + k)]));
        }
        title->setGeometry(m.margin, title->y(), W - 3 * m.margin, measured.titleHeight);
        title->setText(lines.join(QLatin1Char('\n')));
        title->show();
        y = bottomOf(title);
    } else {
        title->hide();
    }
    for (int item = 1; item <= itemCount(); ++item) {
        const int i = item - 1;
        const int32_t code = controlOf(item);
        const std::string caption = captionOf(item);
        if (code == 501 || code == 502 || code == 511 || code == 512) {
            const bool radio = code == 511 || code == 512;
            auto* button = new CZetDlgButton(radio, i);
            const int id = (radio ? inputctl::Radio : inputctl::CheckBox) + i;
            AddControl(id, button);
            button->setText(qt::FromAnsi(caption));
            button->setTristate(code == 502);
            // With y at 100, a distance of 5 and a height of 17, the control starts at 105 and y
            // moves on to 122.
            const int top = y + (code == 512 ? m.groupGap : m.gap);
            button->setGeometry(m.checkLeft, top, W - m.checkLeft, m.checkHeight);
            // The number is kept so that RebuildControls can give the focus back to the control
            // that takes its place.
            button->onItemFocus = [this](int32_t index, int focusId) {
                currentControl_ = focusId;
                ShowHelp(index + 1);
            };
            // Qt sends clicked for the user's clicks but not when code sets the state, so
            // RefreshValues does not come back through OnControl.
            connect(button, &QCheckBox::clicked, this,
                    [this, id] { OnControl(id, qt::Notify::Clicked); });
            y = top + m.checkHeight;
            continue;
        }
        const int top = y + m.gap;
        const int width = ItemWord(*descriptor, inputword::ItemWidths, item);
        const int size = ItemWord(*descriptor, inputword::ItemSizes, item);
        const CaptionParts parts = splitCaption(caption, units[static_cast<std::size_t>(i)].symbol);
        // A text line has no value: what follows its marker is part of its text (a group
        // heading such as "[§V]ARMATURA SUPERIORE").
        auto* label = new QLabel(qt::FromAnsi(size > 0 ? parts.label : parts.label + parts.suffix));
        // Plain text keeps Qt from reading a "<" in a caption as markup.
        label->setTextFormat(Qt::PlainText);
        AddControl(inputctl::Label + i, label);
        if (width > 0) {
            label->setGeometry(LabelLeft, top + m.labelOffset, L, m.editHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        } else {
            // A text line across the page.
            label->setGeometry(LabelLeft, top + m.labelOffset, W - 2 * LabelLeft, m.editHeight);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        // The size decides whether there is a value to edit, the width only how it is laid out; an
        // item can have a size and no width.
        if (size > 0) {
            auto* edit = new CZetDlgEdit;
            const int id = inputctl::Edit + i;
            AddControl(id, edit);
            edit->setGeometry(L + LabelLeft, top, editWidth(width), m.editHeight);
            edit->setEnabled(code / 100 != 3);
            // An edit without width can be clicked into, but Tab passes it by.
            if (width == 0) {
                edit->setFocusPolicy(Qt::ClickFocus);
            }
            const int32_t type = ItemWord(*descriptor, inputword::ItemTypes, item);
            // The size is in bytes and one character is kept for the terminator: 20 bytes hold 19
            // characters of Text8, but 20 / 2 - 1 = 9 of Text16. A size of 1 leaves room for none.
            if (type == Code(CellType::Text8)) {
                edit->setMaxLength(std::max(size - 1, 0));
            } else if (type == Code(CellType::Text16)) {
                edit->setMaxLength(std::max(size / 2 - 1, 0));
            }
            edit->onCtrlKey = [this](int key) { onItemCtrlKey(key); };
            // textEdited comes from the user's typing and not from setText, so filling in values
            // does not mark an item as modified.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, id] { OnControl(id, qt::Notify::Changed); });
            if (!parts.suffix.empty()) {
                auto* suffix = new QLabel(qt::FromAnsi(parts.suffix));
                suffix->setTextFormat(Qt::PlainText);
                AddControl(inputctl::Suffix + i, suffix);
                const int left = edit->x() + edit->width() + 1;
                // The suffix gets the room up to the right margin, and a width of 0 rather than a
                // negative one when none is left.
                suffix->setGeometry(left, top + m.labelOffset, std::max(W - LabelLeft - left, 0),
                                    m.editHeight);
                suffix->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
        }
        y = top + m.editHeight;
    }
    // The letters can be chosen only now, as the choice needs the captions of all the radios
    // together.
    markRadioMnemonics();
    applyTabOrder();
    return {W, y, m.gap};
}

// Print and refresh come before wizard. defaultButton and layoutWindow test the modes in the same
// order and have to keep doing so, or the default could fall on a button that is hidden.
std::vector<int> CZetDlgInputDlg::modeButtons() const {
    if (printMode || refreshMode) {
        return {inputctl::PrintOk, inputctl::PrintCancel, inputctl::Printer};
    }
    if (wizard) {
        return {inputctl::Back, inputctl::Next, inputctl::Finish, inputctl::WizardCancel};
    }
    return {inputctl::Ok, inputctl::Cancel};
}

// In a wizard, a page with Avanti disabled and Fine enabled answers Finish. With both disabled the
// answer is 0, meaning no default, which callers have to test for.
int CZetDlgInputDlg::defaultButton() const {
    if (printMode || refreshMode) {
        return inputctl::PrintOk;
    }
    if (wizard) {
        return nextEnabled ? inputctl::Next : finishEnabled ? inputctl::Finish : 0;
    }
    return inputctl::Ok;
}

void CZetDlgInputDlg::markRadioMnemonics() {
    // Alt and a letter of its text selects a radio, as on any form; the letters of the
    // page's buttons stay theirs.
    std::string taken;
    // In a wizard "< &Indietro", "&Avanti >" and "&Fine" give "IAF"; Annulla has no marked letter
    // and adds nothing.
    for (const int id : modeButtons()) {
        const QString text = ItemText(id);
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) {
            taken += text[at + 1].toLatin1();
        }
    }
    std::vector<int> radios;
    std::vector<std::string> captions;
    for (int item = 1; item <= itemCount(); ++item) {
        if (Control(inputctl::Radio + item - 1)) {
            radios.push_back(inputctl::Radio + item - 1);
            captions.push_back(captionOf(item));
        }
    }
    const std::vector<int32_t> marks = pagerules::ChooseMnemonics(captions, taken);
    for (std::size_t k = 0; k < radios.size(); ++k) {
        // A negative mark means no letter was chosen, and the caption stays as it is. A mark of 2
        // turns "Tonda" into "To&nda".
        if (marks[k] >= 0) {
            std::string text = captions[k];
            text.insert(static_cast<std::size_t>(marks[k]), 1, '&');
            SetItemText(radios[k], qt::FromAnsi(text));
        }
    }
}

// Follows the items in descriptor order and then the visible buttons by number. BuildControls
// gives an item at most one of the three controls looked up. As hidden buttons are left out, it
// has to run again once layoutWindow has chosen the row.
void CZetDlgInputDlg::applyTabOrder() {
    std::vector<QWidget*> order;
    for (int i = 0; i < itemCount(); ++i) {
        for (const int base : {inputctl::Edit, inputctl::CheckBox, inputctl::Radio}) {
            if (QWidget* control = Control(base + i)) {
                order.push_back(control);
            }
        }
    }
    for (int id = inputctl::Ok; id <= inputctl::Printer; ++id) {
        if (QWidget* button = Control(id); button && !button->isHidden()) {
            order.push_back(button);
        }
    }
    // Qt links the controls in pairs; with fewer than two there is nothing to link.
    for (std::size_t k = 1; k < order.size(); ++k) {
        setTabOrder(order[k - 1], order[k]);
    }
}

// Places the message line and the button row under the items and fixes the window's size and
// position. It runs when the dialog opens and not on a rebuild.
void CZetDlgInputDlg::layoutWindow(const Built& built) {
    const Metrics m = metrics();
    const int W = built.width;
    QLabel* message = ControlAs<QLabel>(inputctl::MessageLine);
    const int lineWidth = W - 3 * m.margin + 1;
    // As tall as the longest help text needs, wrapped as the line wraps it inside its frame.
    const QString shown = message->text();
    int lineHeight = 0;
    for (int item = 1; item <= itemCount(); ++item) {
        // heightForWidth answers for the text the label holds, so each help text is put in to be
        // measured and the one shown before is put back afterwards.
        message->setText(
            qt::FromAnsi(hooks_.text(ItemWord(*descriptor, inputword::ItemHelpIds, item))));
        lineHeight = std::max(lineHeight, message->heightForWidth(lineWidth));
    }
    message->setText(shown);
    message->setGeometry(m.margin, built.bottom + built.gap, lineWidth, lineHeight + 4);
    int b = bottomOf(message) + built.gap;
    const auto placeButton = [&](int id, int centre) {
        QWidget* button = Control(id);
        button->move(centre - button->width() / 2, b);
        button->show();
    };
    // Hidden buttons are disabled as well, so that a click sent to one from code has no effect.
    const auto hideButtons = [&](std::initializer_list<int> ids) {
        for (const int id : ids) {
            Control(id)->hide();
            Control(id)->setEnabled(false);
        }
    };
    const int left = message->x();
    if (printMode || refreshMode) {
        hideButtons({inputctl::Ok, inputctl::Cancel, inputctl::Back, inputctl::Next,
                     inputctl::Finish, inputctl::WizardCancel});
        // The row is divided into equal cells with a button at the centre of each: a line of 480
        // pixels gives u = 80 and centres at 80, 240 and 400 from its left.
        const int u = message->width() / 6;
        placeButton(inputctl::PrintOk, left + u);
        placeButton(inputctl::PrintCancel, left + 3 * u);
        placeButton(inputctl::Printer, left + 5 * u);
        // The third button changes its meaning with its text: Confirm then ends the page with
        // PageRefresh instead of opening the print setup.
        if (refreshMode) {
            SetItemText(inputctl::Printer, qt::FromAnsi(hooks_.text(RefreshCaption)));
        }
    } else if (wizard) {
        hideButtons({inputctl::Ok, inputctl::Cancel, inputctl::PrintOk, inputctl::PrintCancel,
                     inputctl::Printer});
        // Four cells this time: 480 pixels give u = 60 and centres at 60, 180, 300 and 420.
        const int u = message->width() / 8;
        placeButton(inputctl::Back, left + u);
        placeButton(inputctl::Next, left + 3 * u);
        placeButton(inputctl::Finish, left + 5 * u);
        placeButton(inputctl::WizardCancel, left + 7 * u);
        EnableItem(inputctl::Back, backEnabled != 0);
        EnableItem(inputctl::Next, nextEnabled != 0);
        EnableItem(inputctl::Finish, finishEnabled != 0);
    } else {
        hideButtons({inputctl::Back, inputctl::Next, inputctl::Finish, inputctl::WizardCancel,
                     inputctl::PrintOk, inputctl::PrintCancel, inputctl::Printer});
        placeButton(inputctl::Ok, W / 3);
        placeButton(inputctl::Cancel, 2 * W / 3);
    }
    // Return presses the button that goes on: OK, or Avanti and then Fine in a wizard.
    const int onwards = defaultButton();
    // The flag is cleared on the others explicitly, so that one button at most is the default;
    // when defaultButton answers 0, none is.
    for (const int id : modeButtons()) {
        ControlAs<QPushButton>(id)->setDefault(id == onwards);
    }
    // OK stands for any button here, as all were created with the same height.
    b += Control(inputctl::Ok)->height() + built.gap;
    setFixedSize(W, b + 4);
    // The window is centred over its parent's window, or on the screen when it has no parent.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->geometry()
                            : (screen() ? screen()->availableGeometry() : QRect(0, 0, W, b + 4));
    move(area.center() - QPoint(W / 2, (b + 4) / 2));
}

void CZetDlgInputDlg::OnInitDialog() {
    if (!descriptor) {
        return;
    }
    // The title has to be set before the controls are built, because MeasurePage makes the page
    // wide enough for it.
    setWindowTitle(qt::FromAnsi(hooks_.text((*descriptor)[inputword::CaptionId])));
    layoutWindow(BuildControls());
    applyTabOrder();
    RefreshValues();
    SetInitialFocus();
    // OnTimer gives the focus to this control once more after 50 ms, whatever currentControl_ has
    // become by then.
    initialControl_ = currentControl_;
    SetTimer(FocusTimer, TimerMs);
}

// Shows every cell of row 1 again, since a callback may have changed other items than the one
// touched. It overwrites the text of each edit, so a text not yet read by ValidateEdit is lost.
void CZetDlgInputDlg::RefreshValues() {
    for (int item = 1; item <= itemCount(); ++item) {
        const int i = item - 1;
        const int32_t code = controlOf(item);
        const int64_t value = valueOf(item);
        if (code == 501 || code == 511 || code == 512) {
            SetCheck((code == 501 ? inputctl::CheckBox : inputctl::Radio) + i, value != 0 ? 1 : 0);
            continue;
        }
        if (code == 502) {
            // A box of code 502 can be clicked only while its cell is not zero, and then shows
            // state 2, not the 1 of a code 501 box.
            SetCheck(inputctl::CheckBox + i, value != 0 ? 2 : 0);
            EnableItem(inputctl::CheckBox + i, value != 0);
            continue;
        }
        auto* edit = ControlAs<QLineEdit>(inputctl::Edit + i);
        if (!edit) {
            continue;
        }
        const int32_t group = code / 100;
        // Codes 200 to 399 are read-only. Those from 300 are also disabled when they are built,
        // and show an empty field.
        edit->setReadOnly(group == 2 || group == 3);
        // A value too wide for its field shows the overflow mark, never a cut number.
        const int32_t width = ItemWord(*descriptor, inputword::ItemWidths, item);
        const std::string shown = pagerules::ItemText(*descriptor, units, 1, item);
        const bool text = IsTextType(ItemWord(*descriptor, inputword::ItemTypes, item));
        edit->setText(group == 3
                          ? QString()
                          : qt::FromAnsi(text ? shown : pagerules::ShownInField(shown, width)));
        // Starting from the application's palette removes the colours an earlier refresh gave this
        // edit.
        QPalette colours = QApplication::palette(edit);
        if (edit->isEnabled() && !edit->isReadOnly()) {
            colours.setColor(QPalette::Text, fromColorRef(hooks_.cellColor(*descriptor, 1, item)));
            colours.setColor(QPalette::Base, Qt::white);
        } else if (edit->isReadOnly()) {
            // A value the user cannot change looks like it, and the focus passes it by.
            colours.setColor(QPalette::Base, colours.color(QPalette::Window));
            edit->setFocusPolicy(Qt::NoFocus);
        }
        edit->setPalette(colours);
        // With the whole text selected, the first key typed replaces the value.
        edit->selectAll();
    }
}

// Takes the first item, in descriptor order, that is a code 501 box, a chosen radio or an edit
// that is not read-only. With a heading, a radio whose cell is 0 and one whose cell is 1, the
// focus goes to the second radio.
void CZetDlgInputDlg::SetInitialFocus() {
    for (int item = 1; item <= itemCount(); ++item) {
        const int i = item - 1;
        const int32_t code = controlOf(item);
        int id = 0;
        if (code == 501) {
            id = inputctl::CheckBox + i;
        } else if ((code == 511 || code == 512) && valueOf(item) != 0) {
            id = inputctl::Radio + i;
        } else if (Control(inputctl::Edit + i) && code / 100 != 2 && code / 100 != 3) {
            id = inputctl::Edit + i;
        }
        if (id != 0) {
            currentControl_ = id;
            ShowHelp(item);
            FocusItem(id);
            return;
        }
    }
    // Nothing to type in: the onward button has the focus, so that Return goes on rather
    // than pressing the first button Qt would pick ("< Indietro" in a wizard).
    if (const int onwards = defaultButton(); onwards != 0) {
        currentControl_ = onwards;
        FocusItem(onwards);
    }
}

void CZetDlgInputDlg::ShowHelp(int item) {
    SetItemText(inputctl::MessageLine,
                qt::FromAnsi(hooks_.text(ItemWord(*descriptor, inputword::ItemHelpIds, item))));
}

// Answer 2 asks for a new form. RebuildControls deletes the item controls, which may include the
// one whose signal is still being handled, so the rebuild waits for the timer.
void CZetDlgInputDlg::afterCellCheck(int32_t answer) {
    if (answer == 2) {
        SetTimer(RebuildTimer, TimerMs);
    } else {
        RefreshValues();
    }
}

// Reads the edit's text into its cell and answers whether the focus may leave. It is refused when
// the text cannot be parsed, or when it can but the cell check answers 1. An item without an edit
// counts as accepted.
bool CZetDlgInputDlg::ValidateEdit(int item, bool tell) {
    auto* edit = ControlAs<QLineEdit>(inputctl::Edit + item - 1);
    if (!edit) {
        return true;
    }
    // The flag stops the changes of text and focus made below from starting another validation
    // through OnControl.
    validating_ = 1;
    const int caret = edit->cursorPosition();
    const std::string text = qt::ToAnsi(edit->text());
    const pagerules::EditOutcome outcome =
        pagerules::AcceptItemText(*descriptor, units, 1, item, text, hooks_.callbacks);
    if (outcome.parse.accepted) {
        afterCellCheck(outcome.answer);
    }
    // A rebuild (answer 2) keeps the value and lets the focus go where the user sent it.
    const bool accepted = outcome.parse.accepted && outcome.answer != 1;
    if (accepted) {
        edit->setText(qt::FromAnsi(pagerules::ItemText(*descriptor, units, 1, item)));
        // The text written back may be shorter: with the caret at 5 after "12.50", a value shown
        // as "12.5" puts it at 4.
        edit->setCursorPosition(std::min(caret, static_cast<int>(edit->text().size())));
        modified_ &= ~bitOf(item);
    } else {
        // An error position of 3 selects the one character there. A value refused by the cell
        // check has no position, so -1 selects the whole text.
        const int32_t position = outcome.parse.accepted ? -1 : outcome.parse.errorPosition;
        // If the edit has already lost the focus, another control is about to receive it, and the
        // refusal has to wait for that.
        const bool leaving = !edit->hasFocus();
        // A message is shown only for a text that could not be parsed, and only when tell is set;
        // a refusal by the cell check adds none.
        refuseEdit(item, position < 0 ? 0 : position,
                   position < 0 ? static_cast<int32_t>(edit->text().size()) : 1, leaving,
                   outcome.parse.accepted || !tell ? pagerules::Refusal::None
                                                   : outcome.parse.reason);
    }
    validating_ = 0;
    return accepted;
}

void CZetDlgInputDlg::refuseEdit(int item, int32_t start, int32_t length, bool deferred,
                                 pagerules::Refusal reason) {
    const int id = inputctl::Edit + item - 1;
    const auto refuse = [this, id, item, start, length, reason] {
        refusalPending_ = false;
        // The edit is looked up again by number, because a rebuild may have deleted it before a
        // deferred call runs.
        auto* edit = ControlAs<QLineEdit>(id);
        if (!edit) {
            return;
        }
        // The message box takes the focus from the edit, and without the flag that could validate
        // the same text again.
        validating_ = 1;
        if (reason != pagerules::Refusal::None) {
            // The user is told why, then finds the field again with the fault marked.
            const std::string name = pagerules::FieldName(
                captionOf(item), units[static_cast<std::size_t>(item - 1)].symbol);
            qt::RunMessageBox(
                this, qt::FromAnsi(pagerules::RefusalMessage(*descriptor, item, name, reason)),
                QString::fromLatin1(pagerules::RefusalCaption), qt::IconExclamation);
        }
        edit->setFocus(Qt::OtherFocusReason);
        // The bit is set after setFocus because OnControl clears it when an edit gains the focus.
        // It has to stay set, so that the refused text is read again when the user leaves or
        // confirms.
        modified_ |= bitOf(item);
        edit->setSelection(start, length);
        validating_ = 0;
    };
    if (!deferred) {
        refuse();
        return;
    }
    // The focus is on its way to another control: it is brought back once it has arrived.
    refusalPending_ = true;
    // The call runs when control returns to the event loop, and is dropped if the dialog is
    // destroyed before that.
    QTimer::singleShot(0, this, refuse);
}

void CZetDlgInputDlg::OnControl(int id, qt::Notify what) {
    // During a rebuild controls are deleted and created, and the notices this causes must not
    // reach the cells.
    if (rebuilding_ || !descriptor) {
        return;
    }
    if (id >= inputctl::Edit && id < inputctl::Edit + inputword::MaxItems) {
        const int item = id - inputctl::Edit + 1;
        switch (what) {
        case qt::Notify::SetFocus:
            currentControl_ = id;
            ShowHelp(item);
            // Only what is typed after this moment counts as modified, so passing through a field
            // does not read it.
            modified_ &= ~bitOf(item);
            return;
        case qt::Notify::Changed:
            if (validating_) {
                return;
            }
            modified_ |= bitOf(item);
            // Read at every key: a half-typed number is refused without a message.
            if (controlOf(item) == Code(ControlCode::EveryKey)) {
                ValidateEdit(item, false);
            }
            return;
        case qt::Notify::KillFocus:
            // Items of code EveryKey were already read at each change and are not read again here.
            if (!validating_ && (modified_ & bitOf(item)) != 0 &&
                controlOf(item) != Code(ControlCode::EveryKey)) {
                ValidateEdit(item);
            }
            return;
        case qt::Notify::Clicked:
            return;
        }
    }
    if (what != qt::Notify::Clicked) {
        return;
    }
    // Check boxes and radios share this branch, which relies on the radio numbers lying between
    // CheckBox and Label.
    if (id >= inputctl::CheckBox && id < inputctl::Label) {
        auto* button = dynamic_cast<CZetDlgButton*>(Control(id));
        if (!button || button->takingFocus) {
            return;
        }
        const int item = button->itemIndex + 1;
        ShowHelp(item);
        const int32_t code = controlOf(item);
        int32_t answer = 0;
        if (code == 501) {
            answer = pagerules::ClickCheckBox(*descriptor, item, Check(id) == 1, hooks_.callbacks);
        } else if (code == 502) {
            // Nothing is written to the cell here: the callback decides, and the refresh after it
            // sets the box to what the cell then holds.
            answer = hooks_.callbacks.cellControl(*descriptor, 1, item);
        } else {
            answer = pagerules::ClickRadio(*descriptor, item, hooks_.callbacks);
        }
        afterCellCheck(answer);
        return;
    }
    if (id >= inputctl::Ok && id <= inputctl::Printer) {
        Confirm(id);
    }
}

// A cancel ends the page at once, without reading the edit or asking the page rules. The other
// buttons first get any pending text read and then go through ConfirmPage, except for the print
// setup, which leaves the page open.
void CZetDlgInputDlg::Confirm(int id) {
    switch (id) {
    case inputctl::Cancel:
    case inputctl::WizardCancel:
    case inputctl::PrintCancel:
        EndDialog(dialogresult::Cancel);
        return;
    default:
        break;
    }
    if (id == inputctl::Printer && !refreshMode) {
        if (hooks_.printSetup) {
            hooks_.printSetup();
        } else {
            // The nearest frame window among the parents gets the command; without one nothing
            // happens.
            for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
                if (auto* frame = dynamic_cast<qt::FrameWindow*>(up)) {
                    frame->RunCommand(cmd::FilePrintSetup);
                    break;
                }
            }
        }
        return;
    }
    // A click on a button leaves the focus in the edit: a text not yet read is read first,
    // and a refused one keeps the page open.
    if (refusalPending_) {
        return;
    }
    // Only the current edit can hold unread text, as the others were read when they lost the
    // focus.
    const int current = currentControl_;
    if (current >= inputctl::Edit && current < inputctl::Edit + inputword::MaxItems &&
        (modified_ & bitOf(current - inputctl::Edit + 1)) != 0 &&
        !ValidateEdit(current - inputctl::Edit + 1)) {
        return;
    }
    // Ok and PrintOk have no case below and keep this value.
    int32_t button = dialogresult::Ok;
    switch (id) {
    case inputctl::Back:
        button = dialogresult::Back;
        break;
    case inputctl::Next:
        button = dialogresult::Next;
        break;
    case inputctl::Finish:
        button = dialogresult::Finish;
        break;
    case inputctl::Printer:
        button = dialogresult::PageRefresh;
        break;
    default:
        break;
    }
    const int32_t result = pagerules::ConfirmPage(*descriptor, button, false, {}, hooks_.callbacks);
    // A result of 0 keeps the page open, and the values are shown again because the check may have
    // changed cells.
    if (result == 0) {
        RefreshValues();
    } else {
        EndDialog(result);
    }
}

// Each timer acts once: the focus timer is stopped here, the rebuild timer at the start of
// RebuildControls.
void CZetDlgInputDlg::OnTimer(int id) {
    if (id == FocusTimer) {
        KillTimer(FocusTimer);
        FocusItem(initialControl_);
    } else if (id == RebuildTimer) {
        RebuildControls();
    }
}

// Relies on the item numbers forming one range from Edit to the last Suffix. The samples, the
// title, the message line and the buttons must have numbers outside it, as a rebuild still needs
// them.
void CZetDlgInputDlg::destroyItemControls() {
    for (int id = inputctl::Edit; id < inputctl::Suffix + inputword::MaxItems; ++id) {
        if (QWidget* control = Control(id)) {
            // The number is released before the control is deleted, so that BuildControls can give
            // it to a new one.
            RemoveControl(id);
            delete control;
        }
    }
}

// Replaces the item controls after a cell check has changed the form. The units are resolved first
// because measuring and labels use them. The window keeps its size, since layoutWindow is not
// called.
void CZetDlgInputDlg::RebuildControls() {
    KillTimer(RebuildTimer);
    rebuilding_ = true;
    setUpdatesEnabled(false);
    ResolveUnits();
    // The dialog itself takes the focus, so that no edit holds it while it is being deleted.
    setFocus();
    destroyItemControls();
    BuildControls();
    RefreshValues();
    setUpdatesEnabled(true);
    update();
    // Cleared before the focus is given back, so that OnControl handles the notice and shows the
    // item's help text.
    rebuilding_ = false;
    FocusItem(currentControl_);
}

// Ctrl with an arrow moves along the order set by applyTabOrder, like Tab and Shift+Tab. Other
// keys that arrive here do nothing.
void CZetDlgInputDlg::onItemCtrlKey(int key) {
    if (key == Qt::Key_Right || key == Qt::Key_Down) {
        focusNextChild();
    } else if (key == Qt::Key_Left || key == Qt::Key_Up) {
        focusPreviousChild();
    }
}

// Qt sends Escape here. In print mode or a wizard it acts as Annulla; on a plain page with OK and
// Annulla it does nothing and the page stays open.
void CZetDlgInputDlg::reject() {
    if (printMode != 0 || wizard != 0) {
        // The Annulla of the button row shown (the print row comes before the wizard's).
        Confirm(printMode != 0 || refreshMode != 0 ? inputctl::PrintCancel
                                                   : inputctl::WizardCancel);
    }
}

// Both Return keys end here, so Qt's own handling of the default button is not reached; every
// other key goes on to the base class.
void CZetDlgInputDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button takes the key; elsewhere the default button is pressed, which
        // reads the edit first and keeps the page open on a refused text. A wizard page that
        // can neither go on nor end moves the focus on instead.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (!button && defaultButton() != 0) {
            button = ControlAs<QPushButton>(defaultButton());
        }
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
        } else {
            focusNextChild();
        }
        return;
    }
    qt::Dialog::keyPressEvent(event);
}

} // namespace ruv
