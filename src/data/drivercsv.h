#pragma once

#include "data/driverrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// The fixed 36-column file, header included, every line ending in LF.
QString exportCsv(const QList<DriverRecord>& records);

// Splits text into rows of cells; accepts CRLF, LF and lone CR line ends and
// drops blank rows.
QList<QStringList> parseCsv(const QString& text);

// Reads drivers by header name; unreadable cells become 0 (or today's date)
// and are listed in the result's issues.
ImportResult importCsv(const QString& text);

} // namespace drivercsv
