/*
 * These Qt tests build an EnclosureWidget over a small driver database in a temporary folder, act
 * on it through its public calls and its child widgets, and compare both the plots' model lists
 * and the displayed texts with fixed numbers. The database is filled once and then only read,
 * while each test or data row makes its own page. Models enter through addDriverModel, and the
 * checks then look at the six plots and the result labels. The speed of sound is a process-wide
 * global that one test changes, so it is put back before each test.
 */
#include "ui/theme.h"
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The four driver values that differ between the test records. Members left at 0 stand for a value
// not given, which is how the NoQts record is made.
struct Ts
{
    double fs = 0;
    double Qts = 0;
    double Qes = 0;
    double Vas_L = 0;
};

// Builds a full record in the database's units from the few values a test varies. The mechanical
// and electrical values are the same for every driver, so expected results depend on the Ts
// argument alone. Qts is passed in and not derived from Qes and Qms, so the three need not agree.
DriverRecord driver(const QString& make, const QString& model, const Ts& p)
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.fs = p.fs;
    d.Qts = p.Qts;
    d.Qes = p.Qes;
    d.Qms = 3.6;
    // Vas is given in litres and stored in cubic metres: 80 L becomes 0.08.
    d.Vas = p.Vas_L / 1000.0;
    d.Re = 6.0;
    d.mms = 0.040;
    d.BL = 10.0;
    d.Sd = 0.05;
    d.Xmax = 8.0;
    d.Xlim = 12.0;
    d.Pe = 250.0;
    return d;
}

// Every plot on the page, in tab order. Tests loop over this list to show that a change reached
// all six plots and not just the visible one.
QList<PlotBase*> allPlots(QWidget* page)
{
    return {page->findChild<ResponsePlot*>(),  page->findChild<GroupDelayPlot*>(),   page->findChild<VoltagePlot*>(),
            page->findChild<ExcursionPlot*>(), page->findChild<PortVelocityPlot*>(), page->findChild<MaxSplPlot*>()};
}

// SPL, POWER / Z, EXCURSION, PORT V: the plots with an applied-power header.
QList<PlotBase*> powerPlots(QWidget* page)
{
    // The order is relied on: powerHeadersMoveTogether picks a header by its index here, 0 for SPL
    // up to 3 for PORT V.
    return {page->findChild<ResponsePlot*>(), page->findChild<VoltagePlot*>(), page->findChild<ExcursionPlot*>(),
            page->findChild<PortVelocityPlot*>()};
}

// Finds the power field through the plot's parent, since plot and header sit under one common
// widget. The search goes down through nested widgets and returns the first spin box, so a second
// one under the same parent could be picked instead.
QDoubleSpinBox* powerSpinOf(PlotBase* plot)
{
    return plot->parentWidget()->findChild<QDoubleSpinBox*>();
}

// Finds a header button by its exact text beside the given plot. The result is null when nothing
// matches, and the callers use it without a check, so a changed button text must be changed in the
// tests too.
QRadioButton* radioOf(PlotBase* plot, const QString& text)
{
    for (QRadioButton* r : plot->parentWidget()->findChildren<QRadioButton*>()) {
        if (r->text() == text)
            return r;
    }
    return nullptr;
}

// Tab captions from left to right, so that one comparison covers their number, wording and order.
QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the rows of its namesake. The tests share one open database and must not write to
// it, because later tests count its drivers and look up their ids.
class TestEnclosureWidget : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the database goes before the temporary folder
    // that holds its file. Keep dir declared ahead of db.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    QList<DriverRecord> stored; // as saved, ids filled in

    // Looks up the id the database gave to a model name. It returns -1 for a name that was not
    // saved; the names in the test records are all different, so the first match is the only one.
    int idOf(const QString& model) const
    {
        for (const DriverRecord& d : stored) {
            if (d.model == model)
                return d.id;
        }
        return -1;
    }

private slots:
    // Creates the database once for the whole run. A failed QVERIFY here ends the setup, and Qt
    // Test then does not run the tests that rely on it.
    void initTestCase()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<DriverDatabase>(dir->filePath(QStringLiteral("drivers.db")));
        QVERIFY(db->open());
        // The first three drivers are complete. NoQts has a Qts of 0 and NoMake an empty make, and
        // both exist to be refused by addDriverModel.
        const QList<DriverRecord> records{
            driver(QStringLiteral("Acme"), QStringLiteral("W12"), {30, 0.4, 0.45, 80}),
            driver(QStringLiteral("Acme"), QStringLiteral("W8"), {40, 0.25, 0.3, 20}),
            driver(QStringLiteral("Bolt"), QStringLiteral("P10"), {25, 0.9, 1.0, 40}),
            driver(QStringLiteral("Bolt"), QStringLiteral("NoQts"), {25, 0, 1.0, 40}),
            driver(QString(), QStringLiteral("NoMake"), {25, 0.4, 1.0, 40}),
        };
        // The loop works on a copy that is not const, because saving fills in the id. The copy is
        // appended after the save, so stored holds the real ids.
        for (DriverRecord d : records) {
            QVERIFY(db->saveDriver(d));
            stored.append(d);
        }
    }

    // Runs before every test and every data row. The expected numbers hold at 344 m/s, and
    // speedOfSound leaves the global at 343 after its first row.
    void init() { pp::g_C = 344.0; }

    // Checks the page as the constructor leaves it, before any model is added and without showing
    // it.
    void layoutAfterConstruction()
    {
        EnclosureWidget page(db.get());

        // The object names are the handles the other tests use to reach these parts. Each name is
        // also the failure message, so a missing part is named in the log.
        for (const char* name : {"encLeftPanel", "encPlotTabs", "encParamPanel", "encChambersPanel", "encParamTabs"})
            QVERIFY2(page.findChild<QWidget*>(QString::fromLatin1(name)), name);

        // Neither side of either splitter can be squeezed away.
        const QList<QSplitter*> splitters = page.findChildren<QSplitter*>();
        // With exactly two splitters, the checks on index 0 and 1 below cover both sides of each.
        QCOMPARE(splitters.size(), 2);
        for (QSplitter* splitter : splitters) {
            QVERIFY(!splitter->isCollapsible(0));
            QVERIFY(!splitter->isCollapsible(1));
        }
        QWidget* left = page.findChild<QWidget*>(QStringLiteral("encLeftPanel"));
        QCOMPARE(left->minimumWidth(), 150);
        QCOMPARE(left->maximumWidth(), 400);
        QCOMPARE(page.findChild<QTabWidget*>(QStringLiteral("encParamTabs"))->minimumHeight(), 160);

        auto* plotTabs = page.findChild<QTabWidget*>(QStringLiteral("encPlotTabs"));
        QCOMPARE(tabTexts(plotTabs),
                 QStringList({"SPL", "GROUP DELAY", "POWER / Z", "EXCURSION", "PORT V", "MAX SPL"}));
        QCOMPARE(plotTabs->currentIndex(), 0);
        // Index 4 is PORT V, which has nothing to show until there is a ported model.
        QVERIFY(!plotTabs->isTabEnabled(4));
        auto* paramTabs = page.findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
        QCOMPARE(tabTexts(paramTabs), QStringList({"DRIVER", "CHAMBERS", "PORT"}));
        QCOMPARE(paramTabs->currentIndex(), 0);
        QVERIFY(paramTabs->isEnabled());

        QStringList buttons;
        // The comparison covers the order too: findChildren follows the order of the child tree,
        // so creating the buttons in another order fails the test even if their wording is the
        // same.
        for (QPushButton* b : page.findChild<QWidget*>(QStringLiteral("encLeftPanel"))->findChildren<QPushButton*>())
            buttons << b->text();
        QCOMPARE(buttons, QStringList({"+ ADD", "− REMOVE", "DUPLICATE", "RENAME", "Save Model  ·  .kvbox",
                                       "Load Model  ·  .kvbox", "Save Project  ·  .kvproj", "Load Project  ·  .kvproj",
                                       "Export PDF  ·  .pdf"}));

        auto* typeCombo = page.findChild<QComboBox*>(QStringLiteral("typeCombo"));
        QStringList types;
        for (int i = 0; i < typeCombo->count(); ++i)
            types << typeCombo->itemText(i);
        // The position in this list matters beyond its looks, since readoutByType chooses a type
        // by its index: 1 is vented, 4 is infinite baffle.
        QCOMPARE(types, QStringList({"Sealed", "Vented (Ported)", "Bandpass 4th-order", "Bandpass 6th-order",
                                     "Infinite Baffle"}));

        // Results start as dashes under the sealed captions.
        for (const char* caption : {"α:", "Fc:", "Qtc:", "f₋₃:", "η₀:", "SPL:"}) {
            QLabel* value = encpage::result(&page, QString::fromUtf8(caption));
            QVERIFY2(value, caption);
            QCOMPARE(value->text(), QStringLiteral("–"));
            // Rich text is needed because the Qtc result may carry a small coloured span after its
            // number, which plain text would show as markup.
            QCOMPARE(value->textFormat(), Qt::RichText);
        }

        // The nine T/S fields start locked; the chambers start at the design defaults.
        for (const char* caption : {"fₛ:", "Vas:", "Qts:", "Qes:", "Qms:", "Rₑ:", "mms:", "BL:", "Sᵈ:"}) {
            QDoubleSpinBox* spin = encpage::field(&page, QString::fromUtf8(caption));
            QVERIFY2(spin, caption);
            QVERIFY2(spin->isReadOnly(), caption);
        }
        QCOMPARE(encpage::field(&page, QStringLiteral("BOX VOL"))->value(), 40.0);
        QCOMPARE(encpage::field(&page, QStringLiteral("FRONT fb"))->value(), 60.0);
        // On a page that is not shown, isVisible() is false for everything. isHidden() still tells
        // a field that was hidden on purpose, like the front tuning of a sealed box, from one that
        // merely waits for its parent.
        QVERIFY(encpage::field(&page, QStringLiteral("FRONT fb"))->isHidden());
        QVERIFY(!encpage::field(&page, QStringLiteral("BOX VOL"))->isHidden());
        for (QAbstractSpinBox* spin :
             page.findChild<QWidget*>(QStringLiteral("encChambersPanel"))->findChildren<QAbstractSpinBox*>())
            QCOMPARE(spin->height(), 26);

        // The button is found by its text. The null test comes first in the QVERIFY, so a missing
        // button fails the check instead of being dereferenced.
        QPushButton* view = nullptr;
        for (QPushButton* b : page.findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("View Parameters…"))
                view = b;
        }
        QVERIFY(view && !view->isEnabled());
        for (QRadioButton* r : page.findChildren<QRadioButton*>()) {
            if (r->text() == QStringLiteral("Series") || r->text() == QStringLiteral("Per Driver"))
                QVERIFY2(r->isChecked(), qPrintable(r->text()));
        }

        // Power plots at 100 W per driver; the other two keep their own setting.
        for (PlotBase* plot : powerPlots(&page)) {
            // The power is checked in the plot and in its header field, as the two could start out
            // with different values.
            QCOMPARE(plot->drivePower(), 100.0);
            QVERIFY(plot->isPerDriverMode());
            QCOMPARE(powerSpinOf(plot)->text(), QStringLiteral("100.0 W"));
        }
        // A freshly made plot supplies the expected value, so this check follows the plot's own
        // default and needs no number of its own.
        QCOMPARE(page.findChild<GroupDelayPlot*>()->drivePower(), GroupDelayPlot().drivePower());
        QCOMPARE(page.findChild<MaxSplPlot*>()->drivePower(), MaxSplPlot().drivePower());

        for (PlotBase* plot : allPlots(&page)) {
            QVERIFY(plot->modelList().isEmpty());
            // No model is selected while the list is empty; -1 stands for that, as 0 would mean
            // the first model.
            QCOMPARE(plot->currentModelIndex(), -1);
        }
    }

    // One row for each kind of alignment, with exact results and the rounded texts. For W12 in 40
    // L, α = 80/40 = 2, so Fc = 30·√3 = 51.96 and Qtc = 0.4·√3 = 0.693. The η₀ text is a
    // percentage: 0.004655 is shown as 0.466.
    void addDriverModelRecalculates_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("fs");
        QTest::addColumn<double>("Vas_L");
        QTest::addColumn<QList<double>>("results"); // α, Fc, Qtc, f₋₃, η₀, SPL
        QTest::addColumn<QStringList>("texts");     // the same as shown

        // Expected values by hand (Python), sealed 40 L at c = 344 m/s:
        // α = N·Vas/Vb, Fc = fs·√(1+α), Qtc = Qts·√(1+α), f₋₃ from the
        // second-order closed form, η₀ = 4π²·fs³·Vas/(c³·Qes), SPL = 10·log10 η₀ + 112.02.
        const QString muted = Theme::instance()->textMuted().name();
        // Builds the muted word that follows Qtc in the label. The markup has to match the page's
        // character for character, including the two leading spaces and the theme's colour, as
        // whole texts are compared.
        auto suffix = [&](const char* word) {
            return QStringLiteral("  <span style='font-size:8pt;color:%1;'>%2</span>").arg(muted, QLatin1String(word));
        };
        QTest::newRow("flat") << "W12" << 30.0 << 80.0 << QList<double>{2.0,
                                                                        51.96152422706631,
                                                                        0.6928203230275509,
                                                                        53.05509149581659,
                                                                        0.004655063894259008,
                                                                        88.69925646377227}
                              << QStringList{"2.000", "51.96", "0.693", "53.06", "0.466", "88.70"};
        // Here α = 20/40 = 0.5, so Qtc = 0.25·√1.5 = 0.306 and the word is added. The flat row's
        // 0.693 gets none.
        QTest::newRow("overdamped") << "W8" << 40.0 << 20.0 << QList<double>{0.5,
                                                                             48.98979485566356,
                                                                             0.30618621784789724,
                                                                             145.16656381998257,
                                                                             0.004137834572674674,
                                                                             88.18773123929846}
                                    << QStringList{"0.500",  "48.99", "0.306" + suffix("overdamped"),
                                                   "145.17", "0.414", "88.19"};
        // Here α = 40/40 = 1, so Fc = 25·√2 = 35.36 and Qtc = 0.9·√2 = 1.273, on the other side of
        // flat.
        QTest::newRow("underdamped") << "P10" << 25.0 << 40.0 << QList<double>{1.0,
                                                                               35.35533905932738,
                                                                               1.2727922061357857,
                                                                               25.601814005376465,
                                                                               0.0006061281112316416,
                                                                               79.84564426345715}
                                     << QStringList{"1.000", "35.36", "1.273" + suffix("underdamped"),
                                                    "25.60", "0.061", "79.85"};
    }

    // Follows one driver from the database through addDriverModel to the models in all plots, then
    // to the result labels, the driver fields and the chosen combo row.
    void addDriverModelRecalculates()
    {
        QFETCH(QString, model);
        QFETCH(double, fs);
        QFETCH(double, Vas_L);
        QFETCH(QList<double>, results);
        QFETCH(QStringList, texts);
        EnclosureWidget page(db.get());
        const int id = idOf(model);
        page.addDriverModel(id);

        for (PlotBase* plot : allPlots(&page)) {
            QCOMPARE(plot->modelList().size(), 1);
            QCOMPARE(plot->currentModelIndex(), 0);
            const BoxModel& got = plot->modelList().first();
            QCOMPARE(got.driverId, id);
            // The stored driver in the model's units: mms 0.040 kg, Sd 0.05 m², Pe 250 W.
            QCOMPARE(got.fs, fs);
            // Litres went to cubic metres and back, which may change the last bits. QCOMPARE
            // allows for that, since it compares doubles with a small relative tolerance.
            QCOMPARE(got.Vas_L, Vas_L);
            QCOMPARE(got.mms_g, 40.0);
            QCOMPARE(got.Sd_cm2, 500.0);
            QCOMPARE(got.pe_W, 250.0);
            QCOMPARE(got.volumeL, 40.0);
            // The order must be that of the results column, and the captions further down use the
            // same order for the texts.
            const double shown[] = {got.alpha, got.systemFc, got.systemQtc, got.f3dB, got.eta0, got.sensitivityDb};
            // The tolerance is relative, as the results run from below 0.001 for η₀ to above 100
            // for f₋₃. It works as written because all expected values are positive. The message
            // prints 17 digits, enough to identify the double exactly.
            for (int k = 0; k < 6; ++k)
                QVERIFY2(std::abs(shown[k] - results[k]) <= 1e-9 * results[k],
                         qPrintable(QStringLiteral("result %1: %2").arg(k).arg(shown[k], 0, 'g', 17)));
            QCOMPARE(got.color, Theme::instance()->curvePalette().first());
        }

        const QStringList captions{"α:", "Fc:", "Qtc:", "f₋₃:", "η₀:", "SPL:"};
        for (int k = 0; k < captions.size(); ++k)
            QCOMPARE(encpage::result(&page, captions[k])->text(), texts[k]);

        // The driver's values are in the fields and its row is chosen.
        QCOMPARE(encpage::field(&page, QStringLiteral("fₛ:"))->value(), fs);
        QCOMPARE(encpage::field(&page, QStringLiteral("Vas:"))->value(), Vas_L);
        auto* combo = page.findChild<QComboBox*>(QStringLiteral("driverCombo"));
        // The combo row carries the driver's id as its data, so the check does not depend on
        // sorting or on the row's text.
        QCOMPARE(combo->currentData().toInt(), id);
    }

    // The read-out under each type's captions, for the flat driver in the
    // default chambers (40 L, fb 35, front 40 L at 60 Hz, QL 7). α, Fc, η₀
    // and SPL by hand as above; the infinite-baffle f₋₃ by hand from the
    // closed form on (fs 30, Qts 0.4): 63.452. The vented corner (59.658)
    // and the passband edges, peaks and ripples (BP4 36.683-125.380 Hz,
    // 92.544 dB, 3.001 dB; BP6 44.196-56.687 Hz, 94.422 dB, 3.001 dB) are
    // the solver's, whose reference values tst_modelcalc pins.
    void readoutByType_data()
    {
        // Index into the type combo. Row 0, sealed, is left out because addDriverModelRecalculates
        // covers it.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("fcCaption");
        QTest::addColumn<QString>("thirdCaption"); // empty: the row is hidden
        QTest::addColumn<QStringList>("texts");    // α, second, third (if shown), f₋₃, η₀, SPL
        // The third row is hidden for this type, so there are five texts, not six. The same holds
        // for the infinite baffle, whose second value is simply the driver's own fs of 30.
        QTest::newRow("vented") << 1 << "fb:"
                                << "" << QStringList{"2.000", "35.00", "59.66", "0.466", "88.70"};
        // Ripple between the passband's outer maxima, as tests/sim/reference_values.py
        // gives it for W12 in the default chambers: 2.037 dB for the 4th order;
        // the 6th order has a single maximum, so no ripple at all.
        QTest::newRow("bandpass 4th") << 2 << "fb_f:"
                                      << "Ripple:"
                                      << QStringList{"–", "60.00", "2.04 dB", "36.7 – 125.4", "–", "92.54"};
        QTest::newRow("bandpass 6th") << 3 << "fb_f:"
                                      << "Ripple:" << QStringList{"–", "60.00", "0.00 dB", "44.2 – 56.7", "–", "94.42"};
        QTest::newRow("infinite baffle") << 4 << "Fc:"
                                         << "" << QStringList{"–", "30.00", "63.45", "0.466", "88.70"};
    }

    // Adds the sealed default model, switches its type through the combo as a user would, and
    // reads the result grid row by row.
    void readoutByType()
    {
        QFETCH(int, row);
        QFETCH(QString, fcCaption);
        QFETCH(QString, thirdCaption);
        QFETCH(QStringList, texts);
        EnclosureWidget page(db.get());
        page.addDriverModel(idOf(QStringLiteral("W12")));
        page.findChild<QComboBox*>(QStringLiteral("typeCombo"))->setCurrentIndex(row);

        // Rows in grid order, whatever their captions now read.
        QStringList shown;
        // The second and third captions change with the type, so looking rows up by caption would
        // not work for them. The α row keeps its caption in every type, and the grid that contains
        // its value label is the one to read.
        for (QGridLayout* grid : page.findChildren<QGridLayout*>()) {
            if (grid->indexOf(encpage::result(&page, QStringLiteral("α:"))) < 0)
                continue;
            for (int r = 0; r < 6; ++r) {
                auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget());
                auto* value = qobject_cast<QLabel*>(grid->itemAtPosition(r, 1)->widget());
                // A caption and its value must be hidden together, or the grid would show half a
                // row.
                QCOMPARE(caption->isHidden(), value->isHidden());
                if (r == 1)
                    QCOMPARE(caption->text(), fcCaption);
                if (r == 2) {
                    QCOMPARE(caption->isHidden(), thirdCaption.isEmpty());
                    if (!thirdCaption.isEmpty())
                        QCOMPARE(caption->text(), thirdCaption);
                }
                // Hidden rows are left out of the list, which is why the expected texts have five
                // or six entries depending on the type.
                if (!value->isHidden())
                    shown << value->text();
            }
        }
        QCOMPARE(shown, texts);
    }

    // Ctrl+S and Ctrl+O belong to the page only while the focus is inside it,
    // not to the window around it.
    void shortcutsStayInsideThePage()
    {
        // The page sits next to a line edit in an ordinary window, so that the focus can be in the
        // same window and yet outside the page. The layout gives both widgets to the window, which
        // deletes them.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        auto* page = new EnclosureWidget(db.get());
        layout->addWidget(page);
        window.show();
        window.activateWindow();
        // Qt matches shortcuts only in the active window. Without this wait the first half could
        // pass just because no shortcut was able to fire.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Records the prompts the page raises, so the test can see that a shortcut fired without a
        // dialog waiting for input.
        ScriptedPrompts prompts;

        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(elsewhere, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(prompts.calls.isEmpty());

        QWidget* inside = page->findChild<QListWidget*>();
        inside->setFocus();
        QTest::keyClick(inside, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts.calls.size(), 1);
        // With no models there is nothing to save, so Ctrl+S leads to this message. That single
        // prompt is the proof that the shortcut reached the page.
        QCOMPARE(prompts.calls[0].title, QStringLiteral("No models"));
    }

    // The wheel over a driver or power field scrolls the page; over a chamber
    // field it steps the value only once the field has the focus.
    void wheelOverFields_data()
    {
        QTest::addColumn<QString>("caption"); // empty: the SPL header's power field
        QTest::addColumn<bool>("stepsWhenFocused");
        QTest::newRow("added mass") << "Added mass:" << false;
        QTest::newRow("applied power") << "" << false;
        QTest::newRow("box volume") << "BOX VOL" << true;
    }

    // Turns the wheel once without and once with the focus on the field. The page has to be shown
    // and active here, as hasFocus() and isVisible() would otherwise be false.
    void wheelOverFields()
    {
        QFETCH(QString, caption);
        QFETCH(bool, stepsWhenFocused);
        EnclosureWidget page(db.get());
        page.resize(1440, 900);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.addDriverModel(idOf(QStringLiteral("W12")));
        auto* paramTabs = page.findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
        QDoubleSpinBox* spin = nullptr;
        if (caption.isEmpty()) {
            spin = powerSpinOf(page.findChild<ResponsePlot*>());
        } else if (caption == QStringLiteral("BOX VOL")) {
            // The chamber fields are on the second tab. It must be in front before the field can
            // be visible and take the focus.
            paramTabs->setCurrentIndex(1);
            spin = encpage::field(&page, caption);
        } else {
            // The added-mass field sits in a row layout beside its caption.
            for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>()) {
                // The suffix together with the range 0 to 999 picks out the added-mass field among
                // the page's spin boxes.
                if (s->suffix() == QStringLiteral(" g") && s->maximum() == 999 && s->minimum() == 0)
                    spin = s;
            }
        }
        QVERIFY(spin && spin->isVisible());
        // Sends one wheel notch, 120 units, to the middle of the field. The event goes straight to
        // the spin box, so the outcome does not depend on where the real mouse pointer is.
        auto turn = [spin] {
            const QPointF at(spin->width() / 2.0, spin->height() / 2.0);
            QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(spin, &wheel);
        };
        const double start = spin->value();
        turn();
        QCOMPARE(spin->value(), start);
        spin->setFocus();
        QVERIFY(spin->hasFocus());
        turn();
        // Both turns are measured against the same start value, so a chamber field must have moved
        // by exactly one step in total, and the other fields by none.
        QCOMPARE(spin->value(), stepsWhenFocused ? start + spin->singleStep() : start);
    }

    // Cases in which addDriverModel must leave the page as it was. An empty model name stands for
    // an id that is not in the database.
    void addDriverModelIgnored_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("database"); // 0 open, 1 closed, 2 none
        QTest::newRow("no Qts") << "NoQts" << 0;
        QTest::newRow("no make") << "NoMake" << 0;
        QTest::newRow("unknown id") << "" << 0;
        QTest::newRow("closed database") << "W12" << 1;
        QTest::newRow("no database") << "W12" << 2;
    }

    void addDriverModelIgnored()
    {
        QFETCH(QString, model);
        QFETCH(int, database);
        // The database object is declared before the page and so outlives it, which matters as the
        // page is given a pointer to it. Its open() is never called.
        DriverDatabase closed(dir->filePath(QStringLiteral("never-opened.db")));
        DriverDatabase* use = database == 0 ? db.get() : database == 1 ? &closed : nullptr;
        EnclosureWidget page(use);
        // The incomplete drivers are asked for by their real ids, so they are refused for their
        // contents and not because they cannot be found.
        page.addDriverModel(model.isEmpty() ? 9999 : idOf(model));
        for (PlotBase* plot : allPlots(&page))
            QVERIFY(plot->modelList().isEmpty());
        QCOMPARE(encpage::result(&page, QStringLiteral("Fc:"))->text(), QStringLiteral("–"));
        // Without a usable database the combo holds just the row for manual entry.
        if (database != 0)
            QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("driverCombo"))->count(), 1);
    }

    // Each added model goes to the end of the list, becomes the current one and takes the palette
    // colour of its position.
    void latestModelIsCurrent()
    {
        EnclosureWidget page(db.get());
        page.addDriverModel(idOf(QStringLiteral("W12")));
        page.addDriverModel(idOf(QStringLiteral("P10")));
        const QList<QColor> palette = Theme::instance()->curvePalette();
        for (PlotBase* plot : allPlots(&page)) {
            QCOMPARE(plot->modelList().size(), 2);
            QCOMPARE(plot->currentModelIndex(), 1);
            QCOMPARE(plot->modelList()[0].driverId, idOf(QStringLiteral("W12")));
            QCOMPARE(plot->modelList()[0].color, palette[0]);
            QCOMPARE(plot->modelList()[1].color, palette[1]);
        }
        // The labels follow the current model: 35.36 is P10's Fc, where W12's would be 51.96.
        QCOMPARE(encpage::result(&page, QStringLiteral("Fc:"))->text(), QStringLiteral("35.36"));

        // A refill keeps the current model's driver chosen.
        auto* combo = page.findChild<QComboBox*>(QStringLiteral("driverCombo"));
        page.refreshDriverList();
        QCOMPARE(combo->currentData().toInt(), idOf(QStringLiteral("P10")));
        // Four of the five records qualify, and the manual row makes five. NoQts is missing from
        // the list, while NoMake is in it although addDriverModel refuses it.
        QCOMPARE(combo->count(), 5); // the manual row and every driver with Qts and Vas
    }

    // η₀ goes with 1/c³, so at 343 it grows by (344/343)³ = 1.0088 and W12's 0.466 % becomes 0.470
    // %. A speed that is zero, negative or not finite must end with 344 still in force.
    void speedOfSound_data()
    {
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("expectedC");
        QTest::addColumn<QList<double>>("results"); // η₀ of P10, η₀ and SPL of W12
        QTest::addColumn<QString>("etaText");
        // By hand (Python) as in addDriverModelRecalculates, at the speed the page keeps.
        const QList<double> at344{0.0006061281112316416, 0.004655063894259008, 88.69925646377227};
        QTest::newRow("343") << 343.0 << 343.0
                             << QList<double>{0.0006114449943154622, 0.00469589755634275, 88.73718613963506} << "0.470";
        QTest::newRow("zero") << 0.0 << 344.0 << at344 << "0.466";
        QTest::newRow("negative") << -5.0 << 344.0 << at344 << "0.466";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 344.0 << at344 << "0.466";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 344.0 << at344 << "0.466";
    }

    // P10 is added first and W12 last, so W12 is current and supplies the label, while P10 shows
    // whether a model in the background is recalculated as well.
    void speedOfSound()
    {
        QFETCH(double, c);
        QFETCH(double, expectedC);
        QFETCH(QList<double>, results);
        QFETCH(QString, etaText);
        EnclosureWidget page(db.get());
        page.addDriverModel(idOf(QStringLiteral("P10")));
        page.addDriverModel(idOf(QStringLiteral("W12")));
        page.setSpeedOfSound(c);
        QCOMPARE(pp::g_C, expectedC);

        // Every model, not just the current one, follows the new speed.
        for (PlotBase* plot : allPlots(&page)) {
            QCOMPARE(plot->modelList().size(), 2);
            const double got[] = {plot->modelList()[0].eta0, plot->modelList()[1].eta0,
                                  plot->modelList()[1].sensitivityDb};
            for (int k = 0; k < 3; ++k)
                QVERIFY2(std::abs(got[k] - results[k]) <= 1e-9 * results[k],
                         qPrintable(QStringLiteral("result %1: %2").arg(k).arg(got[k], 0, 'g', 17)));
        }
        QCOMPARE(encpage::result(&page, QStringLiteral("η₀:"))->text(), etaText);
    }

    // A fixed range takes effect only when both of its bounds are set. The second row sets just
    // the lower bounds and expects every axis to stay automatic.
    void plotRanges_data()
    {
        QTest::addColumn<bool>("allPresent");
        QTest::newRow("all eight bounds") << true;
        QTest::newRow("one bound of each pair") << false;
    }

    void plotRanges()
    {
        QFETCH(bool, allPresent);
        EnclosureWidget page(db.get());
        // The bounds are optional values, so the negation asks whether a bound is absent and not
        // whether it is zero.
        QVERIFY(!page.plotRanges().splMin && !page.plotRanges().excMax);

        auto* spl = page.findChild<ResponsePlot*>();
        auto* gd = page.findChild<GroupDelayPlot*>();
        auto* volt = page.findChild<VoltagePlot*>();
        auto* exc = page.findChild<ExcursionPlot*>();
        // The automatic axes have to be read before any range is set, as they are the reference
        // for the one-bound row and for the reset at the end.
        const YAxis autoSpl = spl->yAxis();
        const YAxis autoGd = gd->yAxis();
        const YAxis autoVolt = volt->yAxis();
        const YAxis autoExc = exc->yAxis();

        PlotRangeSettings r;
        r.splMin = 40;
        r.gdMin = 2;
        r.voltMin = 1;
        r.excMin = 3;
        if (allPresent) {
            r.splMax = 130;
            r.gdMax = 80;
            r.voltMax = 90;
            r.excMax = 25;
        }
        page.setPlotRanges(r);
        QCOMPARE(page.plotRanges().splMin, std::optional<double>(40));
        // The settings come back as they were given, even if incomplete. In the one-bound row both
        // sides of this comparison are empty.
        QCOMPARE(page.plotRanges().splMax, r.splMax);
        QCOMPARE(page.plotRanges().excMin, std::optional<double>(3));

        // Pairs each plot's present axis with its automatic one. The rows are in the same order as
        // the table of fixed bounds below, since one index runs over both.
        const struct
        {
            double bottom, top, autoBottom, autoTop;
        } got[] = {{spl->yAxis().bottom, spl->yAxis().top, autoSpl.bottom, autoSpl.top},
                   {gd->yAxis().bottom, gd->yAxis().top, autoGd.bottom, autoGd.top},
                   {volt->yAxis().bottom, volt->yAxis().top, autoVolt.bottom, autoVolt.top},
                   {exc->yAxis().bottom, exc->yAxis().top, autoExc.bottom, autoExc.top}};
        const double fixed[4][2] = {{40, 130}, {2, 80}, {1, 90}, {3, 25}};
        for (int k = 0; k < 4; ++k) {
            if (allPresent) {
                QCOMPARE(got[k].bottom, fixed[k][0]);
                QCOMPARE(got[k].top, fixed[k][1]);
            } else {
                QCOMPARE(got[k].bottom, got[k].autoBottom);
                QCOMPARE(got[k].top, got[k].autoTop);
            }
        }

        // Back to automatic ranges.
        page.setPlotRanges(PlotRangeSettings());
        // Empty settings must undo the fixed ranges: the SPL axis may not keep its top of 130.
        QCOMPARE(spl->yAxis().top, autoSpl.top);
        QCOMPARE(exc->yAxis().top, autoExc.top);
        QVERIFY(!page.plotRanges().splMin);
    }

    // Each header takes a turn as the one being edited, so the link is checked from every side and
    // not just from SPL.
    void powerHeadersMoveTogether_data()
    {
        QTest::addColumn<int>("header"); // index into powerPlots(): SPL, POWER / Z, EXCURSION, PORT V
        QTest::newRow("SPL") << 0;
        QTest::newRow("POWER / Z") << 1;
        QTest::newRow("EXCURSION") << 2;
        QTest::newRow("PORT V") << 3;
    }

    // Types a power into one header, then clicks the mode buttons, and after each step checks all
    // four plots and their headers. The group delay and max SPL plots must not follow.
    void powerHeadersMoveTogether()
    {
        QFETCH(int, header);
        EnclosureWidget page(db.get());
        // As for a ported model, so the PORT V header takes input too.
        page.findChild<QTabWidget*>(QStringLiteral("encPlotTabs"))->setTabEnabled(4, true);
        const QList<PlotBase*> plots = powerPlots(&page);
        const double gdPower = page.findChild<GroupDelayPlot*>()->drivePower();
        const double maxPower = page.findChild<MaxSplPlot*>()->drivePower();

        QDoubleSpinBox* spin = powerSpinOf(plots[header]);
        spin->setFocus();
        // The typed digits replace the selected number; without the selection they would be
        // inserted into the existing 100.0.
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("50"));
        // Enter ends the edit, so the value is taken over whether or not the field reports every
        // key.
        QTest::keyClick(spin, Qt::Key_Enter);
        for (PlotBase* plot : plots) {
            QCOMPARE(powerSpinOf(plot)->text(), QStringLiteral("50.0 W"));
            QCOMPARE(plot->drivePower(), 50.0);
        }
        QCOMPARE(page.findChild<GroupDelayPlot*>()->drivePower(), gdPower);
        QCOMPARE(page.findChild<MaxSplPlot*>()->drivePower(), maxPower);

        radioOf(plots[header], QStringLiteral("Total"))->click();
        for (PlotBase* plot : plots) {
            QVERIFY(radioOf(plot, QStringLiteral("Total"))->isChecked());
            QVERIFY(!radioOf(plot, QStringLiteral("Per Driver"))->isChecked());
            QVERIFY(!plot->isPerDriverMode());
        }
        // The way back is made from the next header, with PORT V wrapping round to SPL: (3 + 1) %
        // 4 = 0. A header that was just set from elsewhere must be able to set the others in turn.
        radioOf(plots[(header + 1) % 4], QStringLiteral("Per Driver"))->click();
        for (PlotBase* plot : plots) {
            QVERIFY(radioOf(plot, QStringLiteral("Per Driver"))->isChecked());
            QVERIFY(plot->isPerDriverMode());
        }
        QCOMPARE(page.findChild<GroupDelayPlot*>()->isPerDriverMode(), GroupDelayPlot().isPerDriverMode());
        QCOMPARE(page.findChild<MaxSplPlot*>()->isPerDriverMode(), MaxSplPlot().isPerDriverMode());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class, for its slots to be known to Qt.
KORVAN_TEST_MAIN(TestEnclosureWidget)
#include "tst_enclosurewidget.moc"
