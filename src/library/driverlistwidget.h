#pragma once

#include "data/driverrecord.h"

#include <QList>
#include <QWidget>

#include <optional>

class DriverDatabase;
class DriverTableModel;
class FlexibleDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The numeric bounds of the filter row; an absent bound does not filter.
// fs in Hz, Qts plain, Vas in litres, Rₑ in Ω.
struct DriverFilter
{
    std::optional<double> fsMin;
    std::optional<double> fsMax;
    std::optional<double> qtsMin;
    std::optional<double> qtsMax;
    std::optional<double> vasMinL;
    std::optional<double> vasMaxL;
    std::optional<double> reMin;
    std::optional<double> reMax;
};

// The driver library page: the stored drivers in a sortable table, narrowed by
// a text search and numeric ranges, with delete, compare and CSV commands.
class DriverListWidget : public QWidget
{
    Q_OBJECT

public:
    // Keeps `db` (not owned) and fills the table at once.
    explicit DriverListWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Re-reads the drivers, applies search and filters, refills the table;
    // the selection is cleared. Runs on every notice that the library changed.
    void refresh();

signals:
    // A row was double-clicked.
    void driverSelected(int id);
    void editRequested(int id);
    void useRequested(int id);

private slots:
    void onSearch(const QString& text);
    void onRowDoubleClicked(int row, int col);
    void onSelectionChanged();
    void onEditClicked();
    void onDeleteClicked();
    void onUseClicked();
    // Opens the modal side-by-side comparison of the selected drivers.
    void onCompareClicked();
    // Writes the whole library, whatever the search and filters show.
    void onExportCsv();
    // Adds the drivers of a file to the library, or replaces the library with them.
    void onImportCsv();

private:
    // Shows the library's drivers that match the search text and pass the
    // bounds, and resets what depends on the rows.
    void populate(const QString& search, const DriverFilter& filter);
    // Each column as wide as its widest text (the stretching column aside).
    void fitColumns();
    void restyleControls();
    void updateFilterButton();
    DriverFilter currentFilter() const;
    FlexibleDoubleSpinBox* mkFilterSpin(double max, int decimals, const QString& suffix);
    // Id of the first selected item's row; -1 when nothing is selected.
    int selectedId() const;
    // Ids of the fully selected rows, in the selection model's order.
    QList<int> selectedIds() const;
    // The plural ending of a count: empty for exactly 1, else "s".
    static QString plural(int count);

    DriverDatabase* m_db = nullptr;
    QTableView* m_table = nullptr;
    DriverTableModel* m_model = nullptr;
    // The library revision the model holds; another one means re-reading.
    quint64 m_revision = 0;
    bool m_loaded = false;
    QLineEdit* m_search = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_useButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_filtersButton = nullptr;
    QWidget* m_filterRow = nullptr;
    FlexibleDoubleSpinBox* m_fsMin = nullptr;
    FlexibleDoubleSpinBox* m_fsMax = nullptr;
    FlexibleDoubleSpinBox* m_qtsMin = nullptr;
    FlexibleDoubleSpinBox* m_qtsMax = nullptr;
    FlexibleDoubleSpinBox* m_vasMin = nullptr;
    FlexibleDoubleSpinBox* m_vasMax = nullptr;
    FlexibleDoubleSpinBox* m_reMin = nullptr;
    FlexibleDoubleSpinBox* m_reMax = nullptr;
};
