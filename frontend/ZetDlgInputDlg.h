// The parameter dialog: one row of an InputDescriptor shown as a form of labelled edits, check
// boxes and radio groups built at run time, with the button modes of the plain page, the
// wizard, the print selection and the refreshed page. What the user's actions do to the row
// is decided by the widget-free page rules; the checks, texts and units come through one
// hooks object, so that the setup program binds its own.
#pragma once

#include "frontend/pagerules/PageRules.h"
#include "frontend/pagerules/PageUnits.h"
#include "model/InputDescriptor.h"
#include "platform/qt/Dialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ruv {

// What the dialog asks of the program around it. Every member has the main program's binding
// by default: the data side's callbacks, LoadTextByCode and the units model.
struct InputDialogHooks {
    pagerules::PageCallbacks callbacks = pagerules::DataSideCallbacks();
    // The text colour (0x00BBGGRR) of an editable edit (row and item 1-based).
    std::function<int32_t(const InputDescriptor& descriptor, int32_t row, int32_t item)> cellColor;
    std::function<std::string(int32_t code)> text;
    std::function<pagerules::ItemUnit(int32_t unitCode)> unit;
    // "Stampante..." in print mode; empty: command 57606 to the frame that owns the dialog.
    std::function<void()> printSetup;

    InputDialogHooks();
};

// An item's edit: keys with Ctrl but the letters go to the dialog instead of the edit.
class CZetDlgEdit : public QLineEdit {
public:
    std::function<void(int key)> onCtrlKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An item's check box or radio. A radio is a check box drawn as a radio that a click always
// checks: the page rules, not the widget, clear the rest of its group.
class CZetDlgButton : public QCheckBox {
public:
    CZetDlgButton(bool radio, int32_t itemIndex);
    int32_t itemIndex;
    int32_t takingFocus = 0;
    std::function<void(int32_t itemIndex, int id)> onItemFocus;
    bool isRadio() const { return radio_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& position) const override;

private:
    bool radio_;
};

// Control ids of the dialog (template 20012) and of the items (i = 0..19).
namespace inputctl {
constexpr int SampleEdit = 1000;
constexpr int SampleCheck = 1001;
constexpr int SampleRadio = 1002;
constexpr int SampleNextRadio = 1003;
constexpr int SampleLabel = 1018;
constexpr int Title = 1019;
constexpr int MessageLine = 1020;
constexpr int Ok = 1004;
constexpr int Cancel = 1005;
constexpr int Back = 1006;
constexpr int Next = 1007;
constexpr int Finish = 1008;
constexpr int WizardCancel = 1009;
constexpr int PrintOk = 1010;
constexpr int PrintCancel = 1011;
constexpr int Printer = 1012;
constexpr int Edit = 2000;
constexpr int CheckBox = 2020;
constexpr int Radio = 2040;
constexpr int Label = 2060;
constexpr int Suffix = 2080;
} // namespace inputctl

class CZetDlgInputDlg : public qt::Dialog {
public:
    explicit CZetDlgInputDlg(QWidget* parent = nullptr, InputDialogHooks hooks = {});

    // Set by the caller before DoModal. The dialog works on row 1 of the row buffer.
    InputDescriptor* descriptor = nullptr;
    // Per item: format, unit symbol and factor (the offset for 1500).
    pagerules::PageUnits units{};
    int32_t wizard = 0;
    int32_t printMode = 0;
    int32_t refreshMode = 0;
    int32_t finishEnabled = 1;
    int32_t backEnabled = 1;
    int32_t nextEnabled = 1;

    // Every item's unit through the hooks.
    void ResolveUnits();
    // The button mode from ShowInputDialog's flags (bit 0 clear: wizard; bits 2, 3, 4 the
    // enabled wizard buttons; bit 5 print mode; bit 6 refresh mode).
    void SetButtonMode(int32_t flags);

    // The display text of a real of an item (row and item 1-based), and a typed value into
    // internal units in place.
    virtual std::string FormatReal(int32_t row, int32_t item, double value);
    virtual void ToInternalUnits(int32_t row, int32_t item, double& value);

    int currentControl() const { return currentControl_; }
    int initialControl() const { return initialControl_; }
    uint32_t modified() const { return modified_; }
    int averageCharWidth() const { return averageCharWidth_; }

protected:
    void OnInitDialog() override;
    void OnControl(int id, qt::Notify what) override;
    void OnTimer(int id) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Esc and the window's close button are Annulla on a page of a wizard (print pages
    // included), so that no page of one holds the user; a plain page ends through its buttons.
    void reject() override;

private:
    struct Metrics {
        int editHeight = 0;
        int labelOffset = 0;
        int checkHeight = 0;
        int gap = 0;
        int groupGap = 0;
        int checkLeft = 0;
        int margin = 0;
    };
    struct Measured {
        int width = 0;
        int labelColumn = 0;
        int titleHeight = 0;
    };
    struct Built {
        int width = 0;
        int bottom = 0;
        int gap = 0;
    };

    int itemCount() const;
    int32_t controlOf(int item) const;
    int64_t valueOf(int item) const;
    std::string captionOf(int item);
    Metrics metrics() const;
    Measured MeasurePage();
    // Pixels of an edit that shows that many digits whole; of a check box with its caption.
    int editWidth(int characters) const;
    int checkBoxWidth(const std::string& caption) const;
    Built BuildControls();
    void layoutWindow(const Built& built);
    void RefreshValues();
    void SetInitialFocus();
    void ShowHelp(int item);
    // tell: a refused text is explained in a message box.
    bool ValidateEdit(int item, bool tell = true);
    // reason None: the cell check refused the value and told the user itself.
    void refuseEdit(int item, int32_t start, int32_t length, bool deferred,
                    pagerules::Refusal reason);
    void afterCellCheck(int32_t answer);
    void Confirm(int id);
    void RebuildControls();
    void destroyItemControls();
    void onItemCtrlKey(int key);
    void applyTabOrder();
    // The buttons of the page's mode, and the one Return presses (0 none).
    std::vector<int> modeButtons() const;
    int defaultButton() const;
    void markRadioMnemonics();

    InputDialogHooks hooks_;
    int averageCharWidth_ = 0;
    int currentControl_ = 0;
    int initialControl_ = 0;
    uint32_t modified_ = 0;
    int32_t validating_ = 0;
    bool rebuilding_ = false;
    bool refusalPending_ = false;
};

} // namespace ruv
