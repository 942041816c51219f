/*
 * Drives the whole measurement wizard as a user would: it fills fields directly or through
 * simulated keys and mouse, moves between pages, and checks the live hints, refusals, calculated
 * results and the record emitted at Finish. A fresh wizard and a fresh prompt recorder serve each
 * test run, with the settings emptied first. Helpers find widgets by visible caption or grid
 * position, so the captions are part of what is tested. Message boxes are answered from a queue
 * and recorded, which lets a test check their exact text. The remaining tests render the three
 * drawings off screen and probe single pixels.
 */
#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "data/driverdb.h"
#include "entry/datasheetentrywidget.h"
#include "entry/impedancediagram.h"
#include "entry/pistondiagram.h"
#include "entry/setupdiagram.h"
#include "entry/tswizard.h"
#include "entry/tswizardpages.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "support/unsavedquestion.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace {

// The field widget a form row holds: QFormLayout makes the row's label the
// buddy of its field, so the label text finds the field.
QWidget* fieldByLabel(QWidget* root, const QString& labelText)
{
    // The match is on the exact text, including subscripts and double spaces, and the first label
    // that matches decides. The result is null when no label has the text or when the label has no
    // buddy.
    const auto labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text() == labelText)
            return label->buddy();
    }
    return nullptr;
}

// A null field, or a field of another type such as the date edit, gives null here, so a caption
// that no longer matches shows up as a null spin box.
NoScrollSpinBox* spinByLabel(QWidget* root, const QString& labelText)
{
    return dynamic_cast<NoScrollSpinBox*>(fieldByLabel(root, labelText));
}

// Hint labels start empty and hidden; instruction labels have text.
QList<QLabel*> hintLabels(QWidget* page)
{
    // The result is a snapshot: a label drops out of it as soon as it is shown. Tests that follow
    // a hint from hidden to shown therefore collect the pointers first and keep them. isHidden()
    // reports the label's own state, so this also works on a page that is not on screen, where
    // isVisible() would be false.
    QList<QLabel*> hints;
    const auto labels = page->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Hidden, but holding its place.
        if (label->wordWrap() && label->isHidden() && label->sizePolicy().retainSizeWhenHidden())
            hints.append(label);
    }
    return hints;
}

// A consistent measurement of a 6 Ω woofer. Expected results were computed
// by hand with the calculator's formulas (python, ρ 1.2, c 344):
// Zmax = 0.5·50/(1−0.5) = 50 Ω, Zmin = 0.1·50/0.9 = 5.5556 Ω, and
// Qms 6.415, Qes 0.875, Qts 0.770, mms 9.608 g, Cms 1.055 mm/N, Rms 0.4705,
// BL 4.550, Sd 176.71 cm², Vas 46.765 L, Le 2.4000 mH, spl 90.14 dB,
// 2.83 V spl 90.136 + 10·log10(8/6) = 91.39 dB.
void fillValid(QWizard& w)
{
    // The field names are those the pages register. "Zmin" takes the voltage read at the minimum,
    // not an impedance: 0.1 V at 1 V applied through 50 Ω gives the 5.5556 Ω above. The set also
    // keeps the order the page checks ask for, f1 40 < fs 50 < f2 62.5 and fo 35 < fs, and
    // √(40·62.5) is exactly 50, so the resonance check shows no deviation.
    w.setField(QStringLiteral("Dd_mm"), 150.0);
    w.setField(QStringLiteral("Re"), 6.0);
    w.setField(QStringLiteral("rs"), 50.0);
    w.setField(QStringLiteral("vmeas"), 1.0);
    w.setField(QStringLiteral("fs"), 50.0);
    w.setField(QStringLiteral("Vpeak"), 0.5);
    w.setField(QStringLiteral("f1"), 40.0);
    w.setField(QStringLiteral("f2"), 62.5);
    // A voltage in volts. Setting it to 1.0, the applied voltage, leaves no voltage across the
    // series resistor, and several tests use that to make the impedance impossible.
    w.setField(QStringLiteral("Zmin"), 0.1);
    w.setField(QStringLiteral("f3"), 400.0);
    w.setField(QStringLiteral("deltaM_g"), 10.0);
    w.setField(QStringLiteral("fo"), 35.0);
    w.setField(QStringLiteral("make"), QStringLiteral("Acme"));
    w.setField(QStringLiteral("model"), QStringLiteral("W8"));
}

// Presses Next until page `id` is current or a page refuses.
void goTo(QWizard& w, int id)
{
    // Relies on page ids rising along the path. A refusing page has its Next pressed just once, so
    // a refusal raises one message and not an endless loop. The function reports nothing, so
    // callers compare currentId() afterwards. It never goes back: with a target at or behind the
    // current page it does nothing.
    while (w.currentId() < id) {
        const int before = w.currentId();
        w.next();
        if (w.currentId() == before)
            return;
    }
}

// Returns the text shown beside a parameter name on the results page. A name that is not found
// gives "<no row>", which then appears in the failed comparison instead of an empty string.
QString resultValue(QWidget* page, const QString& name)
{
    // Value labels sit in column 2 of the row whose column 1 holds the name.
    auto* grid = page->findChild<QGridLayout*>();
    for (int row = 0; row < grid->rowCount(); ++row) {
        // itemAtPosition() returns null for an empty cell, and a cell may hold something other
        // than a label, so both are checked before the text is read.
        auto* nameItem = grid->itemAtPosition(row, 1);
        auto* nameLabel = nameItem ? qobject_cast<QLabel*>(nameItem->widget()) : nullptr;
        if (nameLabel && nameLabel->text() == name)
            return qobject_cast<QLabel*>(grid->itemAtPosition(row, 2)->widget())->text();
    }
    return QStringLiteral("<no row>");
}

// Compares each channel on its own, which leaves room for antialiased edges. For #333333, which is
// 51 per channel, the default accepts 11 to 91, so a light background still counts as different.
// It can't tell #fafafa from white, which differ by 5; those are compared exactly with QCOMPARE.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just around every function, so no
// row sees readings, prompts or settings from the one before.
class TestTSWizard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void spinBoxes_data();
    void spinBoxes();
    void storedDefaults();
    void liveCalculation_data();
    void liveCalculation();
    void resonanceVerify_data();
    void resonanceVerify();
    void freeAirChecks_data();
    void freeAirChecks();
    void addedMassCheck();
    void voltageHints_data();
    void voltageHints();
    void hintsMoveNothing();
    void identityIsMandatory();
    void tabFromLastFieldReachesNext();
    void firstFieldOfAPageTakesTyping();
    void typedReadingsSurviveBackAndNext_data();
    void typedReadingsSurviveBackAndNext();
    void resultsOfValidMeasurement();
    void finishRefusesIncompleteMeasurement_data();
    void finishRefusesIncompleteMeasurement();
    void resultsVerifyRow_data();
    void resultsVerifyRow();
    void unfilledSensitivityShowsZero();
    void cancelEmitsNothing();
    void leavingAsksBeforeDroppingReadings_data();
    void leavingAsksBeforeDroppingReadings();

    void diagramSizes_data();
    void diagramSizes();
    void setupDiagramPixels();
    void impedanceDiagramPixels();
    void pistonDiagramPixels();
    void diagramsIgnoreTheme();

private:
    void open();

    // Declared before the wizard, so it is also destroyed after it when the members go in reverse
    // order. cleanup() keeps the same order.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<TSWizard> wizard;
};

void TestTSWizard::init()
{
    // The wizard takes its default resistor, voltage, user name and notes from the settings.
    // Leftovers from another test would change the initial values that spinBoxes() expects.
    QSettings().clear();
    prompts = std::make_unique<ScriptedPrompts>();
}

void TestTSWizard::cleanup()
{
    // The wizard goes first, so the prompt recorder is still there while the wizard is being taken
    // down.
    wizard.reset();
    prompts.reset();
    // The theme is one object shared by the whole process, and some tests switch it to light. Qt
    // Test calls cleanup() after a failed test too, so the mode is put back in that case as well.
    Theme::instance()->setMode(Theme::Mode::Dark);
}

void TestTSWizard::open()
{
    // Tests that need stored settings or a certain theme set them before calling open(), because
    // the wizard is built here. A failed check in this helper marks the test as failed but returns
    // only from the helper.
    wizard = std::make_unique<TSWizard>();
    wizard->show();
    QCOMPARE(wizard->currentId(), 0);
}

void TestTSWizard::construction()
{
    open();
    QCOMPARE(wizard->windowTitle(), QStringLiteral("Korvan – T/S Parameter Wizard"));
    QCOMPARE(wizard->wizardStyle(), QWizard::ModernStyle);
    QCOMPARE(wizard->minimumSize(), QSize(760, 800));
    QCOMPARE(wizard->buttonText(QWizard::FinishButton), QStringLiteral("Continue to Entry"));
    // The ids run from 0 to 8 without a gap. goTo(), the title loop below and the page numbers
    // written into the test tables all depend on that.
    QCOMPARE(wizard->pageIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(qobject_cast<ResultsPage*>(wizard->page(8)));
    QVERIFY(wizard->page(8)->isFinalPage());

    const QStringList titles{
        QStringLiteral("Korvan – Thiele/Small Measurement Wizard"),
        QStringLiteral("Step 1 – Piston Diameter  (Dᵈ)"),
        QStringLiteral("Step 2 – Voice Coil DC Resistance  (Rₑ)"),
        QStringLiteral("Step 3 – Measurement Setup"),
        QStringLiteral("Step 4 – Find the Resonance  (fₛ, f₁, f₂)"),
        QStringLiteral("Step 5 – Minimum Impedance & f₃"),
        QStringLiteral("Step 6 – Added Mass  (Δm)"),
        QStringLiteral("Driver Identification"),
        QStringLiteral("Thiele/Small Parameters – Results"),
    };
    const QStringList subtitles{
        QStringLiteral("Delta-mass method  |  Series-resistor technique"),
        QStringLiteral("One measurement with a ruler — easiest done before anything is wired up."),
        QStringLiteral("A plain DC measurement with an ohmmeter — no signal source is involved yet."),
        QStringLiteral("Set your test voltage and circuit — do not change these after measurements begin."),
        QStringLiteral("Change the frequency by hand — the highest voltage on the meter marks the resonance."),
        QStringLiteral("Climb above the resonance to find the lowest voltage — f₃ follows from it."),
        QStringLiteral("Stick a known mass to the cone and find the new, lower resonance — mass accuracy is "
                       "everything."),
        QStringLiteral("Last step — identify the driver these results belong to."),
        QStringLiteral("Review the calculated parameters, add notes, then click Finish to save."),
    };
    // The page id is the index into both lists, so a page inserted in the middle shifts every
    // later entry.
    for (int id = 0; id < 9; ++id) {
        QCOMPARE(wizard->page(id)->title(), titles.at(id));
        QCOMPARE(wizard->page(id)->subTitle(), subtitles.at(id));
    }
    // Each drawing sits on its page at its fixed height.
    QCOMPARE(wizard->page(1)->findChildren<PistonDiagram*>().size(), 1);
    QCOMPARE(wizard->page(3)->findChildren<SetupDiagram*>().size(), 1);
    // The height is read only after page 4 has been shown, since a page that was never current has
    // not been laid out. No readings are needed to get there: the initial values pass the pages
    // before it.
    goTo(*wizard, 4);
    auto* impedance = wizard->page(4)->findChild<ImpedanceDiagram*>();
    QVERIFY(impedance);
    QCOMPARE(impedance->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(impedance->height(), 180);
}

void TestTSWizard::spinBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("initial");
    // Most fields start at their minimum. The exceptions in this table are the series resistor at
    // 50 Ω and the applied voltage at 1 V, which have usable defaults; with cleared settings these
    // are the values expected.
    QTest::newRow("Dd") << 1 << "Dᵈ  – piston diameter:"
                        << "Dd_mm" << 10.0 << 800.0 << 1 << 0.5 << " mm" << 10.0;
    QTest::newRow("Re") << 2 << "Rₑ  (DC resistance):"
                        << "Re" << 0.1 << 200.0 << 3 << 0.01 << " Ω" << 0.1;
    QTest::newRow("rs") << 3 << "Series resistor R_s:"
                        << "rs" << 1.0 << 1000.0 << 1 << 1.0 << " Ω" << 50.0;
    QTest::newRow("vmeas") << 3 << "Applied voltage V:"
                           << "vmeas" << 0.01 << 50.0 << 3 << 0.1 << " V" << 1.0;
    QTest::newRow("fs") << 4 << "fₛ  – resonance:"
                        << "fs" << 1.0 << 2000.0 << 2 << 0.1 << " Hz" << 1.0;
    QTest::newRow("Vpeak") << 4 << "V at peak (driver voltage at fₛ):"
                           << "Vpeak" << 0.001 << 50.0 << 4 << 0.001 << " V" << 0.001;
    QTest::newRow("f1") << 4 << "f₁  – lower side:"
                        << "f1" << 1.0 << 2000.0 << 2 << 0.1 << " Hz" << 1.0;
    QTest::newRow("f2") << 4 << "f₂  – upper side:"
                        << "f2" << 1.0 << 2000.0 << 2 << 0.1 << " Hz" << 1.0;
    QTest::newRow("Zmin") << 5 << "V at Zmin – lowest voltage above fₛ:"
                          << "Zmin" << 0.0001 << 50.0 << 4 << 0.001 << " V rms" << 0.0001;
    QTest::newRow("f3") << 5 << "f₃  – freq. at Zmin + 3 dB:"
                        << "f3" << 0.0 << 100000.0 << 1 << 1.0 << " Hz" << 0.0;
    QTest::newRow("deltaM") << 6 << "Δm  – added mass:"
                            << "deltaM_g" << 0.1 << 500.0 << 2 << 0.5 << " g" << 0.1;
    QTest::newRow("fo") << 6 << "f₀  – shifted resonance:"
                        << "fo" << 1.0 << 2000.0 << 2 << 0.1 << " Hz" << 1.0;
}

void TestTSWizard::spinBoxes()
{
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QFETCH(double, step);
    QFETCH(QString, suffix);
    QFETCH(double, initial);
    open();
    NoScrollSpinBox* spin = spinByLabel(wizard->page(page), label);
    QVERIFY2(spin, qPrintable(label));
    QCOMPARE(spin->minimum(), min);
    QCOMPARE(spin->maximum(), max);
    // The number of decimals shown is a separate property from the precision kept: the piston
    // diameter shows one decimal here, yet kTyped expects a typed 131.25 to stay 131.25.
    QCOMPARE(spin->shownDecimals(), decimals);
    QCOMPARE(spin->singleStep(), step);
    QCOMPARE(spin->suffix(), suffix);
    // With a special value text, a spin box at its minimum would show that text instead of the
    // number, and many of these fields start at their minimum.
    QVERIFY(spin->specialValueText().isEmpty());
    QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spin->value(), initial);
    // The spin box is the registered field.
    QCOMPARE(wizard->field(field).toDouble(), initial);
    // Changing the widget must change the wizard field at once. The maximum is used because it
    // differs from the initial value in every row.
    spin->setValue(max);
    QCOMPARE(wizard->field(field).toDouble(), max);
}

void TestTSWizard::storedDefaults()
{
    // QSettings objects of one process see each other's changes straight away, so no sync is
    // needed before the wizard reads these values.
    QSettings settings;
    settings.setValue(QStringLiteral("wizard/defaultRs"), 100.0);
    settings.setValue(QStringLiteral("wizard/defaultVmeas"), 80.0); // above the range: clamped
    settings.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    settings.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("bench 2"));
    open();
    QCOMPARE(wizard->field(QStringLiteral("rs")).toDouble(), 100.0);
    // The stored 80 V lies above the field's 50 V maximum, so the field holds 50.
    QCOMPARE(wizard->field(QStringLiteral("vmeas")).toDouble(), 50.0);
    QCOMPARE(spinByLabel(wizard->page(3), QStringLiteral("Applied voltage V:"))->text(), QStringLiteral("50.000 V"));
    QCOMPARE(wizard->field(QStringLiteral("measuredBy")).toString(), QStringLiteral("Ann"));
    QCOMPARE(wizard->field(QStringLiteral("dateMeasured")).toDate(), QDate::currentDate());
    auto* date = qobject_cast<QDateEdit*>(fieldByLabel(wizard->page(7), QStringLiteral("Date measured:")));
    QVERIFY(date);
    QCOMPARE(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(date->calendarPopup());
    QCOMPARE(wizard->page(8)->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("bench 2"));
    // 0 stands for rms readings and 1 for peak-to-peak, as liveCalculation() confirms. With
    // nothing stored for it, the choice starts at rms.
    QCOMPARE(wizard->field(QStringLiteral("voltageMode")).toDouble(), 0.0);
}

void TestTSWizard::liveCalculation_data()
{
    QTest::addColumn<bool>("peakToPeak");
    QTest::addColumn<double>("vpeak");
    QTest::addColumn<QString>("zText");
    QTest::addColumn<QString>("target"); // empty: hint hidden
    // Zmax = 0.5·50/0.5 = 50, Z12 = √(5·50) = 15.811, V12 = 15.811/65.811 = 0.2403 (by hand).
    QTest::newRow("rms") << false << 0.5 << "Zmax = <b>50.00 Ω</b>  →  Z₁=Z₂ = <b>15.811 Ω</b>"
                         << "0.2403 V rms";
    // Same numbers as the rms row: the impedance comes from a ratio of voltages, so the way they
    // are read cancels out and only the unit of the target changes.
    QTest::newRow("peak-to-peak") << true << 0.5 << "Zmax = <b>50.00 Ω</b>  →  Z₁=Z₂ = <b>15.811 Ω</b>"
                                  << "0.2403 V pp";
    // At 1.0 V the divisor V − Vpeak is zero, and at 1.5 V in the next row it is negative. Neither
    // gives an impedance, so the result is a dash and the hint is hidden.
    QTest::newRow("peak at applied") << false << 1.0 << "–"
                                     << "";
    QTest::newRow("peak above applied") << false << 1.5 << "–"
                                        << "";
}

void TestTSWizard::liveCalculation()
{
    QFETCH(bool, peakToPeak);
    QFETCH(double, vpeak);
    QFETCH(QString, zText);
    QFETCH(QString, target);
    open();
    QWizardPage* page = wizard->page(4);
    auto* zLabel = qobject_cast<QLabel*>(fieldByLabel(page, QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax):")));
    // Collected while the hint is still hidden, because hintLabels() would no longer find it once
    // it is shown.
    const QList<QLabel*> hints = hintLabels(page);
    QCOMPARE(hints.size(), 1);
    QCOMPARE(zLabel->text(), QStringLiteral("–"));

    // The calculation on page 4 uses readings from pages 2 and 3. Setting them as fields is
    // enough, without visiting those pages.
    wizard->setField(QStringLiteral("Re"), 5.0);
    wizard->setField(QStringLiteral("vmeas"), 1.0);
    wizard->setField(QStringLiteral("rs"), 50.0);
    // The second radio button on page 3 is peak-to-peak. The comparison below fails if the order
    // of the buttons ever changes.
    if (peakToPeak)
        wizard->page(3)->findChildren<QRadioButton*>().at(1)->setChecked(true);
    QCOMPARE(wizard->field(QStringLiteral("voltageMode")).toDouble(), peakToPeak ? 1.0 : 0.0);
    // A valid reading first, so that the case below must also clear it.
    wizard->setField(QStringLiteral("Vpeak"), 0.4);
    QVERIFY(!hints.at(0)->isHidden());
    wizard->setField(QStringLiteral("Vpeak"), vpeak);

    QCOMPARE(zLabel->text(), zText);
    // Both directions matter: the hint has to be visible for a valid peak and has to go away again
    // after the 0.4 V reading when the new peak gives no result.
    QCOMPARE(hints.at(0)->isHidden(), target.isEmpty());
    if (!target.isEmpty()) {
        QCOMPARE(hints.at(0)->text(),
                 QStringLiteral("&#128269; <b>Target voltage for f₁ and f₂:</b>  <span "
                                "style='font-size:12pt;color:#fca5a5;'>%1</span><br>Tune <b>down</b> from fₛ until "
                                "the meter reads exactly this — that frequency is f₁. Then tune <b>up</b>, back "
                                "through fₛ, until the same reading appears on the other side — that is f₂.")
                     .arg(target));
    }
}

void TestTSWizard::resonanceVerify_data()
{
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<QString>("text");
    // √(40·62.5) = 50 and √(45·61.25) = 52.5 exactly; deviations by hand.
    QTest::newRow("inside 5 %") << 48.0 << 40.0 << 62.5 << "<span style='color:#a3e635'>50.00 Hz  (+4.2 %)</span>";
    QTest::newRow("outside 5 %") << 47.0 << 40.0 << 62.5 << "<span style='color:#fdba74'>50.00 Hz  (+6.4 %)</span>";
    // 52.5/50 − 1 is exactly 5 %, so this row fixes the limit as exclusive: a deviation of 5 %
    // already counts as outside.
    QTest::newRow("exactly 5 %") << 50.0 << 45.0 << 61.25 << "<span style='color:#fdba74'>52.50 Hz  (+5.0 %)</span>";
    // 50/52.5 − 1 = −4.8 %. The colour has to depend on the size of the deviation and not on its
    // sign, and the minus sign must be shown.
    QTest::newRow("below, negative") << 52.5 << 40.0 << 62.5 << "<span style='color:#a3e635'>50.00 Hz  (-4.8 %)</span>";
}

void TestTSWizard::resonanceVerify()
{
    QFETCH(double, fs);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, text);
    open();
    auto* verify = qobject_cast<QLabel*>(fieldByLabel(wizard->page(4), QStringLiteral("√(f₁·f₂) verify:")));
    QVERIFY(verify);
    // A dash stands here before anything is entered, although the three frequency boxes already
    // hold 1.00 Hz and would give a result.
    QCOMPARE(verify->text(), QStringLiteral("–"));
    wizard->setField(QStringLiteral("f1"), f1);
    wizard->setField(QStringLiteral("f2"), f2);
    // The label is read only after the last of the three values is set, so the colours for the
    // half-entered states in between don't matter.
    wizard->setField(QStringLiteral("fs"), fs);
    QCOMPARE(verify->text(), text);
}

void TestTSWizard::freeAirChecks_data()
{
    QTest::addColumn<double>("vpeak");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString between = QStringLiteral("fₛ must lie between f₁ and f₂.");
    QTest::newRow("valid") << 0.5 << 50.0 << 40.0 << 62.5 << "";
    // The applied voltage from fillValid is 1 V, so a peak of 1.0 V is the first value that is
    // refused.
    QTest::newRow("peak at applied") << 1.0 << 50.0 << 40.0 << 62.5
                                     << "V at peak must be greater than 0 and less than the applied voltage V.";
    // Zmax = 0.05·50/0.95 = 2.63 Ω, below Re 6 Ω (by hand).
    QTest::newRow("Zmax below Re") << 0.05 << 50.0 << 40.0 << 62.5
                                   << "Calculated Zmax (2.63 Ω) must be greater than Rₑ (6.000 Ω).\n"
                                      "Check your peak voltage entry.";
    QTest::newRow("f1 equals f2") << 0.5 << 50.0 << 40.0 << 40.0 << "f₁ must be less than f₂, both > 0.";
    // This row and the next put fs on each end of the range, so "between" excludes both limits.
    QTest::newRow("fs equals f1") << 0.5 << 40.0 << 40.0 << 62.5 << between;
    QTest::newRow("fs equals f2") << 0.5 << 62.5 << 40.0 << 62.5 << between;
    // This row breaks three rules at once: the peak equals the applied voltage, f1 equals f2, and
    // fs lies below both. Only the voltage message may appear, which fixes the order of the
    // checks.
    QTest::newRow("several: first only") << 1.0 << 30.0 << 40.0 << 40.0
                                         << "V at peak must be greater than 0 and less than the applied voltage V.";
}

void TestTSWizard::freeAirChecks()
{
    QFETCH(double, vpeak);
    QFETCH(double, fs);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, message);
    open();
    fillValid(*wizard);
    // Valid readings carry the wizard to page 4, and the values under test go in only afterwards,
    // so a refusal can come from this page alone.
    goTo(*wizard, 4);
    QCOMPARE(wizard->currentId(), 4);
    wizard->setField(QStringLiteral("Vpeak"), vpeak);
    wizard->setField(QStringLiteral("fs"), fs);
    wizard->setField(QStringLiteral("f1"), f1);
    wizard->setField(QStringLiteral("f2"), f2);
    wizard->next();
    // An accepted row must advance without any prompt. The other rows go on to check that the page
    // stayed and that exactly one warning was raised.
    if (message.isEmpty()) {
        QCOMPARE(wizard->currentId(), 5);
        QVERIFY(prompts->calls.isEmpty());
        return;
    }
    QCOMPARE(wizard->currentId(), 4);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls.at(0).icon, QMessageBox::Warning);
    QCOMPARE(prompts->calls.at(0).title, QStringLiteral("Input error"));
    QCOMPARE(prompts->calls.at(0).text, message);
    QCOMPARE(prompts->calls.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing is cleared.
    QCOMPARE(wizard->field(QStringLiteral("f2")).toDouble(), f2);
}

void TestTSWizard::addedMassCheck()
{
    open();
    fillValid(*wizard);
    wizard->setField(QStringLiteral("fo"), 50.0); // equal to fs
    // Asks for page 7 but must stop at 6, because a shifted resonance equal to fs is refused.
    // goTo() has then pressed Next on page 6 once, which explains the single prompt.
    goTo(*wizard, 7);
    QCOMPARE(wizard->currentId(), 6);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls.at(0).title, QStringLiteral("Input error"));
    QCOMPARE(prompts->calls.at(0).text,
             QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
    // One step of the second decimal below fs is enough to pass, so the comparison is strict and
    // needs no margin.
    wizard->setField(QStringLiteral("fo"), 49.99);
    wizard->next();
    QCOMPARE(wizard->currentId(), 7);
}

void TestTSWizard::voltageHints_data()
{
    QTest::addColumn<bool>("peakToPeak");
    QTest::addColumn<double>("vz");
    QTest::addColumn<QString>("zminText");
    QTest::addColumn<QString>("f3Text"); // empty: both hidden
    // Zmin = 0.1·50/0.9 = 5.556, Z_f3 = √2·5.556 = 7.857, V = 7.857/57.857 = 0.1358 (by hand).
    const QString f3 = QStringLiteral(
        "&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span style='font-size:12pt;color:#fca5a5;'>"
        "0.1358 %1</span><br>Z_f₃ = √2 × 5.556 = 7.857 Ω.  Keep climbing until the reading has risen back "
        "<em>above</em> this value, then come back <b>down</b> — the frequency where the meter reads it is f₃.");
    // The text shows three decimals, 5.556, while the voltage for f3 follows from √2 times that
    // impedance in the same divider.
    const QString zmin = QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>5.556 Ω</b>");
    QTest::newRow("rms") << false << 0.1 << zmin << f3.arg(QStringLiteral("V rms"));
    QTest::newRow("peak-to-peak") << true << 0.1 << zmin << f3.arg(QStringLiteral("V pp"));
    // The reading equals the applied voltage, so V_applied − V is zero. Both hints depend on that
    // impedance and disappear together.
    QTest::newRow("at applied") << false << 1.0 << ""
                                << "";
}

void TestTSWizard::voltageHints()
{
    QFETCH(bool, peakToPeak);
    QFETCH(double, vz);
    QFETCH(QString, zminText);
    QFETCH(QString, f3Text);
    open();
    QWizardPage* page = wizard->page(5);
    // Taken before the page is entered, while both labels are hidden. Index 0 is the Zmin line and
    // index 1 the f3 target; the pointers stay valid after the labels are shown.
    const QList<QLabel*> hints = hintLabels(page);
    QCOMPARE(hints.size(), 2);
    fillValid(*wizard);
    // The reading mode is chosen on page 3 before page 5 is entered. It has to reach both the
    // suffix of the voltage field and the unit in the f3 hint.
    if (peakToPeak)
        wizard->page(3)->findChildren<QRadioButton*>().at(1)->setChecked(true);
    goTo(*wizard, 5);
    QCOMPARE(wizard->currentId(), 5);
    NoScrollSpinBox* spin = spinByLabel(page, QStringLiteral("V at Zmin – lowest voltage above fₛ:"));
    QCOMPARE(spin->suffix(), peakToPeak ? QStringLiteral(" V pp") : QStringLiteral(" V rms"));
    // Entering the page already showed the hints for the value set earlier.
    QVERIFY(!hints.at(0)->isHidden());
    wizard->setField(QStringLiteral("Zmin"), vz);
    QCOMPARE(hints.at(0)->isHidden(), zminText.isEmpty());
    QCOMPARE(hints.at(1)->isHidden(), f3Text.isEmpty());
    if (!zminText.isEmpty()) {
        QCOMPARE(hints.at(0)->text(), zminText);
        QCOMPARE(hints.at(1)->text(), f3Text);
    }
}

// The hints come and go as the reading changes; the field below them stays.
void TestTSWizard::hintsMoveNothing()
{
    open();
    fillValid(*wizard);
    goTo(*wizard, 5);
    QWizardPage* page = wizard->page(5);
    // Lets pending layout work finish, so the position read below is the settled one. The same is
    // done after the change.
    QCoreApplication::processEvents();
    NoScrollSpinBox* f3 = spinByLabel(page, QStringLiteral("f₃  – freq. at Zmin + 3 dB:"));
    // Position relative to the page, so it is independent of where the window stands on the
    // screen.
    const int shown = f3->mapTo(page, QPoint()).y();
    QVERIFY(hintLabels(page).isEmpty());           // both shown
    wizard->setField(QStringLiteral("Zmin"), 1.0); // at the applied voltage: no hints
    QCoreApplication::processEvents();
    // If the hidden labels gave up their space, the f3 field would move up here.
    QCOMPARE(f3->mapTo(page, QPoint()).y(), shown);
    QCOMPARE(hintLabels(page).size(), 2);
}

void TestTSWizard::identityIsMandatory()
{
    QSettings().setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    open();
    fillValid(*wizard);
    // fillValid() has set both names, so they are emptied again before page 7 is reached.
    wizard->setField(QStringLiteral("make"), QString());
    wizard->setField(QStringLiteral("model"), QString());
    goTo(*wizard, 7);
    QCOMPARE(wizard->currentId(), 7);
    QAbstractButton* next = wizard->button(QWizard::NextButton);
    QWidget* page = wizard->page(7);
    auto* make = qobject_cast<QLineEdit*>(fieldByLabel(page, QStringLiteral("Manufacturer / Make:")));
    auto* model = qobject_cast<QLineEdit*>(fieldByLabel(page, QStringLiteral("Model:")));
    auto* by = qobject_cast<QLineEdit*>(fieldByLabel(page, QStringLiteral("Measured by:")));
    QVERIFY(make && model && by);
    QCOMPARE(by->text(), QStringLiteral("Ann"));
    QVERIFY(!next->isEnabled());
    QTest::keyClicks(make, QStringLiteral("Acme"));
    // One name alone is not enough: Next stays disabled until the model has text too, and is
    // disabled again when either test step below clears it.
    QVERIFY(!next->isEnabled());
    QTest::keyClicks(model, QStringLiteral("W8"));
    QVERIFY(next->isEnabled());
    model->clear();
    QVERIFY(!next->isEnabled());
}

void TestTSWizard::firstFieldOfAPageTakesTyping()
{
    open();
    // Without an active window QApplication::focusWidget() is null, and the key events below would
    // have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    // Each page a user reaches with Enter puts the focus in its first
    // field; typing straight away must give the typed value, not one with
    // the field's old text behind it (6.05 over "0.100 Ω" must not read 60.100).
    const struct
    {
        int page;
        const char* keys;
        double value;
    } pages[] = {{1, "131.5", 131.5}, {2, "6.05", 6.05},     {3, "47", 47},
                 {4, "42", 42},       {5, "0.1103", 0.1103}, {6, "9.5", 9.5}};
    fillValid(*wizard);
    // The first Enter lands on the Next button of page 0. From then on it is pressed in the spin
    // box that the loop has just filled, so Enter has to move on from there as well.
    wizard->button(QWizard::NextButton)->setFocus(Qt::OtherFocusReason);
    for (const auto& p : pages) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(wizard->currentId(), p.page);
        QCoreApplication::processEvents();
        // The cast and the ancestor check together prove that the focus is in a number field of
        // the current page, and not still in one of the previous page.
        auto* spin = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget());
        QVERIFY2(spin && wizard->currentPage()->isAncestorOf(spin), qPrintable(QString::number(p.page)));
        typing::type(QString::fromLatin1(p.keys));
        QCOMPARE(spin->value(), p.value);
        // The rest of the page keeps the valid readings fillValid gave it.
        if (p.page == 4)
            wizard->setField(QStringLiteral("fs"), 50.0);
        if (p.page == 6)
            break;
    }
}

void TestTSWizard::tabFromLastFieldReachesNext()
{
    open();
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    fillValid(*wizard);
    for (int id = 1; id <= 8; ++id) {
        goTo(*wizard, id);
        QCOMPARE(wizard->currentId(), id);
        // The page's last input in the order Tab visits them.
        QWidget* last = nullptr;
        // The focus chain is a ring, so the walk starts at the page and ends when it is back
        // there. It keeps overwriting `last`, which leaves the last widget that fits.
        for (QWidget* w = wizard->currentPage()->nextInFocusChain(); w != wizard->currentPage();
             w = w->nextInFocusChain()) {
            // Only widgets the Tab key can really stop at count. A widget with a focus proxy
            // passes the focus on, as the line edit inside a spin box does to the spin box itself.
            if (wizard->currentPage()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
                && !w->focusProxy())
                last = w;
            if (!wizard->isAncestorOf(w))
                break;
        }
        QVERIFY(last);
        last->setFocus(Qt::OtherFocusReason);
        // The key goes to whatever holds the focus after setFocus(), which is where a real key
        // press would arrive.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The last page has no Next, so there the focus must reach Finish.
        const QWizard::WizardButton forward = id == 8 ? QWizard::FinishButton : QWizard::NextButton;
        QVERIFY2(wizard->button(forward)->hasFocus(),
                 qPrintable(QStringLiteral("page %1: focus on %2 '%3'")
                                .arg(id)
                                .arg(QLatin1String(QApplication::focusWidget()->metaObject()->className()))
                                .arg(qobject_cast<QAbstractButton*>(QApplication::focusWidget())
                                         ? qobject_cast<QAbstractButton*>(QApplication::focusWidget())->text()
                                         : QString())));
    }
}

namespace {

// One reading as typed on its page: the field's caption, the keys, and the
// value and text the field then shows.
struct Typed
{
    // Page id that carries the field. verifyKept() compares it with the last page filled so far.
    int page;
    const char* caption;
    const char* keys;
    // Compared with ==, so the number has to come back without any rounding.
    double value;
    const char* shown;
};

// A 6.5-inch driver measured at 1 V through 47 Ω in peak-to-peak readings.
const Typed kTyped[] = {
    {1, "Dᵈ  – piston diameter:", "131.25", 131.25, "131.25 mm"},
    {2, "Rₑ  (DC resistance):", "5.62", 5.62, "5.620 Ω"},
    {3, "Series resistor R_s:", "47", 47, "47.0 Ω"},
    {3, "Applied voltage V:", "1", 1, "1.000 V"},
    {4, "fₛ  – resonance:", "42", 42, "42.00 Hz"},
    {4, "V at peak (driver voltage at fₛ):", "0.5", 0.5, "0.5000 V"},
    {4, "f₁  – lower side:", "32", 32, "32.00 Hz"},
    {4, "f₂  – upper side:", "55.5", 55.5, "55.50 Hz"},
    {5, "V at Zmin – lowest voltage above fₛ:", "0.1103", 0.1103, "0.1103 V pp"},
    {5, "f₃  – freq. at Zmin + 3 dB:", "410", 410, "410.0 Hz"},
    {6, "Δm  – added mass:", "9.85", 9.85, "9.85 g"},
    {6, "f₀  – shifted resonance:", "35.2", 35.2, "35.20 Hz"},
};

const char* const kPeakToPeak = "Peak-to-peak  (e.g. oscilloscope in Vpp mode)";

// Finds a radio button by its full text and returns null if there is none. This is independent of
// the order of the buttons, unlike the at(1) used in other tests.
QRadioButton* radioNamed(QWidget* root, const char* text)
{
    for (QRadioButton* radio : root->findChildren<QRadioButton*>()) {
        if (radio->text() == QString::fromUtf8(text))
            return radio;
    }
    return nullptr;
}

// Every typed reading of pages up to `lastPage` as the wizard holds it,
// and the format choice when page 3 is among them.
void verifyKept(QWizard& w, int lastPage)
{
    for (const Typed& t : kTyped) {
        // Fields on later pages have not been typed yet and still hold their initial values.
        if (t.page > lastPage)
            continue;
        NoScrollSpinBox* spin = spinByLabel(w.page(t.page), QString::fromUtf8(t.caption));
        QVERIFY2(spin, t.caption);
        QVERIFY2(spin->value() == t.value, t.caption);
        QCOMPARE(spin->text(), QString::fromUtf8(t.shown));
    }
    // The mode is chosen on page 3 and the names are typed on page 7, so before those pages there
    // is nothing to compare.
    if (lastPage >= 3) {
        QVERIFY(radioNamed(w.page(3), kPeakToPeak)->isChecked());
        QCOMPARE(w.field(QStringLiteral("voltageMode")).toDouble(), 1.0);
    }
    if (lastPage >= 7) {
        QCOMPARE(w.field(QStringLiteral("make")).toString(), QStringLiteral("Acme"));
        QCOMPARE(w.field(QStringLiteral("model")).toString(), QStringLiteral("M6"));
    }
}

} // namespace

void TestTSWizard::typedReadingsSurviveBackAndNext_data()
{
    // Adds one row for each way of getting into a field, by mouse click and by Tab. The int column
    // "how" read below carries the choice.
    typing::addReachRows({typing::Reach::Mouse, typing::Reach::Tab});
}

void TestTSWizard::typedReadingsSurviveBackAndNext()
{
    QFETCH(int, how);
    open();
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    // Declaration order matters here: the form is destroyed first, then the database it uses, and
    // last the directory that holds the file.
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DatasheetEntryWidget form(&db);
    // Using the form as context ends the connection when the form is destroyed, which happens
    // before the wizard is taken down in cleanup(). Wizard and form live in one thread, so the
    // record is loaded as part of the signal.
    connect(wizard.get(), &TSWizard::recordReady, &form, [&form](const DriverRecord& r) { form.loadRecord(r); });

    for (int id = 1; id <= 7; ++id) {
        wizard->next();
        QCOMPARE(wizard->currentId(), id);
        // kTyped lists the fields of all pages, so the entries of the other pages are skipped.
        for (const Typed& t : kTyped) {
            if (t.page == id)
                QVERIFY2(typing::enter(spinByLabel(wizard->currentPage(), QString::fromUtf8(t.caption)),
                                       typing::Reach(how), QString::fromUtf8(t.keys)),
                         t.caption);
        }
        if (id == 3) {
            QRadioButton* pp = radioNamed(wizard->currentPage(), kPeakToPeak);
            // On the indicator: a click past the end of the text misses the button.
            QTest::mouseClick(pp, Qt::LeftButton, Qt::NoModifier, QPoint(8, pp->height() / 2));
            QVERIFY(pp->isChecked());
        }
        if (id == 7) {
            for (const char* caption : {"Manufacturer / Make:", "Model:"}) {
                QVERIFY(
                    typing::reach(fieldByLabel(wizard->currentPage(), QString::fromUtf8(caption)), typing::Reach(how)));
                const bool model = QString::fromUtf8(caption) == QLatin1String("Model:");
                typing::type(model ? QStringLiteral("M6") : QStringLiteral("Acme"));
            }
        }
        // Back and on again: the page shows what was typed.
        wizard->back();
        // QWizard's back() runs cleanupPage(), which by default puts the fields of the page back
        // to the values they had before it was entered, and next() prepares the page again. Either
        // step could lose a reading, so everything typed so far is checked after each round trip.
        wizard->next();
        QCOMPARE(wizard->currentId(), id);
        verifyKept(*wizard, id);
    }

    // All the way back past every page and forward to the results.
    while (wizard->currentId() > 0)
        wizard->back();
    // Page 0 is current now, so pages 1 to 7 have all been left backwards. Checking before going
    // forward separates a loss on the way back from one on the way forward.
    verifyKept(*wizard, 7);
    goTo(*wizard, 8);
    QCOMPARE(wizard->currentId(), 8);
    verifyKept(*wizard, 7);

    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    // Created once the form has received the record, and before the save button is pressed, so it
    // counts that save alone.
    QSignalSpy saved(&form, &DatasheetEntryWidget::driverSaved);
    qobject_cast<QPushButton*>(buttonNamed(&form, QStringLiteral("  Save to Database  ")))->click();
    QCOMPARE(saved.count(), 1);
    // The first argument of the signal is the id of the stored row. Reading the row back checks
    // the full path: keys, wizard, form and database.
    const DriverRecord row = db.loadDriver(saved.at(0).at(0).toInt());
    QCOMPARE(row.make, QStringLiteral("Acme"));
    QCOMPARE(row.model, QStringLiteral("M6"));
    QCOMPARE(row.voltage_mode, 1);
    QCOMPARE(row.r_series, 47.0);
    QCOMPARE(row.v_meas, 1.0);
    QCOMPARE(row.Re, 5.62);
    QCOMPARE(row.fs, 42.0);
    QCOMPARE(row.f1, 32.0);
    QCOMPARE(row.f2, 55.5);
    QCOMPARE(row.f3, 410.0);
    QCOMPARE(row.fo, 35.2);
    // The wizard takes grams and millimetres, while the record holds kilograms and metres: 9.85 g
    // becomes 0.00985 and 131.25 mm becomes 0.13125. The tolerance covers the rounding of the
    // conversion.
    QVERIFY(qAbs(row.delta_m - 0.00985) < 1e-12);
    QVERIFY(qAbs(row.Dd - 0.13125) < 1e-12);
    // By hand: Zmax = 0.5·47/0.5 = 47 Ω, Zmin = 0.1103·47/0.8897 = 5.826796 Ω.
    QVERIFY(qAbs(row.Zmax - 47.0) < 1e-9);
    QVERIFY(qAbs(row.Zmin - 5.826796) < 1e-6);
}

void TestTSWizard::resultsOfValidMeasurement()
{
    open();
    QWidget* page = wizard->page(8);
    // A dash is shown until the page is entered, because the results are calculated on the way in.
    QCOMPARE(resultValue(page, QStringLiteral("Effective piston area")), QStringLiteral("–"));
    fillValid(*wizard);
    wizard->setField(QStringLiteral("measuredBy"), QStringLiteral(" Ann "));
    wizard->setField(QStringLiteral("dateMeasured"), QDate(2026, 3, 14));
    goTo(*wizard, 8);
    QCOMPARE(wizard->currentId(), 8);

    // The figures can be checked against each other: Qms = 50·√(50/6)/22.5 = 6.415, Qes =
    // 6.415/(50/6 − 1) = 0.875 and Qts = 6.415/(50/6) = 0.770. The moving mass is 10/((50/35)² −
    // 1) = 9.608 g. The texts also fix the number of decimals in each row.
    const QList<QPair<QString, QString>> rows{
        {"DC resistance", "6.000"},
        {"Free-air resonance", "50.00"},
        {"Mechanical Q-factor", "6.415"},
        {"Electrical Q-factor", "0.875"},
        {"Total Q-factor", "0.770"},
        {"Moving mass (incl. air)", "9.608"},
        {"Suspension compliance", "1.055"},
        {"Mechanical resistance", "0.4705"},
        {"Force factor", "4.550"},
        {"Effective piston area", "176.71"},
        {"Equivalent air volume", "46.765"},
        {"Voice-coil inductance", "2.4000"},
        {"Sensitivity (1 W / 1 m)", "90.14"},
        {"Sensitivity (2.83 V / 1 m)", "91.39"},
    };
    for (const auto& row : rows)
        QCOMPARE(resultValue(page, row.first), row.second);

    // A reference into the page, not a copy. It stays valid after Finish because the wizard lives
    // until cleanup(), which is what allows the comparison with the emitted record further down.
    const DriverRecord& r = static_cast<ResultsPage*>(page)->record;
    QCOMPARE(r.id, -1);
    QCOMPARE(r.make, QStringLiteral("Acme"));
    QCOMPARE(r.measured_by, QStringLiteral(" Ann ")); // as entered, not trimmed
    QCOMPARE(r.date_measured, QDate(2026, 3, 14));
    // Lengths and masses are held in metres and kilograms, so 150 mm is 0.15 and 10 g is 0.01.
    QCOMPARE(r.Dd, 0.15);
    QCOMPARE(r.delta_m, 0.01);
    QCOMPARE(r.Zmax, 50.0);
    QVERIFY(std::fabs(r.Zmin - 5.555555555555555) < 1e-12);
    QCOMPARE(r.f3, 400.0);
    QCOMPARE(r.field_origins, qint64(0xdfe));
    QCOMPARE(r.user_entered_fields, qint64(0x201));
    QVERIFY(!r.is_dvc);
    QCOMPARE(r.dvc_wiring, 0);

    // Finish: the notes typed here go with the emitted record.
    QSignalSpy ready(wizard.get(), &TSWizard::recordReady);
    page->findChild<QTextEdit*>()->setPlainText(QStringLiteral("after break-in"));
    wizard->button(QWizard::FinishButton)->click();
    QVERIFY(prompts->calls.isEmpty());
    // The signal has to be emitted before click() returns, since no event loop runs in between.
    QCOMPARE(ready.size(), 1);
    const auto sent = ready.at(0).at(0).value<DriverRecord>();
    QCOMPARE(sent.notes, QStringLiteral("after break-in"));
    QCOMPARE(sent.model, QStringLiteral("W8"));
    QCOMPARE(sent.Vas, r.Vas);
    QCOMPARE(sent.field_origins, qint64(0xdfe));
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
}

void TestTSWizard::finishRefusesIncompleteMeasurement_data()
{
    QTest::addColumn<double>("vz");
    QTest::addColumn<double>("f3");
    QTest::addColumn<QString>("message");
    QTest::newRow("Zmin reading at applied") << 1.0 << 400.0 << "Zmin must be > 0 Ω";
    QTest::newRow("f3 left at 0") << 0.1 << 0.0 << "f3 must be > 0 Hz";
    // Here f3 equals the fs of 50 Hz from fillValid, which is refused, so the comparison is
    // strict.
    QTest::newRow("f3 at fs") << 0.1 << 50.0 << "f3 must be > fs (it is above resonance)";
}

void TestTSWizard::finishRefusesIncompleteMeasurement()
{
    QFETCH(double, vz);
    QFETCH(double, f3);
    QFETCH(QString, message);
    open();
    fillValid(*wizard);
    wizard->setField(QStringLiteral("Zmin"), vz);
    wizard->setField(QStringLiteral("f3"), f3);
    // Next lets these readings through on every page, so the results page is reached and Finish is
    // the step that has to refuse them.
    goTo(*wizard, 8);
    QCOMPARE(wizard->currentId(), 8);
    // A reading not below the applied voltage gives no impedance, not a negative one.
    const double zmin = static_cast<ResultsPage*>(wizard->page(8))->record.Zmin;
    // In the first row the reading equals the applied 1 V, so the record must hold exactly 0. The
    // other rows use 0.1 V and give a positive impedance.
    QVERIFY(vz >= 1.0 ? zmin == 0.0 : zmin > 0.0);

    QSignalSpy ready(wizard.get(), &TSWizard::recordReady);
    wizard->button(QWizard::FinishButton)->click();
    // A refused Finish must leave everything in place: no record, the wizard still open and the
    // same page current.
    QCOMPARE(ready.size(), 0);
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->currentId(), 8);
    QCOMPARE(prompts->calls.size(), 1);
    // Finish reports an error of the critical kind, unlike the page checks, which use a warning.
    QCOMPARE(prompts->calls.at(0).icon, QMessageBox::Critical);
    QCOMPARE(prompts->calls.at(0).title, QStringLiteral("Validation error"));
    QCOMPARE(prompts->calls.at(0).text, message);
}

void TestTSWizard::resultsVerifyRow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("colour"); // empty: the theme's error colour
    QTest::addColumn<QString>("text");
    // fs_verify = √(40·62.5) = 50; deviations by hand: 0, +2.04, +4.17 %.
    QTest::newRow("dark exact") << 0 << 50.0 << "#86EFAC"
                                << "50.00 Hz  (+0.00 % deviation)";
    QTest::newRow("light exact") << 1 << 50.0 << "#15803D"
                                 << "50.00 Hz  (+0.00 % deviation)";
    QTest::newRow("dark 2 %") << 0 << 49.0 << "#86EFAC"
                              << "50.00 Hz  (+2.04 % deviation)";
    // The limit here is tighter than on the measuring page: 50/48 − 1 = 4.17 % is shown in the
    // error colour, while resonanceVerify() expects green for the same readings.
    QTest::newRow("dark 4 %") << 0 << 48.0 << ""
                              << "50.00 Hz  (+4.17 % deviation)";
    QTest::newRow("light 4 %") << 1 << 48.0 << ""
                               << "50.00 Hz  (+4.17 % deviation)";
}

void TestTSWizard::resultsVerifyRow()
{
    QFETCH(int, mode);
    QFETCH(double, fs);
    QFETCH(QString, colour);
    QFETCH(QString, text);
    // Set before the wizard is built, so its pages are created under the theme being tested.
    Theme::instance()->setMode(static_cast<Theme::Mode>(mode));
    open();
    fillValid(*wizard);
    wizard->setField(QStringLiteral("fs"), fs);
    wizard->setField(QStringLiteral("fo"), 35.0);
    goTo(*wizard, 8);
    QCOMPARE(wizard->currentId(), 8);
    // Looked up after the mode is set, so this is the error colour of the theme in use.
    if (colour.isEmpty())
        colour = Theme::instance()->statusError().name();
    auto* grid = wizard->page(8)->findChild<QGridLayout*>();
    // This row is found by its position and not by its name, so inserting a result above it means
    // changing the 15.
    auto* verify = qobject_cast<QLabel*>(grid->itemAtPosition(15, 2)->widget());
    QCOMPARE(verify->text(), QStringLiteral("<span style='color:%1'>%2</span>").arg(colour, text));
}

void TestTSWizard::unfilledSensitivityShowsZero()
{
    open();
    fillValid(*wizard);
    goTo(*wizard, 8);
    QCOMPARE(wizard->currentId(), 8);
    // Without a mass shift the moving mass, and everything built on it, stays unfilled.
    wizard->setField(QStringLiteral("fo"), 50.0);
    wizard->page(8)->initializePage();
    QWidget* page = wizard->page(8);
    QCOMPARE(resultValue(page, QStringLiteral("Moving mass (incl. air)")), QStringLiteral("0.000"));
    QCOMPARE(resultValue(page, QStringLiteral("Sensitivity (1 W / 1 m)")), QStringLiteral("0.00"));
    // Must be 0.00 as well and not 1.25, which would be the bare 10·log10(8/6) added to an empty
    // sensitivity.
    QCOMPARE(resultValue(page, QStringLiteral("Sensitivity (2.83 V / 1 m)")), QStringLiteral("0.00"));
    // The area comes from the diameter alone, so it is still calculated.
    QCOMPARE(resultValue(page, QStringLiteral("Effective piston area")), QStringLiteral("176.71"));
}

void TestTSWizard::cancelEmitsNothing()
{
    open();
    fillValid(*wizard);
    goTo(*wizard, 8);
    QSignalSpy ready(wizard.get(), &TSWizard::recordReady);
    // Queued beforehand, because the question is asked and answered inside reject().
    prompts->buttonAnswers << QMessageBox::Discard;
    wizard->reject();
    QCOMPARE(ready.size(), 0);
    QVERIFY(!wizard->isVisible());
}

void TestTSWizard::leavingAsksBeforeDroppingReadings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");

    for (const QString& how : {QStringLiteral("Cancel"), QStringLiteral("Escape"), QStringLiteral("close")}) {
        // NoButton marks the rows where nothing was typed: no answer is queued, no question may
        // appear, and the wizard closes at once.
        QTest::newRow(qPrintable(how + QStringLiteral(", untouched")))
            << how << false << int(QMessageBox::NoButton) << true;
        QTest::newRow(qPrintable(how + QStringLiteral(", Cancel"))) << how << true << int(QMessageBox::Cancel) << false;
        QTest::newRow(qPrintable(how + QStringLiteral(", Discard")))
            << how << true << int(QMessageBox::Discard) << true;
    }
}

void TestTSWizard::leavingAsksBeforeDroppingReadings()
{
    QFETCH(QString, how);
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    open();
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    // Two steps lead from page 0 to the resistance field on page 2.
    wizard->next();
    wizard->next();
    NoScrollSpinBox* re = spinByLabel(wizard->currentPage(), QStringLiteral("Rₑ  (DC resistance):"));
    if (typed) {
        // The reading goes in by mouse and keys, as a user would enter it, and not through
        // setField().
        QVERIFY(typing::reach(re, typing::Reach::Mouse));
        typing::type(QStringLiteral("5.62"));
    }
    // An answer is queued only where a question is expected, so the queue matches the number of
    // prompts checked below.
    if (answer != QMessageBox::NoButton)
        prompts->buttonAnswers << QMessageBox::StandardButton(answer);
    QSignalSpy ready(wizard.get(), &TSWizard::recordReady);

    // Three ways out that have to behave alike: the button, the Escape key and closing the window.
    if (how == QLatin1String("Cancel"))
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        wizard->close();

    QCOMPARE(prompts->calls.size(), typed ? 1 : 0);
    if (typed) {
        verifyUnsavedQuestion(prompts->calls.first(),
                              QStringLiteral("The wizard holds readings that have not been used. Discard them?"));
    }
    QCOMPARE(wizard->isVisible(), !closed);
    QCOMPARE(ready.size(), 0);
    // Answering Cancel must bring the user back to the same page with the typed reading unchanged.
    if (!closed) {
        QCOMPARE(wizard->currentId(), 2);
        QCOMPARE(re->value(), 5.62);
    }
}

void TestTSWizard::diagramSizes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<QSize>("hint");
    // The preferred height of 210 is above the maximum of 180, so this drawing never reaches it.
    // For the other two the height hint equals the maximum.
    QTest::newRow("impedance") << "impedance" << QSize(250, 155) << 180 << QSize(460, 210);
    QTest::newRow("setup") << "setup" << QSize(320, 120) << 150 << QSize(460, 150);
    QTest::newRow("piston") << "piston" << QSize(320, 150) << 190 << QSize(460, 190);
}

void TestTSWizard::diagramSizes()
{
    QFETCH(QString, kind);
    QFETCH(QSize, minimum);
    QFETCH(int, maxHeight);
    QFETCH(QSize, hint);
    std::unique_ptr<QWidget> w;
    if (kind == QLatin1String("impedance"))
        w = std::make_unique<ImpedanceDiagram>();
    else if (kind == QLatin1String("setup"))
        w = std::make_unique<SetupDiagram>();
    else
        w = std::make_unique<PistonDiagram>();
    QCOMPARE(w->minimumSize(), minimum);
    QCOMPARE(w->maximumHeight(), maxHeight);
    QCOMPARE(w->sizeHint(), hint);
}

void TestTSWizard::setupDiagramPixels()
{
    SetupDiagram d;
    // The pixel positions below hold for this size only.
    d.resize(460, 150);
    // grab() renders the widget into an image without showing it on screen.
    const QImage img = d.grab().toImage();
    const QColor ink(QStringLiteral("#333333"));
    // Source at x 46, wires at y 45 and 111, source radius 20 (not 30),
    // meter at x 404.8 with radius 15 (not 22.5), driver at x 303.6.
    QCOMPARE(img.pixelColor(2, 2), QColor(QStringLiteral("#fafafa")));
    QVERIFY(near(img.pixelColor(80, 45), ink));
    QVERIFY(near(img.pixelColor(200, 111), ink));
    // Five pixels below the wire there must be no ink, so the wire is a thin line and not a band.
    QVERIFY(!near(img.pixelColor(80, 50), ink));
    // The centre height 78 lies halfway between the wires at 45 and 111. The left edge of the
    // circle is at 46 − 20 = 26, and the point at x 20 must lie outside it.
    QVERIFY(near(img.pixelColor(46 - 20, 78), ink));  // left side of the source circle
    QVERIFY(!near(img.pixelColor(46 - 26, 78), ink)); // no larger circle
    QVERIFY(near(img.pixelColor(405, 78 - 15), QColor(QStringLiteral("#8b3a50"))));
    // Compared exactly, because near() would also accept the #fafafa background and could not show
    // that the box is filled with white.
    QCOMPARE(img.pixelColor(304, 78), QColor(Qt::white)); // inside the driver box
    QVERIFY(near(img.pixelColor(304, 45), ink));          // its junction dot
}

void TestTSWizard::impedanceDiagramPixels()
{
    ImpedanceDiagram d;
    d.resize(460, 180);
    const QImage img = d.grab().toImage();
    // Plot (44, 8, 406, 144): Zmax level at y 10.88, fs marker at x 190.16.
    QCOMPARE(img.pixelColor(20, 170), QColor(QStringLiteral("#fafafa")));
    // Inside the plot, which spans x 44 to 450 and y 8 to 152, the ground is white. The pixel
    // before this one lies outside it and has the grey of the widget.
    QCOMPARE(img.pixelColor(440, 40), QColor(Qt::white));
    QVERIFY(near(img.pixelColor(190, 11), QColor(QStringLiteral("#c0392b"))));
    // The f2 dot at (0.425, 0.4) → (216.55, 65.6), the f3 dot at (0.8, 0.88) → (368.8, 134.72).
    QVERIFY(near(img.pixelColor(216, 65), QColor(QStringLiteral("#e67e22"))));
    // The fractions count from the left and top edges of the plot: 44 + 0.8·406 = 368.8 and 8 +
    // 0.88·144 = 134.72, rounded to the nearest pixel.
    QVERIFY(near(img.pixelColor(369, 135), QColor(QStringLiteral("#16a085"))));
    // The left axis.
    QVERIFY(near(img.pixelColor(44, 100), QColor(QStringLiteral("#333333")), 80));
}

void TestTSWizard::pistonDiagramPixels()
{
    PistonDiagram d;
    d.resize(460, 190);
    const QImage img = d.grab().toImage();
    // Dimension line at y 0.16·190 = 30.4 between x 80.35 and 379.65; cone
    // rim at 0.42·190 = 79.8.
    const QColor red(QStringLiteral("#c0392b"));
    // x 150 lies on the dimension line, and x 60 in the next check lies left of its start at
    // 80.35. The pair fixes where the line begins.
    QVERIFY(near(img.pixelColor(150, 30), red, 60));
    QVERIFY(!near(img.pixelColor(60, 30), red, 60));
    // Left flange from x 43.7 to 66.7.
    QVERIFY(near(img.pixelColor(55, 80), QColor(QStringLiteral("#333333")), 80));
    // Left of the flange, which starts at 43.7, the dark colour must be gone. Even the wide
    // tolerance of 80 accepts only up to 131 per channel, far from the light background.
    QVERIFY(!near(img.pixelColor(35, 80), QColor(QStringLiteral("#333333")), 80));
    QCOMPARE(img.pixelColor(230, 120), QColor(QStringLiteral("#fafafa")));
}

void TestTSWizard::diagramsIgnoreTheme()
{
    // These widgets have no parent, so they are deleted by hand at the end.
    const QList<QWidget*> diagrams{new ImpedanceDiagram, new SetupDiagram, new PistonDiagram};
    QList<QImage> dark;
    Theme::instance()->setMode(Theme::Mode::Dark);
    for (QWidget* w : diagrams) {
        // A fixed size makes the two renderings comparable pixel by pixel. The maximum height is
        // used because the height hint can exceed it.
        w->resize(w->sizeHint().width(), w->maximumHeight());
        dark.append(w->grab().toImage());
    }
    // The same widgets are drawn again after the switch, so a colour taken from the theme would
    // make the images differ.
    Theme::instance()->setMode(Theme::Mode::Light);
    for (int i = 0; i < diagrams.size(); ++i)
        QCOMPARE(diagrams.at(i)->grab().toImage(), dark.at(i));
    qDeleteAll(diagrams);
}

// The generated moc file has to be included after this because the test class, with its Q_OBJECT
// macro, is declared in a source file and not in a header.
KORVAN_TEST_MAIN(TestTSWizard)
#include "tst_tswizard.moc"
