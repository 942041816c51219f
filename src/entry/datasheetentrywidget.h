#pragma once

#include "data/driverrecord.h"

#include <QWidget>

class DriverDatabase;
class QLineEdit;
class QPushButton;

// The datasheet entry form, where every entry path ends and a driver is saved.
class DatasheetEntryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DatasheetEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // An empty form for a new driver (editing id -1, "Save as New" hidden).
    void clear();
    // Keeps the whole record; "Save as New" shows only for a stored record.
    void loadRecord(const DriverRecord& record);

signals:
    // After a successful save, with the stored id.
    void driverSaved(int id);

private:
    void buildUi();

    DriverDatabase* m_db = nullptr;
    DriverRecord m_record;
    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QPushButton* m_saveAsNew = nullptr;
};
