/*
 * Drives the advanced settings dialog, on its own and through the main window, and compares what
 * it shows, stores and applies with fixed expectations. Three pieces of state outlive a single
 * test: the QSettings store, the Theme object and the global speed pp::g_C; init() puts them into
 * a known state before each run. Stored values have to be written before a window is built,
 * because the tests treat building the window as the program's start. Tests that go through the
 * window set up a NextModal answer first, then invoke showAdvancedSettings, and look at the
 * results once that call has returned.
 */
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "ui/theme.h"
#include "enclosure/enclosurewidget.h"
#include "sim/pp.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Values = QMap<QString, QVariant>;

// Takes a snapshot of the whole store. The map sorts its keys, so two snapshots compare equal
// whatever order the keys were written in.
Values storedValues()
{
    // QSettings objects on the same store within one process see each other's changes at once, so
    // this reads what the dialog has just written without a sync.
    QSettings settings;
    Values values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// Adds or overwrites the given keys and leaves the others alone, so a test's starting point is
// exactly `values` only because init() has emptied the store. Call it before the window is built.
void store(const Values& values)
{
    QSettings settings;
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Looks the field up by object name at any depth, so the names are part of what the dialog has to
// keep. The result is null when nothing matches; fieldSetUp() checks that for each of the dialog's
// fields listed in its table.
QDoubleSpinBox* spin(QWidget* dialog, const char* name)
{
    return dialog->findChild<QDoubleSpinBox*>(QLatin1String(name));
}

// The box and the two fields of a plot range share a prefix: "gd" gives "gdFixed" here, and spin()
// finds "gdMin" and "gdMax".
QCheckBox* fixedBox(QWidget* dialog, const char* prefix)
{
    return dialog->findChild<QCheckBox*>(QLatin1String(prefix) + QStringLiteral("Fixed"));
}

// Returns the calculated speed of sound as displayed, rounding and unit included, for example
// "343.28 m/s".
QString readout(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("ResultValue"))->text();
}

// The cast gives null when the button with this text is not a radio button.
QRadioButton* radio(QWidget* dialog, const QString& text)
{
    return qobject_cast<QRadioButton*>(buttonNamed(dialog, text));
}

// Opens the dialog from the window, lets `edit` change it and presses OK;
// false when no dialog came up.
bool acceptFromWindow(MainWindow& window, const std::function<void(QDialog*)>& edit)
{
    // The answer has to exist before the dialog is opened, because the call that opens it does not
    // come back until the dialog is closed.
    NextModal answer([edit](QDialog* dialog) {
        // The edits run before OK is pressed, so `edit` can also check the fields as they were
        // loaded. A failing QVERIFY inside it returns from `edit` only; the dialog is still
        // accepted and the run goes on.
        edit(dialog);
        buttonNamed(dialog, QStringLiteral("OK"))->click();
    });
    // Invoking by name goes through the meta-object, so the method's access level does not matter.
    // Sender and receiver share a thread, which makes this a direct call that returns after the
    // dialog has been dealt with.
    QMetaObject::invokeMethod(&window, "showAdvancedSettings");
    return answer.seen();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, and init() and cleanup() surround every row of that table, not the table as a
// whole.
class TestAdvancedSettings : public QObject
{
    Q_OBJECT

private:
    // Made afresh for each run, so `calls` holds just the message boxes of the current test or
    // row.
    std::unique_ptr<ScriptedPrompts> prompts;

    // The window with the stored settings applied, as at start-up.
    std::unique_ptr<MainWindow> startWindow() { return std::make_unique<MainWindow>(); }
    // The page is a child of the window and is deleted with it, so the pointer must not be used
    // after the window is gone.
    static EnclosureWidget* enclosurePage(MainWindow& window) { return window.findChild<EnclosureWidget*>(); }

private slots:
    void init()
    {
        QSettings().clear();
        Theme::instance()->setMode(Theme::Mode::Dark);
        // setMode() persists the mode, so the store is emptied a second time. Otherwise
        // "ui/themeMode" would be there at the start, and tests that expect an empty store or an
        // exact set of keys would fail.
        QSettings().clear();
        // This value differs from every speed the tests expect, so a window that failed to set the
        // speed at start-up would be noticed.
        pp::g_C = 344.0;
        prompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup()
    {
        prompts.reset();
        QSettings().clear();
    }

    void startUpSpeedFromStoredAir_data();
    void startUpSpeedFromStoredAir();
    void startUpPlotRanges_data();
    void startUpPlotRanges();
    void dialogStartsFromDefaults();
    void textsAsShown();
    void fieldSetUp_data();
    void fieldSetUp();
    void readoutFollowsFields_data();
    void readoutFollowsFields();
    void storeWritesEveryKey();
    void storedValuesRoundedToFields();
    void freePairKeysRemoved();
    void resetToDefaults();
    void cancelWritesNothing();
    void themeRevertedOnCancel();
    void themeKeptAndSavedOnOk();
    void okAppliesToWindow();
    void okAppliesInOrder();
    void invertedFixedPairRefused_data();
    void invertedFixedPairRefused();
};

// Each row pairs stored air conditions with the speed that start-up has to derive from them. Keys
// a row leaves out take their defaults of 20 °C, 50 % and 1013.25 hPa.
void TestAdvancedSettings::startUpSpeedFromStoredAir_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<double>("expected");
    // The speeds of the conditions named in each row, from the script beside
    // the speed-of-sound test in tests/sim/tst_airconditions.cpp.
    QTest::newRow("nothing stored") << Values{} << 343.27799911133707; // 20 °C, 50 %, 1013.25 hPa
    QTest::newRow("stored values") << Values{{"env/temperatureC", 35.0},
                                             {"env/humidityPct", 90.0},
                                             {"env/pressureHPa", 950.0}}
                                   << 352.1861132365866;
    // Hand-edited files: values outside the dialog's limits are clamped into them.
    QTest::newRow("above the limits") << Values{{"env/temperatureC", 500.0},
                                                {"env/humidityPct", 250.0},
                                                {"env/pressureHPa", 5000.0}}
                                      << 366.94649987938317; // 60 °C, 100 %, 1100 hPa
    QTest::newRow("below the limits") << Values{{"env/temperatureC", -300.0},
                                                {"env/humidityPct", -20.0},
                                                {"env/pressureHPa", 0.0}}
                                      << 306.08253062487097; // -40 °C, 0 %, 800 hPa
    // Unclamped, -300 °C alone would put the root of a negative number into the speed.
    QTest::newRow("below absolute zero") << Values{{"env/temperatureC", -300.0}}
                                         << 306.0829844123899; // -40 °C, 50 %, 1013.25 hPa
    // An unusable value falls back to its default instead of being clamped: "inf" gives 50 %, not
    // the upper limit of 100 % that a stored 250 gives. The expected speed is therefore the one of
    // the first row.
    QTest::newRow("no numbers") << Values{{"env/temperatureC", "nan"},
                                          {"env/humidityPct", "inf"},
                                          {"env/pressureHPa", "warm"}}
                                << 343.27799911133707;
}

// Checks that building the window is enough to set pp::g_C; no dialog is opened.
void TestAdvancedSettings::startUpSpeedFromStoredAir()
{
    QFETCH(Values, stored);
    QFETCH(double, expected);
    store(stored);
    auto window = startWindow();
    // A NaN would fail the comparison below as well, since NaN compares false with everything.
    // Checking it first makes the cause plain in the report.
    QVERIFY(std::isfinite(pp::g_C));
    // Seventeen significant digits are enough to tell any two doubles apart, so the printed value
    // shows a deviation even when it is close to the tolerance.
    QVERIFY2(std::abs(pp::g_C - expected) < 1e-9, qPrintable(QString::number(pp::g_C, 'g', 17)));
}

// Each row lists the eight bounds that the enclosure page should hold after start-up. A pair
// counts only when both bounds are numbers and the maximum lies above the minimum; otherwise both
// stay empty.
void TestAdvancedSettings::startUpPlotRanges_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<QList<double>>("expected"); // splMin, splMax, ..., excMax; NaN = empty
    // A list of doubles has no way to say "no value", so NaN stands for an empty bound in the
    // expected lists.
    const double e = std::nan("");
    QTest::newRow("nothing stored") << Values{} << QList<double>{e, e, e, e, e, e, e, e};
    QTest::newRow("every pair") << Values{{"plot/splMin", 40.0}, {"plot/splMax", 110.0}, {"plot/gdMin", 0.0},
                                          {"plot/gdMax", 25.0},  {"plot/voltMin", 1.0},  {"plot/voltMax", 40.0},
                                          {"plot/excMin", 0.0},  {"plot/excMax", 12.5}}
                                << QList<double>{40, 110, 0, 25, 1, 40, 0, 12.5};
    // Half a pair is not used: the stored 40 is dropped and both SPL bounds stay empty.
    QTest::newRow("only the SPL minimum") << Values{{"plot/splMin", 40.0}} << QList<double>{e, e, e, e, e, e, e, e};
    // Pairs are judged one by one. 90 to 90 is refused because equal bounds span nothing, and 30
    // to 10 because it is inverted, while 0 to 8 in the same store is kept.
    QTest::newRow("maximum not above minimum")
        << Values{{"plot/splMin", 90.0}, {"plot/splMax", 90.0}, {"plot/gdMin", 30.0},
                  {"plot/gdMax", 10.0},  {"plot/excMin", 0.0},  {"plot/excMax", 8.0}}
        << QList<double>{e, e, e, e, e, e, 0, 8};
    // One unusable bound takes its partner with it: the valid maxima 100 and 5 are expected to be
    // ignored too.
    QTest::newRow("no numbers") << Values{{"plot/splMin", "nan"},
                                          {"plot/splMax", 100.0},
                                          {"plot/voltMin", "low"},
                                          {"plot/voltMax", 5.0}}
                                << QList<double>{e, e, e, e, e, e, e, e};
}

void TestAdvancedSettings::startUpPlotRanges()
{
    QFETCH(Values, stored);
    QFETCH(QList<double>, expected);
    store(stored);
    auto window = startWindow();
    const PlotRangeSettings r = enclosurePage(*window)->plotRanges();
    // The order has to match that of the expected lists, since the loop below compares by
    // position.
    const std::optional<double> got[] = {r.splMin,  r.splMax,  r.gdMin,  r.gdMax,
                                         r.voltMin, r.voltMax, r.excMin, r.excMax};
    for (int i = 0; i < 8; ++i) {
        // NaN is not equal to itself, so an expected empty bound needs its own branch. In the
        // other branch an empty bound turns into -1e9, which no row expects, so it fails the
        // comparison and no empty optional is read.
        if (std::isnan(expected[i]))
            QVERIFY2(!got[i].has_value(), qPrintable(QStringLiteral("bound %1 is set").arg(i)));
        else
            QCOMPARE(got[i].value_or(-1e9), expected[i]);
    }
}

void TestAdvancedSettings::dialogStartsFromDefaults()
{
    // The empty braces mean that no plot range is fixed, and init() has emptied the store, so
    // everything shown comes from the dialog's own defaults.
    AdvancedSettingsDialog dialog({});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Advanced Settings"));
    QVERIFY(radio(&dialog, QStringLiteral("Dark"))->isChecked());
    QVERIFY(!radio(&dialog, QStringLiteral("Light"))->isChecked());
    QCOMPARE(spin(&dialog, "temperature")->value(), 20.0);
    QCOMPARE(spin(&dialog, "humidity")->value(), 50.0);
    QCOMPARE(spin(&dialog, "pressure")->value(), 1013.25);
    QCOMPARE(spin(&dialog, "temperature")->text(), QStringLiteral("20.0 °C"));
    // The speed for the default air is 343.27799911… m/s, shown with two decimals.
    QCOMPARE(readout(&dialog), QStringLiteral("343.28 m/s"));
    QCOMPARE(spin(&dialog, "seriesResistor")->value(), 50.0);
    QCOMPARE(spin(&dialog, "appliedVoltage")->value(), 1.0);
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->text(), QString());
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("defaultNotes"))->text(), QString());

    // A pair never fixed shows the ends of its field range, disabled.
    const struct
    {
        const char* prefix;
        double low;
        double high;
    } rows[] = {{"spl", -40, 140}, {"gd", 0, 500}, {"volt", 0, 500}, {"exc", 0, 200}};
    for (const auto& row : rows) {
        // A QByteArray lets the suffix be appended with + and converts to the const char* that
        // spin() takes. The temporary it makes lives until the end of the statement, which is long
        // enough for the lookup.
        const QByteArray prefix(row.prefix);
        QVERIFY(!fixedBox(&dialog, row.prefix)->isChecked());
        QCOMPARE(spin(&dialog, prefix + "Min")->value(), row.low);
        QCOMPARE(spin(&dialog, prefix + "Max")->value(), row.high);
        QVERIFY(!spin(&dialog, prefix + "Min")->isEnabled());
        QVERIFY(!spin(&dialog, prefix + "Max")->isEnabled());
    }
    QCOMPARE(spin(&dialog, "splMin")->text(), QStringLiteral("-40 dB"));
    QCOMPARE(spin(&dialog, "excMax")->text(), QStringLiteral("200.0 mm"));

    // click() acts as a user's click does and emits clicked() as well as toggled(), so the test
    // holds whichever of them the dialog listens to.
    fixedBox(&dialog, "gd")->click();
    QVERIFY(spin(&dialog, "gdMin")->isEnabled());
    QVERIFY(spin(&dialog, "gdMax")->isEnabled());
}

// The dialog from top to bottom as the user reads it: each group's title and
// form spacing, then its row captions and explanatory lines ("= " marks a
// line in the application's caption style).
void TestAdvancedSettings::textsAsShown()
{
    AdvancedSettingsDialog dialog({});
    QCOMPARE(dialog.minimumWidth(), 420);
    QStringList shown;
    // The settings scroll above the buttons, which stay outside.
    QCOMPARE(dialog.layout()->count(), 2);
    // The layout's order is checked along with its content: the scroll area comes first, the
    // button box second.
    auto* scroll = qobject_cast<QScrollArea*>(dialog.layout()->itemAt(0)->widget());
    QVERIFY(scroll);
    QVERIFY(qobject_cast<QDialogButtonBox*>(dialog.layout()->itemAt(1)->widget()));
    QLayout* layout = scroll->widget()->layout();
    // Walks the groups in layout order, so a group moved to another place shows up as a difference
    // in the list and not just a missing one.
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->objectName(), QStringLiteral("FormCaption"));
            QVERIFY(label->wordWrap());
            shown << QStringLiteral("= ") + label->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            auto* form = qobject_cast<QFormLayout*>(group->layout());
            QVERIFY(form);
            shown << QStringLiteral("[%1, spacing %2]").arg(group->title()).arg(form->spacing());
            for (int row = 0; row < form->rowCount(); ++row) {
                // A row with a caption is listed by the caption alone; its field is covered by
                // fieldSetUp(). A row spanning both columns has no label item, so itemAt() returns
                // null and the row is read as an explanatory line below.
                if (QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole)) {
                    shown << qobject_cast<QLabel*>(caption->widget())->text();
                    continue;
                }
                auto* line = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::SpanningRole)->widget());
                QCOMPARE(line->objectName(), QStringLiteral("FormCaption"));
                QVERIFY(line->wordWrap());
                shown << QStringLiteral("= ") + line->text();
            }
        } else {
            // Anything that is neither a label nor a group box ends the test here, so a control
            // added directly to the scrolled layout cannot slip past the list.
            QFAIL("a control outside the groups");
        }
    }
    const QStringList expected{
        "[Appearance, spacing 8]",
        "Theme:",
        "= The theme switches live across all pages.",
        "[Air Conditions, spacing 8]",
        "Temperature:",
        "Relative humidity:",
        "Air pressure:",
        "Speed of sound:",
        "= Affects all vented-box enclosure calculations.\nFormula: ISO 9613-1 / Cramer (1993).",
        "[Plot Y-axis Ranges, spacing 6]",
        "SPL Response:",
        "Group Delay:",
        "Voltage:",
        "Excursion:",
        "[Measurement Defaults, spacing 8]",
        "Series resistor Rₛ:",
        "Applied voltage V:",
        "Your name:",
        "Default notes:",
        "= Used as the starting values for the Guided Wizard and Quick Measurement.",
    };
    // Comparing whole lists makes Qt Test report the first index that differs, which points at the
    // changed line.
    QCOMPARE(shown, expected);

    // Inside a range row, and the texts the empty line edits show.
    QStringList rowTexts;
    // The parent of one range field is the container of its whole row, and findChildren() returns
    // the children in the order they were added. The group-delay row stands for the four range
    // rows here.
    for (QWidget* child : spin(&dialog, "gdMin")->parentWidget()->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            rowTexts << label->text();
        else if (auto* box = qobject_cast<QCheckBox*>(child))
            rowTexts << box->text();
    }
    QCOMPARE(rowTexts, (QStringList{"Fixed", "Min:", "Max:"}));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->placeholderText(),
             QStringLiteral("pre-fills \"Measured by\""));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("defaultNotes"))->placeholderText(),
             QStringLiteral("e.g. gear used, room conditions…"));
}

// One row per number field, with its limits, step, decimals, suffix and least width in pixels. The
// suffixes begin with a space, which is part of the text shown.
void TestAdvancedSettings::fieldSetUp_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("width");
    QTest::newRow("temperature") << QByteArray("temperature") << -40.0 << 60.0 << 0.5 << 1 << " °C" << 130;
    QTest::newRow("humidity") << QByteArray("humidity") << 0.0 << 100.0 << 1.0 << 0 << " %" << 130;
    QTest::newRow("pressure") << QByteArray("pressure") << 800.0 << 1100.0 << 1.0 << 2 << " hPa" << 130;
    QTest::newRow("SPL minimum") << QByteArray("splMin") << -40.0 << 140.0 << 1.0 << 0 << " dB" << 80;
    QTest::newRow("SPL maximum") << QByteArray("splMax") << -40.0 << 140.0 << 1.0 << 0 << " dB" << 80;
    QTest::newRow("group-delay minimum") << QByteArray("gdMin") << 0.0 << 500.0 << 1.0 << 0 << " ms" << 80;
    QTest::newRow("group-delay maximum") << QByteArray("gdMax") << 0.0 << 500.0 << 1.0 << 0 << " ms" << 80;
    QTest::newRow("voltage minimum") << QByteArray("voltMin") << 0.0 << 500.0 << 1.0 << 0 << " V" << 80;
    QTest::newRow("voltage maximum") << QByteArray("voltMax") << 0.0 << 500.0 << 1.0 << 0 << " V" << 80;
    QTest::newRow("excursion minimum") << QByteArray("excMin") << 0.0 << 200.0 << 1.0 << 1 << " mm" << 80;
    QTest::newRow("excursion maximum") << QByteArray("excMax") << 0.0 << 200.0 << 1.0 << 1 << " mm" << 80;
    QTest::newRow("series resistor") << QByteArray("seriesResistor") << 1.0 << 1000.0 << 1.0 << 1 << " Ω" << 130;
    QTest::newRow("applied voltage") << QByteArray("appliedVoltage") << 0.01 << 50.0 << 0.1 << 3 << " V" << 130;
}

void TestAdvancedSettings::fieldSetUp()
{
    QFETCH(QByteArray, name);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);
    QFETCH(int, width);
    AdvancedSettingsDialog dialog({});
    // Without show() the layout has not been applied, and width() would not give the final sizes.
    dialog.show(); // the widths as laid out on screen
    QDoubleSpinBox* field = spin(&dialog, name.constData());
    QVERIFY(field);
    QCOMPARE(field->minimum(), low);
    QCOMPARE(field->maximum(), high);
    QCOMPARE(field->singleStep(), step);
    QCOMPARE(field->decimals(), decimals);
    QCOMPARE(field->suffix(), suffix);
    // The width is a floor: a field whose longest value needs more gets it
    // (and the range fields share the widest of their widths).
    QVERIFY2(field->width() >= std::max(width, field->sizeHint().width()), qPrintable(QString::number(field->width())));
    // The names ending in Min or Max are the eight range fields, which have to be equally wide, so
    // each is compared with one of them. A field outside the ranges has to have exactly the larger
    // of its floor and its size hint.
    if (name.endsWith("Min") || name.endsWith("Max"))
        QCOMPARE(field->width(), spin(&dialog, "excMax")->width());
    else
        QCOMPARE(field->width(), std::max(width, field->sizeHint().width()));
}

void TestAdvancedSettings::readoutFollowsFields_data()
{
    QTest::addColumn<double>("temperatureC");
    QTest::addColumn<double>("humidityPct");
    QTest::addColumn<double>("pressureHPa");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dry air at 0 °C") << 0.0 << 0.0 << 1013.25 << "331.30 m/s";
    // The temperature and pressure of this row are the defaults, and setValue() emits nothing when
    // the value stays the same. The readout can therefore only get from 343.28 to 343.21 by
    // following the humidity field.
    QTest::newRow("only the humidity changed to 0") << 20.0 << 0.0 << 1013.25 << "343.21 m/s";
    QTest::newRow("humid summer") << 35.0 << 90.0 << 950.0 << "352.19 m/s";
}

// Sets the fields without closing the dialog, so the readout has to be up to date before anything
// is stored.
void TestAdvancedSettings::readoutFollowsFields()
{
    QFETCH(double, temperatureC);
    QFETCH(double, humidityPct);
    QFETCH(double, pressureHPa);
    QFETCH(QString, expected);
    AdvancedSettingsDialog dialog({});
    spin(&dialog, "temperature")->setValue(temperatureC);
    spin(&dialog, "humidity")->setValue(humidityPct);
    spin(&dialog, "pressure")->setValue(pressureHPa);
    QCOMPARE(readout(&dialog), expected);
}

void TestAdvancedSettings::storeWritesEveryKey()
{
    // The voltage pair is stored beforehand, so this test covers both a pair that arrives fixed
    // and, with SPL, a pair that is fixed in the dialog.
    store({{"plot/voltMin", 2.0}, {"plot/voltMax", 30.0}});
    auto window = startWindow();
    const bool seen = acceptFromWindow(*window, [](QDialog* dialog) {
        QVERIFY(fixedBox(dialog, "volt")->isChecked());
        QCOMPARE(spin(dialog, "voltMin")->value(), 2.0);
        QCOMPARE(spin(dialog, "voltMax")->value(), 30.0);
        spin(dialog, "temperature")->setValue(25.5);
        spin(dialog, "humidity")->setValue(60);
        spin(dialog, "pressure")->setValue(990.5);
        fixedBox(dialog, "spl")->click(); // never fixed: keeps the range ends
        spin(dialog, "seriesResistor")->setValue(100);
        spin(dialog, "appliedVoltage")->setValue(2.5);
        // The blanks around the name and the tags in the notes have to come back unchanged: the
        // texts are neither trimmed nor converted.
        dialog->findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("  Ada "));
        dialog->findChild<QLineEdit*>(QStringLiteral("defaultNotes"))->setText(QStringLiteral("<b>bench</b>"));
    });
    QVERIFY(seen);

    // This is the complete store after OK. The theme mode is written although nobody touched it,
    // while the group-delay and excursion pairs are absent because they were never fixed.
    const Values expected{
        {"ui/themeMode", "dark"},     {"env/temperatureC", 25.5},    {"env/humidityPct", 60.0},
        {"env/pressureHPa", 990.5},   {"plot/splMin", -40.0},        {"plot/splMax", 140.0},
        {"plot/voltMin", 2.0},        {"plot/voltMax", 30.0},        {"wizard/defaultRs", 100.0},
        {"wizard/defaultVmeas", 2.5}, {"wizard/userName", "  Ada "}, {"wizard/defaultNotes", "<b>bench</b>"},
    };
    const Values stored = storedValues();
    // Comparing the key lists first finds extra keys as well as missing ones; the loop below only
    // visits the expected ones.
    QCOMPARE(stored.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // Depending on the storage format, a number can come back as text. Both sides are
        // therefore converted to the type of the expected value and not compared as variants.
        if (it.value().typeId() == QMetaType::Double)
            QCOMPARE(stored.value(it.key()).toDouble(), it.value().toDouble());
        else
            QCOMPARE(stored.value(it.key()).toString(), it.value().toString());
    }
}

// OK stores what the fields hold, not what was read, even when nothing is edited: 47.6 becomes 48
// in a field without decimals, 99 becomes the limit 60, and 0.12345 becomes 0.123 with three
// decimals.
void TestAdvancedSettings::storedValuesRoundedToFields()
{
    store({{"env/humidityPct", 47.6}, {"env/temperatureC", 99.0}, {"wizard/defaultVmeas", 0.12345}});
    auto window = startWindow();
    QString humidityShown;
    double temperatureShown = 0;
    // The shown values are copied out while the dialog is open and compared only after it is known
    // to have appeared.
    const bool seen = acceptFromWindow(*window, [&](QDialog* dialog) {
        humidityShown = spin(dialog, "humidity")->text();
        temperatureShown = spin(dialog, "temperature")->value();
    });
    QVERIFY(seen);
    QCOMPARE(humidityShown, QStringLiteral("48 %"));
    QCOMPARE(temperatureShown, 60.0);
    QSettings settings;
    QCOMPARE(settings.value("env/humidityPct").toDouble(), 48.0);
    QCOMPARE(settings.value("env/temperatureC").toDouble(), 60.0);
    QCOMPARE(settings.value("wizard/defaultVmeas").toDouble(), 0.123);
}

void TestAdvancedSettings::freePairKeysRemoved()
{
    const Values pairs{{"plot/splMin", 40.0}, {"plot/splMax", 110.0}, {"plot/gdMin", 0.0},  {"plot/gdMax", 25.0},
                       {"plot/voltMin", 1.0}, {"plot/voltMax", 40.0}, {"plot/excMin", 0.0}, {"plot/excMax", 12.5}};
    store(pairs);
    // The temporary window lives until the end of this statement, so it is there for the whole
    // dialog and gone before the store is examined. All four pairs arrive fixed, so each click
    // frees one.
    const bool seen = acceptFromWindow(*startWindow(), [](QDialog* dialog) {
        fixedBox(dialog, "spl")->click();
        fixedBox(dialog, "exc")->click();
    });
    QVERIFY(seen);
    const Values stored = storedValues();
    // Freeing a pair has to remove both of its keys. A leftover pair would be taken as fixed again
    // at the next start.
    for (const char* key : {"plot/splMin", "plot/splMax", "plot/excMin", "plot/excMax"})
        QVERIFY2(!stored.contains(QLatin1String(key)), key);
    for (const char* key : {"plot/gdMin", "plot/gdMax", "plot/voltMin", "plot/voltMax"})
        QCOMPARE(stored.value(QLatin1String(key)).toDouble(), pairs.value(QLatin1String(key)).toDouble());

    // At the next start those plots choose their own range.
    auto window = startWindow();
    const PlotRangeSettings r = enclosurePage(*window)->plotRanges();
    QVERIFY(!r.splMin && !r.splMax && !r.excMin && !r.excMax);
    // The group-delay pair was left fixed, so its bound has to survive both the OK and the
    // restart.
    QCOMPARE(r.gdMax.value_or(-1), 25.0);
}

void TestAdvancedSettings::resetToDefaults()
{
    store({{"env/temperatureC", 30.0},
           {"env/humidityPct", 10.0},
           {"env/pressureHPa", 900.0},
           {"wizard/defaultRs", 10.0},
           {"wizard/defaultVmeas", 4.0},
           {"wizard/userName", "Ada"},
           {"wizard/defaultNotes", "bench"}});
    // The dialog takes its plot ranges from this argument, so the excursion pair 1 to 9 starts out
    // fixed without being in the store.
    PlotRangeSettings current;
    current.excMin = 1.0;
    current.excMax = 9.0;
    AdvancedSettingsDialog dialog(current);
    // The dialog has to be visible before the reset, or the isVisible() check after it could not
    // show that resetting leaves it open.
    dialog.show();
    // Switches the theme before the reset to see that the reset leaves it alone. The light mode
    // outlasts this test; the next init() returns to dark.
    radio(&dialog, QStringLiteral("Light"))->click();
    buttonNamed(&dialog, QStringLiteral("Reset to defaults"))->click();
    QVERIFY(dialog.isVisible());

    QCOMPARE(spin(&dialog, "temperature")->value(), 20.0);
    QCOMPARE(spin(&dialog, "humidity")->value(), 50.0);
    QCOMPARE(spin(&dialog, "pressure")->value(), 1013.25);
    // The readout has to follow the reset fields as well, not only typed changes.
    QCOMPARE(readout(&dialog), QStringLiteral("343.28 m/s"));
    QVERIFY(!fixedBox(&dialog, "exc")->isChecked());
    QVERIFY(!spin(&dialog, "excMin")->isEnabled());
    QCOMPARE(spin(&dialog, "excMin")->value(), 1.0); // disabled, value kept
    QCOMPARE(spin(&dialog, "excMax")->value(), 9.0);
    QCOMPARE(spin(&dialog, "seriesResistor")->value(), 50.0);
    QCOMPARE(spin(&dialog, "appliedVoltage")->value(), 1.0);
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->text(), QString());
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("defaultNotes"))->text(), QString());
    QCOMPARE(Theme::instance()->mode(), Theme::Mode::Light); // the theme is not reset
}

void TestAdvancedSettings::cancelWritesNothing()
{
    store({{"env/temperatureC", 30.0}, {"plot/gdMin", 0.0}, {"plot/gdMax", 25.0}, {"wizard/userName", "Ada"}});
    // Taken before the window exists, so the comparison at the end covers writes made at start-up
    // as well as those of the dialog.
    const Values before = storedValues();
    MainWindow window;
    const PlotRangeSettings rangesBefore = enclosurePage(window)->plotRanges();
    // Read after the window is built, because start-up has by then replaced the value from init()
    // with the speed for the stored 30 °C.
    const double speedBefore = pp::g_C;

    // Edits a field, fixes a pair and resets before cancelling, so neither the changes nor the
    // reset may reach the store, the speed or the page.
    NextModal answer([](QDialog* dialog) {
        spin(dialog, "temperature")->setValue(-5);
        fixedBox(dialog, "spl")->click();
        buttonNamed(dialog, QStringLiteral("Reset to defaults"))->click();
        buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    QMetaObject::invokeMethod(&window, "showAdvancedSettings");
    QVERIFY(answer.seen());
    QCOMPARE(storedValues(), before);
    QCOMPARE(pp::g_C, speedBefore);
    QCOMPARE(enclosurePage(window)->plotRanges().gdMax, rangesBefore.gdMax);
    QVERIFY(!enclosurePage(window)->plotRanges().splMin);
    QCOMPARE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Speed of sound")), false);
}

void TestAdvancedSettings::themeRevertedOnCancel()
{
    AdvancedSettingsDialog dialog({});
    radio(&dialog, QStringLiteral("Light"))->click();
    QCOMPARE(Theme::instance()->mode(), Theme::Mode::Light); // live
    QCOMPARE(QSettings().value("ui/themeMode").toString(), QStringLiteral("light"));
    // Switches back and forth before closing: however often the choice changed, rejecting has to
    // return to the mode in use when the dialog was opened.
    radio(&dialog, QStringLiteral("Dark"))->click();
    radio(&dialog, QStringLiteral("Light"))->click();
    // reject() is also what the Escape key runs in a QDialog.
    dialog.reject();
    QCOMPARE(Theme::instance()->mode(), Theme::Mode::Dark);
    // The stored mode has to go back too, because the live switch above had already saved "light".
    QCOMPARE(QSettings().value("ui/themeMode").toString(), QStringLiteral("dark"));
}

void TestAdvancedSettings::themeKeptAndSavedOnOk()
{
    MainWindow window;
    const QString databaseText = window.statusBar()->currentMessage();
    const bool seen = acceptFromWindow(window, [](QDialog* dialog) {
        radio(dialog, QStringLiteral("Light"))->click();
        QSettings().remove("ui/themeMode"); // so only the OK path can write it again
    });
    QVERIFY(seen);
    QCOMPARE(Theme::instance()->mode(), Theme::Mode::Light);
    QCOMPARE(QSettings().value("ui/themeMode").toString(), QStringLiteral("light"));
    // The air is as it was, so nothing claims the speed changed.
    QCOMPARE(window.statusBar()->currentMessage(), databaseText);
}

void TestAdvancedSettings::okAppliesToWindow()
{
    store({{"env/temperatureC", 25.0}}); // so that 20 °C changes the speed
    MainWindow window;
    const QString databaseText = window.statusBar()->currentMessage();
    QVERIFY2(databaseText.startsWith(QStringLiteral("Database open: ")), qPrintable(databaseText));
    // A QPointer turns null by itself when its object is deleted, which lets the test observe the
    // deletion further down.
    QPointer<QDialog> shown;
    QWidget* parent = nullptr;
    NextModal answer([&shown, &parent](QDialog* dialog) {
        shown = dialog;
        parent = dialog->parentWidget();
        fixedBox(dialog, "gd")->click(); // 0 … 500 ms
        spin(dialog, "temperature")->setValue(20);
        buttonNamed(dialog, QStringLiteral("OK"))->click();
    });
    QMetaObject::invokeMethod(&window, "showAdvancedSettings");
    QVERIFY(answer.seen());
    QCOMPARE(parent, &window);

    // The values are rounded for display: 343.27799911… appears as 343.28 and the default pressure
    // 1013.25 as 1013.3.
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Speed of sound updated to 343.28 m/s  (T=20.0°C, RH=50%, P=1013.3 hPa)"));
    // The status bar clears the message with a timer of its own.
    const QList<QTimer*> timers = window.statusBar()->findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers[0]->isActive());
    // The message stays for 8000 ms, that is eight seconds.
    QCOMPARE(timers[0]->interval(), 8000);
    QVERIFY(std::abs(pp::g_C - 343.27799911133707) < 1e-9);
    const PlotRangeSettings r = enclosurePage(window)->plotRanges();
    QCOMPARE(r.gdMin.value_or(-1), 0.0);
    QCOMPARE(r.gdMax.value_or(-1), 500.0);
    QVERIFY(!r.splMin && !r.voltMin && !r.excMin);
    QCOMPARE(QSettings().value("plot/gdMax").toDouble(), 500.0);

    // Handed to deferred deletion once exec() returned.
    QVERIFY(shown);
    // Carries out the pending deletions right away; without an event loop running here,
    // deleteLater() would have no effect yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown);

    // When the message runs out, the database state is back.
    timers[0]->start(0);
    // Restarting the timer with 0 makes it fire as soon as events are processed, which spares the
    // eight seconds. QTRY_COMPARE processes events while it waits for the text to change.
    QTRY_COMPARE(window.statusBar()->currentMessage(), databaseText);
}

// What OK has done by the time the status bar announces the new speed: the
// theme and the air are stored and the speed applied, but the plot ranges
// and the measurement defaults come only afterwards.
void TestAdvancedSettings::okAppliesInOrder()
{
    store({{"plot/gdMin", 0.0}, {"plot/gdMax", 25.0}, {"wizard/userName", "Ada"}});
    MainWindow window;
    EnclosureWidget* page = enclosurePage(window);

    // The starting values are the opposite of what is expected, for example true for the SPL keys
    // and -1 for the temperature, so the checks fail if no message ever arrives.
    struct Seen
    {
        QString themeMode;
        double temperatureC = -1;
        double speed = -1;
        bool gdKeysStored = false;
        bool splKeysStored = true;
        bool pageGdFixed = false;
        QString userName;
    } atMessage;
    // The signal is delivered directly, so the lambda runs in the middle of the OK handling and
    // records the state at exactly that point. A later message would overwrite the record.
    connect(window.statusBar(), &QStatusBar::messageChanged, this, [&](const QString& message) {
        // Clearing the status bar emits the signal with an empty text, which must not replace the
        // recorded state.
        if (message.isEmpty())
            return;
        const QSettings settings;
        atMessage.themeMode = settings.value("ui/themeMode").toString();
        atMessage.temperatureC = settings.value("env/temperatureC", -1).toDouble();
        atMessage.speed = pp::g_C;
        // The two pairs are tested in opposite ways: both group-delay keys have to be there still,
        // whereas even one SPL key would mean that the ranges were written too early.
        atMessage.gdKeysStored = settings.contains("plot/gdMin") && settings.contains("plot/gdMax");
        atMessage.splKeysStored = settings.contains("plot/splMin") || settings.contains("plot/splMax");
        atMessage.pageGdFixed = page->plotRanges().gdMin.has_value();
        atMessage.userName = settings.value("wizard/userName").toString();
    });

    NextModal answer([](QDialog* dialog) {
        radio(dialog, QStringLiteral("Light"))->click();
        QSettings().remove("ui/themeMode"); // so only the OK path can write it again
        spin(dialog, "temperature")->setValue(0);
        spin(dialog, "humidity")->setValue(0);
        fixedBox(dialog, "gd")->click();  // freed
        fixedBox(dialog, "spl")->click(); // fixed at -40 … 140 dB
        dialog->findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("Grace"));
        buttonNamed(dialog, QStringLiteral("OK"))->click();
    });
    QMetaObject::invokeMethod(&window, "showAdvancedSettings");
    QVERIFY(answer.seen());

    QCOMPARE(atMessage.themeMode, QStringLiteral("light"));
    QCOMPARE(atMessage.temperatureC, 0.0);
    // Dry air at 0 °C gives 331.3 m/s, so the new speed is in force by the time it is announced.
    QVERIFY2(std::abs(atMessage.speed - 331.3) < 1e-9, qPrintable(QString::number(atMessage.speed, 'g', 17)));
    QVERIFY(atMessage.gdKeysStored);
    QVERIFY(!atMessage.splKeysStored);
    QVERIFY(atMessage.pageGdFixed);
    QCOMPARE(atMessage.userName, QStringLiteral("Ada"));

    // And afterwards all of it.
    const QSettings settings;
    // The same keys that were still stored at the message are gone now, which places their removal
    // after it.
    QVERIFY(!settings.contains("plot/gdMin") && !settings.contains("plot/gdMax"));
    QCOMPARE(settings.value("plot/splMin").toDouble(), -40.0);
    QCOMPARE(settings.value("plot/splMax").toDouble(), 140.0);
    QVERIFY(!page->plotRanges().gdMin);
    QCOMPARE(page->plotRanges().splMax.value_or(-1), 140.0);
    QCOMPARE(settings.value("wizard/userName").toString(), QStringLiteral("Grace"));
}

void TestAdvancedSettings::invertedFixedPairRefused_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("message");
    // Equal bounds are refused like inverted ones: the maximum has to be strictly above the
    // minimum.
    QTest::newRow("SPL equal") << QByteArray("spl") << 90.0 << 90.0
                               << "SPL Response: the maximum must be above the minimum.";
    QTest::newRow("excursion inverted") << QByteArray("exc") << 12.5 << 3.0
                                        << "Excursion: the maximum must be above the minimum.";
}

void TestAdvancedSettings::invertedFixedPairRefused()
{
    QFETCH(QByteArray, prefix);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, message);
    MainWindow window;
    bool stillOpen = false;
    NextModal answer([&](QDialog* dialog) {
        // The temperature is changed as well, so that a refused OK is seen to hold back the valid
        // settings along with the faulty pair.
        spin(dialog, "temperature")->setValue(0);
        fixedBox(dialog, prefix.constData())->click();
        spin(dialog, prefix + "Min")->setValue(min);
        spin(dialog, prefix + "Max")->setValue(max);
        buttonNamed(dialog, QStringLiteral("OK"))->click();
        // Has to be read between the two clicks, since Cancel closes the dialog in any case.
        stillOpen = dialog->isVisible();
        buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    QMetaObject::invokeMethod(&window, "showAdvancedSettings");
    QVERIFY(answer.seen());
    QVERIFY(stillOpen);
    // Exactly one message box: the refusal asks once, and the Cancel after it asks nothing.
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls[0].icon, QMessageBox::Warning);
    QCOMPARE(prompts->calls[0].title, QStringLiteral("Validation error"));
    QCOMPARE(prompts->calls[0].text, message);
    // The store is still empty, so neither start-up, the refused OK nor Cancel wrote a key.
    QCOMPARE(storedValues(), Values{});
    QCOMPARE(pp::g_C, 343.27799911133707); // from start-up only (the default air)
    QVERIFY(!enclosurePage(window)->plotRanges().splMin && !enclosurePage(window)->plotRanges().excMin);
}

// Supplies the program's main(). The .moc file included after it holds the meta-object code of the
// test class, which is needed because a Q_OBJECT class is defined in this source file and not in a
// header.
KORVAN_TEST_MAIN(TestAdvancedSettings)
#include "tst_advancedsettings.moc"
