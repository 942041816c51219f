/*
 * Supplies the rows of the driver list: row 0 is the manual entry and row n the n-th usable
 * driver, so a row and its position in m_drivers differ by one throughout. setDrivers() filters
 * and sorts the drivers and hands the same order to the search, which lets rowsMatching() turn a
 * hit's position straight into a row. m_filled tells a list that was filled, even with no drivers,
 * from one emptied through removeRows().
 */
#include "enclosure/driverchoosermodel.h"

#include "ui/displaytext.h"

#include <algorithm>
#include <cmath>
#include <vector>

DriverChooserModel::DriverChooserModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void DriverChooserModel::setDrivers(const QList<DriverSummary>& drivers)
{
    beginResetModel();
    m_drivers.clear();
    m_drivers.reserve(drivers.size());
    for (const DriverSummary& d : drivers) {
        if (d.Qts > 0 && d.Vas > 0)
            m_drivers.append(d);
    }
    // By make, then model, letter case aside (ties in the library's order):
    // a chooser of thousands is read by name.
    std::stable_sort(m_drivers.begin(), m_drivers.end(), [](const DriverSummary& a, const DriverSummary& b) {
        const int make = a.make.compare(b.make, Qt::CaseInsensitive);
        return make != 0 ? make < 0 : a.model.compare(b.model, Qt::CaseInsensitive) < 0;
    });
    // The search gets the filtered and sorted list, not the argument: its hits are read by
    // position, so both lists must keep the same order.
    m_search.setDrivers(m_drivers);
    m_filled = true;
    endResetModel();
}

QList<int> DriverChooserModel::ids() const
{
    QList<int> ids;
    ids.reserve(m_drivers.size() + 1);
    ids.append(-1);
    for (const DriverSummary& d : m_drivers)
        ids.append(d.id);
    return ids;
}

QString DriverChooserModel::driverName(int row) const
{
    if (row < 1 || row > int(m_drivers.size()))
        return QString();
    const DriverSummary& d = m_drivers.at(row - 1);
    return d.make + QLatin1Char(' ') + d.model;
}

const DriverSummary* DriverChooserModel::driverAt(int row) const
{
    // The pointer leads into m_drivers, so it must not be kept across setDrivers() or
    // removeRows().
    return (row < 1 || row > int(m_drivers.size())) ? nullptr : &m_drivers.at(row - 1);
}

QList<int> DriverChooserModel::longestRows(int count) const
{
    // The text is make, model and the two numbers around a fixed frame; the
    // numbers' lengths follow from their size.
    auto digits = [](double v) {
        // Characters before the decimal point, a minus sign included: 350 is divided down to 35
        // and 3.5 and gives 3, while -12 starts at 2 and gives 3.
        int n = v < 0 ? 2 : 1;
        for (double a = std::abs(v); a >= 10.0; a /= 10.0)
            ++n;
        return n;
    };
    std::vector<std::pair<qsizetype, int>> lengths;
    lengths.reserve(std::size_t(m_drivers.size()) + 1);
    lengths.emplace_back(data(index(0)).toString().size(), 0);
    for (int i = 0; i < int(m_drivers.size()); ++i) {
        const DriverSummary& d = m_drivers.at(i);
        lengths.emplace_back(d.make.size() + d.model.size() + digits(d.fs) + digits(d.Qts), i + 1);
    }
    // A negative count becomes 0 and a large one is cut to the number of rows, so the middle
    // iterator of the partial sort stays within the vector.
    const std::size_t n = std::min(lengths.size(), std::size_t(std::max(count, 0)));
    std::partial_sort(lengths.begin(), lengths.begin() + qsizetype(n), lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<int> rows;
    for (std::size_t i = 0; i < n; ++i)
        rows.append(lengths[i].second);
    return rows;
}

std::vector<int> DriverChooserModel::rowsMatching(const QString& search) const
{
    const std::vector<char> hit = m_search.matches(search);
    std::vector<int> rows;
    for (std::size_t i = 0; i < hit.size(); ++i) {
        if (hit[i])
            rows.push_back(int(i) + 1);
    }
    return rows;
}

int DriverChooserModel::rowCount(const QModelIndex& parent) const
{
    // A filled list without drivers still has one row, the manual entry; an unfilled one has none.
    return (parent.isValid() || !m_filled) ? 0 : int(m_drivers.size()) + 1;
}

QVariant DriverChooserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    if (role == Qt::UserRole)
        return row == 0 ? -1 : m_drivers.at(row - 1).id;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (row == 0)
        return QStringLiteral("(manual entry)");
    const DriverSummary& d = m_drivers.at(row - 1);
    // One arg() call, so a percent sign in a make or model is kept.
    return QStringLiteral("%1 %2  (fₛ=%3, Qts=%4)")
        .arg(displaytext::shownName(d.make), displaytext::shownName(d.model), QString::number(d.fs, 'f', 1),
             QString::number(d.Qts, 'f', 3));
}

bool DriverChooserModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The chooser only ever empties itself as a whole.
    if (parent.isValid() || row != 0 || count != rowCount())
        return false;
    // A full reset rather than a row removal, since the manual entry goes as well and the row
    // count drops to 0 once m_filled is false.
    beginResetModel();
    m_drivers.clear();
    m_search.setDrivers(m_drivers);
    m_filled = false;
    endResetModel();
    return true;
}
