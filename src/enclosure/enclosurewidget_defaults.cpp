#include "enclosure/enclosurewidget.h"

#include "data/paramcheck.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

using encui::setMuted;

// The controls' defaults when no model is current. Only what a shown model
// would have left behind is reset; chamber rows of other types keep their
// state until a model shows them again.
void EnclosureWidget::clearFields()
{
    lockTsFields();
    loading = true;

    for (QDoubleSpinBox* spin : std::as_const(tsSpins))
        spin->setValue(0);
    boxVolSpin->setValue(40);

    setMuted(addedMassSpin, 0.0);
    setMuted(subsonicCombo, 0);
    setMuted(subsonicFreqSpin, 20.0);
    subsonicFreqSpin->setEnabled(false);
    addedMassHint->hide();

    setMuted(typeCombo, 0);
    boxVolCaption->show();
    boxVolSpin->show();

    setMuted(fbSpin, 35.0);
    setMuted(qlSpin, 7.0);

    encui::setTabShown(paramTabs, 2, false);
    plots->showPortVelocityTab(false, QString());

    resFcCaption->setText(QStringLiteral("Fc:"));
    resQtcCaption->setText(QStringLiteral("Qtc:"));
    setThirdResultRowVisible(true);

    voiceCoilLabel->setText(QStringLiteral("Voice coil: –"));

    setMuted(driversSpin, 1);
    setMuted(mountingCombo, 0);
    driversCaption->setText(QStringLiteral("# Drivers:"));
    isobaricNote->hide();
    checkWiringMuted(WiringMode::Series);

    boxVolCaption->setText(QStringLiteral("BOX VOL"));
    for (QWidget* w : std::initializer_list<QWidget*>{fbCaption, fbSpin, qlCaption, qlSpin, rearFbCaption, rearFbSpin,
                                                      rearQlCaption, rearQlSpin})
        w->hide();
    portPanel->clear();

    for (QLabel* value : {resAlpha, resFc, resQtc, resF3, resEta, resSpl})
        value->setText(QStringLiteral("–"));

    setMuted(driverCombo, 0);
    loading = false;
    // The left panel stays usable without a model, so it must not go on
    // warning about a driver that is no longer on the page.
    updateParamWarnings();
}

void EnclosureWidget::updateParamWarnings()
{
    if (currentIndex < 0 || currentIndex >= models.size()) {
        warningsLabel->clear();
        warningsLabel->hide();
        return;
    }
    const BoxModel& m = models[currentIndex];
    paramcheck::DriverParams p;
    p.fs = m.fs;
    p.Qms = m.Qms;
    p.Qes = m.Qes;
    p.Qts = m.Qts;
    p.Re = m.Re;
    p.mms_g = m.mms_g;
    p.BL = m.BL;
    p.Sd_cm2 = m.Sd_cm2;
    p.Vas_L = m.Vas_L;
    const QList<QString> warnings = paramcheck::driverParamWarnings(p);
    if (warnings.isEmpty()) {
        warningsLabel->clear();
        warningsLabel->hide();
        return;
    }
    QStringList lines;
    for (const QString& w : warnings)
        lines << QStringLiteral("⚠ ") + w;
    // Generated from numbers the user typed: never taken for markup.
    warningsLabel->setTextFormat(Qt::PlainText);
    warningsLabel->setText(lines.join(QStringLiteral("\n\n")));
    warningsLabel->show();
}
