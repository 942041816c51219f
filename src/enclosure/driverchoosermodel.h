#pragma once

#include "data/driverdb.h"
#include "data/driversearch.h"

#include <QAbstractListModel>
#include <QList>

#include <vector>

// The rows of the enclosure page's driver chooser: "(manual entry)" (id -1),
// then every driver of the library with Qts and Vas above 0, by make and
// model. Texts are made when a row is shown, not for every driver up front.
class DriverChooserModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit DriverChooserModel(QObject* parent = nullptr);

    // Takes the library's drivers (none for a closed database).
    void setDrivers(const QList<DriverSummary>& drivers);
    // False after the rows were removed from outside (QComboBox::clear()),
    // so the page knows to fill them again.
    bool isFilled() const { return m_filled; }
    // Ids parallel to the rows.
    QList<int> ids() const;
    // The make and model of a row's driver as stored, without the marks and
    // cuts of the shown text; empty for "(manual entry)".
    QString driverName(int row) const;
    // The stored driver a row lists; null for "(manual entry)".
    const DriverSummary* driverAt(int row) const;
    // Up to `count` rows whose texts are the longest, without making the
    // texts of the others.
    QList<int> longestRows(int count) const;
    // The driver rows whose make, model or measured-by match `search` as the
    // driver table's search does, in row order; "(manual entry)" is none of them.
    std::vector<int> rowsMatching(const QString& search) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    QList<DriverSummary> m_drivers; // the usable ones, in order
    DriverSearch m_search;
    bool m_filled = false;
};
