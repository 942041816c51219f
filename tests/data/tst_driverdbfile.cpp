/*
 * Drives DriverDatabase against real SQLite files and checks two promises: a file it refuses or
 * cannot write stays the same byte for byte, and text keeps its exact UTF-8 bytes. The file tests
 * build a fixture, close it, take its hash and often the folder listing, then open it through the
 * class and attempt writes. The class object sits in an inner scope, so its connection is gone
 * before the hash is taken again. The byte order mark tests instead save through the class and
 * read back through a second connection or a CSV round trip. A fresh temporary folder, made in
 * init() and dropped in cleanup(), is the state the tests share.
 */
#include "data/drivercsv.h"
#include "data/driverdb.h"
#include "recordcompare.h"
#include "support/filefixtures.h"
#include "support/filemodes.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <memory>

namespace {

// Hidden files are included and the result is sorted by name, so two listings can be compared
// directly and a leftover SQLite side file such as drivers.db-journal or drivers.db-wal shows up
// as an extra entry.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs SQL on the file through a connection of its own, outside the class.
void execRaw(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("fixture");
    {
        // The inner block ends the lives of the QSqlDatabase and QSqlQuery objects before
        // removeDatabase(). Qt warns that the connection is still in use if a handle to it
        // outlives that call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(s + QLatin1String(": ") + q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The file as SQLite holds one text column of one row: hex of its bytes.
QString storedHex(const QString& path, int id, const QString& column)
{
    // Stays empty when the open or the query fails or no row has the id, so a comparison with
    // non-empty expected hex then fails. Having SQLite compute hex() shows the stored bytes
    // without Qt decoding the text on the way.
    QString hex;
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // A column name cannot be a bound parameter, so it is pasted into the SQL. Callers
            // pass literal names.
            if (q.exec(QStringLiteral("SELECT hex(%1) FROM drivers WHERE id=%2").arg(column).arg(id)) && q.next())
                hex = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return hex;
}

// Builds the same record for the same n, so a test can recreate what it saved instead of keeping
// it. For n = 3 the model is W003, the date 2024-01-04 and fs 23. The id is left unset, so a
// comparison with a stored record must fill it in first.
DriverRecord driver(int n)
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W%1").arg(n, 3, 10, QLatin1Char('0'));
    r.date_measured = QDate(2024, 1, 1).addDays(n);
    r.measured_by = QStringLiteral("Bench");
    // Three copies come to about 200 characters a row, so a library of 500 drivers holds some 100
    // KB of notes and spreads over many database pages.
    r.notes = QStringLiteral("Measured in free air, driver %1, suspension broken in for an hour. ").arg(n).repeated(3);
    r.Re = 5.6;
    r.fs = 20.0 + n;
    r.Qts = 0.38;
    r.Vas = 0.05;
    return r;
}

// A library of `count` drivers, written and closed the normal way.
void makeLibrary(const QString& path, int count)
{
    // In a new file the ids run from 1 to count, so the row with id n holds driver(n). The tests
    // rely on this when they rebuild an expected record from an id alone.
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    for (int n = 1; n <= count; ++n) {
        DriverRecord r = driver(n);
        QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    }
}

// The store's messages put the path in typographic quotes, so expected texts must be built with
// the same characters.
QString quoted(const QString& path)
{
    return QStringLiteral("“%1”").arg(path);
}

} // namespace

// What the store does with files it did not make, cannot change or finds
// damaged, and that text reaches the file exactly as given.
class TstDriverDbFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just each test function, so no
    // row sees files left by another.
    void init();
    void cleanup();

    void refusedFilesAreLeftUnchanged_data();
    void refusedFilesAreLeftUnchanged();
    void damagedFileIsShownButNeverWritten_data();
    void damagedFileIsShownButNeverWritten();
    void olderFileThatCannotBeUpgradedIsLeftUnchanged_data();
    void olderFileThatCannotBeUpgradedIsLeftUnchanged();
    void readOnlyDatabaseIsShownButNeverWritten_data();
    void readOnlyDatabaseIsShownButNeverWritten();
    void byteOrderMarkIsKept_data();
    void byteOrderMarkIsKept();
    void byteOrderMarkSurvivesExportAndImport();

private:
    // Valid only between init() and cleanup(), while m_dir is set.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("drivers.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstDriverDbFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstDriverDbFile::cleanup()
{
    // Must come before the reset: a test may have left the folder at mode 0555, and files in a
    // folder without write permission cannot be removed.
    chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
    m_dir.reset();
}

void TstDriverDbFile::refusedFilesAreLeftUnchanged_data()
{
    QTest::addColumn<QStringList>("fixture"); // SQL, or "bytes:" and the file's text
    QTest::addColumn<QString>("message");     // %1 is the quoted path

    const QString unchanged = QStringLiteral(" It was not opened and has not been changed.");
    QTest::newRow("not a database") << QStringList{"bytes:" + QString(4096, QLatin1Char('x'))}
                                    << "The file %1 is not a driver database (it is not an SQLite database at all)."
                                           + unchanged;
    QTest::newRow("another program's file")
        << QStringList{"CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT, phone TEXT)",
                       "INSERT INTO contacts (name, phone) VALUES ('Ann', '555-0100')"}
        << "The file %1 is not a driver database: it holds another program's data and no drivers table." + unchanged;
    // The view has the right name and even an id, make and model column, but only a real table
    // counts as the drivers table.
    QTest::newRow("drivers is a view")
        << QStringList{"CREATE TABLE t (x)", "CREATE VIEW drivers AS SELECT 1 AS id, 'a' AS make, 'b' AS model"}
        << "The file %1 is not a driver database: it holds another program's data and no drivers table." + unchanged;
    // The message names the missing columns and so leaves out id, make and model, which this table
    // has. The extra licence column is not mentioned.
    QTest::newRow("drivers table of another kind")
        << QStringList{"CREATE TABLE drivers (id INTEGER PRIMARY KEY, make TEXT, model TEXT, licence TEXT)",
                       "INSERT INTO drivers (make, model, licence) VALUES ('Ann', 'Taxi', 'B')"}
        << "The file %1 is not a usable driver database: its drivers table lacks the columns date_measured, "
           "measured_by, notes, Re, fs, Zmax, f1, f2, delta_m, fo, Dd, Zmin, f3, Z12, fs_verify, R0, Qms, Qes, Qts, "
           "mms, Rms, BL, Cms, Sd, Vas, Le."
               + unchanged;
    // With a single column missing the wording changes to the singular, "lacks the column".
    QTest::newRow("one needed column missing")
        << QStringList{"CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, model TEXT "
                       "NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, fs REAL, Zmax REAL, "
                       "f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, "
                       "fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL, BL REAL, "
                       "Cms REAL, Sd REAL, Vas REAL)"}
        << "The file %1 is not a usable driver database: its drivers table lacks the column Le." + unchanged;

    // Every column, but the id does not number the rows.
    const QString columns = QStringLiteral(
        "make TEXT NOT NULL, model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, fs REAL, "
        "Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, fs_verify REAL, "
        "R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL");
    // In SQLite a column is an alias for the row number only when it is declared as INTEGER
    // PRIMARY KEY in a table that has row ids. The six rows below each miss that in another way,
    // though all the columns are present.
    const QString notRowId = "The file %1 is not a usable driver database: the id column of its drivers table does "
                             "not number the rows (it is not an INTEGER PRIMARY KEY)."
                             + unchanged;
    const QString row = QStringLiteral("INSERT INTO drivers (id, make, model, fs) VALUES (7, 'Acme', 'W8', 30)");
    QTest::newRow("id without a key") << QStringList{"CREATE TABLE drivers (id INTEGER, " + columns + ")", row}
                                      << notRowId;
    // INT gives the column integer affinity, but only the exact type name INTEGER makes it the row
    // number.
    QTest::newRow("id an INT key") << QStringList{"CREATE TABLE drivers (id INT PRIMARY KEY, " + columns + ")", row}
                                   << notRowId;
    QTest::newRow("id a text key") << QStringList{"CREATE TABLE drivers (id TEXT PRIMARY KEY, " + columns + ")", row}
                                   << notRowId;
    // A special case in SQLite: with DESC written in the column definition, even INTEGER PRIMARY
    // KEY gets a separate index and is not the row number.
    QTest::newRow("id a descending key") << QStringList{
        "CREATE TABLE drivers (id INTEGER PRIMARY KEY DESC, " + columns + ")",
        row} << notRowId;
    QTest::newRow("no row ids") << QStringList{
        "CREATE TABLE drivers (id INTEGER PRIMARY KEY, " + columns + ") WITHOUT ROWID",
        row} << notRowId;
    QTest::newRow("key of two columns") << QStringList{
        "CREATE TABLE drivers (id INTEGER, " + columns + ", PRIMARY KEY (id, make))",
        row} << notRowId;
}

void TstDriverDbFile::refusedFilesAreLeftUnchanged()
{
    QFETCH(QStringList, fixture);
    QFETCH(QString, message);

    // The prefix is six characters long, hence mid(6). Such a fixture is written as plain bytes,
    // because SQL could only produce a valid database.
    if (fixture.first().startsWith(QLatin1String("bytes:"))) {
        QFile file(dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture.first().mid(6).toUtf8());
    } else {
        execRaw(dbPath(), fixture);
    }
    const QByteArray before = fileHash(dbPath());
    const QStringList entries = folderEntries(m_dir->path());
    // Confirms that building the fixture left no side file of its own, so an extra entry found
    // later must come from the class.
    QCOMPARE(entries, QStringList{"drivers.db"});

    {
        DriverDatabase db(dbPath());
        QVERIFY(!db.open());
        QVERIFY(!db.isOpen());
        QCOMPARE(db.lastError(), message.arg(quoted(dbPath())));
        // A count of -1 tells a store that is not open from an open one with 0 drivers.
        QCOMPARE(db.driverCount(), -1);
        DriverRecord r = driver(1);
        QVERIFY(!db.saveDriver(r));
        // The failed save replaces the reason for the refusal with its own message, so the text
        // from open() has to be checked before it.
        QCOMPARE(db.lastError(), QStringLiteral("The driver database %1 is not open, so nothing can be saved or "
                                                "deleted.")
                                     .arg(quoted(dbPath())));
    }
    // Byte for byte, and no journal or log beside it: not even the journal
    // mode was switched.
    QCOMPARE(fileHash(dbPath()), before);
    QCOMPARE(folderEntries(m_dir->path()), entries);

    // The fixed connection name is free again for a sound file.
    DriverDatabase other(m_dir->filePath(QStringLiteral("sound.db")));
    QVERIFY2(other.open(), qPrintable(other.lastError()));
}

void TstDriverDbFile::damagedFileIsShownButNeverWritten_data()
{
    QTest::addColumn<bool>("wholePages"); // else the rows of a page, its header kept
    QTest::newRow("three whole pages") << true;
    QTest::newRow("the rows of one page") << false;
}

void TstDriverDbFile::damagedFileIsShownButNeverWritten()
{
    QFETCH(bool, wholePages);
    makeLibrary(dbPath(), 500);
    QVERIFY(wholePages ? damageMiddlePages(dbPath()) : damageRowsOfOnePage(dbPath()));
    const QByteArray before = fileHash(dbPath());
    const QString path = quoted(dbPath());

    {
        DriverDatabase db(dbPath());
        // Damage does not make open() fail. The file opens for reading, and the two flags and the
        // refusal text carry the news.
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.isDamaged());
        QVERIFY(db.isReadOnly());
        const QString refusal = QStringLiteral("The driver database %1 is damaged, so nothing can be saved or deleted "
                                               "until the file is replaced.")
                                    .arg(path);
        QCOMPARE(db.writeRefusal(), refusal);

        // Every driver that can be read on its own is shown, each whole, and
        // the rest are counted: the damage does not end the list.
        const QList<DriverRecord> shown = db.allDrivers();
        // Loading the ids one at a time gives a list of readable rows that does not depend on the
        // list queries. A load counts as good when the record comes back with the id that was
        // asked for.
        QList<int> readable;
        for (int id = 1; id <= 500; ++id) {
            if (db.loadDriver(id).id == id)
                readable.append(id);
        }
        // Guards the test itself: if the damage had hit no row, the comparisons below would hold
        // without proving anything.
        QVERIFY(readable.size() < 500);
        QList<int> shownIds, summaryIds;
        for (const DriverRecord& r : shown) {
            // A row whose text alone was overwritten reads without a sign of it.
            DriverRecord expected = driver(r.id);
            expected.id = r.id;
            if (wholePages)
                QCOMPARE(recordDifference(r, expected), QString());
            shownIds.append(r.id);
        }
        for (const DriverSummary& s : db.driverSummaries())
            summaryIds.append(s.id);
        // The store returns its lists in its own order, while readable was filled in ascending
        // order, so both are sorted before comparing.
        std::sort(shownIds.begin(), shownIds.end());
        std::sort(summaryIds.begin(), summaryIds.end());
        QCOMPARE(shownIds, readable);
        QCOMPARE(summaryIds, readable);
        QCOMPARE(db.driverCount(), readable.size());
        // Shown and unreadable rows must add up to the 500 saved: if 470 ids load, the count is
        // 470 and 30 are reported unreadable.
        QCOMPARE(db.unreadableCount(), 500 - readable.size());
        QCOMPARE(db.readError(), QString());

        DriverRecord fresh = driver(501);
        QVERIFY(!db.saveDriver(fresh));
        // A refused save must not hand out an id, or the caller would take the record for a stored
        // one.
        QCOMPARE(fresh.id, -1);
        QCOMPARE(db.lastError(), refusal);
        DriverRecord edited = shown.first();
        edited.notes = QStringLiteral("edited");
        // This record has an id already, so the update path is tried here as well as the insert
        // above.
        QVERIFY(!db.saveDriver(edited));
        QVERIFY(!db.deleteDriver(shown.first().id));
        QCOMPARE(db.lastError(), refusal);
        QVERIFY(!db.clearAllDrivers());
        QCOMPARE(db.lastError(), refusal);
        QList<DriverRecord> replacement{driver(1)};
        QVERIFY(!db.replaceAllDrivers(replacement));
        QCOMPARE(db.lastError(), refusal);
    }
    QCOMPARE(fileHash(dbPath()), before);

    // A sound file in its place opens as usual again.
    QVERIFY(QFile::remove(dbPath()));
    makeLibrary(dbPath(), 2);
    DriverDatabase replaced(dbPath());
    QVERIFY(replaced.open());
    QVERIFY(!replaced.isDamaged());
    QVERIFY(!replaced.isReadOnly());
    QVERIFY(replaced.writeRefusal().isEmpty());
    QCOMPARE(replaced.driverCount(), 2);
}

void TstDriverDbFile::olderFileThatCannotBeUpgradedIsLeftUnchanged_data()
{
    // Either way the file has to open read-only, but only the damaged index may be reported as
    // damage.
    QTest::addColumn<bool>("damagedIndex"); // else the disk takes no more bytes
    QTest::newRow("index that disagrees with its table") << true;
    QTest::newRow("no room for the upgrade") << false;
}

void TstDriverDbFile::olderFileThatCannotBeUpgradedIsLeftUnchanged()
{
    QFETCH(bool, damagedIndex);
    // A file from before the upgrade columns.
    QStringList fixture{
        "CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, model TEXT NOT NULL, "
        "date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL, "
        "delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, "
        "Qts REAL, mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL)",
        "INSERT INTO drivers (make, model, fs) VALUES ('Acme', 'W8', 30), ('Acme', 'W10', 25)",
    };
    // SQLite's quick check does not compare an index with its table.
    if (damagedIndex)
        fixture << "CREATE INDEX byMake ON drivers(make)"
                << "PRAGMA writable_schema=ON"
                << "UPDATE sqlite_master SET sql='CREATE INDEX byMake ON drivers(model)' WHERE name='byMake'";
    // The index was built over make and is then redeclared as one over model. Its entry for the
    // first row therefore holds 'Acme' where the table has 'W8'. Closing the connection here means
    // the class reads the changed schema afresh.
    execRaw(dbPath(), fixture);
    const QByteArray before = fileHash(dbPath());
    const QStringList entries = folderEntries(m_dir->path());

    struct rlimit unlimited
    { };
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, much as on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!damagedIndex) {
        struct rlimit limit = unlimited;
        // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again,
        // so lowering that would make the later restore fail. Writes past byte 1024 of a file now
        // fail, while reads are not affected.
        limit.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    {
        DriverDatabase db(dbPath());
        const bool opened = db.open();
        // The limit and the handler hold for the whole process, so they are restored before the
        // next check. A failing QVERIFY2 returns at once and would otherwise leave them in place
        // for the rows that follow.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(opened, qPrintable(db.lastError()));
        QVERIFY(db.isReadOnly());
        QCOMPARE(db.isDamaged(), damagedIndex);
        QCOMPARE(db.driverCount(), 2);
        QCOMPARE(db.loadDriver(2).model, QStringLiteral("W10"));
        // The file has no v_meas column, so the 1.0 does not come from it: rows read without the
        // upgrade still get a value for the field.
        QCOMPARE(db.loadDriver(2).v_meas, 1.0);
        DriverRecord r = driver(3);
        QVERIFY(!db.saveDriver(r));
        if (damagedIndex) {
            QCOMPARE(db.lastError(), QStringLiteral("The driver database %1 is damaged, so nothing can be saved or "
                                                    "deleted until the file is replaced.")
                                         .arg(quoted(dbPath())));
        } else {
            // Only the beginning is compared, because the text after the last colon is the
            // underlying error. The message names v_meas, the column whose adding failed.
            QVERIFY2(db.lastError().startsWith(QStringLiteral("The driver database %1 is shown read-only and was left "
                                                              "unchanged: it is of an older version and could not be "
                                                              "upgraded. Schema migration failed (adding column "
                                                              "'v_meas'): ")
                                                   .arg(quoted(dbPath()))),
                     qPrintable(db.lastError()));
        }
    }
    // Not a column added, not even the journal mode switched.
    QCOMPARE(fileHash(dbPath()), before);
    QCOMPARE(folderEntries(m_dir->path()), entries);
}

void TstDriverDbFile::readOnlyDatabaseIsShownButNeverWritten_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<bool>("olderFile");

    QTest::newRow("file read-only") << false << false;
    // The file itself stays writable at 0644 here, but SQLite cannot create a journal beside it,
    // so the store must still treat the database as read-only.
    QTest::newRow("folder read-only") << true << false;
    // An older file cannot be upgraded; it is read as it stands.
    QTest::newRow("older file, folder read-only") << true << true;
}

void TstDriverDbFile::readOnlyDatabaseIsShownButNeverWritten()
{
    QFETCH(bool, folderReadOnly);
    QFETCH(bool, olderFile);

    if (olderFile) {
        execRaw(dbPath(),
                {"CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, model TEXT NOT "
                 "NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, fs REAL, Zmax REAL, f1 REAL, "
                 "f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, "
                 "Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL)",
                 "INSERT INTO drivers (make, model, fs) VALUES ('Old', 'T1', 900)",
                 "INSERT INTO drivers (make, model, fs) VALUES ('Old', 'T2', 800)",
                 "INSERT INTO drivers (make, model, fs) VALUES ('Old', 'T3', 700)"});
    } else {
        makeLibrary(dbPath(), 3);
    }
    // Taken before the modes change, so the fixture is complete and its connection closed while
    // writing is still allowed.
    const QByteArray before = fileHash(dbPath());
    const QStringList entries = folderEntries(m_dir->path());

    FileModesBind modes;
    // Permission bits do not stop a user such as root. The writes would then succeed and the test
    // would fail for a reason outside the store, so it is skipped.
    if (!modes.ok())
        QSKIP("File modes cannot be made to bind for this user.");
    QVERIFY(chmod(QFile::encodeName(dbPath()).constData(), folderReadOnly ? 0644 : 0444) == 0);
    if (folderReadOnly)
        QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0555) == 0);

    const QString refusal = QStringLiteral("The driver database %1 is read-only, so nothing can be saved or deleted.")
                                .arg(quoted(dbPath()));
    {
        DriverDatabase db(dbPath());
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.isReadOnly());
        QVERIFY(!db.isDamaged());
        QCOMPARE(db.writeRefusal(), refusal);

        const QList<DriverRecord> shown = db.allDrivers();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(db.driverCount(), 3);
        if (olderFile) {
            QCOMPARE(db.loadDriver(2).model, QStringLiteral("T2"));
            QCOMPARE(db.loadDriver(2).fs, 800.0);
            // As with the skipped upgrade above, r_series is not in the older file and the record
            // carries 50.0 for it.
            QCOMPARE(db.loadDriver(2).r_series, 50.0);
        } else {
            DriverRecord expected = driver(2);
            expected.id = 2;
            QCOMPARE(recordDifference(db.loadDriver(2), expected), QString());
            // The newest driver leads the list: driver 3 was saved last and also has the latest
            // date.
            QCOMPARE(shown.first().model, QStringLiteral("W003"));
        }

        DriverRecord fresh = driver(4);
        QVERIFY(!db.saveDriver(fresh));
        QCOMPARE(db.lastError(), refusal);
        QVERIFY(!db.deleteDriver(1));
        QCOMPARE(db.lastError(), refusal);
        QVERIFY(!db.clearAllDrivers());
        // The refused clear must not have emptied what the store shows either.
        QCOMPARE(db.driverCount(), 3);
    }
    QCOMPARE(fileHash(dbPath()), before);
    if (folderReadOnly)
        QCOMPARE(folderEntries(m_dir->path()), entries);

    // Without a file, a read-only folder cannot hold a new library.
    if (folderReadOnly) {
        // Here open() itself fails, unlike above, because there is nothing to show. The message
        // blames the folder, not the file.
        const QString absent = m_dir->filePath(QStringLiteral("new.db"));
        DriverDatabase db(absent);
        QVERIFY(!db.open());
        QCOMPARE(
            db.lastError(),
            QStringLiteral("The driver database %1 cannot be created: the folder is read-only.").arg(quoted(absent)));
    }
}

void TstDriverDbFile::byteOrderMarkIsKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex"); // the UTF-8 bytes the file holds

    QTest::newRow("only U+FEFF") << QStringLiteral("\uFEFF") << "EFBBBF";
    // U+FEFF becomes EF BB BF in UTF-8, followed by 41 63 6D 65 for "Acme". A mark dropped on the
    // way would leave just 41636D65.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFAcme") << "EFBBBF41636D65";
    QTest::newRow("two of them") << QStringLiteral("\uFEFF\uFEFFx") << "EFBBBFEFBBBF78";
    // As UTF-16, U+FFFE first reads as a byte-swapped mark.
    QTest::newRow("leading U+FFFE") << QStringLiteral("\uFFFEAb") << "EFBFBE4162";
}

void TstDriverDbFile::byteOrderMarkIsKept()
{
    QFETCH(QString, text);
    QFETCH(QString, hex);

    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord r = driver(1);
    r.make = text;
    // The added letter makes the model differ from the other fields at first. Its bytes are
    // checked after the update below, which stores the bare text.
    r.model = text + QLatin1Char('m');
    r.notes = text;
    r.measured_by = text;
    QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    // db is still open, so this second connection sees the row only if saveDriver() has committed
    // it. The id used is the one the save wrote into r.
    QCOMPARE(storedHex(dbPath(), r.id, QStringLiteral("make")), hex);
    QCOMPARE(storedHex(dbPath(), r.id, QStringLiteral("notes")), hex);
    QCOMPARE(storedHex(dbPath(), r.id, QStringLiteral("measured_by")), hex);
    QCOMPARE(recordDifference(db.loadDriver(r.id), r), QString());
    QCOMPARE(recordDifference(db.allDrivers().value(0), r), QString());

    // An update binds the same way.
    r.model = text;
    QVERIFY(db.saveDriver(r));
    QCOMPARE(storedHex(dbPath(), r.id, QStringLiteral("model")), hex);
}

void TstDriverDbFile::byteOrderMarkSurvivesExportAndImport()
{
    DriverDatabase db(dbPath());
    QVERIFY(db.open());
    DriverRecord onlyMark = driver(1);
    onlyMark.make = QStringLiteral("\uFEFF");
    // A null string is saved here and compared with QString() at the end. QString treats null and
    // empty as equal, so either may come back.
    onlyMark.model = QString();
    DriverRecord leading = driver(2);
    leading.make = QStringLiteral("\uFEFFAcme");
    leading.model = QStringLiteral("\uFEFFW10");
    // The comma forces the field to be quoted in the CSV, so the mark has to survive inside quotes
    // too.
    leading.notes = QStringLiteral("\uFEFFnotes, with a comma");
    leading.measured_by = QStringLiteral("\uFEFFAnn");
    QVERIFY(db.saveDriver(onlyMark));
    QVERIFY(db.saveDriver(leading));

    const QByteArray file = drivercsv::exportCsv(db.allDrivers()).toUtf8();
    // As the import command reads a file: as UTF-8, whose own leading mark
    // (none here: the file starts with its header) may go.
    const drivercsv::ImportResult back = drivercsv::importCsv(QString::fromUtf8(file));
    QVERIFY(back.ok);
    QCOMPARE(back.records.size(), 2);

    DriverDatabase copy(m_dir->filePath(QStringLiteral("copy.db")));
    // The class uses one fixed connection name, so the first store is closed before the second one
    // opens.
    db.close();
    QVERIFY(copy.open());
    // Added as new drivers, as "Add to database" does with the file's ids.
    for (DriverRecord r : back.records) {
        // An id of -1 marks a record as not yet stored, so the save inserts it. The loop works on
        // a copy, which leaves back.records unchanged.
        r.id = -1;
        QVERIFY2(copy.saveDriver(r), qPrintable(copy.lastError()));
    }
    const QList<DriverRecord> stored = copy.allDrivers();
    QCOMPARE(stored.size(), 2);
    // Newest first: driver 2, then driver 1.
    QCOMPARE(stored.at(0).make, leading.make);
    QCOMPARE(stored.at(0).model, leading.model);
    QCOMPARE(stored.at(0).notes, leading.notes);
    QCOMPARE(stored.at(0).measured_by, leading.measured_by);
    QCOMPARE(stored.at(1).make, onlyMark.make);
    QCOMPARE(stored.at(1).model, QString());
}

KORVAN_DATA_TEST_MAIN(TstDriverDbFile)
#include "tst_driverdbfile.moc"
