/*
 * Runs a DriverListWidget against a real SQLite library in a temporary folder and checks what the
 * table shows, what the database holds and what lands in exported files. A test usually stores its
 * records first, then calls openList(), and acts through the widget's buttons and keys or through
 * slots invoked by name. Answers to message boxes and file choosers are queued in prompts before
 * the action, and the prompts that came are read from its log afterwards. The compare dialog is a
 * real dialog, inspected through NextModal while it is open. Expected values are fixed texts, a
 * fresh read of the database, or the result of the drivercsv functions.
 */
#include "ui/flexibledoublespinbox.h"
#include "ui/theme.h"
#include "data/drivercsv.h"
#include "data/driverdb.h"
#include "library/driverlistwidget.h"
#include "support/filefixtures.h"
#include "support/fulldisk.h"
#include "support/filemodes.h"
#include "support/modaldialog.h"
#include "support/pathprompts.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <memory>

namespace {

// An aggregate, so a call can give just the leading numbers: {30.0} sets fs alone and {35.0, 0.4}
// sets fs and Qts. What is left out stays 0, which the list shows as a number and the compare
// dialog shows as a dash.
struct Params
{
    double fs = 0;
    double Qts = 0;
    // Litres, the unit the list and the bounds use; driver() converts it to the unit of the
    // record.
    double Vas_L = 0;
    double Re = 0;
};

// Builds a record without saving it. Fields that have no parameter here keep the defaults of
// DriverRecord, so a test sets those on the result before it calls store().
DriverRecord driver(const QString& make, const QString& model, const Params& p = {})
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.fs = p.fs;
    d.Qts = p.Qts;
    // The record holds cubic metres: 45.2 litres become 0.0452. Tests that assign Vas directly
    // must use that unit.
    d.Vas = p.Vas_L / 1000.0;
    d.Re = p.Re;
    return d;
}

// Answers to the add-or-overwrite question: indexes into its buttons.
constexpr int Cancel = -1;
// These values follow the order of the buttons that importChoices checks, "Add to database" and
// then "Overwrite database". If the widget swapped its buttons, both constants would have to
// change with them.
constexpr int Add = 0;
constexpr int Overwrite = 1;

// Spin-box index and value; indexes: 0 fs min, 1 fs max, 2 Qts min, 3 Qts max,
// 4 Vas min, 5 Vas max, 6 Rₑ min, 7 Rₑ max.
using BoundSettings = QList<QPair<int, double>>;

} // namespace

// Qt Test calls init() and cleanup() around every data row, so rows share no folder, database or
// prompt log. A _data function runs before init() has prepared its rows, so it must not use dir,
// db, prompts or list; paths inside the folder are put together in the test body.
class TestDriverListWidget : public QObject
{
    Q_OBJECT

private:
    // The order of these members matters. The folder holds the database file and the list is given
    // a plain pointer to the database, so the list has to go first and the folder last.
    // Destruction runs against the order of declaration and gives the same sequence as cleanup().
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    // Both script and log: fileAnswers, buttonAnswers and choiceAnswers are filled before the
    // action, and calls, fileRequests and progressTitles are read after it. The log grows through
    // the whole test unless the test clears it.
    std::unique_ptr<PathPrompts> prompts;
    std::unique_ptr<DriverListWidget> list;

    // Takes the record by value because saving puts the new row's id into it: the caller's record
    // stays as it was, and the id comes back as the result. A failed save is reported as a warning
    // and does not stop the test.
    int store(DriverRecord d)
    {
        if (!db->saveDriver(d))
            qWarning("save failed: %s", qPrintable(db->lastError()));
        return d.id;
    }
    // The list reads the library while it is built, so records stored before this call are in the
    // table at once. The widget is not shown here; filtering, selecting through the model and
    // clicking with click() work without a visible window.
    void openList()
    {
        list = std::make_unique<DriverListWidget>(db.get());
        list->resize(1200, 600);
    }
    // Needed by tests that send mouse or key events or look at focus and visibility, since those
    // depend on an active window. QVERIFY returns from this helper alone: the test is then marked
    // as failed, but the lines after the call still run.
    void showList()
    {
        list->show();
        QApplication::setActiveWindow(list.get());
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
    }
    // Found by its object name, so the name set in the widget is part of what these tests rely on.
    // With another name this gives null and the helpers below would dereference it.
    QTableView* table() const { return list->findChild<QTableView*>(QStringLiteral("driverTable")); }
    int rowCount() const { return table()->model()->rowCount(); }
    // Row numbers are those of the model the table shows, so the current sort and filter decide
    // which driver a row means. Look the row up again with rowOf() after either has changed.
    QVariant cell(int row, int col, int role = Qt::DisplayRole) const
    {
        return table()->model()->index(row, col).data(role);
    }
    QString text(int row, int col) const { return cell(row, col).toString(); }
    // findChild gives the most direct match, so a second line edit placed at the same level in the
    // widget could change which field the tests type into.
    QLineEdit* search() const { return list->findChild<QLineEdit*>(); }
    // Matches the start of the text because the filter button changes its label, for example from
    // "Filters ▾" to "Filters · 2 ▾". The first match wins and a missing button gives null, which
    // callers use without checking, so the prefix must name an existing button.
    QPushButton* button(const QString& prefix) const
    {
        const auto buttons = list->findChildren<QPushButton*>();
        for (QPushButton* b : buttons) {
            if (b->text().startsWith(prefix))
                return b;
        }
        return nullptr;
    }
    // fs min/max, Qts min/max, Vas min/max, Rₑ min/max.
    QList<FlexibleDoubleSpinBox*> bounds() const { return list->findChildren<FlexibleDoubleSpinBox*>(); }
    // Recognises the label by the word " driver" with its leading space, which fits "1 driver", "3
    // drivers  (filtered)" and also the message "The drivers could not be read: …". The fallback
    // text makes a failed comparison say that the label was missing.
    QString countText() const
    {
        const auto labels = list->findChildren<QLabel*>();
        for (QLabel* l : labels) {
            if (l->text().contains(QStringLiteral(" driver")))
                return l->text();
        }
        return QStringLiteral("(no count label)");
    }
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < rowCount(); ++row)
            texts.append(text(row, col));
        return texts;
    }
    // Sorted, so that comparisons do not depend on the sort order of the table. Tests about order
    // use column() instead.
    QStringList models() const
    {
        QStringList m = column(1);
        m.sort();
        return m;
    }
    // Replaces the current selection, then adds whole rows one at a time. It goes through the
    // selection model, so it needs no visible table, and an empty list leaves nothing selected.
    void selectRows(const QList<int>& rows)
    {
        table()->clearSelection();
        for (int row : rows)
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Gives -1 when the model is filtered out or missing, and the first match when two drivers
    // share a model. An empty name finds the driver stored without a model.
    int rowOf(const QString& model) const { return int(column(1).indexOf(model)); }
    // Selects the rows of these models; returns them in table order, the
    // order of the selection model and so of the compare columns.
    QStringList selectModels(const QStringList& wanted)
    {
        QList<int> rows;
        for (const QString& m : wanted)
            rows.append(rowOf(m));
        // The sort is what puts the result in table order. compareCopiesQuotedCsv asks for "W8,
        // Mk2" before the Z1 driver and gets them back the other way round, as the compare columns
        // then show them.
        std::sort(rows.begin(), rows.end());
        selectRows(rows);
        QStringList ordered;
        for (int row : rows)
            ordered.append(text(row, 1));
        return ordered;
    }
    // Presses "Compare" and hands the dialog that opened (or null) to `inspect`.
    bool runCompare(std::function<void(QDialog*)> inspect)
    {
        // Set up before the slot runs, because a modal dialog keeps control until it is closed.
        // MayCome allows for no dialog at all, in which case inspect is not called and seen()
        // gives false.
        NextModal answer(inspect, NextModal::MayCome);
        // Invoked by name rather than by a click: with one row selected the Compare button is
        // disabled, and the slot itself must still refuse.
        QMetaObject::invokeMethod(list.get(), "onCompareClicked");
        return answer.seen();
    }
    QString writeFile(const QString& name, const QString& text) const
    {
        // The text goes out as UTF-8, and the file is closed when it leaves scope, so the content
        // is on disk before a caller hands the path to the widget. An existing file of that name
        // is replaced.
        const QString path = dir->filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        return path;
    }
    // Runs the import of `path`, answering the add-or-overwrite question with
    // `answer` (an index into its buttons, or Cancel). Returns whether this
    // run asked it.
    bool runImport(const QString& path, int answer = Cancel)
    {
        // Sets the chooser and the add-or-overwrite answer for this run. Answers to yes-or-no
        // boxes, such as the import warnings or the overwrite confirmation, are not touched here
        // and have to be queued in buttonAnswers by the caller.
        prompts->fileAnswers = {path};
        prompts->choiceAnswers = {answer};
        // The log still holds the calls of earlier runs, so only growth counts. In importWarnings
        // the first run stops at the warnings and gives false, and the second gets as far as the
        // question and gives true.
        const qsizetype asked = choiceCalls().size();
        QMetaObject::invokeMethod(list.get(), "onImportCsv");
        return choiceCalls().size() > asked;
    }
    // Returns copies in a new list. Keep an entry by value when you take it straight from the
    // call, since the list itself is a temporary.
    QList<ScriptedPrompts::Call> choiceCalls() const
    {
        QList<ScriptedPrompts::Call> found;
        for (const ScriptedPrompts::Call& call : prompts->calls) {
            if (call.kind == QLatin1String("choice"))
                found.append(call);
        }
        return found;
    }
    // Stored models, sorted.
    QStringList storedModels() const
    {
        // Reads the database rather than the table, so a test can tell a wrong library apart from
        // a table that was not refilled.
        QStringList m;
        for (const DriverRecord& d : db->allDrivers())
            m.append(d.model);
        m.sort();
        return m;
    }
    // Runs SQL on the database file through a connection of the test's own.
    void execOnFile(const QString& sql)
    {
        {
            // The named connection leaves the one the library uses alone. The inner braces matter:
            // the query and the database handle must be gone before removeDatabase(), otherwise Qt
            // warns that the connection is still in use.
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            side.setDatabaseName(db->path());
            QVERIFY(side.open());
            QSqlQuery query(side);
            QVERIFY(query.exec(sql));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }
    // In the order Use, Edit, Delete, Compare, which is the order of the expected lists in
    // buttonsFollowSelection_data.
    QList<bool> selectionButtons() const
    {
        return {button(QStringLiteral("Use for Enclosure"))->isEnabled(), button(QStringLiteral("Edit"))->isEnabled(),
                button(QStringLiteral("Delete"))->isEnabled(), button(QStringLiteral("Compare"))->isEnabled()};
    }

private slots:
    void init()
    {
        // The theme is one object for the whole process, and themeSwitchRestylesAndRefreshes
        // leaves it light. Setting it here makes the dark accent colour that other tests expect
        // independent of the order in which they run.
        Theme::instance()->setMode(Theme::Mode::Dark);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<DriverDatabase>(dir->filePath(QStringLiteral("drivers.db")));
        QVERIFY(db->open());
        prompts = std::make_unique<PathPrompts>();
    }
    void cleanup()
    {
        // The list goes before the database it points to, and the database goes before the folder
        // that holds its file.
        list.reset();
        prompts.reset();
        db.reset();
        dir.reset();
    }

    void cellsShowStoredNumbers();
    void countAndSearch_data();
    void countAndSearch();
    void searchMatchesAsTheDatabase_data();
    void searchMatchesAsTheDatabase();
    void boundsFilter_data();
    void boundsFilter();
    void boundsAtShownPrecision_data();
    void boundsAtShownPrecision();
    void filterRowControls();
    void numericColumnsSortByValue();
    void buttonsFollowSelection_data();
    void buttonsFollowSelection();
    void requestsCarryTheRowId();
    void deleteAsksFirst();
    void tableKeys();
    void findShortcutFocusesSearch();
    void themeSwitchRestylesAndRefreshes();

    void compareNeedsTwoCompleteDrivers_data();
    void compareNeedsTwoCompleteDrivers();
    void compareTableMarksBestValues();
    void compareCopiesQuotedCsv();
    void longAndHostileNamesAreShownSafely();

    void importChoices_data();
    void importChoices();
    void importTwiceIntoEmptyLibrary();
    void importRefusals_data();
    void importRefusals();
    void importWarnings_data();
    void importWarnings();
    void failedImportKeepsLibrary_data();
    void failedImportKeepsLibrary();
    void overwriteOnFullDiskSaysSo();
    void cancelledImportKeepsLibrary_data();
    void cancelledImportKeepsLibrary();
    void importReadsAsImportCsv_data();
    void importReadsAsImportCsv();
    void dvcDriverSurvivesExportAndImport();
    void exportWritesWholeLibrary();
    void exportOfManyDriversKeepsTheirOrder();
    void exportErrors_data();
    void exportErrors();
    void exportKeepsEarlierFile_data();
    void exportKeepsEarlierFile();
    void exportTwiceUnderLongestName();
    void exportOntoPipe_data();
    void exportOntoPipe();

    void readOnlyLibraryRefusesWrites_data();
    void readOnlyLibraryRefusesWrites();
    void unreadableCountIsNotShownAsZero();
};

// The first driver has numbers with more digits than the table shows, so each cell proves its own
// rounding: 28.04 becomes 28.0, 0.3854 becomes 0.385, 7.251 becomes 7.25 and 5.604 becomes 5.60.
void TestDriverListWidget::cellsShowStoredNumbers()
{
    DriverRecord d = driver(QStringLiteral("Acme"), QStringLiteral("W8"), {28.04, 0.3854, 45.2, 5.604});
    d.BL = 7.251;
    d.date_measured = QDate(2024, 3, 5);
    d.measured_by = QStringLiteral("Ann");
    const int id = store(d);
    // Not given: the list shows the stored number, not a dash.
    store(driver(QStringLiteral("Zed"), QStringLiteral("Blank")));
    openList();

    QStringList headers;
    for (int c = 0; c < table()->model()->columnCount(); ++c)
        headers.append(table()->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(headers,
             (QStringList{"Make", "Model", "Date", "Measured By", "fₛ (Hz)", "Qts", "Vas (L)", "BL (Tm)", "Rₑ (Ω)"}));

    const int row = rowOf(QStringLiteral("W8"));
    QVERIFY(row >= 0);
    QStringList cells;
    for (int c = 0; c < 9; ++c)
        cells.append(text(row, c));
    QCOMPARE(cells, (QStringList{"Acme", "W8", "2024-03-05", "Ann", "28.0", "0.385", "45.20", "7.25", "5.60"}));
    // The first column carries the row id of the driver under UserRole, apart from the text, so a
    // row can be tied to its record even when names repeat.
    QCOMPARE(cell(row, 0, Qt::UserRole).toInt(), id);
    // QCOMPARE accepts doubles within a small relative error, so the trip from 45.2 litres to
    // 0.0452 cubic metres and back still counts as equal.
    QCOMPARE(cell(row, 6, Qt::UserRole + 1).toDouble(), 45.2); // unrounded, in litres
    QCOMPARE(cell(row, 6, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    for (int c = 0; c < 9; ++c)
        QVERIFY(!(table()->model()->index(row, c).flags() & Qt::ItemIsEditable));

    const int blank = rowOf(QStringLiteral("Blank"));
    // A missing date is an empty cell, while a missing number is written as 0 with the decimals of
    // its column.
    QCOMPARE(text(blank, 2), QString());
    QCOMPARE(text(blank, 4), QStringLiteral("0.0"));
    QCOMPARE(text(blank, 6), QStringLiteral("0.00"));
}

// The rows rest on three drivers: Acme W1, ACME N1 with "secret" in its notes, and Other B1
// measured by Joanna. "ann" therefore finds B1 from the middle of a word, and "secret" finds
// nothing although a record contains it. The count label must switch between "driver" and
// "drivers".
void TestDriverListWidget::countAndSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");
    QTest::newRow("no text") << "" << QStringList{"B1", "N1", "W1"} << "3 drivers";
    QTest::newRow("blanks only") << "   " << QStringList{"B1", "N1", "W1"} << "3 drivers";
    QTest::newRow("make, any case") << "acme" << QStringList{"N1", "W1"} << "2 drivers";
    QTest::newRow("measured by") << "ann" << QStringList{"B1"} << "1 driver";
    QTest::newRow("notes are not searched") << "secret" << QStringList{} << "0 drivers";
}

void TestDriverListWidget::countAndSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    store(driver(QStringLiteral("Acme"), QStringLiteral("W1")));
    DriverRecord noted = driver(QStringLiteral("ACME"), QStringLiteral("N1"));
    noted.notes = QStringLiteral("secret");
    store(noted);
    DriverRecord by = driver(QStringLiteral("Other"), QStringLiteral("B1"));
    by.measured_by = QStringLiteral("Joanna");
    store(by);
    openList();

    // The results are compared directly after setText(), without running the event loop, so the
    // filter has to be applied within the text change itself. A delayed search would fail here.
    search()->setText(text);
    QCOMPARE(models(), shown);
    QCOMPARE(countText(), count);
}

void TestDriverListWidget::searchMatchesAsTheDatabase_data()
{
    // In LIKE, % stands for any run of characters and _ for exactly one, so "a_c" also finds
    // "abc". SQLite folds letter case for ASCII by default, which is why accented letters appear
    // in both cases. The four-byte character takes two units in a QString but is one character to
    // the database, a difference a search in memory has to respect.
    QTest::addColumn<QString>("text");
    for (const char* text : {"a_c", "%", "_", "__", "100%", "0%s", "abc", "ABC", "\xc3\x89", "\xc3\xa9lan",
                             "\xf0\x9f\x98\x80", "_Audio", "o_n", "x%z", "a c", "-", "n o", "elan"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

// The list searches in memory; it must find exactly what the database's
// own search (SQL LIKE) finds, wildcards and letter case included.
void TestDriverListWidget::searchMatchesAsTheDatabase()
{
    QFETCH(QString, text);
    // Make, model and measured-by of each driver. The texts hold wildcards as plain characters,
    // spaces, dots and hyphens, so a pattern can match by accident as well as literally.
    const char* const makes[][3] = {
        {"abc", "M1", ""},         {"ABC Audio", "M2", "Jo_n"},  {"\xc3\x89lan", "M3", "Ann"},
        {"\xc3\xa9lan", "M4", ""}, {"100% Sound", "M5", ""},     {"\xf0\x9f\x98\x80 Audio", "M6", "x-z"},
        {"Other", "a%c", "John"},  {"Other", "M8 a c", "N. O."},
    };
    for (const auto& m : makes) {
        DriverRecord d = driver(QString::fromUtf8(m[0]), QString::fromUtf8(m[1]));
        // An empty third entry leaves the field at its default instead of assigning an empty
        // string.
        if (*m[2])
            d.measured_by = QString::fromUtf8(m[2]);
        store(d);
    }
    openList();
    search()->setText(text);
    QStringList expected;
    for (const DriverRecord& d : db->searchDrivers(text))
        expected << d.model;
    expected.sort();
    QCOMPARE(models(), expected);
}

// The drivers behind these rows are A with fs 30, Qts 0.35, Vas 20 and Re 6, C with 45, 0.50, 30
// and 3.6, and Z with 0 throughout. A minimum drops Z because 0 lies below it, and a maximum alone
// keeps Z for the same reason.
void TestDriverListWidget::boundsFilter_data()
{
    QTest::addColumn<BoundSettings>("set");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("buttonText");
    using B = BoundSettings;
    QTest::newRow("fs min is inclusive, drops fs 0") << B{{0, 30.0}} << QStringList{"A", "C"} << "2 drivers  (filtered)"
                                                     << "Filters · 1 ▾";
    QTest::newRow("fs max alone keeps fs 0") << B{{1, 40.0}} << QStringList{"A", "Z"} << "2 drivers  (filtered)"
                                             << "Filters · 1 ▾";
    // The two bounds are taken as they stand and not swapped: none of 30, 45 and 0 is both at
    // least 50 and at most 40.
    QTest::newRow("min above max keeps nothing") << B{{0, 50.0}, {1, 40.0}} << QStringList{} << "0 drivers  (filtered)"
                                                 << "Filters · 2 ▾";
    QTest::newRow("Qts range") << B{{2, 0.30}, {3, 0.40}} << QStringList{"A"} << "1 driver  (filtered)"
                               << "Filters · 2 ▾";
    QTest::newRow("Vas in litres") << B{{4, 25.0}} << QStringList{"C"} << "1 driver  (filtered)"
                                   << "Filters · 1 ▾";
    QTest::newRow("Re max") << B{{7, 4.0}} << QStringList{"C", "Z"} << "2 drivers  (filtered)"
                            << "Filters · 1 ▾";
    // The filtered mark and the number on the button tell that a bound is set, not that it removed
    // a driver: 60 is above every Re here, so all three stay.
    QTest::newRow("bound removing nobody") << B{{7, 60.0}} << QStringList{"A", "C", "Z"} << "3 drivers  (filtered)"
                                           << "Filters · 1 ▾";
    // The settings are applied in order, 30 first and then 0. A box at 0 is no bound, so the
    // number on the button and the filtered mark both go away again.
    QTest::newRow("bound set back to 0") << B{{0, 30.0}, {0, 0.0}} << QStringList{"A", "C", "Z"} << "3 drivers"
                                         << "Filters ▾";
}

void TestDriverListWidget::boundsFilter()
{
    QFETCH(BoundSettings, set);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    QFETCH(QString, buttonText);
    store(driver(QStringLiteral("Acme"), QStringLiteral("A"), {30.0, 0.35, 20.0, 6.0}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("C"), {45.0, 0.50, 30.0, 3.6}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("Z"))); // nothing given
    openList();

    for (const auto& [index, value] : set)
        bounds().at(index)->setValue(value);
    QCOMPARE(models(), shown);
    QCOMPARE(countText(), count);
    // The row stays closed: the button alone shows that bounds are in force.
    QCOMPARE(button(QStringLiteral("Filters"))->text(), buttonText);
}

// A bound is compared with the number as the table shows it, not with the stored one. Otherwise a
// driver shown as 30.0 would vanish under a minimum of 30.0 because 29.96 is stored.
void TestDriverListWidget::boundsAtShownPrecision_data()
{
    QTest::addColumn<BoundSettings>("set");
    QTest::addColumn<QStringList>("shown");
    using B = BoundSettings;
    // V: Vas stored 0.0452 m³ (45.199999… L), shown 45.20; F: fs 29.96, shown 30.0.
    QTest::newRow("Vas min 45.2 keeps 45.20") << B{{4, 45.2}} << QStringList{"V"};
    // F passes as well: its Vas is 20 litres, well below the maximum.
    QTest::newRow("Vas max 45.2 keeps 45.20") << B{{5, 45.2}} << QStringList{"F", "V"};
    QTest::newRow("fs min 30.0 keeps 29.96") << B{{0, 30.0}} << QStringList{"F", "V"};
    // F is shown as 30.0, above 29.9, and V has an fs of 35, so nothing is left even though the
    // stored 29.96 is close to the bound.
    QTest::newRow("fs max 29.9 drops 29.96") << B{{1, 29.9}} << QStringList{};
    QTest::newRow("fs min 30.1 drops 29.96") << B{{0, 30.1}} << QStringList{"V"};
}

void TestDriverListWidget::boundsAtShownPrecision()
{
    QFETCH(BoundSettings, set);
    QFETCH(QStringList, shown);
    // Vas is assigned in cubic metres below, which leaves out the division in driver(), so the
    // stored value is exactly the literal.
    DriverRecord v = driver(QStringLiteral("Acme"), QStringLiteral("V"), {35.0, 0.4});
    v.Vas = 0.0452;
    store(v);
    DriverRecord f = driver(QStringLiteral("Acme"), QStringLiteral("F"), {29.96, 0.4, 20.0});
    store(f);
    openList();
    // Checks the two shown texts before filtering, because the expected rows are derived from
    // them. If the number of decimals in the table changes, this fails first and points to the
    // cause.
    QCOMPARE(text(rowOf(QStringLiteral("V")), 6), QStringLiteral("45.20"));
    QCOMPARE(text(rowOf(QStringLiteral("F")), 4), QStringLiteral("30.0"));

    for (const auto& [index, value] : set)
        bounds().at(index)->setValue(value);
    QCOMPARE(models(), shown);
}

void TestDriverListWidget::filterRowControls()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("A"), {30.0, 0.35, 20.0, 6.0}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("C"), {45.0, 0.50, 30.0, 3.6}));
    openList();
    showList();
    QPushButton* filters = button(QStringLiteral("Filters"));
    // The boxes share one parent, the row that the Filters button opens and closes; isVisible() on
    // it needs the window to be shown.
    QWidget* row = bounds().first()->parentWidget();
    QVERIFY(!row->isVisible());
    QCOMPARE(bounds().size(), 8);
    // A box at 0 reads "any", which tells the user that 0 is no bound rather than a limit of zero.
    QCOMPARE(bounds().first()->text(), QStringLiteral("any"));

    filters->click();
    QVERIFY(row->isVisible());
    QCOMPARE(filters->text(), QStringLiteral("Filters ▴"));
    // themed() fills the %name% places with colours of the current theme, so the comparison covers
    // the rules and the names of the colours without fixing the colours. The button has two
    // styles, this one without bounds and the one below with bounds in force.
    QCOMPARE(filters->styleSheet(),
             themed(QStringLiteral("QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;"
                                   "border-radius:4px;padding:5px 14px;}QPushButton:hover{background:%inputFocus%;}"
                                   "QPushButton:checked{background:%inputFocus%;border-color:%accent%;"
                                   "color:%accent%;}QPushButton:disabled{background:transparent;"
                                   "color:%disabled%;border:1px solid %border%;}")));

    // fs at least 40 drops A, whose fs is 30. The limits of 100 litres and 50 ohms drop nobody,
    // yet the button counts them, so it reads 3 while one driver is left.
    bounds().at(0)->setValue(40.0);
    bounds().at(5)->setValue(100.0);
    bounds().at(7)->setValue(50.0);
    QCOMPARE(filters->text(), QStringLiteral("Filters · 3 ▴"));
    QCOMPARE(filters->styleSheet(),
             themed(QStringLiteral("QPushButton{background:%inputFocus%;color:%accent%;border:1px solid %accent%;"
                                   "border-radius:4px;padding:5px 14px;font-weight:bold;}"
                                   "QPushButton:hover{background:%inputFocus%;}")));
    QCOMPARE(models(), QStringList{"C"});

    // "Clear" resets every bound and lists everything again.
    QPushButton* clear = button(QStringLiteral("Clear"));
    QCOMPARE(clear->parentWidget(), row);
    clear->click();
    // Read back from the boxes themselves, since a filter that was reset only inside the list
    // would leave old numbers on screen.
    for (FlexibleDoubleSpinBox* box : bounds())
        QCOMPARE(box->value(), 0.0);
    QCOMPARE(models(), (QStringList{"A", "C"}));
    QCOMPARE(countText(), QStringLiteral("2 drivers"));
    QCOMPARE(filters->text(), QStringLiteral("Filters ▴"));

    filters->click();
    QVERIFY(!row->isVisible());
    QCOMPARE(filters->text(), QStringLiteral("Filters ▾"));
}

void TestDriverListWidget::numericColumnsSortByValue()
{
    store(driver(QStringLiteral("beta"), QStringLiteral("X"), {30.0, 0.3, 10.0, 6.0}));
    store(driver(QStringLiteral("Alpha"), QStringLiteral("Y"), {30.0, 0.3, 9.5, 6.0}));
    store(driver(QStringLiteral("Gamma"), QStringLiteral("Z"), {30.0, 0.3, 100.0, 6.0}));
    openList();

    // As text, "10.00" and "100.00" would come before "9.50". The values 10, 9.5 and 100 are
    // chosen so that the two orders differ.
    table()->sortByColumn(6, Qt::AscendingOrder);
    QCOMPARE(column(6), (QStringList{"9.50", "10.00", "100.00"}));
    table()->sortByColumn(0, Qt::AscendingOrder);
    // The toolkit's text order: upper case before lower case.
    QCOMPARE(column(0), (QStringList{"Alpha", "Gamma", "beta"}));
    // A refill keeps the header's sort.
    list->refresh();
    QCOMPARE(column(0), (QStringList{"Alpha", "Gamma", "beta"}));
}

// Use, Edit and Delete act on one driver and need exactly one row. Compare needs two to four, so
// five rows leave all four buttons disabled.
void TestDriverListWidget::buttonsFollowSelection_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<bool>>("enabled"); // Use, Edit, Delete, Compare
    QTest::newRow("none") << QList<int>{} << QList<bool>{false, false, false, false};
    QTest::newRow("one") << QList<int>{2} << QList<bool>{true, true, true, false};
    QTest::newRow("two") << QList<int>{0, 3} << QList<bool>{false, false, false, true};
    QTest::newRow("four") << QList<int>{0, 1, 2, 3} << QList<bool>{false, false, false, true};
    QTest::newRow("five") << QList<int>{0, 1, 2, 3, 4} << QList<bool>{false, false, false, false};
}

void TestDriverListWidget::buttonsFollowSelection()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<bool>, enabled);
    for (int i = 0; i < 5; ++i)
        store(driver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), {30.0 + i}));
    openList();
    QCOMPARE(selectionButtons(), (QList<bool>{false, false, false, false}));

    selectRows(rows);
    QCOMPARE(selectionButtons(), enabled);
    // These act on the whole library or on the view, so no selection, however large, may disable
    // them.
    for (QPushButton* b : {button("Refresh"), button("Filters"), button("Import CSV"), button("Export CSV")})
        QVERIFY(b->isEnabled());
    // A refresh clears the selection and with it the buttons.
    list->refresh();
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 0);
    QCOMPARE(selectionButtons(), (QList<bool>{false, false, false, false}));
}

// W2 is stored second so that its id is not the first one handed out. A request that carried a
// fixed id or the other row's id would show up.
void TestDriverListWidget::requestsCarryTheRowId()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("W1"), {30.0}));
    const int id = store(driver(QStringLiteral("Acme"), QStringLiteral("W2"), {31.0}));
    openList();
    showList();
    QSignalSpy selected(list.get(), &DriverListWidget::driverSelected);
    QSignalSpy edit(list.get(), &DriverListWidget::editRequested);
    QSignalSpy use(list.get(), &DriverListWidget::useRequested);

    // Any cell of the row will do.
    const int row = rowOf(QStringLiteral("W2"));
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the table. Without the shown window from showList() the layout might not be
    // ready.
    const QRect cell = table()->visualRect(table()->model()->index(row, 7));
    QVERIFY(cell.isValid());
    // An item view takes a double click only after the press that selects.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toInt(), id);

    // Selects the row anew, so the button checks do not depend on what the double click left
    // behind.
    selectRows({row});
    button(QStringLiteral("Edit"))->click();
    button(QStringLiteral("Use for Enclosure"))->click();
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.first().first().toInt(), id);
    QCOMPARE(use.size(), 1);
    QCOMPARE(use.first().first().toInt(), id);
}

void TestDriverListWidget::deleteAsksFirst()
{
    // Placeholders in a name are text, not further placeholders.
    const int keep = store(driver(QStringLiteral("Acme"), QStringLiteral("K1"), {30.0}));
    const int id = store(driver(QStringLiteral("Ac%2me"), QStringLiteral("X%1"), {31.0}));
    openList();
    // Counts the library's own change signal: a refused deletion must not send it and a confirmed
    // one must send it once.
    QSignalSpy deleted(db->notifier(), &LibraryNotifier::libraryChanged);
    const int row = rowOf(QStringLiteral("X%1"));
    selectRows({row});

    prompts->buttonAnswers = {QMessageBox::No};
    button(QStringLiteral("Delete"))->click();
    QCOMPARE(prompts->calls.size(), 1);
    // A reference into the log. It has to be read before the next prompt is logged, because
    // appending to the list may move its entries.
    const ScriptedPrompts::Call& ask = prompts->calls.first();
    QCOMPARE(ask.title, QStringLiteral("Delete driver"));
    // Joined with + because chained arg() calls would treat the %1 in the model as one more place
    // to fill. The widget has to avoid the same trap, or the id or a name would end up inside the
    // driver's name.
    QCOMPARE(ask.text, QStringLiteral("Delete  Ac%2me X%1  (id=") + QString::number(id)
                           + QStringLiteral(")?  This cannot be undone."));
    QCOMPARE(ask.icon, QMessageBox::Question);
    QCOMPARE(ask.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(ask.parent, list.get());
    QCOMPARE(db->driverCount(), 2);
    QCOMPARE(rowCount(), 2);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(deleted.size(), 0);

    prompts->buttonAnswers = {QMessageBox::Yes};
    button(QStringLiteral("Delete"))->click();
    // A load that finds no driver gives a record with id -1, so this is the check that the row is
    // gone. The next line makes sure the other driver was not taken with it.
    QCOMPARE(db->loadDriver(id).id, -1);
    QCOMPARE(db->loadDriver(keep).id, keep);
    QCOMPARE(column(1), QStringList{"K1"});
    QCOMPARE(deleted.size(), 1);
}

void TestDriverListWidget::tableKeys()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("W1"), {30.0}));
    const int second = store(driver(QStringLiteral("Acme"), QStringLiteral("W2"), {31.0}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("W3"), {32.0}));
    openList();
    showList();
    QSignalSpy selected(list.get(), &DriverListWidget::driverSelected);
    QSignalSpy deleted(db->notifier(), &LibraryNotifier::libraryChanged);
    const int row = rowOf(QStringLiteral("W2"));
    // A real click gives the table the keyboard focus and a current row, which selecting through
    // the model would not do in full.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                      table()->visualRect(table()->model()->index(row, 1)).center());
    QVERIFY(table()->hasFocus());

    // Tab goes on to the next control and keeps the chosen row.
    QTest::keyClick(table(), Qt::Key_Tab);
    QVERIFY(!table()->hasFocus());
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table()->selectionModel()->selectedRows().first().row(), row);

    // Enter opens the row, as a double click does.
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Return);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toInt(), second);

    // Delete asks as the button does; No keeps the driver, Yes deletes it.
    prompts->buttonAnswers = {QMessageBox::No};
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(prompts->calls.size(), 1);
    QCOMPARE(prompts->calls.first().title, QStringLiteral("Delete driver"));
    QCOMPARE(db->driverCount(), 3);
    prompts->buttonAnswers = {QMessageBox::Yes};
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(db->loadDriver(second).id, -1);
    QCOMPARE(models(), (QStringList{"W1", "W3"}));
    QCOMPARE(deleted.size(), 1);

    // With no row chosen, neither key does anything.
    QVERIFY(table()->selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(table(), Qt::Key_Delete);
    QTest::keyClick(table(), Qt::Key_Return);
    QCOMPARE(prompts->calls.size(), 2);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(db->driverCount(), 2);
}

void TestDriverListWidget::findShortcutFocusesSearch()
{
    openList();
    showList();
    search()->setText(QStringLiteral("acme"));
    table()->setFocus();
    QVERIFY(!search()->hasFocus());
    // Sent to the table while it has the focus, so this checks that the shortcut works from
    // elsewhere in the widget. The old text ends up selected, and typing then replaces it.
    QTest::keyClick(table(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(search()->hasFocus());
    QCOMPARE(search()->selectedText(), QStringLiteral("acme"));
}

// W2 is ruled out twice, by its make and by an fs of 50 against the maximum of 40. If the refresh
// lost either the text or the bound, the boxes would show it below, since the other filter would
// still hide W2.
void TestDriverListWidget::themeSwitchRestylesAndRefreshes()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("W1"), {30.0}));
    store(driver(QStringLiteral("Other"), QStringLiteral("W2"), {50.0}));
    openList();
    search()->setText(QStringLiteral("acme"));
    bounds().at(1)->setValue(40.0);
    selectRows({0});
    QPushButton* use = button(QStringLiteral("Use for Enclosure"));
    QVERIFY(use->styleSheet().contains(QStringLiteral("background:#d97706;"))); // dark accent

    // The style sheets are compared right after the switch, so the widget has to restyle itself
    // within setMode().
    Theme::instance()->setMode(Theme::Mode::Light);
    QVERIFY2(use->styleSheet().contains(QStringLiteral("background:#a14a08;")), qPrintable(use->styleSheet()));
    // The labels in the filter row belong to a row that is closed at this point; they must take
    // the new colours as well.
    QCOMPARE(bounds().first()->parentWidget()->findChild<QLabel*>()->styleSheet(), QStringLiteral("color:#675f4d;"));
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 0);
    QVERIFY(!use->isEnabled());
    // The search text and the bounds stay.
    QCOMPARE(search()->text(), QStringLiteral("acme"));
    QCOMPARE(bounds().at(1)->value(), 40.0);
    QCOMPARE(column(1), QStringList{"W1"});
}

// Drivers with fs 0 or without a model are left out before the count is taken. Two rows with one
// incomplete leave a single driver and nothing opens, while three rows with one incomplete leave
// two columns.
void TestDriverListWidget::compareNeedsTwoCompleteDrivers_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("columns"); // 0: nothing opens
    QTest::newRow("one row") << QStringList{"A"} << 0;
    QTest::newRow("one of two has fs 0") << QStringList{"A", "NoFs"} << 0;
    QTest::newRow("one of three has no model") << QStringList{"A", "B", ""} << 2;
    QTest::newRow("three complete") << QStringList{"A", "B", "C"} << 3;
}

void TestDriverListWidget::compareNeedsTwoCompleteDrivers()
{
    QFETCH(QStringList, selected);
    QFETCH(int, columns);
    for (const char* m : {"A", "B", "C"})
        store(driver(QStringLiteral("Acme"), QString::fromLatin1(m), {30.0}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("NoFs")));
    store(driver(QStringLiteral("Acme"), QStringLiteral(""), {30.0}));
    openList();
    selectModels(selected);
    // Makes sure the whole selection was made, the row with the empty model included. Otherwise a
    // missing column could come from the helper and not from the rule under test.
    QCOMPARE(table()->selectionModel()->selectedRows().size(), selected.size());

    int shown = 0;
    QString title;
    QWidget* parent = nullptr;
    // What is needed is copied out while the dialog is open and compared afterwards, as the dialog
    // need not exist once runCompare() has returned. If nothing opens, shown stays 0, which is the
    // expected value of those rows.
    const bool opened = runCompare([&](QDialog* dialog) {
        shown = dialog->findChild<QTableWidget*>()->columnCount();
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
    });
    QCOMPARE(opened, columns > 0);
    QCOMPARE(shown, columns);
    if (opened) {
        QCOMPARE(title, QStringLiteral("Compare Drivers"));
        QCOMPARE(parent, list.get());
    }
    QVERIFY(prompts->calls.isEmpty()); // never a message
}

void TestDriverListWidget::compareTableMarksBestValues()
{
    // The records hold SI units where the table shows smaller ones: an Sd of 0.0133 m² appears as
    // 133.0 cm² and an Le of 0.0005 H as 0.500 mH. Xmax is in millimetres in both places.
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("A"), {28.0, 0.4, 45.2, 6.0});
    a.Sd = 0.0133;
    a.Znom = 8;
    a.Le = 0.0005;
    // B leaves Le at 0, meaning not given. It has to appear as a dash and must not win its row as
    // the lowest value; likewise the zero Xmax of A takes no part.
    DriverRecord b = driver(QStringLiteral("Acme"), QStringLiteral("B"), {28.0, 0.3, 20.0, 3.0});
    b.BL = 7.25;
    b.Xmax = 6.0;
    DriverRecord c = driver(QStringLiteral("Acme"), QStringLiteral("C"), {31.5, 0.2, 10.0, 4.0});
    c.Xmax = 8.0;
    c.Le = 0.0009;
    for (const DriverRecord& d : {a, b, c})
        store(d);
    openList();
    // Fixes the column order first, because the texts and the marked positions below are given by
    // column.
    QCOMPARE(selectModels({"A", "B", "C"}), (QStringList{"A", "B", "C"}));

    QStringList rowTitles, columnTitles, fsRow, blRow, vasRow, sdRow, znomRow, xmaxRow, leRow;
    QList<QPoint> marked;
    const bool opened = runCompare([&](QDialog* dialog) {
        const QTableWidget* t = dialog->findChild<QTableWidget*>();
        // Inside the lambda a failed QCOMPARE leaves the lambda alone; the test is marked as
        // failed and goes on with lists that are incomplete.
        QCOMPARE(t->rowCount(), 17);
        for (int r = 0; r < t->rowCount(); ++r)
            rowTitles.append(t->verticalHeaderItem(r)->text());
        for (int col = 0; col < t->columnCount(); ++col)
            columnTitles.append(t->horizontalHeaderItem(col)->text());
        auto rowTexts = [t](int r) {
            QStringList texts;
            for (int col = 0; col < t->columnCount(); ++col)
                texts.append(t->item(r, col)->text());
            return texts;
        };
        fsRow = rowTexts(0);
        vasRow = rowTexts(5);
        blRow = rowTexts(9);
        sdRow = rowTexts(10);
        leRow = rowTexts(11);
        znomRow = rowTexts(12);
        xmaxRow = rowTexts(13);
        for (int r = 0; r < t->rowCount(); ++r) {
            for (int col = 0; col < t->columnCount(); ++col) {
                const QTableWidgetItem* item = t->item(r, col);
                const bool bold = item->font().weight() == QFont::Bold;
                const bool accent = item->foreground().color() == QColor(QStringLiteral("#d97706"));
                // Bold and accent colour must come together, so one of them is enough to collect
                // the marked cells. The colour is the accent of the dark theme set in init().
                QCOMPARE(bold, accent);
                if (bold)
                    marked.append(QPoint(col, r));
            }
        }
    });
    QVERIFY(opened);
    QCOMPARE(rowTitles, (QStringList{"fs (Hz)", "Rₑ (Ω)", "Qms", "Qes", "Qts", "Vas (L)", "mms (g)", "Cms (mm/N)",
                                     "Rms (kg/s)", "BL (Tm)", "Sd (cm²)", "Lₑ (mH)", "Znom (Ω)", "Xmax (mm)",
                                     "Xlim (mm)", "Pe (W)", "SPL (dB)"}));
    QCOMPARE(columnTitles, (QStringList{"Acme\nA", "Acme\nB", "Acme\nC"}));
    QCOMPARE(fsRow, (QStringList{"28.0", "28.0", "31.5"}));
    QCOMPARE(vasRow, (QStringList{"45.20", "20.00", "10.00"}));
    QCOMPARE(blRow, (QStringList{"–", "7.25", "–"}));
    QCOMPARE(sdRow, (QStringList{"133.0", "–", "–"}));
    QCOMPARE(leRow, (QStringList{"0.500", "–", "0.900"}));
    QCOMPARE(znomRow, (QStringList{"8", "–", "–"}));
    QCOMPARE(xmaxRow, (QStringList{"–", "6.0", "8.0"}));
    // (column, row): the first of two equal lowest fs, the only BL, the lower
    // Lₑ, the higher Xmax; Rₑ, the Q factors, Vas and Sd are never marked.
    QCOMPARE(marked, (QList<QPoint>{{0, 0}, {1, 9}, {0, 11}, {2, 13}}));
}

void TestDriverListWidget::longAndHostileNamesAreShownSafely()
{
    // U+202E is the right-to-left override: it turns round the display of the text after it until
    // the paragraph or an enclosing isolate ends.
    const QString rlo(QChar(0x202E));
    const QString longMake(1000, QLatin1Char('L'));
    store(driver(longMake, QStringLiteral("W1"), {28.0}));
    store(driver(rlo + QStringLiteral("Evil"), QStringLiteral("W2"), {30.0}));
    openList();
    // Long names are cut to 300 characters for display, and the added note gives the full length,
    // so the user can tell a preview from the real name.
    const QString cut = QString(300, QLatin1Char('L'))
                        + QStringLiteral(" … [preview cut here: the whole text has 1000 characters]");
    QCOMPARE(text(rowOf(QStringLiteral("W1")), 0), cut);
    // In the table the name stands alone in its cell and is shown without extra characters. In the
    // compare header the model follows it, so there the make is wrapped in the isolate characters
    // U+2068 and U+2069.
    QCOMPARE(text(rowOf(QStringLiteral("W2")), 0), rlo + QStringLiteral("Evil"));

    selectModels({"W1", "W2"});
    QStringList columnTitles;
    QVERIFY(runCompare([&](QDialog* dialog) {
        const QTableWidget* t = dialog->findChild<QTableWidget*>();
        for (int col = 0; col < t->columnCount(); ++col)
            columnTitles.append(t->horizontalHeaderItem(col)->text());
        // Pressed while the dialog is open, since the button belongs to it. The clipboard outlasts
        // the dialog and is read afterwards.
        buttonNamed(dialog, QStringLiteral("Copy as CSV"))->click();
    }));
    // The override ends with the make, before the model on the next line.
    QVERIFY(columnTitles.contains(cut + QStringLiteral("\nW1")));
    QVERIFY(
        columnTitles.contains(QChar(0x2068) + rlo + QStringLiteral("Evil") + QChar(0x2069) + QStringLiteral("\nW2")));
    // The clipboard carries the names as stored.
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.contains(longMake + QStringLiteral(" W1")));
    QVERIFY(copied.contains(rlo + QStringLiteral("Evil W2")));
}

// One name has a comma and the other has quotation marks, the two characters that force a CSV
// field into quotes. Inner quotes are doubled, so Zed Z1 "SE" is written as "Zed Z1 ""SE""".
void TestDriverListWidget::compareCopiesQuotedCsv()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8, Mk2"), {28.04, 0.385, 45.2, 5.6});
    a.Pe = 60;
    DriverRecord b = driver(QStringLiteral("Zed"), QStringLiteral("Z1 \"SE\""), {40.0});
    b.Pe = 100.4;
    store(a);
    store(b);
    openList();
    QCOMPARE(selectModels({"W8, Mk2", "Z1 \"SE\""}), (QStringList{"Z1 \"SE\"", "W8, Mk2"}));
    // A known old text, so that a copy that did nothing cannot pass with what an earlier test left
    // on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));

    int width = 0;
    bool stillOpen = false;
    QVERIFY(runCompare([&](QDialog* dialog) {
        width = dialog->width();
        buttonNamed(dialog, QStringLiteral("Copy as CSV"))->click();
        // Read after the click, as copying must leave the dialog open for further use.
        stillOpen = dialog->isVisible();
    }));
    QCOMPARE(width, 490);
    QVERIFY(stillOpen);
    // Numbers have the same decimals as in the dialog, so a Pe of 100.4 is written as 100. A value
    // not given is an empty field here and not the dash of the table, which keeps the columns
    // numeric for a spreadsheet.
    const QString expected = QStringLiteral("Parameter,\"Zed Z1 \"\"SE\"\"\",\"Acme W8, Mk2\"\n"
                                            "fs (Hz),40.0,28.0\n"
                                            "Rₑ (Ω),,5.60\n"
                                            "Qms,,\n"
                                            "Qes,,\n"
                                            "Qts,,0.385\n"
                                            "Vas (L),,45.20\n"
                                            "mms (g),,\n"
                                            "Cms (mm/N),,\n"
                                            "Rms (kg/s),,\n"
                                            "BL (Tm),,\n"
                                            "Sd (cm²),,\n"
                                            "Lₑ (mH),,\n"
                                            "Znom (Ω),,\n"
                                            "Xmax (mm),,\n"
                                            "Xlim (mm),,\n"
                                            "Pe (W),100,60\n"
                                            "SPL (dB),,\n");
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

// An empty confirm list means that no confirmation is expected. Only the overwrite choice asks a
// second time, and wrote tells whether the library must have changed and announced it.
void TestDriverListWidget::importChoices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("confirm");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("wrote");
    using Answers = QList<QMessageBox::StandardButton>;
    QTest::newRow("cancel") << Cancel << Answers{} << QStringList{"Old"} << false;
    QTest::newRow("add") << Add << Answers{} << QStringList{"New", "Old"} << true;
    QTest::newRow("overwrite, then cancel") << Overwrite << Answers{QMessageBox::Cancel} << QStringList{"Old"} << false;
    QTest::newRow("overwrite, then yes") << Overwrite << Answers{QMessageBox::Yes} << QStringList{"New"} << true;
}

void TestDriverListWidget::importChoices()
{
    QFETCH(int, choice);
    QFETCH(QList<QMessageBox::StandardButton>, confirm);
    QFETCH(QStringList, stored);
    QFETCH(bool, wrote);
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old"), {30.0}));
    // The input comes from the exporter, so its header has the columns the importer needs, and the
    // test stays valid when the format gains a column.
    const QString path = writeFile(QStringLiteral("one.csv"), drivercsv::exportCsv({driver("Acme", "New", {40.0})}));
    openList();
    // The list must show the new library by the time the page says it changed.
    QList<QStringList> shownAtSignal;
    // Each signal adds the models shown at that moment. The later comparison thus checks two
    // things at once: that a change is announced exactly once, and that the table has been
    // refilled by then.
    connect(db->notifier(), &LibraryNotifier::libraryChanged, this, [&] { shownAtSignal.append(models()); });
    prompts->buttonAnswers = confirm;

    QVERIFY(runImport(path, choice));
    // A copy, because choiceCalls() builds a temporary list that is gone at the end of the
    // statement.
    const ScriptedPrompts::Call ask = choiceCalls().first();
    QCOMPARE(ask.title, QStringLiteral("Import CSV"));
    QCOMPARE(ask.text, QStringLiteral("Found <b>1 driver</b> in the file.<br><br>How should they be imported?"));
    QCOMPARE(ask.informativeText, QStringLiteral("The database currently has <b>1 driver</b>."));
    QCOMPARE(ask.icon, QMessageBox::NoIcon);
    QCOMPARE(ask.parent, list.get());
    QCOMPARE(ask.choices, (QStringList{"Add to database", "Overwrite database"}));
    // Enter takes the choice that deletes nothing.
    QCOMPARE(ask.defaultChoice, Add);

    QCOMPARE(storedModels(), stored);
    QCOMPARE(models(), stored);
    QCOMPARE(shownAtSignal, wrote ? QList<QStringList>{stored} : QList<QStringList>{});

    QStringList titles;
    for (const ScriptedPrompts::Call& call : prompts->calls)
        titles.append(call.title);
    // Lists the titles in the order the boxes must come. The confirmation and the final message
    // are added below where the case has them, so an extra box fails the comparison as surely as a
    // missing one.
    QStringList expected{"Import CSV", "Import CSV"}; // the file chooser, the question
    QCOMPARE(prompts->calls.first().kind, QStringLiteral("open"));
    QCOMPARE(prompts->fileRequests.first().dir, QDir::homePath());
    QCOMPARE(prompts->fileRequests.first().filter, QStringLiteral("CSV files (*.csv)"));
    if (!confirm.isEmpty()) {
        expected.append(QStringLiteral("Confirm overwrite"));
        const ScriptedPrompts::Call& sure = prompts->calls.at(2);
        QCOMPARE(sure.icon, QMessageBox::Warning);
        QCOMPARE(sure.text, QStringLiteral("This will permanently delete all 1 existing driver and replace them with "
                                           "the 1 imported driver.\n\nThis cannot be undone. Proceed?"));
        QCOMPARE(sure.buttons, QMessageBox::Yes | QMessageBox::Cancel);
        // Enter alone must not wipe the library.
        QCOMPARE(sure.defaultButton, QMessageBox::Cancel);
    }
    if (wrote) {
        expected.append(QStringLiteral("Import complete"));
        QCOMPARE(prompts->calls.last().icon, QMessageBox::Information);
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Imported <b>1 driver</b> successfully."));
    }
    QCOMPARE(titles, expected);
    if (choice == Overwrite && wrote)
        QCOMPARE(db->allDrivers().first().id, 2); // the id of the driver replaced is not handed out again
}

void TestDriverListWidget::importTwiceIntoEmptyLibrary()
{
    const QString path = writeFile(QStringLiteral("two.csv"),
                                   drivercsv::exportCsv({driver("Acme", "A", {30.0}), driver("Acme", "B", {40.0})}));
    // The library is empty here, which checks the wording for 0 drivers and shows that the
    // question is asked even when there is nothing to overwrite.
    openList();
    QVERIFY(runImport(path, Add));
    QCOMPARE(choiceCalls().first().text,
             QStringLiteral("Found <b>2 drivers</b> in the file.<br><br>How should they be imported?"));
    QCOMPARE(choiceCalls().first().informativeText, QStringLiteral("The database currently has <b>0 drivers</b>."));
    QCOMPARE(prompts->calls.last().text, QStringLiteral("Imported <b>2 drivers</b> successfully."));
    // Adding looks for no duplicates.
    QVERIFY(runImport(path, Add));
    QCOMPARE(storedModels(), (QStringList{"A", "A", "B", "B"}));
    QCOMPARE(countText(), QStringLiteral("4 drivers"));
}

// The content and title columns also choose the file: null content names a file that is not there,
// and an empty title leaves the path empty, as when the chooser is cancelled. In that last case
// the icon and text are not compared.
void TestDriverListWidget::importRefusals_data()
{
    QTest::addColumn<QString>("content"); // null: no such file
    QTest::addColumn<QString>("title");   // empty: no message at all
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file chosen") << ""
                                    << "" << 0 << "";
    QTest::newRow("unreadable file") << QString() << "Import error" << int(QMessageBox::Critical)
                                     << "Cannot open file for reading.";
    QTest::newRow("empty file") << "\n\n"
                                << "Import error" << int(QMessageBox::Critical) << "File is empty.";
    // The header lacks qts, so the import stops at the header and names the column, although the
    // data row is well formed for the columns that are there.
    QTest::newRow("missing column")
        << "make,model,re,fs\nAcme,W1,6,30\n"
        << "Import error" << int(QMessageBox::Critical)
        << "Column 'qts' not found in CSV header.\nExpected format matches Korvan Export CSV.";
    QTest::newRow("header only") << "make,model,re,fs,qts\n"
                                 << "Import" << int(QMessageBox::Warning) << "No valid driver rows found in the file.";
    QTest::newRow("rows without make or model")
        << "make,model,re,fs,qts\n,,6,30,0.4\n"
        << "Import" << int(QMessageBox::Warning) << "No valid driver rows found in the file.";
}

void TestDriverListWidget::importRefusals()
{
    QFETCH(QString, content);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, text);
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old"), {30.0}));
    openList();
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);
    QString path;
    if (content.isNull())
        path = dir->filePath(QStringLiteral("missing.csv"));
    else if (!title.isEmpty())
        path = writeFile(QStringLiteral("in.csv"), content);

    // All of these end before the add-or-overwrite question, so the user is not asked about a file
    // that cannot be used.
    QVERIFY(!runImport(path));
    // One call is the file chooser alone; the second is the message that explains the refusal.
    QCOMPARE(prompts->calls.size(), title.isEmpty() ? 1 : 2);
    if (!title.isEmpty()) {
        QCOMPARE(prompts->calls.last().title, title);
        QCOMPARE(int(prompts->calls.last().icon), icon);
        QCOMPARE(prompts->calls.last().text, text);
    }
    QCOMPARE(storedModels(), QStringList{"Old"});
    QCOMPARE(changed.size(), 0);
}

void TestDriverListWidget::importWarnings_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("warning");
    // Five rows of three bad cells each, reported row by row in column order.
    QString fifteen = QStringLiteral("make,model,re,fs,qts\n");
    // Each bad cell is its column name with the row number, such as "fs3", so the message can be
    // checked down to the row and column a value came from.
    for (int r = 1; r <= 5; ++r)
        fifteen += QStringLiteral("Acme,W%1,re%1,fs%1,qts%1\n").arg(r);
    QString listed;
    // Four rows of three values are the twelve that the message lists. The fifteen minus those
    // twelve give the "…and 3 more" at the end.
    for (int r = 1; r <= 4; ++r) {
        for (const char* key : {"re", "fs", "qts"})
            listed += QStringLiteral("• row %1, column '%2': \"%2%1\"\n").arg(QString::number(r), QLatin1String(key));
    }
    QTest::newRow("fifteen") << fifteen
                             << QStringLiteral("15 values could not be read and would be imported as 0:\n\n") + listed
                                    + QStringLiteral("…and 3 more.\n\nImport anyway?");
    QTest::newRow("one") << "make,model,date,re,fs,qts\nAcme,W1,5 May,6,30,0.4\n"
                         << "1 value could not be read and would be imported as 0:\n\n"
                            "• row 1, column 'date': \"5 May\"\n\nImport anyway?";
}

void TestDriverListWidget::importWarnings()
{
    QFETCH(QString, csv);
    QFETCH(QString, warning);
    const QString path = writeFile(QStringLiteral("bad.csv"), csv);
    openList();
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);

    // Cancel at the warnings ends the import before the question, which leaves two calls, the
    // chooser and the warning box.
    prompts->buttonAnswers = {QMessageBox::Cancel};
    QVERIFY(!runImport(path));
    QCOMPARE(prompts->calls.size(), 2);
    // Kept by value, because a second import below adds to the log.
    const ScriptedPrompts::Call ask = prompts->calls.last();
    QCOMPARE(ask.title, QStringLiteral("Import warnings"));
    QCOMPARE(ask.icon, QMessageBox::Warning);
    QCOMPARE(ask.text, warning);
    QCOMPARE(ask.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(ask.defaultButton, QMessageBox::Cancel);
    QCOMPARE(db->driverCount(), 0);
    QCOMPARE(changed.size(), 0);

    // Imported anyway, the unreadable numbers are stored as 0.
    prompts->buttonAnswers = {QMessageBox::Yes};
    QVERIFY(runImport(path, Add));
    // The library was empty and the cancelled run stored nothing, so the first driver of the file
    // has id 1.
    const DriverRecord first = db->loadDriver(1);
    QCOMPARE(first.model, QStringLiteral("W1"));
    if (QTest::currentDataTag() == QLatin1String("fifteen")) {
        QCOMPARE(first.Re, 0.0);
        QCOMPARE(first.fs, 0.0);
    } else {
        // An unreadable date becomes the current day, while the numbers of that row are read as
        // usual.
        QCOMPARE(first.date_measured, QDate::currentDate());
        QCOMPARE(first.fs, 30.0);
    }
    // Counted over both runs: the cancelled one must not announce a change.
    QCOMPARE(changed.size(), 1);
}

// The triggers make SQLite refuse one particular row with the message "kept", so the failure comes
// in the middle of the work and not at its start. "Bad" is the second of three drivers, hence
// "driver 2 of 3", and by then New1 has already been written and has to be taken back.
void TestDriverListWidget::failedImportKeepsLibrary_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message"); // followed by the database's error
    QTest::newRow("add: a save fails")
        << Add
        << "CREATE TRIGGER keep BEFORE INSERT ON drivers WHEN NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'kept'); END"
        << "Failed to save driver 2 of 3 from the file, so the database was left unchanged:\n";
    QTest::newRow("overwrite: clear fails") << Overwrite
                                            << "CREATE TRIGGER keep BEFORE DELETE ON drivers WHEN OLD.model = 'Old2' "
                                               "BEGIN SELECT RAISE(ABORT, 'kept'); END"
                                            << "Failed to overwrite the database, so it was left unchanged:\n";
    QTest::newRow("overwrite: a save fails after the clear")
        << Overwrite
        << "CREATE TRIGGER keep BEFORE INSERT ON drivers WHEN NEW.model = 'Bad' BEGIN SELECT RAISE(ABORT, 'kept'); END"
        << "Failed to save driver 2 of 3 from the file, so the database was left unchanged:\n";
}

void TestDriverListWidget::failedImportKeepsLibrary()
{
    QFETCH(int, choice);
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old1"), {30.0}));
    const int second = store(driver(QStringLiteral("Acme"), QStringLiteral("Old2"), {30.0}));
    // The trigger is stored in the file and so holds for the library's own connection too. It is
    // added after the old drivers, so it cannot get in the way of storing them.
    execOnFile(trigger);
    const QString path = writeFile(
        QStringLiteral("new.csv"),
        drivercsv::exportCsv({driver("Acme", "New1", {40.0}), driver("Acme", "Bad", {41.0}), driver("Acme", "New2")}));
    openList();
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);
    // Answers the overwrite confirmation; the add case has no such box.
    prompts->buttonAnswers = {QMessageBox::Yes};
    QVERIFY(runImport(path, choice));

    const ScriptedPrompts::Call& error = prompts->calls.last();
    QCOMPARE(error.title, QStringLiteral("Import error"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    // The message must end with the database's own error, so lastError() has to survive the
    // rollback that follows the failure.
    QCOMPARE(error.text, message + db->lastError());
    QVERIFY(error.text.contains(QStringLiteral("kept")));
    for (const ScriptedPrompts::Call& call : prompts->calls)
        QVERIFY2(!call.text.contains(QStringLiteral("successfully")), qPrintable(call.text));
    // All or nothing: every old driver is still there, under its own id, and
    // none of the file's.
    QCOMPARE(storedModels(), (QStringList{"Old1", "Old2"}));
    // Looks the driver up by its former id, which tells an untouched row from one that was deleted
    // and written again.
    QCOMPARE(db->loadDriver(second).model, QStringLiteral("Old2"));
    QCOMPARE(models(), (QStringList{"Old1", "Old2"}));
    QCOMPARE(changed.size(), 0);
}

void TestDriverListWidget::overwriteOnFullDiskSaysSo()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old1"), {30.0}));
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old2"), {30.0}));
    const QString path = writeFile(QStringLiteral("new.csv"), drivercsv::exportCsv({driver("Acme", "New1", {40.0})}));
    // The library is closed and opened after install(), so the connection that does the import is
    // made with the simulated disk in place. Opening the list comes after that, as it uses the
    // reopened library.
    FullDisk::install();
    db->close();
    QVERIFY(db->open());
    openList();
    prompts->buttonAnswers = {QMessageBox::Yes};
    {
        // The disk counts as full just within these braces, so the checks afterwards read the
        // library under normal conditions.
        FullDisk disk;
        QVERIFY(runImport(path, Overwrite));
    }
    const ScriptedPrompts::Call& error = prompts->calls.last();
    QCOMPARE(error.title, QStringLiteral("Import error"));
    QCOMPARE(error.text, QStringLiteral("Failed to overwrite the database, so it was left unchanged:\nThe disk "
                                        "holding “%1” is full.")
                             .arg(db->path()));
    QCOMPARE(storedModels(), (QStringList{"Old1", "Old2"}));
}

void TestDriverListWidget::cancelledImportKeepsLibrary_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("cancelled"); // which progress answers Cancel: 0 reading, 1 saving
    QTest::newRow("while reading") << Add << 0;
    QTest::newRow("while adding") << Add << 1;
    QTest::newRow("while overwriting") << Overwrite << 1;
}

// Whether the import stops while reading or while saving, the library must look as if it had not
// been started. When cancelled during saving, rows that were already written have to be rolled
// back, and for overwrite the cleared drivers have to come back.
void TestDriverListWidget::cancelledImportKeepsLibrary()
{
    QFETCH(int, choice);
    QFETCH(int, cancelled);
    const int kept = store(driver(QStringLiteral("Acme"), QStringLiteral("Old"), {30.0}));
    QList<DriverRecord> file;
    // Enough rows for the import to report progress in both phases, as that is where the scripted
    // Cancel is given. With too few, the checks on progressTitles and progressValues would fail.
    for (int i = 0; i < 3000; ++i)
        file.append(driver(QStringLiteral("Acme"), QStringLiteral("New %1").arg(i), {40.0}));
    const QString path = writeFile(QStringLiteral("big.csv"), drivercsv::exportCsv(file));
    openList();
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);
    prompts->buttonAnswers = {QMessageBox::Yes};
    prompts->cancelProgress = cancelled;

    // Cancel while reading comes before the questions.
    QCOMPARE(runImport(path, choice), cancelled == 1);
    // Each phase opens one progress: cancelled 0 stops in the first and leaves one title,
    // cancelled 1 gets to the second and leaves two.
    QCOMPARE(prompts->progressTitles.size(), cancelled + 1);
    QCOMPARE(prompts->progressTitles.last(), QStringLiteral("Import CSV"));
    QVERIFY(!prompts->progressValues.isEmpty());
    QCOMPARE(storedModels(), QStringList{"Old"});
    QCOMPARE(db->loadDriver(kept).model, QStringLiteral("Old"));
    QCOMPARE(models(), QStringList{"Old"});
    QCOMPARE(changed.size(), 0);
    // Cancel is the user's own answer: no box follows it.
    for (const ScriptedPrompts::Call& call : prompts->calls)
        QVERIFY(call.title != QStringLiteral("Import complete") && call.title != QStringLiteral("Import error"));
}

// Drivers are written as make|model|notes. Rows that end before the notes column are still
// accepted and give empty notes, as in "A|W1|".
void TestDriverListWidget::importReadsAsImportCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("drivers"); // make|model|notes, sorted
    const QByteArray head("make,model,re,fs,qts,notes");
    QTest::newRow("lone CR line ends") << head + "\rA,W1,6,30,0.4,x\rA,W2,6,30,0.4,y\r"
                                       << QStringList{"A|W1|x", "A|W2|y"};
    // A line break inside quotes is part of the value and must arrive unchanged, as CR LF, and
    // must not end the row.
    QTest::newRow("CR LF inside a quoted note") << head + "\r\nA,W1,6,30,0.4,\"one\r\ntwo\"\r\n"
                                                << QStringList{"A|W1|one\r\ntwo"};
    // The quote stands right after a byte that begins a longer UTF-8 sequence. That byte must not
    // swallow it: the quote opens a quoted part, the following one closes it, and each broken byte
    // becomes one U+FFFD.
    QTest::newRow("invalid bytes beside a quote") << head + "\nA,\xD5\"\xBC\",6,30,0.4\n"
                                                  << QStringList{QStringLiteral("A|\uFFFD\uFFFD|")};
    // Neither mark may stick to the first header, otherwise the column "make" would not be found.
    QTest::newRow("two byte-order marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + head + "\nA,W1,6,30,0.4\n"
                                          << QStringList{"A|W1|"};
}

// The command reads the file's bytes as importCsv reads their text.
void TestDriverListWidget::importReadsAsImportCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, drivers);
    const QString path = dir->filePath(QStringLiteral("in.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as raw bytes, because writeFile() takes a QString and would encode it again, which
    // would repair the invalid bytes. The file is closed before the import reads it.
    file.write(bytes);
    file.close();
    openList();

    // The same bytes are read by the command here and by importCsv() further down. Both are
    // compared with the fixed list, so an error they had in common would be noticed as well.
    QVERIFY(runImport(path, Add));
    QStringList stored, read;
    for (const DriverRecord& d : db->allDrivers())
        stored.append(d.make + '|' + d.model + '|' + d.notes);
    for (const DriverRecord& d : drivercsv::importCsv(QString::fromUtf8(bytes)).records)
        read.append(d.make + '|' + d.model + '|' + d.notes);
    stored.sort();
    read.sort();
    QCOMPARE(stored, drivers);
    QCOMPARE(read, drivers);
}

// Sets fields that the list does not show, so losing one in the file would go unseen in the table.
// The export is added to the same library, and the loop then checks the original and its copy
// against the same values.
void TestDriverListWidget::dvcDriverSurvivesExportAndImport()
{
    DriverRecord sub = driver(QStringLiteral("Zed Audio"), QStringLiteral("CS12 D2"), {31.5, 0.48, 42.5, 1.8});
    sub.date_measured = QDate(2024, 6, 3);
    sub.v_meas = 0.5;
    sub.r_series = 100;
    sub.voltage_mode = int(VoltageMode::PeakToPeak);
    sub.fs_verify = 31.2;
    sub.spl = 86.5;
    sub.is_dvc = true;
    sub.dvc_wiring = int(DvcWiring::Parallel);
    sub.field_origins = 0xdfe;
    sub.user_entered_fields = 0x201;
    store(sub);
    openList();
    const QString path = dir->filePath(QStringLiteral("backup.csv"));
    prompts->fileAnswers = {path};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");
    QCOMPARE(prompts->calls.last().title, QStringLiteral("Export complete"));

    QVERIFY(runImport(path, Add));
    const QList<DriverRecord> all = db->allDrivers();
    QCOMPARE(all.size(), 2);
    for (const DriverRecord& d : all) {
        QCOMPARE(d.is_dvc, true);
        QCOMPARE(d.dvc_wiring, int(DvcWiring::Parallel));
        QCOMPARE(d.spl, 86.5);
        QCOMPARE(d.v_meas, 0.5);
        QCOMPARE(d.r_series, 100.0);
        QCOMPARE(d.voltage_mode, int(VoltageMode::PeakToPeak));
        QCOMPARE(d.fs_verify, 31.2);
        QCOMPARE(d.field_origins, qint64(0xdfe));
        QCOMPARE(d.user_entered_fields, qint64(0x201));
        QCOMPARE(d.Vas, 0.0425);
    }
}

void TestDriverListWidget::exportWritesWholeLibrary()
{
    DriverRecord d = driver(QStringLiteral("Acme"), QStringLiteral("W8, \"Pro\""), {28.0, 0.38, 45.2, 5.6});
    d.date_measured = QDate(2024, 3, 5);
    store(d);
    openList();
    // Search and bounds hide the driver; the export still holds it.
    search()->setText(QStringLiteral("nothing like it"));
    bounds().at(0)->setValue(100.0);
    QCOMPARE(rowCount(), 0);

    const QString path = dir->filePath(QStringLiteral("out.csv"));
    // The earlier file is much longer than the export. If it were overwritten in place without
    // being cut, its tail would remain and the comparison with exportCsv() would fail.
    writeFile(QStringLiteral("out.csv"),
              QStringLiteral("old contents that are longer than the export will be\n").repeated(200));
    prompts->fileAnswers = {path};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");

    QCOMPARE(prompts->calls.first().kind, QStringLiteral("save"));
    QCOMPARE(prompts->calls.first().title, QStringLiteral("Export to CSV"));
    QCOMPARE(prompts->fileRequests.first().dir, QDir::homePath() + QStringLiteral("/drivers.csv"));
    QCOMPARE(prompts->fileRequests.first().filter, QStringLiteral("CSV files (*.csv)"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Compared with the exporter's result for the whole library, so the hidden driver, the header
    // and the quoting of the comma and quotes in the model are covered together.
    QCOMPARE(written, drivercsv::exportCsv(db->allDrivers()));
    QCOMPARE(drivercsv::importCsv(written).records.first().model, d.model);
    QCOMPARE(prompts->calls.last().title, QStringLiteral("Export complete"));
    QCOMPARE(prompts->calls.last().icon, QMessageBox::Information);
    // The plural stays for one driver.
    QCOMPARE(prompts->calls.last().text, QStringLiteral("Exported 1 drivers to:\n") + path);
}

// A library of many steps is written in pieces made side by side; the file
// must still hold every driver once, in the library's order.
void TestDriverListWidget::exportOfManyDriversKeepsTheirOrder()
{
    const int count = 9001;
    int fed = 0;
    // addDrivers() calls the function for one record after another until it returns End. The
    // counter goes up only with a record delivered, so exactly 9001 are fed.
    QVERIFY(db->addDrivers([&](DriverRecord& d) {
        if (fed == count)
            return DriverDatabase::Feed::End;
        d = driver(QStringLiteral("Make %1").arg(fed % 97), QStringLiteral("M%1").arg(fed),
                   {20.0 + fed % 50, 0.4, 50.0, 6.0});
        // Each note needs quoting and carries its running number, so a row that is broken, lost or
        // repeated where two pieces meet shows up as a difference.
        d.notes = QStringLiteral("notes, \"quoted\" %1").arg(fed);
        ++fed;
        return DriverDatabase::Feed::Record;
    }));
    openList();
    const QString path = dir->filePath(QStringLiteral("many.csv"));
    prompts->fileAnswers = {path};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    const QList<DriverRecord> library = db->allDrivers();
    QCOMPARE(library.size(), count);
    const QList<DriverRecord> back = drivercsv::importCsv(written).records;
    QCOMPARE(back.size(), count);
    // Compared position by position with the library, which catches swapped pieces that a
    // comparison of sorted lists would miss.
    for (int i = 0; i < count; ++i) {
        QCOMPARE(back.at(i).model, library.at(i).model);
        QCOMPARE(back.at(i).notes, library.at(i).notes);
    }
    QCOMPARE(prompts->calls.last().text, QStringLiteral("Exported 9001 drivers to:\n") + path);
}

void TestDriverListWidget::exportErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // empty: no message
    QTest::newRow("cancelled") << ""
                               << "";
    // A relative path, which the test turns into one inside the temporary folder, where no such
    // subfolder exists.
    QTest::newRow("folder missing") << "no/such/folder/out.csv"
                                    << "Cannot open file for writing.\n";
    // Opens fine, but every write fails as on a full disk; the device must
    // stay a device.
    QTest::newRow("device that is full") << "/dev/full"
                                         << "Cannot write the file:\n";
}

void TestDriverListWidget::exportErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    store(driver(QStringLiteral("Acme"), QStringLiteral("W8"), {28.0}));
    openList();
    if (path.startsWith(QLatin1String("no/")))
        path = dir->filePath(path);
    prompts->fileAnswers = {path};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");

    QCOMPARE(prompts->calls.size(), text.isEmpty() ? 1 : 2);
    if (!text.isEmpty()) {
        QCOMPARE(prompts->calls.last().title, QStringLiteral("Export error"));
        QCOMPARE(prompts->calls.last().icon, QMessageBox::Critical);
        // Only the beginning is fixed, since the cause that follows is the system's own wording.
        QVERIFY2(prompts->calls.last().text.startsWith(text), qPrintable(prompts->calls.last().text));
        // The cause follows on the next line.
        QVERIFY(prompts->calls.last().text.size() > text.size());
    }
    // Replacing the target with a finished temporary file would turn the device into an ordinary
    // file, so such targets have to be written directly.
    if (path.startsWith(QLatin1String("/dev/")))
        QVERIFY(!QFileInfo(path).isFile());
}

void TestDriverListWidget::exportKeepsEarlierFile_data()
{
    QTest::addColumn<bool>("fullDisk"); // else Cancel on the progress
    QTest::newRow("full disk") << true;
    QTest::newRow("cancel") << false;
}

void TestDriverListWidget::exportKeepsEarlierFile()
{
    QFETCH(bool, fullDisk);
    // The limit below is 16 KiB, which 1200 rows exceed once a row averages 14 bytes, so the write
    // fails part of the way through.
    for (int i = 0; i < 1200; ++i)
        store(driver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), {28.0}));
    openList();
    const QByteArray earlier("id,make,model\n1,Old,Export\n");
    const QString path = writeFile(QStringLiteral("out.csv"), QString::fromLatin1(earlier));
    prompts->fileAnswers = {path};
    // 0 cancels the first progress and -1 cancels none, so each case has a single reason to fail.
    prompts->cancelProgress = fullDisk ? -1 : 0;

    // A file-size limit fails the writes as a full disk does; the signal it
    // raises must not end the test.
    struct rlimit before
    { };
    // The limit holds for the whole process, so the old values are kept and put back right after
    // the export. Left in place, it would also affect the files of later tests.
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process. When it is ignored, the write returns with EFBIG, the
    // error the message is checked for below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (fullDisk) {
        struct rlimit limit = before;
        // Lowers the soft limit alone; it can be raised again up to the hard limit without special
        // rights.
        limit.rlim_cur = 16 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    QMetaObject::invokeMethod(list.get(), "onExportCsv");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The earlier file must be intact to the byte, so the export may replace it only once the new
    // content is complete.
    QCOMPARE(file.readAll(), earlier);
    // Nothing of the attempt is left beside it.
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("out.csv*")}, QDir::Files), QStringList{"out.csv"});
    if (fullDisk) {
        QCOMPARE(prompts->calls.last().title, QStringLiteral("Export error"));
        QCOMPARE(prompts->calls.last().text,
                 QStringLiteral("Cannot write the file:\n") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    } else {
        QCOMPARE(prompts->calls.size(), 1); // the file chooser only
        QCOMPARE(prompts->progressTitles, QStringList{"Export to CSV"});
    }
}

// A name of 255 bytes leaves no room for the temporary file's suffix.
void TestDriverListWidget::exportTwiceUnderLongestName()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("W8"), {28.0}));
    openList();
    // 251 letters and the four characters of ".csv" make 255 bytes, the usual limit for one file
    // name on Linux.
    const QString path = dir->filePath(QString(251, QLatin1Char('d')) + QStringLiteral(".csv"));
    // The first run creates the file and the second replaces it; both have to manage under this
    // name.
    for (int run = 0; run < 2; ++run) {
        prompts->fileAnswers = {path};
        QMetaObject::invokeMethod(list.get(), "onExportCsv");
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Exported 1 drivers to:\n") + path);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), drivercsv::exportCsv(db->allDrivers()));
}

void TestDriverListWidget::exportOntoPipe_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("no program reading") << false;
    QTest::newRow("a program reading") << true;
}

void TestDriverListWidget::exportOntoPipe()
{
    QFETCH(bool, reader);
    store(driver(QStringLiteral("Acme"), QStringLiteral("W8"), {28.0}));
    openList();
    const QString path = dir->filePath(QStringLiteral("pipe.csv"));
    // Opening a pipe for writing normally waits until a reader has it open. With no reader the
    // export must report that, and not block the window.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The read end, opened without waiting for a writer; a pipe's buffer
    // holds the export of one driver.
    const int readEnd = reader ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
    QVERIFY(!reader || readEnd >= 0);
    // Should the export wait for a reader, one comes after two seconds, so
    // the test fails instead of hanging.
    std::atomic<bool> done{false};
    // Checks the flag 40 times at intervals of 50 ms, so it steps in after about two seconds and
    // otherwise ends soon after the export has returned.
    std::thread rescue([&] {
        for (int i = 0; i < 40 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done)
            return;
        // Opening the read end releases a writer that is waiting in its own open. The loop then
        // drains the pipe until the writer closes it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        char sink[4096];
        while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
        }
        ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    prompts->fileAnswers = {path};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");
    done = true;
    // Taken before join(), so the up to 50 ms the thread may still sleep do not count.
    const qint64 took = clock.elapsed();
    // Comes before the checks, because they may return early, and destroying a thread that has not
    // been joined would end the program.
    rescue.join();

    // The rescue needs about 2000 ms, so an export that it had to release cannot stay below 1500
    // ms.
    QVERIFY2(took < 1500, qPrintable(QString::number(took)));
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // still the pipe
    if (reader) {
        QCOMPARE(prompts->calls.last().title, QStringLiteral("Export complete"));
        QByteArray got(65536, '\0');
        // The export has finished by now and its text waits in the pipe's buffer. The read end
        // does not block, so an empty pipe gives no bytes or an error, and the check on n fails,
        // instead of a wait.
        const ssize_t n = ::read(readEnd, got.data(), got.size());
        ::close(readEnd);
        QVERIFY(n > 0);
        got.truncate(n);
        QCOMPARE(QString::fromUtf8(got), drivercsv::exportCsv(db->allDrivers()));
    } else {
        QCOMPARE(prompts->calls.last().title, QStringLiteral("Export error"));
        QCOMPARE(prompts->calls.last().text, QStringLiteral("Cannot open file for writing.\nNo program is reading "
                                                            "from the pipe “%1”.")
                                                 .arg(path));
    }
}

// Both cases end in a library that refuses to write, but for different reasons, and the messages
// have to name the right one.
void TestDriverListWidget::readOnlyLibraryRefusesWrites_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("damaged file") << true;
    QTest::newRow("read-only file") << false;
}

void TestDriverListWidget::readOnlyLibraryRefusesWrites()
{
    QFETCH(bool, damaged);
    // The damaged case needs a file of many pages, so that ruining the middle leaves drivers on
    // both sides of it. The notes are 280 characters long, which gives 300 drivers some 84,000
    // characters of notes; the read-only case gets by with three.
    const int drivers = damaged ? 300 : 3;
    for (int i = 0; i < drivers; ++i) {
        DriverRecord d = driver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), {30.0 + i});
        d.notes = QStringLiteral("Measured on the bench in free air. ").repeated(8);
        store(d);
    }
    const QString path = db->path();
    // Closed before the file is damaged or its mode is changed, so that the reopened library meets
    // the new state from the start.
    db->close();
    FileModesBind modes;
    if (damaged)
        QVERIFY(damageMiddlePages(path));
    else if (!modes.ok())
        QSKIP("File modes cannot be made to bind for this user.");
    else
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0444) == 0);
    // Taken after the preparation, so it describes the damaged or protected file that the library
    // must leave as it is.
    const QByteArray before = fileHash(path);
    QVERIFY(db->open());
    openList();

    const int shown = rowCount();
    QVERIFY(shown > 0);
    // With damage some drivers must be missing and some still readable; with a read-only file
    // nothing is missing. In the count label the shown and the unreadable drivers add up to 300.
    QVERIFY(damaged ? shown < drivers : shown == drivers);
    QCOMPARE(countText(), damaged ? QStringLiteral("%1 drivers  (damaged database: %2 drivers could not be read)")
                                        .arg(shown)
                                        .arg(drivers - shown)
                                  : QStringLiteral("3 drivers"));
    const QString refusal = QStringLiteral("The driver database “%1” is %2, so nothing can be saved or deleted%3.")
                                .arg(path, damaged ? QStringLiteral("damaged") : QStringLiteral("read-only"),
                                     damaged ? QStringLiteral(" until the file is replaced") : QString());

    // Refused at once: no question that promises a deletion, no file chooser.
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);
    selectRows({0});
    // Consent is queued for each question that could come. If the widget asked after all, the
    // answers would let the change go ahead, and the log and the hash would show it.
    prompts->buttonAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    button(QStringLiteral("Delete"))->click();
    prompts->fileAnswers = {writeFile(QStringLiteral("in.csv"), drivercsv::exportCsv({driver("Acme", "New", {40.0})}))};
    prompts->choiceAnswers = {Overwrite};
    QMetaObject::invokeMethod(list.get(), "onImportCsv");
    // One error box for each of the two attempts. A question or a file chooser would raise the
    // number.
    QCOMPARE(prompts->calls.size(), 2);
    QCOMPARE(prompts->calls.at(0).icon, QMessageBox::Critical);
    QCOMPARE(prompts->calls.at(0).title, QStringLiteral("Delete driver"));
    QCOMPARE(prompts->calls.at(0).text, QStringLiteral("Cannot delete the driver:\n") + refusal);
    QCOMPARE(prompts->calls.at(1).icon, QMessageBox::Critical);
    QCOMPARE(prompts->calls.at(1).title, QStringLiteral("Import error"));
    QCOMPARE(prompts->calls.at(1).text, QStringLiteral("Cannot import:\n") + refusal);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(rowCount(), shown);

    // What can be read can still be exported, and the count is of what was written.
    prompts->calls.clear();
    const QString out = dir->filePath(QStringLiteral("rescued.csv"));
    prompts->fileAnswers = {out};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");
    QCOMPARE(prompts->calls.last().text, QStringLiteral("Exported %1 drivers to:\n%2").arg(shown).arg(out));
    QFile rescued(out);
    QVERIFY(rescued.open(QIODevice::ReadOnly));
    QCOMPARE(drivercsv::importCsv(QString::fromUtf8(rescued.readAll())).records.size(), shown);

    // The list goes before the library is closed. The hash is taken after closing, so anything
    // written during use or on closing would change it.
    list.reset();
    db->close();
    QCOMPARE(fileHash(path), before);
}

void TestDriverListWidget::unreadableCountIsNotShownAsZero()
{
    store(driver(QStringLiteral("Acme"), QStringLiteral("Old"), {30.0}));
    openList();
    // Another program takes the table away under the open library.
    execOnFile(QStringLiteral("ALTER TABLE drivers RENAME TO elsewhere"));
    // -1 means that the count could not be read, which the question must tell apart from an empty
    // library with its 0.
    QCOMPARE(db->driverCount(), -1);
    const QString path = writeFile(QStringLiteral("two.csv"),
                                   drivercsv::exportCsv({driver("Acme", "N1", {40.0}), driver("Acme", "N2", {41.0})}));

    prompts->buttonAnswers = {QMessageBox::Cancel};
    // The answer is Overwrite, but the confirmation is cancelled, so this run shows the wording of
    // both boxes without touching the database.
    QVERIFY(runImport(path, Overwrite));
    QCOMPARE(choiceCalls().last().informativeText,
             QStringLiteral("The number of drivers in the database could not be read."));
    QCOMPARE(prompts->calls.last().title, QStringLiteral("Confirm overwrite"));
    // Without a known count the text speaks of all existing drivers and gives a number only for
    // those in the file.
    QCOMPARE(prompts->calls.last().text, QStringLiteral("This will permanently delete all existing drivers and replace "
                                                        "them with the 2 imported drivers.\n\nThis cannot be undone. "
                                                        "Proceed?"));

    // Adding writes nothing, and says so with the reason, not "successfully".
    QSignalSpy changed(db->notifier(), &LibraryNotifier::libraryChanged);
    // Needs no confirmation, so the Cancel left from before has no part in it: the run fails
    // because the table is missing.
    QVERIFY(runImport(path, Add));
    QCOMPARE(prompts->calls.last().icon, QMessageBox::Critical);
    QCOMPARE(prompts->calls.last().title, QStringLiteral("Import error"));
    QCOMPARE(prompts->calls.last().text,
             QStringLiteral("Failed to add the drivers, so the database was left unchanged:\n“%1” "
                            "reported: no such table: drivers.")
                 .arg(db->path()));
    QCOMPARE(changed.size(), 0);

    // Nor is the failed read exported as an empty library.
    const QString out = dir->filePath(QStringLiteral("out.csv"));
    prompts->fileAnswers = {out};
    QMetaObject::invokeMethod(list.get(), "onExportCsv");
    QCOMPARE(prompts->calls.last().title, QStringLiteral("Export error"));
    QCOMPARE(prompts->calls.last().text,
             QStringLiteral("The drivers could not be read: “%1” reported: no such table: drivers.").arg(db->path()));
    // No file may be left behind, as an empty one could be taken for a valid backup.
    QVERIFY(!QFile::exists(out));
    list->refresh();
    // The count label shows the same error as the export box did just before, so a failed read is
    // not shown as "0 drivers".
    QCOMPARE(countText(), prompts->calls.last().text);
}

// Supplies the main function that runs the class. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
KORVAN_TEST_MAIN(TestDriverListWidget)
#include "tst_driverlistwidget.moc"
