#include "data/driverdb.h"

#include "data/driverdbfile.h"
#include "data/sharedmemoryguard.h"
#include "data/sqliterows.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kConnectionName = "korvan_conn";
constexpr int kBusyTimeoutMs = 400;

// The file format. A new file gets exactly these columns in this order; an
// upgraded one has the kMigrations columns at its end instead.
const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS drivers ("
                                 "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "make TEXT NOT NULL, "
                                 "model TEXT NOT NULL, "
                                 "date_measured TEXT, "
                                 "v_meas REAL DEFAULT 1.0, "
                                 "r_series REAL DEFAULT 50.0, "
                                 "voltage_mode INTEGER DEFAULT 0, "
                                 "measured_by TEXT, "
                                 "notes TEXT, "
                                 "Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL, "
                                 "delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, "
                                 "Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, "
                                 "mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL, "
                                 "Znom REAL DEFAULT 0, fLe REAL DEFAULT 0, KLe REAL DEFAULT 0, "
                                 "Xmax REAL DEFAULT 0, Xlim REAL DEFAULT 0, Pe REAL DEFAULT 0, "
                                 "Hg REAL DEFAULT 0, Vd REAL DEFAULT 0, "
                                 "is_dvc INTEGER DEFAULT 0, "
                                 "dvc_wiring INTEGER DEFAULT 0, "
                                 "field_origins INTEGER DEFAULT 0, "
                                 "user_entered_fields INTEGER DEFAULT 0, "
                                 "spl REAL DEFAULT 0)";

struct Migration
{
    const char* column;
    const char* definition;
};

// Columns that files written by older versions lack, added in this order.
constexpr std::array<Migration, 16> kMigrations = {{
    {"v_meas", "REAL DEFAULT 1.0"},
    {"r_series", "REAL DEFAULT 50.0"},
    {"voltage_mode", "INTEGER DEFAULT 0"},
    {"Znom", "REAL DEFAULT 0"},
    {"fLe", "REAL DEFAULT 0"},
    {"KLe", "REAL DEFAULT 0"},
    {"Xmax", "REAL DEFAULT 0"},
    {"Xlim", "REAL DEFAULT 0"},
    {"Pe", "REAL DEFAULT 0"},
    {"Hg", "REAL DEFAULT 0"},
    {"Vd", "REAL DEFAULT 0"},
    {"is_dvc", "INTEGER DEFAULT 0"},
    {"dvc_wiring", "INTEGER DEFAULT 0"},
    {"field_origins", "INTEGER DEFAULT 0"},
    {"user_entered_fields", "INTEGER DEFAULT 0"},
    {"spl", "REAL DEFAULT 0"},
}};

// Every column but id, in the order the insert names them, with its bound
// parameter. `number` is set for the double fields, which are bound and read
// generically; the others are handled one by one.
struct Field
{
    const char* column;
    const char* param;
    double DriverRecord::*number;
};

constexpr std::array<Field, 44> kFields = {{
    {"make", ":make", nullptr},
    {"model", ":model", nullptr},
    {"date_measured", ":date", nullptr},
    {"measured_by", ":by", nullptr},
    {"notes", ":notes", nullptr},
    {"v_meas", ":vmeas", &DriverRecord::v_meas},
    {"r_series", ":rs", &DriverRecord::r_series},
    {"voltage_mode", ":vmode", nullptr},
    {"Re", ":Re", &DriverRecord::Re},
    {"fs", ":fs", &DriverRecord::fs},
    {"Zmax", ":Zmax", &DriverRecord::Zmax},
    {"f1", ":f1", &DriverRecord::f1},
    {"f2", ":f2", &DriverRecord::f2},
    {"delta_m", ":dm", &DriverRecord::delta_m},
    {"fo", ":fo", &DriverRecord::fo},
    {"Dd", ":Dd", &DriverRecord::Dd},
    {"Zmin", ":Zmin", &DriverRecord::Zmin},
    {"f3", ":f3", &DriverRecord::f3},
    {"Z12", ":Z12", &DriverRecord::Z12},
    {"fs_verify", ":fsv", &DriverRecord::fs_verify},
    {"R0", ":R0", &DriverRecord::R0},
    {"Qms", ":Qms", &DriverRecord::Qms},
    {"Qes", ":Qes", &DriverRecord::Qes},
    {"Qts", ":Qts", &DriverRecord::Qts},
    {"mms", ":mms", &DriverRecord::mms},
    {"Rms", ":Rms", &DriverRecord::Rms},
    {"BL", ":BL", &DriverRecord::BL},
    {"Cms", ":Cms", &DriverRecord::Cms},
    {"Sd", ":Sd", &DriverRecord::Sd},
    {"Vas", ":Vas", &DriverRecord::Vas},
    {"Le", ":Le", &DriverRecord::Le},
    {"Znom", ":Znom", &DriverRecord::Znom},
    {"fLe", ":fLe", &DriverRecord::fLe},
    {"KLe", ":KLe", &DriverRecord::KLe},
    {"Xmax", ":Xmax", &DriverRecord::Xmax},
    {"Xlim", ":Xlim", &DriverRecord::Xlim},
    {"Pe", ":Pe", &DriverRecord::Pe},
    {"Hg", ":Hg", &DriverRecord::Hg},
    {"Vd", ":Vd", &DriverRecord::Vd},
    {"is_dvc", ":is_dvc", nullptr},
    {"dvc_wiring", ":dvc_wiring", nullptr},
    {"field_origins", ":field_origins", nullptr},
    {"user_entered_fields", ":user_entered_fields", nullptr},
    {"spl", ":spl", &DriverRecord::spl},
}};

// Index of the kFields entry for a column; used only for the non-double
// fields, whose positions are fixed above.
enum FieldIndex {
    kMake = 0,
    kModel = 1,
    kDate = 2,
    kMeasuredBy = 3,
    kNotes = 4,
    kVMeas = 5,
    kRSeries = 6,
    kVoltageMode = 7,
    kIsDvc = 39,
    kDvcWiring = 40,
    kFieldOrigins = 41,
    kUserEntered = 42,
};

// With `id`, the row's id is bound last, as :id (NULL lets SQLite choose).
QString insertStatement(bool withId)
{
    QStringList columns, params;
    for (const Field& f : kFields) {
        columns << QLatin1String(f.column);
        params << QLatin1String(f.param);
    }
    if (withId) {
        columns << QStringLiteral("id");
        params << QStringLiteral(":id");
    }
    return QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
        .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString updateStatement()
{
    QStringList assignments;
    for (const Field& f : kFields)
        assignments << QStringLiteral("%1=%2").arg(QLatin1String(f.column), QLatin1String(f.param));
    return QStringLiteral("UPDATE drivers SET %1 WHERE id=:id").arg(assignments.join(QStringLiteral(", ")));
}

// make and model are NOT NULL columns: a record that never had them set is
// stored with empty text rather than failing the save.
QString notNullText(const QString& text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Column positions of one result set, looked up by name once per query so
// that every row is read by name without a name search per value. The table's
// physical column order differs between new and upgraded files.
struct ColumnIndex
{
    explicit ColumnIndex(const SqliteRows& rows)
        : id(rows.indexOf("id"))
    {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            field[i] = rows.indexOf(kFields[i].column);
    }
    int id;
    std::array<int, kFields.size()> field{};
};

// The date of a row as stored, "yyyy-MM-dd"; anything else is parsed the
// general way, so the result is always QDate::fromString(text, Qt::ISODate).
QDate storedDate(const QString& text)
{
    auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text, Qt::ISODate);
}

// Fills a default record `r` from the current row; `dateText`, when given,
// receives the date column as stored (null for NULL).
void readRow(const SqliteRows& row, const ColumnIndex& columns, DriverRecord& r, QString* dateText = nullptr)
{
    auto at = [&](int field) { return columns.field[std::size_t(field)]; };

    r.id = row.isNull(columns.id) ? -1 : int(row.integer(columns.id));
    r.make = row.text(at(kMake));
    r.model = row.text(at(kModel));
    r.measured_by = row.text(at(kMeasuredBy));
    r.notes = row.text(at(kNotes));
    const QString dateStored = row.text(at(kDate));
    const QDate date = storedDate(dateStored);
    r.date_measured = date.isValid() ? date : QDate();
    if (dateText)
        *dateText = dateStored;
    r.voltage_mode = int(row.integer(at(kVoltageMode)));
    r.is_dvc = row.integer(at(kIsDvc)) != 0;
    r.dvc_wiring = int(row.integer(at(kDvcWiring)));
    r.field_origins = row.integer(at(kFieldOrigins));
    r.user_entered_fields = row.integer(at(kUserEntered));

    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].number)
            r.*kFields[i].number = row.number(columns.field[i]);
    }
    // A NULL series resistor means the usual 50 Ω, not a short circuit.
    if (row.isNull(at(kRSeries)))
        r.r_series = 50.0;
    // An older file shown without its upgrade reads as the upgrade would fill it.
    if (at(kVMeas) < 0)
        r.v_meas = 1.0;
}

// SQLite's default (BINARY) order of two stored texts: NULL first, then the
// byte order of their UTF-8 forms, which is the order of their code points.
// UTF-16 units compare the same way except where a surrogate meets a unit
// from U+E000 up; moving the surrogates above those units mends that.
int compareStored(const QString& a, const QString& b)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (a.constData() == b.constData() && a.size() == b.size())
        return 0; // one shared text, as the makes of a library mostly are
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t cx = x[i], cy = y[i];
        if (cx == cy)
            continue;
        if (cx >= 0xD800 && cy >= 0xD800) {
            cx = cx >= 0xE000 ? char16_t(cx - 0x800) : char16_t(cx + 0x2000);
            cy = cy >= 0xE000 ? char16_t(cy - 0x800) : char16_t(cy + 0x2000);
        }
        return cx < cy ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A stored date as a number that orders as its text does, for the usual
// "yyyy-MM-dd" form; -1 for any other text (and NULL), which is compared as
// text.
qint64 dateKey(const QString& text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return -1;
    qint64 key = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7)
            continue;
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        key = key * 10 + (c - u'0');
    }
    return key;
}

// The order of the library's lists: newest measurement first (so undated rows
// come last), then by make and model when asked, ties in id (read) order.
// Done here rather than by SQLite: its sorter would copy every whole
// 45-column row, which costs more than reading them. The order is the one an
// ORDER BY on the stored texts gives (see compareStored).
// `keys` are the dates' dateKey(); `dates` need to hold only the texts whose
// key is -1.
template <class Rows, class Make, class Model>
std::vector<int> listOrder(const std::vector<qint64>& keys, const std::vector<QString>& dates, const Rows& rows,
                           bool byMakeAndModel, Make make, Model model)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const std::size_t ix = std::size_t(x), iy = std::size_t(y);
        if (keys[ix] >= 0 && keys[iy] >= 0) {
            if (keys[ix] != keys[iy])
                return keys[ix] > keys[iy];
        } else if (const int c = compareStored(dates[iy], dates[ix])) {
            return c < 0;
        }
        if (!byMakeAndModel)
            return false;
        const auto& rx = rows[ix];
        const auto& ry = rows[iy];
        if (const int c = compareStored(make(rx), make(ry)))
            return c < 0;
        return compareStored(model(rx), model(ry)) < 0;
    });
    return order;
}

bool isDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Look-ups a damaged library may cost one whole-table read. Each is a seek
// that stops at the damaged page, or past it; this bounds the time a library
// damaged all through takes to show what it can.
constexpr int kMaxProbes = 1 << 13;

} // namespace

// What one whole read of the table met, beside its rows.
struct ReadableRows
{
    int failedCode = SQLITE_OK; // a failure that is not damage; the read stopped there
    QString failure;
    bool damage = false; // some rows could not be read
    // The id ranges that could not be read, each bounded by ids that could.
    std::vector<std::pair<qint64, qint64>> gaps;
    bool gaveUp = false; // kMaxProbes ran out: the rest of the ids were not tried
};

namespace {

// Steps `query`, a SELECT of rows with :lo <= id <= :hi in id order, through
// every row SQLite can still read, handing each to `row` once. A damaged page
// ends a scan with an error, not with the end of the table. The rows of one
// page have neighbouring ids, so the reading goes on from the lowest id past
// the damage from which a scan starts again: found by seeking ever further
// on, then by halving back.
template <class Row>
ReadableRows readReadable(SqliteRows& query, int idColumn, Row&& row)
{
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    ReadableRows result;
    const int lo = query.parameterIndex(":lo");
    query.bindAt(query.parameterIndex(":hi"), kLast);
    int probes = 0;
    // Whether a scan from `from` gets past its first step.
    auto startsAt = [&](qint64 from) {
        ++probes;
        query.reset();
        query.bindAt(lo, from);
        return query.next() || !isDamage(query.errorCode());
    };
    qint64 next = std::numeric_limits<qint64>::min(); // the lowest id not read yet
    for (;;) {
        query.reset();
        query.bindAt(lo, next);
        bool any = false;
        while (query.next()) {
            const qint64 id = query.integer(idColumn);
            // A damaged page may hand out rows out of order; each is read once.
            if (id < next)
                continue;
            row(query);
            any = true;
            if (id == kLast)
                return result;
            next = id + 1;
        }
        if (query.errorCode() == SQLITE_OK)
            return result;
        if (!isDamage(query.errorCode())) {
            result.failedCode = query.errorCode();
            result.failure = query.error();
            return result;
        }
        result.damage = true;
        if (any)
            continue; // a seek to the first id not read may get past the damage
        qint64 failed = next, passed = next;
        for (quint64 step = 1;; step *= 2) {
            if (probes >= kMaxProbes || step > quint64(kLast) - quint64(failed)) {
                result.gaveUp = probes >= kMaxProbes;
                result.gaps.emplace_back(next, kLast);
                return result;
            }
            passed = qint64(quint64(failed) + step);
            if (startsAt(passed))
                break;
            failed = passed;
        }
        while (quint64(passed) - quint64(failed) > 1 && probes < kMaxProbes) {
            const qint64 middle = qint64(quint64(failed) + (quint64(passed) - quint64(failed)) / 2);
            (startsAt(middle) ? passed : failed) = middle;
        }
        result.gaps.emplace_back(next, passed - 1);
        next = passed;
    }
}

} // namespace

DriverDatabase::DriverDatabase(const QString& path)
    : m_path(path)
{
    guardSharedMemory();
    if (!m_path.isEmpty())
        return;
    const QString fileName = QStringLiteral("korvan_drivers.db");
    // Without HOME, Qt takes the file-system root for the home folder.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (qEnvironmentVariableIsEmpty("HOME")
        && (QStandardPaths::isTestModeEnabled() || !QDir::isAbsolutePath(dataHome))) {
        m_path = fileName;
        m_folderProblem = QStringLiteral("The driver database cannot be opened: the HOME environment variable is not "
                                         "set, so there is no home folder to keep “%1” in. Set HOME and start Korvan "
                                         "again.")
                              .arg(fileName);
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_path = QDir(folder).filePath(fileName);
    if (!QDir().mkpath(folder)) {
        const int error = errno;
        m_folderProblem = QStringLiteral("The driver database %1 cannot be created: its folder %2 could not be made, "
                                         "because %3.")
                              .arg(quotedPath(m_path), quotedPath(folder), folderProblem(folder, error));
    }
}

DriverDatabase::~DriverDatabase()
{
    close();
}

bool DriverDatabase::open()
{
    if (isOpen())
        return true;
    m_readOnly = false;
    m_damaged = false;
    m_lastCode = 0;
    if (!m_folderProblem.isEmpty()) {
        m_lastError = m_folderProblem;
        return false;
    }

    // Nothing may touch the file, not even the journal-mode switch, before it
    // is known to be empty or ours.
    const DriverFileCheck file = m_fileCheckAhead.valid() ? m_fileCheckAhead.get() : checkDriverFile(m_path);
    const QString name = quotedPath(m_path);
    const QString unchanged = QStringLiteral(" It was not opened and has not been changed.");
    switch (file.kind) {
    case DriverFileCheck::NoFolder:
        m_lastError = QStringLiteral("The driver database %1 cannot be created: its folder %2 does not exist.")
                          .arg(name, quotedPath(QFileInfo(m_path).absolutePath()));
        return false;
    case DriverFileCheck::NotDatabase:
        m_lastError =
            QStringLiteral("The file %1 is not a driver database (it is not an SQLite database at all).").arg(name)
            + unchanged;
        return false;
    case DriverFileCheck::Foreign:
        m_lastError = QStringLiteral("The file %1 is not a driver database: it holds another program's data and no "
                                     "drivers table.")
                          .arg(name)
                      + unchanged;
        return false;
    case DriverFileCheck::Incomplete:
        if (file.idNotRowId) {
            m_lastError = QStringLiteral("The file %1 is not a usable driver database: the id column of its drivers "
                                         "table does not number the rows (it is not an INTEGER PRIMARY KEY).")
                              .arg(name)
                          + unchanged;
            return false;
        }
        m_lastError = QStringLiteral("The file %1 is not a usable driver database: its drivers table lacks the "
                                     "column%2 %3.")
                          .arg(name, file.missingColumns.size() == 1 ? QString() : QStringLiteral("s"),
                               file.missingColumns.join(QStringLiteral(", ")))
                      + unchanged;
        return false;
    case DriverFileCheck::Unreadable:
        m_lastError = QStringLiteral("The driver database %1 cannot be read (%2).").arg(name, file.detail);
        return false;
    case DriverFileCheck::Damaged:
        // Shown for what can be read, so the user can still export it.
        m_damaged = true;
        m_readOnly = true;
        return openConnection(true, file.immutable);
    case DriverFileCheck::Ours:
        if (file.readOnly) {
            m_readOnly = true;
            return openConnection(true, file.immutable);
        }
        break;
    case DriverFileCheck::Missing:
    case DriverFileCheck::Empty:
        if (file.readOnly) {
            m_lastError = QStringLiteral("The driver database %1 cannot be created: the %2 is read-only.")
                              .arg(name, file.kind == DriverFileCheck::Missing ? QStringLiteral("folder")
                                                                               : QStringLiteral("file or its folder"));
            return false;
        }
        break;
    }
    if (!openConnection(false, false))
        return false;
    {
        QSqlQuery pragma(m_db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    // The upgrade comes before anything else that writes: it is all or
    // nothing, so a file it cannot be done to is left as it was and shown
    // read-only, as a damaged one is.
    bool damaged = false;
    if (!createSchema(damaged)) {
        const QString why = m_lastError;
        close();
        // A new file, or a full disk, gives nothing to show.
        if (m_lastCode == SQLITE_FULL) {
            m_lastError = QStringLiteral("The driver database %1 cannot be opened: the disk holding it is full. Free "
                                         "some space on it and start Korvan again.")
                              .arg(name);
            return false;
        }
        if (file.kind != DriverFileCheck::Ours) {
            m_lastError = QStringLiteral("The driver database %1 cannot be created: %2").arg(name, why);
            return false;
        }
        if (!openConnection(true, file.immutable))
            return false;
        m_readOnly = true;
        m_damaged = damaged;
        m_upgradeFailure = why;
        return true;
    }
    // Write-ahead logging so readers are not blocked by a writer.
    QSqlQuery pragma(m_db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return true;
}

void DriverDatabase::checkFileAhead()
{
    if (!isOpen() && !m_fileCheckAhead.valid() && m_folderProblem.isEmpty())
        m_fileCheckAhead = std::async(std::launch::async, checkDriverFile, m_path);
}

bool DriverDatabase::openConnection(bool readOnly, bool immutable)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnectionName));
    if (!m_db.isValid()) {
        m_lastError = QStringLiteral("The driver database %1 cannot be opened: the SQLite support of Qt (the QSQLITE "
                                     "plug-in) is not installed.")
                          .arg(quotedPath(m_path));
        close();
        return false;
    }
    // While another program writes to the file, a write here waits this
    // long for it (not Qt's 5 s, a freeze without a word) and then says so;
    // the form or list keeps everything, so the user can try again.
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (readOnly) {
        m_db.setDatabaseName(readOnlyUri(m_path, immutable));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;") + busy);
    } else {
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(busy);
    }
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        const int code = error.nativeErrorCode().toInt();
        m_lastError = QStringLiteral("The driver database %1 cannot be opened: %2.")
                          .arg(quotedPath(m_path), code == SQLITE_CANTOPEN
                                                       ? QStringLiteral("the file cannot be opened or created")
                                                       : sqliteCause(code, m_path, error.databaseText()));
        close(); // frees the connection name for another attempt
        return false;
    }
    return true;
}

void DriverDatabase::close()
{
    // Another file (or the same one changed meanwhile) may be opened next.
    m_summaries.clear();
    m_summariesRevision = ~quint64(0);
    if (m_db.isOpen())
        m_db.close();
    m_readOnly = false;
    m_damaged = false;
    m_damageFound = false;
    m_upgradeFailure.clear();
    m_unreadable = 0;
    m_readError.clear();
    if (!m_db.isValid())
        return;
    // The handle must be gone before the connection can be removed cleanly.
    const QString name = m_db.connectionName();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool DriverDatabase::isOpen() const
{
    return m_db.isOpen();
}

bool DriverDatabase::isReadOnly() const
{
    return isOpen() && (m_readOnly || m_damageFound);
}

bool DriverDatabase::isDamaged() const
{
    return isOpen() && (m_damaged || m_damageFound);
}

QString DriverDatabase::writeRefusal() const
{
    const QString name = quotedPath(m_path);
    if (!isOpen())
        return QStringLiteral("The driver database %1 is not open, so nothing can be saved or deleted.").arg(name);
    if (isDamaged())
        return QStringLiteral("The driver database %1 is damaged, so nothing can be saved or deleted until the file "
                              "is replaced.")
            .arg(name);
    if (!m_upgradeFailure.isEmpty())
        return QStringLiteral("The driver database %1 is shown read-only and was left unchanged: it is of an older "
                              "version and could not be upgraded. %2 Nothing can be saved or deleted.")
            .arg(name, m_upgradeFailure);
    if (m_readOnly)
        return QStringLiteral("The driver database %1 is read-only, so nothing can be saved or deleted.").arg(name);
    return QString();
}

bool DriverDatabase::refuseWrite()
{
    const QString refusal = writeRefusal();
    if (refusal.isEmpty())
        return false;
    m_lastError = refusal;
    return true;
}

void DriverDatabase::fail(int code, const QString& detail)
{
    // SQLite calls some writes that find no room an I/O error; the system's
    // own error tells.
    if ((code & 0xff) == SQLITE_IOERR && isOpen()) {
        const int error = sqliteSystemErrno(m_db);
        if (error == ENOSPC || error == EDQUOT)
            code = SQLITE_FULL;
    }
    m_lastCode = code & 0xff;
    QString cause = sqliteCause(code, m_path, detail);
    cause[0] = cause.at(0).toUpper();
    m_lastError = cause + QLatin1Char('.');
}

void DriverDatabase::fail(const QSqlError& error)
{
    // Qt's text repeats its own words after SQLite's ("... Unable to execute
    // statement"); SQLite's code and message say what happened.
    fail(error.nativeErrorCode().toInt(), error.databaseText());
}

QString DriverDatabase::path() const
{
    return m_path;
}

QString DriverDatabase::lastError() const
{
    return m_lastError;
}

bool DriverDatabase::createSchema(bool& damaged)
{
    QSqlQuery query(m_db);
    if (!query.exec(QLatin1String(kCreateTable))) {
        fail(query.lastError());
        return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
        fail(query.lastError());
        return false;
    }
    // SQLite matches column names case-insensitively, so a column "VD" of an
    // old file already is the column Vd.
    QSet<QString> existing;
    while (query.next())
        existing.insert(query.value(1).toString().toLower());
    std::vector<const Migration*> missing;
    for (const Migration& m : kMigrations) {
        if (!existing.contains(QString::fromLatin1(m.column).toLower()))
            missing.push_back(&m);
    }
    if (missing.empty())
        return true;

    // The quick check at open does not compare indexes with their tables;
    // a file is changed only once it is known to be sound throughout.
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        damaged = true;
        m_lastError = QStringLiteral("The driver database %1 is damaged.").arg(quotedPath(m_path));
        return false;
    }
    return inTransaction([&] {
        for (const Migration* m : missing) {
            QSqlQuery alter(m_db);
            const QString column = QLatin1String(m->column);
            if (!alter.exec(
                    QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2").arg(column, QLatin1String(m->definition)))) {
                const QSqlError error = alter.lastError();
                fail(error);
                damaged = isDamage(m_lastCode);
                m_lastError = QStringLiteral("Schema migration failed (adding column '%1'): %2.")
                                  .arg(column, sqliteCause(m_lastCode, m_path, error.databaseText()));
                return false;
            }
        }
        return true;
    });
}

// Bound on SQLite's handle as UTF-8: Qt's driver binds text as UTF-16,
// and SQLite takes a leading U+FEFF of such text for a byte-order mark and
// drops it.
//
// By position: the insert and the update name their parameters in the order
// of kFields, each once (the update's :id comes after them), so the n-th
// field is parameter n + 1. Looking 44 names up for every row would cost an
// import of a large library more than its inserts.
bool DriverDatabase::bindRecord(SqliteRows& query, const DriverRecord& r) const
{
    auto at = [](int field) { return field + 1; };
    bool ok = query.bindAt(at(kMake), notNullText(r.make)) && query.bindAt(at(kModel), notNullText(r.model))
              && query.bindAt(at(kDate), r.date_measured.isValid() ? r.date_measured.toString(Qt::ISODate) : QString())
              && query.bindAt(at(kMeasuredBy), r.measured_by) && query.bindAt(at(kNotes), r.notes)
              && query.bindAt(at(kVoltageMode), qint64(r.voltage_mode))
              && query.bindAt(at(kIsDvc), qint64(r.is_dvc ? 1 : 0))
              && query.bindAt(at(kDvcWiring), qint64(r.dvc_wiring))
              && query.bindAt(at(kFieldOrigins), qint64(r.field_origins))
              && query.bindAt(at(kUserEntered), qint64(r.user_entered_fields));
    for (std::size_t i = 0; ok && i < kFields.size(); ++i) {
        if (kFields[i].number)
            ok = query.bindAt(at(int(i)), r.*kFields[i].number);
    }
    return ok;
}

QList<DriverRecord> DriverDatabase::readOrdered(const QString& filter, const QString& pattern,
                                                bool byMakeAndModel) const
{
    if (!isOpen())
        return {};
    SqliteRows query(m_db,
                     QStringLiteral("SELECT * FROM drivers WHERE id BETWEEN :lo AND :hi%1 ORDER BY id").arg(filter));
    if (!query.isPrepared() || (!pattern.isNull() && !query.bind(":p", pattern))) {
        noteFailedRead(query.errorCode(), query.error());
        return {};
    }

    // Records are large; growing the lists row by row would move every one
    // of them several times over.
    const int expected = isDamaged() ? 0 : std::max(0, driverCount());
    QList<DriverRecord> rows;
    rows.reserve(expected);
    std::vector<QString> dates;
    dates.reserve(std::size_t(expected));
    const ColumnIndex columns(query);
    const ReadableRows read = readReadable(query, columns.id, [&](const SqliteRows& row) {
        readRow(row, columns, rows.emplaceBack(), &dates.emplace_back());
    });
    if (!noteRead(read, rows.size(), filter.isEmpty()))
        return {};

    std::vector<qint64> keys(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i)
        keys[i] = dateKey(dates[i]);
    const std::vector<int> order = listOrder(
        keys, dates, rows, byMakeAndModel, [](const DriverRecord& r) -> const QString& { return r.make; },
        [](const DriverRecord& r) -> const QString& { return r.model; });
    QList<DriverRecord> records;
    records.reserve(rows.size());
    for (int i : order)
        records.append(std::move(rows[i]));
    return records;
}

bool DriverDatabase::saveDriver(DriverRecord& record, const DriverRecord* loaded)
{
    // The texts depend on nothing but the column list; an import saves
    // thousands of records in a row.
    static const QString kInsert = insertStatement(false);
    static const QString kUpdate = updateStatement();
    static const QString kUpdateSame = kUpdate + QStringLiteral(" AND make IS :wasMake AND model IS :wasModel");
    if (refuseWrite())
        return false;
    const bool insert = record.id < 0;
    const bool same = !insert && loaded && loaded->id == record.id;
    SqliteRows query(m_db, insert ? kInsert : (same ? kUpdateSame : kUpdate));
    if (!insert)
        query.bind(":id", qint64(record.id));
    if (same) {
        query.bind(":wasMake", notNullText(loaded->make));
        query.bind(":wasModel", notNullText(loaded->model));
    }
    bindRecord(query, record);
    if (!query.exec()) {
        fail(query.errorCode(), query.error());
        return false;
    }
    if (insert) {
        record.id = int(query.lastInsertId());
    } else if (query.changes() == 0) {
        // The row was deleted meanwhile, or holds another driver now (after
        // an overwrite from another library, say): reporting success would
        // lose the edits, and writing them would alter that other driver.
        SqliteRows holder(m_db, QStringLiteral("SELECT make, model FROM drivers WHERE id=:id"));
        holder.bind(":id", qint64(record.id));
        if (holder.next())
            m_lastError = QStringLiteral("The driver is no longer in the database %1 (id %2 now holds another "
                                         "driver, “%3 %4”).")
                              .arg(quotedPath(m_path), QString::number(record.id), holder.text(0), holder.text(1));
        else
            m_lastError = QStringLiteral("The driver is no longer in the database %1 (id %2 was deleted).")
                              .arg(quotedPath(m_path), QString::number(record.id));
        return false;
    }
    changed();
    return true;
}

DriverRecord DriverDatabase::loadDriver(int id) const
{
    if (!isOpen())
        return DriverRecord();
    SqliteRows row(m_db, QStringLiteral("SELECT * FROM drivers WHERE id=:id"));
    DriverRecord record;
    if (!row.bind(":id", qint64(id)) || !row.next())
        return record;
    readRow(row, ColumnIndex(row), record);
    return record;
}

QList<DriverRecord> DriverDatabase::allDrivers() const
{
    return readOrdered(QString(), QString(), true);
}

QList<DriverRecord> DriverDatabase::searchDrivers(const QString& text) const
{
    return readOrdered(QStringLiteral(" AND (make LIKE :p OR model LIKE :p OR measured_by LIKE :p)"),
                       QString(QLatin1Char('%') + text + QLatin1Char('%')), false);
}

bool DriverDatabase::deleteDriver(int id)
{
    if (refuseWrite())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM drivers WHERE id=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        fail(query.lastError());
        return false;
    }
    changed();
    return true;
}

bool DriverDatabase::clearAllDrivers()
{
    if (refuseWrite())
        return false;
    const bool cleared = inTransaction([this] { return deleteAllRows(); });
    if (cleared)
        changed();
    return cleared;
}

bool DriverDatabase::replaceAllDrivers(QList<DriverRecord>& records, int* failedIndex)
{
    QList<int> oldIds;
    oldIds.reserve(records.size());
    for (const DriverRecord& record : records)
        oldIds.append(record.id);
    qsizetype fed = 0;
    const RecordFeed feed = [&](DriverRecord& record) {
        if (fed == records.size())
            return Feed::End;
        record = records.at(fed++);
        return Feed::Record;
    };
    const bool replaced = insertAll(feed, true, failedIndex, [&](int index, int id) { records[index].id = id; });
    if (!replaced) {
        // The rows behind the new ids were rolled back.
        for (int i = 0; i < records.size(); ++i)
            records[i].id = oldIds.at(i);
        changed(); // even a rolled-back run may have been seen half-way by a read
    }
    return replaced;
}

bool DriverDatabase::addDrivers(const RecordFeed& feed, int* failedIndex)
{
    return insertAll(feed, false, failedIndex);
}

bool DriverDatabase::replaceAllDrivers(const RecordFeed& feed, int* failedIndex)
{
    return insertAll(feed, true, failedIndex);
}

bool DriverDatabase::insertAll(const RecordFeed& feed, bool replace, int* failedIndex,
                               const std::function<void(int, int)>& assigned)
{
    if (failedIndex)
        *failedIndex = -1;
    if (refuseWrite())
        return false;
    static const QString kInsert = insertStatement(true);
    const bool done = inTransaction([&] {
        // An id names one driver for ever: a form or another window may still
        // hold one, so no id is handed out a second time, not even after an
        // overwrite. Records carrying an id of their own (a backup of this
        // library) keep it.
        qint64 top = 0;
        if (replace && (!highestIdUsed(top) || !deleteAllRows()))
            return false;
        // One statement for every row: preparing it is a good part of the
        // cost of a single save.
        SqliteRows insert(m_db, kInsert);
        if (!insert.isPrepared()) {
            fail(insert.errorCode(), insert.error());
            return false;
        }
        const int idParam = insert.parameterIndex(":id");
        std::unordered_set<qint64> kept;
        // The records without an id of their own take ids after every other,
        // which are known only at the end; till then they hold stand-ins
        // below 0, which no kept id is.
        std::vector<std::pair<int, qint64>> renumbered;
        for (int i = 0;; ++i) {
            DriverRecord record;
            const Feed step = feed(record);
            if (step == Feed::Stop)
                return false;
            if (step == Feed::End)
                break;
            qint64 id = 0;
            bool saved = bindRecord(insert, record);
            if (!replace) {
                saved = saved && insert.bindAt(idParam, QString());
            } else if (record.id > 0 && kept.insert(record.id).second) {
                id = record.id;
                top = std::max(top, id);
                saved = saved && insert.bindAt(idParam, id);
            } else {
                id = -qint64(renumbered.size()) - 1;
                renumbered.emplace_back(i, id);
                saved = saved && insert.bindAt(idParam, id);
            }
            saved = saved && insert.exec();
            insert.reset();
            if (!saved) {
                fail(insert.errorCode(), insert.error());
                if (failedIndex)
                    *failedIndex = i;
                return false;
            }
            if (assigned && (id > 0 || !replace))
                assigned(i, int(replace ? id : insert.lastInsertId()));
        }
        if (renumbered.empty())
            return true;
        SqliteRows renumber(m_db, QStringLiteral("UPDATE drivers SET id=:new WHERE id=:old"));
        for (const auto& [index, standIn] : renumbered) {
            renumber.bind(":new", ++top);
            renumber.bind(":old", standIn);
            if (!renumber.exec()) {
                fail(renumber.errorCode(), renumber.error());
                return false;
            }
            renumber.reset();
            if (assigned)
                assigned(index, int(top));
        }
        // The counter follows inserted ids only.
        return !hasIdCounter()
               || execute(
                   QStringLiteral("UPDATE sqlite_sequence SET seq=%1 WHERE name='drivers'").arg(QString::number(top)));
    });
    if (done)
        changed();
    return done;
}

bool DriverDatabase::hasIdCounter()
{
    // sqlite_sequence exists only in a file that has an AUTOINCREMENT table.
    SqliteRows probe(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"));
    return probe.next();
}

bool DriverDatabase::highestIdUsed(qint64& top)
{
    // A table made without AUTOINCREMENT keeps no counter: its rows are what
    // is known.
    SqliteRows query(m_db, hasIdCounter() ? QStringLiteral("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE "
                                                           "name='drivers'), 0), ifnull((SELECT max(id) FROM drivers), "
                                                           "0))")
                                          : QStringLiteral("SELECT ifnull(max(id), 0) FROM drivers"));
    if (!query.next()) {
        fail(query.errorCode(), query.error());
        return false;
    }
    top = std::max<qint64>(0, query.integer(0));
    return true;
}

bool DriverDatabase::execute(const QString& sql)
{
    SqliteRows query(m_db, sql);
    if (!query.exec()) {
        fail(query.errorCode(), query.error());
        return false;
    }
    return true;
}

void DriverDatabase::changed()
{
    ++m_writes;
    emit m_notifier.libraryChanged();
}

quint64 DriverDatabase::revision() const
{
    // data_version moves when another connection commits to the file; our
    // own writes are counted in m_writes.
    quint64 external = 0;
    if (isOpen()) {
        SqliteRows version(m_db, QStringLiteral("PRAGMA data_version"));
        if (version.next())
            external = quint64(version.integer(0)) & 0xffffffffu;
    }
    return (m_writes << 32) | external;
}

QList<DriverSummary> DriverDatabase::driverSummaries() const
{
    if (!isOpen())
        return {};
    const quint64 now = revision();
    if (now == m_summariesRevision)
        return m_summaries;
    if (isDamaged())
        return summariesOfRecords(now);

    SqliteRows query(m_db, QStringLiteral("SELECT id, make, model, date_measured, measured_by, fs, Qts, Vas, BL, Re "
                                          "FROM drivers WHERE id BETWEEN :lo AND :hi ORDER BY id"));
    if (!query.isPrepared()) {
        noteFailedRead(query.errorCode(), query.error());
        return {};
    }
    std::vector<DriverSummary> rows;
    std::vector<qint64> keys;
    std::vector<QString> dates; // only those that do not have the usual form
    // Makes and names repeat across a library: one copy of each text, found
    // by its bytes without making a text first.
    std::unordered_map<std::string, QString> shared;
    std::string key;
    auto intern = [&](int column) {
        const QByteArrayView bytes = query.textBytes(column);
        if (bytes.isEmpty())
            return query.text(column);
        key.assign(bytes.data(), std::size_t(bytes.size()));
        auto found = shared.find(key);
        if (found == shared.end())
            found = shared.emplace(key, query.text(column)).first;
        return found->second;
    };
    const ReadableRows read = readReadable(query, 0, [&](const SqliteRows& query) {
        DriverSummary& d = rows.emplace_back();
        d.id = query.isNull(0) ? -1 : int(query.integer(0));
        d.make = intern(1);
        d.model = query.text(2);
        const QByteArrayView dateBytes = query.textBytes(3);
        const qint64 dateKeyValue = dateBytes.size() == 10 ? dateKey(QString::fromLatin1(dateBytes)) : -1;
        keys.push_back(dateKeyValue);
        if (dateKeyValue >= 0) {
            dates.emplace_back();
            d.date = QDate(int(dateKeyValue / 10000), int(dateKeyValue / 100 % 100), int(dateKeyValue % 100));
        } else {
            dates.push_back(query.text(3));
            d.date = storedDate(dates.back());
        }
        d.measuredBy = intern(4);
        d.fs = query.number(5);
        d.Qts = query.number(6);
        d.Vas = query.number(7);
        d.BL = query.number(8);
        d.Re = query.number(9);
    });
    if (!noteRead(read, qsizetype(rows.size()), true)) {
        m_summaries.clear();
        m_summariesRevision = ~quint64(0);
        return {};
    }
    if (read.damage)
        return summariesOfRecords(now);
    // A date of another form is compared as text, also with the usual ones.
    if (std::find(keys.begin(), keys.end(), -1) != keys.end()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] >= 0)
                dates[i] = QString::asprintf("%04d-%02d-%02d", int(keys[i] / 10000), int(keys[i] / 100 % 100),
                                             int(keys[i] % 100));
        }
    }
    const std::vector<int> order = listOrder(
        keys, dates, rows, true, [](const DriverSummary& r) -> const QString& { return r.make; },
        [](const DriverSummary& r) -> const QString& { return r.model; });
    QList<DriverSummary> summaries;
    summaries.reserve(qsizetype(rows.size()));
    for (int i : order)
        summaries.append(std::move(rows[std::size_t(i)]));
    m_summaries = summaries;
    m_summariesRevision = now;
    return summaries;
}

QList<DriverSummary> DriverDatabase::summariesOfRecords(quint64 revision) const
{
    // Of a damaged file a row may read in part: the columns of a summary but
    // not the rest. Made of the rows that read whole, the list shows exactly
    // what an export writes.
    const QList<DriverRecord> records = readOrdered(QString(), QString(), true);
    m_summaries.clear();
    m_summariesRevision = ~quint64(0);
    if (!m_readError.isEmpty())
        return {};
    m_summaries.reserve(records.size());
    for (const DriverRecord& r : records)
        m_summaries.append({r.id, r.make, r.model, r.measured_by, r.date_measured, r.fs, r.Qts, r.Vas, r.BL, r.Re});
    m_summariesRevision = revision;
    return m_summaries;
}

bool DriverDatabase::inTransaction(const std::function<bool()>& body)
{
    // Run on the handle rather than through QSqlDatabase, whose failed commit
    // drops SQLite's result code, and with it the cause (a full disk).
    if (!execute(QStringLiteral("BEGIN")))
        return false;
    if (!body()) {
        SqliteRows(m_db, QStringLiteral("ROLLBACK")).exec();
        return false;
    }
    if (!execute(QStringLiteral("COMMIT"))) {
        SqliteRows(m_db, QStringLiteral("ROLLBACK")).exec();
        return false;
    }
    return true;
}

bool DriverDatabase::deleteAllRows()
{
    // The id counter stays: the ids of the rows deleted are not handed out
    // again.
    return execute(QStringLiteral("DELETE FROM drivers"));
}

int DriverDatabase::driverCount() const
{
    if (!isOpen())
        return -1;
    // Counting reads the whole table; the summaries already know. A damaged
    // file is counted by what can be read of it, so that every count shown
    // is the number of drivers listed.
    if (isDamaged() || m_summariesRevision == revision()) {
        const qsizetype listed = driverSummaries().size();
        return m_readError.isEmpty() ? int(listed) : -1;
    }
    SqliteRows query(m_db, QStringLiteral("SELECT COUNT(*) FROM drivers"));
    if (!query.next()) {
        noteFailedRead(query.errorCode(), query.error());
        return -1;
    }
    return int(query.integer(0));
}

int DriverDatabase::unreadableCount() const
{
    if (!isDamaged())
        return 0;
    driverSummaries();
    return m_unreadable;
}

QString DriverDatabase::unreadableText() const
{
    const int missing = unreadableCount();
    if (missing == 0)
        return QString();
    if (missing < 0)
        return QStringLiteral("some drivers could not be read");
    return QStringLiteral("%1 driver%2 could not be read")
        .arg(QString::number(missing), missing == 1 ? QString() : QStringLiteral("s"));
}

QString DriverDatabase::readError() const
{
    return m_readError;
}

void DriverDatabase::noteFailedRead(int code, const QString& detail) const
{
    m_readError = QStringLiteral("The drivers could not be read: %1.").arg(sqliteCause(code, m_path, detail));
}

bool DriverDatabase::noteRead(const ReadableRows& read, qsizetype rowsRead, bool wholeTable) const
{
    if (read.failedCode != SQLITE_OK) {
        noteFailedRead(read.failedCode, read.failure);
        return false;
    }
    m_readError.clear();
    // Damage the quick check did not see makes the file read-only as well.
    if (read.damage)
        m_damageFound = true;
    if (!wholeTable || !isDamaged())
        return true;
    // The count of a damaged table may still be read where its rows cannot.
    SqliteRows count(m_db, QStringLiteral("SELECT COUNT(*) FROM drivers"));
    if (count.next() && count.integer(0) >= rowsRead) {
        m_unreadable = int(std::min<qint64>(count.integer(0) - rowsRead, std::numeric_limits<int>::max()));
        return true;
    }
    // Failing that, the ids between those read: ids count from 1 and, as the
    // table hands them out, never pass the highest one it has given.
    SqliteRows sequence(m_db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='drivers'"));
    const qint64 top = sequence.next() ? sequence.integer(0) : std::numeric_limits<qint64>::max();
    qint64 missing = 0;
    bool known = !read.gaveUp;
    for (const auto& [first, last] : read.gaps) {
        const qint64 from = std::max<qint64>(first, 1);
        const qint64 to = std::min(last, top);
        known = known && to < std::numeric_limits<qint64>::max();
        if (known && to >= from) {
            known = to - from < std::numeric_limits<int>::max() - missing;
            missing += known ? to - from + 1 : 0;
        }
    }
    m_unreadable = known ? int(missing) : -1;
    return true;
}
