#pragma once

#include "data/driverdb.h"

#include <QList>
#include <QString>

#include <vector>

// Finds, among a list of drivers, those whose make, model or measured-by
// matches a search text as the database's search does: SQL LIKE
// "%text%", ASCII letters in any case, '%' and '_' as wildcards. The texts
// are folded once, so a search of the whole library is one substring pass.
class DriverSearch
{
public:
    // Takes the drivers to search, in the order the results refer to.
    void setDrivers(const QList<DriverSummary>& drivers);
    // One flag per driver: 1 where it matches. An empty search matches all.
    std::vector<char> matches(const QString& search) const;

private:
    QList<DriverSummary> m_drivers;
    // Make, model and measured-by of every driver, folded, back to back.
    QString m_folded;
    std::vector<qsizetype> m_start;
};
