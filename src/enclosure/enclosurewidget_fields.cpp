#include "enclosure/enclosurewidget.h"

#include "enclosure/chamberspanel.h"
#include "enclosure/driverpanel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include "sim/modelcalc.h"
#include "sim/pp.h"

#include <algorithm>
#include <cmath>

void EnclosureWidget::loadModelIntoFields(int index)
{
    if (index < 0 || index >= models.size()) {
        clearFields();
        return;
    }
    const BoxModel& m = models[index];
    driverPanel->lockTsFields();
    loading = true;

    driverPanel->showModel(m);
    chambersPanel->showVolume(m.volumeL);

    const int type = std::clamp(m.encType, 0, 4);
    chambersPanel->showType(type);
    applyTypePresentation(type);
    chambersPanel->writeChamberValues(m);
    portPanel->showPortFields(m);

    applyTypeTabs(type);
    chambersPanel->applyResultCaptions(type);
    portPanel->updatePortLength();

    chambersPanel->showModelResults(m);
    loading = false;
    driverPanel->updateOptSealedHint(set.currentModel());
    warnings.refresh();
}

void EnclosureWidget::applyTypePresentation(int type)
{
    chambersPanel->applyType(type);
    portPanel->applyType(type);
    driverPanel->applyType(type);
}

void EnclosureWidget::applyTypeTabs(int type)
{
    encui::setTabShown(paramTabs, 2, EncType::isPorted(type));
    plots->showPortVelocityTabFor(type);
}

void EnclosureWidget::onParamChanged()
{
    if (loading || currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel& m = models[currentIndex];
    driverPanel->readInto(m);
    chambersPanel->readInto(m);
    // A 4th-order bandpass keeps its rear tuning untouched; its tuning
    // fields show the front port.
    if (m.encType != EncType::Bandpass6 && m.encType != EncType::Bandpass4) {
        m.fb = portPanel->tuning();
        m.QL = portPanel->loss();
    }
    portPanel->readPortFields(m);

    driverPanel->updateAddedMassHint(m.addedMass_g, m.mms_g, m.fs);

    refreshAutoName(currentIndex);
    driverPanel->updateOptSealedHint(set.currentModel());
    portPanel->updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onEncTypeChanged(int type)
{
    if (loading || currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel& m = models[currentIndex];
    m.encType = type;
    applyTypePresentation(type);
    chambersPanel->writeChamberValues(m);
    portPanel->writePortTuning(m);
    applyTypeTabs(type);

    refreshAutoName(currentIndex);
    portPanel->updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();

    chambersPanel->applyResultCaptions(type);
    driverPanel->updateOptSealedHint(set.currentModel());
}

// The controls' defaults when no model is current. Only what a shown model
// would have left behind is reset; chamber rows of other types keep their
// state until a model shows them again.
void EnclosureWidget::clearFields()
{
    loading = true;
    driverPanel->clear();

    encui::setTabShown(paramTabs, 2, false);
    plots->showPortVelocityTab(false, QString());

    chambersPanel->clear();
    portPanel->clear();

    loading = false;
    // The left panel stays usable without a model, so it must not go on
    // warning about a driver that is no longer on the page.
    warnings.refresh();
}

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
    pp::g_C = c;
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
    portPanel->updatePortLength();
    updateModelList();
    updatePlot();
}
