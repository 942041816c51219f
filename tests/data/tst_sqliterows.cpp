/*
 * Puts the same SELECT through QSqlQuery and SqliteRows and requires the same null flag, type,
 * value, text and numbers from both. One connection and one table serve the whole run: each data
 * row empties the table, inserts a single value and reads it back both ways. Name lookup, binding
 * and the two ways a statement can fail to prepare are checked apart, as they need no stored
 * value.
 */
#include "data/sqliterows.h"
#include "testmain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The rows are read on SQLite's handle but must come out exactly as Qt's own
// driver hands them out; QSqlQuery on the same row is the judge.
class TstSqliteRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesReadAsQtReadsThem_data();
    void valuesReadAsQtReadsThem();
    void namesAndErrors();

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TstSqliteRows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("rows.db")));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    // A column of every declared affinity the drivers table uses, and one of none.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, r REAL, i INTEGER, s TEXT, n)")));
}

void TstSqliteRows::cleanupTestCase()
{
    m_db.close();
    // Qt warns that a connection is still in use if a QSqlDatabase refers to it on removal, so the
    // member is reset first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
}

void TstSqliteRows::valuesReadAsQtReadsThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");

    // These are SQL expressions, quotes included. SQLite converts on insert by column affinity:
    // '12' becomes 12.0 in r and 12 in i, but stays text in s and n.
    const QStringList literals = {
        "NULL",
        "0",
        "-7",
        "9223372036854775807",
        "2.5",
        "2.6",
        "-2.5",
        "1e300",
        "0.1",
        "'abc'",
        "'5.8abc'",
        "' 42 '",
        "'1e3'",
        "'12'",
        "''",
        "'0,355'",
        "'\u00c1cme \U0001F600'",
        "x'00ff41'",
        "x''",
        "'a' || char(0) || 'b'",
    };
    for (const char* column : {"r", "i", "s", "n"}) {
        for (const QString& literal : literals)
            QTest::addRow("%s = %s", column, qPrintable(literal)) << QString::fromLatin1(column) << literal;
    }
}

void TstSqliteRows::valuesReadAsQtReadsThem()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);

    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DELETE FROM t")));
    // The literal is spliced in rather than bound, so that SQLite itself evaluates blobs and the
    // char(0) concatenation.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO t (id, %1) VALUES (1, %2)").arg(column, literal)),
             qPrintable(q.lastError().text()));

    const QString select = QStringLiteral("SELECT %1 FROM t").arg(column);
    QVERIFY(q.exec(select));
    QVERIFY(q.next());
    const QVariant qt = q.value(0);

    SqliteRows rows(m_db, select);
    QVERIFY2(rows.isPrepared(), qPrintable(rows.error()));
    QVERIFY(rows.next());
    QCOMPARE(rows.isNull(0), qt.isNull());
    // Compared on its own because QVariant equality converts between numeric types: an integer 1
    // equals a double 1.0.
    QCOMPARE(rows.value(0).metaType(), qt.metaType());
    QCOMPARE(rows.value(0), qt);
    QCOMPARE(rows.text(0), qt.toString());
    // QString treats a null and an empty string as equal, so the line above cannot tell NULL from
    // ''.
    QCOMPARE(rows.text(0).isNull(), qt.toString().isNull());
    QCOMPARE(rows.integer(0), qt.toLongLong());
    const double number = rows.number(0);
    const double expected = qt.toDouble();
    QVERIFY2(number == expected || (std::isnan(number) && std::isnan(expected)),
             qPrintable(QStringLiteral("%1 read as %2, Qt reads %3").arg(literal).arg(number).arg(expected)));
    QVERIFY(!rows.next());
}

void TstSqliteRows::namesAndErrors()
{
    // No row is fetched from this statement; column names and parameters are known once it is
    // prepared. The repeated :p takes a single bind.
    SqliteRows rows(m_db, QStringLiteral("SELECT id, R AS Vd, s FROM t WHERE id = :id OR s = :p OR n = :p"));
    QVERIFY(rows.isPrepared());
    QCOMPARE(rows.columnCount(), 3);
    QCOMPARE(rows.indexOf("ID"), 0);
    QCOMPARE(rows.indexOf("vd"), 1);
    QCOMPARE(rows.indexOf("missing"), -1);
    // A missing column reads as NULL.
    QVERIFY(rows.isNull(-1));
    QCOMPARE(rows.number(-1), 0.0);
    QVERIFY(rows.text(-1).isNull());
    QVERIFY(rows.bind(":id", qint64(1)));
    QVERIFY(rows.bind(":p", QStringLiteral("x")));
    QVERIFY(!rows.bind(":absent", QStringLiteral("x")));

    SqliteRows broken(m_db, QStringLiteral("SELECT missing FROM t"));
    QVERIFY(!broken.isPrepared());
    QCOMPARE(broken.error(), QStringLiteral("no such column: missing"));
    QVERIFY(!broken.next());

    // A default-constructed QSqlDatabase has no driver connection and so is never open.
    QSqlDatabase closed;
    SqliteRows none(closed, QStringLiteral("SELECT 1"));
    QVERIFY(!none.isPrepared());
    QCOMPARE(none.error(), QStringLiteral("The database is not open."));
}

KORVAN_DATA_TEST_MAIN(TstSqliteRows)
#include "tst_sqliterows.moc"
