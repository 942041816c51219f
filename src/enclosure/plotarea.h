#pragma once

#include "ui/plotrangesettings.h"

#include <QList>
#include <QObject>

class CabinPanel;
class ExcursionPlot;
class GroupDelayPlot;
class MaxSplPlot;
class NoScrollSpinBox;
class PlotBase;
class PortVelocityPlot;
class QButtonGroup;
class QRadioButton;
class QTabWidget;
class QWidget;
class ResponsePlot;
class VoltagePlot;
struct ModelSet;
struct PdfReportOptions;

// The six response plots of the enclosure page in their tabs, with the
// applied power and per-driver mode (one setting shown in four headers) and
// the CABIN chooser of the SPL header. The page hands it the models to draw.
class PlotArea : public QObject
{
    Q_OBJECT

public:
    // Builds the plots and their tabs; `page` parents the cabin manager.
    explicit PlotArea(QWidget* page);

    QTabWidget* tabs() const { return plotTabs; }
    // Draws every visible model of the set, the current one highlighted.
    void showModels(const ModelSet& set);
    // The PORT V tab is of use only for a ported box; the tip says why not.
    void showPortVelocityTab(bool shown, const QString& why);
    // The same for a model of enclosure type `type`, with the tip for a box
    // without a port.
    void showPortVelocityTabFor(int type);
    // Fills the CABIN chooser from the settings.
    void refreshCabin();

    void setPlotRanges(const PlotRangeSettings& ranges);
    PlotRangeSettings plotRanges() const;
    // The report's power and mode: those of the SPL header.
    void fillReportPower(PdfReportOptions& options) const;

private:
    QWidget* buildPlotPage(PlotBase* plot, bool withCabin);
    void onPowerChanged(int spinIndex, double watts);
    void applyPerDriverMode(bool perDriver);
    // The four power plots in the order their setters are applied.
    QList<PlotBase*> powerPlots() const;

    QWidget* page = nullptr;
    QTabWidget* plotTabs = nullptr;
    ResponsePlot* responsePlot = nullptr;
    GroupDelayPlot* groupDelayPlot = nullptr;
    VoltagePlot* voltagePlot = nullptr;
    ExcursionPlot* excursionPlot = nullptr;
    PortVelocityPlot* portVelocityPlot = nullptr;
    MaxSplPlot* maxSplPlot = nullptr;
    QList<NoScrollSpinBox*> powerSpins;   // POWER / Z, EXCURSION, PORT V, SPL
    QList<QRadioButton*> perDriverRadios; // SPL, POWER / Z, EXCURSION, PORT V
    QList<QButtonGroup*> modeGroups;      // parallel to perDriverRadios
    CabinPanel* cabin = nullptr;          // the CABIN chooser of the SPL header
    PlotRangeSettings storedPlotRanges;
};
