#pragma once

#include "sim/airconditions.h"
#include "ui/plotrangesettings.h"
#include "ui/theme.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSettings;

// Program-wide settings that belong to no document: theme (switched live),
// air conditions, fixed plot ranges and the measurement forms' defaults.
// It reads the settings store when built; the main window applies and
// stores what it shows when it is accepted.
class AdvancedSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // `ranges`: the fixed ranges the enclosure page uses now.
    explicit AdvancedSettingsDialog(const PlotRangeSettings& ranges, QWidget* parent = nullptr);

    AirConditions airConditions() const;
    // The pairs whose "Fixed" box is checked.
    PlotRangeSettings plotRanges() const;

    // The series resistor, applied voltage, name and notes as shown.
    void writeMeasurementDefaults(QSettings& settings) const;

public slots:
    // Refuses a fixed pair whose maximum is not above its minimum.
    void accept() override;
    // Switches a theme changed in the dialog back.
    void reject() override;
    void resetToDefaults();

private:
    struct RangeRow
    {
        QCheckBox* fixed = nullptr;
        QDoubleSpinBox* min = nullptr;
        QDoubleSpinBox* max = nullptr;
    };

    QWidget* buildAppearanceGroup();
    QWidget* buildAirGroup();
    QWidget* buildRangeGroup(const PlotRangeSettings& ranges);
    QWidget* buildDefaultsGroup();
    void updateSpeedReadout();

    Theme::Mode initialMode;
    QButtonGroup* themeButtons = nullptr;
    QDoubleSpinBox* temperatureField = nullptr;
    QDoubleSpinBox* humidityField = nullptr;
    QDoubleSpinBox* pressureField = nullptr;
    QLabel* speedReadout = nullptr;
    std::array<RangeRow, 4> rangeRows; // in the order of PlotRangeSettings::pairs()
    QDoubleSpinBox* seriesResistorField = nullptr;
    QDoubleSpinBox* voltageField = nullptr;
    QLineEdit* userNameField = nullptr;
    QLineEdit* notesField = nullptr;
};
