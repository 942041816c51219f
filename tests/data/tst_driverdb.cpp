/*
 * Checks DriverDatabase from the outside: a test opens a library file in a temporary folder,
 * drives it through the public calls, and compares the records, ids, counts and error texts that
 * come back. What the class cannot be asked about itself, such as declared column types, storage
 * classes, triggers, locks and files in older layouts, goes through withRawConnection(), a second
 * SQLite connection to the same file. The helpers at the top build records and fixtures;
 * recordDifference() returns an empty string when two records match. init() and cleanup() run
 * around each test row, so a row starts without a library file in its folder. Expected ids
 * therefore follow from the saves within the row itself.
 */
#include "data/driverdb.h"
#include "recordcompare.h"
#include "support/fulldisk.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// The columns of a new file, in file order, as SQLite reports them: name,
// declared type, key, NOT NULL and default. This is the file format.
const QStringList kNewFileColumns = {
    "id INTEGER PRIMARY KEY",
    "make TEXT NOT NULL",
    "model TEXT NOT NULL",
    "date_measured TEXT",
    "v_meas REAL DEFAULT 1.0",
    "r_series REAL DEFAULT 50.0",
    "voltage_mode INTEGER DEFAULT 0",
    "measured_by TEXT",
    "notes TEXT",
    "Re REAL",
    "fs REAL",
    "Zmax REAL",
    "f1 REAL",
    "f2 REAL",
    "delta_m REAL",
    "fo REAL",
    "Dd REAL",
    "Zmin REAL",
    "f3 REAL",
    "Z12 REAL",
    "fs_verify REAL",
    "R0 REAL",
    "Qms REAL",
    "Qes REAL",
    "Qts REAL",
    "mms REAL",
    "Rms REAL",
    "BL REAL",
    "Cms REAL",
    "Sd REAL",
    "Vas REAL",
    "Le REAL",
    "Znom REAL DEFAULT 0",
    "fLe REAL DEFAULT 0",
    "KLe REAL DEFAULT 0",
    "Xmax REAL DEFAULT 0",
    "Xlim REAL DEFAULT 0",
    "Pe REAL DEFAULT 0",
    "Hg REAL DEFAULT 0",
    "Vd REAL DEFAULT 0",
    "is_dvc INTEGER DEFAULT 0",
    "dvc_wiring INTEGER DEFAULT 0",
    "field_origins INTEGER DEFAULT 0",
    "user_entered_fields INTEGER DEFAULT 0",
    "spl REAL DEFAULT 0",
};

// The table of the oldest files, before the upgrade columns, with the given
// id column and extra columns.
QString oldestTable(const QString& id = QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                    const QString& extra = QString())
{
    // %1 is the whole id column and %2 is pasted directly after the last column, so a non-empty
    // extra has to bring its own leading comma, as ", VD REAL" does. The table has 29 columns
    // without it.
    return QStringLiteral(
               "CREATE TABLE drivers (%1, make TEXT NOT NULL, model TEXT NOT NULL, date_measured TEXT, "
               "measured_by TEXT, notes TEXT, Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, "
               "fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, "
               "Qts REAL, mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL%2)")
        .arg(id, extra);
}

// A record with every field set to a value of its own.
DriverRecord everyFieldSet()
{
    // The texts carry quotes, commas, a semicolon, a percent sign and a line break, characters
    // that would show a value spliced into SQL or split on the way.
    DriverRecord r;
    r.make = QStringLiteral("Acme \"Pro\", Ltd.");
    r.model = QStringLiteral("W10-8 'Mk II'");
    r.date_measured = QDate(2024, 5, 1);
    r.measured_by = QStringLiteral("Ann Example");
    r.notes = QStringLiteral("line one,\nline two; 100% \"quoted\"");
    r.voltage_mode = int(VoltageMode::PeakToPeak);
    // Distinct values, so a swapped column shows.
    int i = 0;
    // recordNumbers() pairs something with a pointer to a member, so a number added to that list
    // is covered here without an edit. The values are 1/7, 2/7, 3/7 and so on, which have no exact
    // decimal form and show any loss of digits. Re is the third and gets 0.42857142857142855,
    // which valuesAreStoredInTheirFileForm() expects, so the list's order matters there.
    for (const RecordNumber& n : recordNumbers())
        r.*n.second = ++i / 7.0;
    r.is_dvc = true;
    r.dvc_wiring = int(DvcWiring::Parallel);
    // The sign bit plus 0xdfe (3582) gives -9223372036854775808 + 3582 = -9223372036854772226.
    // Passing through a double or a 32-bit integer on the way to the file would change it.
    r.field_origins = std::numeric_limits<qint64>::min() | 0xdfe; // high bit set
    r.user_entered_fields = -1;                                   // all 64 bits
    return r;
}

// The id stays at the record's default of -1, which the database takes as "not saved yet". A date
// left out is a null QDate, the undated driver of the ordering tests.
DriverRecord named(const QString& make, const QString& model, const QDate& date = QDate(),
                   const QString& by = QString(), const QString& notes = QString())
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = date;
    r.measured_by = by;
    r.notes = notes;
    return r;
}

// Keeps the order of the list, so one comparison checks both which drivers came back and how they
// were sorted.
QStringList models(const QList<DriverRecord>& records)
{
    QStringList out;
    for (const DriverRecord& r : records)
        out << r.model;
    return out;
}

// Runs `body` with a second, raw connection to the file, as a hand-made
// fixture or an inspection outside the class would.
void withRawConnection(const QString& path, const std::function<void(QSqlDatabase&)>& body)
{
    // One fixed name serves all calls, so they must not nest: a body may not call
    // columnDefinitions() or storedCells(), which come through here themselves.
    const QString name = QStringLiteral("fixture");
    {
        // The inner scope destroys this handle before removeDatabase() runs; Qt complains about a
        // connection that is still in use when a handle to it is alive. For the same reason a body
        // must not let a query outlive it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // QVERIFY fails by returning from the function it stands in. Here that ends the helper,
        // and in a body it ends the lambda; the calling test itself carries on to its next check.
        QVERIFY(db.open());
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The table's columns in file order, each as "name TYPE [PRIMARY KEY]
// [NOT NULL] [DEFAULT value]".
QStringList columnDefinitions(const QString& path)
{
    QStringList columns;
    withRawConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // table_info gives name, type, not-null flag, default and key in result columns 1 to 5.
        // AUTOINCREMENT is not among them, so this list cannot tell a table with an id counter
        // from one without; idsAreNeverHandedOutTwice() covers that.
        QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(drivers)")));
        while (q.next()) {
            QString column = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
            if (q.value(5).toInt())
                column += QLatin1String(" PRIMARY KEY");
            if (q.value(3).toInt())
                column += QLatin1String(" NOT NULL");
            // A null here means no DEFAULT clause. Otherwise the value is the SQL text of the
            // default, so 1.0 and 50.0 appear with their decimals as written in the table
            // definition.
            if (!q.value(4).isNull())
                column += QLatin1String(" DEFAULT ") + q.value(4).toString();
            columns << column;
        }
    });
    return columns;
}

// One row as SQLite holds it: typeof(column) and its text, per column asked.
QStringList storedCells(const QString& path, int id, const QStringList& columns)
{
    QStringList cells;
    withRawConnection(path, [&](QSqlDatabase& db) {
        for (const QString& c : columns) {
            QSqlQuery q(db);
            // A column name cannot be bound as a parameter, so it is put into the text; the first
            // arg() fills both places of %1, the second the id. typeof() tells NULL ("null:") from
            // an empty text ("text:"), which look alike once read as strings.
            QVERIFY(q.exec(QStringLiteral("SELECT typeof(%1), %1 FROM drivers WHERE id=%2").arg(c).arg(id)));
            QVERIFY(q.next());
            cells << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        }
    });
    return cells;
}

// Stores one driver per model, made by "Acme", in list order.
void saveModels(DriverDatabase& db, const QStringList& models)
{
    // In a new file the models get the ids 1, 2, 3 and so on, and the tests rely on that when they
    // delete or load by number.
    for (const QString& model : models) {
        DriverRecord r = named(QStringLiteral("Acme"), model);
        QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    }
}

void execAll(QSqlDatabase& db, const QStringList& statements)
{
    // Stops at the first statement that fails and names it with SQLite's message; later statements
    // usually depend on the earlier ones.
    for (const QString& s : statements) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(s), qPrintable(s + QLatin1String(": ") + q.lastError().text()));
    }
}

} // namespace

// Qt Test finds the slots by name: a slot ending in _data fills the table for the test of the same
// name, which then runs once for each row. A test and its _data slot must be renamed together, and
// the column names in addColumn must match those in QFETCH.
class TstDriverDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFileHasTheFileFormatColumns();
    void saveAndLoadKeepEveryField_data();
    void saveAndLoadKeepEveryField();
    void valuesAreStoredInTheirFileForm();
    void readingToleratesNullsAndBadDates();
    void updatingADeletedDriverFails();
    void idsAreNeverHandedOutTwice_data();
    void idsAreNeverHandedOutTwice();
    void clearAllWithoutAnIdCounter();
    void failedClearAllKeepsEveryRow();
    void replaceAllKeepsTheIdsOfItsRecords();
    void backupRestoredByOverwriteKeepsItsIds();
    void staleFormNeverSavesOverAnotherDriver();
    void failedReplaceAllChangesNothing_data();
    void failedReplaceAllChangesNothing();
    void bulkInsertIsAllOrNothing_data();
    void bulkInsertIsAllOrNothing();
    void summariesFollowEveryChange();
    void deleteDriver();
    void allDriversOrder();
    void listsFollowTheStoredTexts();
    void searchDrivers_data();
    void searchDrivers();
    void closedDatabaseGivesNeutralResults();
    void failedOpenLeavesItClosed_data();
    void failedOpenLeavesItClosed();
    void defaultPathFolderIsCreated();
    void defaultFolderProblemsAreNamed_data();
    void defaultFolderProblemsAreNamed();
    void fullDiskAtStartIsNamed();
    void writeLockOfAnotherProgramIsNamedAtOnce();
    void olderFileIsUpgradedInPlace();

private:
    // Gives only the path. The file comes into being when a DriverDatabase or a raw connection
    // first opens and writes it, so a test that needs an older layout must create its table before
    // opening the class on it.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("drivers.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstDriverDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstDriverDatabase::cleanup()
{
    // Deletes the folder with its files. The databases are locals of the test function, so they
    // are already destroyed when this runs.
    m_dir.reset();
}

void TstDriverDatabase::newFileHasTheFileFormatColumns()
{
    {
        // The scope ends the database object before the raw connection looks at the file, so what
        // is compared is what reached the disk.
        DriverDatabase db(dbPath());
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.isOpen());
        QCOMPARE(db.path(), dbPath());
        QVERIFY(db.lastError().isEmpty());
    }
    QCOMPARE(columnDefinitions(dbPath()), kNewFileColumns);
}

void TstDriverDatabase::saveAndLoadKeepEveryField_data()
{
    QTest::addColumn<DriverRecord>("record");
    QTest::addColumn<DriverRecord>("expected");

    const DriverRecord full = everyFieldSet();
    QTest::newRow("every field set") << full << full;

    DriverRecord undated = full;
    // Null texts and empty texts get rows of their own because the file tells them apart: a null
    // text is stored as SQL NULL, an empty one as text of length zero.
    undated.date_measured = QDate();
    undated.measured_by = QString();
    undated.notes = QString();
    QTest::newRow("null date, null texts") << undated << undated;

    DriverRecord empty = full;
    empty.make = QLatin1String("");
    empty.model = QLatin1String("");
    empty.measured_by = QLatin1String("");
    empty.notes = QLatin1String("");
    QTest::newRow("empty texts") << empty << empty;

    // make and model are NOT NULL: a record that never had them is saved
    // with empty texts instead of being refused.
    DriverRecord nullNames = full;
    nullNames.make = QString();
    nullNames.model = QString();
    DriverRecord emptyNames = full;
    emptyNames.make = QLatin1String("");
    emptyNames.model = QLatin1String("");
    QTest::newRow("null make and model") << nullNames << emptyNames;

    DriverRecord defaults;
    QTest::newRow("default record") << defaults << defaults;
}

void TstDriverDatabase::saveAndLoadKeepEveryField()
{
    QFETCH(DriverRecord, record);
    QFETCH(DriverRecord, expected);

    // saveDriver() takes the record by reference and writes the new id into it, which is why a
    // copy is saved. The id is then set in the expected record, so that the comparison covers it
    // as well.
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord saved = record;
    QVERIFY2(db.saveDriver(saved), qPrintable(db.lastError()));
    QCOMPARE(saved.id, 1);
    expected.id = 1;
    QCOMPARE(recordDifference(db.loadDriver(1), expected), QString());
    // The lists read rows the same way.
    QCOMPARE(recordDifference(db.allDrivers().value(0), expected), QString());

    // Saving again updates the same row.
    saved.model = QStringLiteral("renamed");
    // The record now has id 1, so this save must change that row. A count of 1 afterwards shows
    // that no second row was inserted, and the final comparison that the untouched fields kept
    // their values.
    saved.Vas = 0.123;
    QVERIFY2(db.saveDriver(saved), qPrintable(db.lastError()));
    QCOMPARE(saved.id, 1);
    QCOMPARE(db.driverCount(), 1);
    expected.model = saved.model;
    expected.Vas = saved.Vas;
    QCOMPARE(recordDifference(db.loadDriver(1), expected), QString());
}

void TstDriverDatabase::valuesAreStoredInTheirFileForm()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord dated = everyFieldSet();
    // Null make and model on purpose: these two columns are NOT NULL and must end up as empty
    // text, while the other null texts and the null date become SQL NULL.
    DriverRecord bare = named(QString(), QString());
    QVERIFY(db.saveDriver(dated));
    QVERIFY(db.saveDriver(bare));
    db.close();

    const QStringList columns = {
        "make",       "date_measured", "measured_by",         "notes", "voltage_mode", "is_dvc",
        "dvc_wiring", "field_origins", "user_entered_fields", "Re"};
    // Pins storage classes as well as values: dates as ISO text, modes and flags as integers,
    // measured values as reals. Other readers of the file depend on these, and a change would
    // still pass a plain save and load. PeakToPeak, Parallel and true are all stored as 1, and Re
    // is 3/7.
    QCOMPARE(storedCells(dbPath(), dated.id, columns),
             QStringList({"text:Acme \"Pro\", Ltd.", "text:2024-05-01", "text:Ann Example",
                          "text:line one,\nline two; 100% \"quoted\"", "integer:1", "integer:1", "integer:1",
                          "integer:-9223372036854772226", "integer:-1", "real:0.42857142857142855"}));
    QCOMPARE(storedCells(dbPath(), bare.id, columns),
             QStringList({"text:", "null:", "null:", "null:", "integer:0", "integer:0", "integer:0", "integer:0",
                          "integer:0", "real:0"}));
}

void TstDriverDatabase::readingToleratesNullsAndBadDates()
{
    {
        // Opened once only to create the table in its present layout, then destroyed before the
        // raw insert.
        DriverDatabase db(dbPath());
        QVERIFY(db.open());
    }
    withRawConnection(dbPath(), [](QSqlDatabase& raw) {
        // A NULL given explicitly is stored as NULL and does not bring in the column's DEFAULT, so
        // v_meas and r_series really are missing here. The columns left out of the statement do
        // get their defaults.
        execAll(raw, {"INSERT INTO drivers (id, make, model, date_measured, v_meas, r_series, Re, is_dvc, "
                      "field_origins) VALUES (7, 'A', 'B', 'last spring', NULL, NULL, NULL, 2, NULL)"});
    });
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    const DriverRecord r = db.loadDriver(7);
    QCOMPARE(r.id, 7);
    QVERIFY(r.date_measured.isNull());
    QCOMPARE(r.r_series, 50.0); // a missing series resistor is the usual 50 Ω
    // Unlike r_series, a NULL v_meas reads as 0 and not as the 1.0 that the column definition has
    // as its default.
    QCOMPARE(r.v_meas, 0.0);
    QCOMPARE(r.Re, 0.0);
    QCOMPARE(r.is_dvc, true); // any non-zero integer
    QCOMPARE(r.field_origins, qint64(0));
}

void TstDriverDatabase::updatingADeletedDriverFails()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord r = named("Acme", "W10");
    QVERIFY(db.saveDriver(r));
    QVERIFY(db.deleteDriver(r.id));

    // The edits of a driver deleted meanwhile must not vanish silently.
    r.notes = QStringLiteral("edited");
    // SQLite reports no error for an UPDATE that matches no row, so the refusal has to come from
    // the class. The checks below also rule out the other easy answer, inserting the record anew:
    // the count stays 0 and the record keeps its id.
    QVERIFY(!db.saveDriver(r));
    const QString gone =
        QStringLiteral("The driver is no longer in the database “%1” (id 1 was deleted).").arg(dbPath());
    QCOMPARE(db.lastError(), gone);
    QCOMPARE(r.id, 1);
    QCOMPARE(db.driverCount(), 0);

    // A later success keeps the last error.
    DriverRecord other = named("Acme", "W12");
    // Because success does not clear lastError(), callers have to go by the returned bool; a
    // non-empty message alone does not mean that the latest call failed.
    QVERIFY(db.saveDriver(other));
    QCOMPARE(db.lastError(), gone);
}

void TstDriverDatabase::idsAreNeverHandedOutTwice_data()
{
    QTest::addColumn<bool>("counter"); // AUTOINCREMENT, as every file of ours
    QTest::newRow("table with an id counter") << true;
    QTest::newRow("table without one") << false;
}

void TstDriverDatabase::idsAreNeverHandedOutTwice()
{
    // Without the counter the table is made beforehand with a plain INTEGER PRIMARY KEY, and
    // open() keeps an existing table. SQLite then picks one more than the highest id present,
    // where AUTOINCREMENT picks one more than the highest ever used.
    QFETCH(bool, counter);
    if (!counter)
        withRawConnection(
            dbPath(), [](QSqlDatabase& raw) { execAll(raw, {oldestTable(QStringLiteral("id INTEGER PRIMARY KEY"))}); });
    DriverDatabase db(dbPath());
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QVERIFY2(db.clearAllDrivers(), qPrintable(db.lastError())); // before any row: no id counter yet

    QList<int> ids;
    for (const char* model : {"a", "b", "c"}) {
        DriverRecord r = named("Acme", model);
        QVERIFY(db.saveDriver(r));
        ids << r.id;
    }
    QCOMPARE(ids, QList<int>({1, 2, 3}));
    // Deletes a row in the middle: id 3 is still there, so both kinds of table give 4 next.
    QVERIFY(db.deleteDriver(2));
    DriverRecord afterDelete = named("Acme", "d");
    QVERIFY(db.saveDriver(afterDelete));
    QCOMPARE(afterDelete.id, 4);

    // Neither a clear nor an overwrite starts the ids again.
    QVERIFY2(db.clearAllDrivers(), qPrintable(db.lastError()));
    QCOMPARE(db.driverCount(), 0);
    QVERIFY(db.allDrivers().isEmpty());
    DriverRecord next = named("Acme", "e");
    QVERIFY(db.saveDriver(next));
    // With the counter, ids 1 to 4 were used, so 5 follows although the table is empty. Without it
    // an empty table starts at 1 again.
    QCOMPARE(next.id, counter ? 5 : 1); // a table without a counter forgets deleted rows
    QList<DriverRecord> records{named("Acme", "f"), named("Acme", "g")};
    QVERIFY2(db.replaceAllDrivers(records), qPrintable(db.lastError()));
    // The replaced row had id 5 or 1, and the new ones continue after it. For the table without a
    // counter that means 2 and 3: the highest id has to be known before the rows are cleared,
    // since SQLite alone would start at 1 again.
    QCOMPARE(records.at(0).id, counter ? 6 : 2);
    QCOMPARE(records.at(1).id, counter ? 7 : 3);
    int fed = 0;
    QVERIFY2(db.replaceAllDrivers([&](DriverRecord& r) {
        // The first call sees 0 and delivers a record, the second sees 1 and ends the feed, so
        // exactly one driver is stored. It follows ids 7 or 3 and gets 8 or 4.
        if (fed++ == 1)
            return DriverDatabase::Feed::End;
        r = named("Acme", "h");
        return DriverDatabase::Feed::Record;
    }),
             qPrintable(db.lastError()));
    QCOMPARE(db.allDrivers().first().id, counter ? 8 : 4);
    DriverRecord last = named("Acme", "i");
    QVERIFY(db.saveDriver(last));
    QCOMPARE(last.id, counter ? 9 : 5);
}

void TstDriverDatabase::clearAllWithoutAnIdCounter()
{
    // A file whose table was made without AUTOINCREMENT has no sqlite_sequence
    // table at all; clearing it must not trip over the missing counter.
    withRawConnection(dbPath(), [](QSqlDatabase& raw) {
        execAll(raw, {oldestTable(QStringLiteral("id INTEGER PRIMARY KEY")),
                      "INSERT INTO drivers (make, model) VALUES ('Acme', 'W10')"});
    });
    DriverDatabase db(dbPath());
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.driverCount(), 1);
    QVERIFY2(db.clearAllDrivers(), qPrintable(db.lastError()));
    QCOMPARE(db.driverCount(), 0);
    // Checked besides the return value, because a statement that failed on the missing table
    // inside the call could leave its message behind even if the call went on to succeed.
    QVERIFY(db.lastError().isEmpty());
}

void TstDriverDatabase::failedClearAllKeepsEveryRow()
{
    {
        DriverDatabase db(dbPath());
        QVERIFY(db.open());
        saveModels(db, {"a", "b"});
    }
    withRawConnection(dbPath(), [](QSqlDatabase& raw) {
        // RAISE(ABORT) makes the delete fail as soon as it reaches driver b. The trigger is stored
        // in the file, so it also works on the connection that the class opens later.
        execAll(raw, {"CREATE TRIGGER guard BEFORE DELETE ON drivers WHEN old.model = 'b' "
                      "BEGIN SELECT RAISE(ABORT, 'driver b is locked'); END"});
    });

    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    QVERIFY(!db.clearAllDrivers());
    QVERIFY2(db.lastError().contains(QLatin1String("driver b is locked")), qPrintable(db.lastError()));
    QCOMPARE(models(db.allDrivers()), QStringList({"a", "b"}));

    // The failed transaction was ended: a later save is committed for good
    // and survives closing the file.
    DriverRecord later = named("Acme", "c");
    QVERIFY(db.saveDriver(later));
    // Were the failed transaction still open, the save above would be part of it, and closing the
    // connection would roll it back. Only reading after a reopen can show the difference, and the
    // count would then be 2.
    db.close();
    QVERIFY(db.open());
    QCOMPARE(db.driverCount(), 3);
}

void TstDriverDatabase::replaceAllKeepsTheIdsOfItsRecords()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    saveModels(db, {"old1", "old2"});
    DriverRecord kept = named("Acme", "kept");
    // The record carries an id that is free in the library, as one read from a backup does.
    // replaceAllDrivers() must keep it, because open forms and backups refer to drivers by id.
    kept.id = 7;
    DriverRecord twice = named("Acme", "twice");
    twice.id = 7; // taken by the record before it
    DriverRecord negative = named("Acme", "negative");
    negative.id = -5;
    QList<DriverRecord> records{named("Acme", "x"), kept, twice, negative};
    // 99 is a value the call would not produce, so reading -1 afterwards proves that success
    // writes the index too.
    int failedIndex = 99;
    QVERIFY2(db.replaceAllDrivers(records, &failedIndex), qPrintable(db.lastError()));
    QCOMPARE(failedIndex, -1);
    // The others come after every id used, kept ones included, in list order.
    QList<int> ids;
    for (const DriverRecord& r : records)
        ids << r.id;
    // The rows replaced had ids 1 and 2 and the kept one has 7, so the free numbers start at 8: x
    // gets 8, twice gets 9 because 7 is taken, negative gets 10 because -5 is no usable id. The
    // caller's list is updated in place.
    QCOMPARE(ids, QList<int>({8, 7, 9, 10}));
    for (const DriverRecord& r : records)
        QCOMPARE(db.loadDriver(r.id).model, r.model);
    QCOMPARE(db.driverCount(), 4);
    DriverRecord later = named("Acme", "later");
    QVERIFY(db.saveDriver(later));
    QCOMPARE(later.id, 11);
}

void TstDriverDatabase::backupRestoredByOverwriteKeepsItsIds()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    saveModels(db, {"a", "b", "c", "d"});
    // Leaves ids 1, 3 and 4 for the backup. The gap matters: numbering the restored rows from 1
    // would give 1, 2, 3 and move drivers c and d to other ids.
    QVERIFY(db.deleteDriver(2));
    // The backup: the library as read, with its ids, restored after changes.
    const QList<DriverRecord> backup = db.allDrivers();
    DriverRecord added = named("Acme", "added");
    QVERIFY(db.saveDriver(added));
    // After this the library holds 1, 4 and 5, so the restore has to bring back a deleted row,
    // keep two and drop one.
    QVERIFY(db.deleteDriver(3));

    QList<DriverRecord> restored = backup;
    QVERIFY2(db.replaceAllDrivers(restored), qPrintable(db.lastError()));
    const QList<DriverRecord> after = db.allDrivers();
    QCOMPARE(after.size(), backup.size());
    for (const DriverRecord& r : backup) {
        QCOMPARE(db.loadDriver(r.id).model, r.model);
        QCOMPARE(recordDifference(db.loadDriver(r.id), r), QString());
    }

    // The same through the feed the import uses.
    QVERIFY(db.clearAllDrivers());
    // Both lambdas below capture this counter by reference, so it must be set to 0 again before
    // the second feed starts.
    qsizetype fed = 0;
    QVERIFY2(db.replaceAllDrivers([&](DriverRecord& r) {
        if (fed == backup.size())
            return DriverDatabase::Feed::End;
        r = backup.at(fed++);
        return DriverDatabase::Feed::Record;
    }),
             qPrintable(db.lastError()));
    for (const DriverRecord& r : backup)
        QCOMPARE(recordDifference(db.loadDriver(r.id), r), QString());
    // Adding never takes the ids the records carry.
    fed = 0;
    // replaceAllDrivers() keeps the ids of its records, addDrivers() ignores them: driver a
    // arrives with id 1, which is in use. It gets 6, because "added" once had 5 and restoring
    // lower ids did not set the counter back.
    QVERIFY(db.addDrivers([&](DriverRecord& r) {
        if (fed == 1)
            return DriverDatabase::Feed::End;
        r = backup.at(fed++);
        return DriverDatabase::Feed::Record;
    }));
    QCOMPARE(db.driverCount(), 4);
    QCOMPARE(db.loadDriver(6).model, backup.at(0).model);
}

void TstDriverDatabase::staleFormNeverSavesOverAnotherDriver()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    saveModels(db, {"a", "b", "c"});
    // Kept unchanged beside the edited copy. saveDriver() takes it as its second argument and has
    // to recognise the stored driver by it; the form itself cannot serve for that, since its
    // fields may have been edited.
    const DriverRecord loaded = db.loadDriver(3);
    DriverRecord form = loaded;
    form.notes = QStringLiteral("edited in a form opened before the overwrite");

    // Overwritten with drivers of their own: id 3 is gone.
    QList<DriverRecord> fresh{named("Beta", "x"), named("Beta", "y"), named("Beta", "z")};
    // The new drivers carry no ids and get 4, 5 and 6, so row 3 does not exist and the plain "was
    // deleted" message applies.
    QVERIFY(db.replaceAllDrivers(fresh));
    QVERIFY(!db.saveDriver(form, &loaded));
    QCOMPARE(db.lastError(),
             QStringLiteral("The driver is no longer in the database “%1” (id 3 was deleted).").arg(dbPath()));

    // Overwritten from another library whose driver 3 is another one.
    DriverRecord other = named("Beta", "W3");
    // Now a row with id 3 exists, so a check on the id alone would pass and the save would
    // overwrite a different driver with the form's values.
    other.id = 3;
    QList<DriverRecord> foreign{other};
    QVERIFY(db.replaceAllDrivers(foreign));
    QVERIFY(!db.saveDriver(form, &loaded));
    QCOMPARE(db.lastError(), QStringLiteral("The driver is no longer in the database “%1” (id 3 now holds another "
                                            "driver, “Beta W3”).")
                                 .arg(dbPath()));
    QCOMPARE(recordDifference(db.loadDriver(3), other), QString());

    // Restored from a backup of this library, id 3 is the same driver again.
    QList<DriverRecord> backup{loaded};
    // Row 3 holds the same content as the record the form was opened with, so the very save that
    // was refused twice goes through.
    QVERIFY(db.replaceAllDrivers(backup));
    QVERIFY2(db.saveDriver(form, &loaded), qPrintable(db.lastError()));
    QCOMPARE(db.loadDriver(3).notes, form.notes);
}

void TstDriverDatabase::failedReplaceAllChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("failedIndex");
    // The failing delete comes before any record is stored, so no record is to blame and the index
    // is -1. In the other row the index counts from 0, so 1 means the second record.
    QTest::newRow("clear fails") << "CREATE TRIGGER guard BEFORE DELETE ON drivers WHEN old.model = 'b' "
                                    "BEGIN SELECT RAISE(ABORT, 'guarded'); END"
                                 << -1;
    QTest::newRow("second save fails") << "CREATE TRIGGER guard BEFORE INSERT ON drivers WHEN new.model = 'bad' "
                                          "BEGIN SELECT RAISE(ABORT, 'guarded'); END"
                                       << 1;
}

void TstDriverDatabase::failedReplaceAllChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(int, failedIndex);
    {
        DriverDatabase db(dbPath());
        QVERIFY(db.open());
        saveModels(db, {"a", "b", "c"});
        // The id counter now stands above the highest row.
        QVERIFY(db.deleteDriver(3));
    }
    withRawConnection(dbPath(), [&](QSqlDatabase& raw) { execAll(raw, {trigger}); });

    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    QList<DriverRecord> records{named("Acme", "new1"), named("Acme", "bad"), named("Acme", "new2")};
    int failed = 99;
    QVERIFY(!db.replaceAllDrivers(records, &failed));
    QCOMPARE(failed, failedIndex);
    QVERIFY2(db.lastError().contains(QLatin1String("guarded")), qPrintable(db.lastError()));
    // In the second row new1 had been inserted before "bad" failed. Its id must not reach the
    // caller's list, or a later save of that record would look like an update of a row that was
    // rolled back.
    QCOMPARE(QList<int>({records.at(0).id, records.at(1).id, records.at(2).id}), QList<int>({-1, -1, -1}));

    QStringList rows;
    for (const DriverRecord& r : db.allDrivers())
        rows << QString::number(r.id) + QLatin1Char(' ') + r.model;
    rows.sort();
    QCOMPARE(rows, QStringList({"1 a", "2 b"}));
    // The counter was rolled back too: the next id is neither 1 nor reused.
    DriverRecord next = named("Acme", "next");
    QVERIFY(db.saveDriver(next));
    QCOMPARE(next.id, 4);
}

void TstDriverDatabase::bulkInsertIsAllOrNothing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("stop"); // the feed stops after two records
    QTest::addColumn<int>("failedIndex");
    QTest::addColumn<QStringList>("stored");
    const QString guard = QStringLiteral("CREATE TRIGGER guard BEFORE INSERT ON drivers WHEN new.model = 'bad' "
                                         "BEGIN SELECT RAISE(ABORT, 'guarded'); END");
    // For the row without a trigger "bad" is an ordinary model name and is stored. A stopped feed
    // reports -1, as a success does, so only the returned bool tells the two apart.
    QTest::newRow("add") << false << QString() << false << -1 << QStringList{"a", "b", "new1", "bad", "new2"};
    QTest::newRow("add, a row fails") << false << guard << false << 1 << QStringList{"a", "b"};
    QTest::newRow("add, stopped") << false << QString() << true << -1 << QStringList{"a", "b"};
    QTest::newRow("replace") << true << QString() << false << -1 << QStringList{"new1", "bad", "new2"};
    QTest::newRow("replace, a row fails") << true << guard << false << 1 << QStringList{"a", "b"};
    QTest::newRow("replace, stopped") << true << QString() << true << -1 << QStringList{"a", "b"};
}

void TstDriverDatabase::bulkInsertIsAllOrNothing()
{
    QFETCH(bool, replace);
    QFETCH(QString, trigger);
    QFETCH(bool, stop);
    QFETCH(int, failedIndex);
    QFETCH(QStringList, stored);
    {
        DriverDatabase db(dbPath());
        QVERIFY(db.open());
        saveModels(db, {"a", "b"});
    }
    if (!trigger.isEmpty())
        withRawConnection(dbPath(), [&](QSqlDatabase& raw) { execAll(raw, {trigger}); });

    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    const QList<DriverRecord> file{everyFieldSet(), named("Acme", "bad"), named("Acme", "new2")};
    int fed = 0;
    // Calls come one at a time, and fed counts the records delivered so far. With stop set, two
    // records have gone out when the third call answers Stop, so there is work to undo. The first
    // record is renamed after fed has become 1, giving new1.
    const DriverDatabase::RecordFeed feed = [&](DriverRecord& r) {
        if (stop && fed == 2)
            return DriverDatabase::Feed::Stop;
        if (fed == file.size())
            return DriverDatabase::Feed::End;
        r = file.at(fed++);
        if (fed == 1)
            r.model = QStringLiteral("new1");
        return DriverDatabase::Feed::Record;
    };
    int failed = 99;
    const bool ok = replace ? db.replaceAllDrivers(feed, &failed) : db.addDrivers(feed, &failed);
    // The call may succeed only when neither the trigger nor the stop interferes; in the other
    // rows the library must still hold exactly a and b.
    QCOMPARE(ok, trigger.isEmpty() && !stop);
    QCOMPARE(failed, failedIndex);
    if (!trigger.isEmpty())
        QVERIFY2(db.lastError().contains(QLatin1String("guarded")), qPrintable(db.lastError()));

    QStringList rows;
    const QList<DriverRecord> all = db.allDrivers();
    for (const DriverRecord& r : all)
        rows << r.model;
    // allDrivers() puts the dated new1 before the undated others, which is not the point here.
    // Sorting both sides compares the contents alone.
    rows.sort();
    stored.sort();
    QCOMPARE(rows, stored);
    QCOMPARE(db.driverCount(), stored.size());
    if (ok) {
        // Every field of a bulk-inserted record is stored as a save stores it.
        DriverRecord expected = everyFieldSet();
        expected.model = QStringLiteral("new1");
        for (const DriverRecord& r : all) {
            if (r.model == QLatin1String("new1")) {
                // The id is taken from the row found, so the comparison judges the other fields
                // only.
                expected.id = r.id;
                QCOMPARE(recordDifference(r, expected), QString());
            }
        }
        if (replace)
            QCOMPARE(all.size(), 3);
    }
}

void TstDriverDatabase::summariesFollowEveryChange()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord w8 = named("Acme", "W8", QDate(2024, 5, 1), QStringLiteral("Ann"));
    w8.fs = 28.5;
    w8.Qts = 0.38;
    w8.Vas = 0.0452;
    w8.BL = 7.25;
    w8.Re = 5.6;
    QVERIFY(db.saveDriver(w8));
    // Asks the database again on each call, so every comparison below sees the state after the
    // latest change. The four texts go in through one arg() call, so a percent sign in a name
    // could not be taken for a place marker; the numbers then fill %5 to %9 in turn.
    auto summary = [&db] {
        QStringList shown;
        for (const DriverSummary& d : db.driverSummaries())
            shown << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                         .arg(d.make, d.model, d.measuredBy, d.date.toString(Qt::ISODate))
                         .arg(d.fs)
                         .arg(d.Qts)
                         .arg(d.Vas)
                         .arg(d.BL)
                         .arg(d.Re);
        return shown;
    };
    QCOMPARE(summary(), QStringList{"Acme W8 Ann 2024-05-01 28.5 0.38 0.0452 7.25 5.6"});
    // A caller can keep this number and read the lists again only when it differs. The test asks
    // for a different value after a change, not for a larger one.
    const quint64 first = db.revision();
    QCOMPARE(db.revision(), first); // nothing changed, nothing to read again

    w8.model = QStringLiteral("W8 Mk2");
    QVERIFY(db.saveDriver(w8));
    QVERIFY(db.revision() != first);
    QCOMPARE(summary(), QStringList{"Acme W8 Mk2 Ann 2024-05-01 28.5 0.38 0.0452 7.25 5.6"});

    // Another connection's commit is seen too.
    withRawConnection(dbPath(), [](QSqlDatabase& raw) {
        // Goes past the class entirely, so nothing inside it is told of the new row; the summaries
        // have to notice the commit through the file.
        execAll(raw, {QStringLiteral(
                         "INSERT INTO drivers (make, model, date_measured) VALUES ('Zed', 'Z1', '2025-01-02')")});
    });
    // The newer date puts Zed first. Its measured_by is NULL, which leaves two spaces in a row,
    // and its missing numbers read as 0.
    QCOMPARE(summary(),
             (QStringList{"Zed Z1  2025-01-02 0 0 0 0 0", "Acme W8 Mk2 Ann 2024-05-01 28.5 0.38 0.0452 7.25 5.6"}));
    QCOMPARE(db.driverCount(), 2);

    QVERIFY(db.deleteDriver(w8.id));
    QCOMPARE(summary(), QStringList{"Zed Z1  2025-01-02 0 0 0 0 0"});
    QCOMPARE(db.driverCount(), 1);
    QVERIFY(db.clearAllDrivers());
    QCOMPARE(summary(), QStringList{});
    QCOMPARE(db.driverCount(), 0);
}

void TstDriverDatabase::deleteDriver()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord keep = named("Acme", "keep");
    DriverRecord gone = named("Acme", "gone");
    QVERIFY(db.saveDriver(keep));
    QVERIFY(db.saveDriver(gone));

    QVERIFY(db.deleteDriver(gone.id));
    QCOMPARE(db.driverCount(), 1);
    // An unknown id gives a record whose own id is -1; loadDriver() has no other sign of "not
    // found", so callers must test for it.
    QCOMPARE(db.loadDriver(gone.id).id, -1);
    QCOMPARE(db.loadDriver(keep.id).model, QStringLiteral("keep"));
    QVERIFY(db.deleteDriver(999)); // no such row: still a success
    QCOMPARE(db.driverCount(), 1);
}

void TstDriverDatabase::allDriversOrder()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    // The records are saved in an order that matches neither the dates nor the names, so rows
    // returned in insertion order would not pass. "Zeta" comes before "beta" in the result because
    // the byte of Z (0x5A) is below that of b (0x62).
    const QDate older(2023, 1, 1), newer(2024, 5, 1);
    QList<DriverRecord> records = {
        named("Acme", "undated"),        named("Acme", "older", older),   named("beta", "b-newer", newer),
        named("Zeta", "z-newer", newer), named("Acme", "newer-2", newer), named("Acme", "newer-1", newer),
    };
    for (DriverRecord& r : records)
        QVERIFY(db.saveDriver(r));

    // Newest first, undated last; equal dates by make, then model, byte-wise
    // (upper case before lower case).
    QCOMPARE(models(db.allDrivers()), QStringList({"newer-1", "newer-2", "z-newer", "b-newer", "older", "undated"}));
}

// The lists are ordered the way SQLite orders the stored texts; SQLite itself
// is the judge, on texts where UTF-16 and UTF-8 order differ, prefixes, case,
// ties and dates in forms the program never writes.
void TstDriverDatabase::listsFollowTheStoredTexts()
{
    // U+1F600 is where the encodings disagree: in UTF-16 it starts with the surrogate 0xD83D,
    // below U+E000 and U+FF3A, but in UTF-8 with 0xF0, above their 0xEE and 0xEF. Comparing
    // QStrings directly would put it in the wrong place. "Acme" appears twice to make ties.
    const QStringList makes = {
        QStringLiteral("Acme"),
        QStringLiteral("acme"),
        QStringLiteral("Acm"),
        QStringLiteral("Acme 2"),
        QString(),
        QStringLiteral("\u00c1cme"),
        QStringLiteral("\uff3aeta"),
        QStringLiteral("\U0001F600 Audio"),
        QStringLiteral("\ue000x"),
        QStringLiteral("Zeta"),
        QStringLiteral("Acme"),
    };
    // The null entry is stored as SQL NULL and the next one as empty text, which SQLite sorts
    // apart: NULL is the lowest value, so it comes last in descending order. The repeated first
    // date gives further ties.
    const QStringList dates = {
        QStringLiteral("2024-05-01"),
        QStringLiteral("2024-05-01"),
        QStringLiteral("2023-12-31"),
        QString(),
        QStringLiteral(""),
        QStringLiteral("2024/05/01"),
        QStringLiteral("2024-5-1"),
        QStringLiteral("2024-13-01"),
        QStringLiteral("2024-02-30"),
        QStringLiteral("2024-05-01T10:00"),
        QStringLiteral("0000-01-01"),
        QStringLiteral("\uff12\uff10\uff12\uff14-05-01"),
        QStringLiteral("2024-05-01 "),
    };
    withRawConnection(dbPath(), [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        QVERIFY(q.exec(oldestTable()));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO drivers (make, model, date_measured, measured_by) "
                                         "VALUES (?, ?, ?, 'Bench')")));
        // Every make with every date, and each pair twice: a tie.
        for (int copy = 0; copy < 2; ++copy) {
            for (const QString& date : dates) {
                for (int m = 0; m < makes.size(); ++m) {
                    // The null make is stored as empty text because the column is NOT NULL, while
                    // a null date below goes in as NULL. With 11 makes, 13 dates and 2 copies the
                    // table gets 286 rows.
                    q.addBindValue(makes.at(m).isNull() ? QStringLiteral("") : makes.at(m));
                    q.addBindValue(m % 2 ? QStringLiteral("W10") : QStringLiteral("w10"));
                    q.addBindValue(date);
                    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                }
            }
        }
    });

    struct Case
    {
        const char* where;
        QString search;
        const char* order;
        bool all;
    };
    // allDrivers() breaks equal dates by make and model, searchDrivers() by id alone. The last
    // case may ask for make only, since neither the models nor 'Bench' contain "cme"; SQLite's
    // LIKE ignores case for ASCII letters.
    const Case cases[] = {
        {"", QString(), "date_measured DESC, make, model, id", true},
        {"", QStringLiteral(""), "date_measured DESC, id", false},
        {" WHERE make LIKE '%cme%'", QStringLiteral("cme"), "date_measured DESC, id", false},
    };
    for (const Case& c : cases) {
        QList<int> expectedIds;
        QStringList storedDates;
        withRawConnection(dbPath(), [&](QSqlDatabase& raw) {
            QSqlQuery q(raw);
            // Ids and dates come from one query, so entry i of both lists belongs to the same row.
            // The dates are read as raw text here, before the class turns them into QDate.
            QVERIFY(q.exec(QStringLiteral("SELECT id, date_measured FROM drivers%1 ORDER BY %2")
                               .arg(QLatin1String(c.where), QLatin1String(c.order))));
            while (q.next()) {
                expectedIds << q.value(0).toInt();
                storedDates << q.value(1).toString();
            }
        });
        // Without this, two empty lists would compare equal and the case would prove nothing.
        QVERIFY(!expectedIds.isEmpty());

        DriverDatabase db(dbPath());
        QVERIFY(db.open());
        const QList<DriverRecord> list = c.all ? db.allDrivers() : db.searchDrivers(c.search);
        QList<int> ids;
        for (const DriverRecord& r : list)
            ids << r.id;
        QCOMPARE(ids, expectedIds);
        if (c.all) {
            // The list page's summaries come in the same order.
            QList<int> summaryIds;
            for (const DriverSummary& d : db.driverSummaries())
                summaryIds << d.id;
            QCOMPARE(summaryIds, expectedIds);
        }
        // Dates read as Qt reads an ISO date; anything else is no date.
        for (int i = 0; i < list.size(); ++i) {
            // The ids were compared just above, so both lists have the same length and order and
            // the index fits both. A text such as "2024-13-01" sorts by its characters but reads
            // as no date.
            const QDate parsed = QDate::fromString(storedDates.at(i), Qt::ISODate);
            QCOMPARE(list.at(i).date_measured, parsed.isValid() ? parsed : QDate());
        }
    }
}

void TstDriverDatabase::searchDrivers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The driver from Echo has "bass" in its notes and is not in the expected list, so this row
    // also shows that notes are left out. All expected lists are in date order, newest first: W10,
    // abc, a_c, then the undated T2.
    QTest::newRow("make, any case") << "BASS" << QStringList({"W10"});
    QTest::newRow("model") << "T2" << QStringList({"T2"});
    QTest::newRow("measured by") << "ann" << QStringList({"W10", "a_c"});
    // The text is used as a LIKE pattern without escaping, so _ stands for any one character and
    // "a_c" finds "abc" as well as itself.
    QTest::newRow("underscore is a wildcard") << "a_c" << QStringList({"abc", "a_c"});
    QTest::newRow("percent is a wildcard") << "W%0" << QStringList({"W10"});
    QTest::newRow("percent matches all") << "%" << QStringList({"W10", "abc", "a_c", "T2"});
    QTest::newRow("empty matches all") << "" << QStringList({"W10", "abc", "a_c", "T2"});
    QTest::newRow("quote is plain text") << "O'Brien" << QStringList({"abc"});
    QTest::newRow("quote cannot end the pattern") << "' OR 1=1 --" << QStringList();
    QTest::newRow("notes are not searched") << "only in notes" << QStringList();
    QTest::newRow("spaces are kept") << " bass" << QStringList();
}

void TstDriverDatabase::searchDrivers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    // Saved in an order different from the one expected, so that the sorting by date is tested
    // too.
    QList<DriverRecord> records = {
        named("Delta", "a_c", QDate(2022, 3, 1), "Ann"),
        named("bassworks", "W10", QDate(2024, 6, 1), "Ann"),
        named("Acme", "abc", QDate(2023, 2, 1), "O'Brien"),
        named("Echo", "T2", QDate(), "Bob", "bass, only in notes"),
    };
    for (DriverRecord& r : records)
        QVERIFY(db.saveDriver(r));
    QCOMPARE(models(db.searchDrivers(text)), expected);
}

void TstDriverDatabase::closedDatabaseGivesNeutralResults()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord stored = named("Acme", "W10");
    QVERIFY(db.saveDriver(stored));
    db.close();
    QVERIFY(!db.isOpen());

    // With no connection, loadDriver() answers as it does for an unknown id: with a default
    // record.
    const DriverRecord loaded = db.loadDriver(stored.id);
    QCOMPARE(recordDifference(loaded, DriverRecord()), QString());
    QVERIFY(db.allDrivers().isEmpty());
    QVERIFY(db.searchDrivers(QString()).isEmpty());
    QCOMPARE(db.driverCount(), -1);    // unknown, not "no drivers"
    // Has to stand before the refused writes below, which do set an error.
    QVERIFY(db.lastError().isEmpty()); // reads never report

    DriverRecord fresh = named("Acme", "W12");
    QVERIFY(!db.saveDriver(fresh));
    // A refused first save leaves the record marked as new, so saving it again after a reopen
    // would still insert it.
    QCOMPARE(fresh.id, -1);
    QVERIFY(!db.saveDriver(stored));
    QVERIFY(!db.deleteDriver(stored.id));
    QVERIFY(!db.clearAllDrivers());
    QVERIFY(!db.lastError().isEmpty());

    // It can be opened again, and nothing was lost.
    QVERIFY(db.open());
    QCOMPARE(db.driverCount(), 1);
    QCOMPARE(db.loadDriver(stored.id).model, QStringLiteral("W10"));
}

void TstDriverDatabase::failedOpenLeavesItClosed_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("errorStart");

    // %1 is filled in by the test with the temporary folder, which is not known until init() has
    // run for the row.
    QTest::newRow("folder missing") << "missing-folder"
                                    << "The driver database “%1/no/such/folder/drivers.db” cannot be created: its "
                                       "folder “%1/no/such/folder” does not exist.";
    QTest::newRow("not a database") << "garbage"
                                    << "";
    // A view cannot gain columns; it is refused before the upgrade tries.
    QTest::newRow("drivers is a view") << "view"
                                       << "The file “";
}

void TstDriverDatabase::failedOpenLeavesItClosed()
{
    QFETCH(QString, fixture);
    QFETCH(QString, errorStart);

    QString path = dbPath();
    if (fixture == QLatin1String("missing-folder")) {
        path = m_dir->filePath(QStringLiteral("no/such/folder/drivers.db"));
    } else if (fixture == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // SQLite opens a file without reading it and reports a wrong header only at the first
        // statement. open() must therefore go as far as using the file before it can claim
        // success.
        file.write(QByteArray(4096, 'x'));
    } else {
        withRawConnection(path, [](QSqlDatabase& raw) {
            execAll(raw, {"CREATE VIEW drivers AS SELECT 1 AS id, 'a' AS make, 'b' AS model"});
        });
    }

    DriverDatabase db(path);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY2(db.lastError().startsWith(errorStart.arg(m_dir->path())), qPrintable(db.lastError()));
    // "no" is the topmost of the missing folders. A path given by the caller must not have folders
    // made for it; only the default path gets that, as defaultPathFolderIsCreated() shows.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("no"))));
    QVERIFY(db.allDrivers().isEmpty());

    // The fixed connection name is free again for a sound file.
    DriverDatabase other(m_dir->filePath(QStringLiteral("sound.db")));
    QVERIFY2(other.open(), qPrintable(other.lastError()));
}

void TstDriverDatabase::defaultPathFolderIsCreated()
{
    // Qt builds AppDataLocation from these two names, so they have to be set before the folder is
    // asked for and before the database is constructed.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvan"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_driverdb"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // This check must stay ahead of the removal: when it fails, the test returns before a real
    // data folder could be deleted.
    QVERIFY(folder.contains(QLatin1String("qttest"))); // test mode: not the user's folder
    QDir(folder).removeRecursively();

    // A null path selects the default one. The constructor works out the path and makes the
    // folder; the file itself is left to open().
    DriverDatabase db{QString()};
    QCOMPARE(db.path(), QDir(folder).filePath(QStringLiteral("korvan_drivers.db")));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(db.path())); // the file waits for the first open
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QVERIFY(QFileInfo::exists(db.path()));
    db.close();
    // The folder lies outside m_dir, so cleanup() does not remove it.
    QDir(folder).removeRecursively();
}

void TstDriverDatabase::defaultFolderProblemsAreNamed_data()
{
    QTest::addColumn<QString>("home"); // "file": a file where the data folder should begin
    QTest::addColumn<QString>("message");
    // A null home makes the test unset HOME; any other value puts a plain file named .qttest where
    // the first folder of the path should be made.
    QTest::newRow("no HOME") << QString()
                             << "The driver database cannot be opened: the HOME environment variable is not set, so "
                                "there is no home folder to keep “korvan_drivers.db” in. Set HOME and start Korvan "
                                "again.";
    QTest::newRow("a file in the way") << "file"
                                       << "The driver database “%1/.qttest/share/Korvan/tst_driverdb/"
                                          "korvan_drivers.db” cannot be created: its folder “%1/.qttest/share/Korvan/"
                                          "tst_driverdb” could not be made, because “%1/.qttest” is a file, not a "
                                          "folder.";
}

void TstDriverDatabase::defaultFolderProblemsAreNamed()
{
    QFETCH(QString, home);
    QFETCH(QString, message);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvan"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_driverdb"));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Removed so that HOME alone decides where the data folder is.
    qunsetenv("XDG_DATA_HOME");
    if (home.isEmpty()) {
        qunsetenv("HOME");
    } else {
        QFile blocker(m_dir->filePath(QStringLiteral(".qttest")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        qputenv("HOME", QFile::encodeName(m_dir->path()));
    }
    // Both the constructor, which settles the path, and open() have to run while the changed
    // environment is in place.
    DriverDatabase db{QString()};
    const bool opened = db.open();
    // Restored before the first check on the result: a failing QVERIFY returns from the function,
    // and later tests would then run with the changed HOME.
    qputenv("HOME", oldHome);
    if (!oldDataHome.isEmpty())
        qputenv("XDG_DATA_HOME", oldDataHome);
    QVERIFY(!opened);
    QCOMPARE(db.lastError(), message.arg(m_dir->path()));
    // Without HOME, Qt takes the root folder as the home folder. The class has to notice this
    // itself, or the library would be started under "/".
    QVERIFY(!QFileInfo::exists(QStringLiteral("/.qttest/share/Korvan/tst_driverdb")));
}

void TstDriverDatabase::fullDiskAtStartIsNamed()
{
    DriverDatabase db(dbPath());
    {
        // The disk counts as full while this object lives, so the inner scope limits the effect to
        // the one call. The messages are checked after it has ended.
        FullDisk disk;
        QVERIFY(!db.open());
    }
    QCOMPARE(db.lastError(), QStringLiteral("The driver database “%1” cannot be opened: the disk holding it is full. "
                                            "Free some space on it and start Korvan again.")
                                 .arg(dbPath()));
    // An open library says the same of a save.
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    DriverRecord r = named("Acme", "W8");
    {
        FullDisk disk;
        QVERIFY(!db.saveDriver(r));
    }
    QCOMPARE(db.lastError(), QStringLiteral("The disk holding “%1” is full.").arg(dbPath()));
    // Counted with the disk working again: the refused save left no partial row behind.
    QCOMPARE(db.driverCount(), 0);
}

void TstDriverDatabase::writeLockOfAnotherProgramIsNamedAtOnce()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    saveModels(db, {"a"});
    // Not Qt's five seconds of a frozen window: under half a second.
    {
        // The timeout belongs to a connection, so it has to be read on the class's own, fetched by
        // its fixed name; false keeps Qt from opening it. That one name is also why the tests
        // close or destroy one DriverDatabase before they open another.
        QSqlQuery timeout(QSqlDatabase::database(QStringLiteral("korvan_conn"), false));
        QVERIFY(timeout.exec(QStringLiteral("PRAGMA busy_timeout")) && timeout.next());
        // More than 0, so that a short lock is waited out, and below 500 milliseconds, because the
        // calling thread stands still for that time.
        QVERIFY2(timeout.value(0).toInt() > 0 && timeout.value(0).toInt() < 500,
                 qPrintable(timeout.value(0).toString()));
    }
    withRawConnection(dbPath(), [&](QSqlDatabase& raw) {
        QSqlQuery hold(raw);
        // Takes the write lock at once without writing anything. A plain BEGIN would take no lock
        // until its first statement, and the save below would go through.
        QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        DriverRecord r = named("Acme", "b");
        // Runs while the other connection holds the lock in the same thread, so waiting cannot
        // help: the call has to give up by itself when the timeout ends.
        QVERIFY(!db.saveDriver(r));
        QCOMPARE(db.lastError(),
                 QStringLiteral("Another program is writing to “%1”; try again once it has finished.").arg(dbPath()));
        QVERIFY(!db.deleteDriver(1));
        // Releases the lock before the raw connection closes, so the saves after this block find
        // the file free.
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    });
    // Once it has finished, the same save goes through.
    DriverRecord again = named("Acme", "b");
    QVERIFY2(db.saveDriver(again), qPrintable(db.lastError()));
    QCOMPARE(db.driverCount(), 2);
}

void TstDriverDatabase::olderFileIsUpgradedInPlace()
{
    // A file from before the measurement set-up, datasheet and origin columns,
    // with one of them already present under another letter case.
    withRawConnection(dbPath(), [](QSqlDatabase& raw) {
        // SQLite compares column names without regard to case, so adding Vd beside the existing VD
        // would fail as a duplicate. The upgrade has to look for present columns in the same way.
        execAll(raw,
                {
                    oldestTable(QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral(", VD REAL")),
                    "INSERT INTO drivers (make, model, date_measured, measured_by, notes, Re, fs, Qts, Vas, Le, VD) "
                    "VALUES ('Acme', 'W10', '2019-04-02', 'Ann', NULL, 5.8, 28.5, 0.38, 0.095, 0.0012, 110.5)",
                    "INSERT INTO drivers (make, model, Re, fs) VALUES ('Old', 'T1', 3.2, 900)",
                });
    });

    DriverDatabase db(dbPath());
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    const QStringList afterUpgrade = columnDefinitions(dbPath());
    // 29 columns of the oldest table, VD at index 29, and 15 added ones make 45, as many as a new
    // file has.
    QCOMPARE(afterUpgrade.size(), 45);
    QCOMPARE(afterUpgrade.at(29), QStringLiteral("VD REAL")); // kept, not added a second time
    // SQLite appends added columns at the end, so an upgraded file has them in another order than
    // kNewFileColumns. Reading and writing must go by column name, not by position.
    QCOMPARE(afterUpgrade.mid(30),
             QStringList({"v_meas REAL DEFAULT 1.0", "r_series REAL DEFAULT 50.0", "voltage_mode INTEGER DEFAULT 0",
                          "Znom REAL DEFAULT 0", "fLe REAL DEFAULT 0", "KLe REAL DEFAULT 0", "Xmax REAL DEFAULT 0",
                          "Xlim REAL DEFAULT 0", "Pe REAL DEFAULT 0", "Hg REAL DEFAULT 0", "is_dvc INTEGER DEFAULT 0",
                          "dvc_wiring INTEGER DEFAULT 0", "field_origins INTEGER DEFAULT 0",
                          "user_entered_fields INTEGER DEFAULT 0", "spl REAL DEFAULT 0"}));

    // Fields not set here keep the record's defaults and still have to match, so the defaults of
    // the added columns and those of a new record must agree.
    DriverRecord expected = named("Acme", "W10", QDate(2019, 4, 2), "Ann");
    expected.id = 1;
    expected.Re = 5.8;
    expected.fs = 28.5;
    expected.Qts = 0.38;
    expected.Vas = 0.095;
    expected.Le = 0.0012;
    // Stored under VD in the old file and read back through the Vd field.
    expected.Vd = 110.5;
    QCOMPARE(recordDifference(db.loadDriver(1), expected), QString());
    const QList<DriverRecord> all = db.allDrivers();
    QCOMPARE(models(all), QStringList({"W10", "T1"}));
    // This row was written before these columns existed. SQLite gives such rows the default named
    // when the column is added, so they read 1.0 and 50.0 and not zero.
    QCOMPARE(all.at(1).v_meas, 1.0);
    QCOMPARE(all.at(1).r_series, 50.0);
    QCOMPARE(all.at(1).fs, 900.0);

    // New rows go into the upgraded layout and read back whole.
    DriverRecord full = everyFieldSet();
    QVERIFY2(db.saveDriver(full), qPrintable(db.lastError()));
    // The two old rows have ids 1 and 2, and the upgrade kept the table's counter.
    QCOMPARE(full.id, 3);
    QCOMPARE(recordDifference(db.loadDriver(3), full), QString());
    db.close();

    // A second open finds nothing to add.
    QVERIFY(db.open());
    // Equal lists show that the upgrade can run at every open without adding a column again or
    // changing the order.
    QCOMPARE(columnDefinitions(dbPath()), afterUpgrade);
    QCOMPARE(db.driverCount(), 3);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included below, after the class.
KORVAN_DATA_TEST_MAIN(TstDriverDatabase)
#include "tst_driverdb.moc"
