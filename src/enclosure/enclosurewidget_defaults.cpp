#include "enclosure/enclosurewidget.h"

#include "data/paramcheck.h"
#include "enclosure/mutedwrite.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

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

    muted::setValue(addedMassSpin, 0.0);
    muted::setRow(subsonicCombo, 0);
    muted::setValue(subsonicFreqSpin, 20.0);
    subsonicFreqSpin->setEnabled(false);
    addedMassHint->hide();

    muted::setRow(typeCombo, 0);
    boxVolCaption->show();
    boxVolSpin->show();

    muted::setValue(fbSpin, 35.0);
    muted::setValue(qlSpin, 7.0);

    setTabShown(paramTabs, 2, false);
    setTabShown(plotTabs, 4, false);

    resFcCaption->setText(QStringLiteral("Fc:"));
    resQtcCaption->setText(QStringLiteral("Qtc:"));
    setThirdResultRowVisible(true);

    voiceCoilLabel->setText(QStringLiteral("Voice coil: –"));

    muted::setValue(driversSpin, 1);
    muted::setRow(mountingCombo, 0);
    driversCaption->setText(QStringLiteral("# Drivers:"));
    isobaricNote->hide();
    checkWiringMuted(WiringMode::Series);

    boxVolCaption->setText(QStringLiteral("BOX VOL"));
    portSectionHeader->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{fbCaption, fbSpin, qlCaption, qlSpin, rearFbCaption,
                                                      rearFbSpin, rearQlCaption, rearQlSpin})
        w->hide();

    for (QLabel* value : {resAlpha, resFc, resQtc, resF3, resEta, resSpl})
        value->setText(QStringLiteral("–"));

    muted::setRow(driverCombo, 0);
    loading = false;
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
