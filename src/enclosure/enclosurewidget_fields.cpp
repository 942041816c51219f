#include "enclosure/enclosurewidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>

// Shows the model in the fields. Only the fields the page binds so far are
// written: the T/S values, the box volume, the driver row and the results.
void EnclosureWidget::loadModelIntoFields(int index)
{
    if (index < 0 || index >= models.size()) {
        clearFields();
        return;
    }
    const BoxModel& m = models[index];
    lockTsFields();
    loading = true;
    const double tsValues[] = {m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2};
    for (int k = 0; k < tsSpins.size(); ++k)
        tsSpins[k]->setValue(tsValues[k]);
    boxVolSpin->setValue(m.volumeL);
    {
        const QSignalBlocker blocker(driverCombo);
        const int row = m.driverId >= 0 ? driverIds.indexOf(m.driverId) : -1;
        driverCombo->setCurrentIndex(row >= 0 ? row : 0);
    }
    viewParamsButton->setEnabled(m.driverId >= 0);
    showModelResults(m);
    loading = false;
    updateOptSealedHint();
    updateParamWarnings();
}

void EnclosureWidget::connectFieldMirrors() {}
void EnclosureWidget::onParamChanged() {}
void EnclosureWidget::onEncTypeChanged(int) {}
void EnclosureWidget::onMountingChanged(int) {}
void EnclosureWidget::onDriversCountChanged(int) {}
void EnclosureWidget::onSubsonicChanged(int) {}
void EnclosureWidget::applyTypePresentation(int) {}
void EnclosureWidget::applyTypeTabs(int) {}
void EnclosureWidget::applyResultCaptions(int) {}
void EnclosureWidget::writeChamberValues(const BoxModel&) {}
void EnclosureWidget::updateAddedMassHint(double, double, double) {}
