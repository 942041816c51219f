#include "data/drivercsv.h"

#include <QDate>
#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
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
    {"Re", &DriverRecord::Re},      {"fs", &DriverRecord::fs},        {"Zmax", &DriverRecord::Zmax},
    {"f1", &DriverRecord::f1},      {"f2", &DriverRecord::f2},        {"deltaM_kg", &DriverRecord::delta_m},
    {"fo", &DriverRecord::fo},      {"Dd_m", &DriverRecord::Dd},      {"Zmin", &DriverRecord::Zmin},
    {"f3", &DriverRecord::f3},      {"Z12", &DriverRecord::Z12},      {"R0", &DriverRecord::R0},
    {"Qms", &DriverRecord::Qms},    {"Qes", &DriverRecord::Qes},      {"Qts", &DriverRecord::Qts},
    {"mms_kg", &DriverRecord::mms}, {"Rms", &DriverRecord::Rms},      {"BL", &DriverRecord::BL},
    {"Cms", &DriverRecord::Cms},    {"Sd_m2", &DriverRecord::Sd},     {"Vas_m3", &DriverRecord::Vas},
    {"Le", &DriverRecord::Le},      {"Znom", &DriverRecord::Znom},    {"fLe", &DriverRecord::fLe},
    {"KLe", &DriverRecord::KLe},    {"Xmax_mm", &DriverRecord::Xmax}, {"Xlim_mm", &DriverRecord::Xlim},
    {"Pe", &DriverRecord::Pe},      {"Hg_mm", &DriverRecord::Hg},     {"Vd_cm3", &DriverRecord::Vd},
};

// The rest of what a record stores, written after "notes" so that a reader
// of the original 36 columns still finds everything where it was. A file
// without them reads as a new record's set-up: an empty cell keeps the
// record's default.
struct StoredColumn
{
    enum Kind { Real, Choice, Flag, Mask };
    const char* header;
    Kind kind;
    double DriverRecord::*real;
    int DriverRecord::*choice; // 0 or 1, the values its enumeration names
    bool DriverRecord::*flag;
    qint64 DriverRecord::*mask; // every one of the 64 bits kept
};

constexpr StoredColumn realColumn(const char* header, double DriverRecord::*field)
{
    return {header, StoredColumn::Real, field, nullptr, nullptr, nullptr};
}

constexpr StoredColumn choiceColumn(const char* header, int DriverRecord::*field)
{
    return {header, StoredColumn::Choice, nullptr, field, nullptr, nullptr};
}

constexpr StoredColumn flagColumn(const char* header, bool DriverRecord::*field)
{
    return {header, StoredColumn::Flag, nullptr, nullptr, field, nullptr};
}

constexpr StoredColumn maskColumn(const char* header, qint64 DriverRecord::*field)
{
    return {header, StoredColumn::Mask, nullptr, nullptr, nullptr, field};
}

const StoredColumn kStoredColumns[] = {
    realColumn("v_meas", &DriverRecord::v_meas),
    realColumn("r_series", &DriverRecord::r_series),
    choiceColumn("voltage_mode", &DriverRecord::voltage_mode),
    realColumn("fs_verify", &DriverRecord::fs_verify),
    realColumn("spl", &DriverRecord::spl),
    flagColumn("is_dvc", &DriverRecord::is_dvc),
    choiceColumn("dvc_wiring", &DriverRecord::dvc_wiring),
    maskColumn("field_origins", &DriverRecord::field_origins),
    maskColumn("user_entered_fields", &DriverRecord::user_entered_fields),
};

const char kDateFormat[] = "yyyy-MM-dd";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

QString headerLine()
{
    QString line = QStringLiteral("id,make,model,date,measured_by");
    for (const NumberColumn& c : kNumberColumns)
        line += QLatin1Char(',') + QLatin1String(c.header);
    line += QStringLiteral(",notes");
    for (const StoredColumn& c : kStoredColumns)
        line += QLatin1Char(',') + QLatin1String(c.header);
    line += QLatin1Char('\n');
    return line;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(QByteArrayView cell)
{
    for (char c : cell) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// The cell as QString::trimmed() would leave it, without decoding the
// common case (ASCII blanks around the cell).
QByteArrayView trimmedAscii(QByteArrayView cell)
{
    qsizetype from = 0, to = cell.size();
    while (from < to && isAsciiSpace(cell[from]))
        ++from;
    while (to > from && isAsciiSpace(cell[to - 1]))
        --to;
    return cell.sliced(from, to - from);
}

// A cell's bytes as text. QString::fromUtf8 drops a U+FEFF that starts its
// input, which in a cell is part of the stored text, not a byte-order mark.
QString decoded(QByteArrayView cell)
{
    if (!cell.startsWith(kByteOrderMark))
        return QString::fromUtf8(cell);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(cell);
}

// The text of a cell; an empty cell is a null text, as the tokenizer of old
// gave it.
QString cellText(QByteArrayView cell)
{
    return cell.isEmpty() ? QString() : decoded(cell);
}

bool isBlank(QByteArrayView cell)
{
    if (isAscii(cell))
        return trimmedAscii(cell).isEmpty();
    return decoded(cell).trimmed().isEmpty();
}

QString trimmedText(QByteArrayView cell)
{
    if (isAscii(cell)) {
        const QByteArrayView t = trimmedAscii(cell);
        if (t.isEmpty())
            return cell.isEmpty() ? QString() : QString(QLatin1String(""));
        return QString::fromLatin1(t.data(), t.size());
    }
    return decoded(cell).trimmed();
}

// Splits UTF-8 text into rows of cells. Quotes, commas and line ends are
// ASCII, so the bytes need no decoding to be split; each cell is decoded by
// its user, and only when it is a text.
class Tokenizer
{
public:
    explicit Tokenizer(QByteArrayView text)
        : m_text(text)
    {
        // Spreadsheet programs often save UTF-8 with a byte-order mark, and
        // a program that adds one to text that had one leaves two; none may
        // become part of the first header name.
        while (m_text.sliced(m_pos).startsWith(kByteOrderMark))
            m_pos += 3;
    }

    // The next row that is not blank (a blank line, or one of spaces only,
    // is not a record); the views stay valid until the next call.
    bool nextRow(std::vector<QByteArrayView>& cells)
    {
        while (readRow()) {
            if (m_bounds.size() == 2 && isBlank(cellAt(0)))
                continue;
            cells.clear();
            for (std::size_t i = 0; i + 1 < m_bounds.size(); ++i)
                cells.push_back(cellAt(i));
            return true;
        }
        return false;
    }

    qsizetype position() const { return m_pos; }

    // From now on only the cells of these columns are kept, the others read
    // as empty: a scan for a few columns need not copy every cell.
    void keepOnly(std::vector<bool> columns) { m_kept = std::move(columns); }

private:
    // Whether the cell being read is one of the kept columns.
    bool keeps() const
    {
        const std::size_t column = m_bounds.size() - 1;
        return m_kept.empty() || (column < m_kept.size() && m_kept[column]);
    }

    QByteArrayView cellAt(std::size_t i) const
    {
        return QByteArrayView(m_cells.data() + m_bounds[i], m_bounds[i + 1] - m_bounds[i]);
    }

    // Reads one physical row (quoted line ends included) into m_cells, the
    // unquoted cell texts back to back, with m_bounds marking where each
    // starts and the last one ends. False at the end of the text.
    bool readRow()
    {
        const char* const data = m_text.data();
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        m_cells.clear();
        m_bounds.assign(1, 0);
        bool inQuotes = false;
        while (m_pos < n) {
            // Copy a run of ordinary bytes at once; only quotes, commas and
            // line ends need the state machine.
            qsizetype run = m_pos;
            if (inQuotes) {
                while (run < n && data[run] != '"')
                    ++run;
            } else {
                while (run < n && data[run] != '"' && data[run] != ',' && data[run] != '\n' && data[run] != '\r')
                    ++run;
            }
            if (run > m_pos) {
                if (keeps())
                    m_cells.append(data + m_pos, std::size_t(run - m_pos));
                m_pos = run;
                continue;
            }
            const char ch = data[m_pos++];
            if (inQuotes) {
                // Only a quote stops a quoted run; two of them are one quote.
                if (m_pos < n && data[m_pos] == '"') {
                    if (keeps())
                        m_cells += '"';
                    ++m_pos;
                } else {
                    inQuotes = false;
                }
            } else if (ch == '"') {
                inQuotes = true;
            } else if (ch == ',') {
                m_bounds.push_back(m_cells.size());
            } else {
                if (ch == '\r' && m_pos < n && data[m_pos] == '\n')
                    ++m_pos;
                m_bounds.push_back(m_cells.size());
                return true;
            }
        }
        m_bounds.push_back(m_cells.size());
        return true;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    std::string m_cells;
    std::vector<bool> m_kept; // empty: every column
    std::vector<std::size_t> m_bounds;
};

// Reads a cell the way the C library reads a number in the C locale (point
// as decimal separator, optional sign and exponent), but whatever locale the
// process runs in. A thousands-style comma makes the cell unreadable rather
// than scaling the number, and "inf" or "nan" are unreadable too: they would
// poison every result computed from the driver.
bool parseNumber(QByteArrayView cell, double& value)
{
    const char* first = cell.data();
    const char* last = first + cell.size();
    if (cell.size() > 1 && cell[0] == '+' && cell[1] != '-' && cell[1] != '+')
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// A whole number with an optional sign, as the export writes the set-up
// codes and the 64-bit origin masks.
bool parseInteger(QByteArrayView cell, qint64& value)
{
    const char* first = cell.data();
    const char* last = first + cell.size();
    if (cell.size() > 1 && cell[0] == '+' && cell[1] != '-' && cell[1] != '+')
        ++first;
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last)
        return false;
    value = v;
    return true;
}

enum class CellRead { Empty, Read, Unreadable };

// Hands the trimmed cell to `parse` as ASCII bytes; `text` receives the
// trimmed cell for the issue when it does not read.
template <typename Parse>
CellRead readCell(QByteArrayView cell, Parse&& parse, QString& text)
{
    if (isAscii(cell)) {
        const QByteArrayView t = trimmedAscii(cell);
        if (t.isEmpty())
            return CellRead::Empty;
        if (parse(t))
            return CellRead::Read;
        text = QString::fromLatin1(t.data(), t.size());
        return CellRead::Unreadable;
    }
    text = decoded(cell).trimmed();
    if (text.isEmpty())
        return CellRead::Empty;
    QVarLengthArray<char, 64> buf;
    for (QChar ch : std::as_const(text)) {
        if (ch.unicode() > 0x7f)
            return CellRead::Unreadable;
        buf.append(char(ch.unicode()));
    }
    return parse(QByteArrayView(buf.constData(), buf.size())) ? CellRead::Read : CellRead::Unreadable;
}

// The program's own id, when the cell holds one: a positive whole number
// an int can hold; -1 otherwise.
int positiveId(QByteArrayView cell)
{
    const QByteArrayView t = trimmedAscii(cell);
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int id = -1;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
    return ec == std::errc() && end == t.data() + t.size() && id > 0 ? id : -1;
}

// "yyyy-MM-dd" as QDate::fromString reads it; the common exact form is
// read here, anything else the general way.
QDate parseDate(const QString& text)
{
    if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        const int spans[3][2] = {{0, 4}, {5, 2}, {8, 2}};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p) {
            for (int i = spans[p][0]; i < spans[p][0] + spans[p][1]; ++i) {
                const char16_t c = text.at(i).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[p] = parts[p] * 10 + (c - u'0');
            }
        }
        if (digits && QDate::isValid(parts[0], parts[1], parts[2]))
            return QDate(parts[0], parts[1], parts[2]);
    }
    return QDate::fromString(text, QLatin1String(kDateFormat));
}

// The database's make and model columns are NOT NULL and bind a null text as
// NULL, so an empty cell must come out as an empty, non-null text.
QString nonNull(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

// %.15g, independent of the process locale. The shortest digits that read
// back as the number are found fast; when there are at most 15 of them they
// are the digits %.15g gives too, and only their layout is left to do.
// Anything else takes the general (much slower) conversion.
void appendNumber(QByteArray& out, double v)
{
    char buf[40];
    // Subnormal numbers carry fewer digits than their shortest form suggests.
    if (std::isfinite(v) && (v == 0 || std::abs(v) >= std::numeric_limits<double>::min())) {
        const auto shortest = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        // "-d.ddde-XX": sign, digits, exponent.
        const char* p = buf;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        char digits[20];
        int count = 0;
        for (; p < shortest.ptr && *p != 'e'; ++p) {
            if (*p != '.' && count < 20)
                digits[count++] = *p;
        }
        int exponent = 0;
        const char* from = p + 1 < shortest.ptr && p[1] == '+' ? p + 2 : p + 1;
        std::from_chars(from, shortest.ptr, exponent);
        while (count > 1 && digits[count - 1] == '0')
            --count;
        if (count <= 15) {
            if (negative)
                out += '-';
            if (exponent < -4 || exponent >= 15) {
                out += digits[0];
                if (count > 1) {
                    out += '.';
                    out.append(digits + 1, count - 1);
                }
                const int n = std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
                out.append(buf, n);
            } else if (exponent >= 0) {
                const int whole = exponent + 1;
                out.append(digits, std::min(count, whole));
                for (int i = count; i < whole; ++i)
                    out += '0';
                if (count > whole) {
                    out += '.';
                    out.append(digits + whole, count - whole);
                }
            } else {
                out += "0.";
                for (int i = 1; i < -exponent; ++i)
                    out += '0';
                out.append(digits, count);
            }
            return;
        }
    }
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, result.ptr - buf);
}

} // namespace

QString csvField(const QString& text)
{
    // One pass: an export calls this five times for every driver.
    const bool needsQuotes = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString exportHeader()
{
    return headerLine();
}

QByteArray exportRowsUtf8(const QList<DriverRecord>& records, qsizetype from, qsizetype to)
{
    QByteArray out;
    // About 400 bytes per typical row; one allocation for them all.
    out.reserve((to - from) * 400);
    auto text = [&out](const QString& field) {
        out += ',';
        out += csvField(field).toUtf8();
    };
    char buf[32];
    for (qsizetype i = from; i < to; ++i) {
        const DriverRecord& r = records.at(i);
        out += QByteArray::number(r.id);
        text(r.make);
        text(r.model);
        out += ',';
        if (r.date_measured.isValid()) {
            // "yyyy-MM-dd" without the cost of a date format.
            const int y = r.date_measured.year(), m = r.date_measured.month(), d = r.date_measured.day();
            if (y >= 0 && y <= 9999) {
                const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
                out.append(buf, n);
            } else {
                out += r.date_measured.toString(QLatin1String(kDateFormat)).toUtf8();
            }
        }
        text(r.measured_by);
        for (const NumberColumn& c : kNumberColumns) {
            out += ',';
            appendNumber(out, r.*c.field);
        }
        text(r.notes);
        for (const StoredColumn& c : kStoredColumns) {
            out += ',';
            switch (c.kind) {
            case StoredColumn::Real: appendNumber(out, r.*c.real); break;
            case StoredColumn::Choice: out += QByteArray::number(r.*c.choice); break;
            case StoredColumn::Flag: out += r.*c.flag ? '1' : '0'; break;
            case StoredColumn::Mask: out += QByteArray::number(r.*c.mask); break;
            }
        }
        out += '\n';
    }
    return out;
}

QString exportRows(const QList<DriverRecord>& records, qsizetype from, qsizetype to)
{
    return QString::fromUtf8(exportRowsUtf8(records, from, to));
}

QString exportCsv(const QList<DriverRecord>& records)
{
    return headerLine() + exportRows(records, 0, records.size());
}

QList<QStringList> parseCsv(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Tokenizer tokenizer(utf8);
    QList<QStringList> rows;
    std::vector<QByteArrayView> cells;
    while (tokenizer.nextRow(cells)) {
        QStringList& row = rows.emplaceBack();
        row.reserve(qsizetype(cells.size()));
        for (QByteArrayView cell : cells)
            row.append(cellText(cell));
    }
    return rows;
}

struct DriverReader::State
{
    // Bytes that are not UTF-8 are read as the whole file decoded would give
    // them, each invalid byte one U+FFFD: a byte beside a quote must not be
    // joined with the byte after the quote into a character of its own. So
    // the reading of the bytes and of the text they decode to are one.
    explicit State(QByteArrayView text)
        : State(text, text.isValidUtf8())
    { }
    State(QByteArrayView text, bool valid)
        : size(text.size())
        , repaired(valid ? QByteArray() : QString::fromUtf8(text).toUtf8())
        , tokenizer(valid ? text : QByteArrayView(repaired))
    { }

    struct NumberCell
    {
        QString key;
        int column;
        double DriverRecord::*field;
    };

    struct StoredCell
    {
        QString key;
        int column;
        const StoredColumn* stored;
    };

    bool isDriverRow(const std::vector<QByteArrayView>& row) const;
    QByteArrayView cellAt(const std::vector<QByteArrayView>& row, int column) const;

    qsizetype size;
    QByteArray repaired;
    Tokenizer tokenizer;
    std::vector<QByteArrayView> cells;
    QString error;
    int row = 0; // of the last row read; the header is row 0
    int idColumn = -1, makeColumn = -1, modelColumn = -1, measuredByColumn = -1, notesColumn = -1, dateColumn = -1;
    std::vector<NumberCell> numberCells;
    std::vector<StoredCell> storedCells;
    // How many driver rows carry each id; only an id carried once is kept.
    QHash<int, int> idCount;
};

// A column the header lacks, or a row too short to reach it, is empty.
QByteArrayView DriverReader::State::cellAt(const std::vector<QByteArrayView>& row, int column) const
{
    return (column >= 0 && column < int(row.size())) ? row[std::size_t(column)] : QByteArrayView();
}

bool DriverReader::State::isDriverRow(const std::vector<QByteArrayView>& row) const
{
    return !isBlank(cellAt(row, makeColumn)) || !isBlank(cellAt(row, modelColumn));
}

DriverReader::DriverReader(QByteArrayView utf8)
    : d(std::make_unique<State>(utf8))
{
    if (!d->tokenizer.nextRow(d->cells)) {
        d->error = QStringLiteral("File is empty.");
        return;
    }
    QHash<QString, int> columnOf;
    for (int i = 0; i < int(d->cells.size()); ++i)
        columnOf.insert(decoded(d->cells[std::size_t(i)]).trimmed().toLower(), i);
    for (const char* required : {"make", "model", "re", "fs", "qts"}) {
        if (!columnOf.contains(QLatin1String(required))) {
            d->error = QStringLiteral("Column '%1' not found in CSV header.\n"
                                      "Expected format matches Korvan Export CSV.")
                           .arg(QLatin1String(required));
            return;
        }
    }
    auto column = [&](const char* key) { return columnOf.value(QLatin1String(key), -1); };
    d->idColumn = column("id");
    d->makeColumn = column("make");
    d->modelColumn = column("model");
    d->measuredByColumn = column("measured_by");
    d->notesColumn = column("notes");
    d->dateColumn = column("date");
    for (const NumberColumn& c : kNumberColumns) {
        const QString key = QString::fromLatin1(c.header).toLower();
        d->numberCells.push_back({key, columnOf.value(key, -1), c.field});
    }
    for (const StoredColumn& c : kStoredColumns) {
        const QString key = QString::fromLatin1(c.header);
        d->storedCells.push_back({key, columnOf.value(key, -1), &c});
    }
    // Whether an id is unique is known only at the end of the file.
    if (d->idColumn >= 0) {
        Tokenizer scan = d->tokenizer;
        std::vector<bool> kept(std::size_t(std::max({d->idColumn, d->makeColumn, d->modelColumn})) + 1);
        for (int c : {d->idColumn, d->makeColumn, d->modelColumn})
            kept[std::size_t(c)] = true;
        scan.keepOnly(std::move(kept));
        std::vector<QByteArrayView> row;
        while (scan.nextRow(row)) {
            if (!d->isDriverRow(row))
                continue;
            if (const int id = positiveId(d->cellAt(row, d->idColumn)); id > 0)
                ++d->idCount[id];
        }
    }
}

DriverReader::~DriverReader() = default;

bool DriverReader::ok() const
{
    return d->error.isEmpty();
}

QString DriverReader::error() const
{
    return d->error;
}

qsizetype DriverReader::position() const
{
    return std::min(d->tokenizer.position(), d->size);
}

bool DriverReader::next(DriverRecord& rec, QList<ParseIssue>* issues)
{
    if (!ok())
        return false;
    auto cellAt = [this](int column) { return d->cellAt(d->cells, column); };
    auto issue = [&](const QString& key, const QString& text) {
        if (issues)
            issues->append({d->row, key, text});
    };
    while (d->tokenizer.nextRow(d->cells)) {
        ++d->row;
        if (!d->isDriverRow(d->cells))
            continue;
        rec.make = nonNull(trimmedText(cellAt(d->makeColumn)));
        rec.model = nonNull(trimmedText(cellAt(d->modelColumn)));
        const int id = positiveId(cellAt(d->idColumn));
        rec.id = id > 0 && d->idCount.value(id) == 1 ? id : -1;
        rec.measured_by = trimmedText(cellAt(d->measuredByColumn));
        rec.notes = cellText(cellAt(d->notesColumn));

        const QString dateText = trimmedText(cellAt(d->dateColumn));
        rec.date_measured = parseDate(dateText);
        if (!rec.date_measured.isValid()) {
            rec.date_measured = QDate::currentDate();
            if (!dateText.isEmpty())
                issue(QStringLiteral("date"), dateText);
        }

        QString text;
        for (const State::NumberCell& n : d->numberCells) {
            auto parse = [&](QByteArrayView t) { return parseNumber(t, rec.*n.field); };
            if (readCell(cellAt(n.column), parse, text) == CellRead::Unreadable)
                issue(n.key, text);
        }
        for (const State::StoredCell& c : d->storedCells) {
            const StoredColumn& s = *c.stored;
            auto parse = [&](QByteArrayView t) {
                if (s.kind == StoredColumn::Real)
                    return parseNumber(t, rec.*s.real);
                qint64 v = 0;
                if (!parseInteger(t, v))
                    return false;
                if (s.kind == StoredColumn::Mask)
                    rec.*s.mask = v;
                else if (v != 0 && v != 1)
                    return false;
                else if (s.kind == StoredColumn::Flag)
                    rec.*s.flag = v != 0;
                else
                    rec.*s.choice = int(v);
                return true;
            };
            if (readCell(cellAt(c.column), parse, text) != CellRead::Unreadable)
                continue;
            // As the question says: what does not read is imported as 0.
            switch (s.kind) {
            case StoredColumn::Real: rec.*s.real = 0; break;
            case StoredColumn::Choice: rec.*s.choice = 0; break;
            case StoredColumn::Flag: rec.*s.flag = false; break;
            case StoredColumn::Mask: rec.*s.mask = 0; break;
            }
            issue(c.key, text);
        }
        return true;
    }
    return false;
}

ImportResult importCsv(const QString& text)
{
    ImportResult result;
    const QByteArray utf8 = text.toUtf8();
    DriverReader reader(utf8);
    if (!reader.ok()) {
        result.error = reader.error();
        return result;
    }
    result.ok = true;
    for (;;) {
        DriverRecord record;
        if (!reader.next(record, &result.issues))
            break;
        result.records.append(std::move(record));
    }
    return result;
}

} // namespace drivercsv
