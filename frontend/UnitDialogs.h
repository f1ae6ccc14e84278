// The dialogs in which the user chooses the unit of one quantity: length, angle, force, time,
// mass, temperature and any derived quantity. Each works on a copy of one unit record and
// stores it on OK; the base-unit dialogs then recompute the derived units that follow them.
#pragma once

#include "core/UnitsModel.h"
#include "frontend/UnitDialogRules.h"
#include "platform/qt/Dialog.h"

#include <array>
#include <functional>
#include <string>

namespace ruv {

// Where a dialog takes its record from and puts it back: the data layer's records unless the
// caller gives another store (time, mass and temperature have no record there).
struct UnitRecordAccess {
    std::function<UnitData(int32_t)> load = LoadUnitData;
    std::function<void(int32_t, const UnitData&)> store = StoreUnitData;
};

// Control ids shared by the dialogs.
namespace unitctl {
constexpr int Name = 1116;
constexpr int Symbol = 1117;
constexpr int Factor = 1121;
constexpr int Sample = 1122;
constexpr int KgfToNewton = 1127;
constexpr int Fixed = 1111;
constexpr int Exponential = 1113;
constexpr int Mixed = 1114;
constexpr int Decimals0 = 1124;
constexpr int Sign = 1342;
constexpr int International = 1007;
constexpr int Technical = 1008;
constexpr int FirstUnit = 1500; // length, time, mass, temperature
constexpr int DerivedSi = 1000;
constexpr int AngleRadians = 1179;
} // namespace unitctl

// The parts every units dialog has: record, store, format and decimals groups, sign box,
// sample line and buttons.
class UnitDialogBase : public qt::Dialog {
public:
    int32_t unitCode() const { return code_; }
    const UnitData& record() const { return record_; }

protected:
    UnitDialogBase(QWidget* parent, int32_t code, int32_t captionId, UnitRecordAccess access);

    // Layout pieces in dialog units; each answers the bottom edge.
    int addUnitRadios(int firstId, const std::vector<const char*>& texts, int top);
    int addFormatGroup(int top);
    int addDecimalsGroup(int top);
    int addSignBox(int top);
    int addLabelledEdit(const char* label, int id, int top, int width);
    // The name, symbol and factor edits of a unit the user may type.
    int addNameSymbolFactor(int top);
    void finishLayout(int top);
    // The sample line from the current members.
    void updateSample();
    virtual UnitSample sample() const = 0;
    // The sample of the kind with the current format, decimals and sign.
    UnitSample formatSample(UnitSampleKind kind) const;
    // Format, decimals and sign from the record copy.
    void readFormat();
    // Stores the record copy; the base dialogs recompute the derived units.
    void storeAndClose(bool recompute);
    void showMessage(int32_t textId);
    // The message of a factor refused: textId for one not above 0, else the same words with
    // the range a unit's factor must lie in.
    void showFactorMessage(int32_t textId, double factor);
    // A factor not above 0 is refused with its message; true then.
    bool factorRefused(double factor, bool focusFactor);
    // Name, symbol, factor, decimals, format and sign into the record copy.
    void writeRecord(const std::string& name, const std::string& symbol, double factor);
    // A format, decimals or sign click, or an edit of the sample left: the sample line anew.
    void refreshSample(int id, qt::Notify what);
    // A real field read as the parameter pages read one (a decimal comma or point), and
    // refused with their message naming the field by its label.
    void exchangeReal(qt::DataExchange& exchange, int id, double& value, const char* label);

    int32_t code_;
    UnitData record_;
    UnitRecordAccess access_;
    int32_t formatIndex_ = 0;
    int32_t decimalsIndex_ = 2;
    int32_t forceSign_ = 0;
    bool busy_ = false; // a handler is running: notifications caused by it are not handled
};

// Length, time, mass and derived units: presets, a user choice with its typed factor, name and
// symbol (kept while the dialog is open), format and decimals.
class UserUnitDialog : public UnitDialogBase {
protected:
    UserUnitDialog(QWidget* parent, int32_t code, int32_t captionId, UnitRecordAccess access,
                   int firstRadio, const std::vector<const char*>& radios, UnitSampleKind kind,
                   bool focusFactorOnError);

    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
    void OnControl(int id, qt::Notify what) override;
    UnitSample sample() const override;

    // The preset of an index below userIndex() into factor, name and symbol.
    virtual void applyPreset(int32_t index);
    virtual bool recomputesDerived() const { return true; }
    int32_t userIndex() const { return radioCount_ - 1; }
    void applySelection();

    int firstRadio_;
    int32_t radioCount_;
    UnitSampleKind kind_;
    bool focusFactorOnError_;
    int32_t unitIndex_ = 0;
    std::string symbol_, name_;
    double factor_ = 1;
    std::string userSymbol_, userName_;
    double userFactor_ = 1;
};

class CUnitaMisuraLin : public UserUnitDialog {
public:
    explicit CUnitaMisuraLin(QWidget* parent = nullptr, UnitRecordAccess access = {});
};

class CUnitaMisuraTempo : public UserUnitDialog {
public:
    explicit CUnitaMisuraTempo(QWidget* parent = nullptr, UnitRecordAccess access = {});
};

class CUnitaMisuraMassa : public UserUnitDialog {
public:
    explicit CUnitaMisuraMassa(QWidget* parent = nullptr, UnitRecordAccess access = {});
};

class CUnitaMisuraDerivata : public UserUnitDialog {
public:
    explicit CUnitaMisuraDerivata(QWidget* parent = nullptr, UnitRecordAccess access = {});
    // The derived code, set before the dialog runs.
    void SetUnitCode(int32_t code) { code_ = code; }

protected:
    void OnInitDialog() override;
    void applyPreset(int32_t index) override;
    bool recomputesDerived() const override { return false; }
    UnitSample sample() const override;
};

class CUnitaMisuraForza : public UnitDialogBase {
public:
    explicit CUnitaMisuraForza(QWidget* parent = nullptr, UnitRecordAccess access = {});

protected:
    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
    void OnControl(int id, qt::Notify what) override;
    UnitSample sample() const override;

private:
    struct UserSlots {
        double factor = 1;
        std::string name, symbol;
    };
    void applySelection();
    void saveUserSlots(int32_t system);
    int32_t& indexOf(int32_t system) { return system == 0 ? internationalIndex_ : technicalIndex_; }

    int32_t system_ = 0; // 0 International, 1 technical
    int32_t internationalIndex_ = 0;
    int32_t technicalIndex_ = 0;
    std::array<UserSlots, 2> user_;
    std::string symbol_, name_;
    double factor_ = 1;
    double kgfToNewton_ = 9.81;
};

class CUnitaMisuraAng : public UnitDialogBase {
public:
    explicit CUnitaMisuraAng(QWidget* parent = nullptr, UnitRecordAccess access = {});

protected:
    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
    void OnControl(int id, qt::Notify what) override;
    UnitSample sample() const override;

private:
    void takeChoice(int32_t index);

    std::array<std::string, 4> symbols_;
    int32_t unitIndex_ = 0;
    std::string symbol_;
};

class CUnitaMisuraTemperatura : public UnitDialogBase {
public:
    explicit CUnitaMisuraTemperatura(QWidget* parent = nullptr, UnitRecordAccess access = {});

protected:
    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
    void OnControl(int id, qt::Notify what) override;
    UnitSample sample() const override;

private:
    int32_t unitIndex_ = 0;
};

} // namespace ruv
