#pragma once

#include "data/driverrecord.h"

#include <QWidget>

class DriverDatabase;
class QLineEdit;

// The quick measurement page: one form of impedance readings and an
// added-mass measurement.
class QuickEntryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // A fresh form with the stored measurement defaults; editing id -1.
    void clear();
    // Fills the form from a stored record and keeps its id as the editing id.
    void loadRecord(const DriverRecord& record);

signals:
    // After a successful calculation; the id is the editing id.
    void recordCalculated(DriverRecord record);

private:
    void buildUi();

    DriverDatabase* m_db = nullptr;
    int m_editingId = -1;
    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_measuredBy = nullptr;
};
