/*
 * Runs one SQLite statement on the connection Qt already holds open. The constructor borrows Qt's
 * raw handle and prepares the text; values are then bound, rows stepped, and the column readers
 * look at whichever row the last step left current. Failures from preparing or stepping end up in
 * one message and one primary code. A statement that has been stepped needs a reset before new
 * values can be bound. The handle stays Qt's: only the statement is finalized here.
 */
#include "data/sqliterows.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QStringDecoder>

#include <sqlite3.h>

namespace {

sqlite3* handleOf(const QSqlDatabase& connection)
{
    // Qt hands out its SQLite connection as a QVariant holding "sqlite3*".
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // The type name is checked first because the cast below is valid only if the variant really
    // holds this pointer type; another driver's handle gives null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // constData() points at the variant's storage, which holds the pointer itself, hence the extra
    // dereference.
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

int sqliteSystemErrno(const QSqlDatabase& connection)
{
    sqlite3* db = connection.isOpen() ? handleOf(connection) : nullptr;
    return db ? sqlite3_system_errno(db) : 0;
}

SqliteRows::SqliteRows(const QSqlDatabase& connection, const QString& sql)
{
    sqlite3* db = connection.isOpen() ? handleOf(connection) : nullptr;
    if (!db) {
        m_error = QStringLiteral("The database is not open.");
        m_errorCode = SQLITE_MISUSE;
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // With no tail pointer, only the first statement in the text is compiled and anything after it
    // is ignored.
    const int result = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    if (result != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        // The low byte is the primary code: SQLITE_IOERR_READ, 266, becomes SQLITE_IOERR, 10.
        m_errorCode = result & 0xff;
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

// Needs a prepared statement and must come straight after the failed call, since the message
// belongs to the connection and a later call replaces it. Returns false so that callers can pass
// it on.
bool SqliteRows::fail(int code)
{
    m_errorCode = code & 0xff;
    m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    return false;
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_statement);
}

bool SqliteRows::bind(const char* name, const QString& text)
{
    return bindAt(parameterIndex(name), text);
}

bool SqliteRows::bind(const char* name, double value)
{
    return bindAt(parameterIndex(name), value);
}

bool SqliteRows::bind(const char* name, qint64 value)
{
    return bindAt(parameterIndex(name), value);
}

// The name includes its prefix, as in ":p". An unknown name gives 0, which bindAt() refuses, so
// bind() returns false with the error left as it was.
int SqliteRows::parameterIndex(const char* name) const
{
    return m_statement ? sqlite3_bind_parameter_index(m_statement, name) : 0;
}

bool SqliteRows::bindAt(int index, const QString& text)
{
    if (!m_statement || index <= 0)
        return false;
    // Tested before the conversion, which would turn a null text into an empty one and store ''
    // instead of NULL.
    if (text.isNull())
        return sqlite3_bind_null(m_statement, index) == SQLITE_OK;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, as the converted bytes are gone when this
    // returns.
    return sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteRows::bindAt(int index, qint64 value)
{
    return m_statement && index > 0 && sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
}

bool SqliteRows::bindAt(int index, double value)
{
    return m_statement && index > 0 && sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
}

bool SqliteRows::next()
{
    // Returns before the error is cleared, so the reason a prepare failed stays readable.
    if (!m_statement)
        return false;
    // So that a false after the last row tells the end from a failure.
    m_errorCode = SQLITE_OK;
    m_error.clear();
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        fail(result);
    return false;
}

bool SqliteRows::exec()
{
    if (!m_statement)
        return false;
    // Rows are stepped over until SQLITE_DONE, since a statement that yields rows has not finished
    // at the first one.
    int result = sqlite3_step(m_statement);
    while (result == SQLITE_ROW)
        result = sqlite3_step(m_statement);
    return result == SQLITE_DONE || fail(result);
}

void SqliteRows::reset()
{
    // The result is not needed: it repeats the failure of the last step. Bindings survive a reset,
    // so a parameter not bound again keeps its old value.
    if (m_statement)
        sqlite3_reset(m_statement);
}

qint64 SqliteRows::lastInsertId() const
{
    // Kept per connection, not per statement, so read it before anything else inserts there.
    return m_statement ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_statement)) : -1;
}

int SqliteRows::changes() const
{
    return m_statement ? sqlite3_changes(sqlite3_db_handle(m_statement)) : 0;
}

int SqliteRows::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

int SqliteRows::indexOf(const char* name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        // The first match wins: with two result columns named "id", the left one is found.
        if (sqlite3_stricmp(sqlite3_column_name(m_statement, i), name) == 0)
            return i;
    }
    return -1;
}

bool SqliteRows::isNull(int column) const
{
    return column < 0 || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

double SqliteRows::number(int column) const
{
    if (column < 0)
        return 0.0;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_FLOAT: return sqlite3_column_double(m_statement, column);
    case SQLITE_INTEGER: return double(sqlite3_column_int64(m_statement, column));
    case SQLITE_NULL: return 0.0;
    // A number stored as text goes through Qt's conversion: "3.5" gives 3.5, and text that is no
    // number gives 0.
    default: return value(column).toDouble();
    }
}

qint64 SqliteRows::integer(int column) const
{
    if (column < 0)
        return 0;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(m_statement, column);
    case SQLITE_NULL: return 0;
    // A REAL lands here too and is rounded by Qt, so 2.7 reads as 3, where SQLite's own conversion
    // would cut it to 2.
    default: return value(column).toLongLong();
    }
}

QByteArrayView SqliteRows::textBytes(int column) const
{
    // The type is tested first because asking for the text of a number would convert it in place.
    // The view also ends when value() reads the same column, as that converts the text to UTF-16.
    if (column < 0 || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return QByteArrayView();
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QString SqliteRows::text(int column) const
{
    if (column < 0)
        return QString();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_TEXT: {
        // Plain ASCII reads the same whichever way it is decoded. Anything
        // else is decoded here rather than by SQLite's UTF-16 conversion,
        // which turns U+FFFE and U+FFFF into U+FFFD; and unlike
        // QString::fromUtf8, a leading U+FEFF is kept as the text's own.
        const auto* bytes = sqlite3_column_text(m_statement, column);
        // Asked after the text, so that it counts UTF-8 bytes. A size of 0 passes as ASCII and
        // gives an empty string that is not null, distinct from NULL.
        const int size = sqlite3_column_bytes(m_statement, column);
        bool ascii = bytes != nullptr;
        for (int i = 0; ascii && i < size; ++i)
            ascii = bytes[i] < 0x80;
        if (ascii)
            return QString::fromLatin1(reinterpret_cast<const char*>(bytes), size);
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decode(QByteArrayView(bytes, size));
    }
    case SQLITE_NULL: return QString();
    default: return value(column).toString();
    }
}

QVariant SqliteRows::value(int column) const
{
    if (column < 0)
        return QVariant();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // Copied, because SQLite's memory for the value lasts only until the next step.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    default: {
        const void* units = sqlite3_column_text16(m_statement, column);
        const int size = sqlite3_column_bytes16(m_statement, column);
        // The size is in bytes and QString counts 16-bit units: 10 bytes make 5.
        return QVariant(QString(static_cast<const QChar*>(units), size / int(sizeof(QChar))));
    }
    }
}
