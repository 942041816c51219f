#include "enclosure/enclosurewidget.h"

#include "data/paramcheck.h"
#include "enclosure/chamberspanel.h"
#include "enclosure/driverpanel.h"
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
    loading = true;
    driverPanel->clear();

    encui::setTabShown(paramTabs, 2, false);
    plots->showPortVelocityTab(false, QString());

    chambersPanel->clear();
    portPanel->clear();

    loading = false;
    // The left panel stays usable without a model, so it must not go on
    // warning about a driver that is no longer on the page.
    updateParamWarnings();
}

// Rebuilds the text from scratch on each call. An index outside the list and a driver without
// warnings both leave the label empty and hidden, so it takes no room in the left panel.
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
    // Two warnings become two paragraphs, each with its own sign and a blank line between them.
    warningsLabel->setText(lines.join(QStringLiteral("\n\n")));
    warningsLabel->show();
}
