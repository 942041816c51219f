#include "data/drivercsv.h"

#include <QDate>
#include <QHash>
#include <QLocale>

#include <cmath>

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

// The C locale, but a thousands separator makes a cell unreadable instead of
// silently scaling the number.
const QLocale& numberLocale()
{
    static const QLocale locale = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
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
        // QString::number is locale-independent, so the file never carries a
        // decimal comma whatever the user's locale.
        for (const NumberColumn& c : kNumberColumns)
            out += comma + QString::number(r.*c.field, 'g', 15);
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

    // Spreadsheet programs often save UTF-8 with a byte-order mark; it must not
    // become part of the first header name.
    const qsizetype start = text.startsWith(kByteOrderMark) ? 1 : 0;
    const qsizetype n = text.size();
    for (qsizetype i = start; i < n; ++i) {
        const QChar ch = text.at(i);
        if (inQuotes) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"')) {
            inQuotes = true;
        } else if (ch == QLatin1Char(',')) {
            row.append(cell);
            cell.clear();
        } else if (ch == QLatin1Char('\n')) {
            finishRow(cell, row, rows);
        } else if (ch == QLatin1Char('\r')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            finishRow(cell, row, rows);
        } else {
            cell += ch;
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

    QList<QPair<QString, double DriverRecord::*>> numberKeys;
    for (const NumberColumn& c : kNumberColumns)
        numberKeys.append({QString::fromLatin1(c.header).toLower(), c.field});
    const QString dateKey = QStringLiteral("date");

    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        auto cellOf = [&](const QString& key) {
            const int i = columnOf.value(key, -1);
            return (i >= 0 && i < cells.size()) ? cells.at(i) : QString();
        };

        DriverRecord rec;
        rec.make = nonNull(cellOf(QStringLiteral("make")).trimmed());
        rec.model = nonNull(cellOf(QStringLiteral("model")).trimmed());
        if (rec.make.isEmpty() && rec.model.isEmpty())
            continue;
        rec.measured_by = cellOf(QStringLiteral("measured_by")).trimmed();
        rec.notes = cellOf(QStringLiteral("notes"));

        const QString dateText = cellOf(dateKey).trimmed();
        rec.date_measured = QDate::fromString(dateText, QLatin1String(kDateFormat));
        if (!rec.date_measured.isValid()) {
            rec.date_measured = QDate::currentDate();
            if (!dateText.isEmpty())
                result.issues.append({r, dateKey, dateText});
        }

        for (const auto& [key, field] : numberKeys) {
            const QString cell = cellOf(key).trimmed();
            if (cell.isEmpty())
                continue;
            bool ok = false;
            const double v = numberLocale().toDouble(cell, &ok);
            // "inf" and "nan" parse as numbers but would poison every result
            // computed from the driver.
            if (ok && std::isfinite(v)) {
                rec.*field = v;
            } else {
                result.issues.append({r, key, cell});
            }
        }
        result.records.append(rec);
    }
    return result;
}

} // namespace drivercsv
