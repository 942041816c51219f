#pragma once

#include <QSqlDatabase>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// The operating system's error number behind the last failed SQLite call
// on the connection (errno), or 0.
int sqliteSystemErrno(const QSqlDatabase& connection);

// One SELECT stepped directly on the SQLite handle behind a Qt connection.
// Reading 10,000 rows of 45 columns through QSqlQuery spends most of its
// time wrapping and copying every value in QVariants; this reads the same
// values without that, converting each exactly as Qt's SQLite driver would.
class SqliteRows
{
public:
    // Prepares `sql` on the connection; on failure error() says why.
    SqliteRows(const QSqlDatabase& connection, const QString& sql);
    ~SqliteRows();

    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool isPrepared() const { return m_statement != nullptr; }
    QString error() const { return m_error; }
    // SQLite's primary result code of the last failure; SQLITE_OK (0) if none.
    int errorCode() const { return m_errorCode; }

    // Binds every occurrence of the named parameter (":p"). Text is bound as
    // UTF-8 exactly as given, a leading U+FEFF included (SQLite takes one off
    // text bound as UTF-16); a null text binds NULL.
    bool bind(const char* name, const QString& text);
    bool bind(const char* name, qint64 value);
    bool bind(const char* name, double value);
    // Position of a named parameter for the by-position binds; 0 when the
    // statement has none of that name.
    int parameterIndex(const char* name) const;
    // By position, for statements run many times over: a null text binds NULL.
    bool bindAt(int index, const QString& text);
    bool bindAt(int index, qint64 value);
    bool bindAt(int index, double value);

    // Steps to the next row; false at the end and on an error (errorCode()
    // then tells which).
    bool next();
    // Runs a statement that returns no rows; false on an error.
    bool exec();
    // Makes the statement ready to run again (with new values bound).
    void reset();
    // After exec(): the rowid of the last insert on the connection, and the
    // number of rows the statement changed.
    qint64 lastInsertId() const;
    int changes() const;

    int columnCount() const;
    // Position of a result column, matched case-insensitively as SQLite
    // matches names; -1 when there is none.
    int indexOf(const char* name) const;

    // The current row's values. A negative column reads as NULL.
    bool isNull(int column) const;
    double number(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    // The UTF-8 bytes of a TEXT value, valid until the next step; an empty
    // view for any other kind of value.
    QByteArrayView textBytes(int column) const;
    // The value as Qt's driver hands it out (qint64, double, QString,
    // QByteArray, or a null QString for NULL).
    QVariant value(int column) const;

private:
    bool fail(int code);

    sqlite3_stmt* m_statement = nullptr;
    QString m_error;
    int m_errorCode = 0;
};
