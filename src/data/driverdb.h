#pragma once

#include "data/driverdbfile.h"
#include "data/driverrecord.h"
#include "data/librarynotifier.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <future>

class QSqlError;
class QSqlQuery;
class SqliteRows;
struct ReadableRows;

// What the driver list and the enclosure page's chooser show of a driver.
struct DriverSummary
{
    int id = -1;
    QString make;
    QString model;
    QString measuredBy;
    QDate date; // null when the row has none
    double fs = 0;
    double Qts = 0;
    double Vas = 0; // m³
    double BL = 0;
    double Re = 0;
};

// The SQLite store of drivers: one table `drivers`, one row per record.
// Not a QObject; failures are reported by result and kept in lastError(),
// and every write that went through is announced by notifier().
// The connection name is fixed, so only one instance may be open at a time.
class DriverDatabase
{
public:
    // An empty path selects "korvan_drivers.db" in the application-data folder,
    // which is created here if missing. Does not open the file.
    explicit DriverDatabase(const QString& path);
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase&) = delete;
    DriverDatabase& operator=(const DriverDatabase&) = delete;

    // Looks at what the file holds first, reading only, and then creates or
    // upgrades the table of an empty file or one of ours. Another program's
    // file, a `drivers` table that lacks needed columns, or a file that is
    // not a database is refused and left as it is. A damaged file, or one
    // that cannot be written, opens read-only. On any failure the connection
    // is left closed and lastError() says why, naming the file. Opening an
    // open database does nothing and succeeds.
    bool open();
    // Starts the look at the file that open() begins with (SQLite's quick
    // check reads every page) on a thread of its own, so that the caller can
    // build its window meanwhile; the next open() takes its verdict.
    void checkFileAhead();
    // Sends libraryChanged() after every write made through this object.
    LibraryNotifier* notifier() const { return &m_notifier; }
    void close();
    bool isOpen() const;
    // Open, but every write is refused: the file or its folder cannot be
    // written, or the file is damaged.
    bool isReadOnly() const;
    // SQLite's quick check found damage at open; what can be read is shown.
    bool isDamaged() const;
    // Why a write would be refused now (closed, read-only or damaged), in a
    // sentence naming the file; empty when writes are allowed.
    QString writeRefusal() const;
    QString path() const;
    // Text of the most recent failure, in the user's words and naming the
    // file; a later success does not clear it.
    QString lastError() const;

    // Inserts a record whose id is negative (and sets its id to the new row's),
    // else updates the row with that id; an id without a row is a failure.
    // With `loaded` (the record as the form loaded it, same id), the update
    // is made only while that row still holds the same driver (its make and
    // model as loaded): a row that now holds another one is a failure too.
    // New ids are above every id the library has used.
    bool saveDriver(DriverRecord& record, const DriverRecord* loaded = nullptr);
    // The row with that id, or a default record (id -1) when there is none.
    DriverRecord loadDriver(int id) const;
    // Every row, newest measurement first, then by make and model.
    QList<DriverRecord> allDrivers() const;
    // Rows whose make, model or measured-by contains `text` (SQL LIKE, so
    // '%' and '_' act as wildcards), newest measurement first.
    QList<DriverRecord> searchDrivers(const QString& text) const;
    // Deleting an id that has no row succeeds.
    bool deleteDriver(int id);
    // Deletes every row, all or nothing. Their ids are not handed out again.
    bool clearAllDrivers();
    // Clears as clearAllDrivers() and inserts `records` in list order, all in
    // one transaction. A record keeps its id when it is positive and no
    // earlier record has it (a backup of this library); the others get ids
    // above every id the library has used. The ids are written into the
    // records. On any failure nothing changes, the records keep their ids, and
    // `failedIndex` (may be null) names the record that did not save, or is
    // -1 when the failure lay elsewhere.
    bool replaceAllDrivers(QList<DriverRecord>& records, int* failedIndex = nullptr);

    // Hands a bulk insert its records one at a time, so that a whole file
    // never has to be held as records: fills `record` (a default record)
    // and says whether there was one, or that the caller wants to stop.
    enum class Feed { Record, End, Stop };
    using RecordFeed = std::function<Feed(DriverRecord& record)>;
    // Inserts every record the feed gives as a new driver (new ids, whatever
    // ids the records carry), in one
    // transaction: on any failure, or when the feed stops, nothing is added.
    // `failedIndex` (may be null) is the position of the record that did not
    // save, or -1 when the failure lay elsewhere or the feed stopped.
    bool addDrivers(const RecordFeed& feed, int* failedIndex = nullptr);
    // As addDrivers, but every earlier row is deleted first, and the ids are
    // kept or given as replaceAllDrivers(records) does.
    bool replaceAllDrivers(const RecordFeed& feed, int* failedIndex = nullptr);

    // The number of rows, or -1 when it cannot be read (a closed database, or
    // a read that failed), which must never be shown as 0. Of a damaged file,
    // the number of rows that can be read: the number every list shows.
    int driverCount() const;
    // Of a damaged file, how many rows could not be read: the table's own
    // count less the rows read, or, where even that count cannot be read, the
    // ids that failed; -1 when not even that is known. 0 for a sound file.
    int unreadableCount() const;
    // Why the last read of the drivers failed, naming the file; empty after a
    // read that went through. Damage is not a failure: what can still be read
    // is returned. Any other failure returns no rows at all, never a part.
    QString readError() const;
    // unreadableCount() in words, e.g. "12 drivers could not be read"; empty
    // when none is missing.
    QString unreadableText() const;

    // Every row's summary in the order of allDrivers(). Kept between calls
    // and read again only after the library changed, through this object or
    // through another connection to the file.
    QList<DriverSummary> driverSummaries() const;
    // Changes whenever the library may have changed (any write through this
    // object, or a commit by another connection to the file).
    quint64 revision() const;

private:
    bool openConnection(bool readOnly, bool immutable);
    // Creates the table or adds the columns an older file lacks, all or
    // nothing; `damaged` tells whether damage was the cause of a failure.
    bool createSchema(bool& damaged);
    // Sets lastError to writeRefusal() and returns true when writes are refused.
    bool refuseWrite();
    // Sets lastError to the cause of a failed statement, naming the file.
    void fail(const QSqlError& error);
    void fail(int code, const QString& detail);
    // Runs `body` in a transaction, committed only when it returns true; a
    // failing body sets m_lastError itself.
    bool inTransaction(const std::function<bool()>& body);
    bool deleteAllRows();
    // `assigned` (may be empty) learns the id each fed record got, by its
    // position in the feed.
    bool insertAll(const RecordFeed& feed, bool replace, int* failedIndex,
                   const std::function<void(int, int)>& assigned = {});
    bool hasIdCounter();
    // The highest id the library has handed out, or 0.
    bool highestIdUsed(qint64& top);
    // Runs one statement that returns no rows; a failure sets lastError.
    bool execute(const QString& sql);
    // Keep what a read met for readError(), unreadableCount() and
    // isDamaged(); false when the read failed.
    bool noteRead(const ReadableRows& read, qsizetype rowsRead, bool wholeTable) const;
    void noteFailedRead(int code, const QString& detail) const;
    // The summaries of a damaged file, made from whole records.
    QList<DriverSummary> summariesOfRecords(quint64 revision) const;
    // Called after every write that went through.
    void changed();
    bool bindRecord(SqliteRows& query, const DriverRecord& record) const;
    // Rows matching `filter` (a WHERE clause binding `pattern` as :p, or
    // empty), newest measurement first, then by make and model if asked.
    QList<DriverRecord> readOrdered(const QString& filter, const QString& pattern, bool byMakeAndModel) const;

    QString m_path;
    std::future<DriverFileCheck> m_fileCheckAhead;
    QSqlDatabase m_db;
    QString m_lastError;
    // SQLite's primary result code behind the last fail().
    int m_lastCode = 0;
    // Why the default file has no folder to go in; open() then fails with it.
    QString m_folderProblem;
    bool m_readOnly = false;
    bool m_damaged = false;
    quint64 m_writes = 0;
    mutable LibraryNotifier m_notifier;
    // Found by a read, where SQLite's quick check at open saw none.
    mutable bool m_damageFound = false;
    // Why an older file could not be upgraded, which left it read-only.
    QString m_upgradeFailure;
    mutable int m_unreadable = 0;
    mutable QString m_readError;
    // The summaries as last read, with the revision they belong to.
    mutable QList<DriverSummary> m_summaries;
    mutable quint64 m_summariesRevision = ~quint64(0);
};
