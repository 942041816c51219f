#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "sim/airconditions.h"
#include "sim/pp.h"
#include "ui/plotrangesettings.h"
#include "ui/theme.h"
#include "enclosure/enclosurewidget.h"

#include <QSettings>
#include <QStatusBar>

namespace {

// The page refuses only c <= 0, and NaN or infinity in the simulation's
// global would reach every result. Clamped air conditions always give a
// usable speed; this is the last guard should that ever change.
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
        Theme::instance()->saveToSettings();
        QSettings settings;
        const AirConditions air = dialog->airConditions();
        air.writeToSettings(settings);
        const double c = air.speedOfSound();
        const double before = pp::g_C;
        applySpeedOfSound(enclosurePage, c);
        // Filled one after the other, so the "%" after the humidity stays text.
        if (pp::g_C != before)
            statusBar()->showMessage(QStringLiteral("Speed of sound updated to %1 m/s  (T=%2°C, RH=%3%, P=%4 hPa)")
                                         .arg(c, 0, 'f', 2)
                                         .arg(air.temperatureC, 0, 'f', 1)
                                         .arg(air.humidityPct, 0, 'f', 0)
                                         .arg(air.pressureHPa, 0, 'f', 1),
                                     8000);
        const PlotRangeSettings ranges = dialog->plotRanges();
        ranges.writeToSettings(settings);
        enclosurePage->setPlotRanges(ranges);
        dialog->writeMeasurementDefaults(settings);
    }
    dialog->deleteLater();
}

void MainWindow::showAbout()
{
    auto* dialog = new AboutDialog(this);
    dialog->exec();
    dialog->deleteLater();
}
