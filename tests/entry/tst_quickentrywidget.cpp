/*
 * Drives the quick measurement page through what a user sees: fields are found by caption, values
 * are set or typed, buttons are clicked, and the hints, status line, results table and emitted
 * DriverRecord are compared with figures worked out by hand. A Page object builds a fresh widget
 * for a test or data row and answers the page's questions from a script instead of a dialog. Data
 * flows both ways: readings go in and leave as a record through recordCalculated, or a stored
 * record goes in through loadRecord and must fill the fields again. The page's defaults come from
 * QSettings, so that store is emptied before a test and has to be filled before the page is built
 * or cleared.
 */
#include "ui/theme.h"
#include "entry/quickentrywidget.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "support/unsavedquestion.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>

#include <memory>

namespace {

// Captions of the ten measurement fields, as the page shows them.
const char* const kRe = "Rₑ – voice coil DC resistance:";
// Captions are lookup keys compared as whole strings, so the double space before the dash and the
// subscript letters count. If the page's wording changes and the constant does not, field()
// returns null.
const char* const kFs = "fₛ  – free-air resonance:";
const char* const kVPeak = "V at peak (voltage across driver at fₛ):";
const char* const kF1 = "f₁  – lower side frequency (Z = Z₁):";
const char* const kF2 = "f₂  – upper side frequency (Z = Z₂):";
const char* const kDeltaM = "Δm  – added mass (plasticine):";
const char* const kFo = "f₀  – resonance with mass:";
const char* const kDd = "Dᵈ  – piston diameter (mid-surround):";
const char* const kVZmin = "V at Zmin – voltage at impedance minimum:";
const char* const kF3 = "f₃  – frequency at Zmin + 3 dB:";
const char* const kRs = "Series resistor R_s:";
const char* const kV = "Applied voltage V:";

// The doubled ampersand is how Qt writes a literal & in a button text, and text() returns it still
// doubled. The outer spaces belong to the match as well.
const char* const kCalculate = "  Calculate && Continue to Entry  ";

// Wraps one page and hands out its child widgets. The pointers belong to the widget, so they are
// valid only as long as the Page that returned them.
class Page
{
public:
    Page()
        : widget(std::make_unique<QuickEntryWidget>(nullptr))
    { }

    QuickEntryWidget* operator->() const { return widget.get(); }

    // The field of the form row whose caption reads exactly `caption`.
    template <class T>
    T* field(const char* caption) const
    {
        // The captions hold non-ASCII letters, so the bytes must be decoded as UTF-8 before they
        // can equal the label's text.
        const QString text = QString::fromUtf8(caption);
        const auto labels = widget->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->text() != text)
                continue;
            // A label knows nothing of its row, so the search goes up to the parent's form layout,
            // asks it for the label's position and takes the field item of the same row. The role
            // is an output the call requires; its value is not used.
            auto* form = qobject_cast<QFormLayout*>(label->parentWidget()->layout());
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(label, &row, &role);
            // The cast gives null when the row holds another kind of widget than T, so a caller
            // must name the right editor class, such as QDateEdit for the date.
            return qobject_cast<T*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
        // Null means that no label has this caption. The constructor test checks for it and prints
        // the caption; other callers dereference the result at once.
        return nullptr;
    }

    QDoubleSpinBox* spin(const char* caption) const { return field<QDoubleSpinBox>(caption); }
    // Goes through the spin box's own setValue, so range and decimals apply as they do to a user:
    // a value below the minimum is raised to it, and surplus decimals are rounded.
    void set(const char* caption, double value) const { spin(caption)->setValue(value); }

    // The button of this class whose text reads exactly `text`.
    template <class T>
    T* byText(const char* text) const
    {
        // The class is part of the search, so a radio button and a push button with the same text
        // would not be confused. The first match wins.
        const auto buttons = widget->findChildren<T*>();
        for (T* button : buttons) {
            if (button->text() == QString::fromUtf8(text))
                return button;
        }
        return nullptr;
    }
    QRadioButton* radio(const char* text) const { return byText<QRadioButton>(text); }
    QPushButton* button(const char* text) const { return byText<QPushButton>(text); }

    // The hint rows sit right below the reading they follow.
    QLabel* hintBelow(const char* caption, int offset) const
    {
        // Counts form rows from the reading: offset 1 is the row directly below it, offset 2 the
        // one after. A row inserted between a reading and its hints would make these lookups land
        // on the wrong label.
        QWidget* reading = spin(caption);
        auto* form = qobject_cast<QFormLayout*>(reading->parentWidget()->layout());
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(reading, &row, &role);
        // Each hint sits in a holder that keeps its place.
        return form->itemAt(row + offset, QFormLayout::SpanningRole)->widget()->findChild<QLabel*>();
    }
    // Both readings follow one pattern: the first row below shows the impedance computed from the
    // reading, the second the target voltage to look for next.
    QLabel* freeAirHint() const { return hintBelow(kVPeak, 1); }
    QLabel* sideTargetHint() const { return hintBelow(kVPeak, 2); }
    QLabel* zminHint() const { return hintBelow(kVZmin, 1); }
    QLabel* f3TargetHint() const { return hintBelow(kVZmin, 2); }

    QGroupBox* results() const
    {
        // findChildren also returns hidden widgets, so the group is found before there are
        // results, and tests can ask it whether it is hidden.
        const auto groups = widget->findChildren<QGroupBox*>();
        for (QGroupBox* group : groups) {
            if (group->title() == QLatin1String("Calculated Thiele/Small Parameters"))
                return group;
        }
        return nullptr;
    }
    QString result(int row) const
    {
        // Column 2 of the grid holds the values. Rows 1 to 14 are the parameters in the order
        // listed in resultsDisplay, with Qts in row 5, and row 15 is the resonance check.
        auto* grid = qobject_cast<QGridLayout*>(results()->layout());
        return qobject_cast<QLabel*>(grid->itemAtPosition(row, 2)->widget())->text();
    }

    // Found by object name, because its text changes with the outcome and is empty after a clear.
    QLabel* status() const { return widget->findChild<QLabel*>(QStringLiteral("quickStatus")); }

    // The page hides the holder of the two wiring buttons, not the buttons. isHidden() reports a
    // widget's own state, so asking the button would not tell that its parent is hidden.
    QWidget* wiringRow() const { return radio("Series wiring  (Reff = 2·Rₑ)")->parentWidget(); }

    void calculate() const { button(kCalculate)->click(); }

    // A complete, consistent measurement of an 8-inch woofer at V = 1, Rs = 50.
    void fillGoodMeasurement() const
    {
        set(kRe, 6.0);
        set(kFs, 50.0);
        set(kVPeak, 0.35);
        set(kF1, 40.0);
        set(kF2, 62.5);
        set(kDeltaM, 10.0);
        set(kFo, 40.0);
        set(kDd, 130.0);
        set(kVZmin, 0.115);
        set(kF3, 300.0);
    }

    // No question of the page may open a real dialog.
    ScriptedPrompts prompts;
    // Declared after prompts on purpose: members are built in order of declaration and destroyed
    // in reverse, so the scripted answers are in place for the whole life of the widget, its
    // constructor and destructor included.
    std::unique_ptr<QuickEntryWidget> widget;
};

// A record that carries results, so loading it shows the results group.
DriverRecord storedDriver()
{
    // The record holds SI units while the page shows practical ones: 0.0125 kg appears as 12.5 g
    // and 0.1325 m as 132.5 mm. The set-up differs from the page's defaults of 1 V, 50 Ω, RMS and
    // single coil, so a field that loading skipped would show.
    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2024, 3, 9);
    r.measured_by = QStringLiteral("Ann");
    // Leading spaces and a line break check that the notes are loaded exactly as stored.
    r.notes = QStringLiteral("  warm room\nsecond line");
    r.v_meas = 2.0;
    r.r_series = 100.0;
    // 1 stands for peak-to-peak and 0 for RMS. In dvc_wiring below, 1 stands for parallel and 0
    // for series.
    r.voltage_mode = 1;
    r.Re = 5.8;
    r.fs = 100.0;
    r.Zmax = 20.0;
    r.f1 = 80.0;
    r.f2 = 125.0;
    r.delta_m = 0.0125;
    r.fo = 80.0;
    r.Dd = 0.1325;
    r.Zmin = 6.0;
    r.f3 = 400.0;
    r.fs_verify = 100.0;
    // A Qts other than zero is what brings up the results group on loading; resultsDisplay sets it
    // to 0 to see the group hidden again.
    r.Qts = 0.4;
    r.Vas = 0.0305;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    return r;
}

} // namespace

// Qt Test runs init() before each test function, and again for each data row. A slot ending in
// _data fills the table for the slot of the same name; QFETCH reads it by column name, so name and
// type must agree in both places.
class TestQuickEntryWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void constructedFromSettings();
    void freeAirHints_data();
    void freeAirHints();
    void physicalHintsFollowSetupAndFormat();
    void hintsMoveNothing();
    void calculateHandsOnRecord();
    void validationFailure_data();
    void validationFailure();
    void resultsDisplay();
    void resonanceCheck_data();
    void resonanceCheck();
    void loadRecordFillsForm();
    void remeasurementKeepsDatasheetValues();
    void loadRecordFallbacks();
    void clearResetsEverything();
    void wiringRowFollowsDvc();
    void typedReadingsReachTheRecord_data();
    void typedReadingsReachTheRecord();
    void vAtZminKeepsEveryDigit_data();
    void clearAsksBeforeDroppingReadings_data();
    void clearAsksBeforeDroppingReadings();
    void vAtZminKeepsEveryDigit();
    void diameterAndNotesFromTheKeyboard();
};

void TestQuickEntryWidget::init()
{
    // Settings outlive a single test. Without this, the 2.5 V and 10 Ω stored by
    // constructedFromSettings would become the set-up of later pages, and the hand-worked figures
    // for 1 V and 50 Ω would no longer hold.
    QSettings().clear();
}

void TestQuickEntryWidget::constructedFromSettings()
{
    // The defaults must be stored before the Page below is created, since its constructor is what
    // reads them.
    QSettings settings;
    settings.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    settings.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("Bench 2"));
    settings.setValue(QStringLiteral("wizard/defaultVmeas"), 2.5);
    settings.setValue(QStringLiteral("wizard/defaultRs"), 10.0);
    settings.sync();
    Page page;

    QCOMPARE(page.field<QLineEdit>("Measured by:")->text(), QStringLiteral("Ann"));
    QCOMPARE(page.field<QDateEdit>("Date measured:")->date(), QDate::currentDate());
    QCOMPARE(page.field<QDateEdit>("Date measured:")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(page->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Bench 2"));
    QCOMPARE(page.spin(kV)->value(), 2.5);
    QCOMPARE(page.spin(kRs)->value(), 10.0);
    // The set-up boxes always hold a value: their minimum shows as a number.
    page.spin(kRs)->setValue(0);
    // Zero lies below the range, so the box moves to its minimum of 1 Ω. Comparing the text rather
    // than the value proves that this minimum is not replaced by a dash, as it is in the
    // measurement fields.
    QCOMPARE(page.spin(kRs)->text(), QStringLiteral("1.0 Ω"));
    QVERIFY(page.radio("RMS  (true-RMS meter / oscilloscope rms mode)")->isChecked());
    QVERIFY(page.radio("SVC – Single Voice Coil")->isChecked());
    QVERIFY(page.radio("Series wiring  (Reff = 2·Rₑ)")->isChecked());
    QVERIFY(page.wiringRow()->isHidden());
    QVERIFY(page.results()->isHidden());
    QVERIFY(page.freeAirHint()->isHidden());
    QVERIFY(page.zminHint()->isHidden());

    // Every measurement reads "—" until it is given.
    for (const char* caption : {kRe, kFs, kVPeak, kF1, kF2, kDeltaM, kFo, kDd, kVZmin, kF3}) {
        // Also guards the caption constants: a caption that finds no box is reported by name here,
        // before anything dereferences it.
        QDoubleSpinBox* box = page.spin(caption);
        QVERIFY2(box, caption);
        QCOMPARE(box->text(), QStringLiteral("—"));
    }
    // An unused result shows an en dash, while an empty measurement field shows the longer em
    // dash. The two look alike but do not compare equal.
    QCOMPARE(page.result(1), QStringLiteral("–"));
}

void TestQuickEntryWidget::freeAirHints_data()
{
    // An empty text in the column first means that both hints must be hidden. The column target
    // holds just the voltage, which the test inserts into the full sentence.
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("vPeak");
    QTest::addColumn<bool>("peakToPeak");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("target");

    // V = 1, Rs = 50. By hand: Zmax = 0.2·50/0.8 = 12.5, Z12 = √(6·12.5) =
    // 8.660254, target = 8.660254/58.660254 = 0.147634.
    const QString shown = QStringLiteral(
        "Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>12.50 Ω</b>  →  Z₁ = Z₂ = √(Rₑ · Zmax) = <b>8.660 Ω</b>");
    QTest::newRow("rms") << 6.0 << 0.2 << false << shown << "0.1476 V rms";
    // The number is the same as for rms: the reading and the applied voltage are taken in the same
    // format, so their ratio needs no conversion and only the unit changes.
    QTest::newRow("peak-to-peak") << 6.0 << 0.2 << true << shown << "0.1476 V pp";
    QTest::newRow("no Re") << 0.0 << 0.2 << false << QString() << QString();
    QTest::newRow("no peak reading") << 6.0 << 0.0 << false << QString() << QString();
    // Here V − Vpeak is 0 and the formula would divide by zero. In the next row it is −0.5, which
    // would give Zmax = 50·1.5/(−0.5) = −150 Ω.
    QTest::newRow("peak equals V") << 6.0 << 1.0 << false << QString() << QString();
    QTest::newRow("peak above V") << 6.0 << 1.5 << false << QString() << QString();
}

void TestQuickEntryWidget::freeAirHints()
{
    QFETCH(double, re);
    QFETCH(double, vPeak);
    QFETCH(bool, peakToPeak);
    QFETCH(QString, first);
    QFETCH(QString, target);
    Page page;

    // Shown first, so each row also proves that an incomplete input hides them again.
    page.set(kRe, 6.0);
    // With V = 1 and Rs = 50 this gives Zmax = 0.5·50/0.5 = 50 Ω, a valid pair that brings the
    // hint up.
    page.set(kVPeak, 0.5);
    // isHidden() is used because this page is never shown: isVisible() would be false for all its
    // children, whereas isHidden() tells which of them the page has switched off.
    QVERIFY(!page.freeAirHint()->isHidden());
    // For the rms row this unchecks a button that is already unchecked, so the default format
    // stays selected.
    page.radio("Peak-to-peak  (oscilloscope Vpp mode)")->setChecked(peakToPeak);
    page.set(kRe, re);
    page.set(kVPeak, vPeak);

    QCOMPARE(page.freeAirHint()->isHidden(), first.isEmpty());
    QCOMPARE(page.sideTargetHint()->isHidden(), first.isEmpty());
    if (first.isEmpty())
        return;
    QCOMPARE(page.freeAirHint()->text(), first);
    QCOMPARE(page.sideTargetHint()->text(),
             QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  <span "
                            "style='font-size:11pt;color:#fca5a5;'>%1</span>  — sweep either side of the resonance "
                            "peak and mark the two frequencies where your meter reads this value.")
                 .arg(target));
    // The peak reading keeps its plain unit whatever the format.
    QCOMPARE(page.spin(kVPeak)->suffix(), QStringLiteral(" V"));
}

// The hints appear while the user types; the fields below them stay where
// the user is about to click.
void TestQuickEntryWidget::hintsMoveNothing()
{
    Page page;
    // The window has to be on screen with a settled layout, or the positions compared below would
    // mean nothing.
    page->resize(1000, 1600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.operator->()));
    // Measures a field's top edge in page coordinates, so the result does not depend on how deeply
    // the field is nested.
    const auto yOf = [&](const char* caption) { return page.spin(caption)->mapTo(page.operator->(), QPoint()).y(); };
    const int f1 = yOf(kF1);
    const int f3 = yOf(kF3);
    page.set(kRe, 6.0);
    page.set(kVPeak, 0.5);
    page.set(kVZmin, 0.1);
    // A layout change is carried out through posted events. Without handling them first, the
    // positions would be the old ones and the comparison would pass whatever the hints did.
    QCoreApplication::processEvents();
    QVERIFY(page.freeAirHint()->isVisible());
    QVERIFY(page.f3TargetHint()->isVisible());
    QCOMPARE(yOf(kF1), f1);
    QCOMPARE(yOf(kF3), f3);
    // Taking the reading back hides the hint again, and this direction must not shift the fields
    // either.
    page.set(kVPeak, 0);
    QCoreApplication::processEvents();
    QVERIFY(page.freeAirHint()->isHidden());
    QCOMPARE(yOf(kF1), f1);
}

void TestQuickEntryWidget::physicalHintsFollowSetupAndFormat()
{
    Page page;
    page.set(kVZmin, 0.1);
    // By hand, V = 1, Rs = 50: Zmin = 0.1·50/0.9 = 5.555556, Z_f3 = √2·Zmin =
    // 7.856742, target = 7.856742/57.856742 = 0.135796.
    QVERIFY(!page.zminHint()->isHidden());
    QCOMPARE(page.zminHint()->text(), QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>5.556 Ω</b>"));
    const QString f3Hint = QStringLiteral(
        "&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span style='font-size:11pt;color:#fca5a5;'>"
        "%1</span>  — Z_f₃ = √2 × %2 = %3 Ω.  Scan above the resonance peak until you first reach this voltage.");
    QCOMPARE(page.f3TargetHint()->text(),
             f3Hint.arg(QStringLiteral("0.1358 V rms"), QStringLiteral("5.556"), QStringLiteral("7.857")));
    QCOMPARE(page.spin(kVZmin)->suffix(), QStringLiteral(" V rms"));

    // A new series resistor moves the hint: Rs = 100 doubles Zmin (11.111,
    // Z_f3 15.713); the target stays 0.1358 since Z_f3/Rs is unchanged.
    page.set(kRs, 100);
    QCOMPARE(page.f3TargetHint()->text(),
             f3Hint.arg(QStringLiteral("0.1358 V rms"), QStringLiteral("11.111"), QStringLiteral("15.713")));
    // Re and the peak reading have not been given yet, so changing the resistor must not bring up
    // the free-air pair.
    QVERIFY(page.freeAirHint()->isHidden());

    // The applied voltage moves both pairs: at V = 0.2 the peak reading
    // equals V (no Zmax), and Zmin = 0.1·100/0.1 = 100.
    page.set(kRe, 6.0);
    // At V = 1 and Rs = 100 this is still a valid reading, Zmax = 0.2·100/0.8 = 25 Ω. The hint is
    // therefore visible before the voltage change hides it.
    page.set(kVPeak, 0.2);
    QVERIFY(!page.freeAirHint()->isHidden());
    page.set(kV, 0.2);
    QVERIFY(page.freeAirHint()->isHidden());
    QCOMPARE(page.zminHint()->text(), QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>100.000 Ω</b>"));
    // Back to 1 V, so the target is 0.1358 again and the next check sees a change of unit alone.
    page.set(kV, 1.0);

    page.radio("Peak-to-peak  (oscilloscope Vpp mode)")->setChecked(true);
    QCOMPARE(page.spin(kVZmin)->suffix(), QStringLiteral(" V pp"));
    QVERIFY(page.f3TargetHint()->text().contains(QStringLiteral(">0.1358 V pp</span>")));
    QCOMPARE(page.spin(kVPeak)->suffix(), QStringLiteral(" V"));

    // A reading at or above the applied voltage gives no impedance.
    page.set(kVZmin, 1.0);
    QVERIFY(page.zminHint()->isHidden());
    QVERIFY(page.f3TargetHint()->isHidden());
    // The suffix follows the format even while the hints are hidden.
    page.radio("RMS  (true-RMS meter / oscilloscope rms mode)")->setChecked(true);
    QCOMPARE(page.spin(kVZmin)->suffix(), QStringLiteral(" V rms"));
}

void TestQuickEntryWidget::calculateHandsOnRecord()
{
    Page page;
    // The spy records only signals emitted after it is created, so it must exist before the click
    // on the calculate button.
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);
    // Make and name carry outer spaces that the record must not have, whereas the notes set below
    // keep theirs.
    page.field<QLineEdit>("Manufacturer / Make:")->setText(QStringLiteral("  Acme  "));
    page.field<QLineEdit>("Measured by:")->setText(QStringLiteral(" Bo "));
    page.field<QDateEdit>("Date measured:")->setDate(QDate(2024, 5, 1));
    page->findChild<QTextEdit*>()->setPlainText(QStringLiteral(" as typed "));
    page.fillGoodMeasurement();
    page.radio("DVC – Dual Voice Coil")->setChecked(true);
    page.radio("Parallel wiring  (Reff = Rₑ/2)")->setChecked(true);
    page.calculate();

    QCOMPARE(spy.count(), 1);
    // First emission, first argument. The signal's argument is stored as a QVariant and has to be
    // unpacked to the record type.
    const auto record = spy.at(0).at(0).value<DriverRecord>();
    // −1 marks a driver that has not been stored yet; a reopened one keeps its own id.
    QCOMPARE(record.id, -1);
    // The model is empty: the page does not ask for it, the datasheet form does.
    QCOMPARE(record.make, QStringLiteral("Acme"));
    QCOMPARE(record.model, QString());
    QCOMPARE(record.measured_by, QStringLiteral("Bo"));
    QCOMPARE(record.notes, QStringLiteral(" as typed "));
    QCOMPARE(record.date_measured, QDate(2024, 5, 1));
    QCOMPARE(record.v_meas, 1.0);
    QCOMPARE(record.r_series, 50.0);
    QCOMPARE(record.voltage_mode, 0);
    // The coil type and wiring are only noted in the record. The figures below use the entered 6.0
    // Ω directly, R0 = 26.923/6 = 4.487, neither halved nor doubled for the wiring.
    QVERIFY(record.is_dvc);
    QCOMPARE(record.dvc_wiring, 1);
    // By hand: Zmax = 0.35·50/0.65 = 26.923077, Zmin = 0.115·50/0.885 = 6.497175.
    QVERIFY(qAbs(record.Zmax - 26.923077) < 1e-6);
    // The tolerance matches the six decimals of the hand-worked figure. Mass and diameter below
    // are mere unit conversions and are held to 1e-12.
    QVERIFY(qAbs(record.Zmin - 6.497175) < 1e-6);
    QVERIFY(qAbs(record.delta_m - 0.010) < 1e-12);
    QVERIFY(qAbs(record.Dd - 0.130) < 1e-12);
    QCOMPARE(record.f3, 300.0);
    // Both masks are compared whole, so one flag too many or too few fails. The two values share
    // no bit. The casts give QCOMPARE operands of the same type.
    QCOMPARE(record.field_origins, qint64(0xdfe));
    QCOMPARE(record.user_entered_fields, qint64(0x201));

    // Derived by hand from these readings (Python, ρ 1.2 kg/m³, c 344 m/s):
    // R0 = Zmax/Rₑ = 4.48718, Qms = √R0·fs/(f2−f1) = 4.70733, Qes = Qms/(R0−1)
    // = 1.34989, Qts = 1.04906; mms = Δm/((fs/fo)²−1) = 17.778 g; Cms =
    // 1/((2π·fs)²·mms), Sd = π·(Dd/2)², Vas = Cms·ρ·c²·Sd² = 14.2585 L.
    QVERIFY(qAbs(record.Qms - 4.707325254090686) < 1e-9);
    QVERIFY(qAbs(record.Qes - 1.3498947419818879) < 1e-9);
    QVERIFY(qAbs(record.Qts - 1.0490610566259244) < 1e-9);
    QVERIFY(qAbs(record.mms - 0.017777777777777778) < 1e-12);
    QVERIFY(qAbs(record.Vas - 0.014258508030000002) < 1e-12);

    QVERIFY(!page.results()->isHidden());
    QCOMPARE(page.result(5), QStringLiteral("1.049"));
    QCOMPARE(page.status()->text(), QStringLiteral("Calculated — opening entry form for review."));
    QCOMPARE(page.status()->styleSheet(), QStringLiteral("color:#a3e635;"));
}

void TestQuickEntryWidget::validationFailure_data()
{
    // A row spoils one reading of an otherwise good measurement, so the message can have only that
    // cause. A peak of 2.0 V, for instance, gives 2·50/(1 − 2) = −100 Ω, which is not above Re.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("peak at V") << kVPeak << 1.0 << "Zmax must be > Re";
    QTest::newRow("peak above V") << kVPeak << 2.0 << "Zmax must be > Re";
    QTest::newRow("no Re") << kRe << 0.0 << "Re must be > 0 Ω";
    QTest::newRow("no Zmin reading") << kVZmin << 0.0 << "Zmin must be > 0 Ω";
    QTest::newRow("Zmin reading at V") << kVZmin << 1.0 << "Zmin must be > 0 Ω";
    QTest::newRow("no added mass") << kDeltaM << 0.0 << "Added mass (Δm) must be > 0 g";
}

void TestQuickEntryWidget::validationFailure()
{
    QFETCH(QString, caption);
    QFETCH(double, value);
    QFETCH(QString, message);
    Page page;
    page.fillGoodMeasurement();
    // A successful calculation comes first, so there are results on the page that the failing one
    // could wrongly wipe or replace.
    page.calculate();
    const QString firstResult = page.result(5);

    // Created after the successful calculation, so a count of 0 speaks for the failing one alone.
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);
    // The lookups take a char pointer. Keeping the bytes in a named variable keeps that pointer
    // valid for both uses below.
    const QByteArray captionUtf8 = caption.toUtf8();
    page.set(captionUtf8.constData(), value);
    page.calculate();

    QCOMPARE(spy.count(), 0);
    QCOMPARE(page.status()->text(), QStringLiteral("Validation error: ") + message);
    // The error colour is resolved through themed(), so the expectation follows the theme instead
    // of repeating a colour code.
    QCOMPARE(page.status()->styleSheet(), themed(QStringLiteral("color:%error%;")));
    // Only the status changes: the earlier results and every entry stay.
    QVERIFY(!page.results()->isHidden());
    QCOMPARE(page.result(5), firstResult);
    QCOMPARE(page.spin(captionUtf8.constData())->value(), value);
    QCOMPARE(page.spin(kF3)->value(), 300.0);
}

void TestQuickEntryWidget::resultsDisplay()
{
    Page page;
    DriverRecord r = storedDriver();
    // A round 4 Ω makes the step from 1 W to 2.83 V easy to follow: 2.83 V is about 2 W into 4 Ω,
    // hence the factor 8/4 in the last row.
    r.Re = 4.0;
    r.fs = 45.678;
    r.Qms = 5.4321;
    r.Qes = 0.45;
    // Differs slightly from what Qms and Qes would give: 5.4321·0.45/5.8821 = 0.41557, shown as
    // 0.416. The expected 0.415 therefore proves that the stored value is displayed and not worked
    // out again.
    r.Qts = 0.41537;
    r.mms = 0.0251;
    r.Cms = 0.00088;
    r.Rms = 1.23456;
    r.BL = 7.5;
    r.Sd = 0.0220;
    r.Vas = 0.0305;
    r.Le = 0.00045;
    r.spl = 88.0;
    page->loadRecord(r);

    QVERIFY(!page.results()->isHidden());
    // Several rows are scaled from SI units: 0.0251 kg reads 25.100 g, 0.0220 m² reads 220.00 cm²
    // and 0.0305 m³ reads 30.500 L. The number of decimals differs from row to row.
    const QStringList shown = {QStringLiteral("4.000"), QStringLiteral("45.68"), QStringLiteral("5.432"),
                               QStringLiteral("0.450"), QStringLiteral("0.415"), QStringLiteral("25.100"),
                               QStringLiteral("0.880"), QStringLiteral("1.2346"), QStringLiteral("7.500"),
                               QStringLiteral("220.00"), QStringLiteral("30.500"), QStringLiteral("0.4500"),
                               QStringLiteral("88.00"),
                               // 88 + 10·log10(8/4) = 91.0103
                               QStringLiteral("91.01")};
    for (int row = 1; row <= 14; ++row)
        QCOMPARE(page.result(row), shown.at(row - 1));

    // Without a sensitivity the 2.83 V row is a plain zero, not a dash.
    r.spl = 0;
    page->loadRecord(r);
    QCOMPARE(page.result(13), QStringLiteral("0.00"));
    QCOMPARE(page.result(14), QStringLiteral("0.00"));

    // A record without Qts shows no results, even after results were shown.
    r.Qts = 0;
    page->loadRecord(r);
    QVERIFY(page.results()->isHidden());
}

void TestQuickEntryWidget::resonanceCheck_data()
{
    // The deviation is (verify − fs)/fs in percent, always shown with its sign. It turns red from
    // 3 % on, in either direction, so 103.00 against 100 is red and 102.99 is still green.
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("verify");
    QTest::addColumn<QString>("text");
    QTest::newRow("exactly +3 %") << 100.0 << 103.0
                                  << "<span style='color:#fca5a5'>103.00 Hz  (+3.00 % deviation)</span>";
    QTest::newRow("2.99 %") << 100.0 << 102.99 << "<span style='color:#a3e635'>102.99 Hz  (+2.99 % deviation)</span>";
    QTest::newRow("exactly -3 %") << 100.0 << 97.0
                                  << "<span style='color:#fca5a5'>97.00 Hz  (-3.00 % deviation)</span>";
    QTest::newRow("on the spot") << 100.0 << 100.0
                                 << "<span style='color:#a3e635'>100.00 Hz  (+0.00 % deviation)</span>";
    // With no fs there is nothing to divide by, so the deviation reads zero and the measured value
    // is shown all the same.
    QTest::newRow("no fs") << 0.0 << 51.0 << "<span style='color:#a3e635'>51.00 Hz  (+0.00 % deviation)</span>";
}

void TestQuickEntryWidget::resonanceCheck()
{
    QFETCH(double, fs);
    QFETCH(double, verify);
    QFETCH(QString, text);
    Page page;
    DriverRecord r = storedDriver();
    r.fs = fs;
    r.fs_verify = verify;
    page->loadRecord(r);
    QCOMPARE(page.result(15), text);
}

void TestQuickEntryWidget::loadRecordFillsForm()
{
    Page page;
    page->loadRecord(storedDriver());

    QCOMPARE(page.field<QLineEdit>("Manufacturer / Make:")->text(), QStringLiteral("Acme"));
    QCOMPARE(page.field<QLineEdit>("Model:")->text(), QStringLiteral("W8"));
    QCOMPARE(page.field<QLineEdit>("Measured by:")->text(), QStringLiteral("Ann"));
    QCOMPARE(page.field<QDateEdit>("Date measured:")->date(), QDate(2024, 3, 9));
    QCOMPARE(page->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("  warm room\nsecond line"));
    QCOMPARE(page.spin(kV)->value(), 2.0);
    QCOMPARE(page.spin(kRs)->value(), 100.0);
    QVERIFY(page.radio("Peak-to-peak  (oscilloscope Vpp mode)")->isChecked());
    QCOMPARE(page.spin(kRe)->value(), 5.8);
    QCOMPARE(page.spin(kFs)->value(), 100.0);
    // By hand: 2·20/120 = 0.33333 and 2·6/106 = 0.11321, to the fields' four decimals.
    QCOMPARE(page.spin(kVPeak)->value(), 0.3333);
    QCOMPARE(page.spin(kVZmin)->value(), 0.1132);
    QCOMPARE(page.spin(kDeltaM)->value(), 12.5);
    QCOMPARE(page.spin(kDd)->value(), 132.5);
    QCOMPARE(page.spin(kF3)->value(), 400.0);
    QVERIFY(page.radio("DVC – Dual Voice Coil")->isChecked());
    QVERIFY(page.radio("Parallel wiring  (Reff = Rₑ/2)")->isChecked());
    QVERIFY(!page.wiringRow()->isHidden());
    QVERIFY(!page.results()->isHidden());
    // The hints are brought up to date with the loaded readings.
    QVERIFY(!page.freeAirHint()->isHidden());
    QVERIFY(page.f3TargetHint()->text().contains(QStringLiteral(" V pp</span>")));
    QCOMPARE(page.spin(kVZmin)->suffix(), QStringLiteral(" V pp"));

    // A new calculation keeps the driver's id, and the readings come back
    // through the rounded voltages: 0.3333·100/1.6667 = 19.9976 Ω.
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);
    page.calculate();
    QCOMPARE(spy.count(), 1);
    const auto record = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(record.id, 7);
    QCOMPARE(record.voltage_mode, 1);
    // The tolerance allows for the voltages' four decimals: Zmin comes back as 0.1132·100/1.8868 =
    // 5.9996 Ω instead of 6.
    QVERIFY(qAbs(record.Zmax - 20.0) < 0.01);
    QVERIFY(qAbs(record.Zmin - 6.0) < 0.01);
}

// Re-measuring a stored driver must not wipe the datasheet values this page
// does not measure; a new measurement starts without them.
void TestQuickEntryWidget::remeasurementKeepsDatasheetValues()
{
    Page page;
    DriverRecord stored = storedDriver();
    stored.Xmax = 6.5;
    stored.Xlim = 12;
    stored.Pe = 150;
    stored.Hg = 8;
    stored.KLe = 0.02;
    stored.spl = 91; // measured again by the calculation
    page->loadRecord(stored);
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);
    page.calculate();
    QCOMPARE(spy.count(), 1);
    const auto again = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(again.Xmax, 6.5);
    QCOMPARE(again.Xlim, 12.0);
    QCOMPARE(again.Pe, 150.0);
    QCOMPARE(again.Hg, 8.0);
    QCOMPARE(again.KLe, 0.02);
    // Sensitivity is calculated by this page, so unlike the datasheet values above the stored 91
    // has to give way to the new result.
    QVERIFY(again.spl != 91.0);

    page->clear();
    page.fillGoodMeasurement();
    page.calculate();
    QCOMPARE(spy.count(), 2);
    const auto fresh = spy.at(1).at(0).value<DriverRecord>();
    QCOMPARE(fresh.id, -1);
    // Clearing must also forget the values carried along from the loaded driver. Otherwise the
    // next driver would inherit the Xmax and Pe of the previous one.
    QCOMPARE(fresh.Xmax, 0.0);
    QCOMPARE(fresh.Pe, 0.0);
}

void TestQuickEntryWidget::loadRecordFallbacks()
{
    // A default name is set so that an empty name field can only come from the record; without it,
    // both sources would give an empty field.
    QSettings().setValue(QStringLiteral("wizard/userName"), QStringLiteral("Default"));
    Page page;
    DriverRecord r = storedDriver();
    r.date_measured = QDate();
    // Zero in voltage or resistor means that the record has no set-up of its own, and the page's
    // defaults of 1 V and 50 Ω are expected instead. The resistor box would turn a plain 0 into
    // its minimum of 1 Ω, so the check for 50 tells a real fallback from mere clamping.
    r.v_meas = 0;
    r.r_series = 0;
    r.Zmin = 50.0;
    r.voltage_mode = 0;
    r.is_dvc = false;
    r.dvc_wiring = 0;
    r.measured_by.clear();
    page->loadRecord(r);

    QCOMPARE(page.field<QDateEdit>("Date measured:")->date(), QDate::currentDate());
    // The stored (empty) name wins over the default one.
    QCOMPARE(page.field<QLineEdit>("Measured by:")->text(), QString());
    QCOMPARE(page.spin(kV)->value(), 1.0);
    QCOMPARE(page.spin(kRs)->value(), 50.0);
    // The Zmin reading falls back on the fields' set-up: 1·50/(50 + 50).
    QCOMPARE(page.spin(kVZmin)->value(), 0.5);
    QVERIFY(page.radio("RMS  (true-RMS meter / oscilloscope rms mode)")->isChecked());
    QVERIFY(page.radio("SVC – Single Voice Coil")->isChecked());
    QVERIFY(page.wiringRow()->isHidden());
}

void TestQuickEntryWidget::clearResetsEverything()
{
    Page page;
    page->loadRecord(storedDriver());
    // The loaded set-up applies 2 V, so a 5 V peak reading is impossible and the calculation stops
    // with a message. It also counts as unsaved input, which is why Clear asks below.
    page.set(kVPeak, 5.0);
    page.calculate(); // fails; leaves a red status line
    QVERIFY(!page.status()->text().isEmpty());

    // The settings change after the page was built, so the checks below prove that Clear reads
    // them afresh. No default resistor is stored, so that field must return to 50 Ω.
    QSettings settings;
    settings.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Cy"));
    settings.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("Bench 3"));
    settings.setValue(QStringLiteral("wizard/defaultVmeas"), 0.5);
    settings.sync();
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    page.prompts.buttonAnswers << QMessageBox::Discard;
    page.button("Clear")->click();
    QCOMPARE(page.prompts.calls.size(), 1);

    QCOMPARE(page.field<QLineEdit>("Manufacturer / Make:")->text(), QString());
    QCOMPARE(page.field<QLineEdit>("Model:")->text(), QString());
    QCOMPARE(page.field<QLineEdit>("Measured by:")->text(), QStringLiteral("Cy"));
    QCOMPARE(page.field<QDateEdit>("Date measured:")->date(), QDate::currentDate());
    QCOMPARE(page->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Bench 3"));
    QCOMPARE(page.spin(kV)->value(), 0.5);
    QCOMPARE(page.spin(kRs)->value(), 50.0);
    QVERIFY(page.radio("RMS  (true-RMS meter / oscilloscope rms mode)")->isChecked());
    QCOMPARE(page.spin(kVZmin)->suffix(), QStringLiteral(" V rms"));
    for (const char* caption : {kRe, kFs, kVPeak, kF1, kF2, kDeltaM, kFo, kDd, kVZmin, kF3})
        QCOMPARE(page.spin(caption)->value(), 0.0);
    QVERIFY(page.results()->isHidden());
    QCOMPARE(page.status()->text(), QString());
    for (QLabel* hint : {page.freeAirHint(), page.sideTargetHint(), page.zminHint(), page.f3TargetHint()})
        QVERIFY(hint->isHidden());
    QVERIFY(page.radio("SVC – Single Voice Coil")->isChecked());
    QVERIFY(page.radio("Series wiring  (Reff = 2·Rₑ)")->isChecked());
    QVERIFY(page.wiringRow()->isHidden());

    // The reopened driver's id is gone: a new calculation makes a new driver.
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);
    // The good measurement assumes 1 V but does not set it, and Clear has just put the stored
    // default of 0.5 V in the field.
    page.set(kV, 1.0);
    page.fillGoodMeasurement();
    page.calculate();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DriverRecord>().id, -1);
}

void TestQuickEntryWidget::wiringRowFollowsDvc()
{
    Page page;
    QVERIFY(page.wiringRow()->isHidden());
    page.radio("DVC – Dual Voice Coil")->click();
    QVERIFY(!page.wiringRow()->isHidden());
    // Parallel is not the default, so finding it still checked at the end proves that the choice
    // outlasts a switch to a single coil and back.
    page.radio("Parallel wiring  (Reff = Rₑ/2)")->click();
    page.radio("SVC – Single Voice Coil")->click();
    QVERIFY(page.wiringRow()->isHidden());
    page.radio("DVC – Dual Voice Coil")->click();
    QVERIFY(!page.wiringRow()->isHidden());
    QVERIFY(page.radio("Parallel wiring  (Reff = Rₑ/2)")->isChecked());
}

void TestQuickEntryWidget::typedReadingsReachTheRecord_data()
{
    // The shared table must provide the int column how, which the test reads and turns into a way
    // of reaching a field.
    typing::addReachRows();
}

void TestQuickEntryWidget::typedReadingsReachTheRecord()
{
    QFETCH(int, how);
    Page page;
    page->resize(1200, 1000);
    page->show();
    // Keystrokes go to the widget with the focus, and a widget gets the focus only in an active
    // window, so being merely exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(page.widget.get()));
    QSignalSpy spy(page.widget.get(), &QuickEntryWidget::recordCalculated);

    // Every reading field starts empty ("—"); each is reached the same way.
    const QList<QPair<const char*, QString>> typed = {
        {kRe, QStringLiteral("6.05")},  {kFs, QStringLiteral("50.2")},  {kVPeak, QStringLiteral("0.3512")},
        {kF1, QStringLiteral("40.5")},  {kF2, QStringLiteral("62.25")}, {kDeltaM, QStringLiteral("10.5")},
        {kFo, QStringLiteral("40.1")},  {kDd, QStringLiteral("130.5")}, {kVZmin, QStringLiteral("0.1103")},
        {kF3, QStringLiteral("300.5")},
    };
    // The dash is checked just before typing, so entering one reading must not have filled a later
    // field. The value is checked at once, which ties a lost digit to its field by caption.
    for (const auto& entry : typed) {
        QCOMPARE(page.spin(entry.first)->text(), QStringLiteral("—"));
        QVERIFY2(typing::enter(page.spin(entry.first), typing::Reach(how), entry.second), entry.first);
        QCOMPARE(page.spin(entry.first)->value(), entry.second.toDouble());
    }
    page.calculate();

    QCOMPARE(spy.count(), 1);
    const auto record = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(record.Re, 6.05);
    QCOMPARE(record.fs, 50.2);
    QCOMPARE(record.f1, 40.5);
    QCOMPARE(record.f2, 62.25);
    QCOMPARE(record.fo, 40.1);
    QCOMPARE(record.f3, 300.5);
    QVERIFY(qAbs(record.delta_m - 0.0105) < 1e-12);
    QVERIFY(qAbs(record.Dd - 0.1305) < 1e-12);
    // By hand: Zmax = 0.3512·50/0.6488 = 27.065351, Zmin = 0.1103·50/0.8897 = 6.198719.
    QVERIFY(qAbs(record.Zmax - 27.065351) < 1e-6);
    QVERIFY(qAbs(record.Zmin - 6.198719) < 1e-6);
}

void TestQuickEntryWidget::vAtZminKeepsEveryDigit_data()
{
    // Run in both formats because the unit behind the number differs in text and length, and it
    // stands in the same edit line as the digits being typed.
    QTest::addColumn<bool>("peakToPeak");
    QTest::newRow("RMS") << false;
    QTest::newRow("peak-to-peak") << true;
}

void TestQuickEntryWidget::vAtZminKeepsEveryDigit()
{
    QFETCH(bool, peakToPeak);
    Page page;
    page->resize(1200, 1000);
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.widget.get()));
    if (peakToPeak)
        page.radio("Peak-to-peak  (oscilloscope Vpp mode)")->click();
    const QString unit = peakToPeak ? QStringLiteral(" V pp") : QStringLiteral(" V rms");
    QDoubleSpinBox* vZmin = page.spin(kVZmin);

    QVERIFY(typing::reach(vZmin, typing::Reach::Mouse));
    typing::type(QStringLiteral("0.1103"));
    // Checked before the field is left: the value and the hint below must follow the keystrokes,
    // and the unit must neither swallow a digit nor cut one off.
    QCOMPARE(vZmin->text(), QStringLiteral("0.1103") + unit);
    QCOMPARE(vZmin->value(), 0.1103);
    // By hand: Zmin = 6.198719 Ω, the f3 target 0.1492 V (tests/data/datasheet_reference.py).
    QVERIFY(page.f3TargetHint()->text().contains(QStringLiteral(">0.1492") + unit + QStringLiteral("<")));

    // Selected whole and typed again, the reading stays what was typed.
    vZmin->selectAll();
    typing::type(QStringLiteral("0.1103"));
    // Leaving the field makes the spin box settle its text, the moment at which a digit could
    // still be rounded away.
    QTest::keyClick(vZmin, Qt::Key_Tab);
    QCOMPARE(vZmin->text(), QStringLiteral("0.1103") + unit);
    QCOMPARE(vZmin->value(), 0.1103);
}

void TestQuickEntryWidget::clearAsksBeforeDroppingReadings_data()
{
    // asked does double duty: it is the expected number of questions and also what
    // hasUnsavedInput() must say before the click. NoButton means that no answer is queued.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("untouched") << "untouched" << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("typed, Cancel") << "typed" << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("typed, Discard") << "typed" << int(QMessageBox::Discard) << true << true;
    // A loaded record exists elsewhere already, and in the next row the readings have been passed
    // on, so clearing loses nothing and must not ask.
    QTest::newRow("stored driver reopened") << "loaded" << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("readings handed on") << "handed on" << int(QMessageBox::NoButton) << false << true;
}

void TestQuickEntryWidget::clearAsksBeforeDroppingReadings()
{
    QFETCH(QString, state);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, cleared);
    Page page;
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.widget.get()));
    // Three of the states start from a typed reading or a loaded record, while untouched falls
    // through both branches. The state handed on is a typed one that is then marked as used.
    if (state == QLatin1String("loaded")) {
        page->loadRecord(storedDriver());
    } else if (state != QLatin1String("untouched")) {
        QVERIFY(typing::enter(page.spin(kFs), typing::Reach::Mouse, QStringLiteral("42")));
        if (state == QLatin1String("handed on"))
            page->markHandedOn();
    }
    QCOMPARE(page->hasUnsavedInput(), asked);
    if (answer != QMessageBox::NoButton)
        page.prompts.buttonAnswers << QMessageBox::StandardButton(answer);

    page.button("Clear")->click();

    // Counting the calls also catches a question that appears when none is expected.
    QCOMPARE(page.prompts.calls.size(), asked ? 1 : 0);
    if (asked) {
        verifyUnsavedQuestion(
            page.prompts.calls.first(),
            QStringLiteral("The quick measurement holds readings that have not been used. Discard them?"));
    }
    // These states put 42 into the field, so the value shows whether Clear went ahead: 0 after it
    // did, 42 after Cancel.
    if (state == QLatin1String("typed") || state == QLatin1String("handed on"))
        QCOMPARE(page.spin(kFs)->value(), cleared ? 0.0 : 42.0);
    // Cancel must leave the page as it was, still reporting unsaved input, so that a second Clear
    // would ask again.
    QCOMPARE(page->hasUnsavedInput(), !cleared);
}

void TestQuickEntryWidget::diameterAndNotesFromTheKeyboard()
{
    Page page;
    page->resize(1200, 1000);
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.widget.get()));
    QDoubleSpinBox* dd = page.spin(kDd);
    QVERIFY(typing::enter(dd, typing::Reach::Mouse, QStringLiteral("83.75")));
    // The diameter shows its second decimal only when it is needed: 83.75 keeps both digits, while
    // 130 is filled up to a single decimal.
    QCOMPARE(dd->text(), QStringLiteral("83.75 mm"));
    QCOMPARE(dd->value(), 83.75);
    QVERIFY(typing::enter(dd, typing::Reach::Mouse, QStringLiteral("130")));
    QCOMPARE(dd->text(), QStringLiteral("130.0 mm"));

    // Tab leaves the notes instead of going into them.
    auto* notes = page->findChild<QTextEdit*>();
    notes->clear();
    QVERIFY(typing::reach(notes, typing::Reach::Mouse));
    typing::type(QStringLiteral("20 °C"));
    // The key goes to whichever widget has the focus, as a real key press would. A tab character
    // that landed in the notes would show up in the text comparison below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!notes->hasFocus());
    QCOMPARE(notes->toPlainText(), QStringLiteral("20 °C"));
}

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included at the end, after the class is complete.
KORVAN_TEST_MAIN(TestQuickEntryWidget)
#include "tst_quickentrywidget.moc"
