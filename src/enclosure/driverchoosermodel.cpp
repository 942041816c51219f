#include "enclosure/driverchoosermodel.h"

DriverChooserModel::DriverChooserModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DriverChooserModel::setDrivers(const QList<DriverSummary>& drivers)
{
    beginResetModel();
    m_drivers.clear();
    m_drivers.reserve(drivers.size());
    for (const DriverSummary& d : drivers) {
        if (d.Qts > 0 && d.Vas > 0)
            m_drivers.append(d);
    }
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

int DriverChooserModel::rowCount(const QModelIndex& parent) const
{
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
        .arg(d.make, d.model, QString::number(d.fs, 'f', 1), QString::number(d.Qts, 'f', 3));
}

bool DriverChooserModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The chooser only ever empties itself as a whole.
    if (parent.isValid() || row != 0 || count != rowCount())
        return false;
    beginResetModel();
    m_drivers.clear();
    m_filled = false;
    endResetModel();
    return true;
}
