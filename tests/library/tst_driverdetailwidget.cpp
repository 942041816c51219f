/*
 * Builds driver detail sheets, feeds them hand-made records and compares what their labels, group
 * boxes and buttons then show with literal expected texts, colours and visibility. Widgets are
 * found from outside, labels by object name and buttons and sections by caption, so renaming one
 * in the sheet stops the run in the lookup helpers. The tests construct their own sheet, but the
 * settings and the theme outlive a test, which is why both are reset before each one. Several
 * tests load one record and then a second into the same sheet, because a value left over from the
 * first load would otherwise go unnoticed. Table-driven tests take their rows from the function
 * with the same name plus _data.
 */
#include "ui/theme.h"
#include "library/driverdetailwidget.h"
#include "data/drivercsv.h"
#include "data/driverdb.h"
#include "support/testmain.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

// addColumn and QFETCH pass values through Qt's meta-type system, which has to know this enum. The
// macro specialises a Qt template, so it must stay at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Theme::Mode)

namespace {

// The en dash U+2013, not a hyphen. It is what the sheet shows for a missing value, and the
// comparisons are exact.
const QString kDash = QStringLiteral("–");

// Every grid value label, in the sheet's row order.
const QStringList kGridValues = {
    "detailRe",   "detailFs",  "detailZmax", "detailF1",       "detailF2",   "detailDeltaM", "detailFo",  "detailDd",
    "detailZmin", "detailF3",  "detailZ12",  "detailFsVerify", "detailR0",   "detailQms",    "detailQes", "detailQts",
    "detailMms",  "detailCms", "detailRms",  "detailBL",       "detailSd",   "detailVas",    "detailSpl", "detailLe",
    "detailZnom", "detailFLe", "detailKLe",  "detailXmax",     "detailXlim", "detailPe",     "detailHg",  "detailVd"};
// The order counts: freshSheet() collects the captions in this order and compares them as one
// list. The first four belong to the Identity form, the last three to Measurement Setup.
const QStringList kFormValues = {"detailMake",         "detailModel",          "detailDate",
                                 "detailMeasuredBy",   "detailAppliedVoltage", "detailSeriesResistor",
                                 "detailVoltageFormat"};

// Every number distinct and chosen so that the shown decimals need rounding
// away from a tie; expected texts worked out by hand from the stored units.
DriverRecord fullRecord()
{
    DriverRecord d;
    d.id = 12;
    d.make = QStringLiteral("Acme");
    d.model = QStringLiteral("W8-100");
    d.date_measured = QDate(2024, 3, 5);
    d.measured_by = QStringLiteral("Lab 2");
    d.notes = QStringLiteral("Foam surround,\nsecond sample");
    d.v_meas = 2.5;
    d.r_series = 47.26;
    // Mode 1 is shown as peak-to-peak; 0 and the unknown value 2 are both expected to read RMS.
    d.voltage_mode = 1;
    d.Re = 5.6789;
    d.fs = 48.123;
    d.Zmax = 41.257;
    d.f1 = 35.1;
    d.f2 = 66.0;
    // Masses are stored in kg and shown in g, so this value appears as 12.34.
    d.delta_m = 0.01234;
    d.fo = 40.5;
    // Stored in metres and shown in mm, as 165.5. Xmax, Xlim and Hg below are not scaled: 4.5
    // appears as 4.50.
    d.Dd = 0.1655;
    d.Zmin = 6.2;
    d.f3 = 412.4;
    d.Z12 = 15.3;
    d.fs_verify = 48.13;
    d.R0 = 7.3;
    d.Qms = 5.1234;
    d.Qes = 0.4567;
    d.Qts = 0.41;
    d.mms = 0.0251;
    d.Cms = 0.00042;
    d.Rms = 1.23456;
    d.BL = 7.5;
    d.Sd = 0.0201;
    d.Vas = 0.0456;
    d.spl = 88.26;
    d.Le = 0.000512;
    d.Znom = 8;
    d.fLe = 1000;
    d.KLe = 0.0123456;
    d.Xmax = 4.5;
    d.Xlim = 9.87;
    d.Pe = 60;
    d.Hg = 6.35;
    // Already in the displayed cm³, unlike Sd and Vas, which are stored in m² and m³ and scaled
    // for display.
    d.Vd = 91.2;
    return d;
}

// A driver whose Qes, Qts and Vas agree with fs, mms, Re, BL and Sd (values
// implied, by a short script: Qes 0.76937, Qts 0.66677 with Qms 5, Vas 28.776 L),
// so it raises no warning only if the sheet converts kg, m² and m³ correctly.
DriverRecord consistentRecord()
{
    // Worked through: Qes = 2π·fs·mms·Re/BL² = 2π·50·0.02·6/49 ≈ 0.769, and Qts = 5·0.769/5.769 ≈
    // 0.667. When one of these inputs changes, the stored Qes, Qts and Vas have to be worked out
    // again, or the warning test fails for the wrong reason.
    DriverRecord d;
    d.id = 3;
    d.fs = 50;
    d.mms = 0.02;
    d.Sd = 0.02;
    d.Re = 6;
    d.BL = 7;
    d.Qms = 5;
    d.Qes = 0.77;
    d.Qts = 0.667;
    d.Vas = 0.0288;
    return d;
}

// Searches the whole widget tree below the sheet, so it does not matter which section holds the
// label.
QLabel* label(const DriverDetailWidget& sheet, const QString& name)
{
    auto* l = sheet.findChild<QLabel*>(name);
    // qFatal ends the program, so callers may use the result without a null check. The message
    // names the label that was not found.
    if (!l)
        qFatal("no label %s", qPrintable(name));
    return l;
}

QString text(const DriverDetailWidget& sheet, const QString& name)
{
    return label(sheet, name)->text();
}

// Matches the exact visible caption and returns the first hit, so two buttons with the same text
// could not be told apart here.
QPushButton* button(const DriverDetailWidget& sheet, const QString& caption)
{
    for (auto* b : sheet.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    qFatal("no button %s", qPrintable(caption));
    // Not reached, since qFatal does not return; it only gives the function a value on its last
    // path.
    return nullptr;
}

// Returns the group box itself, so a caller can test its visibility or reach the rows through its
// layout.
QGroupBox* section(const DriverDetailWidget& sheet, const QString& title)
{
    for (auto* box : sheet.findChildren<QGroupBox*>())
        if (box->title() == title)
            return box;
    qFatal("no section %s", qPrintable(title));
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. init() is special and runs before
// each test function and again before each data row.
class TestDriverDetailWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Stored settings would otherwise carry over from an earlier test or an earlier run.
        QSettings().clear();
        // The theme is one object shared by the whole process. Without this, a row that switched
        // to Light would leave its colours to the next test, and expectations written for Dark
        // would fail.
        Theme::instance()->setMode(Theme::Mode::Dark);
    }

    void freshSheet();
    void layoutOfRows_data();
    void layoutOfRows();
    void gridValues_data();
    void gridValues();
    void missingNumbersShowDash();
    void identityAndSetup_data();
    void identityAndSetup();
    void storedTextIsNotRendered();
    void hugeNotesShowQuickly();
    void longNamesAreCut();
    void sectionVisibility_data();
    void sectionVisibility();
    void resonanceCheck_data();
    void resonanceCheck();
    void originColours_data();
    void originColours();
    void warnings();
    void clearKeepsColoursAndVisibility();
    void buttonsEmitShownId();
};

// Pins the state before any load, which differs from the state after loading an empty record: here
// the setup section and the reopen button are still shown.
void TestDriverDetailWidget::freshSheet()
{
    DriverDetailWidget sheet;
    QCOMPARE(text(sheet, "detailTitle"), QStringLiteral("Driver Detail"));
    QStringList titles;
    // findChildren follows the order in which the boxes sit in their parent's child list, so this
    // pins that order and not their position on screen.
    for (auto* box : sheet.findChildren<QGroupBox*>())
        titles << box->title();
    QCOMPARE(titles, QStringList({"Identity", "Measurement Setup", "Raw Measurements", "Thiele/Small Parameters",
                                  "Additional Linear Parameters", "Large Signal Parameters", "Notes"}));
    for (const QString& name : kGridValues + kFormValues + QStringList{"detailNotes"})
        QCOMPARE(text(sheet, name), kDash);
    // isHidden() reports whether the label itself was hidden. isVisible() would be false for all
    // children here, because the sheet is never shown.
    QVERIFY(label(sheet, "detailWarnings")->isHidden());
    // The legend gets its text with the first load; the tooltip is there from the start.
    QVERIFY(text(sheet, "detailLegend").isEmpty());
    QCOMPARE(
        label(sheet, "detailLegend")->toolTip(),
        QStringLiteral("Coloured values: calculated = derived from other fields, user-entered = typed in by hand."));
    QVERIFY(!section(sheet, "Measurement Setup")->isHidden());
    QVERIFY(!button(sheet, "Reopen as Quick Measurement")->isHidden());

    // In this section grid row 0 holds the column headings, so its values begin at row 1.
    auto* grid = qobject_cast<QGridLayout*>(section(sheet, "Thiele/Small Parameters")->layout());
    QStringList header;
    for (int c = 0; c < 4; ++c)
        header << qobject_cast<QLabel*>(grid->itemAtPosition(0, c)->widget())->text();
    QCOMPARE(header, QStringList({"<b>Sym</b>", "<b>Parameter</b>", "<b>Value</b>", "<b>Unit</b>"}));

    auto* identity = qobject_cast<QFormLayout*>(section(sheet, "Identity")->layout());
    auto* setup = qobject_cast<QFormLayout*>(section(sheet, "Measurement Setup")->layout());
    QStringList captions;
    for (const QString& name : kFormValues) {
        QLabel* value = label(sheet, name);
        // The form must be the one that holds the value: labelForField() returns null for a widget
        // from another form, and the line below would then dereference it. For example,
        // detailMeasuredBy contains MeasuredBy and goes to Identity, while detailVoltageFormat
        // matches none of the four and goes to setup.
        QFormLayout* form = name.contains("Make") || name.contains("Model") || name.contains("Date")
                                    || name.contains("MeasuredBy")
                                ? identity
                                : setup;
        captions << qobject_cast<QLabel*>(form->labelForField(value))->text();
    }
    QCOMPARE(captions, QStringList({"Manufacturer:", "Model:", "Date measured:", "Measured by:", "Applied voltage:",
                                    "Series resistor:", "Voltage format:"}));
}

// A sample of rows from the four grids. Row numbers count from 0 in Raw Measurements, so Re is 0
// and f3 is 9, but from 1 in Thiele/Small Parameters because of its heading row, so Z12 is 1 and
// Le is 14.
void TestDriverDetailWidget::layoutOfRows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("Re") << "detailRe"
                        << "Raw Measurements" << 0 << QStringList{"<b>Rₑ</b>", "DC resistance", "Ω"};
    // The index letter is the single character U+1D48, written as an escape because it is easily
    // mistaken for a plain d. The Vd row further down does use a plain d.
    QTest::newRow("Dd") << "detailDd"
                        << "Raw Measurements" << 7 << QStringList{"<b>D\u1D48</b>", "Piston diameter", "mm"};
    QTest::newRow("f3") << "detailF3"
                        << "Raw Measurements" << 9 << QStringList{"<b>f₃</b>", "Frequency at Zmin + 3 dB", "Hz"};
    QTest::newRow("Z12") << "detailZ12"
                         << "Thiele/Small Parameters" << 1
                         << QStringList{"<b>Z₁₂</b>", "Side-freq impedance √(Rₑ·Zmax)", "Ω"};
    // A ratio of two impedances has no unit, so its unit cell holds the same en dash that stands
    // for a missing value elsewhere.
    QTest::newRow("R0 en-dash unit") << "detailR0"
                                     << "Thiele/Small Parameters" << 3 << QStringList{"<b>R₀</b>", "Zmax / Rₑ", "–"};
    QTest::newRow("Sd") << "detailSd"
                        << "Thiele/Small Parameters" << 11
                        << QStringList{"<b>S\u1D48</b>", "Effective piston area", "cm²"};
    QTest::newRow("Le") << "detailLe"
                        << "Thiele/Small Parameters" << 14 << QStringList{"<b>Lₑ</b>", "Voice-coil inductance", "mH"};
    QTest::newRow("KLe") << "detailKLe"
                         << "Additional Linear Parameters" << 2
                         << QStringList{"<b>KLe</b>", "Semi-inductance coefficient", "H·s^(1-n)"};
    QTest::newRow("Pe") << "detailPe"
                        << "Large Signal Parameters" << 2 << QStringList{"<b>Pₑ</b>", "Rated continuous power", "W"};
    QTest::newRow("Vd") << "detailVd"
                        << "Large Signal Parameters" << 4
                        << QStringList{"<b>Vd</b>", "Peak volume displacement", "cm³"};
}

// Starts from the value label and works outwards to its box, grid and row, so a row moved to
// another section or position fails even when its texts are unchanged.
void TestDriverDetailWidget::layoutOfRows()
{
    QFETCH(QString, value);
    QFETCH(QString, section);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    DriverDetailWidget sheet;
    QLabel* v = label(sheet, value);
    QCOMPARE(qobject_cast<QGroupBox*>(v->parentWidget())->title(), section);
    auto* grid = qobject_cast<QGridLayout*>(v->parentWidget()->layout());
    // getItemPosition() leaves these untouched when the index is invalid, so a label that is not
    // in the grid ends as row -1 and fails the comparison below.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(v), &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, 2);
    QStringList shown;
    // Symbol, name and unit; column 2 between them is the value label whose position was just
    // checked.
    for (int col : {0, 1, 3})
        shown << qobject_cast<QLabel*>(grid->itemAtPosition(r, col)->widget())->text();
    QCOMPARE(shown, cells);
}

void TestDriverDetailWidget::gridValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Re 3 decimals") << "detailRe"
                                   << "5.679";
    QTest::newRow("fs") << "detailFs"
                        << "48.12";
    QTest::newRow("Zmax") << "detailZmax"
                          << "41.26";
    QTest::newRow("f1") << "detailF1"
                        << "35.10";
    QTest::newRow("f2") << "detailF2"
                        << "66.00";
    QTest::newRow("delta m kg->g") << "detailDeltaM"
                                   << "12.34";
    QTest::newRow("fo") << "detailFo"
                        << "40.50";
    QTest::newRow("Dd m->mm") << "detailDd"
                              << "165.5";
    QTest::newRow("Zmin") << "detailZmin"
                          << "6.200";
    // 412.4 loses its fraction altogether; the value is shown as a whole number.
    QTest::newRow("f3 no decimals") << "detailF3"
                                    << "412";
    QTest::newRow("Z12") << "detailZ12"
                         << "15.300";
    QTest::newRow("R0") << "detailR0"
                        << "7.300";
    QTest::newRow("Qms") << "detailQms"
                         << "5.123";
    QTest::newRow("Qes") << "detailQes"
                         << "0.457";
    QTest::newRow("Qts") << "detailQts"
                         << "0.410";
    QTest::newRow("mms kg->g") << "detailMms"
                               << "25.100";
    QTest::newRow("Cms m/N->mm/N") << "detailCms"
                                   << "0.420";
    QTest::newRow("Rms 4 decimals") << "detailRms"
                                    << "1.2346";
    QTest::newRow("BL") << "detailBL"
                        << "7.500";
    // One m² is 10000 cm², so 0.0201 becomes 201.00. A factor of 1000, as used for the other
    // conversions, would give 20.10.
    QTest::newRow("Sd m2->cm2") << "detailSd"
                                << "201.00";
    QTest::newRow("Vas m3->L") << "detailVas"
                               << "45.600";
    QTest::newRow("SPL") << "detailSpl"
                         << "88.3";
    QTest::newRow("Le H->mH") << "detailLe"
                              << "0.5120";
    QTest::newRow("Znom") << "detailZnom"
                          << "8.0";
    QTest::newRow("fLe") << "detailFLe"
                         << "1000.0";
    // Shown as stored, without scaling: 0.0123456 rounds to 0.01235.
    QTest::newRow("KLe 5 decimals") << "detailKLe"
                                    << "0.01235";
    QTest::newRow("Xmax") << "detailXmax"
                          << "4.50";
    QTest::newRow("Xlim") << "detailXlim"
                          << "9.87";
    QTest::newRow("Pe") << "detailPe"
                        << "60.0";
    QTest::newRow("Hg") << "detailHg"
                        << "6.35";
    QTest::newRow("Vd") << "detailVd"
                        << "91.20";
}

void TestDriverDetailWidget::gridValues()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    DriverDetailWidget sheet;
    sheet.loadDriver(fullRecord());
    QCOMPARE(text(sheet, value), expected);
}

void TestDriverDetailWidget::missingNumbersShowDash()
{
    // A full driver first, so that a value the second load forgot to rewrite shows.
    DriverDetailWidget sheet;
    sheet.loadDriver(fullRecord());
    DriverRecord negative;
    negative.id = 4;
    using R = DriverRecord;
    // Pointers to members let one loop set all the numeric fields. A numeric row added to the
    // sheet needs its field here and its label in kGridValues; a field left out here would keep
    // its default and not be tried as negative.
    double R::*numbers[] = {&R::Re,   &R::fs,  &R::Zmax, &R::f1,        &R::f2,   &R::delta_m, &R::fo,  &R::Dd,
                            &R::Zmin, &R::f3,  &R::Z12,  &R::fs_verify, &R::R0,   &R::Qms,     &R::Qes, &R::Qts,
                            &R::mms,  &R::Cms, &R::Rms,  &R::BL,        &R::Sd,   &R::Vas,     &R::spl, &R::Le,
                            &R::Znom, &R::fLe, &R::KLe,  &R::Xmax,      &R::Xlim, &R::Pe,      &R::Hg,  &R::Vd};
    for (auto field : numbers)
        negative.*field = -1.5;
    // The first pass loads the negative record over the full one, the second a default-constructed
    // record. Both must read as missing, so the sheet may not treat a value of zero or below as a
    // measurement.
    for (const bool zero : {false, true}) {
        DriverRecord r = zero ? DriverRecord() : negative;
        r.id = 4;
        sheet.loadDriver(r);
        // The message carries the label's name, because one loop covers them all and the text
        // alone would not tell which one failed.
        for (const QString& name : kGridValues)
            QVERIFY2(text(sheet, name) == kDash, qPrintable(name + " " + text(sheet, name)));
    }
}

void TestDriverDetailWidget::identityAndSetup_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<double>("vMeas");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<int>("voltageMode");
    QTest::addColumn<QStringList>("expected"); // make, date, notes, voltage, resistor, format

    // Voltage is shown with three decimals and the mode in brackets after two spaces, the resistor
    // with one decimal: 47.26 becomes 47.3.
    QTest::newRow("peak-to-peak") << "Acme" << QDate(2024, 3, 5) << "Soft\nspider" << 2.5 << 47.26 << 1
                                  << QStringList{"Acme",   "05 Mar 2024", "Soft\nspider", "2.500 V  (Peak-to-peak)",
                                                 "47.3 Ω", "Peak-to-peak"};
    QTest::newRow("rms") << "Acme" << QDate(2023, 12, 31) << "x" << 1.0 << 50.0 << 0
                         << QStringList{"Acme", "31 Dec 2023", "x", "1.000 V  (RMS)", "50.0 Ω", "RMS"};
    // A mode that is neither 0 nor 1 falls back to RMS, in the voltage text as well as in the
    // format field.
    QTest::newRow("unknown mode reads RMS")
        << "Acme" << QDate(2023, 1, 9) << "x" << 0.7071 << 10.0 << 2
        << QStringList{"Acme", "09 Jan 2023", "x", "0.707 V  (RMS)", "10.0 Ω", "RMS"};
    // Empty notes in a loaded record read (none), while a sheet that is fresh or cleared shows a
    // dash there. The format is still given although there is no voltage.
    QTest::newRow("empty and missing") << "" << QDate() << "" << 0.0 << 50.0 << 0
                                       << QStringList{"–", "–", "(none)", "–", "50.0 Ω", "RMS"};
    QTest::newRow("negative setup") << "" << QDate() << "" << -1.0 << -2.0 << 1
                                    << QStringList{"–", "–", "(none)", "–", "–", "Peak-to-peak"};
}

void TestDriverDetailWidget::identityAndSetup()
{
    QFETCH(QString, make);
    QFETCH(QDate, date);
    QFETCH(QString, notes);
    QFETCH(double, vMeas);
    QFETCH(double, rSeries);
    QFETCH(int, voltageMode);
    QFETCH(QStringList, expected);
    DriverDetailWidget sheet;
    // All fields are filled first, so that an empty or missing value in the row has to replace a
    // visible text.
    sheet.loadDriver(fullRecord());
    DriverRecord r = fullRecord();
    r.make = make;
    r.model.clear();
    r.measured_by.clear();
    r.date_measured = date;
    r.notes = notes;
    r.v_meas = vMeas;
    r.r_series = rSeries;
    r.voltage_mode = voltageMode;
    sheet.loadDriver(r);
    QCOMPARE(QStringList({text(sheet, "detailMake"), text(sheet, "detailDate"), text(sheet, "detailNotes"),
                          text(sheet, "detailAppliedVoltage"), text(sheet, "detailSeriesResistor"),
                          text(sheet, "detailVoltageFormat")}),
             expected);
    QCOMPARE(text(sheet, "detailModel"), kDash);
    QCOMPARE(text(sheet, "detailMeasuredBy"), kDash);
}

void TestDriverDetailWidget::storedTextIsNotRendered()
{
    DriverDetailWidget sheet;
    DriverRecord r = fullRecord();
    r.make = QStringLiteral("<b>Acme</b>");
    r.notes = QStringLiteral("<img src='x'> & <i>notes</i>");
    sheet.loadDriver(r);
    // text() returns the same string whether or not the label would render it as markup, so the
    // format has to be checked separately. Without PlainText, a make stored as <b>Acme</b> would
    // appear as bold Acme.
    for (const QString& name : kFormValues + QStringList{"detailNotes"})
        QCOMPARE(label(sheet, name)->textFormat(), Qt::PlainText);
    QCOMPARE(text(sheet, "detailMake"), r.make);
    QCOMPARE(text(sheet, "detailNotes"), r.notes);
}

void TestDriverDetailWidget::hugeNotesShowQuickly()
{
    // 50 MB of notes in one CSV cell, imported and stored as a user would.
    QString notes;
    const QString sentence = QStringLiteral("Measured at 2.83 V after a 24 h break-in, surround slightly stiff. ");
    // Whole sentences are appended until the limit is reached, so the final size may pass 50
    // million slightly. Later checks therefore use notes.size() and not the round number.
    while (notes.size() < 50'000'000)
        notes += sentence;
    DriverRecord r = fullRecord();
    r.id = -1;
    r.notes = notes;
    const drivercsv::ImportResult imported = drivercsv::importCsv(drivercsv::exportCsv({r}));
    QCOMPARE(imported.records.size(), 1);
    // Declared before the database, so it is destroyed after it, and the directory is removed once
    // the database object is gone.
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverRecord stored = imported.records.first();
    // The load below looks the record up by stored.id, so the test depends on that field naming
    // the saved row once this call has returned.
    QVERIFY(db.saveDriver(stored));
    const DriverRecord loaded = db.loadDriver(stored.id);
    // Shows that the full text survived the import and the database; otherwise the timing below
    // could pass on shortened notes.
    QCOMPARE(loaded.notes.size(), notes.size());

    DriverDetailWidget sheet;
    sheet.resize(1200, 900);
    QElapsedTimer timer;
    // The timed span runs from the load through showing to a forced repaint, because laying out
    // and painting a long text can cost far more than setting it.
    timer.start();
    sheet.loadDriver(loaded);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.repaint();
    const qint64 elapsed = timer.elapsed();
    // A bound against the sheet freezing on the whole text (it took seconds
    // a megabyte), loose enough for a loaded machine; bench/ has the figure.
    QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("shown after %1 ms").arg(elapsed)));

    // The preview keeps the first 20000 characters and then states the full length, so the reader
    // can see that something was left out.
    QCOMPARE(text(sheet, "detailNotes"),
             notes.left(20000)
                 + QStringLiteral(" … [preview cut here: the whole text has %1 characters]").arg(notes.size()));
    // Only the sheet shows less: the database and an export keep every character.
    QVERIFY(db.loadDriver(stored.id).notes == notes);
    // value(0) yields a default record if the import returned none, so the comparison fails
    // instead of reading past the end of the list.
    QVERIFY(drivercsv::importCsv(drivercsv::exportCsv({db.loadDriver(stored.id)})).records.value(0).notes == notes);
}

void TestDriverDetailWidget::longNamesAreCut()
{
    DriverRecord r = fullRecord();
    // 301 characters, one over the limit for names. The cut keeps 300, that is the 299 m and the
    // a, and drops only the b. The model below has exactly 300 and must stay whole.
    r.make = QString(299, QLatin1Char('m')) + QStringLiteral("ab");
    r.model = QString(300, QLatin1Char('x'));
    DriverDetailWidget sheet;
    sheet.loadDriver(r);
    QCOMPARE(text(sheet, "detailMake"),
             QString(299, QLatin1Char('m'))
                 + QStringLiteral("a … [preview cut here: the whole text has 301 characters]"));
    QCOMPARE(text(sheet, "detailModel"), r.model);
}

// The two rules differ: the setup section is shown when either voltage or resistor is positive,
// the reopen button only when both f1 and f2 are. Zero and negative count as missing in both.
void TestDriverDetailWidget::sectionVisibility_data()
{
    QTest::addColumn<double>("vMeas");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<bool>("setupShown");
    QTest::addColumn<bool>("reopenShown");
    QTest::newRow("all given") << 1.0 << 50.0 << 30.0 << 60.0 << true << true;
    QTest::newRow("only resistor") << 0.0 << 50.0 << 30.0 << 60.0 << true << true;
    QTest::newRow("only voltage") << 1.0 << 0.0 << 30.0 << 60.0 << true << true;
    QTest::newRow("no setup") << 0.0 << -1.0 << 30.0 << 60.0 << false << true;
    QTest::newRow("f2 missing") << 1.0 << 50.0 << 30.0 << 0.0 << true << false;
    QTest::newRow("f1 missing") << 1.0 << 50.0 << -3.0 << 60.0 << true << false;
}

void TestDriverDetailWidget::sectionVisibility()
{
    QFETCH(double, vMeas);
    QFETCH(double, rSeries);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(bool, setupShown);
    QFETCH(bool, reopenShown);
    DriverDetailWidget sheet;
    DriverRecord r = fullRecord();
    // Hide both first, so that a later load must show them again.
    r.v_meas = r.r_series = r.f1 = 0;
    sheet.loadDriver(r);
    QVERIFY(section(sheet, "Measurement Setup")->isHidden());
    QVERIFY(button(sheet, "Reopen as Quick Measurement")->isHidden());
    r.v_meas = vMeas;
    r.r_series = rSeries;
    r.f1 = f1;
    r.f2 = f2;
    sheet.loadDriver(r);
    QCOMPARE(!section(sheet, "Measurement Setup")->isHidden(), setupShown);
    QCOMPARE(!button(sheet, "Reopen as Quick Measurement")->isHidden(), reopenShown);
}

// The deviation is (check - fs)/fs, green below 3 % in either direction and red from exactly 3 %
// on: 97.01 against 100 gives -2.99 % and stays green, 97.0 gives -3.00 % and turns red. The red
// depends on the theme.
void TestDriverDetailWidget::resonanceCheck_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<double>("fsVerify");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("expected");
    const QString green = QStringLiteral("<span style='color:#a3e635'>%1</span>");
    QTest::newRow("+1.5 %") << Theme::Mode::Dark << 101.5 << 100.0 << green.arg("101.50  (+1.50 %)");
    QTest::newRow("equal") << Theme::Mode::Dark << 100.0 << 100.0 << green.arg("100.00  (+0.00 %)");
    QTest::newRow("just under 3 % low") << Theme::Mode::Dark << 97.01 << 100.0 << green.arg("97.01  (-2.99 %)");
    QTest::newRow("-3 % dark") << Theme::Mode::Dark << 97.0 << 100.0
                               << "<span style='color:#fca5a5'>97.00  (-3.00 %)</span>";
    QTest::newRow("-3 % light") << Theme::Mode::Light << 97.0 << 100.0
                                << "<span style='color:#b91c1c'>97.00  (-3.00 %)</span>";
    QTest::newRow("+3 %") << Theme::Mode::Light << 103.0 << 100.0
                          << "<span style='color:#b91c1c'>103.00  (+3.00 %)</span>";
    // Without fs there is nothing to divide by, so a valid check value still gives only a dash.
    QTest::newRow("fs missing") << Theme::Mode::Dark << 101.5 << 0.0 << kDash;
    QTest::newRow("check missing") << Theme::Mode::Dark << 0.0 << 100.0 << kDash;
    QTest::newRow("check negative") << Theme::Mode::Dark << -5.0 << 100.0 << kDash;
}

void TestDriverDetailWidget::resonanceCheck()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(double, fsVerify);
    QFETCH(double, fs);
    QFETCH(QString, expected);
    // Set before the sheet is built and loaded, so the colours are those of a sheet that has known
    // just one theme.
    Theme::instance()->setMode(mode);
    DriverDetailWidget sheet;
    sheet.loadDriver(fullRecord()); // a shown check that a missing one must replace
    DriverRecord r = fullRecord();
    r.fs_verify = fsVerify;
    r.fs = fs;
    sheet.loadDriver(r);
    QCOMPARE(text(sheet, "detailFsVerify"), expected);
}

// Two bit masks describe where a value came from, one bit per tracked field: a bit in origins
// means calculated, a bit in user means entered by hand. When both are set, calculated wins.
void TestDriverDetailWidget::originColours_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("origins");
    QTest::addColumn<qint64>("user");
    QTest::addColumn<bool>("zeroValue");
    QTest::addColumn<QString>("sheetColour");
    const qint64 re = trackedMask(TrackedField::Re), dd = trackedMask(TrackedField::Dd),
                 vas = trackedMask(TrackedField::Vas), spl = trackedMask(TrackedField::spl),
                 qts = trackedMask(TrackedField::Qts);
    QTest::newRow("Re calculated dark") << Theme::Mode::Dark << "detailRe" << re << qint64(0) << false
                                        << "color:#4aa3d8;";
    QTest::newRow("Re calculated light") << Theme::Mode::Light << "detailRe" << re << qint64(0) << false
                                         << "color:#1a7db5;";
    QTest::newRow("Dd user dark") << Theme::Mode::Dark << "detailDd" << qint64(0) << dd << false << "color:#66bb6a;";
    QTest::newRow("Dd user light") << Theme::Mode::Light << "detailDd" << qint64(0) << dd << false << "color:#2e7d32;";
    QTest::newRow("both bits count as calculated")
        << Theme::Mode::Light << "detailVas" << vas << vas << false << "color:#1a7db5;";
    QTest::newRow("SPL user") << Theme::Mode::Dark << "detailSpl" << qint64(0) << spl << false << "color:#66bb6a;";
    // The inverted masks mark all the other fields but not Qts, so a sheet that tested for a
    // non-zero mask instead of the field's own bit would colour it wrongly.
    QTest::newRow("Qts unmarked dark") << Theme::Mode::Dark << "detailQts" << ~qts << ~qts << false << "color:#bab3a4;";
    QTest::newRow("Sd unmarked light") << Theme::Mode::Light << "detailSd" << qint64(0) << qint64(0) << false
                                       << "color:#5c5448;";
    // A dash is not a calculated value, so it takes the plain colour although both bits are set.
    QTest::newRow("marked but missing") << Theme::Mode::Dark << "detailVas" << vas << vas << true << "color:#bab3a4;";
}

void TestDriverDetailWidget::originColours()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(QString, value);
    QFETCH(qint64, origins);
    QFETCH(qint64, user);
    QFETCH(bool, zeroValue);
    QFETCH(QString, sheetColour);
    Theme::instance()->setMode(mode);
    DriverDetailWidget sheet;
    DriverRecord r = fullRecord();
    // A different origin first, so that the second load must rewrite the sheet.
    r.field_origins = ~origins;
    // Inverting works for unmarked rows too: Sd with both masks 0 is first loaded with all bits
    // set and therefore coloured, then has to return to the plain colour.
    r.user_entered_fields = ~user;
    sheet.loadDriver(r);
    r.field_origins = origins;
    r.user_entered_fields = user;
    if (zeroValue)
        r.Vas = 0;
    sheet.loadDriver(r);
    // The strings are compared exactly, including the order of properties. Tracked labels have the
    // colour last, untracked ones such as detailFs have it in the middle.
    QCOMPARE(label(sheet, value)->styleSheet(), QStringLiteral("font-weight:bold;font-size:10pt;") + sheetColour);
    if (zeroValue)
        QCOMPARE(text(sheet, value), kDash);

    const bool light = mode == Theme::Mode::Light;
    QCOMPARE(text(sheet, "detailLegend"), QStringLiteral("<span style='color:%1;'>●</span> calculated&nbsp;&nbsp;"
                                                         "<span style='color:%2;'>●</span> user-entered")
                                              .arg(light ? "#1a7db5" : "#4aa3d8", light ? "#2e7d32" : "#66bb6a"));
    QCOMPARE(label(sheet, "detailLegend")->styleSheet(),
             QStringLiteral("color:%1; font-size:8pt;").arg(light ? "#675f4d" : "#8a8579"));
    // Untracked values keep the sheet's plain value style whatever the masks say.
    QCOMPARE(label(sheet, "detailFs")->styleSheet(),
             QStringLiteral("font-weight:bold;color:%1;font-size:10pt;").arg(light ? "#5c5448" : "#bab3a4"));
}

void TestDriverDetailWidget::warnings()
{
    DriverDetailWidget sheet;
    // Fetched once and used across three loads, which relies on the sheet updating this label in
    // place and not replacing it.
    QLabel* w = label(sheet, "detailWarnings");
    DriverRecord bad;
    bad.id = 1;
    bad.Qms = 1;
    bad.Qes = 0.5;
    // Qms 1 and Qes 0.5 imply 0.5/1.5 ≈ 0.333, far from 0.9. Re is left unset, which gives the
    // other warning. The whole text is compared, so an extra warning or a changed order fails as
    // well.
    bad.Qts = 0.9;
    sheet.loadDriver(bad);
    QVERIFY(!w->isHidden());
    QCOMPARE(w->text(), QStringLiteral("⚠ Rₑ is missing — vented, impedance, power and max-SPL results need the "
                                       "driver's DC resistance.\n"
                                       "⚠ Qts 0.900 doesn't match Qms·Qes/(Qms+Qes) ≈ 0.333."));
    QCOMPARE(w->textFormat(), Qt::PlainText);

    // Loaded straight after a record with two warnings, so the label has to be emptied and hidden
    // again.
    sheet.loadDriver(consistentRecord());
    QVERIFY(w->isHidden());
    QVERIFY(w->text().isEmpty());

    // The same driver with Vas off by half: the Vas check runs on converted units.
    DriverRecord vasOff = consistentRecord();
    // 0.0144 m³ is 14.4 L, half of the 28.8 L implied by the other values.
    vasOff.Vas = 0.0144;
    sheet.loadDriver(vasOff);
    QVERIFY(!w->isHidden());
    QCOMPARE(w->text(), QStringLiteral("⚠ Vas 14.4 L disagrees with the value implied by fs, mms and Sd (≈ 28.8 L) — "
                                       "check fs and mms for slipped decimals."));
}

// clear() resets the texts and the warnings but leaves legend, value colours and section
// visibility as the last load set them. The record is chosen so that each of these differs from a
// fresh sheet.
void TestDriverDetailWidget::clearKeepsColoursAndVisibility()
{
    Theme::instance()->setMode(Theme::Mode::Light);
    DriverDetailWidget sheet;
    DriverRecord r = fullRecord();
    r.Re = 0; // raises a warning
    r.v_meas = r.r_series = 0;
    // One missing side frequency is enough to hide the reopen button.
    r.f2 = 0;
    r.field_origins = trackedMask(TrackedField::Qms);
    sheet.loadDriver(r);
    const QString legend = text(sheet, "detailLegend");
    const QString qmsSheet = label(sheet, "detailQms")->styleSheet();
    QVERIFY(!label(sheet, "detailWarnings")->isHidden());

    sheet.clear();
    for (const QString& name : kGridValues + kFormValues + QStringList{"detailNotes"})
        QCOMPARE(text(sheet, name), kDash);
    QVERIFY(label(sheet, "detailWarnings")->isHidden());
    QVERIFY(text(sheet, "detailWarnings").isEmpty());
    QCOMPARE(text(sheet, "detailLegend"), legend);
    QCOMPARE(label(sheet, "detailQms")->styleSheet(), qmsSheet);
    // Confirms that Qms really had the calculated colour; if it had been plain, the unchanged
    // style above would prove little.
    QVERIFY(qmsSheet.contains("#1a7db5"));
    QVERIFY(section(sheet, "Measurement Setup")->isHidden());
    QVERIFY(button(sheet, "Reopen as Quick Measurement")->isHidden());
}

void TestDriverDetailWidget::buttonsEmitShownId()
{
    DriverDetailWidget sheet;
    QSignalSpy use(&sheet, &DriverDetailWidget::useRequested);
    QSignalSpy edit(&sheet, &DriverDetailWidget::editRequested);
    QSignalSpy del(&sheet, &DriverDetailWidget::deleteRequested);
    QSignalSpy reopen(&sheet, &DriverDetailWidget::reopenQuickRequested);
    const QList<QPair<QString, QSignalSpy*>> buttons = {
        {"Use for Enclosure", &use}, {"Edit", &edit}, {"Delete", &del}, {"Reopen as Quick Measurement", &reopen}};
    // click() also works on a button that is not visible, so this can run without showing the
    // sheet. A button that is disabled would emit nothing.
    const auto clickAll = [&] {
        for (const auto& b : buttons)
            button(sheet, b.first)->click();
    };
    const auto total = [&] { return use.count() + edit.count() + del.count() + reopen.count(); };

    clickAll(); // fresh sheet
    QCOMPARE(total(), 0);

    DriverRecord r = fullRecord();
    r.id = 0; // the first row id counts as shown
    sheet.loadDriver(r);
    for (const auto& b : buttons) {
        // The total rising by one together with this button's own spy reaching one shows that the
        // click sent its own signal and no other.
        const int before = total();
        button(sheet, b.first)->click();
        QCOMPARE(total(), before + 1);
        QCOMPARE(b.second->count(), 1);
        QCOMPARE(b.second->last().at(0).toInt(), 0);
    }

    sheet.clear();
    clickAll();
    // Still the four signals from the loop above: after clear() the earlier id 0 must no longer be
    // sent.
    QCOMPARE(total(), 4);

    r.id = -1; // an unsaved record is not a shown driver either
    sheet.loadDriver(r);
    clickAll();
    QCOMPARE(total(), 4);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output for it has to be included below,
// after the class definition; without it the class has no meta-object and the program does not
// link.
KORVAN_TEST_MAIN(TestDriverDetailWidget)
#include "tst_driverdetailwidget.moc"
