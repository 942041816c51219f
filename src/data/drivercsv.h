#pragma once

#include "data/driverrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace drivercsv {

// One cell of an imported file that could not be read.
struct ParseIssue
{
    int row = 0;    // index among the tokenized rows; the header is row 0
    QString column; // lower-case column key, or "date"
    QString text;   // the cell, trimmed
};

struct ImportResult
{
    bool ok = false;
    QString error; // why nothing was imported; empty when ok
    QList<DriverRecord> records;
    QList<ParseIssue> issues;
};

// Quotes a text only when it holds a comma, a double quote, LF or CR.
QString csvField(const QString& text);

// The fixed 36-column file, header included, every line ending in LF, and
// after it the columns of the other stored fields.
QString exportCsv(const QList<DriverRecord>& records);
// The parts of that file, for writing it piece by piece: the header line,
// and the lines of records [from, to).
QString exportHeader();
QString exportRows(const QList<DriverRecord>& records, qsizetype from, qsizetype to);
// The same lines as UTF-8, as a file holds them.
QByteArray exportRowsUtf8(const QList<DriverRecord>& records, qsizetype from, qsizetype to);

// Splits text into rows of cells; accepts CRLF, LF and lone CR line ends and
// drops blank rows.
QList<QStringList> parseCsv(const QString& text);

// Reads drivers by header name; unreadable cells become 0 (or today's date)
// and are listed in the result's issues. A record's id is the file's "id"
// when that is a positive whole number no other driver row of the file
// carries, -1 otherwise. A text that starts with byte-order marks reads as
// the text after them.
ImportResult importCsv(const QString& text);

// The reading of importCsv, one driver at a time, straight from the bytes of
// a UTF-8 file: a library of a hundred thousand drivers is never held as
// rows of texts or as records. For any bytes it reads what importCsv reads
// of QString::fromUtf8 of them.
class DriverReader
{
public:
    // `utf8` must outlive the reader.
    explicit DriverReader(QByteArrayView utf8);
    ~DriverReader();
    DriverReader(const DriverReader&) = delete;
    DriverReader& operator=(const DriverReader&) = delete;

    // Whether the header names the required columns; error() says why not
    // ("File is empty." or the missing column).
    bool ok() const;
    QString error() const;
    // Reads the next driver row into `record` (expected to be a default
    // record), appending its unreadable cells to `issues` (may be null);
    // false at the end of the file.
    bool next(DriverRecord& record, QList<ParseIssue>* issues = nullptr);
    // Bytes of the file read so far.
    qsizetype position() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace drivercsv
