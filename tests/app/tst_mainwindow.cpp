/*
 * Drives the application's main window from outside, as a user would, with clicks, shortcuts and
 * typed text, or by emitting the signals its pages send, and then checks what it shows. A test
 * usually stores its drivers first, opens the window, makes views stale so that a refresh can be
 * seen, acts, and compares page, navigation marks, status bar and footer. Message boxes and file
 * choosers are answered from a script queued beforehand, and the recorded calls are checked as
 * well. Tests share settings, the theme and one database file on disk, so these are reset before
 * each test, and the window is destroyed after it.
 */
#include "app/guide.h"
#include "app/mainwindow.h"
#include "ui/theme.h"
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"
#include "library/driverdetailwidget.h"
#include "library/driverlistwidget.h"
#include "support/filefixtures.h"
#include "support/filemodes.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include "library/driverlistwidget_model.h"
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>

#include <sys/stat.h>

#include <memory>

namespace {

// Seeding, the reset in init() and the expected status texts all go through this path, so it has
// to name the file that the window opens by itself. It follows the application data folder, which
// depends on the home folder in use.
QString databasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("korvan_drivers.db"));
}

// Gives a record that counts as complete. The non-zero Vas gets it offered in the enclosure page's
// chooser (see driverChooserLabel), and the non-zero fs and the model let it be opened and edited
// (see missingDriverChangesNothing). Tests blank one value to leave that set.
DriverRecord stubDriver(const QString& make, const QString& model)
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.fs = 35.0;
    d.Qts = 0.4;
    d.Vas = 0.03;
    return d;
}

// Stores drivers before a window opens: the store allows one open
// connection at a time, and the window holds it for its whole life.
QList<int> seedDrivers(const QList<DriverRecord>& drivers)
{
    // One id per record, in the order given, so ids.at(1) belongs to the second driver. The list
    // stays empty when the database cannot be opened, which the callers that compare its size
    // notice.
    QList<int> ids;
    DriverDatabase db(QString{});
    if (!db.open())
        return ids;
    // Each record is copied on purpose: the id is read from the copy after the save, and the
    // caller's list stays const.
    for (DriverRecord d : drivers) {
        db.saveDriver(d);
        ids.append(d.id);
    }
    // Has to come before the return, as the window opened next needs the one connection for
    // itself.
    db.close();
    return ids;
}

// Receives the URLs that the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must be a slot, because QDesktopServices finds its handler by name at run time. The list
    // then shows both what was opened and how often.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// Qt Test runs all tests on one instance of this class. A name ending in _data() fills the table
// for the test of the same name, which then runs once per row, with init() before and cleanup()
// after each row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Created before the window and destroyed after it, so that a box raised while the window
    // starts or goes away still meets the script.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<MainWindow> window;
    // Ids from the latest seeding. It is not reset between tests, so a test assigns it before
    // reading it.
    QList<int> ids;

    // Call it after seeding and after writing any settings the window is to start with. It returns
    // void because QVERIFY leaves a function with a plain return. The window has to be active
    // before it goes on, as the keyboard and focus checks depend on that.
    void openWindow()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The pages other than the enclosure page follow the first paint.
        QTRY_VERIFY(window->findChild<DriverListWidget*>());
    }
    QStackedWidget* stack() const { return window->findChild<QStackedWidget*>(); }
    // Index of the shown page, as the tests below use it: 0 enclosure model, 1 driver list, 2
    // detail sheet, 3 quick entry, 4 datasheet. Page 2 has no shortcut and no sidebar entry of its
    // own.
    int page() const { return stack()->currentIndex(); }
    // Finds a page by its type, wherever it sits below the window. It gives null while the page
    // has not been built, so it is for use after openWindow().
    template <class T>
    T* pageOf() const
    {
        return window->findChild<T*>();
    }
    // The sidebar's buttons in child order, which the tests address by position: 0 enclosure
    // model, 1 driver database, 2 new entry, 4 the guide. Adding or reordering buttons shifts
    // these numbers.
    QList<QPushButton*> nav() const { return window->findChildren<QPushButton*>(QStringLiteral("sidebarNav")); }
    // Footer and subtitle share one object name and are told apart only by child order, the
    // subtitle coming first. A further label of that name after the footer would be taken for the
    // footer.
    QLabel* footer() const { return window->findChildren<QLabel*>(QStringLiteral("appSub")).last(); }
    QLabel* subtitle() const { return window->findChildren<QLabel*>(QStringLiteral("appSub")).first(); }
    QLabel* wordmark() const { return window->findChild<QLabel*>(QStringLiteral("appTitleInner")); }
    QWidget* sidebar() const { return window->findChild<QWidget*>(QStringLiteral("sidebar")); }
    QComboBox* chooser() const
    {
        return pageOf<EnclosureWidget>()->findChild<QComboBox*>(QStringLiteral("driverCombo"));
    }
    QTableView* table() const
    {
        return pageOf<DriverListWidget>()->findChild<QTableView*>(QStringLiteral("driverTable"));
    }
    int rowCount() const { return table()->model()->rowCount(); }
    // Empties the shown rows without touching the library, as a stale view.
    void staleTable() const
    {
        // The key is text that no library state is expected to produce, so the next refresh sees a
        // difference. The hex escape ends at the "s", which is not a hex digit. The cast relies on
        // the table showing this model directly, without a proxy in between.
        static_cast<DriverTableModel*>(table()->model())->apply(QStringLiteral("\x01stale"), nullptr);
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    QList<bool> checkedNav() const
    {
        // Kept const so that indexing does not detach the list. Only the three entries that mark a
        // page are read, in sidebar order.
        const auto buttons = nav();
        return {buttons[0]->isChecked(), buttons[1]->isChecked(), buttons[2]->isChecked()};
    }
    void clickTitle()
    {
        // The click goes to the label's parent, since the whole title area is what toggles the
        // sidebar, not just the text.
        QTest::mouseClick(window->findChild<QLabel*>(QStringLiteral("appTitleInner"))->parentWidget(), Qt::LeftButton);
    }

private slots:
    // Qt Test runs nothing further when this fails. That matters because init() deletes the data
    // folder recursively, and must not do so in a real home folder.
    void initTestCase()
    {
        // The test main gives each test program a home folder of its own.
        QVERIFY(databasePath().startsWith(QDir::tempPath()));
    }
    void init()
    {
        // Settings, theme and data folder outlive a window, so each is put back here. Without
        // this, a collapsed sidebar, the light theme or stored drivers would leak from one test
        // into the next.
        QSettings().clear();
        Theme::instance()->setMode(Theme::Mode::Dark);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        prompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup()
    {
        // The window goes first, which also gives up the database connection, and the prompts
        // follow once nothing is left that could ask.
        window.reset();
        prompts.reset();
    }

    void firstStart_data();
    void firstStart();
    void unopenableDatabase();
    void damagedOrReadOnlyDatabase_data();
    void damagedOrReadOnlyDatabase();
    void driverChooserLabel();
    void navigation_data();
    void navigation();
    void windowShortcuts();
    void newEntryMenu();
    void wizardRunsModally();
    void routing_data();
    void routing();
    void missingDriverChangesNothing();
    void deleteAsksFirst();
    void libraryChangeRefreshesEveryPage();
    void closeAsksAboutUnsavedWork_data();
    void closeAsksAboutUnsavedWork();
    void pagesAskBeforeClearingTypedValues_data();
    void pagesAskBeforeClearingTypedValues();
    void stateSurvivesRestart();
    void themeSwitchWhileCollapsed();
    void guideLookup();
    void educateOpensGuide();
    void iconCompiledIn();
};

void TestMainWindow::firstStart_data()
{
    // Three counts, because the text has a singular: 0 and 2 take "drivers", 1 takes "driver".
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("footerCount");
    QTest::newRow("empty") << 0 << "Database: 0 drivers";
    QTest::newRow("one") << 1 << "Database: 1 driver";
    QTest::newRow("two") << 2 << "Database: 2 drivers";
}

void TestMainWindow::firstStart()
{
    QFETCH(int, drivers);
    QFETCH(QString, footerCount);
    QList<DriverRecord> records;
    // Models W0, W1 and so on keep the records apart, so that they count as different drivers.
    for (int i = 0; i < drivers; ++i)
        records.append(stubDriver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i)));
    QCOMPARE(seedDrivers(records).size(), drivers);

    openWindow();
    QVERIFY(prompts->calls.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Korvan – Thiele/Small Parameter Manager"));
    // With the settings cleared in init(), these are the sizes of a first start and not restored
    // ones.
    QCOMPARE(window->size(), QSize(1440, 900));
    QCOMPARE(window->minimumSize(), QSize(1280, 800));
    QCOMPARE(page(), 0);
    QCOMPARE(sidebar()->width(), 210);
    // "Database: " is ten characters long, so mid(10) leaves "1 driver" for the brackets of the
    // status text.
    QCOMPARE(checkedNav(), (QList<bool>{true, false, false}));
    // "Database: 1 driver" -> "(1 driver)": the bar counts as the footer does.
    QCOMPARE(status(), QStringLiteral("Database open: %1  (%2)").arg(databasePath(), footerCount.mid(10)));
    QCOMPARE(footer()->text(), footerCount + QStringLiteral("\nkorvan_drivers.db"));
    // One row more than there are drivers, for the manual entry. The stubs all have a Vas, so none
    // is left out.
    QCOMPARE(chooser()->count(), 1 + drivers);
    QCOMPARE(rowCount(), drivers);
}

void TestMainWindow::unopenableDatabase()
{
    // A folder where the database file should be cannot be opened as one.
    QVERIFY(QDir().mkpath(databasePath()));
    openWindow();

    // Exactly one box: the failure is reported once, and the pages do not complain again on their
    // own.
    QCOMPARE(prompts->calls.size(), 1);
    const ScriptedPrompts::Call& box = prompts->calls.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Database error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open driver database:\n")), qPrintable(box.text));
    // Text must follow the fixed first line. The reason itself is not compared, only that one is
    // given.
    QVERIFY(box.text.size() > QStringLiteral("Cannot open driver database:\n").size());
    // No parent, unlike the boxes raised later, which name the window as theirs.
    QCOMPARE(box.parent, nullptr);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    QCOMPARE(status(), QStringLiteral("Database not open"));
    QCOMPARE(footer()->text(), QStringLiteral("Database not open\nkorvan_drivers.db"));
    // The window carries on: pages work on the closed database.
    QCOMPARE(chooser()->count(), 1);
    // The shortcut still works here, and the list page comes up empty. Selecting a driver then
    // finds no record, so the page has to stay at 1 instead of moving to the detail sheet at 2.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(page(), 1);
    QCOMPARE(rowCount(), 0);
    emit pageOf<DriverListWidget>()->driverSelected(1);
    QCOMPARE(page(), 1);
}

void TestMainWindow::damagedOrReadOnlyDatabase_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("damaged file") << true;
    QTest::newRow("read-only folder") << false;
}

void TestMainWindow::damagedOrReadOnlyDatabase()
{
    QFETCH(bool, damaged);
    QList<DriverRecord> records;
    // The damaged case needs a file of many pages, so that some rows are lost and others survive.
    // The notes are 35 characters repeated 8 times, 280 per driver, or about 84,000 characters
    // over 300 drivers. For the read-only case two plain rows are enough.
    for (int i = 0; i < (damaged ? 300 : 2); ++i) {
        DriverRecord d = stubDriver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i));
        d.notes = QStringLiteral("Measured on the bench in free air. ").repeated(8);
        records.append(d);
    }
    ids = seedDrivers(records);
    QCOMPARE(ids.size(), records.size());
    const QString folder = QFileInfo(databasePath()).absolutePath();
    // A read-only folder proves something only for a user whom file modes bind, so that row is
    // skipped otherwise. The damaged row does not depend on modes and runs either way.
    FileModesBind modes;
    if (damaged)
        QVERIFY(damageMiddlePages(databasePath()));
    else if (!modes.ok())
        QSKIP("File modes cannot be made to bind for this user.");
    else
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    // Taken after the damage is done, so that a later difference can only come from the window.
    const QByteArray before = fileHash(databasePath());

    openWindow();
    // The messages put the path in curly quotes, while the status bar shows it bare. Hence path
    // for the boxes and databasePath() for the bar.
    const QString path = QStringLiteral("“%1”").arg(databasePath());
    if (damaged) {
        // Told at start, naming the file; the readable drivers are shown.
        QCOMPARE(prompts->calls.size(), 1);
        QCOMPARE(prompts->calls.first().icon, QMessageBox::Warning);
        QCOMPARE(prompts->calls.first().title, QStringLiteral("Database error"));
        QCOMPARE(prompts->calls.first().text,
                 QStringLiteral("The driver database %1 is damaged.\n\nThe drivers that could still be read are shown "
                                "and can be exported to CSV, but nothing can be saved or deleted until the file is "
                                "replaced.")
                     .arg(path));
        // Every count shown is of the drivers listed, and the rest are counted.
        const int shown = rowCount();
        // Both bounds are needed. No rows would mean that nothing could be rescued, and all 300
        // would mean that the damage hit no driver.
        QVERIFY(shown > 0);
        QVERIFY(shown < 300);
        // The status text must account for every stored driver: with 280 rows shown it has to
        // report 20 that could not be read.
        const int missing = 300 - shown;
        QCOMPARE(status(), QStringLiteral("Database open, damaged, read-only: %1  (%2 drivers; %3 drivers could not be "
                                          "read)")
                               .arg(databasePath())
                               .arg(shown)
                               .arg(missing));
        QCOMPARE(footer()->text(),
                 QStringLiteral("Database: %1 drivers\n(damaged, read-only)\nkorvan_drivers.db").arg(shown));
    } else {
        // A read-only folder is no reason for a box at start. Only the status bar and the footer
        // tell of it.
        QVERIFY(prompts->calls.isEmpty());
        QCOMPARE(rowCount(), 2);
        QCOMPARE(status(), QStringLiteral("Database open, read-only: %1  (2 drivers)").arg(databasePath()));
        QCOMPARE(footer()->text(), QStringLiteral("Database: 2 drivers\n(read-only)\nkorvan_drivers.db"));
    }

    // A delete from the detail sheet is refused before its question.
    const int id = table()->model()->index(0, 0).data(Qt::UserRole).toInt();
    // Opens the sheet of a driver that is really listed, since in the damaged case an id from the
    // seeding may belong to a lost row.
    emit pageOf<DriverListWidget>()->driverSelected(id);
    QCOMPARE(page(), 2);
    prompts->calls.clear();
    // A Yes is queued so that a question, if one came, would be agreed to. The single critical box
    // below then shows that the refusal came before any question.
    prompts->buttonAnswers = {QMessageBox::Yes};
    emit pageOf<DriverDetailWidget>()->deleteRequested(id);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls.first().icon, QMessageBox::Critical);
    QCOMPARE(prompts->calls.first().title, QStringLiteral("Delete driver"));
    // The three-argument arg() fills all markers in one pass, so a percent sign in the path is not
    // taken for a marker. With "read-only" the last marker becomes empty and the sentence ends in
    // "saved or deleted."
    QCOMPARE(prompts->calls.first().text,
             QStringLiteral("Cannot delete the driver:\nThe driver database %1 is %2, so nothing can be saved or "
                            "deleted%3.")
                 .arg(path, damaged ? QStringLiteral("damaged") : QStringLiteral("read-only"),
                      damaged ? QStringLiteral(" until the file is replaced") : QString()));
    QCOMPARE(page(), 2);

    // The window is closed before the hash is taken, so that anything written while the database
    // closes is caught as well.
    window.reset();
    QCOMPARE(fileHash(databasePath()), before);
    // The folder needs its write permission back, or the next init() could not remove what is in
    // it.
    chmod(QFile::encodeName(folder).constData(), 0700);
}

void TestMainWindow::driverChooserLabel()
{
    DriverRecord noVas = stubDriver(QStringLiteral("Acme"), QStringLiteral("NoVas"));
    noVas.Vas = 0;
    // The names hold %3 and %4 on purpose. A label built with chained arg() calls would take them
    // for markers and put the numbers inside the names. They must come out untouched, next to fs
    // with one decimal and Qts with three.
    ids = seedDrivers({stubDriver(QStringLiteral("Ac%3me"), QStringLiteral("W%4")), noVas});
    openWindow();
    // The manual row first; a driver without Vas cannot be modelled.
    QCOMPARE(chooser()->count(), 2);
    QCOMPARE(chooser()->itemText(0), QStringLiteral("(manual entry)"));
    // The manual row carries -1, which keeps it apart from the database ids in the other rows.
    QCOMPARE(chooser()->itemData(0).toInt(), -1);
    QCOMPARE(chooser()->itemText(1), QStringLiteral("Ac%3me W%4  (fₛ=35.0, Qts=0.400)"));
    QCOMPARE(chooser()->itemData(1).toInt(), ids.at(0));
}

void TestMainWindow::navigation_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<bool>>("checked");
    // Both entry pages, 3 and 4, light the third button, so only three patterns are needed for
    // four targets.
    const QList<bool> first{true, false, false};
    const QList<bool> second{false, true, false};
    const QList<bool> third{false, false, true};
    QTest::newRow("Ctrl+1") << "Ctrl+1" << 0 << first;
    QTest::newRow("Ctrl+2") << "Ctrl+2" << 1 << second;
    // The shortcut number matches the page index here only because the detail sheet takes index 2.
    // Ctrl+1 and Ctrl+2 lead to pages 0 and 1.
    QTest::newRow("Ctrl+3") << "Ctrl+3" << 3 << third;
    QTest::newRow("Ctrl+4") << "Ctrl+4" << 4 << third;
    QTest::newRow("entry Enclosure Model") << "nav0" << 0 << first;
    QTest::newRow("entry Driver Database") << "nav1" << 1 << second;
}

void TestMainWindow::navigation()
{
    QFETCH(QString, how);
    QFETCH(int, target);
    QFETCH(QList<bool>, checked);
    ids = seedDrivers({stubDriver(QStringLiteral("Acme"), QStringLiteral("W8"))});
    openWindow();

    // Make every page stale, so the refresh on the way is visible.
    chooser()->clear();
    staleTable();
    // Text set by code counts as unsaved input too. Pages 3 and 4 are both made dirty, but only
    // the one that is opened, and so cleared, may ask.
    pageOf<QuickEntryWidget>()->findChild<QLineEdit*>(QStringLiteral("quickMake"))->setText(QStringLiteral("old"));
    pageOf<DatasheetEntryWidget>()
        ->findChild<QLineEdit*>(QStringLiteral("datasheetMake"))
        ->setText(QStringLiteral("old"));
    // Start from another page than the target, with one of its text fields
    // focused: the shortcuts act on the whole window.
    stack()->setCurrentIndex(target == 3 ? 4 : 3);
    auto* field = stack()->currentWidget()->findChild<QLineEdit*>();
    field->setFocus();
    QVERIFY(field->hasFocus());

    // The stale text counts as typed: clearing it is agreed to first.
    if (target >= 3)
        prompts->buttonAnswers << QMessageBox::Discard;
    if (how.startsWith(QLatin1String("nav"))) {
        // "nav1" gives position 1 in the sidebar: what follows the first three characters is the
        // index.
        QTest::mouseClick(nav().at(how.mid(3).toInt()), Qt::LeftButton);
    } else {
        const QKeySequence keys(how);
        QTest::keySequence(window.get(), keys);
    }
    QCOMPARE(page(), target);
    QCOMPARE(checkedNav(), checked);
    // One question for the entry pages, none for pages 0 and 1. Leaving a page with typed text is
    // free, and only clearing it needs consent.
    QCOMPARE(prompts->calls.size(), target >= 3 ? 1 : 0);

    switch (target) {
    // Each case undoes its own staleness: two chooser rows are the manual entry and the one
    // driver, one table row is that driver, and an empty make field is a cleared form.
    case 0: QCOMPARE(chooser()->count(), 2); break;
    case 1: QCOMPARE(rowCount(), 1); break;
    case 3:
        QVERIFY(pageOf<QuickEntryWidget>()->findChild<QLineEdit*>(QStringLiteral("quickMake"))->text().isEmpty());
        break;
    case 4:
        QVERIFY(
            pageOf<DatasheetEntryWidget>()->findChild<QLineEdit*>(QStringLiteral("datasheetMake"))->text().isEmpty());
        break;
    }

    // The new page's first field has the focus: typing goes there, and a
    // space presses no button.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && stack()->currentWidget()->isAncestorOf(focused));
    QVERIFY2(!qobject_cast<QAbstractButton*>(focused), focused->metaObject()->className());
    // On a focused button a space would act as a click and might change the page. In a text field
    // it just becomes the first character, which is why the texts compared below begin with a
    // space.
    QTest::keyClick(focused, Qt::Key_Space);
    QCOMPARE(page(), target);
    QCOMPARE(checkedNav(), checked);
    if (target == 1) {
        QCOMPARE(focused, pageOf<DriverListWidget>()->findChild<QLineEdit*>());
        QTest::keyClicks(focused, QStringLiteral("W8"));
        QCOMPARE(qobject_cast<QLineEdit*>(focused)->text(), QStringLiteral(" W8"));
        // The search for " W8" still finds the driver, so the leading space does not count in the
        // filter.
        QCOMPARE(rowCount(), 1);
        qobject_cast<QLineEdit*>(focused)->clear();
    } else if (target >= 3) {
        QTest::keyClicks(focused, QStringLiteral("Acme"));
        const char* make = target == 3 ? "quickMake" : "datasheetMake";
        QCOMPARE(stack()->currentWidget()->findChild<QLineEdit*>(QLatin1String(make))->text(), QStringLiteral(" Acme"));
    }

    // Clicking the entry of the current page again leaves it checked.
    if (target <= 1) {
        // A checkable button normally toggles when clicked. The mark has to stay, as the page has
        // not changed.
        QTest::mouseClick(nav().at(target), Qt::LeftButton);
        QCOMPARE(checkedNav(), checked);
    }
}

// The dialogs behind Ctrl+, and F1 are not observable from here, so the
// window's own shortcuts are checked for their keys and their reach.
void TestMainWindow::windowShortcuts()
{
    openWindow();
    QStringList keys;
    // Direct children only, so that shortcuts belonging to the pages or their widgets are not
    // counted as the window's own.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
        keys.append(shortcut->key().toString(QKeySequence::PortableText));
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
    }
    // The order in which the shortcuts were created does not matter. After sorting, the comma
    // comes before the digits, and "Ctrl" before "F1".
    keys.sort();
    QCOMPARE(keys, (QStringList{"Ctrl+,", "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "F1"}));
}

void TestMainWindow::newEntryMenu()
{
    openWindow();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("sidebarMenu"));
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // Qt shows what follows the tab as the shortcut column. The menu gives the keys as plain text,
    // so this list and the one in windowShortcuts have to agree.
    QCOMPARE(texts,
             (QStringList{QStringLiteral("⚡  Quick Measurement\tCtrl+3"), QStringLiteral("🔬  Guided Wizard\tCtrl+5"),
                          QStringLiteral("-"), QStringLiteral("📋  Manual / Datasheet\tCtrl+4")}));

    // Opened and closed without a choice: the marks stay as they were.
    QTimer::singleShot(50, menu, &QMenu::close);
    QTest::mouseClick(nav().at(2), Qt::LeftButton);
    QCOMPARE(page(), 0);
    QCOMPARE(checkedNav(), (QList<bool>{true, false, false}));

    // The separator takes index 2, so the datasheet action is at 3 and not at 2.
    menu->actions().at(0)->trigger();
    QCOMPARE(page(), 3);
    menu->actions().at(3)->trigger();
    QCOMPARE(page(), 4);
    QCOMPARE(checkedNav(), (QList<bool>{false, false, true}));
}

void TestMainWindow::wizardRunsModally()
{
    openWindow();
    QSettings().setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));

    // Cancelled: nothing changes. A focused text field does not keep the
    // window's shortcut from starting the wizard.
    stack()->setCurrentIndex(3);
    auto* field = pageOf<QuickEntryWidget>()->findChild<QLineEdit*>(QStringLiteral("quickModel"));
    field->setFocus();
    QVERIFY(field->hasFocus());
    // Has to be set up before the keys are sent: the modal dialog blocks keySequence until
    // something closes it.
    NextModal answer([](QDialog* modal) { modal->reject(); });
    QTest::keySequence(field, QKeySequence(QStringLiteral("Ctrl+5")));
    QVERIFY(answer.seen());
    QCOMPARE(page(), 3);

    // Finished: the datasheet is filled and current when the wizard closes.
    // (Without a window manager nothing hands the activation back.)
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QString title;
    // The title is read while the wizard is open, since it may be gone afterwards. accept()
    // finishes it at once, without a walk through its pages.
    NextModal finished([&title](QDialog* modal) {
        title = modal->windowTitle();
        if (auto* wizard = qobject_cast<TSWizard*>(modal))
            wizard->accept();
    });
    QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+5")));
    QVERIFY(finished.seen());
    QCOMPARE(title, QStringLiteral("Korvan – T/S Parameter Wizard"));
    QCOMPARE(page(), 4);
    // The keyboard carries on in the datasheet's first field.
    QCOMPARE(window->focusWidget(),
             pageOf<DatasheetEntryWidget>()->findChild<QLineEdit*>(QStringLiteral("datasheetMake")));
    // A dialog released with deleteLater() stays a child of the window until this event is
    // handled. Delivering it here makes the next check show whether the wizard was really let go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window->findChildren<TSWizard*>().isEmpty());
}

void TestMainWindow::routing_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("target");
    QTest::newRow("list driverSelected") << "list.driverSelected" << 2;
    QTest::newRow("list editRequested") << "list.editRequested" << 4;
    QTest::newRow("list useRequested") << "list.useRequested" << 0;
    QTest::newRow("detail editRequested") << "detail.editRequested" << 4;
    QTest::newRow("detail useRequested") << "detail.useRequested" << 0;
    QTest::newRow("detail reopenQuickRequested") << "detail.reopenQuickRequested" << 3;
    QTest::newRow("quick recordCalculated") << "quick.recordCalculated" << 4;
    QTest::newRow("datasheet driverSaved") << "datasheet.driverSaved" << 2;
    // A save that reports -1 names no driver, so the target is the page the test starts from.
    QTest::newRow("datasheet driverSaved -1") << "datasheet.driverSavedNone" << 3;
    QTest::newRow("enclosure editDriverRequested") << "enclosure.editDriverRequested" << 4;
}

void TestMainWindow::routing()
{
    QFETCH(QString, signal);
    QFETCH(int, target);
    ids = seedDrivers({stubDriver(QStringLiteral("Acme"), QStringLiteral("W8")),
                       stubDriver(QStringLiteral("Brand"), QStringLiteral("T25"))});
    QCOMPARE(ids.size(), 2);
    // The second driver is used, so that a page that simply loaded the first one would show "Acme"
    // and fail.
    const int id = ids.at(1);
    openWindow();
    // Page 3 is the start because it has no part in most routes. For the route that does end
    // there, the filled field below is the proof, not the page number.
    stack()->setCurrentIndex(3);
    // Stale views, so that a refresh on the way shows.
    chooser()->clear();
    staleTable();
    window->statusBar()->showMessage(QStringLiteral("stale"));

    auto* list = pageOf<DriverListWidget>();
    auto* detail = pageOf<DriverDetailWidget>();
    // Never stored, so the datasheet can get "Calc" only from the record that the signal carries,
    // and not from a lookup.
    DriverRecord calculated = stubDriver(QStringLiteral("Calc"), QStringLiteral("Q1"));
    if (signal == QLatin1String("list.driverSelected"))
        emit list->driverSelected(id);
    else if (signal == QLatin1String("list.editRequested"))
        emit list->editRequested(id);
    else if (signal == QLatin1String("list.useRequested"))
        emit list->useRequested(id);
    else if (signal == QLatin1String("detail.editRequested"))
        emit detail->editRequested(id);
    else if (signal == QLatin1String("detail.useRequested"))
        emit detail->useRequested(id);
    else if (signal == QLatin1String("detail.reopenQuickRequested"))
        emit detail->reopenQuickRequested(id);
    else if (signal == QLatin1String("quick.recordCalculated"))
        emit pageOf<QuickEntryWidget>()->recordCalculated(calculated);
    else if (signal == QLatin1String("datasheet.driverSaved"))
        emit pageOf<DatasheetEntryWidget>()->driverSaved(id);
    else if (signal == QLatin1String("datasheet.driverSavedNone"))
        emit pageOf<DatasheetEntryWidget>()->driverSaved(-1);
    else if (signal == QLatin1String("enclosure.editDriverRequested"))
        emit pageOf<EnclosureWidget>()->editDriverRequested(id);
    else
        QFAIL("unknown signal");

    QCOMPARE(page(), target);
    // No form holds typed values yet, so none of the routes has a reason to ask.
    QVERIFY(prompts->calls.isEmpty());
    const auto text = [this](const char* name) {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    switch (target) {
    case 0:
        // The chooser was refilled before the model was added for the driver.
        QCOMPARE(chooser()->count(), 3);
        QCOMPARE(chooser()->currentData().toInt(), id);
        break;
    case 2:
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("detailMake"))->text(), QStringLiteral("Brand"));
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("detailModel"))->text(), QStringLiteral("T25"));
        break;
    case 4:
        QCOMPARE(text("datasheetMake"),
                 signal.startsWith(QLatin1String("quick")) ? QStringLiteral("Calc") : QStringLiteral("Brand"));
        break;
    case 3:
        // Two rows end on page 3. Only the one from the detail sheet loads a driver, while the -1
        // save leaves the form as it was.
        if (signal.startsWith(QLatin1String("detail")))
            QCOMPARE(text("quickModel"), QStringLiteral("T25"));
        break;
    }
}

void TestMainWindow::missingDriverChangesNothing()
{
    DriverRecord noModel = stubDriver(QStringLiteral("Acme"), QString());
    DriverRecord noFs = stubDriver(QStringLiteral("Acme"), QStringLiteral("Z"));
    noFs.fs = 0;
    ids = seedDrivers({noModel, noFs});
    openWindow();
    stack()->setCurrentIndex(1);
    // Three ids that must lead nowhere: a record with an empty model, one with fs 0, and 999,
    // which was never seeded. Each goes through select, edit and reopen, and the list page has to
    // stay in view.
    for (int id : {ids.at(0), ids.at(1), 999}) {
        emit pageOf<DriverListWidget>()->driverSelected(id);
        emit pageOf<DriverListWidget>()->editRequested(id);
        emit pageOf<DriverDetailWidget>()->reopenQuickRequested(id);
        QCOMPARE(page(), 1);
    }
}

void TestMainWindow::deleteAsksFirst()
{
    ids = seedDrivers({stubDriver(QStringLiteral("Acme"), QStringLiteral("W8")),
                       stubDriver(QStringLiteral("Brand"), QStringLiteral("T25"))});
    const int id = ids.at(0);
    openWindow();
    emit pageOf<DriverListWidget>()->driverSelected(id);
    QCOMPARE(page(), 2);
    auto* detail = pageOf<DriverDetailWidget>();

    // No comes first, so that the second round also shows that a refused delete left the driver in
    // place and can be asked again.
    prompts->buttonAnswers = {QMessageBox::No};
    emit detail->deleteRequested(id);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(prompts->calls[0].text, QStringLiteral("Permanently delete  Acme W8?"));
    QCOMPARE(prompts->calls[0].parent, window.get());
    QCOMPARE(prompts->calls[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(page(), 2);
    QCOMPARE(rowCount(), 2);

    prompts->buttonAnswers = {QMessageBox::Yes};
    emit detail->deleteRequested(id);
    // The sheet of a deleted driver has nothing to show, so the window goes back to the list. The
    // sheet itself is cleared to dashes, not left with the old names.
    QCOMPARE(page(), 1);
    QCOMPARE(rowCount(), 1);
    QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("detailMake"))->text(), QStringLiteral("–"));
    QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("detailModel"))->text(), QStringLiteral("–"));
    QCOMPARE(status(), QStringLiteral("Database open: %1  (1 driver)").arg(databasePath()));
    QCOMPARE(footer()->text(), QStringLiteral("Database: 1 driver\nkorvan_drivers.db"));
}

void TestMainWindow::libraryChangeRefreshesEveryPage()
{
    ids = seedDrivers({stubDriver(QStringLiteral("Acme"), QStringLiteral("W8")),
                       stubDriver(QStringLiteral("Brand"), QStringLiteral("T25"))});
    const int id = ids.at(1);
    openWindow();
    // Opened through edit, so that the save changes the stored driver. The count therefore stays
    // at 2 below instead of growing to 3.
    emit pageOf<DriverListWidget>()->editRequested(id);
    QCOMPARE(page(), 4);
    // Stale views, so that a refresh on the way shows.
    chooser()->clear();
    staleTable();
    window->statusBar()->showMessage(QStringLiteral("stale"));

    // A real save, so that the library's own notice is what refreshes.
    window->findChild<QLineEdit*>(QStringLiteral("datasheetModel"))->setText(QStringLiteral("T26"));
    QPushButton* save = nullptr;
    for (QPushButton* button : pageOf<DatasheetEntryWidget>()->findChildren<QPushButton*>())
        if (button->text().trimmed() == QLatin1String("Save to Database"))
            save = button;
    QVERIFY(save);
    save->click();

    QVERIFY(prompts->calls.isEmpty());
    QCOMPARE(page(), 2);
    QCOMPARE(status(), QStringLiteral("Database open: %1  (2 drivers)").arg(databasePath()));
    QCOMPARE(rowCount(), 2);
    // Column 1 holds the model. The rows are searched as a whole because their order may change
    // with the new name.
    QStringList models;
    for (int row = 0; row < rowCount(); ++row)
        models << table()->model()->index(row, 1).data().toString();
    QVERIFY2(models.contains(QStringLiteral("T26")), qPrintable(models.join(QLatin1Char(','))));

    // The hidden enclosure page refills its chooser once it is shown, by
    // whatever way it comes into view.
    QCOMPARE(chooser()->count(), 0);
    stack()->setCurrentIndex(0);
    QCOMPARE(chooser()->count(), 3);
    // Greater than 0 rules out two results at once: -1 for not found, and row 0, which is the
    // manual entry.
    QVERIFY(chooser()->findText(QStringLiteral("T26"), Qt::MatchContains) > 0);
}

void TestMainWindow::closeAsksAboutUnsavedWork_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // what the project chooser answers
    QTest::addColumn<bool>("closes");

    QTest::newRow("nothing unsaved") << "none" << int(QMessageBox::NoButton) << QString() << true;
    QTest::newRow("models, Cancel") << "models" << int(QMessageBox::Cancel) << QString() << false;
    // NoButton means that no answer is queued. With models at stake that stands for a box closed
    // without a choice, and the window must stay open, just as after Cancel.
    QTest::newRow("models, box closed") << "models" << int(QMessageBox::NoButton) << QString() << false;
    QTest::newRow("models, Discard") << "models" << int(QMessageBox::Discard) << QString() << true;
    QTest::newRow("models, Save") << "models" << int(QMessageBox::Save) << "kept.kvproj" << true;
    // An empty path is a cancelled file chooser, and a path in a folder that does not exist makes
    // the save fail. In both cases the work is not on disk, so the window must not close.
    QTest::newRow("models, Save cancelled") << "models" << int(QMessageBox::Save) << QString() << false;
    QTest::newRow("models, Save failed") << "models" << int(QMessageBox::Save) << "no/such/folder/x.kvproj" << false;
    QTest::newRow("datasheet, Cancel") << "datasheet" << int(QMessageBox::Cancel) << QString() << false;
    QTest::newRow("datasheet, Discard") << "datasheet" << int(QMessageBox::Discard) << QString() << true;
    QTest::newRow("quick, Cancel") << "quick" << int(QMessageBox::Cancel) << QString() << false;
    QTest::newRow("quick, Discard") << "quick" << int(QMessageBox::Discard) << QString() << true;
}

void TestMainWindow::closeAsksAboutUnsavedWork()
{
    QFETCH(QString, work);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    ids = seedDrivers({stubDriver(QStringLiteral("Acme"), QStringLiteral("W8"))});
    openWindow();
    // A new, empty folder for each row, so a project file found in it later was written by this
    // close.
    QTemporaryDir dir;
    if (work == QLatin1String("models"))
        emit pageOf<DriverListWidget>()->useRequested(ids.at(0));
    else if (work == QLatin1String("datasheet"))
        window->findChild<QLineEdit*>(QStringLiteral("datasheetModel"))->setText(QStringLiteral("typed"));
    else if (work == QLatin1String("quick"))
        window->findChild<QLineEdit*>(QStringLiteral("quickModel"))->setText(QStringLiteral("typed"));
    // Answers are queued before close(), because the question is asked inside that call.
    if (answer != QMessageBox::NoButton)
        prompts->buttonAnswers << QMessageBox::StandardButton(answer);
    if (answer == QMessageBox::Save)
        prompts->fileAnswers << (saveAs.isEmpty() ? QString() : dir.filePath(saveAs));

    QCOMPARE(window->close(), closes);
    // A close that is refused has to leave the window visible and in use. An accepted one only
    // hides it, as the object lives until cleanup().
    QCOMPARE(window->isVisible(), !closes);

    // Only the unsaved-work question is counted. A failed save may raise a box of its own, which
    // must not spoil the count.
    QList<ScriptedPrompts::Call> questions;
    for (const ScriptedPrompts::Call& call : prompts->calls) {
        if (call.title == QLatin1String("Unsaved changes"))
            questions << call;
    }
    QCOMPARE(questions.size(), work == QLatin1String("none") ? 0 : 1);
    if (!questions.isEmpty()) {
        const bool models = work == QLatin1String("models");
        // Models can be written to a project file, so Save is offered for them. Typed form values
        // can only be dropped or kept.
        QCOMPARE(questions.first().buttons, models ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                                                   : QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(questions.first().defaultButton, QMessageBox::Cancel);
    }
    if (work == QLatin1String("models")) {
        // Kept open, the page still holds its model; saved, the file holds it.
        if (!closes)
            QCOMPARE(pageOf<EnclosureWidget>()->findChild<QListWidget*>()->count(), 1);
        // True for a single row, "models, Save". A discarded, cancelled or failed save must leave
        // no file of this name.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("kept.kvproj"))), saveAs == QLatin1String("kept.kvproj"));
    }
    if (work == QLatin1String("datasheet") && !closes)
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("datasheetModel"))->text(), QStringLiteral("typed"));
}

void TestMainWindow::pagesAskBeforeClearingTypedValues_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");

    // Six actions with two answers each make twelve rows. The texts are more than labels: the test
    // picks its steps from how they begin and from "quick page" within them.
    for (const char* action :
         {"Ctrl+4 on a typed datasheet", "Ctrl+3 on a typed quick page", "wizard over a typed datasheet",
          "quick result over a typed datasheet", "edit over a typed datasheet", "reopen over a typed quick page"}) {
        QTest::newRow(qPrintable(QString::fromLatin1(action) + QStringLiteral(", Cancel")))
            << QString::fromLatin1(action) << int(QMessageBox::Cancel);
        QTest::newRow(qPrintable(QString::fromLatin1(action) + QStringLiteral(", Discard")))
            << QString::fromLatin1(action) << int(QMessageBox::Discard);
    }
}

void TestMainWindow::pagesAskBeforeClearingTypedValues()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    ids = seedDrivers({stubDriver(QStringLiteral("Brand"), QStringLiteral("T25"))});
    openWindow();
    // "quick result over a typed datasheet" does not contain "quick page", so its typed field is
    // the datasheet's, as it should be.
    const bool quick = action.contains(QLatin1String("quick page"));
    auto* typedField = window->findChild<QLineEdit*>(quick ? QStringLiteral("quickModel")
                                                           : QStringLiteral("datasheetModel"));
    stack()->setCurrentIndex(quick ? 3 : 4);
    typedField->setText(QStringLiteral("typed"));
    // Moving to the list shows that the typed text survives on a hidden page. It also gives a page
    // number that a wrongly made move would change.
    stack()->setCurrentIndex(1);
    prompts->buttonAnswers << QMessageBox::StandardButton(answer);
    const bool discard = answer == QMessageBox::Discard;

    if (action.startsWith(QLatin1String("Ctrl+"))) {
        // The first six characters are the shortcut itself, as in "Ctrl+4".
        QTest::keySequence(window.get(), QKeySequence(action.left(6)));
    } else if (action.startsWith(QLatin1String("wizard"))) {
        // With Discard the wizard must appear, and with Cancel it must not. MayCome lets its
        // absence pass, so that the check of seen() below can decide.
        NextModal wizard([](QDialog* modal) { modal->reject(); }, discard ? NextModal::MustCome : NextModal::MayCome);
        QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+5")));
        // The question comes before the wizard, which opens only when the
        // form may be replaced; cancelled, the wizard leaves the form alone.
        QCOMPARE(wizard.seen(), discard);
        // Holds for Discard too. Agreeing only lets the wizard open, and the form is replaced when
        // the wizard is finished, which reject() prevents.
        QCOMPARE(typedField->text(), QStringLiteral("typed"));
        QCOMPARE(page(), 1);
        QCOMPARE(prompts->calls.size(), 1);
        return;
    } else if (action.startsWith(QLatin1String("quick result"))) {
        // A result comes from the quick page, so that page is shown first. This is why a cancelled
        // row expects page 3 here and page 1 elsewhere.
        stack()->setCurrentIndex(3);
        emit pageOf<QuickEntryWidget>()->recordCalculated(stubDriver(QStringLiteral("Calc"), QStringLiteral("Q1")));
    } else if (action.startsWith(QLatin1String("edit"))) {
        emit pageOf<DriverListWidget>()->editRequested(ids.at(0));
    } else {
        emit pageOf<DriverDetailWidget>()->reopenQuickRequested(ids.at(0));
    }

    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls.first().title, QStringLiteral("Unsaved changes"));
    QCOMPARE(prompts->calls.first().defaultButton, QMessageBox::Cancel);
    if (!discard) {
        // Nothing changes: the typed value stays, the page stays.
        QCOMPARE(typedField->text(), QStringLiteral("typed"));
        QCOMPARE(page(), action.startsWith(QLatin1String("quick result")) ? 3 : 1);
        return;
    }
    // What replaces the text depends on the action: an emptied field for the shortcuts, T25 for
    // edit and reopen, and Q1 for a quick result.
    QVERIFY(typedField->text() != QLatin1String("typed"));
    if (action.startsWith(QLatin1String("quick result"))) {
        QCOMPARE(page(), 4);
        QCOMPARE(typedField->text(), QStringLiteral("Q1"));
        // The result is the form's unsaved work now, and the quick page's
        // readings have gone on into it.
        QVERIFY(pageOf<DatasheetEntryWidget>()->hasUnsavedInput());
        QVERIFY(!pageOf<QuickEntryWidget>()->hasUnsavedInput());
    }
}

void TestMainWindow::stateSurvivesRestart()
{
    openWindow();
    // Larger than the minimum and different from the 1440 by 900 of a first start, so the size
    // after the restart can only be the stored one.
    window->resize(1500, 960);
    clickTitle();
    // Read directly after the click, while the animation still exists: it lasts 180 ms and is
    // removed when it ends. The texts below are checked at that moment too, before the width has
    // changed much.
    auto* animation = window->findChild<QVariantAnimation*>();
    QVERIFY(animation);
    QCOMPARE(animation->startValue().toInt(), 210);
    QCOMPARE(animation->endValue().toInt(), 48);
    QCOMPARE(animation->duration(), 180);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutCubic);
    // Collapsing shows the narrow look at once.
    for (QPushButton* b : nav())
        QVERIFY(b->text().isEmpty());
    QVERIFY(!subtitle()->isVisible());
    QVERIFY(!footer()->isVisible());
    QCOMPARE(wordmark()->text(), QStringLiteral("<center><span style='color:#d97706;'>Kor</span></center>"));
    QTRY_COMPARE(sidebar()->width(), 48);
    // The finished animation leaves the splitter at the collapsed width and
    // is gone with it.
    QTRY_VERIFY(!window->findChild<QVariantAnimation*>());
    auto* splitter = window->findChild<QSplitter*>();
    QCOMPARE(splitter->handleWidth(), 1);
    QCOMPARE(splitter->sizes().first(), 48);
    // The size the window really has is kept for the comparison, in case the platform did not
    // grant exactly what was asked for.
    const QSize size = window->size();
    window->close();
    window.reset();

    QSettings settings;
    // Without this key a window opens at a width of 210, as firstStart shows. The 48 after the
    // restart therefore comes from the stored value.
    QCOMPARE(settings.value(QStringLiteral("ui/sidebarExpanded")).toBool(), false);
    openWindow();
    QCOMPARE(window->size(), size);
    QCOMPARE(sidebar()->width(), 48);
    QVERIFY(nav().at(0)->text().isEmpty());
    QVERIFY(!footer()->isVisible());

    // Expanding waits for the room before the full look returns.
    clickTitle();
    QTRY_COMPARE(sidebar()->width(), 210);
    // Waits as well, since the caption may return slightly after the final width is reached. Once
    // it is there, the other parts of the full look are checked without waiting.
    QTRY_COMPARE(nav().at(2)->text(), QStringLiteral("New Entry  ▾"));
    QCOMPARE(nav().at(0)->text(), QStringLiteral("Enclosure Model"));
    QVERIFY(subtitle()->isVisible());
    QCOMPARE(wordmark()->text(),
             QStringLiteral("<span style='color:#d97706;'>Kor</span><span style='color:#bab3a4;'>van</span>"));
    window->close();
    // A missing key would read as false, so true means that the expanded state was written on
    // closing.
    QCOMPARE(QSettings().value(QStringLiteral("ui/sidebarExpanded")).toBool(), true);
}

void TestMainWindow::themeSwitchWhileCollapsed()
{
    // Set before the window opens, so it starts collapsed and no animation runs into the colour
    // checks.
    QSettings().setValue(QStringLiteral("ui/sidebarExpanded"), false);
    openWindow();
    // init() chose the dark theme, so every colour below has to change in an open window. The
    // wordmark's accent goes from #d97706 to #a14a08, and it must keep its short, centred form.
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE(wordmark()->text(), QStringLiteral("<center><span style='color:#a14a08;'>Kor</span></center>"));
    QVERIFY(nav().at(1)->text().isEmpty());
    QVERIFY(nav().at(0)->styleSheet().contains(QStringLiteral("border-left:3px solid #a14a08;")));
    QCOMPARE(sidebar()->styleSheet(), QStringLiteral("#sidebar { background-color: #e8e0cb; }"));
    QCOMPARE(footer()->styleSheet(), QStringLiteral("color:#675f4d; font-size:8pt; padding:10px 14px;"));
    QCOMPARE(subtitle()->styleSheet(), QStringLiteral("color:#675f4d; font-size:8pt; padding:0 14px 18px 14px;"));
    const auto separators = sidebar()->findChildren<QFrame*>(QStringLiteral("sidebarSep"));
    QCOMPARE(separators.size(), 2);
    for (QFrame* line : separators)
        QCOMPARE(line->styleSheet(), QStringLiteral("color:#cfc6ae; background:#cfc6ae; max-height:1px;"));
    // The checked icon is painted in the light accent.
    const QImage checkedIcon = nav().at(0)->icon().pixmap(QSize(18, 18), 2.0, QIcon::Normal, QIcon::On).toImage();
    bool accentFound = false;
    for (int y = 0; y < checkedIcon.height() && !accentFound; ++y)
        for (int x = 0; x < checkedIcon.width() && !accentFound; ++x)
            accentFound = checkedIcon.pixelColor(x, y).alpha() == 255
                          && checkedIcon.pixelColor(x, y).rgb() == QColor(0xA1, 0x4A, 0x08).rgb();
    QVERIFY(accentFound);
}

void TestMainWindow::guideLookup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString relative = QString::fromUtf8(kGuideRelativePath);
    // Stands in for the program's folder. The guide may lie below it or below its parent, and
    // before either exists the lookup gives an empty string.
    const QString app = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(app));
    QCOMPARE(findGuide(app), QString());

    // An empty file will do, since the lookup goes by existence and not by content. QFile closes
    // it when the lambda ends.
    const auto place = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    const QString above = dir.filePath(relative);
    QVERIFY(place(above));
    QCOMPARE(findGuide(app), QFileInfo(above).absoluteFilePath());

    // The file above stays in place, so both candidates exist now and the result shows that the
    // one beside the program wins.
    const QString beside = app + QLatin1Char('/') + relative;
    QVERIFY(place(beside));
    QCOMPARE(findGuide(app), QFileInfo(beside).absoluteFilePath());
}

void TestMainWindow::educateOpensGuide()
{
    UrlCatcher catcher;
    // Takes over file URLs for the whole process, so that no browser starts. The catcher is a
    // local object, so the handler has to be removed before this function ends.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    openWindow();
    QPushButton* educate = nav().at(4);
    QCOMPARE(educate->toolTip(), QStringLiteral("Open the interactive Thiele/Small report in your browser"));

    // The build places the guide beside its programs, this test among them.
    const QString guide = QCoreApplication::applicationDirPath() + QLatin1Char('/')
                          + QString::fromUtf8(kGuideRelativePath);
    QVERIFY2(QFile::exists(guide), qPrintable(guide));
    QTest::mouseClick(educate, Qt::LeftButton);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath())});
    QVERIFY(prompts->calls.isEmpty());

    // Without it, a warning names where it was expected.
    const QString aside = guide + QStringLiteral(".aside");
    QVERIFY(QFile::rename(guide, aside));
    QTest::mouseClick(educate, Qt::LeftButton);
    // Renamed back before anything is compared. A failed check leaves the function at once, and
    // the guide would then be missing for later runs.
    QVERIFY(QFile::rename(aside, guide));
    // Still one URL: the click looked for the guide anew and opened nothing. A result remembered
    // from the first click would have made it two.
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls[0].icon, QMessageBox::Warning);
    QCOMPARE(prompts->calls[0].title, QStringLiteral("Educate"));
    QCOMPARE(prompts->calls[0].text,
             QStringLiteral("Could not find the interactive Thiele/Small report.\nExpected at:  <application "
                            "folder>/Resources/Thiele-Small Report (interactive).html"));
    QCOMPARE(prompts->calls[0].parent, window.get());

    // An opener that cannot run it: the user learns where the guide is.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "noSuchOpener");
    // The handler names a slot that does not exist, so Qt warns when it tries to call it. The
    // message is expected here, and the test fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noSuchOpener")));
    QTest::mouseClick(educate, Qt::LeftButton);
    QCOMPARE(prompts->calls.size(), 2);
    QCOMPARE(prompts->calls[1].icon, QMessageBox::Information);
    QCOMPARE(prompts->calls[1].title, QStringLiteral("Educate"));
    // The full path follows the text, so the user can open the file by hand.
    QCOMPARE(prompts->calls[1].text,
             QStringLiteral("No program to open the interactive Thiele/Small report was found.\n"
                            "Open it in a web browser:\n")
                 + QFileInfo(guide).absoluteFilePath());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestMainWindow::iconCompiledIn()
{
    const QIcon icon(QStringLiteral(":/Korvan.ico"));
    QVERIFY(!icon.isNull());
    // Looks at the largest and the smallest picture, which shows that the icon file was found in
    // the resources and could be read, not merely that an icon object exists.
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
}

// The include after it brings in the generated meta-object code for the two Q_OBJECT classes. It
// has to be in this file, because they are declared here and not in a header, and UrlCatcher is in
// an unnamed namespace.
KORVAN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
