/*
 * Builds the plot tabs and passes models, applied power, power mode and axis ranges on to the
 * plots. All six plots get the visible models, but only the four from powerPlots() have a header
 * with power and mode. A change in one header is copied to the other three with their signals
 * blocked, so the copies do not start further rounds. Spin boxes are matched to plots by index,
 * which ties the order in which the constructor builds the pages to the order of powerPlots().
 */
#include "enclosure/plotarea.h"

#include "enclosure/cabinpanel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/modelset.h"

#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "plots/modelplots.h"
#include "plots/pdfreport.h"
#include "sim/modelcalc.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* mkHeaderLabel(const QString& text, int paddingRight)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(themed(QStringLiteral("color:%accent%; font-family:'IBM Plex Sans',sans-serif;"
                                               "font-weight:600; font-size:8.5pt; letter-spacing:1.5px;"
                                               "padding-right:%1px;")
                                    .arg(paddingRight)));
    return label;
}

NoScrollSpinBox* mkPowerSpin()
{
    auto* spin = new NoScrollSpinBox;
    spin->setDecimals(1);
    // The range starts above zero, so a power read from this box is always positive.
    spin->setRange(0.1, 10000);
    spin->setSingleStep(1);
    spin->setValue(100);
    spin->setSuffix(QStringLiteral(" W"));
    spin->setFixedWidth(110);
    return spin;
}

// The "Per Driver" radio of a new pair; its "Total" partner is button 0 of
// the radio's group, which `owner` keeps.
QRadioButton* mkModeRadios(QObject* owner, QHBoxLayout* layout)
{
    auto* perDriver = new QRadioButton(QStringLiteral("Per Driver"));
    auto* total = new QRadioButton(QStringLiteral("Total"));
    perDriver->setChecked(true);
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    group->addButton(perDriver, 1);
    group->addButton(total, 0);
    const QString style = themed(QStringLiteral(
        "QRadioButton{color:%accent%; font-family:'IBM Plex Sans',sans-serif; font-size:8pt; padding-left:8px;}"));
    perDriver->setStyleSheet(style);
    total->setStyleSheet(style);
    layout->addWidget(perDriver);
    layout->addWidget(total);
    return perDriver;
}

} // namespace

PlotArea::PlotArea(QWidget* page)
    : QObject(page)
    , page(page)
{
    responsePlot = new ResponsePlot;
    groupDelayPlot = new GroupDelayPlot;
    voltagePlot = new VoltagePlot;
    excursionPlot = new ExcursionPlot;
    portVelocityPlot = new PortVelocityPlot;
    maxSplPlot = new MaxSplPlot;

    // Each call appends one spin box, so these four calls have to keep the order of powerPlots():
    // voltage, excursion, port velocity, response. The order of the tabs is set separately below.
    QWidget* powerPage = buildPlotPage(voltagePlot, false);
    QWidget* excursionPage = buildPlotPage(excursionPlot, false);
    QWidget* portPage = buildPlotPage(portVelocityPlot, false);
    QWidget* splPage = buildPlotPage(responsePlot, true);

    // Headers exist: every power plot starts from the same power and mode.
    const double watts = powerSpins.first()->value();
    // The spin boxes got their starting value before their signals were connected, so the plots
    // have to be told once here.
    for (PlotBase* plot : powerPlots()) {
        plot->setPower(watts);
        plot->setPerDriverMode(true);
    }

    plotTabs = new QTabWidget;
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    plotTabs->addTab(splPage, QStringLiteral("SPL"));
    plotTabs->addTab(groupDelayPlot, QStringLiteral("GROUP DELAY"));
    plotTabs->addTab(powerPage, QStringLiteral("POWER / Z"));
    plotTabs->addTab(excursionPage, QStringLiteral("EXCURSION"));
    plotTabs->addTab(portPage, QStringLiteral("PORT V"));
    plotTabs->addTab(maxSplPlot, QStringLiteral("MAX SPL"));
    // Index 4 is PORT V by the order of the addTab() calls above. showPortVelocityTab() uses the
    // same number, so a tab put in before it means changing both places.
    plotTabs->setTabEnabled(4, false);
}

void PlotArea::showModels(const ModelSet& set)
{
    QList<BoxModel> visible;
    int highlighted = -1;
    for (int i = 0; i < set.models.size(); ++i) {
        if (!set.models[i].visible)
            continue;
        // The plots need the place among the visible models, not the one in the set. With three
        // models, the second hidden and the third current, highlighted is 1. It stays -1 when the
        // current model is hidden or there is none.
        if (i == set.current)
            highlighted = visible.size();
        visible.append(effectiveModel(set.models[i]));
    }
    const QList<PlotBase*> plots{responsePlot,  groupDelayPlot,   voltagePlot,
                                 excursionPlot, portVelocityPlot, maxSplPlot};
    for (PlotBase* plot : plots)
        plot->setModels(visible, highlighted);
}

void PlotArea::showPortVelocityTab(bool shown, const QString& why)
{
    encui::setTabShown(plotTabs, 4, shown);
    plotTabs->setTabToolTip(4, why);
}

void PlotArea::showPortVelocityTabFor(int type)
{
    // A disabled tab says nothing by itself; the tip says why it is off.
    QString why;
    if (type == EncType::Sealed)
        why = QStringLiteral("A sealed box has no port: there is no port air velocity to plot.");
    else if (type == EncType::InfiniteBaffle)
        why = QStringLiteral("An infinite baffle has no port: there is no port air velocity to plot.");
    // For any other type the text is still empty, which also clears a tip left by an earlier
    // sealed box or infinite baffle.
    showPortVelocityTab(EncType::isPorted(type), why);
}

void PlotArea::refreshCabin()
{
    // The panel is made along with the SPL page in the constructor, so it exists by the time this
    // can be called.
    cabin->rebuild();
}

QList<PlotBase*> PlotArea::powerPlots() const
{
    return {voltagePlot, excursionPlot, portVelocityPlot, responsePlot};
}

void PlotArea::fillReportPower(PdfReportOptions& options) const
{
    // The SPL header's controls: its spin box sits where the SPL plot is among
    // the power plots, its radio leads the radio list.
    const int splSpin = powerPlots().indexOf(static_cast<PlotBase*>(responsePlot));
    // The response plot is last of the four, so this reads spin box 3; 1 W serves only if there is
    // no such box.
    options.powerW = splSpin >= 0 && splSpin < powerSpins.size() ? powerSpins[splSpin]->value() : 1.0;
    options.perDriverMode = !perDriverRadios.isEmpty() && perDriverRadios.first()->isChecked();
}

// One plot tab with its applied-power header; the SPL page also carries the
// cabin chooser.
QWidget* PlotArea::buildPlotPage(PlotBase* plot, bool withCabin)
{
    // Hides the member of the same name: in this method page is the new tab's widget, and the
    // cabin panel gets that as its parent.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->addWidget(mkHeaderLabel(QStringLiteral("APPLIED POWER"), 8));
    NoScrollSpinBox* spin = mkPowerSpin();
    header->addWidget(spin);
    QRadioButton* perDriver = mkModeRadios(this, header);
    header->addStretch();
    // Taken before the append, so it is the index the new spin box is about to get; the lambda
    // below keeps its own copy.
    const int spinIndex = powerSpins.size();
    powerSpins.append(spin);
    // The SPL header leads the radio order, though its page is built last.
    if (withCabin) {
        // Both lists must grow at the same end, because applyPerDriverMode() pairs them by index.
        // Once all pages are built, the order is SPL, power, excursion, port.
        perDriverRadios.prepend(perDriver);
        modeGroups.prepend(perDriver->group());
    } else {
        perDriverRadios.append(perDriver);
        modeGroups.append(perDriver->group());
    }

    if (withCabin) {
        header->addWidget(mkHeaderLabel(QStringLiteral("CABIN"), 6));
        cabin = new CabinPanel(page);
        header->addWidget(cabin->chooser());
        // The chosen cabin goes straight to the SPL plot; the other plots are not told of it.
        connect(cabin, &CabinPanel::environmentChosen, responsePlot, &ResponsePlot::setCabinEnv);
    }
    layout->addLayout(header);
    layout->addWidget(plot, 1);

    connect(spin, &QDoubleSpinBox::valueChanged, this,
            [this, spinIndex](double watts) { onPowerChanged(spinIndex, watts); });
    // Per Driver toggles both when it is chosen and when Total takes over, so this one connection
    // covers both directions.
    connect(perDriver, &QRadioButton::toggled, this, &PlotArea::applyPerDriverMode);
    return page;
}

void PlotArea::onPowerChanged(int spinIndex, double watts)
{
    // powerSpins and powerPlots() share their order, so the index names the
    // header's own plot, which is redrawn first.
    const QList<PlotBase*> plots = powerPlots();
    plots[spinIndex]->setPower(watts);
    for (int k = 0; k < plots.size(); ++k) {
        if (k != spinIndex)
            plots[k]->setPower(watts);
    }
    for (int k = 0; k < powerSpins.size(); ++k) {
        if (k == spinIndex)
            continue;
        // Unblocked, each copied value would come back here through valueChanged and set every
        // plot again.
        const QSignalBlocker blocker(powerSpins[k]);
        powerSpins[k]->setValue(watts);
    }
}

void PlotArea::applyPerDriverMode(bool perDriver)
{
    for (int k = 0; k < perDriverRadios.size(); ++k) {
        // An exclusive group does not let its checked button be switched off, so the wanted button
        // is switched on and the group clears its partner.
        QAbstractButton* button = perDriver ? perDriverRadios[k] : modeGroups[k]->button(0);
        // Both buttons of the pair are silenced, as checking Total also toggles Per Driver, which
        // would call this method again from each header.
        const QSignalBlocker blockPer(perDriverRadios[k]);
        const QSignalBlocker blockTotal(modeGroups[k]->button(0));
        button->setChecked(true);
    }
    for (PlotBase* plot : powerPlots())
        plot->setPerDriverMode(perDriver);
}

void PlotArea::setPlotRanges(const PlotRangeSettings& ranges)
{
    // Kept exactly as given, half-set pairs included, so plotRanges() returns what was set and not
    // what the plots made of it.
    storedPlotRanges = ranges;
    const auto& pairs = PlotRangeSettings::pairs();
    // Matched by index with PlotRangeSettings::pairs(), so entry k there must hold the limits of
    // plots[k], and there must be a plot for each pair.
    PlotBase* const plots[] = {responsePlot, groupDelayPlot, voltagePlot, excursionPlot};
    for (size_t k = 0; k < pairs.size(); ++k) {
        const std::optional<double>& lo = ranges.*(pairs[k].min);
        const std::optional<double>& hi = ranges.*(pairs[k].max);
        // A fixed axis needs both ends. With a minimum of 60 and no maximum, the plot goes back to
        // its own range and the 60 has no effect on it.
        if (lo && hi)
            plots[k]->setYRange(*lo, *hi);
        else
            plots[k]->resetYRange();
    }
}

PlotRangeSettings PlotArea::plotRanges() const
{
    return storedPlotRanges;
}
