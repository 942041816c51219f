#pragma once

#include "data/driverrecord.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

// The read-only driver sheet. It neither asks nor deletes by itself: its
// buttons only send requests carrying the shown driver's id, and only while a
// driver is shown (id 0 or more). It keeps the id, never a copy of the record.
class DriverDetailWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DriverDetailWidget(QWidget* parent = nullptr);

    // Shows every value of the record, its origin colours, plausibility
    // warnings and the resonance cross-check; replaces what was shown before.
    void loadDriver(const DriverRecord& record);
    // No driver shown (id -1), every value "–", warnings hidden; colours,
    // legend and section visibility stay those of the last driver.
    void clear();

signals:
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);
    void reopenQuickRequested(int id);

private:
    void buildUi();
    void showWarnings(const DriverRecord& record);
    void showOrigins(const DriverRecord& record, const QString& calculatedColour, const QString& userColour);
    void showResonanceCheck(const DriverRecord& record);
    void emitIfShown(void (DriverDetailWidget::*signal)(int));

    int m_shownId = -1;
    QLabel* m_warnings = nullptr;
    QLabel* m_legend = nullptr;
    QGroupBox* m_setupSection = nullptr;
    QPushButton* m_reopenButton = nullptr;

    QLabel* m_make = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_measuredBy = nullptr;
    QLabel* m_appliedVoltage = nullptr;
    QLabel* m_seriesResistor = nullptr;
    QLabel* m_voltageFormat = nullptr;
    QLabel* m_notes = nullptr;
    // One per grid row, in the order of the row table in the source file.
    QList<QLabel*> m_gridValues;
};
