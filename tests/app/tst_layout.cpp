/*
 * Looks for controls that overlap, move or fall off the screen, and for texts that read
 * differently than they should. Most tests show a window, let pending events run, gather faults as
 * strings and check at the end that the list is empty, so one run reports them together. The
 * screen tests take their rows from screenRows(), and faultsOnScreen() fetches the sizes from the
 * current row itself, so it works only in a test with those columns. Order matters: old data is
 * removed before a driver is stored, and a NextModal handler is set up before the call that opens
 * its dialog.
 */
#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/driverdb.h"
#include "ui/screenfit.h"
#include "ui/theme.h"
#include "enclosure/enclosurewidget.h"
#include "library/driverlistwidget.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"
#include "library/driverdetailwidget.h"
#include "support/modaldialog.h"
#include "support/overlap.h"
#include "support/scriptedprompts.h"
#include "support/storeddriver.h"
#include "support/textrecorder.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QWizard>

namespace {

// Room for the window manager's title bar above a window, as the windows
// allow for it.
constexpr int kTitleBar = 32;

// Visible buttons of `window` that lie outside it and cannot be scrolled to.
QStringList unreachableButtons(QWidget* window)
{
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        bool scrolls = false;
        // Any scroll area between the button and the window makes it reachable, wherever it lies.
        // The walk stops at the window, so a window that is a scroll area itself does not count.
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            scrolls = scrolls || qobject_cast<QScrollArea*>(p);
        // contains() wants the whole button inside, so one cut off at the window's edge is a fault
        // as well.
        const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
        if (!scrolls && !window->rect().contains(inWindow))
            out << QStringLiteral("\"%1\" at %2,%3 outside %4x%5")
                       .arg(b->text())
                       .arg(inWindow.x())
                       .arg(inWindow.y())
                       .arg(window->width())
                       .arg(window->height());
    }
    return out;
}

// The window, fitted to the screen of the current row, inside the screen's
// free area with its title bar, its buttons reachable and its controls clear
// of each other.
QStringList faultsOnScreen(QWidget* window)
{
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    // Fitted before it is shown, so that a new window comes up at its final size. A dialog that is
    // already visible is fitted in place and not shown a second time.
    screenfit::fit(window, screen, available);
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return {QStringLiteral("not shown")};
    }
    QCoreApplication::processEvents();
    QStringList faults;
    // In the 1366x768 row 741 pixels are free, so the window may be at most 709 high with 32 for
    // the title bar; the width has no such allowance.
    if (window->width() > available.width() || window->height() + kTitleBar > available.height())
        faults << QStringLiteral("%1x%2 does not fit %3x%4 with its title bar")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(available.width())
                      .arg(available.height());
    faults += unreachableButtons(window);
    faults += layoutFaults(window);
    return faults;
}

void screenRows()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    // A top bar or a bottom panel takes its share; 150 % scaling of a
    // 1920×1080 screen and 2× of a 2560×1600 one leave these logical sizes.
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QRect(0, 27, 1366, 741);
    QTest::newRow("1280x720 (1920x1080 at 150 %)") << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 688);
    QTest::newRow("2560x1600 at 2x") << QRect(0, 0, 1280, 800) << QRect(0, 27, 1280, 773);
    QTest::newRow("1920x1200") << QRect(0, 0, 1920, 1200) << QRect(0, 27, 1920, 1173);
}

// The rows of a four-column parameter grid: symbol, name, unit (empty where
// the value spans the unit column) and the look of the cells.
QList<QStringList> parameterRows(QGridLayout* grid)
{
    QList<QStringList> rows;
    const auto label = [grid](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    };
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLabel* symbol = label(row, 0);
        // Rows without a label in the first column, and the heading row, are left out. A row that
        // stays must have labels in the other three columns too.
        if (!symbol || symbol->text() == QLatin1String("<b>Sym</b>"))
            continue;
        QLabel* value = label(row, 2);
        // A cell that spans columns is found at each position it covers, so a value reaching into
        // the unit column comes back for columns 2 and 3 alike; unit == value below tells such a
        // row.
        QLabel* unit = label(row, 3);
        // Six strings per row: symbol, name and unit first, then the look. The symbol's minimum
        // width is put in front of its style sheet, so that a different width makes the rows
        // differ. resultsTablesReadAlike() relies on the look starting at index 3.
        rows.append({symbol->text(), label(row, 1)->text(), unit != value ? unit->text() : QString(),
                     QString::number(symbol->minimumWidth()) + symbol->styleSheet(), label(row, 1)->styleSheet(),
                     value->styleSheet()});
    }
    return rows;
}

// Finds the grid by the title of its group box. Gives null if no box has that title or its layout
// is not a grid, and parameterRows() needs a real grid.
QGridLayout* gridOf(QWidget* page, const QString& title)
{
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->title() == title)
            return qobject_cast<QGridLayout*>(box->layout());
    }
    return nullptr;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(*qApp); }

    void pagesAtSmallestWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("type"); // of the enclosure page's one model
        QTest::newRow("enclosure, sealed") << 0 << "Sealed";
        QTest::newRow("enclosure, vented") << 0 << "Vented";
        QTest::newRow("enclosure, infinite baffle") << 0 << "Infinite";
        QTest::newRow("enclosure, 4th-order bandpass") << 0 << "Bandpass 4th";
        QTest::newRow("enclosure, 6th-order bandpass") << 0 << "Bandpass 6th";
        QTest::newRow("driver list") << 1 << "Sealed";
        QTest::newRow("detail") << 2 << "Sealed";
        QTest::newRow("quick") << 3 << "Sealed";
        QTest::newRow("datasheet") << 4 << "Sealed";
    }
    void pagesAtSmallestWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, type);
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        const int id = storeOneDriver();
        QVERIFY(id >= 0);
        ScriptedPrompts prompts;
        MainWindow window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The result holds for this size only, so a window that came up larger must fail here
        // instead of passing with room to spare.
        QCOMPARE(window.size(), QSize(1280, 800));
        auto* enclosure = window.findChild<EnclosureWidget*>();
        enclosure->addDriverModel(id);
        auto* combo = enclosure->findChild<QComboBox*>(QStringLiteral("typeCombo"));
        combo->setCurrentIndex(combo->findText(type, Qt::MatchStartsWith));
        QVERIFY(combo->currentText().startsWith(type));
        window.findChild<QStackedWidget*>()->setCurrentIndex(page);
        if (page == 1) {
            for (QPushButton* b : window.findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Filters ▾"))
                    b->click(); // the filter row shown too
            }
        }
        QCoreApplication::processEvents();
        QStringList faults;
        const auto tabs = page == 0 ? enclosure->findChild<QTabWidget*>(QStringLiteral("encParamTabs")) : nullptr;
        // On the enclosure page the tabs are walked through one by one; on the others tabs is null
        // and the loop runs once for the page as it is.
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs) {
                if (!tabs->isTabVisible(t))
                    continue;
                tabs->setCurrentIndex(t);
                QCoreApplication::processEvents();
            }
            for (const QString& fault : layoutFaults(&window)) {
                if (!faults.contains(fault))
                    faults << fault;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void wizardPages()
    {
        ScriptedPrompts prompts;
        TSWizard wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QStringList faults;
        for (int id : wizard.pageIds()) {
            // Starting the wizard at each page in turn shows it without filling in the ones before
            // it, which next() would want valid.
            wizard.setStartId(id);
            wizard.restart();
            QCoreApplication::processEvents();
            for (const QString& fault : layoutFaults(&wizard))
                faults << QStringLiteral("page %1: ").arg(id) + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The quick page, the wizard's results and the driver sheet show a
    // quantity with one symbol, name, unit and look.
    void resultsTablesReadAlike()
    {
        QuickEntryWidget quick(nullptr);
        const QList<QStringList> measured = parameterRows(gridOf(&quick, "Calculated Thiele/Small Parameters"));
        QCOMPARE(measured.size(), 15);
        TSWizard wizard;
        // The quick page sets the standard: the wizard's results must have the same rows in the
        // same order, while the driver sheet below is matched by symbol and may have rows of its
        // own.
        QCOMPARE(parameterRows(wizard.page(8)->findChild<QGridLayout*>()), measured);

        DriverDetailWidget sheet;
        int shared = 0;
        for (const char* section : {"Raw Measurements", "Thiele/Small Parameters"}) {
            for (const QStringList& row : parameterRows(gridOf(&sheet, section))) {
                bool bySymbol = false;
                bool same = false;
                for (const QStringList& m : measured) {
                    if (m.at(0) != row.at(0))
                        continue;
                    bySymbol = true;
                    // One measured row with this symbol has to agree in name, unit and look. An
                    // empty measured unit stands for a value that spans the unit column, and it
                    // agrees with any unit on the sheet.
                    same = same
                           || (m.at(1) == row.at(1) && (m.at(2).isEmpty() || m.at(2) == row.at(2))
                               && m.mid(3) == row.mid(3));
                }
                // A sheet row whose symbol is not among the measured ones passes here; the count
                // at the end catches a symbol that is spelled differently and so would no longer
                // be compared.
                QVERIFY2(!bySymbol || same, qPrintable(row.join(QLatin1String(" | "))));
                shared += bySymbol ? 1 : 0;
            }
        }
        // Rₑ and fₛ among the raw readings, the other twelve in the T/S section.
        QCOMPARE(shared, 14);
    }

    void advancedSettings()
    {
        AdvancedSettingsDialog dialog({});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList faults = layoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Symbols, units and stored names in places the style sheet sets in
    // capitals come out as written.
    void captionsAsDrawn()
    {
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QVERIFY(storeOneDriver() >= 0);
        const int id = storeOneDriver();
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* enclosure = window.findChild<EnclosureWidget*>();
        enclosure->addDriverModel(id);
        QCoreApplication::processEvents();
        // Takes the text as painted, since a widget's text() does not show what the styling does
        // to its letters. Bars at both ends and between the texts let "|Fc:|" match only a text
        // that is exactly that, neither "FC:" nor a longer one.
        const auto drawn = [](QWidget* w) {
            TextRecorder screen;
            w->render(&screen);
            return QLatin1Char('|') + screen.texts().join(QLatin1Char('|')) + QLatin1Char('|');
        };
        QString page;
        auto* tabs = enclosure->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            page += drawn(enclosure);
        }
        for (const char* expected : {"|Fc:|", "|Qtc:|", "|SPL:|", "|PORT V|", "|DRIVER|"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " in " + page));

        auto* list = window.findChild<DriverListWidget*>();
        list->refresh();
        list->findChild<QTableView*>(QStringLiteral("driverTable"))->selectAll();
        QString compare;
        // Has to exist before the slot is called, because the dialog is up during that call and
        // its texts are taken while it is open. If no dialog came up, compare would stay empty and
        // the checks below would fail.
        NextModal answer([&](QDialog* dialog) { compare = drawn(dialog); });
        QMetaObject::invokeMethod(list, "onCompareClicked");
        for (const char* expected : {"|Acme|", "|W8|", "|fs (Hz)|", "|mms (g)|", "|Znom (", "|BL (Tm)|", "|Close|"})
            QVERIFY2(compare.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " in " + compare));
    }

    // A hint or a message that comes up moves no control: a click aimed
    // before it lands where it was aimed.
    void hintsMoveNothing()
    {
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        const int lowQ = storeOneDriver(); // Qts 0.4: the closed-box hint shows
        int highQ = -1;
        {
            // The inner scope ends the database object's life before any window is built. The copy
            // goes in with id -1 as a new driver, and its id is read only after saveDriver().
            DriverDatabase db(QString{});
            QVERIFY(db.open());
            DriverRecord d = db.loadDriver(lowQ);
            d.id = -1;
            d.model = QStringLiteral("W8 high Q");
            // A closed box can only raise Q: from 0.4 it can reach the 0.707 that the hint speaks
            // of, from 0.9 it cannot.
            d.Qts = 0.9;
            d.Qes = 1.2;
            QVERIFY(db.saveDriver(d));
            highQ = d.id;
        }
        ScriptedPrompts prompts;
        QStringList faults;
        const auto placeOf = [](QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
        const auto places = [&](const QList<QWidget*>& controls) {
            QList<QRect> out;
            for (QWidget* w : controls)
                out << placeOf(w);
            return out;
        };

        // The DRIVER tab's alignment buttons under "Closed Qtc …".
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* enclosure = window.findChild<EnclosureWidget*>();
            // The high-Q model comes first, so the places are noted without the hint; adding the
            // low-Q one then brings it up in the same window, with the same buttons.
            enclosure->addDriverModel(highQ);
            QCoreApplication::processEvents();
            QList<QWidget*> buttons;
            for (QPushButton* b : enclosure->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Bessel") || b->text() == QStringLiteral("Butterworth"))
                    buttons << b;
            }
            QCOMPARE(buttons.size(), 2);
            const QList<QRect> before = places(buttons);
            enclosure->addDriverModel(lowQ);
            QCoreApplication::processEvents();
            bool hint = false;
            for (QLabel* l : enclosure->findChildren<QLabel*>())
                hint = hint || (l->isVisible() && l->text().startsWith(QStringLiteral("Closed Qtc 0.707: ")));
            // Unmoved buttons prove something only if the hint did come up.
            QVERIFY(hint);
            if (places(buttons) != before)
                faults << QStringLiteral("the alignment buttons move under the closed-box hint");
        }

        // The wizard's step 4 as the readings are typed.
        {
            TSWizard wizard;
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
            wizard.setField(QStringLiteral("Re"), 6.0);
            wizard.setField(QStringLiteral("rs"), 50.0);
            wizard.setField(QStringLiteral("vmeas"), 1.0);
            wizard.setField(QStringLiteral("Dd_mm"), 150.0);
            // next() leaves a page only when it is valid, which is why the readings above are set
            // before the walk to page 4.
            while (wizard.currentId() < 4)
                wizard.next();
            QCOMPARE(wizard.currentId(), 4);
            QWizardPage* page = wizard.currentPage();
            QCoreApplication::processEvents();
            QList<QWidget*> controls;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if (qobject_cast<QAbstractSpinBox*>(w) || w->inherits("ImpedanceDiagram"))
                    controls << w;
            }
            QCOMPARE(controls.size(), 5);
            const QList<QRect> before = places(controls);
            // The fields' column, which would take room from the diagram
            // in a larger font than the test's.
            QWidget* column = controls.last()->parentWidget();
            // The smallest size is compared as well as the places: text that grows can ask for
            // more room before anything moves.
            const QSize needs = column->minimumSizeHint();
            wizard.setField(QStringLiteral("fs"), 50.0);
            // With rs = 50, vmeas = 1 and this peak, Zmax is 50 × 0.9999 / (1 - 0.9999) = 499 950.
            // The two frequencies that follow suit the fs of 50: the square root of 40 × 62.5 is
            // 50.
            wizard.setField(QStringLiteral("Vpeak"), 0.9999); // the longest results: Zmax 499 950 Ω
            wizard.setField(QStringLiteral("f1"), 40.0);
            wizard.setField(QStringLiteral("f2"), 62.5);
            QCoreApplication::processEvents();
            if (places(controls) != before || column->minimumSizeHint() != needs)
                faults << QStringLiteral("the step-4 diagram or fields move as the readings are typed");
        }

        // The cabin dialog when a message replaces its note.
        {
            EnclosureWidget page(nullptr);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            auto* cabin = page.findChild<QComboBox*>(QStringLiteral("cabinCombo"));
            // The handler runs while the dialog is open, during the setCurrentIndex() below that
            // picks the last entry of the list. Events are processed first so that the layout is
            // settled before the places are noted.
            NextModal answer([&](QDialog* dialog) {
                QCoreApplication::processEvents();
                QList<QWidget*> controls;
                for (QWidget* w : dialog->findChildren<QWidget*>()) {
                    if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))
                        controls << w;
                }
                const QList<QRect> before = places(controls);
                // The places are relative to the dialog, so its size is compared too: growth at
                // the bottom edge could leave them unchanged.
                const QSize size = dialog->size();
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    if (b->text() == QStringLiteral("Add / update"))
                        b->click(); // no name yet: says so
                }
                QCoreApplication::processEvents();
                QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("cabinInfo"))->text(),
                         QStringLiteral("Give the environment a name first."));
                if (places(controls) != before || dialog->size() != size)
                    faults << QStringLiteral("the cabin dialog moves when its note changes");
            });
            cabin->setCurrentIndex(cabin->count() - 1);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Under a comma-decimal desktop the fields write numbers as the results,
    // the plots and the report do, with a point, and still read a typed comma.
    void oneDecimalSeparator()
    {
        // A failed check returns from the test at once; the guard still puts the locale back, so
        // later tests do not run with a decimal comma.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Called again after initTestCase(), so that the setup meets the German default; the
        // window is built afterwards and so under the result.
        configureApplication(*qApp);
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        const int id = storeOneDriver();
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* enclosure = window.findChild<EnclosureWidget*>();
        enclosure->addDriverModel(id);
        QCoreApplication::processEvents();
        QStringList texts;
        auto* tabs = enclosure->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            TextRecorder screen;
            enclosure->render(&screen);
            texts += screen.texts();
        }
        // A digit on both sides keeps the commas and full stops of sentences out. A thousands
        // comma as in "1,000" would be caught as well.
        const QRegularExpression comma(QStringLiteral("\\d,\\d"));
        const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
        QVERIFY2(texts.filter(comma).isEmpty(), qPrintable(texts.filter(comma).join(QLatin1Char('|'))));
        // This and the next check make sure that numbers were recorded at all, since an empty list
        // would pass the comma check.
        QVERIFY(texts.contains(QStringLiteral("30.00 L"))); // Vas, a field
        QVERIFY(!texts.filter(point).isEmpty());

        QDoubleSpinBox* box = nullptr; // BOX VOL, 40 L for a new model
        // The field is found by its unit, its starting value and being editable, so a starting
        // volume other than 40 leaves box null and the check below fails.
        for (QDoubleSpinBox* spin : enclosure->findChildren<QDoubleSpinBox*>()) {
            if (spin->suffix() == QStringLiteral(" L") && spin->value() == 40 && !spin->isReadOnly())
                box = spin;
        }
        QVERIFY(box);
        tabs->setCurrentIndex(1);
        // Typing replaces the selected number. "55,5" has to give 55.5; with the comma read as a
        // thousands mark it would be 555.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("55,5"));
        QCOMPARE(box->value(), 55.5);
    }

    void mainWindowOnScreen_data() { screenRows(); }
    void mainWindowOnScreen()
    {
        QFETCH(QRect, available);
        QSettings().clear();
        ScriptedPrompts prompts;
        MainWindow window;
        const int id = storeOneDriver();
        QVERIFY(id >= 0);
        auto* enclosure = window.findChild<EnclosureWidget*>();
        // Here the window exists before the driver is stored, so the list is refreshed before the
        // driver is added as a model.
        enclosure->refreshDriverList();
        enclosure->addDriverModel(id);
        QStringList faults = faultsOnScreen(&window);
        // Of the rows in screenRows() only 1920x1200 gets here; 1366 and 1280 free pixels across
        // are too few for a width of 1440.
        if (available.width() >= 1440) {
            // Where the usual sizes fit, nothing changes.
            QCOMPARE(window.size(), QSize(1440, 900));
            QCOMPARE(window.minimumSize(), QSize(1280, 800));
        }
        auto* stack = window.findChild<QStackedWidget*>();
        // Starts at 1 because faultsOnScreen() has already checked the page that the window opened
        // on. The fit is not repeated, so the other pages are checked in the window it left.
        for (int page = 1; page < stack->count(); ++page) {
            stack->setCurrentIndex(page);
            QCoreApplication::processEvents();
            for (const QString& fault : unreachableButtons(&window) + layoutFaults(&window))
                faults << QStringLiteral("page %1: ").arg(page) + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void dialogsOnScreen_data() { screenRows(); }
    void dialogsOnScreen()
    {
        QFETCH(QRect, available);
        QStringList faults;
        {
            AdvancedSettingsDialog dialog({});
            for (const QString& fault : faultsOnScreen(&dialog))
                faults << QStringLiteral("Advanced Settings: ") + fault;
        }
        {
            AboutDialog dialog;
            for (const QString& fault : faultsOnScreen(&dialog))
                faults << QStringLiteral("About: ") + fault;
        }
        {
            ScriptedPrompts prompts;
            TSWizard wizard;
            for (const QString& fault : faultsOnScreen(&wizard))
                faults << QStringLiteral("wizard: ") + fault;
            // Met by the 1920x1200 row alone, with 1173 free; the others have 741, 688 and 773,
            // less than the 800 asked for here.
            if (available.height() >= 1000)
                QCOMPARE(wizard.minimumSize(), QSize(760, 800));
            // faultsOnScreen() saw the start page only, so each page is now put through the button
            // and layout checks in the wizard as fitted.
            for (int id : wizard.pageIds()) {
                wizard.setStartId(id);
                wizard.restart();
                QCoreApplication::processEvents();
                for (const QString& fault : unreachableButtons(&wizard) + layoutFaults(&wizard))
                    faults << QStringLiteral("wizard page %1: ").arg(id) + fault;
            }
        }
        {
            ScriptedPrompts prompts;
            EnclosureWidget page(nullptr);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            auto* cabin = page.findChild<QComboBox*>(QStringLiteral("cabinCombo"));
            // The handler needs no sizes passed in: QFETCH looks them up in the running row, even
            // when called from inside a dialog.
            NextModal answer([&faults](QDialog* dialog) {
                for (const QString& fault : faultsOnScreen(dialog))
                    faults << QStringLiteral("cabin environments: ") + fault;
            });
            cabin->setCurrentIndex(cabin->count() - 1);
        }
        {
            QSettings().clear();
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
            for (int i = 0; i < 4; ++i)
                QVERIFY(storeOneDriver() >= 0);
            ScriptedPrompts prompts;
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(window.findChild<DriverListWidget*>()); // built once the window shows
            auto* list = window.findChild<DriverListWidget*>();
            list->findChild<QTableView*>(QStringLiteral("driverTable"))->selectAll();
            NextModal answer([&faults](QDialog* dialog) {
                for (const QString& fault : faultsOnScreen(dialog))
                    faults << QStringLiteral("Compare Drivers: ") + fault;
            });
            QMetaObject::invokeMethod(list, "onCompareClicked");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
KORVAN_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
