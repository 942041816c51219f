#pragma once

#include "app/plotrangesettings.h"

#include <QWidget>

class DriverDatabase;
class QComboBox;

// The enclosure page: models for stored or hand-typed drivers, compared in
// the response plots.
class EnclosureWidget : public QWidget
{
    Q_OBJECT

public:
    // Keeps `db` (not owned) and fills the driver chooser at once.
    explicit EnclosureWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Refills the driver chooser from the database (only drivers with Qts and
    // Vas); a closed database leaves only the manual row.
    void refreshDriverList();
    // Adds a model for a stored driver; ignores a driver that cannot be used.
    void addDriverModel(int driverId);
    // c in m/s; c <= 0 is ignored.
    void setSpeedOfSound(double c);
    void setPlotRanges(const PlotRangeSettings& ranges);
    PlotRangeSettings plotRanges() const;

signals:
    void editDriverRequested(int id);

private:
    void buildUi();

    DriverDatabase* m_db = nullptr;
    QComboBox* m_driverCombo = nullptr;
    PlotRangeSettings m_plotRanges;
};
