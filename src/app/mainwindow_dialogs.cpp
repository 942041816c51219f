#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "app/airconditions.h"
#include "app/plotrangesettings.h"
#include "enclosure/enclosurewidget.h"

#include <QSettings>
#include <QStatusBar>

namespace {

// The conditions are clamped into the ranges the dialog offers, so the
// speed can only be unusable if the formula itself breaks; the check keeps
// NaN or infinity out of the simulation's global in any case.
void applySpeedOfSound(EnclosureWidget* page, double c_mps)
{
    if (isUsableSpeedOfSound(c_mps))
        page->setSpeedOfSound(c_mps);
}

} // namespace

void MainWindow::applyStoredEnvironment()
{
    const QSettings settings;
    applySpeedOfSound(enclosurePage, AirConditions::fromSettings(settings).speedOfSound());
    enclosurePage->setPlotRanges(PlotRangeSettings::fromSettings(settings));
}

void MainWindow::showAdvancedSettings()
{
    auto* dialog = new AdvancedSettingsDialog(enclosurePage->plotRanges(), this);
    if (dialog->exec() == QDialog::Accepted) {
        dialog->store();
        const AirConditions air = dialog->airConditions();
        const double c = air.speedOfSound();
        applySpeedOfSound(enclosurePage, c);
        // Filled one after the other, so the "%" after the humidity stays text.
        statusBar()->showMessage(QStringLiteral("Speed of sound updated to %1 m/s  (T=%2°C, RH=%3%, P=%4 hPa)")
                                     .arg(c, 0, 'f', 2)
                                     .arg(air.temperatureC, 0, 'f', 1)
                                     .arg(air.humidityPct, 0, 'f', 0)
                                     .arg(air.pressureHPa, 0, 'f', 1),
                                 8000);
        enclosurePage->setPlotRanges(dialog->plotRanges());
    }
    dialog->deleteLater();
}

void MainWindow::showAbout()
{
    auto* dialog = new AboutDialog(this);
    dialog->exec();
    dialog->deleteLater();
}
