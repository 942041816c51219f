/*
 * Brings results, panels and plots up to date after a model or the speed of sound has changed.
 */
#include "enclosure/enclosurewidget.h"

#include "enclosure/chamberspanel.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include "sim/modelcalc.h"
#include "sim/pp.h"

#include <cmath>

void EnclosureWidget::recalculate(int i)
{
    if (i < 0 || i >= models.size())
        return;
    recalculateModel(models[i]);
    if (i == currentIndex)
        chambersPanel->showModelResults(models[i]);
}

void EnclosureWidget::updatePlot()
{
    plots->showModels(set);
}

void EnclosureWidget::setSpeedOfSound(double c)
{
    // NaN and infinity would pass a plain c <= 0 test and poison every result.
    if (!std::isfinite(c) || c <= 0)
        return;
    // One value shared by all models, so it is set before the loop; list and plots follow once
    // every model has new results.
    pp::g_C = c;
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
    portPanel->updatePortLength();
    updateModelList();
    updatePlot();
}
