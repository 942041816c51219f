#pragma once

#include <QWidget>

class DriverDatabase;
class QTableWidget;

// The driver list page: the stored drivers in a table.
class DriverListWidget : public QWidget
{
    Q_OBJECT

public:
    // Keeps `db` (not owned) and fills the table at once.
    explicit DriverListWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Re-reads the drivers and refills the table; the selection is cleared.
    void refresh();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    // A database-changed notice: after a deletion made here (the driver's id)
    // or a CSV import (-1).
    void deleteRequested(int id);
    void useRequested(int id);

private:
    void buildUi();

    DriverDatabase* m_db = nullptr;
    QTableWidget* m_table = nullptr;
};
