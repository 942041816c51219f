/*
 * Tests the datasheet entry form from the widget down to the stored record. Each test builds its
 * own Fixture, which joins a temporary database, the form, a spy on its saved signal and scripted
 * answers to message boxes. Values go in through the fields, either set directly or typed key by
 * key, and a click on a button saves, clears or checks them. The outcome is then read from the
 * status label, the field texts and colours, and the record loaded back under the id the signal
 * carried. Tests that never save leave the database closed, since suggestions and integrity checks
 * work on the field values alone. Data tables hold hand-computed figures, so a changed constant or
 * formula in the form shows up as a changed text.
 */
#include "ui/flexibledoublespinbox.h"
#include "ui/theme.h"
#include "data/driverdb.h"
#include "entry/datasheetentrywidget.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "support/unsavedquestion.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace {

// A form on a fresh database of its own.
struct Fixture
{
    // The order of these members matters: the database path needs the directory, the form needs
    // the database and the spy needs the form. They are destroyed in reverse, so the form goes
    // before the database it points to and the directory goes last.
    QTemporaryDir dir;
    DriverDatabase db{dir.filePath(QStringLiteral("drivers.db"))};
    DatasheetEntryWidget form{&db};
    QSignalSpy saved{&form, &DatasheetEntryWidget::driverSaved};
    ScriptedPrompts prompts;

    QDoubleSpinBox* spin(const QString& key) const
    {
        // Fields are found by object name, "datasheet" plus the key, so the key "Qts" finds
        // datasheetQts. A renamed field gives a null pointer here.
        return form.findChild<QDoubleSpinBox*>(QStringLiteral("datasheet") + key);
    }
    QPushButton* suggest(const QString& key) const
    {
        // The key is the field's own, or the field's with "FromSpl" added for the second button
        // that works back from the sensitivity, as in "VasFromSpl".
        return form.findChild<QPushButton*>(QStringLiteral("datasheetSuggest") + key);
    }
    QLineEdit* edit(const char* name) const { return form.findChild<QLineEdit*>(QLatin1String(name)); }
    QLabel* label(const char* name) const { return form.findChild<QLabel*>(QLatin1String(name)); }
    // The cast yields null when the button with that text is of another kind, so action and radio
    // cannot be swapped for one another.
    QPushButton* action(const QString& text) { return qobject_cast<QPushButton*>(buttonNamed(&form, text)); }
    QRadioButton* radio(const QString& text) { return qobject_cast<QRadioButton*>(buttonNamed(&form, text)); }
    QLabel* perCoil() const
    {
        // The label is found by the start of its text, and is found while hidden as well. Tests
        // can thus read its value before the dual-coil choice makes it visible.
        for (QLabel* l : form.findChildren<QLabel*>()) {
            if (l->text().startsWith(QStringLiteral("Per-coil Rvc:")))
                return l;
        }
        return nullptr;
    }
    // The form hides and shows the group box around the report, not the label inside it, so
    // visibility has to be asked of the parent.
    QGroupBox* results() const { return qobject_cast<QGroupBox*>(label("datasheetResults")->parentWidget()); }

    // What a user's edit of the field does: a value change with no code
    // behind it.
    void enter(const QString& key, double value) const { spin(key)->setValue(value); }
    // Text is set as given, without trimming, so tests can pass padded or blank names and see what
    // saving makes of them.
    void identify(const QString& make, const QString& model) const
    {
        edit("datasheetMake")->setText(make);
        edit("datasheetModel")->setText(model);
    }
    // The spaces around the captions belong to the button texts and have to be kept when looking a
    // button up.
    void save() { action(QStringLiteral("  Save to Database  "))->click(); }
    void saveAsNew() { action(QStringLiteral("  Save as New  "))->click(); }
    QString status() const { return label("datasheetStatus")->text(); }
};

// The caption the form shows beside a field (the field may sit in a row
// together with its suggest buttons).
QString captionOf(QWidget* field)
{
    // The field is tried first and then the widget around it. A spin box placed straight in the
    // form layout is found in the first pass; one that shares a row with suggest buttons has its
    // caption attached to the row widget, found in the second.
    for (QWidget* w : {field, field->parentWidget()}) {
        // A missing group box, a layout of another kind or a missing label leads on to the next
        // candidate, and finally to an empty string that matches no expected caption.
        auto* group = qobject_cast<QGroupBox*>(w->parentWidget());
        if (!group)
            continue;
        auto* form = qobject_cast<QFormLayout*>(group->layout());
        if (auto* caption = form ? qobject_cast<QLabel*>(form->labelForField(w)) : nullptr)
            return caption->text();
    }
    return QString();
}

DriverRecord storedDriver(const QString& make, const QString& model)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    // A fixed past date lets a test tell a date carried over from the record from the current date
    // the form fills in for a new entry.
    r.date_measured = QDate(2024, 3, 9);
    r.Re = 5.6;
    r.fs = 32;
    r.Qms = 4;
    r.Qes = 0.45;
    r.Qts = 0.4;
    return r;
}

// Blue marks a value that came from a calculation and green one that was entered by hand. The
// strings are compared whole with the field's style sheet, so a change of spacing in the form
// breaks the tests too.
const QString kBlue = QStringLiteral("QDoubleSpinBox { color:#1a7db5; }");
const QString kGreen = QStringLiteral("QDoubleSpinBox { color:#2e7d32; }");

} // namespace

class TestDatasheetEntryWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // QtTest finds the table for a slot by its name with "_data" added and runs the slot once per
    // row. Both have to stay private slots, and each row starts on a fresh Fixture.
    void fields_data();
    void fields();
    void newForm();
    void refusedSave_data();
    void refusedSave();
    void saveInsertsThenUpdates();
    void saveAsNewLeavesOriginal();
    void ctrlSSavesFromTheForm();
    void failedSaveKeepsForm();
    void staleFormNeverSavesOverAnotherDriver();
    void areaDiameterAndVd_data();
    void areaDiameterAndVd();
    void loadedRecordTravels();
    void untouchedFieldsKeepStoredValues();
    void textTooLongToEditIsSavedWhole();

    void suggestions_data();
    void suggestions();
    void perCoilResistance();
    void originColours();
    void acceptedSuggestionIsSaved();
    void integrityCheck_data();
    void integrityCheck();
    void integrityResultsInViewUntilInputsChange();
    void roundedSuggestionRaisesNoCorrection();
    void typedFieldsAreStored_data();
    void clearAsksBeforeDroppingValues_data();
    void clearAsksBeforeDroppingValues();
    void typedFieldsAreStored();
    void datasheetDigitsKept_data();
    void datasheetDigitsKept();
    void typingNeverGoesIntoASuggestion();
    void tabLeavesTheNotes();
};

void TestDatasheetEntryWidget::initTestCase()
{
    // The theme is applied once for the whole run, before the first form is built.
    Theme::instance()->applyToApplication(qApp);
}

using FieldOf = double DriverRecord::*;
// The declaration lets a pointer to a record member travel through a table column, so one test
// body can read back whichever member its row names.
Q_DECLARE_METATYPE(FieldOf)

// Each field's caption, unit and range, and the stored value for a typed one:
// the factors map display units onto the record's SI units.
void TestDatasheetEntryWidget::fields_data()
{
    // The typed and stored columns hold the same quantity in the unit shown and in the unit of the
    // record. The caption and suffix are compared exactly, including the subscript letters and the
    // double spaces.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("typed");
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<double>("stored");

    QTest::newRow("Re") << "Re"
                        << "Rₑ – DC resistance:"
                        << " Ω" << 200.0 << 3 << 5.6 << &DriverRecord::Re << 5.6;
    // Millihenries are stored as henries: 0.45 mH · 0.001 = 0.00045 H.
    QTest::newRow("Le") << "Le"
                        << "Lₑ – voice-coil inductance:"
                        << " mH" << 100.0 << 3 << 0.45 << &DriverRecord::Le << 0.00045;
    QTest::newRow("fs") << "fs"
                        << "fₛ  – free-air resonance:"
                        << " Hz" << 2000.0 << 2 << 32.5 << &DriverRecord::fs << 32.5;
    QTest::newRow("Qms") << "Qms"
                         << "Qms – mechanical Q-factor:"
                         << "" << 100.0 << 3 << 4.2 << &DriverRecord::Qms << 4.2;
    QTest::newRow("Qes") << "Qes"
                         << "Qes – electrical Q-factor:"
                         << "" << 100.0 << 3 << 0.45 << &DriverRecord::Qes << 0.45;
    QTest::newRow("Qts") << "Qts"
                         << "Qts – total Q-factor:"
                         << "" << 100.0 << 3 << 0.41 << &DriverRecord::Qts << 0.41;
    // Grams are stored as kilograms, so 21.5 g becomes 0.0215 kg.
    QTest::newRow("mms") << "mms"
                         << "mms – moving mass (incl. air):"
                         << " g" << 2000.0 << 3 << 21.5 << &DriverRecord::mms << 0.0215;
    // Millimetres per newton are stored as metres per newton, so 1.2 becomes 0.0012.
    QTest::newRow("Cms") << "Cms"
                         << "Cms – suspension compliance:"
                         << " mm/N" << 10000.0 << 3 << 1.2 << &DriverRecord::Cms << 0.0012;
    QTest::newRow("Rms") << "Rms"
                         << "Rms – mechanical resistance:"
                         << " kg/s" << 100.0 << 4 << 1.2345 << &DriverRecord::Rms << 1.2345;
    QTest::newRow("BL") << "BL"
                        << "BL – force factor:"
                        << " Tm" << 500.0 << 3 << 7.5 << &DriverRecord::BL << 7.5;
    QTest::newRow("Dd") << "Dd"
                        << "Dᵈ – effective piston diameter:"
                        << " mm" << 800.0 << 1 << 165.5 << &DriverRecord::Dd << 0.1655;
    // The area factor is 0.0001, not 0.01, because the unit is squared: 214.5 cm² = 0.02145 m².
    QTest::newRow("Sd") << "Sd"
                        << "Sᵈ – effective piston area:"
                        << " cm²" << 5000.0 << 2 << 214.5 << &DriverRecord::Sd << 0.02145;
    // Litres are stored as cubic metres: 42.125 L becomes 0.042125 m³.
    QTest::newRow("Vas") << "Vas"
                         << "Vas – equivalent air volume:"
                         << " L" << 99999.0 << 3 << 42.125 << &DriverRecord::Vas << 0.042125;
    QTest::newRow("SPL") << "SPL"
                         << "SPL – reference sensitivity:"
                         << " dB" << 200.0 << 1 << 88.5 << &DriverRecord::spl << 88.5;
    QTest::newRow("Znom") << "Znom"
                          << "Znom – nominal impedance:"
                          << " Ω" << 1000.0 << 1 << 8.0 << &DriverRecord::Znom << 8.0;
    QTest::newRow("fLe") << "fLe"
                         << "fLe  – Le measurement frequency:"
                         << " Hz" << 100000.0 << 1 << 1000.0 << &DriverRecord::fLe << 1000.0;
    QTest::newRow("KLe") << "KLe"
                         << "KLe  – semi-inductance coeff.:"
                         << " H·s^(1-n)" << 100.0 << 5 << 0.01234 << &DriverRecord::KLe << 0.01234;
    // Xmax, Xlim and Hg are the lengths that stay in millimetres in the record, unlike Dd, which
    // is stored in metres. Code that combines Xmax with Sd has to allow for the mixed units.
    QTest::newRow("Xmax") << "Xmax"
                          << "Xmax – peak linear excursion:"
                          << " mm" << 200.0 << 2 << 6.5 << &DriverRecord::Xmax << 6.5;
    QTest::newRow("Xlim") << "Xlim"
                          << "Xlim – mechanical travel limit:"
                          << " mm" << 200.0 << 2 << 12.25 << &DriverRecord::Xlim << 12.25;
    QTest::newRow("Pe") << "Pe"
                        << "Pₑ   – rated continuous power:"
                        << " W" << 10000.0 << 1 << 150.0 << &DriverRecord::Pe << 150.0;
    QTest::newRow("Hg") << "Hg"
                        << "Hg   – magnetic gap height:"
                        << " mm" << 50.0 << 2 << 6.0 << &DriverRecord::Hg << 6.0;
}

void TestDatasheetEntryWidget::fields()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, suffix);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QFETCH(double, typed);
    QFETCH(FieldOf, field);
    QFETCH(double, stored);

    Fixture f;
    QVERIFY(f.db.open());
    QDoubleSpinBox* spin = f.spin(key);
    QVERIFY(spin);
    QCOMPARE(captionOf(spin), caption);
    QCOMPARE(spin->suffix(), suffix);
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), max);
    // The decimals usually shown are asked of the flexible box itself, because it can display a
    // further digit when the value needs one. The cast is unchecked and relies on the form
    // creating its parameter fields as FlexibleDoubleSpinBox.
    QCOMPARE(static_cast<FlexibleDoubleSpinBox*>(spin)->shownDecimals(), decimals);
    // Zero doubles as "not entered", and the field shows a dash for it. This is why the minimum is
    // 0 and why tests clear a field by entering 0.
    QCOMPARE(spin->text(), QStringLiteral("—"));

    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    // A save is refused without fs, so the other rows supply one. The row for fs must not, or its
    // own value would no longer be the one entered first.
    if (key != QLatin1String("fs"))
        f.enter(QStringLiteral("fs"), 30);
    f.enter(key, typed);
    f.save();
    QCOMPARE(f.saved.count(), 1);
    const DriverRecord back = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    // The tolerance is relative for values above 1 and a flat 1e-12 below that. It leaves room for
    // the last-digit error of the unit conversion but not for a rounding to the displayed
    // decimals.
    QVERIFY(qAbs(back.*field - stored) <= 1e-12 * qMax(1.0, stored));

    // Loading shows the stored value in display units again.
    f.form.loadRecord(back);
    // Going back through the conversion must give the number first entered, so a factor used on
    // saving and forgotten on loading fails here.
    QCOMPARE(spin->value(), typed);
}

void TestDatasheetEntryWidget::newForm()
{
    Fixture f;
    QVERIFY(f.db.open());
    const auto spins = f.form.findChildren<QDoubleSpinBox*>();
    // This is the number of rows in the fields table. A parameter added to the form needs a row
    // there as well as a new count here.
    QCOMPARE(spins.size(), 21);
    for (QDoubleSpinBox* spin : spins) {
        QCOMPARE(spin->text(), QStringLiteral("—"));
        QVERIFY(spin->styleSheet().isEmpty());
    }
    const auto buttons = f.form.findChildren<QPushButton*>();
    int suggestButtons = 0;
    for (QPushButton* b : buttons) {
        // Save, Clear and the other push buttons share the type, so the name prefix picks out the
        // suggest buttons.
        if (!b->objectName().startsWith(QStringLiteral("datasheetSuggest")))
            continue;
        ++suggestButtons;
        QCOMPARE(b->text(), QStringLiteral("—"));
        QVERIFY(!b->isEnabled());
    }
    // Twelve parameters have a suggestion of their own, and Qes, Vas and BL have a second one
    // worked out from SPL: 12 + 3 = 15.
    QCOMPARE(suggestButtons, 15);
    QVERIFY(f.radio(QStringLiteral("SVC – Single Voice Coil"))->isChecked());
    QVERIFY(f.radio(QStringLiteral("Series   (Reff = 2·Rvc)"))->isChecked());
    // The form is not shown in this test, so isVisible would be false for its children in either
    // case. isVisibleTo tells whether the widget would appear if the form did.
    QVERIFY(!f.perCoil()->isVisibleTo(&f.form));
    QVERIFY(!f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));
    QVERIFY(!f.results()->isVisibleTo(&f.form));
    QCOMPARE(f.form.findChild<QDateEdit*>()->date(), QDate::currentDate());
    QCOMPARE(f.label("datasheetVd")->text(),
             QStringLiteral("<i style='color:#999;'>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>"));

    // The DVC choice brings up the wiring row, the SVC choice hides it again.
    f.radio(QStringLiteral("DVC – Dual Voice Coil"))->click();
    // Parallel and series wiring matter just for two coils, so the row follows the coil choice in
    // both directions.
    QVERIFY(f.perCoil()->isVisibleTo(&f.form));
    f.radio(QStringLiteral("SVC – Single Voice Coil"))->click();
    QVERIFY(!f.perCoil()->isVisibleTo(&f.form));
}

void TestDatasheetEntryWidget::refusedSave_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("message");
    // A name made of spaces or tabs counts as missing.
    QTest::newRow("blank make") << "  "
                                << "W8" << 30.0 << "Manufacturer and Model are required.";
    QTest::newRow("blank model") << "Acme"
                                 << " \t" << 30.0 << "Manufacturer and Model are required.";
    // With several things wrong, the missing name is reported before the missing fs. One message
    // is shown at a time.
    QTest::newRow("both missing, no fs") << ""
                                         << "" << 0.0 << "Manufacturer and Model are required.";
    QTest::newRow("no fs") << "Acme"
                           << "W8" << 0.0 << "fₛ must be > 0.";
}

void TestDatasheetEntryWidget::refusedSave()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(double, fs);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.db.open());
    f.identify(make, model);
    f.enter(QStringLiteral("fs"), fs);
    // Both buttons go through the same checks. On a new form "Save as New" is hidden, but click
    // works on a hidden button as long as it is enabled.
    for (const QString& text : {QStringLiteral("  Save to Database  "), QStringLiteral("  Save as New  ")}) {
        f.action(text)->click();
        QCOMPARE(f.status(), message);
        // The error colour is asked of the theme, while the colours for a successful save are
        // fixed values in the other tests.
        QCOMPARE(f.label("datasheetStatus")->styleSheet(),
                 QStringLiteral("color:%1;").arg(Theme::instance()->statusError().name()));
    }
    // A refusal has to leave no trace: no row, no signal and no message box. The status line alone
    // reports it.
    QCOMPARE(f.db.driverCount(), 0);
    QCOMPARE(f.saved.count(), 0);
    QVERIFY(f.prompts.calls.isEmpty());
}

void TestDatasheetEntryWidget::saveInsertsThenUpdates()
{
    Fixture f;
    QVERIFY(f.db.open());
    // The padding is there to be trimmed: "  Acme " has to come back as "Acme", and the status
    // line has to show the trimmed names too.
    f.identify(QStringLiteral("  Acme "), QStringLiteral("W8 "));
    f.edit("datasheetSource")->setText(QStringLiteral(" rev 2 "));
    f.enter(QStringLiteral("fs"), 30);
    f.save();
    QCOMPARE(f.saved.count(), 1);
    // The signal's first argument is the id of the saved row, which the tests use to load it back.
    const int id = f.saved.at(0).at(0).toInt();
    QVERIFY(id >= 0);
    QCOMPARE(f.status(), QStringLiteral("Saved: Acme W8  (id=%1)").arg(id));
    QCOMPARE(f.label("datasheetStatus")->styleSheet(), QStringLiteral("color:#a3e635; font-weight:bold;"));
    DriverRecord back = f.db.loadDriver(id);
    QCOMPARE(back.make, QStringLiteral("Acme"));
    QCOMPARE(back.model, QStringLiteral("W8"));
    QCOMPARE(back.measured_by, QStringLiteral("rev 2"));
    QCOMPARE(back.date_measured, QDate::currentDate());

    // The first save adopted the new id: the second one updates that row.
    f.enter(QStringLiteral("fs"), 31);
    f.save();
    // One row after two saves shows an update, since an insert would have raised the count to 2.
    QCOMPARE(f.db.driverCount(), 1);
    QCOMPARE(f.saved.count(), 2);
    QCOMPARE(f.saved.at(1).at(0).toInt(), id);
    QCOMPARE(f.db.loadDriver(id).fs, 31.0);
    // Saving never offers "Save as New"; only a loaded stored driver does.
    QVERIFY(!f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));

    // Cleared, the form is a new entry again.
    f.action(QStringLiteral("Clear"))->click();
    QVERIFY(f.status().isEmpty());
    QVERIFY(f.edit("datasheetMake")->text().isEmpty());
    f.identify(QStringLiteral("Brand"), QStringLiteral("T25"));
    f.enter(QStringLiteral("fs"), 900);
    f.save();
    QCOMPARE(f.db.driverCount(), 2);
    // A different id and an unchanged first row show that Clear also dropped the editing id. Had
    // it been kept, the new driver would have replaced the old one.
    QVERIFY(f.saved.at(2).at(0).toInt() != id);
    QCOMPARE(f.db.loadDriver(id).fs, 31.0);
}

void TestDatasheetEntryWidget::ctrlSSavesFromTheForm()
{
    Fixture f;
    QVERIFY(f.db.open());
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // A shortcut works in the active window, so the form is shown and activated before the key is
    // sent.
    QApplication::setActiveWindow(&f.form);
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    f.enter(QStringLiteral("fs"), 30);
    f.edit("datasheetModel")->setFocus();
    // The key goes to a text field with the focus, not to the form itself. The field must let it
    // through to the save shortcut, and one press must save once.
    QTest::keyClick(f.edit("datasheetModel"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.saved.count(), 1);
    QCOMPARE(f.db.driverCount(), 1);
    QCOMPARE(f.status(), QStringLiteral("Saved: Acme W8  (id=%1)").arg(f.saved.at(0).at(0).toInt()));
}

void TestDatasheetEntryWidget::saveAsNewLeavesOriginal()
{
    Fixture f;
    QVERIFY(f.db.open());
    DriverRecord original = storedDriver(QStringLiteral("Acme"), QStringLiteral("W8"));
    // Saving fills in the id of the record passed to it. The form needs that id to know it is
    // editing a stored driver, and the checks below compare against it.
    QVERIFY(f.db.saveDriver(original));

    f.form.loadRecord(original);
    QVERIFY(f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));
    f.edit("datasheetModel")->setText(QStringLiteral("W8 mk2"));
    f.saveAsNew();
    QCOMPARE(f.db.driverCount(), 2);
    const int copy = f.saved.at(0).at(0).toInt();
    // The new row gets an id of its own, and the original keeps its model name although the form
    // was loaded from it.
    QVERIFY(copy != original.id);
    QCOMPARE(f.status(), QStringLiteral("Saved as new: Acme W8 mk2  (id=%1)").arg(copy));
    QCOMPARE(f.label("datasheetStatus")->styleSheet(), QStringLiteral("color:#7dd3fc; font-weight:bold;"));
    QCOMPARE(f.db.loadDriver(original.id).model, QStringLiteral("W8"));
    QCOMPARE(f.db.loadDriver(copy).model, QStringLiteral("W8 mk2"));
    // A copy keeps the measurement date of the driver it was made from instead of taking the
    // current date.
    QCOMPARE(f.db.loadDriver(copy).date_measured, QDate(2024, 3, 9));
    QVERIFY(f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));

    // The copy is now the driver being edited.
    f.enter(QStringLiteral("fs"), 40);
    f.save();
    QCOMPARE(f.db.driverCount(), 2);
    // After "Save as New" the editing id has moved to the copy, so a plain save reaches the copy
    // and leaves the original at fs 32.
    QCOMPARE(f.saved.at(1).at(0).toInt(), copy);
    QCOMPARE(f.db.loadDriver(copy).fs, 40.0);
    QCOMPARE(f.db.loadDriver(original.id).fs, 32.0);

    // Clear while editing turns the form into a new entry.
    f.action(QStringLiteral("Clear"))->click();
    QVERIFY(!f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));
    f.identify(QStringLiteral("Acme"), QStringLiteral("W10"));
    f.enter(QStringLiteral("fs"), 25);
    f.save();
    // The third row shows that Clear ended the editing: with the id still held, this save would
    // have turned the copy into the W10.
    QCOMPARE(f.db.driverCount(), 3);
}

// A form still holding a driver after the library was overwritten (here, or
// by another window on the same file) must not write over whatever driver
// now has that id.
void TestDatasheetEntryWidget::staleFormNeverSavesOverAnotherDriver()
{
    Fixture f;
    QVERIFY(f.db.open());
    DriverRecord original = storedDriver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(f.db.saveDriver(original));
    f.form.loadRecord(original);
    // Renamed and saved twice: the row holds the driver under its new name.
    f.edit("datasheetMake")->setText(QStringLiteral("Acme Audio"));
    // Two saves follow the rename. The second has to succeed as well, so the form must not mistake
    // its own renamed row for another driver.
    f.save();
    f.enter(QStringLiteral("fs"), 33);
    f.save();
    QCOMPARE(f.saved.count(), 2);
    QCOMPARE(f.db.loadDriver(original.id).make, QStringLiteral("Acme Audio"));

    DriverRecord other = storedDriver(QStringLiteral("Beta"), QStringLiteral("W3"));
    // The replacement takes over the old id on purpose. Finding a row under the remembered id is
    // therefore not enough for the form to save; it has to see that the row holds a different
    // driver.
    other.id = original.id;
    QList<DriverRecord> overwrite{other};
    QVERIFY(f.db.replaceAllDrivers(overwrite));
    // The row is read after the overwrite, so the later comparison is with the new driver's values
    // and not with those the form still holds.
    const DriverRecord before = f.db.loadDriver(original.id);
    f.enter(QStringLiteral("fs"), 40);
    f.save();
    // The count stays at the two earlier saves, since a refused save sends no signal.
    QCOMPARE(f.saved.count(), 2);
    QCOMPARE(f.prompts.calls.size(), 1);
    QCOMPARE(f.prompts.calls.at(0).title, QStringLiteral("Database error"));
    QCOMPARE(f.prompts.calls.at(0).text,
             QStringLiteral("Could not save:\nThe driver is no longer in the database “%1” (id %2 now holds another "
                            "driver, “Beta W3”).")
                 .arg(f.db.path())
                 .arg(original.id));
    // fs is still the replacement's 32 and not the 40 entered in the form.
    QCOMPARE(f.db.loadDriver(original.id).fs, before.fs);
    QCOMPARE(f.db.loadDriver(original.id).make, QStringLiteral("Beta"));
    QCOMPARE(f.db.driverCount(), 1);
}

// A failed save says why and loses nothing: the form keeps what was typed,
// its status line and its editing id, so the user can retry.
void TestDatasheetEntryWidget::failedSaveKeepsForm()
{
    Fixture f;
    QVERIFY(f.db.open());
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    f.enter(QStringLiteral("fs"), 30);
    f.enter(QStringLiteral("Re"), 5.6);
    // Notes are entered as well, so that the check for lost input covers a text box besides the
    // line edits and number fields.
    f.form.findChild<QTextEdit*>()->setPlainText(QStringLiteral("from rev 3"));
    f.save();
    const int id = f.saved.at(0).at(0).toInt();
    // The status of the successful save is remembered, because a later failure must leave that
    // line as it is and report through the message box.
    const QString before = f.status();

    f.enter(QStringLiteral("Re"), 6.2);
    // Closing the database makes the next saves fail for a reason the test controls and can undo.
    f.db.close();
    for (const QString& text : {QStringLiteral("  Save to Database  "), QStringLiteral("  Save as New  ")}) {
        // The recorded calls are emptied between the two buttons, so that each one has to produce
        // its own single message.
        f.prompts.calls.clear();
        f.action(text)->click();
        QCOMPARE(f.prompts.calls.size(), 1);
        const ScriptedPrompts::Call call = f.prompts.calls.at(0);
        QCOMPARE(call.icon, QMessageBox::Critical);
        QCOMPARE(call.title, QStringLiteral("Database error"));
        // The cause and the file, not the SQL driver's words.
        QCOMPARE(call.text, QStringLiteral("Could not save:\nThe driver database “%1” is not open, so nothing can be "
                                           "saved or deleted.")
                                .arg(f.db.path()));
        // The box belongs to the form, which keeps it in front of the right window.
        QCOMPARE(call.parent, &f.form);
        QCOMPARE(f.saved.count(), 1);
        QCOMPARE(f.status(), before);
        QCOMPARE(f.edit("datasheetMake")->text(), QStringLiteral("Acme"));
        QCOMPARE(f.spin(QStringLiteral("Re"))->value(), 6.2);
        QCOMPARE(f.form.findChild<QTextEdit*>()->toPlainText(), QStringLiteral("from rev 3"));
    }

    // Retried once the database is back, it updates the same row.
    QVERIFY(f.db.open());
    f.save();
    QCOMPARE(f.saved.count(), 2);
    // The same id and a single row show that the failures, including that of "Save as New", did
    // not make the form forget which driver it was editing.
    QCOMPARE(f.saved.at(1).at(0).toInt(), id);
    QCOMPARE(f.db.driverCount(), 1);
    QCOMPARE(f.db.loadDriver(id).Re, 6.2);
}

void TestDatasheetEntryWidget::areaDiameterAndVd_data()
{
    QTest::addColumn<double>("dd_mm");
    QTest::addColumn<double>("sd_cm2");
    QTest::addColumn<double>("xmax_mm");
    QTest::addColumn<double>("Dd");
    QTest::addColumn<double>("Sd");
    QTest::addColumn<double>("Vd");
    // By hand: π·0.1² = 0.0314159 m²; 2·√(0.031416/π) = 0.2000002 m;
    // Vd = Sd·Xmax·1000 cm³ with Sd in m² and Xmax in mm.
    QTest::newRow("diameter only") << 200.0 << 0.0 << 0.0 << 0.2 << M_PI * 0.01 << 0.0;
    QTest::newRow("area only") << 0.0 << 314.16 << 0.0 << 2 * std::sqrt(0.031416 / M_PI) << 0.031416 << 0.0;
    // A diameter of 200 mm would give 314.16 cm², but 300 cm² was entered. Both are stored as
    // entered: the calculation fills an empty field and does not correct a filled one.
    QTest::newRow("both, disagreeing") << 200.0 << 300.0 << 0.0 << 0.2 << 0.03 << 0.0;
    // An area of 200 cm² is 0.02 m², so Vd = 0.02 · 5 · 1000 = 100 cm³.
    QTest::newRow("Vd from area") << 0.0 << 200.0 << 5.0 << 2 * std::sqrt(0.02 / M_PI) << 0.02 << 100.0;
    // The area is derived first, 0.0314159 m², and Vd then follows from it: 0.0314159 · 5 · 1000 =
    // 157.08 cm³.
    QTest::newRow("Vd from diameter") << 200.0 << 0.0 << 5.0 << 0.2 << M_PI * 0.01 << M_PI * 50;
    // Xmax without an area or diameter gives no volume, so all three results stay 0.
    QTest::newRow("neither") << 0.0 << 0.0 << 5.0 << 0.0 << 0.0 << 0.0;
}

void TestDatasheetEntryWidget::areaDiameterAndVd()
{
    QFETCH(double, dd_mm);
    QFETCH(double, sd_cm2);
    QFETCH(double, xmax_mm);
    QFETCH(double, Dd);
    QFETCH(double, Sd);
    QFETCH(double, Vd);
    Fixture f;
    QVERIFY(f.db.open());
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    f.enter(QStringLiteral("fs"), 30);
    // A 0 from the table leaves the field at its empty state, which is how a row says that a value
    // was not entered.
    f.enter(QStringLiteral("Dd"), dd_mm);
    f.enter(QStringLiteral("Sd"), sd_cm2);
    f.enter(QStringLiteral("Xmax"), xmax_mm);
    f.save();
    // The missing one of Dd and Sd is worked out for the record when it is saved. The checks read
    // the database, not the fields.
    const DriverRecord back = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    QVERIFY2(qAbs(back.Dd - Dd) < 1e-12, qPrintable(QString::number(back.Dd, 'g', 17)));
    QVERIFY2(qAbs(back.Sd - Sd) < 1e-12, qPrintable(QString::number(back.Sd, 'g', 17)));
    // Vd is held in cm³ and reaches about 157 here, so its tolerance is wider than the one for
    // metres and square metres.
    QVERIFY2(qAbs(back.Vd - Vd) < 1e-9, qPrintable(QString::number(back.Vd, 'g', 17)));
}

// What the form does not show passes through: the measurement set-up and raw
// readings of a loaded record, and its origin masks, while the ratios that
// depend on Re follow the form's Re.
void TestDatasheetEntryWidget::loadedRecordTravels()
{
    Fixture f;
    QVERIFY(f.db.open());
    DriverRecord r;
    r.make = QStringLiteral("Calc");
    r.model = QStringLiteral("Q1");
    // The markup and the outer spaces must come back unchanged. Notes are plain text and are not
    // trimmed, unlike the make and model.
    r.notes = QStringLiteral("<b>not bold</b>\n  second line ");
    r.v_meas = 2.5;
    r.r_series = 47;
    r.voltage_mode = 1;
    r.Re = 6;
    r.fs = 40;
    r.Zmax = 48;
    r.f1 = 30;
    r.f2 = 53.3;
    r.delta_m = 0.01;
    r.fo = 31;
    r.Zmin = 6.8;
    r.f3 = 300;
    // R0, Z12 and fs_verify start with a deliberately wrong 1, so the results below can come just
    // from a new calculation on saving.
    r.Z12 = 1;
    r.R0 = 1;
    r.fs_verify = 1;
    r.mms = 0.0123;
    r.Le = 0.00051;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // The two masks complement each other over twelve bits: 0xdfe and 0x201 share no bit and
    // together give 0xfff. One marks calculated values, the other entered ones.
    r.field_origins = 0xdfe;
    r.user_entered_fields = 0x201;
    // The record has no stored row behind it, so the form treats it as a new entry. "Save as New"
    // stays hidden, and the missing date is replaced by the current one.
    f.form.loadRecord(r);

    QCOMPARE(f.spin(QStringLiteral("mms"))->text(), QStringLiteral("12.300 g"));
    QCOMPARE(f.spin(QStringLiteral("Le"))->text(), QStringLiteral("0.510 mH"));
    QVERIFY(f.radio(QStringLiteral("DVC – Dual Voice Coil"))->isChecked());
    QVERIFY(f.radio(QStringLiteral("Parallel  (Reff = Rvc/2)"))->isChecked());
    QVERIFY(f.perCoil()->isVisibleTo(&f.form));
    QCOMPARE(f.form.findChild<QDateEdit*>()->date(), QDate::currentDate());
    QVERIFY(!f.action(QStringLiteral("  Save as New  "))->isVisibleTo(&f.form));
    // Loading fired every field's change handler; the masks are the record's.
    QCOMPARE(f.spin(QStringLiteral("Qts"))->styleSheet(), kBlue);
    QCOMPARE(f.spin(QStringLiteral("SPL"))->styleSheet(), kBlue);
    QCOMPARE(f.spin(QStringLiteral("Re"))->styleSheet(), kGreen);
    QCOMPARE(f.spin(QStringLiteral("Dd"))->styleSheet(), kGreen);

    // Re is changed because the three ratios depend on it or on the raw readings, and Qts because
    // it was marked as calculated.
    f.enter(QStringLiteral("Re"), 8);
    f.enter(QStringLiteral("Qts"), 0.35);
    f.save();
    const DriverRecord back = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    QCOMPARE(back.v_meas, 2.5);
    QCOMPARE(back.r_series, 47.0);
    QCOMPARE(back.voltage_mode, 1);
    QCOMPARE(back.Zmax, 48.0);
    QCOMPARE(back.f1, 30.0);
    QCOMPARE(back.f2, 53.3);
    QCOMPARE(back.delta_m, 0.01);
    QCOMPARE(back.fo, 31.0);
    QCOMPARE(back.Zmin, 6.8);
    QCOMPARE(back.f3, 300.0);
    QCOMPARE(back.Re, 8.0);
    QCOMPARE(back.R0, 6.0);               // 48 / 8
    QCOMPARE(back.Z12, std::sqrt(384.0)); // √(8·48)
    // This one comes from f1 and f2 and not from Re: √(30 · 53.3) = 39.987.
    QCOMPARE(back.fs_verify, std::sqrt(30 * 53.3));
    QCOMPARE(back.notes, r.notes);
    QCOMPARE(back.date_measured, QDate::currentDate());
    QVERIFY(back.is_dvc);
    QCOMPARE(back.dvc_wiring, 1);
    // Typing Qts made it a typed value; the other bits stay the record's.
    QCOMPARE(back.field_origins, qint64(0xdfe & ~0x002));
    QCOMPARE(back.user_entered_fields, qint64(0x201 | 0x002));
}

// Re-saving a stored driver after changing one field must not round the
// others to the form's decimals or limit them to its ranges.
void TestDatasheetEntryWidget::textTooLongToEditIsSavedWhole()
{
    Fixture f;
    QVERIFY(f.db.open());
    // A make beyond a line edit's 32767 characters and 5 MB of notes, as a CSV file can hold them.
    DriverRecord stored = storedDriver(QString(40000, QLatin1Char('M')), QStringLiteral("T1"));
    stored.notes = QString(5'000'000, QLatin1Char('n'));
    QVERIFY(f.db.saveDriver(stored));
    // The driver is read back from the database before loading, so the long texts pass through
    // storage as well as through the form.
    f.form.loadRecord(f.db.loadDriver(stored.id));

    QLineEdit* make = f.edit("datasheetMake");
    // The field holds a shortened preview. Being read-only keeps an edit of the preview from being
    // taken for the whole text.
    QVERIFY(make->isReadOnly());
    // The preview is the first 300 characters followed by a notice giving the full length.
    QCOMPARE(make->text(), QString(300, QLatin1Char('M'))
                               + QStringLiteral(" … [preview cut here: the whole text has 40000 characters]"));
    QCOMPARE(make->toolTip(),
             QStringLiteral("Too long to edit here (40000 characters): saving keeps the stored text unchanged."));
    auto* notes = f.form.findChild<QTextEdit*>(QStringLiteral("datasheetNotes"));
    QVERIFY(notes->isReadOnly());
    QVERIFY(
        notes->toPlainText().endsWith(QStringLiteral(" … [preview cut here: the whole text has 5000000 characters]")));
    // The limit is applied field by field, so a short model name next to an overlong make can
    // still be edited.
    QVERIFY(!f.edit("datasheetModel")->isReadOnly());

    // Changing another field makes the save a real update, and the long texts must come through it
    // whole although the widgets hold previews.
    f.enter(QStringLiteral("Qms"), 5);
    f.save();
    const DriverRecord back = f.db.loadDriver(stored.id);
    QCOMPARE(back.Qms, 5.0);
    QVERIFY(back.make == stored.make);
    QVERIFY(back.notes == stored.notes);

    // A new form afterwards is editable again.
    f.form.clear();
    QVERIFY(!make->isReadOnly());
    QVERIFY(!notes->isReadOnly());
    QCOMPARE(make->toolTip(), QString());
}

void TestDatasheetEntryWidget::untouchedFieldsKeepStoredValues()
{
    Fixture f;
    QVERIFY(f.db.open());
    DriverRecord stored = storedDriver(QStringLiteral("Acme"), QStringLiteral("T1"));
    // The stored numbers have more digits than the fields usually show. Reading them back from the
    // fields on saving would lose the rest, for example the last digit of Cms.
    stored.Re = 6.123456;
    stored.fs = 27.345678;
    stored.Qts = 0.3456789;
    stored.Cms = 0.00012345; // 0.12345 mm/N, shown as 0.1234
    stored.mms = 0.0123456;
    stored.Dd = 0.0823;
    // Dd would give an area of about 0.00532 m², slightly off this one. Both have to survive, so a
    // save must not derive one from the other when both are stored.
    stored.Sd = 0.00531234;
    stored.Vas = 12.5; // 12,500 L, beyond the field's range
    stored.spl = 87.04;
    QVERIFY(f.db.saveDriver(stored));
    f.form.loadRecord(f.db.loadDriver(stored.id));
    // The text proves that the field really holds less than the record, so the exact value found
    // after saving cannot have come from the display.
    QCOMPARE(f.spin(QStringLiteral("Cms"))->text(), QStringLiteral("0.1234 mm/N"));

    f.enter(QStringLiteral("Qms"), 5);
    f.save();
    DriverRecord back = f.db.loadDriver(stored.id);
    QCOMPARE(back.Qms, 5.0);
    QCOMPARE(back.Re, 6.123456);
    QCOMPARE(back.fs, 27.345678);
    QCOMPARE(back.Qts, 0.3456789);
    QCOMPARE(back.Cms, 0.00012345);
    QCOMPARE(back.mms, 0.0123456);
    QCOMPARE(back.Dd, 0.0823);
    QCOMPARE(back.Sd, 0.00531234);
    QCOMPARE(back.Vas, 12.5);
    QCOMPARE(back.spl, 87.04);

    // A field the user changes is saved as shown, even when changed back to
    // a different rounding of the old value.
    f.enter(QStringLiteral("Cms"), 0.124);
    f.enter(QStringLiteral("Re"), 6.2);
    f.save();
    back = f.db.loadDriver(stored.id);
    // Here the displayed number counts: 0.124 replaces 0.12345, converted once to m/N.
    QCOMPARE(back.Cms, 0.124 * 0.001);
    QCOMPARE(back.Re, 6.2);
    // fs was not touched in either round, so it must keep its stored digits through a second save
    // of the same form as well.
    QCOMPARE(back.fs, 27.345678);

    // A cleared form has no stored values to keep.
    f.form.clear();
    f.identify(QStringLiteral("Acme"), QStringLiteral("T2"));
    f.enter(QStringLiteral("fs"), 30);
    f.save();
    back = f.db.loadDriver(f.saved.last().at(0).toInt());
    QCOMPARE(back.fs, 30.0);
    // Re was left empty, and a 0 shows that nothing remembered from the earlier driver slipped
    // into the new one.
    QCOMPARE(back.Re, 0.0);
}

using Inputs = QMap<QString, double>;
// The map hands its entries out sorted by key, not in the order a row lists them. Fields are thus
// filled in alphabetical order, and a suggestion must depend on the final values and not on the
// order of entry.
Q_DECLARE_METATYPE(Inputs)

// Expected values by script (Python, the form's constants ρ = 1.2 kg/m³,
// c = 344 m/s, K = 112.15499828933078):
//   SPL(fs 30, Vas 100 L, Qes 0.4) = 90.3149; from SPL 90: Qes 0.430079, Vas 93.0062 L
//   mms(Cms 1 mm/N, fs 40) = 15.8314 g
//   Vas 50 L on Sd 200 cm² implies Cms 0.880262 mm/N, and with fs 40: mms 17.9849 g,
//   Rms (Qms 4) 1.13003 kg/s
//   Re(BL 7, Qes 0.4, mms 20 g, fs 40) = 3.89930 Ω; BL(Re 6, ...) = 8.68322 Tm
//   Vas(Cms 1, Dd 200 mm) = 140.152 L; SPL(BL 7, Re 6, mms 20, Sd 200) = 88.7199 dB
//   BL from SPL 88 (Re 6, mms 20, Sd 200) = 6.44324 Tm
void TestDatasheetEntryWidget::suggestions_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    // Text and enabled state are separate columns, because a button can show a figure that the
    // field already matches and then has nothing to apply.
    QTest::addColumn<bool>("enabled");

    // Qts = 3 · 0.5 / (3 + 0.5) = 0.428571, shown with one decimal more than the field's usual
    // three.
    const Inputs q{{"Qms", 3}, {"Qes", 0.5}};
    QTest::newRow("Qts offered") << q << "Qts"
                                 << "0.4286" << true;
    QTest::newRow("Qts 0.428 still differs") << Inputs{{"Qms", 3}, {"Qes", 0.5}, {"Qts", 0.428}} << "Qts"
                                             << "0.4286" << true;
    // Rounded to the field's three decimals the suggestion is 0.429, so this value counts as a
    // match, while 0.428 above is still offered a correction.
    QTest::newRow("Qts 0.429 matches") << Inputs{{"Qms", 3}, {"Qes", 0.5}, {"Qts", 0.429}} << "Qts"
                                       << "0.4286" << false;
    QTest::newRow("Qts needs Qes") << Inputs{{"Qms", 3}} << "Qts"
                                   << "—" << false;
    // Solved for Qms: 0.43 · 0.5 / (0.5 − 0.43) = 3.0714.
    QTest::newRow("Qms from Qts, Qes") << Inputs{{"Qts", 0.43}, {"Qes", 0.5}} << "Qms"
                                       << "3.0714" << true;
    // With Qts equal to Qes the divisor Qes − Qts is 0, so nothing can be offered.
    QTest::newRow("Qms idle when Qts = Qes") << Inputs{{"Qts", 0.5}, {"Qes", 0.5}} << "Qms"
                                             << "—" << false;
    // Qts above Qms would make the result negative: 0.6 · 0.5 / (0.5 − 0.6) = −3. The button stays
    // idle instead.
    QTest::newRow("Qes idle when Qts > Qms") << Inputs{{"Qts", 0.6}, {"Qms", 0.5}} << "Qes"
                                             << "—" << false;
    QTest::newRow("Qes from Qts, Qms") << Inputs{{"Qts", 0.43}, {"Qms", 3}} << "Qes"
                                       << "0.5019" << true;

    const Inputs spl{{"fs", 30}, {"Vas", 100}, {"Qes", 0.4}};
    QTest::newRow("SPL from fs, Vas, Qes") << spl << "SPL"
                                           << "90.3 dB" << true;
    QTest::newRow("SPL over the calculator's figure")
        << Inputs{{"fs", 30}, {"Vas", 100}, {"Qes", 0.4}, {"SPL", 90.2}} << "SPL"
        << "90.3 dB" << true;
    // There are two ways to a sensitivity. This row has no fs, Vas or Qes, so the figure has to
    // come from BL, Re, mms and Sd.
    QTest::newRow("SPL from BL, Re, mms, Sd") << Inputs{{"BL", 7}, {"Re", 6}, {"mms", 20}, {"Sd", 200}} << "SPL"
                                              << "88.7 dB" << true;
    // This formula wants an entered area. A diameter is not converted for it, although the Vas
    // suggestion further down accepts one.
    QTest::newRow("SPL needs an area") << Inputs{{"BL", 7}, {"Re", 6}, {"mms", 20}, {"Dd", 160}} << "SPL"
                                       << "—" << false;
    const Inputs typed{{"fs", 30}, {"Vas", 100}, {"Qes", 0.4}, {"SPL", 90}};
    QTest::newRow("Qes from SPL") << typed << "QesFromSpl"
                                  << "0.430" << true;
    QTest::newRow("Vas from SPL") << typed << "VasFromSpl"
                                  << "93.006 L" << true;
    // The reverse suggestions need an entered SPL. The figure offered on the SPL button itself
    // does not count, otherwise a value would be derived from itself.
    QTest::newRow("from SPL idle without SPL") << spl << "VasFromSpl"
                                               << "—" << false;
    QTest::newRow("BL from SPL") << Inputs{{"SPL", 88}, {"Re", 6}, {"mms", 20}, {"Sd", 200}} << "BLFromSpl"
                                 << "6.443 Tm" << true;
    QTest::newRow("BL from SPL ignores Dd") << Inputs{{"SPL", 88}, {"Re", 6}, {"mms", 20}, {"Dd", 160}} << "BLFromSpl"
                                            << "—" << false;

    QTest::newRow("mms from Cms") << Inputs{{"Cms", 1}, {"fs", 40}} << "mms"
                                  << "15.831 g" << true;
    // Without Cms the compliance is first worked out from Vas and Sd, 0.880262 mm/N, and the mass
    // then follows from it and fs.
    QTest::newRow("mms from Vas and Sd") << Inputs{{"fs", 40}, {"Vas", 50}, {"Sd", 200}} << "mms"
                                         << "17.985 g" << true;
    QTest::newRow("Cms from Vas and Sd") << Inputs{{"fs", 40}, {"Vas", 50}, {"Sd", 200}} << "Cms"
                                         << "0.8803 mm/N" << true;
    // Both routes are open here and the one through mms wins: 1 / ((2π · 40)² · 0.02) = 0.7916
    // mm/N. Vas and Sd would have given 0.8803.
    QTest::newRow("Cms from mms before Vas") << Inputs{{"fs", 40}, {"mms", 20}, {"Vas", 50}, {"Sd", 200}} << "Cms"
                                             << "0.7916 mm/N" << true;
    // Rms = 2π · 40 · 0.02 / 4 = 1.25664 kg/s.
    QTest::newRow("Rms from mms") << Inputs{{"fs", 40}, {"mms", 20}, {"Qms", 4}} << "Rms"
                                  << "1.25664 kg/s" << true;
    // The mass is missing, so the 17.985 g implied by Vas, Sd and fs takes its place: 2π · 40 ·
    // 0.0179849 / 4 = 1.13003.
    QTest::newRow("Rms from Vas and Sd") << Inputs{{"fs", 40}, {"Qms", 4}, {"Vas", 50}, {"Sd", 200}} << "Rms"
                                         << "1.13003 kg/s" << true;
    // An entered compliance would also give a mass together with fs, as the mms row shows, but it
    // is not used for Rms.
    QTest::newRow("Rms never from typed Cms") << Inputs{{"fs", 40}, {"Qms", 4}, {"Cms", 1}} << "Rms"
                                              << "—" << false;
    // Re = BL² · Qes / (2π · fs · mms) = 49 · 0.4 / 5.02655 = 3.899 Ω.
    QTest::newRow("Re") << Inputs{{"BL", 7}, {"Qes", 0.4}, {"mms", 20}, {"fs", 40}} << "Re"
                        << "3.899 Ω" << true;
    QTest::newRow("BL") << Inputs{{"Re", 6}, {"Qes", 0.4}, {"mms", 20}, {"fs", 40}} << "BL"
                        << "8.683 Tm" << true;
    QTest::newRow("Sd from Dd") << Inputs{{"Dd", 200}} << "Sd"
                                << "314.16 cm²" << true;
    QTest::newRow("Dd from Sd") << Inputs{{"Sd", 314.16}} << "Dd"
                                << "200.0 mm" << true;
    // The result stays readable on the button while the button is disabled, because the field
    // already holds it.
    QTest::newRow("Dd matches") << Inputs{{"Sd", 314.16}, {"Dd", 200}} << "Dd"
                                << "200.0 mm" << false;
    // Here a diameter is enough: 200 mm is turned into an area for the calculation while the Sd
    // field stays empty.
    QTest::newRow("Vas from Cms and Dd") << Inputs{{"Cms", 1}, {"Dd", 200}} << "Vas"
                                         << "140.152 L" << true;
    QTest::newRow("Vas needs Cms") << Inputs{{"Dd", 200}} << "Vas"
                                   << "—" << false;
}

void TestDatasheetEntryWidget::suggestions()
{
    QFETCH(Inputs, inputs);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    // The database is left closed. Suggestions come from the field values and are renewed as these
    // change.
    Fixture f;
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        f.enter(it.key(), it.value());
    QCOMPARE(f.suggest(button)->text(), text);
    QCOMPARE(f.suggest(button)->isEnabled(), enabled);
}

void TestDatasheetEntryWidget::perCoilResistance()
{
    Fixture f;
    f.enter(QStringLiteral("BL"), 7);
    f.enter(QStringLiteral("Qes"), 0.4);
    f.enter(QStringLiteral("mms"), 20);
    f.enter(QStringLiteral("fs"), 40);
    // The inputs are complete, but with a single coil selected there is no per-coil value to show.
    QCOMPARE(f.perCoil()->text(), QStringLiteral("Per-coil Rvc: —"));
    f.radio(QStringLiteral("DVC – Dual Voice Coil"))->click();
    // Re was not entered, so the resistance computed from the other four is split: 3.8993 Ω over
    // two coils in series is 1.950 Ω each.
    QCOMPARE(f.perCoil()->text(), QStringLiteral("Per-coil Rvc: 1.950 Ω"));
    f.radio(QStringLiteral("Parallel  (Reff = Rvc/2)"))->click();
    // In parallel the total is half of one coil, so each coil is twice the total: 2 · 3.8993 =
    // 7.799 Ω.
    QCOMPARE(f.perCoil()->text(), QStringLiteral("Per-coil Rvc: 7.799 Ω"));
    // Taking away one input has to bring the dash back, so that no figure from earlier inputs
    // stays on display.
    f.enter(QStringLiteral("BL"), 0);
    QCOMPARE(f.perCoil()->text(), QStringLiteral("Per-coil Rvc: —"));

    // Vd follows the area (typed, else from the diameter) and Xmax.
    f.enter(QStringLiteral("Dd"), 200);
    f.enter(QStringLiteral("Xmax"), 5);
    // No area has been entered yet, so it comes from the diameter: 0.0314159 m² · 5 mm · 1000 =
    // 157.08 cm³.
    QCOMPARE(f.label("datasheetVd")->text(), QStringLiteral("Sᵈ × Xmax = <b>157.08 cm³</b>"));
    f.enter(QStringLiteral("Sd"), 200);
    // The entered 200 cm² now takes precedence over the 314.16 cm² from the diameter.
    QCOMPARE(f.label("datasheetVd")->text(), QStringLiteral("Sᵈ × Xmax = <b>100.00 cm³</b>"));
}

void TestDatasheetEntryWidget::originColours()
{
    Fixture f;
    QDoubleSpinBox* qts = f.spin(QStringLiteral("Qts"));
    f.enter(QStringLiteral("Qms"), 3);
    f.enter(QStringLiteral("Qes"), 0.5);
    QCOMPARE(f.spin(QStringLiteral("Qms"))->styleSheet(), kGreen);
    // The button already offers a Qts at this point, but an offer alone must neither fill nor
    // colour the field.
    QVERIFY(qts->styleSheet().isEmpty());

    // Applied: the rounded suggestion, blue, and the button has nothing left to offer.
    f.suggest(QStringLiteral("Qts"))->click();
    QCOMPARE(qts->value(), 0.429);
    QCOMPARE(qts->styleSheet(), kBlue);
    QVERIFY(!f.suggest(QStringLiteral("Qts"))->isEnabled());

    // Typed over: green; typed 0: no colour.
    qts->setFocus();
    qts->selectAll();
    QTest::keyClicks(qts, QStringLiteral("0.5"));
    QCOMPARE(qts->value(), 0.5);
    QCOMPARE(qts->styleSheet(), kGreen);
    qts->selectAll();
    QTest::keyClicks(qts, QStringLiteral("0"));
    QCOMPARE(qts->value(), 0.0);
    // A 0 means "not entered", so the mark of an entered value has to go with it.
    QVERIFY(qts->styleSheet().isEmpty());

    // An untracked field takes its colour at the next restyle caused elsewhere.
    f.enter(QStringLiteral("fs"), 30);
    QVERIFY(f.spin(QStringLiteral("fs"))->styleSheet().isEmpty());
    f.enter(QStringLiteral("Pe"), 100);
    QCOMPARE(f.spin(QStringLiteral("fs"))->styleSheet(), kGreen);
    QCOMPARE(f.spin(QStringLiteral("Pe"))->styleSheet(), kGreen);

    // Clear drops every colour and suggestion, once the typed values are
    // given up.
    f.prompts.buttonAnswers << QMessageBox::Discard;
    f.action(QStringLiteral("Clear"))->click();
    QCOMPARE(f.prompts.calls.size(), 1);
    for (QDoubleSpinBox* spin : f.form.findChildren<QDoubleSpinBox*>())
        QVERIFY(spin->styleSheet().isEmpty());
    QCOMPARE(f.suggest(QStringLiteral("Qts"))->text(), QStringLiteral("—"));
}

// The masks travel with the saved driver: an accepted suggestion is stored as
// computed, a typed value as typed, and accepting over a typed value moves it.
void TestDatasheetEntryWidget::acceptedSuggestionIsSaved()
{
    Fixture f;
    QVERIFY(f.db.open());
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    f.enter(QStringLiteral("fs"), 30);
    // Vas is entered first and replaced by a suggestion later, so its mark has to move from one
    // mask to the other rather than appear in both.
    f.enter(QStringLiteral("Vas"), 100);
    f.enter(QStringLiteral("Qes"), 0.4);
    f.enter(QStringLiteral("SPL"), 90);
    f.suggest(QStringLiteral("VasFromSpl"))->click();
    // The field takes 93.006 from the suggested 93.0062 L, and it is this rounded figure that is
    // stored below as 0.093006 m³.
    QCOMPARE(f.spin(QStringLiteral("Vas"))->value(), 93.006);
    QCOMPARE(f.spin(QStringLiteral("Vas"))->styleSheet(), kBlue);
    f.save();
    const DriverRecord back = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    QCOMPARE(back.Vas, 0.093006);
    // 0x400 is the bit of Vas, the one value taken from a suggestion.
    QCOMPARE(back.field_origins, qint64(0x400));
    // These two bits stand for Qes and SPL. fs was entered as well but has no bit, and Vas no
    // longer counts as entered.
    QCOMPARE(back.user_entered_fields, qint64(0x008 | 0x800));
}

void TestDatasheetEntryWidget::integrityCheck_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("summary");

    // One template serves the skipped checks. The name fills the first cell, and the notice spans
    // the other four columns.
    const QString skipped = QStringLiteral(
        "<tr><td>%1</td><td colspan='4' align='center' style='color:#888;'>– insufficient data –</td></tr>");
    // The order is that in which the report lists its checks. The rows below replace entries by
    // index, 0 for Qts and 5 for Vas, so a reordering has to be followed there.
    const QStringList names = {QStringLiteral("Qts  (from Qms+Qes)"),     QStringLiteral("Cms  (from mms+fₛ)"),
                               QStringLiteral("Rms  (from mms+fₛ+Qms)"),  QStringLiteral("BL   (from Rₑ+fₛ+mms+Qes)"),
                               QStringLiteral("Sᵈ   (from Dᵈ)"),          QStringLiteral("Vas  (from Cms+Sᵈ)"),
                               QStringLiteral("Qes  (from Rₑ+fₛ+mms+BL)")};
    QStringList none;
    for (const QString& n : names)
        none.append(skipped.arg(n));
    // With nothing to check, the summary still reads as a pass, with a count of 0 and the seven
    // checks named as skipped.
    QTest::newRow("nothing entered")
        << Inputs{} << none
        << "<p style='margin-top:8px;color:#a3e635;font-weight:bold;'>All 0 checks passed (tolerance ±5 %). 7 "
           "check(s) skipped (missing inputs).</p>";

    // Qms·Qes/(Qms+Qes) = 0.428571: 0.43 deviates 0.33 %, 0.40 deviates 6.67 % (by hand).
    QStringList pass = none;
    // The deviation is taken relative to the computed value: (0.43 − 0.428571) / 0.428571 = 0.33
    // %, within the 5 % tolerance.
    pass[0] = QStringLiteral("<tr><td>Qts  (from Qms+Qes)</td><td align='right'>0.4300 </td><td "
                             "align='right'>0.4286 </td><td align='right' style='color:#a3e635;'>0.33 %</td><td "
                             "style='color:#a3e635;font-weight:bold;'>  &#10003; PASS</td></tr>");
    QTest::newRow("Qts passes") << Inputs{{"Qms", 3}, {"Qes", 0.5}, {"Qts", 0.43}} << pass
                                << "<p style='margin-top:8px;color:#a3e635;font-weight:bold;'>All 1 checks passed "
                                   "(tolerance ±5 %). 6 check(s) skipped (missing inputs).</p>";
    QStringList fail = none;
    // The distance 0.428571 − 0.40 relative to the computed 0.428571 is 6.67 %. Measured against
    // the entered value it would be 7.14 %, so this row also settles which one is the reference.
    fail[0] = QStringLiteral("<tr><td>Qts  (from Qms+Qes)</td><td align='right'>0.4000 </td><td "
                             "align='right'>0.4286 </td><td align='right' style='color:#fca5a5;'>6.67 %</td><td "
                             "style='color:#fca5a5;font-weight:bold;'>  &#10007; FAIL</td></tr>");
    QTest::newRow("Qts fails") << Inputs{{"Qms", 3}, {"Qes", 0.5}, {"Qts", 0.40}} << fail
                               << "<p style='margin-top:8px;color:#fca5a5;font-weight:bold;'>1 check(s) FAILED, 0 "
                                  "passed, 6 skipped.  Review the values above — check for unit mismatches or "
                                  "transcription errors.</p>";

    // Sd empty: check 5 is skipped, check 6 takes the area from Dd.
    // Cms 1 mm/N on π·0.1² m²: Vas 140.152 L; 120 L deviates 14.38 % (script above).
    QStringList fromDd = none;
    fromDd[5] = QStringLiteral("<tr><td>Vas  (from Cms+Sᵈ)</td><td align='right'>120.000 L</td><td "
                               "align='right'>140.152 L</td><td align='right' style='color:#fca5a5;'>14.38 %</td><td "
                               "style='color:#fca5a5;font-weight:bold;'>  &#10007; FAIL</td></tr>");
    QTest::newRow("area from Dd") << Inputs{{"Cms", 1}, {"Dd", 200}, {"Vas", 120}} << fromDd
                                  << "<p style='margin-top:8px;color:#fca5a5;font-weight:bold;'>1 check(s) FAILED, 0 "
                                     "passed, 6 skipped.  Review the values above — check for unit mismatches or "
                                     "transcription errors.</p>";
}

void TestDatasheetEntryWidget::integrityCheck()
{
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, rows);
    QFETCH(QString, summary);
    Fixture f;
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        f.enter(it.key(), it.value());
    // A marker is put in the status line beforehand to show that the check reports in its own area
    // and leaves that line alone.
    f.label("datasheetStatus")->setText(QStringLiteral("earlier"));
    f.action(QStringLiteral("  Integrity Check  "))->click();
    QVERIFY(f.results()->isVisibleTo(&f.form));
    // The whole markup is compared, header and summary included, so a change to the report's
    // wording or styling has to be repeated in this table.
    QCOMPARE(
        f.label("datasheetResults")->text(),
        QStringLiteral("<table cellspacing='4' style='width:100%;'><tr style='background:#dfe6e9; color:#1F1B14;'><th "
                       "align='left'>Check</th><th align='right'>Entered</th><th align='right'>Computed</th><th "
                       "align='right'>Deviation</th><th align='left'>  Status</th></tr>")
            + rows.join(QString()) + QStringLiteral("</table>") + summary);
    QCOMPARE(f.status(), QStringLiteral("earlier"));

    // A new record hides the report again.
    f.form.loadRecord(DriverRecord());
    QVERIFY(!f.results()->isVisibleTo(&f.form));
}

void TestDatasheetEntryWidget::integrityResultsInViewUntilInputsChange()
{
    Fixture f;
    // The height is limited so that the page has to scroll to bring the report into view. A taller
    // window might show it without that.
    f.form.resize(1100, 700);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.enter(QStringLiteral("Qms"), 3);
    f.enter(QStringLiteral("Qes"), 0.5);
    f.enter(QStringLiteral("Qts"), 0.43);
    f.action(QStringLiteral("  Integrity Check  "))->click();

    // The report lies within the part of the page the scroll area shows.
    auto* scroll = f.form.findChild<QScrollArea*>();
    // The group's position is converted to the coordinates of the visible area. One below the fold
    // would have a top beyond the viewport's height and fail the overlap test.
    const QRect shown(f.results()->mapTo(scroll->viewport(), QPoint(0, 0)), f.results()->size());
    QVERIFY2(
        scroll->viewport()->rect().intersects(shown),
        qPrintable(QStringLiteral("results at y %1, view %2 high").arg(shown.top()).arg(scroll->viewport()->height())));
    QVERIFY(f.results()->isVisible());

    // A value the checks do not use leaves the verdicts standing; one they
    // use takes them away.
    QVERIFY(typing::enter(f.spin(QStringLiteral("Le")), typing::Reach::Mouse, QStringLiteral("0.5")));
    QVERIFY(f.results()->isVisible());
    QVERIFY(typing::enter(f.spin(QStringLiteral("Qts")), typing::Reach::Mouse, QStringLiteral("0.4")));
    QVERIFY(!f.results()->isVisible());
}

void TestDatasheetEntryWidget::roundedSuggestionRaisesNoCorrection()
{
    Fixture f;
    f.enter(QStringLiteral("fs"), 33);
    f.enter(QStringLiteral("mms"), 22);
    // By hand: Cms = 1/((2π·33)²·0.022) = 1.0573 mm/N, shown as 1.057;
    // mms back from 1.057 mm/N is 22.006 g, 0.03 % from the typed 22.000 g.
    QCOMPARE(f.suggest(QStringLiteral("Cms"))->text(), QStringLiteral("1.0573 mm/N"));
    QVERIFY(f.suggest(QStringLiteral("Cms"))->isEnabled());
    f.suggest(QStringLiteral("Cms"))->click();
    QCOMPARE(f.spin(QStringLiteral("Cms"))->value(), 1.057);
    QCOMPARE(f.suggest(QStringLiteral("mms"))->text(), QStringLiteral("22.006 g"));
    // Without a tolerance the mms button would now offer 22.006 g, and accepting it would in turn
    // shift Cms. The pair could go on correcting each other.
    QVERIFY(!f.suggest(QStringLiteral("mms"))->isEnabled());
    QVERIFY(!f.suggest(QStringLiteral("Cms"))->isEnabled());
}

void TestDatasheetEntryWidget::typedFieldsAreStored_data()
{
    // The helper supplies the rows, and with them the column "how", which says by which means the
    // test gets to a field.
    typing::addReachRows();
}

void TestDatasheetEntryWidget::typedFieldsAreStored()
{
    QFETCH(int, how);
    Fixture f;
    QVERIFY(f.db.open());
    f.form.resize(1100, 900);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));

    // Every parameter field, empty ("—") to begin with, typed key by key.
    const QList<QPair<QString, QString>> typed = {
        {"Re", "5.6"},   {"Le", "0.45"},  {"fs", "35.5"}, {"Qms", "4.5"},  {"Qes", "0.42"},   {"Qts", "0.38"},
        {"mms", "22.5"}, {"Cms", "0.94"}, {"Rms", "1.1"}, {"BL", "7.2"},   {"Dd", "170"},     {"Sd", "220"},
        {"Vas", "60"},   {"SPL", "88.5"}, {"Znom", "4"},  {"fLe", "1000"}, {"KLe", "0.0123"}, {"Xmax", "6.5"},
        {"Xlim", "12"},  {"Pe", "150"},   {"Hg", "6"},
    };
    for (const auto& entry : typed) {
        // A field that is no longer empty before its turn would mean that earlier keys landed in
        // it or that a suggestion was applied unasked.
        QCOMPARE(f.spin(entry.first)->text(), QStringLiteral("—"));
        QVERIFY2(typing::enter(f.spin(entry.first), typing::Reach(how), entry.second), qPrintable(entry.first));
        // The comparison is exact: the field must hold the very number that the typed text stands
        // for.
        QVERIFY2(f.spin(entry.first)->value() == entry.second.toDouble(), qPrintable(entry.first));
    }
    // The name fields come after the numbers, so they are also reached from within a form that is
    // already filled and has its suggestions lit.
    QVERIFY(typing::reach(f.edit("datasheetMake"), typing::Reach(how)));
    typing::type(QStringLiteral("Acme"));
    QVERIFY(typing::reach(f.edit("datasheetModel"), typing::Reach(how)));
    typing::type(QStringLiteral("W8"));
    f.save();

    QCOMPARE(f.saved.count(), 1);
    const DriverRecord r = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    QCOMPARE(r.make, QStringLiteral("Acme"));
    QCOMPARE(r.model, QStringLiteral("W8"));
    // Stored in SI units: the form's g, mm/N, mm, cm², L and mH converted once.
    const QList<QPair<double, double>> stored = {
        {r.Re, 5.6},     {r.Le, 0.45e-3},  {r.fs, 35.5}, {r.Qms, 4.5},  {r.Qes, 0.42},   {r.Qts, 0.38},
        {r.mms, 0.0225}, {r.Cms, 0.94e-3}, {r.Rms, 1.1}, {r.BL, 7.2},   {r.Dd, 0.170},   {r.Sd, 0.022},
        {r.Vas, 0.060},  {r.spl, 88.5},    {r.Znom, 4},  {r.fLe, 1000}, {r.KLe, 0.0123}, {r.Xmax, 6.5},
        {r.Xlim, 12},    {r.Pe, 150},      {r.Hg, 6},
    };
    // The two lists are matched by index, so they have to keep the same order of fields. The
    // tolerance is relative, which is strict for the small values too: 4.5e-16 for Le.
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(qAbs(stored[i].first - stored[i].second) <= 1e-12 * stored[i].second, qPrintable(typed[i].first));
    // Every tracked value typed by hand, none computed.
    QCOMPARE(r.user_entered_fields, qint64(0xfff));
    QCOMPARE(r.field_origins, qint64(0));
}

void TestDatasheetEntryWidget::clearAsksBeforeDroppingValues_data()
{
    // The state says how the form got its values, and the answer which button the scripted box
    // returns. NoButton means that no answer is queued.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("untouched") << "untouched" << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("typed, Cancel") << "typed" << int(QMessageBox::Cancel) << true << false;
    // Closing the box without a choice has to count as Cancel, so the values stay.
    QTest::newRow("typed, closed box") << "typed" << int(QMessageBox::NoButton) << true << false;
    QTest::newRow("typed, Discard") << "typed" << int(QMessageBox::Discard) << true << true;
    // Once saved, the values can be cleared without a question, because they can be loaded again.
    QTest::newRow("typed, then saved") << "saved" << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("stored driver loaded") << "loaded" << int(QMessageBox::NoButton) << false << true;
    // A measurement result arrives through loadRecord like a stored driver, but it exists nowhere
    // else yet and therefore has to be asked about.
    QTest::newRow("measurement result, Cancel") << "result" << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("measurement result, Discard") << "result" << int(QMessageBox::Discard) << true << true;
}

void TestDatasheetEntryWidget::clearAsksBeforeDroppingValues()
{
    QFETCH(QString, state);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, cleared);
    Fixture f;
    QVERIFY(f.db.open());
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    if (state == QLatin1String("typed") || state == QLatin1String("saved")) {
        // The typed states use real key presses, so the form has to notice edits made by a user
        // and not just values set from code.
        QVERIFY(typing::reach(f.edit("datasheetMake"), typing::Reach::Mouse));
        typing::type(QStringLiteral("Acme"));
        QVERIFY(typing::reach(f.edit("datasheetModel"), typing::Reach::Mouse));
        typing::type(QStringLiteral("W8"));
        QVERIFY(typing::enter(f.spin(QStringLiteral("fs")), typing::Reach::Mouse, QStringLiteral("35")));
        if (state == QLatin1String("saved"))
            f.save();
    } else if (state != QLatin1String("untouched")) {
        DriverRecord r = storedDriver(QStringLiteral("Acme"), QStringLiteral("W8"));
        r.fs = 35;
        if (state == QLatin1String("loaded"))
            QVERIFY(f.db.saveDriver(r));
        // The second argument tells the form that the record holds unsaved values. It is true for
        // a measurement result and false for the driver saved just above.
        f.form.loadRecord(r, state == QLatin1String("result"));
    }
    // The form's own answer has to agree with whether Clear will ask, since other code may rely on
    // it before closing the form.
    QCOMPARE(f.form.hasUnsavedInput(), asked);
    if (answer != QMessageBox::NoButton)
        f.prompts.buttonAnswers << QMessageBox::StandardButton(answer);

    f.action(QStringLiteral("Clear"))->click();

    // An untouched, saved or loaded form must clear without any box, while the other states ask
    // exactly once.
    QCOMPARE(f.prompts.calls.size(), asked ? 1 : 0);
    if (asked) {
        verifyUnsavedQuestion(
            f.prompts.calls.first(),
            QStringLiteral("The datasheet form holds values that have not been saved. Discard them?"));
    }
    // The checks below expect the name and fs of a filled form, which this state never had.
    if (state == QLatin1String("untouched"))
        return;
    QCOMPARE(f.edit("datasheetMake")->text(), cleared ? QString() : QStringLiteral("Acme"));
    // The typed and the loaded states both use fs 35, so one expected value serves for them all.
    QCOMPARE(f.spin(QStringLiteral("fs"))->value(), cleared ? 0.0 : 35.0);
    // Kept, the values are still unsaved and still ask next time.
    QCOMPARE(f.form.hasUnsavedInput(), !cleared);
}

void TestDatasheetEntryWidget::datasheetDigitsKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<double>("stored");
    // As datasheets print them; a value with no more digits keeps the usual format.
    QTest::newRow("Qes 0.5065") << "Qes"
                                << "0.5065"
                                << "0.5065" << &DriverRecord::Qes << 0.5065;
    // The counterpart to the row above: a short number is padded to the usual three decimals.
    QTest::newRow("Qes 0.5") << "Qes"
                             << "0.5"
                             << "0.500" << &DriverRecord::Qes << 0.5;
    QTest::newRow("Qms 12.3456") << "Qms"
                                 << "12.3456"
                                 << "12.3456" << &DriverRecord::Qms << 12.3456;
    QTest::newRow("Qts 0.4965") << "Qts"
                                << "0.4965"
                                << "0.4965" << &DriverRecord::Qts << 0.4965;
    // The suffix stays out of the typed text but is part of the shown one. The stored value is in
    // m³, so 15.2258 L becomes 0.0152258.
    QTest::newRow("Vas 15.2258 L") << "Vas"
                                   << "15.2258"
                                   << "15.2258 L" << &DriverRecord::Vas << 0.0152258;
    QTest::newRow("Vas 60 L") << "Vas"
                              << "60"
                              << "60.000 L" << &DriverRecord::Vas << 0.060;
    QTest::newRow("Cms 0.2358 mm/N") << "Cms"
                                     << "0.2358"
                                     << "0.2358 mm/N" << &DriverRecord::Cms << 0.2358e-3;
    QTest::newRow("SPL 87.65 dB") << "SPL"
                                  << "87.65"
                                  << "87.65 dB" << &DriverRecord::spl << 87.65;
    QTest::newRow("SPL 88 dB") << "SPL"
                               << "88"
                               << "88.0 dB" << &DriverRecord::spl << 88.0;
    QTest::newRow("Dd 83.75 mm") << "Dd"
                                 << "83.75"
                                 << "83.75 mm" << &DriverRecord::Dd << 0.08375;
    QTest::newRow("fs 32.53 Hz") << "fs"
                                 << "32.53"
                                 << "32.53 Hz" << &DriverRecord::fs << 32.53;
}

void TestDatasheetEntryWidget::datasheetDigitsKept()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(FieldOf, field);
    QFETCH(double, stored);
    Fixture f;
    QVERIFY(f.db.open());
    f.form.resize(1100, 900);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    if (key != QLatin1String("fs"))
        f.enter(QStringLiteral("fs"), 30);
    // The text is typed as a user would, because the number of digits entered is what decides the
    // display.
    QVERIFY(typing::enter(f.spin(key), typing::Reach::Mouse, typed));
    // The display is checked before saving and again after loading, so the extra digit has to
    // survive both the edit and the way through the record.
    QCOMPARE(f.spin(key)->text(), shown);
    f.save();
    QCOMPARE(f.saved.count(), 1);
    const DriverRecord back = f.db.loadDriver(f.saved.at(0).at(0).toInt());
    QVERIFY2(qAbs(back.*field - stored) <= 1e-12 * stored, qPrintable(QString::number(back.*field, 'g', 17)));
    // Shown the same way when the driver is opened again.
    f.form.loadRecord(back);
    // The record keeps a number and no note of the digits typed, so the form has to work out the
    // display from the value alone.
    QCOMPARE(f.spin(key)->text(), shown);
}

// A suggest button that lights up between two fields takes no keys: Tab goes
// from field to field, and the suggestion is applied from its field.
void TestDatasheetEntryWidget::typingNeverGoesIntoASuggestion()
{
    Fixture f;
    QVERIFY(f.db.open());
    f.form.resize(1100, 900);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QVERIFY(typing::reach(f.spin(QStringLiteral("Qms")), typing::Reach::Mouse));
    // Qms, Qes and Qts are one Tab apart, and so are Qts and mms.
    typing::type(QStringLiteral("3"));
    // The key is sent to whatever has the focus at that moment. If Tab stopped at a button, the
    // next digits would go there and the value checks below would fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typing::type(QStringLiteral("0.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Qms 3 and Qes 0.5 are now entered, so the Qts button is lit while the cursor stands in its
    // field. This is the moment when Tab could be caught by it.
    QVERIFY(f.suggest(QStringLiteral("Qts"))->isEnabled());
    typing::type(QStringLiteral("0.44"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The typed 0.44 differs from 0.4286, so the button is still lit when Tab has just moved on
    // from Qts.
    QVERIFY(f.suggest(QStringLiteral("Qts"))->isEnabled());
    typing::type(QStringLiteral("20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(f.spin(QStringLiteral("Qms"))->value(), 3.0);
    QCOMPARE(f.spin(QStringLiteral("Qes"))->value(), 0.5);
    QCOMPARE(f.spin(QStringLiteral("Qts"))->value(), 0.44);
    // mms holding 20 shows that the last step passed by the lit Qts button.
    QCOMPARE(f.spin(QStringLiteral("mms"))->value(), 20.0);
    for (QPushButton* b : f.form.findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^datasheetSuggest"))))
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);

    // Ctrl+Enter in the field applies its suggestion, as a click does.
    QDoubleSpinBox* qts = f.spin(QStringLiteral("Qts"));
    QCOMPARE(qts->toolTip(), QStringLiteral("Ctrl+Enter applies the suggested value."));
    QVERIFY(typing::reach(qts, typing::Reach::Tab));
    // The shortcut goes to the field that has the focus and replaces the typed 0.44 with the
    // suggested 0.4286, rounded to 0.429.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(qts->value(), 0.429);
    QCOMPARE(qts->styleSheet(), kBlue);
    QVERIFY(!f.suggest(QStringLiteral("Qts"))->isEnabled());

    // Ctrl+Shift+Enter applies the one from the sensitivity (90.3 dB from fs
    // 30 Hz, Vas 100 L and Qes 0.4, see the suggestion table's script).
    f.enter(QStringLiteral("fs"), 30);
    f.enter(QStringLiteral("Vas"), 100);
    f.enter(QStringLiteral("Qes"), 0.4);
    f.enter(QStringLiteral("SPL"), 90);
    QDoubleSpinBox* vas = f.spin(QStringLiteral("Vas"));
    QCOMPARE(vas->toolTip(),
             QStringLiteral("Ctrl+Enter applies the suggested value, Ctrl+Shift+Enter the one from SPL."));
    QVERIFY(typing::reach(vas, typing::Reach::Mouse));
    // Vas has two suggestions, and Shift selects the one from SPL. The result, 93.0062 L, is held
    // as 93.006.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(vas->value(), 93.006);
    QCOMPARE(vas->styleSheet(), kBlue);
    // The keypad's Enter does the same: Qes from Qts 0.429 and Qms 3 is
    // 0.429·3/2.571 = 0.5006 (by hand), applied as 0.501.
    QDoubleSpinBox* qes = f.spin(QStringLiteral("Qes"));
    QVERIFY(f.suggest(QStringLiteral("Qes"))->isEnabled());
    QVERIFY(typing::reach(qes, typing::Reach::Mouse));
    // The keypad sends another key code and adds a modifier of its own. A comparison with Ctrl
    // alone would miss it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(qes->value(), 0.501);
    QCOMPARE(qes->styleSheet(), kBlue);
}

void TestDatasheetEntryWidget::tabLeavesTheNotes()
{
    Fixture f;
    QVERIFY(f.db.open());
    f.form.resize(1100, 900);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.identify(QStringLiteral("Acme"), QStringLiteral("W8"));
    f.enter(QStringLiteral("fs"), 30);
    auto* notes = f.form.findChild<QTextEdit*>(QStringLiteral("datasheetNotes"));
    QVERIFY(typing::reach(notes, typing::Reach::Mouse));
    typing::type(QStringLiteral("rev 2"));
    // A text box normally inserts a tab character on this key. Here it has to pass the focus on
    // instead.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!notes->hasFocus());
    // The text is compared whole, so a tab character left behind would show. The stored notes are
    // checked for the same below.
    QCOMPARE(notes->toPlainText(), QStringLiteral("rev 2"));
    f.save();
    QCOMPARE(f.db.loadDriver(f.saved.at(0).at(0).toInt()).notes, QStringLiteral("rev 2"));
}

KORVAN_TEST_MAIN(TestDatasheetEntryWidget)

#include "tst_datasheetentrywidget.moc"
