// Template dialogs: dialog units, controls by id, notifications, timers and data exchange.
#include "platform/qt/Dialog.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/Application.h"
#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTimerEvent>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ruv::qt {

namespace {
// Tags a widget with its control id so that ControlId can get from a widget back to the number.
constexpr const char* IdProperty = "ruvControlId";

// Blanks inside the text stay, so "1 2" still fails in parseWhole.
std::string trimmed(const QString& text) {
    return ToAnsi(text.trimmed());
}

// The whole text must be the number; a leading "+" is allowed as the C library allows it.
template <typename T> bool parseWhole(const std::string& text, T& value) {
    // std::from_chars takes no leading "+", so it is stepped over here; a "+" alone leaves nothing
    // to read and fails.
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    if (first == last) {
        return false;
    }
    T parsed{};
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Reading "12abc" stops at "a", so end differs from last and the text is refused; a number too
    // large for T comes back as an error. value is written only on success, so the caller's old
    // value survives a bad text.
    if (error != std::errc() || end != last) {
        return false;
    }
    value = parsed;
    return true;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. std::to_chars ignores
// the locale, so the point is a point on every system and Real can read the text back.
QString realText(double value) {
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
} // namespace

// ---- DataExchange ---------------------------------------------------------------------------

void DataExchange::Fail(int id, const QString& message, const QString& caption) {
    // Only the first failure of a pass reaches the user; a later one is dropped without a message.
    if (!failed_) {
        fail(id, message, caption);
    }
}

// Callers have tested failed_ already. The focus moves only after the message box has closed, so
// that the user returns to the refused field; an edit also gets its text selected, ready to be
// typed over.
void DataExchange::fail(int id, const QString& message, const QString& caption) {
    failed_ = true;
    if (caption.isEmpty()) {
        dialog_.MessageBox(message, IconExclamation);
    } else {
        RunMessageBox(&dialog_, message, caption, IconExclamation);
    }
    dialog_.FocusItem(id);
    if (auto* edit = dialog_.ControlAs<QLineEdit>(id)) {
        edit->selectAll();
    }
}

void DataExchange::Text(int id, std::string& value) {
    if (failed_) {
        return;
    }
    if (saving_) {
        value = ToAnsi(dialog_.ItemText(id));
    } else {
        dialog_.SetItemText(id, FromAnsi(value));
    }
}

// Checks the string that Text has just stored, so it follows Text for the same field in
// DoDataExchange. Windows-1252 has one byte per character, so size() counts characters: with count
// 8, eight pass and nine fail.
void DataExchange::MaxChars(int id, const std::string& value, int count) {
    if (failed_ || !saving_) {
        return;
    }
    if (static_cast<int>(value.size()) > count) {
        fail(id, QString::fromUtf8(texts::TooManyCharacters).arg(count));
    }
}

void DataExchange::Real(int id, double& value) {
    if (failed_) {
        return;
    }
    if (!saving_) {
        dialog_.SetItemText(id, realText(value));
        return;
    }
    double parsed = 0;
    // std::from_chars also reads "inf" and "nan", which are no use as field values; isfinite
    // refuses them with the same message as a text that is no number.
    if (!parseWhole(trimmed(dialog_.ItemText(id)), parsed) || !std::isfinite(parsed)) {
        fail(id, QString::fromUtf8(texts::EnterNumber));
        return;
    }
    value = parsed;
}

void DataExchange::Integer(int id, int32_t& value) {
    if (failed_) {
        return;
    }
    if (!saving_) {
        dialog_.SetItemText(id, QString::number(value));
        return;
    }
    int32_t parsed = 0;
    if (!parseWhole(trimmed(dialog_.ItemText(id)), parsed)) {
        fail(id, QString::fromUtf8(texts::EnterInteger));
        return;
    }
    value = parsed;
}

// Tests the number that Integer has just stored, so it comes after Integer for the same id. Both
// limits are allowed: with 1 to 10, 10 passes and 11 fails.
void DataExchange::IntegerRange(int id, int32_t value, int32_t minimum, int32_t maximum) {
    if (failed_ || !saving_) {
        return;
    }
    if (value < minimum || value > maximum) {
        fail(id, QString::fromUtf8(texts::IntegerBetween).arg(minimum).arg(maximum));
    }
}

void DataExchange::Check(int id, int32_t& value) {
    if (failed_) {
        return;
    }
    if (saving_) {
        value = dialog_.Check(id);
    } else {
        dialog_.SetCheck(id, value);
    }
}

void DataExchange::Radio(int firstId, int32_t& index) {
    if (failed_) {
        return;
    }
    const std::vector<int> group = dialog_.RadioGroup(firstId);
    if (saving_) {
        // Stays -1 when no radio of the group is checked or firstId belongs to no group.
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (dialog_.Check(group[i]) == 1) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        return;
    }
    // The others are cleared first and the chosen one is checked last. With index 1 of three
    // radios, 0 and 2 are cleared, then 1 is set. An index of -1, or one past the end, clears the
    // whole group and checks nothing.
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (static_cast<int32_t>(i) != index) {
            dialog_.SetCheck(group[i], 0);
        }
    }
    if (index >= 0 && static_cast<std::size_t>(index) < group.size()) {
        dialog_.SetCheck(group[static_cast<std::size_t>(index)], 1);
    }
}

// ---- Dialog ---------------------------------------------------------------------------------

Dialog::Dialog(QWidget* parent) : QDialog(parent) {
    // CustomizeWindowHint turns off the default decorations, so the title bar comes back without
    // the system menu and close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// The base class deletes the child widgets after this body has run, so the filters come off while
// the dialog is still whole. controls_ holds plain pointers: a control destroyed earlier must have
// gone through RemoveControl first.
Dialog::~Dialog() {
    ending_ = true;
    for (QWidget* control : controls_) {
        control->removeEventFilter(this);
    }
}

void Dialog::ensureInitialised() {
    if (!initialised_) {
        // Set before OnInitDialog runs, so that a show caused from inside it does not start the
        // initialisation again.
        initialised_ = true;
        OnInitDialog();
        if (widenToFit_) {
            WidenToFitTexts();
        }
    }
}

// Finds the largest ratio of needed to present width over the direct children and the title, then
// stretches all of them by it, so that the layout keeps its proportions. A button 80 wide that
// needs 100 gives 1.25: a control at x 10 moves to 13 (12.5 rounded up) and a window 400 wide
// becomes 500. Heights and vertical positions stay.
double Dialog::WidenToFitTexts() {
    double scale = 1.0;
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        int needed = 0;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            needed = button->text().isEmpty() ? 0 : button->sizeHint().width();
        } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // A wrapping label can continue on another line, so its width asks for nothing.
            needed = label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            const QFontMetrics fm(group->font());
            // The two font heights leave room for the frame on both sides of the caption.
            needed = group->title().isEmpty()
                         ? 0
                         : fm.horizontalAdvance(group->title()) + 2 * fm.height();
        }
        // A control of zero width is left out, which also keeps the division valid.
        if (needed > control->width() && control->width() > 0) {
            scale = std::max(scale, static_cast<double>(needed) / control->width());
        }
    }
    const int titleWidth = WindowTitleWidth(windowTitle());
    if (titleWidth > width() && width() > 0) {
        scale = std::max(scale, static_cast<double>(titleWidth) / width());
    }
    if (scale <= 1.0) {
        return 1.0;
    }
    const auto scaled = [scale](int value) { return static_cast<int>(std::ceil(value * scale)); };
    for (QWidget* control : controls) {
        const QRect r = control->geometry();
        control->setGeometry(scaled(r.x()), r.y(), scaled(r.width()), r.height());
    }
    // Equal limits mean a fixed width, as SetTemplateSize sets it; resize alone could not go past
    // them, so the limits move too.
    if (minimumWidth() == maximumWidth()) {
        setFixedWidth(scaled(width()));
    } else {
        resize(scaled(width()), height());
    }
    return scale;
}

int Dialog::DoModal() {
    // Initialises before RunModal takes over; the call in showEvent then finds the work done.
    ensureInitialised();
    return RunModal(*this);
}

void Dialog::EndDialog(int result) {
    // From here on clicks, edits and focus changes caused by the closing no longer reach
    // OnControl.
    ending_ = true;
    // keys() answers a copy, so KillTimer may erase from timers_ during the loop.
    for (const int id : timers_.keys()) {
        KillTimer(id);
    }
    // done closes with the code itself; accept and reject are overridden here to lead to OnOK and
    // OnCancel, which come back to this method.
    done(result);
}

QSize Dialog::BaseUnits() const {
    // The average width of the letters, as the system measures a dialog font.
    const QFontMetrics metrics(font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width of an upper and lower case pair, rounded: 52 letters measuring 364 pixels
    // give 364 / 26 = 14, and (14 + 1) / 2 = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// Integer arithmetic, rounded towards zero: with base units of 7 by 13, a width of 50 becomes 350
// / 4 = 87 pixels and a height of 14 becomes 182 / 8 = 22. The dialog's font must be set before
// controls are added, since those already placed are not moved by a later change.
QRect Dialog::MapDialogRect(const QRect& dialogUnits) const {
    const QSize base = BaseUnits();
    const auto x = [&](int v) { return v * base.width() / 4; };
    const auto y = [&](int v) { return v * base.height() / 8; };
    return QRect(QPoint(x(dialogUnits.left()), y(dialogUnits.top())),
                 QSize(x(dialogUnits.width()), y(dialogUnits.height())));
}

void Dialog::SetTemplateSize(int width, int height) {
    const QRect pixels = MapDialogRect(QRect(0, 0, width, height));
    setFixedSize(pixels.size());
}

// The dialog becomes the parent and so the owner. An id of 0 leaves the control out of controls_,
// so it cannot be looked up and sends no focus notifications.
QWidget* Dialog::AddControl(int id, QWidget* control) {
    control->setParent(this);
    control->setFont(font());
    if (id != 0) {
        control->setObjectName(ObjectNameOf(id));
        control->setProperty(IdProperty, id);
        controls_.insert(id, control);
    }
    control->installEventFilter(this);
    // setParent hides a widget, so it has to be shown again, above all when it is added to a
    // dialog already on screen.
    control->show();
    return control;
}

// Call it before the control is destroyed, or controls_ and the radio group's entry would keep a
// dangling pointer. An unknown id does nothing.
void Dialog::RemoveControl(int id) {
    if (QWidget* control = controls_.take(id)) {
        control->removeEventFilter(this);
        if (QButtonGroup* group = groupOfRadio_.take(id)) {
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                group->removeButton(button);
            }
        }
    }
}

QPushButton* Dialog::AddButton(int id, const QString& text, const QRect& rect, bool isDefault) {
    auto* button = new QPushButton(text);
    AddControl(id, button);
    button->setGeometry(MapDialogRect(rect));
    button->setDefault(isDefault);
    // In a QDialog push buttons are auto-default and would take over Enter when focused; only the
    // button marked isDefault keeps it.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (ending_) {
            return;
        }
        if (id == IdOk) {
            OnOK();
        } else if (id == IdCancel) {
            OnCancel();
        } else {
            OnControl(id, Notify::Clicked);
        }
    });
    return button;
}

QCheckBox* Dialog::AddCheckBox(int id, const QString& text, const QRect& rect, bool threeState) {
    auto* box = new QCheckBox(text);
    AddControl(id, box);
    box->setGeometry(MapDialogRect(rect));
    box->setTristate(threeState);
    // clicked comes from the user only, so SetCheck during a data exchange raises no notification.
    connect(box, &QCheckBox::clicked, this, [this, id] {
        if (!ending_) {
            OnControl(id, Notify::Clicked);
        }
    });
    return box;
}

QRadioButton* Dialog::AddRadio(int id, const QString& text, const QRect& rect, bool groupStart) {
    auto* radio = new QRadioButton(text);
    AddControl(id, radio);
    radio->setGeometry(MapDialogRect(rect));
    // The first radio of a dialog opens a group even without groupStart. Controls of other kinds
    // added in between do not end the group.
    if (groupStart || !lastGroup_) {
        lastGroup_ = new QButtonGroup(this);
    }
    // The control id doubles as the id within the group, which is what RadioGroup reads back.
    lastGroup_->addButton(radio, id);
    groupOfRadio_.insert(id, lastGroup_);
    connect(radio, &QRadioButton::clicked, this, [this, id] {
        if (!ending_) {
            OnControl(id, Notify::Clicked);
        }
    });
    return radio;
}

QLineEdit* Dialog::AddEdit(int id, const QRect& rect) {
    auto* edit = new QLineEdit;
    AddControl(id, edit);
    edit->setGeometry(MapDialogRect(rect));
    // textEdited, unlike textChanged, stays silent when SetItemText fills the field.
    connect(edit, &QLineEdit::textEdited, this, [this, id] {
        if (!ending_) {
            OnControl(id, Notify::Changed);
        }
    });
    return edit;
}

QLabel* Dialog::AddStatic(int id, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // a name or a path from a file shows as it is
    AddControl(id, label);
    label->setGeometry(MapDialogRect(rect));
    return label;
}

void Dialog::AddGroupBox(const QString& text, const QRect& rect) {
    auto* box = new QGroupBox(text);
    AddControl(0, box);
    box->setGeometry(MapDialogRect(rect));
    // Goes behind its siblings, so that controls added before the box are neither covered nor cut
    // off from the mouse.
    box->lower();
}

QWidget* Dialog::Control(int id) const {
    return controls_.value(id);
}

int Dialog::ControlId(const QObject* control) const {
    if (!control) {
        return 0;
    }
    const QVariant id = control->property(IdProperty);
    // The property alone is not enough: a removed control still carries it, and a widget of
    // another dialog may have the same number. The id counts only while controls_ maps it to this
    // very widget.
    return id.isValid() && controls_.value(id.toInt()) == control ? id.toInt() : 0;
}

QString Dialog::ObjectNameOf(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

// The QAbstractButton branch serves push buttons, check boxes and radios alike. An unknown id
// gives a null control, which fails each cast, so nothing happens.
void Dialog::SetItemText(int id, const QString& text) {
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

QString Dialog::ItemText(int id) const {
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

void Dialog::SetCheck(int id, int32_t state) {
    QWidget* control = Control(id);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // Any state other than 0 and 2 counts as checked.
        box->setCheckState(state == 0   ? Qt::Unchecked
                           : state == 2 ? Qt::PartiallyChecked
                                        : Qt::Checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // An exclusive group refuses to clear its checked radio: clearing is done with the
        // group open for the moment.
        QButtonGroup* group = groupOfRadio_.value(id);
        if (state == 0 && group && radio->isChecked()) {
            group->setExclusive(false);
            radio->setChecked(false);
            group->setExclusive(true);
        } else {
            // Checking a radio makes its group clear the one checked before.
            radio->setChecked(state != 0);
        }
    }
}

int32_t Dialog::Check(int id) const {
    QWidget* control = Control(id);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        switch (box->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 1;
        }
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        return radio->isChecked() ? 1 : 0;
    }
    return 0;
}

// Any member's id finds the group, and the answer lists the whole of it in the order the radios
// were added; Radio counts its index along this list. An id outside every group gives an empty
// list.
std::vector<int> Dialog::RadioGroup(int firstId) const {
    std::vector<int> ids;
    const QButtonGroup* group = groupOfRadio_.value(firstId);
    if (!group) {
        return ids;
    }
    for (QAbstractButton* button : group->buttons()) {
        ids.push_back(group->id(button));
    }
    return ids;
}

void Dialog::EnableItem(int id, bool enabled) {
    if (QWidget* control = Control(id)) {
        control->setEnabled(enabled);
    }
}

void Dialog::SetReadOnly(int id, bool readOnly) {
    if (auto* edit = ControlAs<QLineEdit>(id)) {
        edit->setReadOnly(readOnly);
    }
}

void Dialog::FocusItem(int id) {
    if (QWidget* control = Control(id)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void Dialog::SetTimer(int id, int milliseconds) {
    // Without this, a second call would leave the earlier Qt timer running with no entry in
    // timers_ to stop it by.
    KillTimer(id);
    const int qtId = startTimer(milliseconds);
    // startTimer answers 0 when it fails; nothing is recorded then and TimerRunning stays false.
    // Otherwise the two maps mirror each other: id 5 under Qt's 17 is 5 -> 17 in one and 17 -> 5
    // in the other.
    if (qtId != 0) {
        timers_.insert(id, qtId);
        timerIds_.insert(qtId, id);
    }
}

void Dialog::KillTimer(int id) {
    const auto at = timers_.find(id);
    if (at == timers_.end()) {
        return;
    }
    killTimer(at.value());
    timerIds_.remove(at.value());
    // Erased last, because the lines above still read Qt's id through the iterator.
    timers_.erase(at);
}

// The same DoDataExchange serves both directions. When a value fails, members read before it in
// the pass already hold their new values.
bool Dialog::UpdateData(bool saving) {
    DataExchange exchange(*this, saving);
    DoDataExchange(exchange);
    return !exchange.failed();
}

int Dialog::WindowTitleWidth(const QString& title) {
    if (title.isEmpty()) {
        return 0;
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // A window manager puts an icon and three buttons beside the title.
    return fm.horizontalAdvance(title) + 5 * fm.height();
}

int32_t Dialog::MessageBox(const QString& text, uint32_t type) {
    if (Application* app = Application::Instance()) {
        // Goes through the application's virtual method, so an override there also receives the
        // dialogs' messages.
        return app->MessageBox(text, type);
    }
    return RunMessageBox(this, text, QString(), type);
}

void Dialog::OnOK() {
    // A refused value leaves the dialog open, with the focus on the field that failed.
    if (UpdateData(true)) {
        EndDialog(IdOk);
    }
}

void Dialog::OnCancel() {
    EndDialog(IdCancel);
}

void Dialog::OnControl(int, Notify) {}

void Dialog::OnTimer(int) {}

void Dialog::showEvent(QShowEvent* event) {
    // Covers a dialog opened with show() instead of DoModal.
    ensureInitialised();
    // EndDialog left this set; clearing it lets the same dialog be shown again with its
    // notifications working.
    ending_ = false;
    QDialog::showEvent(event);
}

void Dialog::timerEvent(QTimerEvent* event) {
    const auto at = timerIds_.find(event->timerId());
    if (at == timerIds_.end()) {
        QDialog::timerEvent(event);
        return;
    }
    // The id is passed by value, so OnTimer may kill or restart its own timer.
    OnTimer(at.value());
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    const bool focusIn = event->type() == QEvent::FocusIn;
    if (!ending_ && (focusIn || event->type() == QEvent::FocusOut)) {
        // A window deactivated (a message box over the dialog) or a popup leaves the focus
        // where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const int id = ControlId(watched);
        if (id != 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            OnControl(id, focusIn ? Notify::SetFocus : Notify::KillFocus);
        }
    }
    // The filter only watches: the event goes on to the control whether or not it was reported.
    return QDialog::eventFilter(watched, event);
}

// Qt calls this and reject itself, for example reject on Escape, so those ways out pass through
// the same virtual methods as the buttons.
void Dialog::accept() {
    OnOK();
}

void Dialog::reject() {
    OnCancel();
}

} // namespace ruv::qt
