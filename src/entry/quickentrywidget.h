#pragma once

#include "ui/resultstable.h"
#include "data/driverrecord.h"

#include <QString>
#include <QWidget>

#include <memory>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

// The quick measurement page: one form of series-resistor impedance readings
// and an added-mass measurement, turned into T/S parameters on Calculate and
// handed on for review. The page never writes to the database.
class QuickEntryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // A fresh form with the stored measurement defaults read again; editing id -1.
    void clear();
    // Fills the form from a stored record and keeps its id as the editing id;
    // shows the record's results when it already carries Qts and Vas.
    void loadRecord(const DriverRecord& record);

    // Whether readings or details were changed since the page was last
    // cleared, filled or its record handed on.
    bool hasUnsavedInput() const { return m_unsaved; }
    // Before the page is cleared or refilled: true when nothing unsaved is
    // there or the user chose to discard it.
    bool confirmDiscard();
    // The calculated record has been taken on, so the page holds nothing
    // that leaving it would lose.
    void markHandedOn() { m_unsaved = false; }

    // "V pp" or "V rms", after the chosen voltage format.
    QString voltageUnit() const;

signals:
    // Once per successful calculation; the id is the editing id.
    void recordCalculated(DriverRecord record);

private slots:
    void onCalculate();
    void onClear();
    void updateFreeAirHints();
    void updatePhysicalHints();

private:
    void buildUi();
    QGroupBox* buildResultsGroup();
    DriverRecord collectRecord() const;
    void showResults(const DriverRecord& record);

    DriverDatabase* m_db = nullptr; // kept for the main window's sake; never used
    // The stored driver reopened here, a default record otherwise; its id is
    // the editing id that a calculation keeps.
    DriverRecord m_reopened;
    // Set while clear() and loadRecord() fill the fields.
    bool m_filling = false;
    bool m_unsaved = false;

    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_measuredBy = nullptr;
    QDateEdit* m_date = nullptr;
    QTextEdit* m_notes = nullptr;

    NoScrollSpinBox* m_vApplied = nullptr;
    NoScrollSpinBox* m_rSeries = nullptr;
    QRadioButton* m_rms = nullptr;
    QRadioButton* m_peakToPeak = nullptr;

    NoScrollSpinBox* m_re = nullptr;
    NoScrollSpinBox* m_fs = nullptr;
    NoScrollSpinBox* m_vPeak = nullptr;
    NoScrollSpinBox* m_f1 = nullptr;
    NoScrollSpinBox* m_f2 = nullptr;
    NoScrollSpinBox* m_deltaM_g = nullptr;
    NoScrollSpinBox* m_fo = nullptr;
    NoScrollSpinBox* m_dd_mm = nullptr;
    NoScrollSpinBox* m_vZmin = nullptr;
    NoScrollSpinBox* m_f3 = nullptr;

    QRadioButton* m_svc = nullptr;
    QRadioButton* m_dvc = nullptr;
    QRadioButton* m_series = nullptr;
    QRadioButton* m_parallel = nullptr;
    QWidget* m_wiringRow = nullptr;

    QLabel* m_freeAirHint = nullptr;
    QLabel* m_sideTargetHint = nullptr;
    QLabel* m_zminHint = nullptr;
    QLabel* m_f3TargetHint = nullptr;
    QLabel* m_status = nullptr;

    QGroupBox* m_results = nullptr;
    std::unique_ptr<resultstable::MeasuredTable> m_resultsTable;
};
