/*
 * Presents the driver library as a flat, read-only table without ever moving the stored summaries.
 * Sorting and filtering work on lists of positions in m_library: m_sorted orders the whole
 * library, m_rows holds the shown part, and m_rowOf leads back from a position to its row.
 * setLibrary() replaces the data and the sorted order but not the shown rows, so apply() has to
 * follow before rows are read again. apply() picks rows by search and filter, while sort()
 * re-orders those already shown.
 */
#include "library/driverlistwidget_model.h"

#include "ui/displaytext.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <array>
#include <numeric>

namespace {

// The place in this array is the column number used throughout: 0, 1 and 3 are texts, 2 is the
// date, 4 to 8 are numbers. Moving a header means changing the switches, textOf() and
// kNumberColumns with it.
constexpr std::array<const char*, 9> kHeaderTexts = {
    "Make", "Model", "Date", "Measured By", "fₛ (Hz)", "Qts", "Vas (L)", "BL (Tm)", "Rₑ (Ω)",
};

const QStringList HEADERS = [] {
    QStringList headers;
    for (const char* text : kHeaderTexts)
        headers.append(QString::fromUtf8(text));
    return headers;
}();

// Decimals and factor of the numeric columns 4 to 8, from the stored unit to
// the shown one.
struct NumberColumn
{
    double DriverSummary::*field;
    double factor;
    int decimals;
};

// Entry i belongs to column i + 4. A stored Vas of 0.0215 times 1000 is shown as 21.50.
constexpr std::array<NumberColumn, 5> kNumberColumns = {{
    {&DriverSummary::fs, 1.0, 1},
    {&DriverSummary::Qts, 1.0, 3},
    {&DriverSummary::Vas, 1000.0, 2},
    {&DriverSummary::BL, 1.0, 2},
    {&DriverSummary::Re, 1.0, 2},
}};

// Valid for columns 4 to 8 only; a smaller number would wrap to a huge index. The result is scaled
// but not rounded.
double shownValue(const DriverSummary& d, int column)
{
    const NumberColumn& c = kNumberColumns[std::size_t(column - 4)];
    return d.*c.field * c.factor;
}

// Meant for columns 0, 1 and 3; any other number falls through to measuredBy. The reference lives
// only as long as the record.
const QString& textOf(const DriverSummary& d, int column)
{
    return column == 0 ? d.make : (column == 1 ? d.model : d.measuredBy);
}

} // namespace

DriverTableModel::DriverTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void DriverTableModel::setLibrary(const QList<DriverSummary>& drivers)
{
    m_library = drivers;
    // These cached orders hold positions in the former library. Empty is the sign for
    // longestRows() to build them again.
    for (std::vector<int>& order : m_byLength)
        order.clear();
    // Here rather than at the first keystroke, which must not wait for it.
    m_finder.setDrivers(m_library);
    sortLibrary();
}

// x and y are library positions, not rows. Descending order swaps the two operands instead of
// negating the result: negation would put equal drivers each before the other, which
// std::stable_sort does not allow.
bool DriverTableModel::before(int x, int y) const
{
    const int column = m_sortColumn;
    const DriverSummary& a = m_library.at(m_sortOrder == Qt::AscendingOrder ? x : y);
    const DriverSummary& b = m_library.at(m_sortOrder == Qt::AscendingOrder ? y : x);
    if (column >= 4)
        return shownValue(a, column) < shownValue(b, column);
    // Two missing dates compare as equal. In descending order the missing ones come last.
    if (column == 2) // the shown "yyyy-MM-dd" texts, an empty one first
        return a.date.isValid() ? (b.date.isValid() && a.date < b.date) : b.date.isValid();
    return textOf(a, column).compare(textOf(b, column), Qt::CaseSensitive) < 0;
}

// Column -1 means no sorting, and the library's own order then stands.
bool DriverTableModel::sorted() const
{
    return m_sortColumn >= 0 && m_sortColumn < int(HEADERS.size());
}

void DriverTableModel::sortLibrary()
{
    m_sorted.resize(std::size_t(m_library.size()));
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    if (sorted())
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [this](int x, int y) { return before(x, y); });
}

void DriverTableModel::apply(const QString& search, const std::function<bool(const DriverSummary&)>& keep)
{
    m_search = search;
    m_keep = keep;
    // A reset makes views drop their indexes and selection, so m_rows may change freely until
    // endResetModel().
    beginResetModel();
    selectRows();
    endResetModel();
}

void DriverTableModel::selectRows()
{
    const QString& search = m_search;
    const auto& keep = m_keep;
    m_rows.clear();
    const std::size_t n = std::size_t(m_library.size());
    // Flags by library position; left empty when there is no search text, which the loop below
    // takes as a match for every driver.
    std::vector<char> hit;
    if (!search.isEmpty())
        hit = m_finder.matches(search);
    m_rows.reserve(n);
    // Walking the sorted order yields the shown rows already sorted, so a new search needs no
    // sort.
    for (int i : m_sorted) {
        if ((hit.empty() || hit[std::size_t(i)]) && (!keep || keep(m_library.at(i))))
            m_rows.push_back(i);
    }
    indexRows();
}

// Has to run after every change of m_rows, as sort() and longestRows() rely on it. With four
// drivers and m_rows of 2, 0 the result is 1, -1, 0, -1, where -1 means not shown.
void DriverTableModel::indexRows()
{
    m_rowOf.assign(std::size_t(m_library.size()), -1);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rowOf[std::size_t(m_rows[row])] = int(row);
}

int DriverTableModel::idAt(int row) const
{
    return (row >= 0 && row < int(m_rows.size())) ? m_library.at(m_rows[std::size_t(row)]).id : -1;
}

int DriverTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DriverTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(HEADERS.size());
}

QString DriverTableModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return QString();
    const DriverSummary& d = m_library.at(m_rows[std::size_t(row)]);
    switch (column) {
    case 0:
    case 1:
    case 3:
        // A file can hold a name of any length; a cell shows a bounded preview.
        return displaytext::preview(textOf(d, column), displaytext::kNameChars);
    case 2: return d.date.toString(QStringLiteral("yyyy-MM-dd"));
    default: return QString::number(shownValue(d, column), 'f', kNumberColumns[std::size_t(column - 4)].decimals);
    }
}

// Has to stay in step with text(): it gives the length of that text, mostly without building it,
// so many cells can be measured cheaply.
qsizetype DriverTableModel::textLength(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    const DriverSummary& d = m_library.at(m_rows[std::size_t(row)]);
    switch (column) {
    case 0:
    case 1:
    case 3: {
        const qsizetype size = textOf(d, column).size();
        return size > displaytext::kNameChars ? text(row, column).size() : size;
    }
    case 2: return d.date.isValid() ? 10 : 0;
    default: {
        // Digits before the point, the point and the decimals: what
        // QString::number(v, 'f', decimals) makes, without making it.
        const int decimals = kNumberColumns[std::size_t(column - 4)].decimals;
        const double v = shownValue(d, column);
        // Infinite, NaN and very large values are formatted and measured; dividing infinity by ten
        // would never end the loop below.
        if (!std::isfinite(v) || std::abs(v) >= 1e15)
            return text(row, column).size();
        qsizetype n = v < 0 ? 2 : 1;
        // Half a unit of the last decimal is added because rounding can bring a further digit:
        // 9.996 with 2 decimals becomes 10.001, so n is 2 and the length 5, as in "10.00".
        for (double a = std::abs(v) + 0.5 * std::pow(10.0, -decimals); a >= 10.0; a /= 10.0)
            ++n;
        return n + (decimals > 0 ? 1 + decimals : 0);
    }
    }
}

// Returns at most count shown rows, longest text first. Text columns use an order of the whole
// library that outlives searches and filters; the other columns are measured afresh on each call.
std::vector<int> DriverTableModel::longestRows(int column, int count) const
{
    std::vector<int> rows;
    if (column == 0 || column == 1 || column == 3) {
        std::vector<int>& order = m_byLength[std::size_t(column)];
        if (order.empty() && !m_library.isEmpty()) {
            // By length, longest first, in one pass over buckets: the
            // lengths are small numbers (a long name shows as a preview).
            const qsizetype cap = displaytext::kNameChars + 1;
            // One bucket for each length from 0 to cap; every name longer than kNameChars lands in
            // the last one.
            std::vector<std::vector<int>> buckets(std::size_t(cap) + 1);
            for (int i = 0; i < int(m_library.size()); ++i)
                buckets[std::size_t(std::min(textOf(m_library.at(i), column).size(), cap))].push_back(i);
            order.reserve(std::size_t(m_library.size()));
            for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket)
                order.insert(order.end(), bucket->begin(), bucket->end());
        }
        for (int position : order) {
            if (int(rows.size()) >= count)
                break;
            // Positions that the search or filter hides have no row and are passed over without
            // counting.
            if (m_rowOf[std::size_t(position)] >= 0)
                rows.push_back(m_rowOf[std::size_t(position)]);
        }
        return rows;
    }
    // For dates and numbers the answer covers only the first 1000 shown rows, which bounds the
    // cost in a large library.
    constexpr int kRowsLooked = 1000;
    std::vector<std::pair<qsizetype, int>> lengths;
    const int looked = std::min(int(m_rows.size()), kRowsLooked);
    lengths.reserve(std::size_t(looked));
    for (int row = 0; row < looked; ++row)
        lengths.emplace_back(textLength(row, column), row);
    // A negative count is raised to 0 first, since as an unsigned size it would ask for every row.
    const std::size_t n = std::min(lengths.size(), std::size_t(std::max(count, 0)));
    std::partial_sort(lengths.begin(), lengths.begin() + qsizetype(n), lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < n; ++i)
        rows.push_back(lengths[i].second);
    return rows;
}

QVariant DriverTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(index.row(), column);
    // The driver's id travels with column 0 only; the role after it gives the unrounded number
    // behind a numeric cell.
    case Qt::UserRole: return column == 0 ? QVariant(idAt(index.row())) : QVariant();
    case Qt::UserRole + 1:
        return column >= 4 ? QVariant(shownValue(m_library.at(m_rows[std::size_t(index.row())]), column)) : QVariant();
    case Qt::TextAlignmentRole: return column >= 4 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return QVariant();
    }
}

QVariant DriverTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < HEADERS.size())
        return HEADERS.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DriverTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void DriverTableModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    // A re-ordering, not a new set of rows: the selection moves with them.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because views and selection models may create persistent
    // indexes in answer to it.
    const QModelIndexList old = persistentIndexList();
    // Library positions are noted because they survive the sort, while row numbers do not.
    std::vector<int> drivers;
    drivers.reserve(std::size_t(old.size()));
    for (const QModelIndex& index : old)
        drivers.push_back(m_rows[std::size_t(index.row())]);
    m_sortColumn = column;
    m_sortOrder = order;
    sortLibrary();
    // The shown rows are re-ordered from the order they had, as a click on
    // a header does; the next apply() starts again from the library's order.
    if (sorted())
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](int x, int y) { return before(x, y); });
    indexRows();
    QModelIndexList after;
    after.reserve(old.size());
    // Sorting hides no driver, so each noted position still has a row. If the driver at position 7
    // moves from row 2 to row 0, its index follows to row 0 in the same column.
    for (qsizetype i = 0; i < old.size(); ++i)
        after.append(index(m_rowOf[std::size_t(drivers[std::size_t(i)])], old.at(i).column()));
    // Has to come before layoutChanged, after which views read their indexes again.
    changePersistentIndexList(old, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
