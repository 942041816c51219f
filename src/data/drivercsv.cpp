#include "data/drivercsv.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <vector>

namespace drivercsv {

namespace {

struct NumberColumn
{
    const char* header;
    double DriverRecord::*field;
};

// Columns 6 to 35 of the file; the import reads them in this order too, each
// under its header name in lower case.
const NumberColumn kNumberColumns[] = {
    {"Re", &DriverRecord::Re},
    {"fs", &DriverRecord::fs},
    {"Zmax", &DriverRecord::Zmax},
    {"f1", &DriverRecord::f1},
    {"f2", &DriverRecord::f2},
    {"deltaM_kg", &DriverRecord::delta_m},
    {"fo", &DriverRecord::fo},
    {"Dd_m", &DriverRecord::Dd},
    {"Zmin", &DriverRecord::Zmin},
    {"f3", &DriverRecord::f3},
    {"Z12", &DriverRecord::Z12},
    {"R0", &DriverRecord::R0},
    {"Qms", &DriverRecord::Qms},
    {"Qes", &DriverRecord::Qes},
    {"Qts", &DriverRecord::Qts},
    {"mms_kg", &DriverRecord::mms},
    {"Rms", &DriverRecord::Rms},
    {"BL", &DriverRecord::BL},
    {"Cms", &DriverRecord::Cms},
    {"Sd_m2", &DriverRecord::Sd},
    {"Vas_m3", &DriverRecord::Vas},
    {"Le", &DriverRecord::Le},
    {"Znom", &DriverRecord::Znom},
    {"fLe", &DriverRecord::fLe},
    {"KLe", &DriverRecord::KLe},
    {"Xmax_mm", &DriverRecord::Xmax},
    {"Xlim_mm", &DriverRecord::Xlim},
    {"Pe", &DriverRecord::Pe},
    {"Hg_mm", &DriverRecord::Hg},
    {"Vd_cm3", &DriverRecord::Vd},
};

const char kDateFormat[] = "yyyy-MM-dd";
constexpr QChar kByteOrderMark(0xFEFF);

QString headerLine()
{
    QString line = QStringLiteral("id,make,model,date,measured_by");
    for (const NumberColumn& c : kNumberColumns)
        line += QLatin1Char(',') + QLatin1String(c.header);
    line += QStringLiteral(",notes\n");
    return line;
}

void finishRow(QString& cell, QStringList& row, QList<QStringList>& rows)
{
    row.append(cell);
    cell.clear();
    // A blank line (or one of spaces only) is not a record.
    if (!(row.size() == 1 && row.first().trimmed().isEmpty()))
        rows.append(row);
    row.clear();
}

// Reads a cell the way the C library reads a number in the C locale (point
// as decimal separator, optional sign and exponent), but whatever locale the
// process runs in. A thousands-style comma makes the cell unreadable rather
// than scaling the number, and "inf" or "nan" are unreadable too: they would
// poison every result computed from the driver.
bool parseNumber(QStringView cell, double& value)
{
    QVarLengthArray<char, 64> buf;
    for (QChar ch : cell) {
        if (ch.unicode() > 0x7f)
            return false;
        buf.append(char(ch.unicode()));
    }
    const char* first = buf.constData();
    const char* last = first + buf.size();
    // from_chars takes a minus but not a plus.
    if (buf.size() > 1 && buf[0] == '+' && buf[1] != '-' && buf[1] != '+')
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// %.15g, independent of the process locale.
void appendNumber(QString& out, double v)
{
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out += QLatin1String(buf, result.ptr - buf);
}

// The database's make and model columns are NOT NULL and bind a null text as
// NULL, so an empty cell must come out as an empty, non-null text.
QString nonNull(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

} // namespace

QString csvField(const QString& text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                             || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString exportCsv(const QList<DriverRecord>& records)
{
    QString out = headerLine();
    // About 400 characters per typical row; one allocation for the whole file.
    out.reserve(out.size() + records.size() * 400);
    const QLatin1Char comma(',');
    for (const DriverRecord& r : records) {
        out += QString::number(r.id);
        out += comma + csvField(r.make);
        out += comma + csvField(r.model);
        out += comma;
        if (r.date_measured.isValid())
            out += r.date_measured.toString(QLatin1String(kDateFormat));
        out += comma + csvField(r.measured_by);
        for (const NumberColumn& c : kNumberColumns) {
            out += comma;
            appendNumber(out, r.*c.field);
        }
        out += comma + csvField(r.notes);
        out += QLatin1Char('\n');
    }
    return out;
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool inQuotes = false;

    const QChar* const data = text.constData();
    const qsizetype n = text.size();
    // Spreadsheet programs often save UTF-8 with a byte-order mark; it must not
    // become part of the first header name.
    qsizetype i = (n > 0 && data[0] == kByteOrderMark) ? 1 : 0;
    auto isSpecial = [](QChar ch, bool quoted) {
        return ch == QLatin1Char('"')
               || (!quoted && (ch == QLatin1Char(',') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')));
    };
    while (i < n) {
        // Copy a run of ordinary characters at once; only quotes, commas and
        // line ends need the state machine.
        qsizetype runEnd = i;
        while (runEnd < n && !isSpecial(data[runEnd], inQuotes))
            ++runEnd;
        if (runEnd > i) {
            cell.append(data + i, runEnd - i);
            i = runEnd;
            continue;
        }

        const QChar ch = data[i++];
        if (inQuotes) {
            // Only a quote stops a quoted run.
            if (i < n && data[i] == QLatin1Char('"')) {
                cell += QLatin1Char('"');
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (ch == QLatin1Char('"')) {
            inQuotes = true;
        } else if (ch == QLatin1Char(',')) {
            row.append(cell);
            cell.clear();
        } else {
            if (ch == QLatin1Char('\r') && i < n && data[i] == QLatin1Char('\n'))
                ++i;
            finishRow(cell, row, rows);
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        finishRow(cell, row, rows);
    return rows;
}

ImportResult importCsv(const QString& text)
{
    ImportResult result;
    const QList<QStringList> rows = parseCsv(text);
    if (rows.isEmpty()) {
        result.error = QStringLiteral("File is empty.");
        return result;
    }

    QHash<QString, int> columnOf;
    const QStringList& header = rows.first();
    for (int i = 0; i < header.size(); ++i)
        columnOf.insert(header.at(i).trimmed().toLower(), i);

    for (const char* required : {"make", "model", "re", "fs", "qts"}) {
        if (!columnOf.contains(QLatin1String(required))) {
            result.error = QStringLiteral("Column '%1' not found in CSV header.\n"
                                          "Expected format matches Korvan Export CSV.")
                               .arg(QLatin1String(required));
            return result;
        }
    }
    result.ok = true;

    auto column = [&](const QString& key) { return columnOf.value(key, -1); };
    const int makeColumn = column(QStringLiteral("make"));
    const int modelColumn = column(QStringLiteral("model"));
    const int measuredByColumn = column(QStringLiteral("measured_by"));
    const int notesColumn = column(QStringLiteral("notes"));
    const QString dateKey = QStringLiteral("date");
    const int dateColumn = column(dateKey);
    struct NumberCell
    {
        QString key;
        int column;
        double DriverRecord::*field;
    };
    std::vector<NumberCell> numberCells;
    for (const NumberColumn& c : kNumberColumns) {
        const QString key = QString::fromLatin1(c.header).toLower();
        numberCells.push_back({key, column(key), c.field});
    }

    result.records.reserve(rows.size() - 1);
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        // A column the header lacks, or a row too short to reach it, is empty.
        auto cellAt = [&cells](int i) { return (i >= 0 && i < cells.size()) ? cells.at(i) : QString(); };

        DriverRecord rec;
        rec.make = nonNull(cellAt(makeColumn).trimmed());
        rec.model = nonNull(cellAt(modelColumn).trimmed());
        if (rec.make.isEmpty() && rec.model.isEmpty())
            continue;
        rec.measured_by = cellAt(measuredByColumn).trimmed();
        rec.notes = cellAt(notesColumn);

        const QString dateText = cellAt(dateColumn).trimmed();
        rec.date_measured = QDate::fromString(dateText, QLatin1String(kDateFormat));
        if (!rec.date_measured.isValid()) {
            rec.date_measured = QDate::currentDate();
            if (!dateText.isEmpty())
                result.issues.append({r, dateKey, dateText});
        }

        for (const NumberCell& n : numberCells) {
            const QString cell = cellAt(n.column).trimmed();
            if (cell.isEmpty())
                continue;
            if (!parseNumber(cell, rec.*n.field))
                result.issues.append({r, n.key, cell});
        }
        result.records.append(rec);
    }
    return result;
}

} // namespace drivercsv
