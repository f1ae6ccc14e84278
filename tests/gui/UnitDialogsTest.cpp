// The units dialogs driven headless: sample lines, presets and user slots, the checks of OK,
// what is stored, and Cancel.
#include "GuiFixture.h"

#include "core/Regions.h"
#include "core/UnitsModel.h"
#include "core/WideText.h"
#include "frontend/UnitDialogRules.h"
#include "frontend/UnitDialogs.h"
#include "platform/qt/AnsiText.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>

namespace ruv::test {
namespace {

// Table-driven: a row passes when UnitSampleLine gives exactly its text. One SI unit is divided by
// the factor, so 0.01 gives 1 / 0.01 = 100.00 cm. Angles divide a full turn instead, 6.2832 /
// 0.0174533 = 360, and time reads the other way round, one unit in seconds. A factor of zero or
// below gives the error text rather than a division.
TEST(UnitSampleLine, ShowsWhatOneUnitAmountsTo) {
    struct Case {
        UnitSample sample;
        std::string line;
    };
    // Sets only what the cases share. The unit index, the SI symbol and the force sign keep their
    // defaults unless a case sets them afterwards.
    const auto sample = [](UnitSampleKind kind, double factor, const std::string& symbol,
                           int32_t decimals = 2, int32_t formatIndex = 0) {
        UnitSample s;
        s.kind = kind;
        s.factor = factor;
        s.symbol = symbol;
        s.decimals = decimals;
        s.formatIndex = formatIndex;
        return s;
    };
    // The symbol is written as two literals because a hex escape takes in every hex digit after
    // it: in one literal the C would become part of the escape.
    UnitSample celsius = sample(UnitSampleKind::Temperature, 273.15,
                                "\xB0"
                                "C");
    celsius.unitIndex = 1;
    UnitSample derived = sample(UnitSampleKind::Derived, 1.0e7, "kN/cm\xB2", 3, 2);
    derived.siSymbol = "N/m\xB2";
    // With one decimal, 1 / 1000 kN rounds to 0.0, and the requested sign still stands before both
    // numbers.
    UnitSample signedForce = sample(UnitSampleKind::Force, 1000, "kN", 1);
    signedForce.forceSign = 1;
    const std::vector<Case> cases = {
        {sample(UnitSampleKind::Length, 0.01, "cm"), "1.00 metro = 100.00 cm"},
        {sample(UnitSampleKind::Length, 0.0254, "'"), "1.00 metro = 39.37 '"},
        {sample(UnitSampleKind::Angle, 0.01745329251994329, "GssD", 4),
         "1 angolo giro = 360.0000 GssD"},
        {sample(UnitSampleKind::Angle, 0.01570796326794896, "GcsD", 4),
         "1 angolo giro = 400.0000 GcsD"},
        {celsius, "0.00 \xB0K = -273.15 \xB0"
                  "C"},
        {sample(UnitSampleKind::Time, 60, "min"), "1.00 min = 60.00 secondi"},
        {sample(UnitSampleKind::Mass, 1000, "ton", 3), "1.000 kg = 0.001 ton"},
        {signedForce, "+1.0 N = +0.0 kN"},
        // The derived dialog keeps the trailing zeros of its mixed format.
        {derived, "1.00 N/m\xB2 = 1.00e-07 kN/cm\xB2"},
        {sample(UnitSampleKind::Length, 0, "ft"), "Fattore di scala errato!"},
        {sample(UnitSampleKind::Force, -9.81, "kgf"), "Fattore di scala errato!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitSampleLine(c.sample), c.line);
    }
}

// The data layer's records at their defaults, and a robot for one dialog.
class UnitDialogs : public ::testing::Test {
protected:
    // The records live in regions shared by the whole process, so each test resets them here and
    // does not depend on what an earlier one stored.
    void SetUp() override {
        ResetInterfaceRegion();
        InterfaceRegionDefaults();
        UnitRecordDefaults();
        ResetDocumentRegion();
        UnitsMenuEntries();
    }
    void open(qt::Dialog& dialog) {
        // Set before anything else, since control, text and ended all work through this pointer.
        // The window must be active before the tests go on, because an edit gets the keyboard
        // focus only in an active window.
        dialog_ = &dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    template <typename T> T* control(int id) {
        // Looks the control up by the object name derived from its id. A missing one is reported
        // with that id and null is returned; EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        T* found = dialog_->findChild<T*>(qt::Dialog::ObjectNameOf(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    void click(int id) { control<QAbstractButton>(id)->click(); }
    // Types into an edit as the user does (replacing its text), and stays there.
    void typeOnly(int id, const QString& text) {
        // Selecting everything makes the first key replace the old text. The focus is polled for,
        // as it may arrive only after events are processed.
        QLineEdit* edit = control<QLineEdit>(id);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The same, then leaves the edit.
    void type(int id, const QString& text) {
        // Many checks depend on the edit being left, so the focus goes to Cancel. Cancel is only
        // focused, not pressed, and the dialog stays open.
        typeOnly(id, text);
        control<QWidget>(qt::IdCancel)->setFocus();
        QTRY_VERIFY(!control<QLineEdit>(id)->hasFocus());
    }
    QString text(int id) { return dialog_->ItemText(id); }
    // Converted to the ANSI bytes, because the expected lines hold the degree and square signs as
    // single bytes.
    std::string sample() { return qt::ToAnsi(text(unitctl::Sample)); }
    // Visibility tells that the dialog closed, by OK or by Cancel alike; which of the two it was
    // is read from result().
    bool ended() const { return !dialog_->isVisible(); }

    // Message boxes are collected in boxes. The list grows through a test until the test clears
    // it, so the expected counts below are running totals.
    Answers answers;
    ScriptedDialogs dialogs;
    // Not owned: it points at a dialog local to the test that called open.
    qt::Dialog* dialog_ = nullptr;
};

// Walks one dialog through the user slot, the presets, the refusals and the final store. The steps
// build on each other: a refused OK must leave the dialog open for the next entry, and the stored
// record is compared only at the end.
TEST_F(UnitDialogs, LengthKeepsTheUserEntriesRefusesFactorZeroAndStoresCentimetres) {
    CUnitaMisuraLin dialog;
    open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Unit\u00e0 di Misura Lineare"));
    click(1504); // "&Utente"
    type(unitctl::Factor, "0.3048");
    type(unitctl::Name, "piedi");
    type(unitctl::Symbol, "ft");
    // 1 / 0.3048 = 3.2808, shown with two decimals.
    EXPECT_EQ(sample(), "1.00 metro = 3.28 ft");
    click(1500); // "m&etri"
    EXPECT_EQ(text(unitctl::Symbol), "m");
    // A preset locks its factor. The user choice unlocks it again and brings back the three typed
    // entries, which the visit to the preset must not overwrite.
    EXPECT_TRUE(control<QLineEdit>(unitctl::Factor)->isReadOnly());
    click(1504);
    EXPECT_EQ(text(unitctl::Factor), "0.3048");
    EXPECT_EQ(text(unitctl::Name), "piedi");
    EXPECT_EQ(text(unitctl::Symbol), "ft");
    EXPECT_FALSE(control<QLineEdit>(unitctl::Factor)->isReadOnly());

    // A factor of 0: the sample line says so and OK refuses it with 20237.
    type(unitctl::Factor, "0");
    EXPECT_EQ(sample(), "Fattore di scala errato!");
    click(qt::IdOk);
    // ASSERT rather than EXPECT, because the next line indexes the list.
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(qt::ToAnsi(answers.boxes[0].text), LoadAnsiString(20237));
    EXPECT_FALSE(ended());
    // Above 0 but beyond what a document may hold: the range is given.
    for (const char* outside : {"1e31", "1e-31"}) {
        answers.boxes.clear();
        type(unitctl::Factor, outside);
        click(qt::IdOk);
        ASSERT_EQ(answers.boxes.size(), 1u) << outside;
        EXPECT_EQ(answers.boxes[0].text,
                  QStringLiteral("ATTENZIONE! Fattore di scala non valido. Inserire un valore "
                                 "compreso tra 1e-30 e 1e+30."))
            << outside;
        EXPECT_FALSE(ended());
    }
    // After this, the refusal of 0 adds one box and the text that is no number adds the second,
    // which gives the two counted below.
    answers.boxes.clear();
    type(unitctl::Factor, "0");
    click(qt::IdOk);
    // A factor that is no number is refused as the parameter pages refuse one, naming the
    // field.
    typeOnly(unitctl::Factor, "1x");
    // click() does not move the focus, so the edit has not been left and it is OK itself that must
    // read the text and refuse it.
    click(qt::IdOk);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes.back().text,
              QStringLiteral("ATTENZIONE! Valore non valido nel campo \"Fattore\".\nScrivere un "
                             "numero, con la virgola o il punto per i decimali (ad esempio 2,5)."));
    EXPECT_EQ(answers.boxes.back().caption, QStringLiteral("Attenzione"));
    EXPECT_TRUE(control<QLineEdit>(unitctl::Factor)->hasFocus());
    EXPECT_FALSE(ended());
    // None of the refused confirmations reached the record: it still holds its default choice.
    EXPECT_EQ(LoadUnitData(LengthUnitCode).choice, 1);
    // A decimal comma reads as the parameter pages read it, in the sample line too.
    type(unitctl::Factor, "2,54");
    // 1 / 2.54 = 0.3937. Had the reading stopped at the comma, the factor would be 2 and the line
    // would say 0.50.
    EXPECT_EQ(sample(), "1.00 metro = 0.39 ft");
    EXPECT_EQ(answers.boxes.size(), 2u);
    // Leaves a valid user factor that differs from the preset chosen next, so a stored 0.01 can
    // only come from the preset.
    type(unitctl::Factor, "2");

    click(1501); // "&centimetri"
    EXPECT_EQ(sample(), "1.00 metro = 100.00 cm");
    click(qt::IdOk);
    EXPECT_TRUE(ended());
    EXPECT_EQ(dialog.result(), qt::IdOk);
    const UnitData length = LoadUnitData(LengthUnitCode);
    EXPECT_EQ(length.choice, 2);
    EXPECT_EQ(length.factor, 0.01);
    EXPECT_EQ(UnitSymbolText(length), "cm");
    EXPECT_EQ(UnitNameText(length), "centimetri");
    // The derived lengths of choice 2 followed; the document counts as changed.
    EXPECT_EQ(UnitSymbolText(LoadUnitData(1102)), "cm\xB2");
    // Starts at 1, so that the 0 expected below must really have been loaded.
    int32_t clean = 1;
    LoadValueGV(&clean, gv::CleanFlag);
    EXPECT_EQ(clean, 0);
}

// The two systems keep separate entries: what is typed under International must come back after a
// visit to Technical, which shows its own symbol and unlocks the newton factor instead.
TEST_F(UnitDialogs, ForceKeepsEachSystemsUserEntriesAndStoresTheTechnicalChoice) {
    CUnitaMisuraForza dialog;
    open(dialog);
    click(1106); // International "&Utente"
    type(unitctl::Factor, "10");
    type(unitctl::Symbol, "daN");
    click(unitctl::Technical);
    EXPECT_EQ(text(unitctl::Symbol), "kgf");
    EXPECT_FALSE(control<QWidget>(1108)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(unitctl::KgfToNewton)->isReadOnly());
    click(unitctl::International);
    EXPECT_EQ(text(unitctl::Symbol), "daN");
    EXPECT_EQ(text(unitctl::Factor), "10");
    EXPECT_TRUE(control<QLineEdit>(unitctl::KgfToNewton)->isReadOnly());

    click(unitctl::Technical);
    // The kilogram-force factor is held to the same rule as the others: zero spoils the sample
    // line and stops OK, here with its own message and the focus put back on that field.
    type(unitctl::KgfToNewton, "0");
    EXPECT_EQ(sample(), "Fattore di scala errato!");
    click(qt::IdOk);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(qt::ToAnsi(answers.boxes[0].text), LoadAnsiString(20246));
    EXPECT_TRUE(control<QLineEdit>(unitctl::KgfToNewton)->hasFocus());
    type(unitctl::KgfToNewton, "9.80665");
    click(qt::IdOk);
    ASSERT_TRUE(ended());
    const UnitData force = LoadUnitData(ForceUnitCode);
    EXPECT_EQ(force.choice, 11);
    // The technical choice keeps factor 1 and puts the newtons in the second factor. The derived
    // record combines them: 1 * 9.80665.
    EXPECT_EQ(force.factor, 1);
    EXPECT_EQ(force.secondFactor, 9.80665);
    EXPECT_EQ(UnitSymbolText(force), "kgf");
    // The composed concentrated force is in newtons per kilogram force.
    EXPECT_EQ(LoadUnitData(1401).factor, 9.80665);
}

TEST_F(UnitDialogs, DerivedShowsTheCurrentBaseUnitsAndCancelLeavesTheRecord) {
    UnitData length = LoadUnitData(LengthUnitCode);
    length.factor = 0.01;
    SetUnitSymbol(length, "cm");
    StoreUnitData(LengthUnitCode, length); // no recompute: the stress record is still in m
    // Taken after the length was changed, so the comparison at the end shows only what the dialog
    // did.
    const UnitData before = LoadUnitData(1410);
    CUnitaMisuraDerivata dialog;
    dialog.SetUnitCode(1410);
    open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Unit\u00e0 di Misura Tensioni"));
    EXPECT_EQ(qt::ToAnsi(text(unitctl::Symbol)), "N/cm\xB2");
    // The dialog works from the current base units: one N/cm² is 1 / (0.01 * 0.01) = 10000 N/m².
    // The sample then is 1 / 10000 = 0.0001, which two decimals show as 0.00.
    EXPECT_EQ(text(unitctl::Factor), "10000");
    EXPECT_EQ(sample(), "1.00 N/m\xB2 = 0.00 N/cm\xB2");
    click(unitctl::DerivedSi);
    EXPECT_EQ(qt::ToAnsi(text(unitctl::Symbol)), "N/m\xB2");
    click(qt::IdCancel);
    EXPECT_TRUE(ended());
    EXPECT_EQ(dialog.result(), qt::IdCancel);
    // Neither the values shown on opening nor the switch to SI may reach the record once Cancel is
    // pressed.
    const UnitData after = LoadUnitData(1410);
    EXPECT_EQ(after.factor, before.factor);
    EXPECT_EQ(UnitSymbolText(after), UnitSymbolText(before));
}

TEST_F(UnitDialogs, AngleStoresTheTypedSymbolButOpensWithTheDefaultOne) {
    {
        // The first dialog lives in its own block, so it is gone before the second one opens and
        // only the record carries anything over.
        CUnitaMisuraAng dialog;
        open(dialog);
        // In radians the factor is 1, so the full turn is 2 * pi = 6.2832 itself.
        EXPECT_EQ(sample(), "1 angolo giro = 6.2832 rad");
        click(1180); // "&sessadecimali"
        EXPECT_EQ(sample(), "1 angolo giro = 360.0000 GssD");
        type(unitctl::Symbol, "deg");
        EXPECT_EQ(sample(), "1 angolo giro = 360.0000 deg");
        click(qt::IdOk);
        ASSERT_TRUE(ended());
    }
    const UnitData angle = LoadUnitData(AngleUnitCode);
    EXPECT_EQ(angle.choice, 2);
    EXPECT_EQ(UnitSymbolText(angle), "deg");
    EXPECT_EQ(UnitNameText(angle), "gradi sessadecimali");
    EXPECT_EQ(angle.format, 0); // angles are always fixed; the byte is left alone
    CUnitaMisuraAng again;
    open(again);
    // The stored choice is kept but the stored "deg" is not shown: the edit opens with the
    // preset's own symbol.
    EXPECT_EQ(text(unitctl::Symbol), "GssD");
    click(1181);
    EXPECT_EQ(sample(), "1 angolo giro = 400.0000 GcsD");
}

// Time and temperature have no record in the data layer: a store of the test's own.
UnitRecordAccess ownStore(UnitData& record) {
    // Loading returns a copy and storing overwrites the caller's record, held by reference, so
    // that record must outlive the dialog. The unit code is ignored, as one store serves one
    // record.
    return {[&record](int32_t) { return record; },
            [&record](int32_t, const UnitData& data) { record = data; }};
}

TEST_F(UnitDialogs, TimeRefusesFactorZeroWithTheFocusOnTheFactor) {
    UnitData record;
    record.factor = 60;
    record.choice = 2;
    record.format = 1;
    record.decimals = 2;
    SetUnitSymbol(record, "min");
    CUnitaMisuraTempo dialog(nullptr, ownStore(record));
    open(dialog);
    EXPECT_EQ(sample(), "1.00 min = 60.00 secondi");
    click(1503); // "&Utente": the record's own values
    // A negative factor is refused with one box, and the focus must return to the factor even
    // though it was on Cancel.
    type(unitctl::Factor, "-1");
    click(qt::IdOk);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(control<QLineEdit>(unitctl::Factor)->hasFocus());
    EXPECT_FALSE(ended());
    type(unitctl::Factor, "86400");
    type(unitctl::Symbol, "d");
    click(qt::IdOk);
    ASSERT_TRUE(ended());
    // The choices count from 1 in radio order, so radio 1503 is stored as 4.
    EXPECT_EQ(record.choice, 4);
    EXPECT_EQ(record.factor, 86400);
    EXPECT_EQ(UnitSymbolText(record), "d");
}

// Values outside the dialog's range are brought into it on opening, and OK then stores the
// corrected ones: choice 9 becomes 5, the user choice, and 12 decimals become 8. The factor is
// valid and passes through unchanged.
TEST_F(UnitDialogs, ARecordWhoseChoiceNamesNoRadioOpensOnTheUserChoice) {
    UnitData record;
    record.factor = 0.5;
    record.choice = 9; // as a damaged units file may leave it
    record.format = 1;
    record.decimals = 12;
    SetUnitSymbol(record, "xx");
    CUnitaMisuraLin dialog(nullptr, ownStore(record));
    open(dialog);
    EXPECT_TRUE(control<QAbstractButton>(1504)->isChecked());
    EXPECT_EQ(text(unitctl::Factor), "0.5");
    EXPECT_TRUE(control<QAbstractButton>(1143)->isChecked()); // 8 decimals at most
    click(qt::IdOk);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.choice, 5);
    EXPECT_EQ(record.decimals, 8);
    EXPECT_EQ(record.factor, 0.5);
}

// For temperatures the factor field holds an offset, not a divisor: the sample subtracts it, 0 -
// 273.15, and OK stores 273.15 in the record.
TEST_F(UnitDialogs, TemperatureStoresTheOffsetOfItsChoice) {
    UnitData record;
    record.choice = 1;
    record.format = 1;
    record.decimals = 2;
    CUnitaMisuraTemperatura dialog(nullptr, ownStore(record));
    open(dialog);
    EXPECT_EQ(sample(), "0.00 \xB0K = 0.00 \xB0K");
    click(1501);
    EXPECT_EQ(sample(), "0.00 \xB0K = -273.15 \xB0"
                        "C");
    click(qt::IdOk);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.choice, 2);
    EXPECT_EQ(record.factor, 273.15);
    EXPECT_EQ(UnitSymbolText(record), "\xB0"
                                      "C");
    EXPECT_EQ(UnitNameText(record), "\xB0 centigradi");
}

} // namespace
} // namespace ruv::test
