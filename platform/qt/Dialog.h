// The base of the program's dialogs laid out from templates: positions in dialog units of the
// dialog's font, controls addressed by numeric id (object name "ctl" + id, so that tests find
// them), notifications by id, timers by id, and the data exchange between controls and
// members with the framework's Italian messages.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::qt {

class Dialog;

// What happened to a control.
enum class Notify {
    Clicked,  // a button, check box or radio
    Changed,  // the user edited the text of an edit (never a change made by the program)
    SetFocus, // the control got the keyboard focus
    KillFocus // the control lost it
};

// One pass of the exchange: with saving, values are read from the controls into the members
// and checked; a value that fails shows the framework's message, puts the focus on its control
// and ends the pass (every later call does nothing); otherwise members are shown in controls.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool saving() const { return saving_; }
    bool failed() const { return failed_; }

    // Texts are Windows-1252.
    void Text(int id, std::string& value);
    // Saving: a text longer than count characters fails.
    void MaxChars(int id, const std::string& value, int count);
    // A real in the C locale's spelling, blanks around it allowed.
    void Real(int id, double& value);
    void Integer(int id, int32_t& value);
    // Saving: an integer outside minimum..maximum fails.
    void IntegerRange(int id, int32_t value, int32_t minimum, int32_t maximum);
    // 0 clear, 1 checked, 2 indeterminate.
    void Check(int id, int32_t& value);
    // Saving: a value the dialog read itself and refused, with its message box (the
    // dialog's own caption when caption is empty); the field gets the focus, its text
    // selected, and the exchange fails.
    void Fail(int id, const QString& message, const QString& caption = {});
    // The index of the checked radio of the group whose first radio is firstId (-1 none).
    void Radio(int firstId, int32_t& index);

private:
    void fail(int id, const QString& message, const QString& caption = {});

    Dialog& dialog_;
    bool saving_;
    bool failed_ = false;
};

class Dialog : public QDialog {
public:
    explicit Dialog(QWidget* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog modally (through the tests' responder when one is set); answers the
    // code given to EndDialog: 1 OK, 2 cancel, or the dialog's own codes.
    int DoModal();
    void EndDialog(int result);

    // Horizontal and vertical base units of the dialog's font (a quarter of the average
    // character width and an eighth of the character height are one dialog unit).
    QSize BaseUnits() const;
    QRect MapDialogRect(const QRect& dialogUnits) const;
    // The client area's size from dialog units.
    void SetTemplateSize(int width, int height);

    // Controls, created with the dialog as parent and its font, at a rectangle in dialog
    // units (MapDialogRect) or, for the Pixels variants, in pixels.
    QPushButton* AddButton(int id, const QString& text, const QRect& rect, bool isDefault = false);
    QCheckBox* AddCheckBox(int id, const QString& text, const QRect& rect, bool threeState = false);
    // groupStart begins a new exclusive group; otherwise the radio joins the last group.
    QRadioButton* AddRadio(int id, const QString& text, const QRect& rect, bool groupStart);
    QLineEdit* AddEdit(int id, const QRect& rect);
    QLabel* AddStatic(int id, const QString& text, const QRect& rect);
    // A frame with a caption around other controls (no id).
    void AddGroupBox(const QString& text, const QRect& rect);
    // Any widget made by the caller: id, font, notifications. Answers the widget.
    QWidget* AddControl(int id, QWidget* control);
    // Forgets the control of an id (the caller destroys it).
    void RemoveControl(int id);

    QWidget* Control(int id) const;
    template <typename T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    // The id of a control of this dialog; 0 for other widgets.
    int ControlId(const QObject* control) const;
    static QString ObjectNameOf(int id);

    void SetItemText(int id, const QString& text);
    QString ItemText(int id) const;
    // Check state of a check box or radio (0, 1, 2); for a radio, 0 leaves its group with
    // no checked radio when no other is checked.
    void SetCheck(int id, int32_t state);
    int32_t Check(int id) const;
    // The radios of the group that starts with firstId, in order.
    std::vector<int> RadioGroup(int firstId) const;
    void EnableItem(int id, bool enabled);
    void SetReadOnly(int id, bool readOnly);
    void FocusItem(int id);

    // A repeating timer that calls OnTimer(id) until killed; setting it again restarts it.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool TimerRunning(int id) const { return timers_.contains(id); }

    // Saving reads and checks the controls into the members; false when a value failed.
    bool UpdateData(bool saving);

    // The width a window needs for its title to show whole in a title bar: the title in a
    // bold application font and room for the frame's buttons.
    static int WindowTitleWidth(const QString& title);

    // A dialog laid out in dialog units is widened in proportion, with its controls, when a
    // caption would not show whole in the dialog font (dialog units only estimate text
    // widths). Set before the dialog is first shown; applied once, after OnInitDialog.
    void SetWidenToFitTexts(bool widen) { widenToFit_ = widen; }
    // The factor applied (1 when every text fitted).
    double WidenToFitTexts();

    // The framework's message box over this dialog (the program's title as caption).
    int32_t MessageBox(const QString& text, uint32_t type);

protected:
    // After the controls exist and before the dialog is first shown.
    virtual void OnInitDialog() {}
    virtual void DoDataExchange(DataExchange&) {}
    // Reads the controls (UpdateData) and ends with 1 when they passed.
    virtual void OnOK();
    virtual void OnCancel();
    // A control's notification; buttons 1 and 2 go to OnOK and OnCancel first.
    virtual void OnControl(int id, Notify what);
    virtual void OnTimer(int id);

    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void ensureInitialised();

    QHash<int, QWidget*> controls_;
    QHash<int, QButtonGroup*> groupOfRadio_;
    QButtonGroup* lastGroup_ = nullptr;
    QHash<int, int> timers_;   // our id -> Qt's
    QHash<int, int> timerIds_; // Qt's -> our id
    bool initialised_ = false;
    bool widenToFit_ = false;
    bool ending_ = false;
};

} // namespace ruv::qt
