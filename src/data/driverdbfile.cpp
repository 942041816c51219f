/*
 * Finds out what a driver database path holds without changing the file, and turns failures into
 * sentence parts that name it. checkDriverFile() goes from cheap tests to costly ones (folder,
 * existence, header bytes, schema, columns, row id, page check) and returns at the first that
 * settles the kind. Its SQL goes through one ReadOnlyConnection, whose kept result code
 * failedRead() sorts into damaged or unreadable. The remaining functions hold no state between
 * calls and word paths, URIs and causes.
 */
#include "data/driverdbfile.h"

#include "data/sharedmemoryguard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Asked with the effective ids and capabilities, as SQLite's own open() will
// be: access() answers for the real user, and so says yes to root always.
bool canWrite(const QString& path)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// One read-only connection, closed on every way out.
class ReadOnlyConnection
{
public:
    ReadOnlyConnection(const QString& path, bool immutable)
    {
        const QByteArray uri = readOnlyUri(path, immutable).toUtf8();
        // A failed open is not reported here: the code stays in m_code, and the first rows() call
        // returns false because of it.
        m_code = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    // SQLite normally hands back a handle even when opening fails, and that handle must be closed
    // too; closing a null one does nothing. rows() finalizes its statement before it returns, so
    // none is left to keep the connection open.
    ~ReadOnlyConnection() { sqlite3_close(m_db); }
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    // The rows of one statement, each as its column texts; false on failure,
    // with code() and message() telling why.
    bool rows(const char* sql, QList<QStringList>& out)
    {
        // The first failure sticks: m_code is never reset, so later calls fail as well.
        if (m_code != SQLITE_OK)
            return false;
        sqlite3_stmt* statement = nullptr;
        m_code = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        // A failed prepare skips the loop. Any step result other than a row or the end is stored
        // in m_code, and the rows gathered before it stay in `out`, so callers use `out` only
        // after true.
        while (m_code == SQLITE_OK) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                m_code = step;
                break;
            }
            // An SQL NULL becomes a null string, so each value keeps its column position.
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            out.append(row);
        }
        // The text is copied before the statement is finalized, because SQLite may overwrite it on
        // a later call. Without a handle, only the code's general text is available.
        if (m_code != SQLITE_OK)
            m_message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(m_code));
        sqlite3_finalize(statement);
        return m_code == SQLITE_OK;
    }

    // The low byte is the primary code: the extended read error 266 gives 10, SQLITE_IOERR.
    int code() const { return m_code & 0xff; }
    QString message() const { return m_message; }

private:
    sqlite3* m_db = nullptr;
    int m_code = SQLITE_OK;
    QString m_message;
};

// A read that failed: damage when SQLite says so, else the file is unreadable.
DriverFileCheck failedRead(DriverFileCheck check, const ReadOnlyConnection& db)
{
    // SQLITE_NOTADB counts as damage because the file's signature was matched before any query
    // ran.
    const bool damage = db.code() == SQLITE_CORRUPT || db.code() == SQLITE_NOTADB;
    check.kind = damage ? DriverFileCheck::Damaged : DriverFileCheck::Unreadable;
    // Reading a logged file needs room for its index beside it.
    check.detail = db.code() == SQLITE_FULL ? QStringLiteral("the disk holding it is full") : db.message();
    return check;
}

// SQLite makes a column the row id only when it is declared exactly
// INTEGER PRIMARY KEY (not DESC, and in a table with row ids); every other
// primary key is kept in an index of origin "pk".
bool idIsRowId(const QList<QStringList>& columns, const QList<QStringList>& indexes)
{
    // Field 5 of table_info is the column's place in the primary key, 0 for none. A key over `id`
    // and `make` counts 2 and is refused, as is a table with no key; idIsKey describes the last
    // key column, so it means something only when the count is 1.
    int keyColumns = 0;
    bool idIsKey = false;
    for (const QStringList& column : columns) {
        if (column.value(5) == QLatin1String("0"))
            continue;
        ++keyColumns;
        idIsKey = column.value(1).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
                  && column.value(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    // Field 3 of index_list is the origin. `id INTEGER PRIMARY KEY DESC` passes the column test
    // above and is caught only here, by its "pk" index.
    for (const QStringList& index : indexes) {
        if (index.value(3) == QLatin1String("pk"))
            return false;
    }
    return keyColumns == 1 && idIsKey;
}

} // namespace

const QStringList& requiredDriverColumns()
{
    // Built once, on the first call, so the returned reference stays valid. Names must match the
    // table's columns, though case is ignored by the check; adding one makes files without it
    // Incomplete.
    static const QStringList columns = {
        "id",      "make", "model", "date_measured", "measured_by", "notes", "Re",        "fs", "Zmax", "f1",  "f2",
        "delta_m", "fo",   "Dd",    "Zmin",          "f3",          "Z12",   "fs_verify", "R0", "Qms",  "Qes", "Qts",
        "mms",     "Rms",  "BL",    "Cms",           "Sd",          "Vas",   "Le",
    };
    return columns;
}

QString readOnlyUri(const QString& path, bool immutable)
{
    // Percent-encoded, so a '?' or '#' in a folder name stays part of the path.
    QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    uri += QStringLiteral("?mode=ro");
    // With immutable=1 SQLite takes no locks and looks for no changes, so it suits only a file
    // that nobody is writing.
    if (immutable)
        uri += QStringLiteral("&immutable=1");
    return uri;
}

DriverFileCheck checkDriverFile(const QString& path)
{
    guardSharedMemory();
    DriverFileCheck check;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        check.kind = DriverFileCheck::NoFolder;
        return check;
    }
    // For a missing file the folder alone decides readOnly; for an existing one, both must be
    // writable.
    const bool folderWritable = canWrite(folder);
    if (!info.exists()) {
        check.kind = DriverFileCheck::Missing;
        check.readOnly = !folderWritable;
        return check;
    }
    if (info.isDir()) {
        check.kind = DriverFileCheck::Unreadable;
        check.detail = QStringLiteral("it is a folder, not a file");
        return check;
    }
    check.readOnly = !folderWritable || !canWrite(path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.kind = DriverFileCheck::Unreadable;
        check.detail = file.errorString();
        return check;
    }
    const QByteArray head = file.read(100);
    file.close();
    if (head.isEmpty()) {
        check.kind = DriverFileCheck::Empty;
        return check;
    }
    // The length 16 is given so that the closing zero byte is compared too.
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        check.kind = DriverFileCheck::NotDatabase;
        return check;
    }
    // Bytes 18 and 19 of the header are 2 in write-ahead-log mode.
    const bool walMode = head.size() >= 20 && head.at(18) == 2 && head.at(19) == 2;
    // All three conditions are needed: if the -shm file already exists, SQLite can read the log
    // through it, and an immutable open would ignore the log.
    check.immutable = walMode && !folderWritable && !QFileInfo::exists(path + QStringLiteral("-shm"));

    ReadOnlyConnection db(path, check.immutable);
    QList<QStringList> objects;
    // SQLite opens files lazily, so this is the first query that really reads the database, and
    // many faults show up here.
    if (!db.rows("SELECT type, name FROM sqlite_master", objects)) {
        return failedRead(check, db);
    }
    bool driversTable = false;
    bool anyObject = false;
    for (const QStringList& object : objects) {
        const QString name = object.value(1);
        // SQLite's own tables, such as sqlite_sequence, do not count: a file holding nothing else
        // is Empty, not Foreign.
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        anyObject = true;
        // The type matters: a view called `drivers` leaves the file Foreign.
        if (object.value(0) == QLatin1String("table")
            && name.compare(QLatin1String("drivers"), Qt::CaseInsensitive) == 0)
            driversTable = true;
    }
    if (!anyObject) {
        check.kind = DriverFileCheck::Empty;
        return check;
    }
    if (!driversTable) {
        check.kind = DriverFileCheck::Foreign;
        return check;
    }

    QList<QStringList> columns;
    if (!db.rows("PRAGMA table_info(drivers)", columns)) {
        return failedRead(check, db);
    }
    QSet<QString> present;
    for (const QStringList& column : columns)
        present.insert(column.value(1).toLower());
    for (const QString& needed : requiredDriverColumns()) {
        if (!present.contains(needed.toLower()))
            check.missingColumns << needed;
    }
    // Comes before the row id test, so a table without `id` lists it as missing and idNotRowId
    // stays false.
    if (!check.missingColumns.isEmpty()) {
        check.kind = DriverFileCheck::Incomplete;
        return check;
    }
    // A driver is known by its id, which must be the row id: any other `id`
    // (a hand-made or foreign table) reads as no id, and a saved driver
    // could not be found again.
    QList<QStringList> indexes;
    if (!db.rows("PRAGMA index_list(drivers)", indexes)) {
        return failedRead(check, db);
    }
    if (!idIsRowId(columns, indexes)) {
        check.kind = DriverFileCheck::Incomplete;
        check.idNotRowId = true;
        return check;
    }

    // Last because it reads the whole file; a file that is not ours never pays for it.
    QList<QStringList> verdict;
    if (!db.rows("PRAGMA quick_check", verdict)) {
        return failedRead(check, db);
    }
    // A sound file gives exactly one row, "ok"; otherwise the rows describe problems, and only the
    // first is kept. value(0) yields an empty text if there is no row.
    if (verdict.size() != 1 || verdict.first().value(0) != QLatin1String("ok")) {
        check.kind = DriverFileCheck::Damaged;
        check.detail = verdict.value(0).value(0);
        return check;
    }
    check.kind = DriverFileCheck::Ours;
    return check;
}

QString folderProblem(const QString& folder, int error)
{
    // The nearest part of the path that is there says most.
    QString existing = QFileInfo(folder).absoluteFilePath();
    // For /a/b/c where only /a exists, this climbs through /a/b to /a. The root is its own parent,
    // which ends the loop.
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            break;
        existing = up;
    }
    // Skipped when the folder itself exists; then only `error` can explain the failure.
    if (existing != QFileInfo(folder).absoluteFilePath()) {
        if (!QFileInfo(existing).isDir())
            return QStringLiteral("%1 is a file, not a folder").arg(quotedPath(existing));
        if (!canWrite(existing))
            return QStringLiteral("there is no permission to create a folder in %1").arg(quotedPath(existing));
    }
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk is full");
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

QString quotedPath(const QString& path)
{
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
}

QString sqliteCause(int code, const QString& path, const QString& detail)
{
    const QString file = quotedPath(path);
    // Extended codes fall under their primary one: 1032 becomes 8, SQLITE_READONLY.
    switch (code & 0xff) {
    case SQLITE_READONLY: return QStringLiteral("the database %1 is read-only").arg(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("the database %1 is damaged").arg(file);
    case SQLITE_FULL: return QStringLiteral("the disk holding %1 is full").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program is writing to %1; try again once it has finished").arg(file);
    case SQLITE_CANTOPEN: return QStringLiteral("%1 cannot be opened").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("permission to use %1 was denied").arg(file);
    case SQLITE_IOERR: return QStringLiteral("%1 could not be read or written (a disk or file system error)").arg(file);
    case SQLITE_NOMEM: return QStringLiteral("there was not enough memory to use %1").arg(file);
    // Both texts go into one arg() call, so a "%2" inside the path is not taken for the place of
    // the detail.
    default:
        return detail.isEmpty() ? QStringLiteral("%1 could not be used").arg(file)
                                : QStringLiteral("%1 reported: %2").arg(file, detail);
    }
}
