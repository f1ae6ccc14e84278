// The units dialogs: layout, opening from the record, presets and user slots, sample line and
// the checks of OK.
#include "frontend/UnitDialogs.h"

#include "core/WideText.h"
#include "frontend/FrontTexts.h"
#include "frontend/pagerules/FieldRules.h"
#include "frontend/pagerules/ItemCodec.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MessageBoxes.h"
#include "report/TextHelpers.h"

#include <algorithm>
#include <utility>

namespace ruv {

namespace {
using RadioList = std::vector<std::pair<int, const char*>>;

// Runs the dialogs in which the user picks a unit, its number format and its sign rule. On
// opening, a dialog loads a working copy of the record, turns it into member values and pushes
// those to the controls with UpdateData(false). A click or a lost focus pulls the controls back
// with UpdateData(true), applies the choice and redraws the sample line from the members. OK
// checks the values, completes the record and stores it; until then changes stay in the working
// copy, so Annulla drops them.
constexpr int32_t LengthCaption = 20000;
constexpr int32_t AngleCaption = 20001;
constexpr int32_t ForceCaption = 20002;
constexpr int32_t DerivedCaption = 20003;
constexpr int32_t TimeCaption = 20013;
constexpr int32_t MassCaption = 20014;
constexpr int32_t TemperatureCaption = 20015;
constexpr int32_t BadFactorMessage = 20237;
constexpr const char* FactorLabel = "Fattore";
constexpr const char* KgfToNewtonLabel = "kgfToN";
constexpr int32_t BadKgfMessage = 20246;
constexpr int32_t AngleNameFirst = 20254;
constexpr int32_t TemperatureNameFirst = 20289;
constexpr int32_t TemperatureSymbolFirst = 20318;
// Matches the nine radios of DecimalRadios, which stand for 0 to 8 decimals.
constexpr int32_t MaxDecimals = 8;
// The user unit is the third radio in both force systems, after two presets.
constexpr int32_t UserIndexOfForce = 2;

constexpr int LeftColumn = 7;
constexpr int LeftWidth = 100;
constexpr int RightColumn = 115;
constexpr int RightWidth = 110;
constexpr int EditColumn = 50;

// The ids have a gap after the first, so membership is tested against this table and not by a
// range. The position is the number of decimals.
const std::array<int, 9> DecimalRadios = {1124, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143};

// The guard of a handler: notifications that the handler itself causes (focus moved by a
// message box or by a refused value) are not handled again.
class Busy {
public:
    // entered_ is taken from the flag before the body raises it, so a nested Busy on the same flag
    // sees true and reports that it did not enter.
    explicit Busy(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~Busy() {
        // Only the guard that raised the flag lowers it; a nested one would otherwise open the
        // handler while the outer call is still running.
        if (entered_) {
            flag_ = false;
        }
    }
    // A copy would lower the flag a second time, possibly during a later handler.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

// Shortens a text to what the record's field takes; shorter texts pass unchanged.
std::string cut(const std::string& text, std::size_t length) {
    return text.substr(0, std::min(text.size(), length));
}

// A record may hold a number with no radio, such as 12, which becomes 8.
int32_t clampDecimals(int32_t decimals) {
    return std::clamp(decimals, 0, MaxDecimals);
}

bool isDecimalsRadio(int id) {
    return std::find(DecimalRadios.begin(), DecimalRadios.end(), id) != DecimalRadios.end();
}

bool isFormatRadio(int id) {
    return id == unitctl::Fixed || id == unitctl::Exponential || id == unitctl::Mixed;
}

int addRadioGroup(qt::Dialog& dialog, const char* caption, const RadioList& radios, int left,
                  int top, int width) {
    // The frame takes 14 units plus 12 for each radio, so three radios give 50. Starting at 7, the
    // group returns 7 + 50 + 4 = 61 as the top of the next one.
    const int height = 14 + 12 * static_cast<int>(radios.size());
    dialog.AddGroupBox(qt::FromAnsi(caption), QRect(left, top, width, height));
    for (std::size_t i = 0; i < radios.size(); ++i) {
        dialog.AddRadio(radios[i].first, qt::FromAnsi(radios[i].second),
                        QRect(left + 7, top + 11 + 12 * static_cast<int>(i), width - 14, 10),
                        i == 0);
    }
    return top + height + 4;
}

// Ids run upwards from firstId in list order. The click handlers depend on this when they test a
// range of ids.
RadioList numberedRadios(int firstId, const std::vector<const char*>& texts) {
    RadioList radios;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        radios.emplace_back(firstId + static_cast<int>(i), texts[i]);
    }
    return radios;
}

uint8_t flagsOf(int32_t sign) {
    return sign != 0 ? UnitFlagPlusSign : uint8_t{0};
}
} // namespace

// ---- UnitDialogBase -------------------------------------------------------------------------

UnitDialogBase::UnitDialogBase(QWidget* parent, int32_t code, int32_t captionId,
                               UnitRecordAccess access)
    : qt::Dialog(parent), code_(code), access_(std::move(access)) {
    setWindowTitle(qt::FromAnsi(LoadAnsiString(captionId)));
    SetWidenToFitTexts(true);
}

int UnitDialogBase::addUnitRadios(int firstId, const std::vector<const char*>& texts, int top) {
    return addRadioGroup(*this, "Unit\xE0", numberedRadios(firstId, texts), LeftColumn, top,
                         LeftWidth);
}

// The order of the radios fixes formatIndex_: 0 fixed, 1 exponential, 2 mixed. The record holds
// the same value plus 1.
int UnitDialogBase::addFormatGroup(int top) {
    return addRadioGroup(*this, "Formato",
                         {{unitctl::Fixed, "&Decimale"},
                          {unitctl::Exponential, "Esponen&ziale"},
                          {unitctl::Mixed, "Mis&to"}},
                         RightColumn, top, RightWidth);
}

int UnitDialogBase::addDecimalsGroup(int top) {
    constexpr int Height = 38;
    AddGroupBox(QStringLiteral("Decimali"), QRect(RightColumn, top, RightWidth, Height));
    for (std::size_t i = 0; i < DecimalRadios.size(); ++i) {
        // Five radios fit in a row, so number 7 lands in column 2 of row 1, at x = 115 + 7 + 40 =
        // 162.
        const int column = static_cast<int>(i % 5);
        const int row = static_cast<int>(i / 5);
        AddRadio(DecimalRadios[i], QString::number(i),
                 QRect(RightColumn + 7 + 20 * column, top + 11 + 12 * row, 18, 10), i == 0);
    }
    return top + Height + 4;
}

int UnitDialogBase::addSignBox(int top) {
    AddCheckBox(unitctl::Sign, QStringLiteral("&Forza segno +"),
                QRect(RightColumn, top, RightWidth, 10));
    return top + 14;
}

// The label has id 0 because it is not addressed again. It sits 2 units lower than the edit so
// that the texts line up.
int UnitDialogBase::addLabelledEdit(const char* label, int id, int top, int width) {
    AddStatic(0, qt::FromAnsi(label), QRect(LeftColumn, top + 2, EditColumn - LeftColumn - 2, 8));
    AddEdit(id, QRect(EditColumn, top, width, 12));
    return top + 16;
}

int UnitDialogBase::addNameSymbolFactor(int top) {
    top = addLabelledEdit("Nome", unitctl::Name, top, RightColumn + RightWidth - EditColumn);
    top = addLabelledEdit("Simbolo", unitctl::Symbol, top, 80);
    top = addLabelledEdit(FactorLabel, unitctl::Factor, top, 80);
    // The limits keep the user from typing more than the record can hold. They can be set only
    // after the edits have been created above.
    ControlAs<QLineEdit>(unitctl::Name)->setMaxLength(UnitNameUnits);
    ControlAs<QLineEdit>(unitctl::Symbol)->setMaxLength(UnitSymbolUnits);
    return top;
}

// Comes last in each constructor, since the template height is derived from where the rows above
// ended.
void UnitDialogBase::finishLayout(int top) {
    AddStatic(unitctl::Sample, QString(), QRect(LeftColumn, top, RightColumn + RightWidth - 7, 10));
    AddButton(qt::IdOk, QStringLiteral("OK"), QRect(62, top + 16, 50, 14), true);
    AddButton(qt::IdCancel, QStringLiteral("Annulla"), QRect(120, top + 16, 50, 14));
    SetTemplateSize(RightColumn + RightWidth + 7, top + 36);
}

void UnitDialogBase::updateSample() {
    // sample() is answered by the concrete dialog and reads its members, not the controls, so
    // typed values must have been pulled in first.
    SetItemText(unitctl::Sample, qt::FromAnsi(UnitSampleLine(sample())));
}

// Fills in just the format part; the dialogs add factor, symbol and whatever else their line
// needs.
UnitSample UnitDialogBase::formatSample(UnitSampleKind kind) const {
    UnitSample s;
    s.kind = kind;
    s.formatIndex = formatIndex_;
    s.decimals = decimalsIndex_;
    s.forceSign = forceSign_;
    return s;
}

void UnitDialogBase::readFormat() {
    decimalsIndex_ = clampDecimals(record_.decimals);
    // Back from the record's count from 1 to the radio index from 0; writeRecord adds the 1 again.
    formatIndex_ = record_.format - 1;
    // Keeps the masked bit as it is, so the sign is tested for being nonzero, not for being 1.
    forceSign_ = record_.flags & UnitFlagPlusSign;
}

void UnitDialogBase::storeAndClose(bool recompute) {
    // The record is stored before the recomputation, which receives no argument and so has to find
    // the new values already in place.
    access_.store(code_, record_);
    if (recompute) {
        RecomputeDerivedUnits();
    }
    EndDialog(qt::IdOk);
}

void UnitDialogBase::showMessage(int32_t textId) {
    MessageBox(qt::FromAnsi(LoadAnsiString(textId)), 0);
}

void UnitDialogBase::showFactorMessage(int32_t textId, double factor) {
    // Zero, negatives and NaN get the full text, including its advice. A positive factor outside
    // the limits gets the text with the allowed range in place of the advice.
    if (!(factor > 0)) {
        showMessage(textId);
        return;
    }
    const QString text = qt::FromAnsi(LoadAnsiString(textId));
    // The advice starts at this word. If the text does not contain it, the search gives -1 and the
    // whole text is kept before the range.
    const qsizetype advice = text.indexOf(QLatin1String("Inserire"));
    MessageBox(text.left(advice < 0 ? text.size() : advice) +
                   QString::fromUtf8(fronttexts::FactorRange)
                       .arg(QString::number(LeastBaseUnitFactor, 'g'),
                            QString::number(GreatestBaseUnitFactor, 'g')),
               0);
}

// Returns true when OK must stop. The dialog then stays open with the typed values.
bool UnitDialogBase::factorRefused(double factor, bool focusFactor) {
    // What a file may hold: a unit typed here is never one that its document cannot bring back.
    if (BaseUnitFactorFits(factor)) {
        return false;
    }
    showFactorMessage(BadFactorMessage, factor);
    // The focus is moved after the message box has closed, so that the box cannot take it away
    // again.
    if (focusFactor) {
        FocusItem(unitctl::Factor);
    }
    return true;
}

// Leaves choice and secondFactor alone; each caller sets those it uses. The flags byte is replaced
// as a whole.
void UnitDialogBase::writeRecord(const std::string& name, const std::string& symbol,
                                 double factor) {
    SetUnitName(record_, name);
    SetUnitSymbol(record_, symbol);
    record_.factor = factor;
    record_.decimals = static_cast<uint8_t>(decimalsIndex_);
    record_.format = static_cast<uint8_t>(formatIndex_ + 1);
    record_.flags = flagsOf(forceSign_);
}

void UnitDialogBase::refreshSample(int id, qt::Notify what) {
    const bool clicked = what == qt::Notify::Clicked;
    // Lists just the events that can alter the sample line. The name is absent because no sample
    // shows it.
    const bool refresh =
        (clicked && (isFormatRadio(id) || isDecimalsRadio(id) || id == unitctl::Sign)) ||
        (what == qt::Notify::KillFocus &&
         (id == unitctl::Symbol || id == unitctl::Factor || id == unitctl::KgfToNewton));
    // A refused number leaves the old sample standing. After a good one the controls are written
    // back, so the fields show the values as they were understood.
    if (refresh && UpdateData(true)) {
        updateSample();
        UpdateData(false);
    }
}

void UnitDialogBase::exchangeReal(qt::DataExchange& exchange, int id, double& value,
                                  const char* label) {
    // Filling the control, and any pass after an earlier field has failed, go through the stock
    // exchange; the stricter parsing below is for reading alone.
    if (!exchange.saving() || exchange.failed()) {
        exchange.Real(id, value);
        return;
    }
    std::string text = qt::ToAnsi(ItemText(id));
    // Trailing blanks are dropped so that "2.5 " reads as 2.5. Blanks in front are left to the
    // parser.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    double read = 0.0;
    const pagerules::ParseResult parse = pagerules::ReadReal(text, read);
    if (!parse.accepted) {
        // The member keeps its former value on a refusal, and the failure makes UpdateData(true)
        // return false to the handler.
        exchange.Fail(
            id,
            qt::FromAnsi(pagerules::RefusalMessage(Code(CellType::Real64), 0, label, parse.reason)),
            QString::fromLatin1(pagerules::RefusalCaption));
        return;
    }
    value = read;
}

// ---- UserUnitDialog -------------------------------------------------------------------------

UserUnitDialog::UserUnitDialog(QWidget* parent, int32_t code, int32_t captionId,
                               UnitRecordAccess access, int firstRadio,
                               const std::vector<const char*>& radios, UnitSampleKind kind,
                               bool focusFactorOnError)
    : UnitDialogBase(parent, code, captionId, std::move(access)), firstRadio_(firstRadio),
      radioCount_(static_cast<int32_t>(radios.size())), kind_(kind),
      focusFactorOnError_(focusFactorOnError) {
    const int left = addUnitRadios(firstRadio, radios, 7);
    // The calls run from the inside out: the format group starts at 7 and ends at 61, the decimals
    // end at 103 and the sign box at 117.
    const int right = addSignBox(addDecimalsGroup(addFormatGroup(7)));
    // The edits start below the taller column. With five unit radios the left one ends at 7 + 74 +
    // 4 = 85, so the right one's 117 decides and they start at 121.
    finishLayout(addNameSymbolFactor(std::max(left, right) + 4) + 4);
}

void UserUnitDialog::OnInitDialog() {
    record_ = access_.load(code_);
    // The user slots are filled from the record even when it names a preset, so switching to the
    // user choice starts from the values in force at opening.
    userFactor_ = record_.factor;
    userName_ = UnitNameText(record_);
    userSymbol_ = UnitSymbolText(record_);
    readFormat();
    // A choice that names no radio (a damaged record) opens on the user choice, which keeps
    // the record's own factor.
    unitIndex_ =
        record_.choice >= 1 && record_.choice <= radioCount_ ? record_.choice - 1 : userIndex();
    // Needs the format already read, because it also redraws the sample. It sets members only, so
    // UpdateData(false) has to follow.
    applySelection();
    UpdateData(false);
}

void UserUnitDialog::DoDataExchange(qt::DataExchange& exchange) {
    exchange.Radio(firstRadio_, unitIndex_);
    exchange.Radio(unitctl::Fixed, formatIndex_);
    exchange.Radio(unitctl::Decimals0, decimalsIndex_);
    exchange.Check(unitctl::Sign, forceSign_);
    exchange.Text(unitctl::Name, name_);
    exchange.Text(unitctl::Symbol, symbol_);
    // The factor comes last, so when it is refused the radios and texts have already been copied
    // into the members. A handler that gives up must restore the index itself.
    exchangeReal(exchange, unitctl::Factor, factor_, FactorLabel);
}

// An index without a preset leaves factor, name and symbol as they were. For lengths, index 3
// gives the factor 0.0254.
void UserUnitDialog::applyPreset(int32_t index) {
    const std::vector<UnitPreset>& presets = UnitPresets(code_);
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) {
        return;
    }
    const UnitPreset& preset = presets[static_cast<std::size_t>(index)];
    factor_ = preset.factor;
    name_ = LoadAnsiString(preset.nameId);
    symbol_ = LoadAnsiString(preset.symbolId);
}

void UserUnitDialog::applySelection() {
    const bool user = unitIndex_ == userIndex();
    if (user) {
        factor_ = userFactor_;
        name_ = userName_;
        symbol_ = userSymbol_;
    } else {
        applyPreset(unitIndex_);
    }
    // Texts loaded or composed here have not passed through the length-limited edits, so they are
    // cut to the record's sizes.
    symbol_ = cut(symbol_, UnitSymbolUnits);
    name_ = cut(name_, UnitNameUnits);
    // A preset's fields can be read but not edited; they open for the user choice alone.
    for (const int id : {unitctl::Symbol, unitctl::Factor, unitctl::Name}) {
        SetReadOnly(id, !user);
    }
    updateSample();
}

void UserUnitDialog::OnControl(int id, qt::Notify what) {
    Busy busy(busy_);
    if (!busy.entered()) {
        return;
    }
    const bool clicked = what == qt::Notify::Clicked;
    if (clicked && id >= firstRadio_ && id < firstRadio_ + radioCount_) {
        // Taken before UpdateData(true), which overwrites unitIndex_ with the radio just clicked.
        const int32_t previous = unitIndex_;
        if (!UpdateData(true)) {
            // The typed factor was refused, so the choice goes back to the earlier radio, whose
            // fields are still on display.
            unitIndex_ = previous;
            SetCheck(firstRadio_ + previous, 1);
            return;
        }
        // What was typed is kept when the user choice is left, so returning to it brings the
        // values back. This must precede applySelection, which overwrites them.
        if (previous == userIndex()) {
            userFactor_ = factor_;
            userName_ = name_;
            userSymbol_ = symbol_;
        }
        applySelection();
        UpdateData(false);
        return;
    }
    refreshSample(id, what);
}

void UserUnitDialog::OnOK() {
    Busy busy(busy_);
    // A factor that cannot be parsed keeps the dialog open, as does an OK that arrives while
    // another handler is running.
    if (!busy.entered() || !UpdateData(true)) {
        return;
    }
    if (factorRefused(factor_, focusFactorOnError_)) {
        return;
    }
    writeRecord(name_, symbol_, factor_);
    // The record counts choices from 1: the fourth radio, index 3, is stored as 4.
    record_.choice = static_cast<uint8_t>(unitIndex_ + 1);
    storeAndClose(recomputesDerived());
}

UnitSample UserUnitDialog::sample() const {
    UnitSample s = formatSample(kind_);
    s.factor = factor_;
    s.symbol = symbol_;
    return s;
}

// The radios must follow the order of UnitPresets for this code, with the user choice after them.
// A bad factor here brings the message without moving the focus.
CUnitaMisuraLin::CUnitaMisuraLin(QWidget* parent, UnitRecordAccess access)
    : UserUnitDialog(parent, LengthUnitCode, LengthCaption, std::move(access), unitctl::FirstUnit,
                     {"m&etri", "&centimetri", "&millimetri", "&pollici", "&Utente"},
                     UnitSampleKind::Length, false) {}

CUnitaMisuraTempo::CUnitaMisuraTempo(QWidget* parent, UnitRecordAccess access)
    : UserUnitDialog(parent, TimeUnitCode, TimeCaption, std::move(access), unitctl::FirstUnit,
                     {"&secondi", "&minuti", "&ore", "&Utente"}, UnitSampleKind::Time, true) {}

CUnitaMisuraMassa::CUnitaMisuraMassa(QWidget* parent, UnitRecordAccess access)
    : UserUnitDialog(parent, MassUnitCode, MassCaption, std::move(access), unitctl::FirstUnit,
                     {"&kilogrammi", "&tonnellate", "&Utente"}, UnitSampleKind::Mass, true) {}

// The code passed here is 0, so code_ must be given the quantity's own code before the dialog
// opens: the title, the record and the texts are all looked up by it.
CUnitaMisuraDerivata::CUnitaMisuraDerivata(QWidget* parent, UnitRecordAccess access)
    : UserUnitDialog(parent, 0, DerivedCaption, std::move(access), unitctl::DerivedSi,
                     {"&Principali", "&Definite", "&Utente"}, UnitSampleKind::Derived, true) {}

void CUnitaMisuraDerivata::OnInitDialog() {
    std::string caption = LoadAnsiString(DerivedCaption);
    // The caption is a template whose %S takes the name of the quantity being edited.
    ReplaceToken(caption, "%S", LoadAnsiString(UnitCaptionTextId(code_)), 0);
    setWindowTitle(qt::FromAnsi(caption));
    UserUnitDialog::OnInitDialog();
}

// Index 0 is the SI unit itself, hence factor 1. The other preset is composed from the base units,
// which fills factor and symbol together. The name belongs to the quantity and is the same for
// both.
void CUnitaMisuraDerivata::applyPreset(int32_t index) {
    if (index == 0) {
        factor_ = 1;
        symbol_ = LoadAnsiString(UnitSiSymbolTextId(code_));
    } else {
        ComposeDerivedUnit(code_, factor_, symbol_);
    }
    name_ = LoadAnsiString(UnitNameTextId(code_));
}

UnitSample CUnitaMisuraDerivata::sample() const {
    UnitSample s = UserUnitDialog::sample();
    // The derived sample starts from the SI symbol, which the other kinds have written into their
    // templates.
    s.siSymbol = LoadAnsiString(UnitSiSymbolTextId(code_));
    return s;
}

// ---- CUnitaMisuraForza ----------------------------------------------------------------------

namespace {
// The id of the first radio in each list, by which the exchange addresses the group. It is not the
// lowest id of the group.
constexpr int InternationalFirst = 1108;
constexpr int TechnicalFirst = 1109;
// The position in the list is the index, not the id, which runs downwards here: 1108 is index 0,
// 1106 is index 2.
const RadioList InternationalRadios = {{1108, "&Newton"}, {1107, "kiloNewton"}, {1106, "&Utente"}};
const RadioList TechnicalRadios = {{1109, "kg forza"}, {1112, "tonnellata"}, {1110, "&Utente"}};

// Returns 0 for a radio of the international list, 1 for the technical one and -1 for any other
// control.
int systemOfRadio(int id) {
    for (const auto& radio : InternationalRadios) {
        if (radio.first == id) {
            return 0;
        }
    }
    for (const auto& radio : TechnicalRadios) {
        if (radio.first == id) {
            return 1;
        }
    }
    return -1;
}
} // namespace

CUnitaMisuraForza::CUnitaMisuraForza(QWidget* parent, UnitRecordAccess access)
    : UnitDialogBase(parent, ForceUnitCode, ForceCaption, std::move(access)) {
    int left = addRadioGroup(*this, "Sistema",
                             {{unitctl::International, "&Sistema Internazionale"},
                              {unitctl::Technical, "Sistema &tecnico"}},
                             LeftColumn, 7, LeftWidth);
    // Each group starts where the last one ended: the first returns 49, this one 103 and the third
    // 157. That exceeds the right column's 117, so the edits begin at 161.
    left = addRadioGroup(*this, "Sistema Internazionale", InternationalRadios, LeftColumn, left,
                         LeftWidth);
    left = addRadioGroup(*this, "Sistema tecnico", TechnicalRadios, LeftColumn, left, LeftWidth);
    const int right = addSignBox(addDecimalsGroup(addFormatGroup(7)));
    const int top = addNameSymbolFactor(std::max(left, right) + 4);
    finishLayout(addLabelledEdit(KgfToNewtonLabel, unitctl::KgfToNewton, top, 80) + 4);
}

void CUnitaMisuraForza::OnInitDialog() {
    record_ = access_.load(code_);
    system_ = InTechnicalSystem(record_) ? 1 : 0;
    // The choices are 1 to 3 in the international system and 11 to 13 in the technical one, so the
    // last digit less 1 is the index: 12 gives 1. A 0 or 10 gives -1 and falls to the user unit.
    const int32_t index = record_.choice % 10 - 1;
    // Both groups get the same index, so the inactive one also has a valid radio when the system
    // is switched.
    internationalIndex_ = technicalIndex_ =
        index >= 0 && index <= UserIndexOfForce ? index : UserIndexOfForce;
    // The record's values belong to its own system only; the other system's user slots start from
    // their defaults.
    user_[static_cast<std::size_t>(system_)] = {record_.factor, UnitNameText(record_),
                                                UnitSymbolText(record_)};
    user_[static_cast<std::size_t>(1 - system_)] = {};
    kgfToNewton_ = record_.secondFactor;
    readFormat();
    applySelection();
    UpdateData(false);
}

void CUnitaMisuraForza::DoDataExchange(qt::DataExchange& exchange) {
    exchange.Radio(unitctl::International, system_);
    exchange.Radio(InternationalFirst, internationalIndex_);
    exchange.Radio(TechnicalFirst, technicalIndex_);
    exchange.Radio(unitctl::Fixed, formatIndex_);
    exchange.Radio(unitctl::Decimals0, decimalsIndex_);
    exchange.Check(unitctl::Sign, forceSign_);
    exchange.Text(unitctl::Name, name_);
    exchange.Text(unitctl::Symbol, symbol_);
    exchangeReal(exchange, unitctl::Factor, factor_, FactorLabel);
    exchangeReal(exchange, unitctl::KgfToNewton, kgfToNewton_, KgfToNewtonLabel);
}

void CUnitaMisuraForza::applySelection() {
    const int32_t index = indexOf(system_);
    const bool user = index == UserIndexOfForce;
    if (user) {
        const UserSlots& typed = user_[static_cast<std::size_t>(system_)];
        factor_ = typed.factor;
        name_ = typed.name;
        symbol_ = typed.symbol;
    } else {
        // Index 2 was handled above, so the index falls within the two presets of either table.
        const UnitPreset& preset = UnitPresets(
            system_ == 1 ? TechnicalForcePresets : ForceUnitCode)[static_cast<std::size_t>(index)];
        factor_ = preset.factor;
        name_ = LoadAnsiString(preset.nameId);
        symbol_ = LoadAnsiString(preset.symbolId);
    }
    symbol_ = cut(symbol_, UnitSymbolUnits);
    name_ = cut(name_, UnitNameUnits);
    for (const int id : {unitctl::Symbol, unitctl::Factor, unitctl::Name}) {
        SetReadOnly(id, !user);
    }
    // The newtons per kilogram-force matter in the technical system alone, so the field is locked
    // in the other.
    SetReadOnly(unitctl::KgfToNewton, system_ == 0);
    for (const auto& radio : InternationalRadios) {
        // Disabling the other system's radios ensures that a clicked unit radio belongs to the
        // active system.
        EnableItem(radio.first, system_ == 0);
    }
    for (const auto& radio : TechnicalRadios) {
        EnableItem(radio.first, system_ == 1);
    }
    updateSample();
}

// One set of slots per system, so a unit typed in one survives a visit to the other.
void CUnitaMisuraForza::saveUserSlots(int32_t system) {
    user_[static_cast<std::size_t>(system)] = {factor_, name_, symbol_};
}

void CUnitaMisuraForza::OnControl(int id, qt::Notify what) {
    Busy busy(busy_);
    if (!busy.entered()) {
        return;
    }
    const bool clicked = what == qt::Notify::Clicked;
    const int radioSystem = clicked ? systemOfRadio(id) : -1;
    const bool systemRadio = clicked && (id == unitctl::International || id == unitctl::Technical);
    if (radioSystem >= 0 || systemRadio) {
        // All three indices are saved because a refused number can leave any of them changed by
        // UpdateData(true).
        const int32_t previousSystem = system_;
        const int32_t previousInternational = internationalIndex_;
        const int32_t previousTechnical = technicalIndex_;
        if (!UpdateData(true)) {
            system_ = previousSystem;
            internationalIndex_ = previousInternational;
            technicalIndex_ = previousTechnical;
            // Writes the old choice back to every control, which also replaces the refused text
            // with the last good value.
            UpdateData(false);
            return;
        }
        if (radioSystem >= 0) {
            const int32_t previous = radioSystem == 0 ? previousInternational : previousTechnical;
            // Within one system, the typed values are saved if the user radio was the one being
            // left.
            if (previous == UserIndexOfForce) {
                saveUserSlots(radioSystem);
            }
        } else if (previousSystem != system_ &&
                   (previousSystem == 0 ? previousInternational : previousTechnical) ==
                       UserIndexOfForce) {
            // On a change of system the fields still hold the old system's values, so they go into
            // that system's slots. Waiting until after applySelection would save the new unit
            // instead.
            saveUserSlots(previousSystem);
        }
        applySelection();
        UpdateData(false);
        return;
    }
    refreshSample(id, what);
}

void CUnitaMisuraForza::OnOK() {
    Busy busy(busy_);
    if (!busy.entered() || !UpdateData(true)) {
        return;
    }
    if (factorRefused(factor_, true)) {
        return;
    }
    // Checked only where it takes part in the result; in the international system the locked value
    // cannot block OK.
    if (system_ == 1 && !BaseUnitFactorFits(kgfToNewton_)) {
        showFactorMessage(BadKgfMessage, kgfToNewton_);
        FocusItem(unitctl::KgfToNewton);
        return;
    }
    record_.secondFactor = kgfToNewton_;
    // The technical system adds 10 to the choice: its second radio is stored as 12, the
    // international second radio as 2. OnInitDialog undoes this.
    record_.choice =
        static_cast<uint8_t>(system_ == 1 ? technicalIndex_ + 11 : internationalIndex_ + 1);
    writeRecord(name_, symbol_, factor_);
    storeAndClose(true);
}

UnitSample CUnitaMisuraForza::sample() const {
    UnitSample s = formatSample(UnitSampleKind::Force);
    // Technical factors count kilograms-force, so they are multiplied to reach newtons. With
    // kgfToN at 9.81 the 1000 preset gives 9810 newtons per unit.
    s.factor = system_ == 1 ? factor_ * kgfToNewton_ : factor_;
    s.symbol = symbol_;
    return s;
}

// ---- CUnitaMisuraAng ------------------------------------------------------------------------

CUnitaMisuraAng::CUnitaMisuraAng(QWidget* parent, UnitRecordAccess access)
    : UnitDialogBase(parent, AngleUnitCode, AngleCaption, std::move(access)) {
    // Three radios with consecutive ids. There are no name or factor fields, because both follow
    // from the choice.
    const int left =
        addUnitRadios(unitctl::AngleRadians, {"&radianti", "&sessadecimali", "&centesimali"}, 7);
    const int right = addSignBox(addDecimalsGroup(7));
    const int top = addLabelledEdit("Simbolo", unitctl::Symbol, std::max(left, right) + 4, 80);
    ControlAs<QLineEdit>(unitctl::Symbol)->setMaxLength(UnitSymbolUnits);
    finishLayout(top + 4);
}

void CUnitaMisuraAng::OnInitDialog() {
    record_ = access_.load(code_);
    // A typed symbol is not offered again: every opening starts from the default symbols.
    symbols_ = {"rad", "GssD", "GcsD", "\xB0"};
    // A choice of 4 is accepted although it has no radio; anything outside 1 to 4 opens on
    // radians.
    unitIndex_ = record_.choice >= 1 && record_.choice <= 4 ? record_.choice - 1 : 0;
    decimalsIndex_ = clampDecimals(record_.decimals);
    forceSign_ = record_.flags & UnitFlagPlusSign;
    takeChoice(unitIndex_);
    UpdateData(false);
    updateSample();
}

// Writes choice, factor and symbol straight into the working record, so OnOK need not set choice
// or factor again. The index must be 0 to 3, as it addresses the symbols without a check.
void CUnitaMisuraAng::takeChoice(int32_t index) {
    unitIndex_ = index;
    record_.choice = static_cast<uint8_t>(index + 1);
    const std::vector<UnitPreset>& presets = UnitPresets(AngleUnitCode);
    // The fourth choice has a symbol but no factor of its own: the record keeps its factor.
    if (static_cast<std::size_t>(index) < presets.size()) {
        record_.factor = presets[static_cast<std::size_t>(index)].factor;
    }
    symbol_ = symbols_[static_cast<std::size_t>(index)];
    SetUnitSymbol(record_, symbol_);
}

void CUnitaMisuraAng::DoDataExchange(qt::DataExchange& exchange) {
    // Read through a copy, because with the fourth choice no radio is checked and the read gives a
    // negative index. That result is dropped, and unitIndex_ stays 3.
    int32_t index = unitIndex_;
    exchange.Radio(unitctl::AngleRadians, index);
    if (!exchange.saving() || index >= 0) {
        unitIndex_ = index;
    }
    exchange.Radio(unitctl::Decimals0, decimalsIndex_);
    exchange.Check(unitctl::Sign, forceSign_);
    exchange.Text(unitctl::Symbol, symbol_);
}

void CUnitaMisuraAng::OnControl(int id, qt::Notify what) {
    Busy busy(busy_);
    if (!busy.entered()) {
        return;
    }
    const bool clicked = what == qt::Notify::Clicked;
    if (clicked && id >= unitctl::AngleRadians && id < unitctl::AngleRadians + 3) {
        // Saved first, since the exchange moves unitIndex_ to the clicked radio while the symbol
        // field still belongs to the old one.
        const int32_t previous = unitIndex_;
        UpdateData(true);
        // Each choice remembers its own edited symbol for as long as the dialog is open.
        symbols_[static_cast<std::size_t>(previous)] = symbol_;
        takeChoice(id - unitctl::AngleRadians);
        UpdateData(false);
        updateSample();
        return;
    }
    if (what == qt::Notify::KillFocus && id == unitctl::Symbol) {
        UpdateData(true);
        symbols_[static_cast<std::size_t>(unitIndex_)] = symbol_;
        SetUnitSymbol(record_, symbol_);
        updateSample();
        return;
    }
    if (clicked && (isDecimalsRadio(id) || id == unitctl::Sign)) {
        UpdateData(true);
        record_.decimals = static_cast<uint8_t>(decimalsIndex_);
        // Only the sign bit changes; the record's other flags are carried over.
        record_.flags =
            static_cast<uint8_t>((record_.flags & ~UnitFlagPlusSign) | flagsOf(forceSign_));
        updateSample();
    }
}

void CUnitaMisuraAng::OnOK() {
    Busy busy(busy_);
    if (!busy.entered()) {
        return;
    }
    UpdateData(true);
    // The names lie at consecutive ids in the order of the choices, so index 2 loads 20256.
    SetUnitName(record_, LoadAnsiString(AngleNameFirst + unitIndex_));
    SetUnitSymbol(record_, symbol_);
    record_.decimals = static_cast<uint8_t>(decimalsIndex_);
    record_.flags = static_cast<uint8_t>((record_.flags & ~UnitFlagPlusSign) | flagsOf(forceSign_));
    storeAndClose(true);
}

UnitSample CUnitaMisuraAng::sample() const {
    // The angle has no format group: its index stays 0, the fixed format.
    UnitSample s = formatSample(UnitSampleKind::Angle);
    s.factor = record_.factor;
    // The offset comes unchanged from the record and is subtracted from the full turn in the
    // sample.
    s.secondFactor = record_.secondFactor;
    s.symbol = symbol_;
    return s;
}

// ---- CUnitaMisuraTemperatura ----------------------------------------------------------------

CUnitaMisuraTemperatura::CUnitaMisuraTemperatura(QWidget* parent, UnitRecordAccess access)
    : UnitDialogBase(parent, TemperatureUnitCode, TemperatureCaption, std::move(access)) {
    // The degree sign and the C are separate literals because C is a hex digit and would otherwise
    // be read as part of the escape.
    const int left = addUnitRadios(unitctl::FirstUnit,
                                   {"gradi &Kelvin (\xB0K)", "gradi &Centigradi (\xB0"
                                                             "C)"},
                                   7);
    const int right = addSignBox(addDecimalsGroup(addFormatGroup(7)));
    finishLayout(std::max(left, right) + 4);
}

void CUnitaMisuraTemperatura::OnInitDialog() {
    record_ = access_.load(code_);
    // Any choice other than 2 opens on kelvin.
    unitIndex_ = record_.choice == 2 ? 1 : 0;
    readFormat();
    UpdateData(false);
    updateSample();
}

void CUnitaMisuraTemperatura::DoDataExchange(qt::DataExchange& exchange) {
    exchange.Radio(unitctl::FirstUnit, unitIndex_);
    exchange.Radio(unitctl::Fixed, formatIndex_);
    exchange.Radio(unitctl::Decimals0, decimalsIndex_);
    exchange.Check(unitctl::Sign, forceSign_);
}

void CUnitaMisuraTemperatura::OnControl(int, qt::Notify what) {
    // Every control that can be clicked affects the sample, so the id is not looked at. No guard
    // is needed, as nothing here shows a message or moves the focus.
    if (what == qt::Notify::Clicked) {
        UpdateData(true);
        updateSample();
    }
}

void CUnitaMisuraTemperatura::OnOK() {
    UpdateData(true);
    // Clamped because a group with no radio checked could give an index outside the table.
    const auto index = static_cast<std::size_t>(std::clamp(unitIndex_, 0, 1));
    // One index selects name, symbol and offset: 1 takes texts 20290 and 20319 and 273.15. The
    // factor field holds an offset here, with 0 for kelvin, so no factor check is made.
    writeRecord(LoadAnsiString(TemperatureNameFirst + static_cast<int32_t>(index)),
                LoadAnsiString(TemperatureSymbolFirst + static_cast<int32_t>(index)),
                UnitPresets(TemperatureUnitCode)[index].factor);
    record_.choice = static_cast<uint8_t>(index + 1);
    storeAndClose(true);
}

UnitSample CUnitaMisuraTemperatura::sample() const {
    UnitSample s = formatSample(UnitSampleKind::Temperature);
    s.unitIndex = unitIndex_;
    s.symbol = LoadAnsiString(TemperatureSymbolFirst + (unitIndex_ == 1 ? 1 : 0));
    return s;
}

} // namespace ruv
