#pragma once

#include "data/driverdb.h"
#include "data/driversearch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// The driver table's rows: the library's summaries, narrowed by a search and
// a row test and ordered as the header asks. The rows are positions into the
// library, and the library's sorted order is kept between narrowings, so a
// keystroke in the search costs one pass over the library and no copying.
class DriverTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DriverTableModel(QObject* parent = nullptr);

    // Takes a new library; the rows follow at the next apply().
    void setLibrary(const QList<DriverSummary>& drivers);
    // Shows the drivers whose make, model or measured-by matches `search` as
    // SQL LIKE matches "%search%" (ASCII letters in any case, '%' and '_' as
    // wildcards; an empty search matches every driver) and that `keep`
    // accepts (null: every one), in the current order.
    void apply(const QString& search, const std::function<bool(const DriverSummary&)>& keep);

    // The database id of a row; -1 outside the rows.
    int idAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Text columns by text, the numeric ones by value; rows that tie keep
    // the library's order. A column outside the table keeps that order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a cell shows, and its length (found without making it).
    QString text(int row, int column) const;
    qsizetype textLength(int row, int column) const;
    // Up to `count` rows whose texts in `column` are the longest: among all
    // rows for the text columns, among the first thousand for the others.
    std::vector<int> longestRows(int column, int count) const;

private:
    // Whether library position x comes before y in the current order.
    bool before(int x, int y) const;
    bool sorted() const;
    void sortLibrary();
    void selectRows();
    void indexRows();

    QList<DriverSummary> m_library;
    std::vector<int> m_sorted; // every library position, in the current order
    std::vector<int> m_rows;   // the shown ones
    std::vector<int> m_rowOf;  // the row of each library position; -1 when not shown
    // For each text column, the library positions, longest text first.
    mutable std::array<std::vector<int>, 4> m_byLength;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_search;
    std::function<bool(const DriverSummary&)> m_keep;
    DriverSearch m_finder;
};
