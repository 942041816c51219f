#include "enclosure/enclosurewidget.h"

#include "enclosure/chamberspanel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

using encui::setMuted;

namespace { } // namespace

void EnclosureWidget::checkWiringMuted(int id)
{
    for (QAbstractButton* radio : wiringGroup->buttons()) {
        const QSignalBlocker blocker(radio);
        radio->setChecked(wiringGroup->id(radio) == id);
    }
}

void EnclosureWidget::connectFieldMirrors()
{
    chambersPanel->connectTuningEdits();
}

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
    chambersPanel->showVolume(m.volumeL);

    setMuted(addedMassSpin, m.addedMass_g);
    setMuted(subsonicCombo, m.hpfOrder / 2);
    setMuted(subsonicFreqSpin, m.hpfFreq);
    subsonicFreqSpin->setEnabled(m.hpfOrder > 1);
    updateAddedMassHint(m.addedMass_g, m.mms_g, m.fs);

    const int type = std::clamp(m.encType, 0, 4);
    chambersPanel->showType(type);
    applyTypePresentation(type);
    chambersPanel->writeChamberValues(m);
    portPanel->showPortFields(m);

    setMuted(driversSpin, std::max(1, m.numDrivers));
    const bool isobaric = m.mounting == Mounting::Isobaric;
    setMuted(mountingCombo, isobaric ? 1 : 0);
    driversCaption->setText(isobaric ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    isobaricNote->setVisible(isobaric);

    const int wiringId = (m.wiringMode == WiringMode::Parallel || m.wiringMode == WiringMode::Separate)
                             ? m.wiringMode
                             : WiringMode::Series;
    checkWiringMuted(wiringId);

    applyTypeTabs(type);
    chambersPanel->applyResultCaptions(type);
    portPanel->updatePortLength();

    {
        const QSignalBlocker blocker(driverCombo);
        const int row = linkedDriverRow(m);
        driverCombo->setCurrentIndex(row >= 0 ? row : 0);
    }
    viewParamsButton->setEnabled(m.driverId >= 0);

    if (!m.isDVC)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));
    else if (m.dvcWiring != 0)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC – Parallel"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC – Series"));

    chambersPanel->showModelResults(m);
    loading = false;
    updateOptSealedHint();
    updateParamWarnings();
}

void EnclosureWidget::applyTypePresentation(int type)
{
    chambersPanel->applyType(type);
    portPanel->applyType(type);

    besselButton->setVisible(type == EncType::Sealed);
    butterworthButton->setVisible(type == EncType::Sealed);
    b4Button->setVisible(type == EncType::Vented);
    bp4Button->setVisible(type == EncType::Bandpass4);
    bp6Button->setVisible(type == EncType::Bandpass6);
}

void EnclosureWidget::applyTypeTabs(int type)
{
    encui::setTabShown(paramTabs, 2, EncType::isPorted(type));
    // A disabled tab says nothing by itself; the tip says why it is off.
    QString why;
    if (type == EncType::Sealed)
        why = QStringLiteral("A sealed box has no port: there is no port air velocity to plot.");
    else if (type == EncType::InfiniteBaffle)
        why = QStringLiteral("An infinite baffle has no port: there is no port air velocity to plot.");
    plots->showPortVelocityTab(EncType::isPorted(type), why);
}

void EnclosureWidget::updateAddedMassHint(double addedMass_g, double mms_g, double fs)
{
    if (addedMass_g > 0 && mms_g > 0 && fs > 0) {
        const double shiftedFs = fs / std::sqrt((addedMass_g + mms_g) / mms_g);
        addedMassHint->setText(
            QStringLiteral("→ fₛ ≈ %1 Hz, mₘₛ ≈ %2 g")
                .arg(QString::number(shiftedFs, 'f', 2), QString::number(mms_g + addedMass_g, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
}

void EnclosureWidget::onParamChanged()
{
    if (loading || currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel& m = models[currentIndex];
    m.fs = fsSpin->value();
    m.Vas_L = vasSpin->value();
    m.Qts = qtsSpin->value();
    m.Qes = qesSpin->value();
    m.Qms = qmsSpin->value();
    m.Re = reSpin->value();
    m.mms_g = mmsSpin->value();
    m.BL = blSpin->value();
    m.Sd_cm2 = sdSpin->value();
    chambersPanel->readInto(m);
    // A 4th-order bandpass keeps its rear tuning untouched; its tuning
    // fields show the front port.
    if (m.encType != EncType::Bandpass6 && m.encType != EncType::Bandpass4) {
        m.fb = portPanel->tuning();
        m.QL = portPanel->loss();
    }
    m.numDrivers = driversSpin->value();
    m.mounting = mountingCombo->currentIndex() == 1 ? Mounting::Isobaric : Mounting::Normal;
    m.wiringMode = wiringGroup->checkedId();
    m.addedMass_g = addedMassSpin->value();
    m.hpfOrder = subsonicCombo->currentIndex() * 2;
    m.hpfFreq = subsonicFreqSpin->value();
    portPanel->readPortFields(m);

    updateAddedMassHint(m.addedMass_g, m.mms_g, m.fs);

    refreshAutoName(currentIndex);
    updateOptSealedHint();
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
    updateOptSealedHint();
}

void EnclosureWidget::onMountingChanged(int row)
{
    driversCaption->setText(row == 1 ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    isobaricNote->setVisible(row == 1);
    onParamChanged();
}

void EnclosureWidget::onDriversCountChanged(int)
{
    onParamChanged();
}

void EnclosureWidget::onSubsonicChanged(int row)
{
    subsonicFreqSpin->setEnabled(row > 0);
    onParamChanged();
}
