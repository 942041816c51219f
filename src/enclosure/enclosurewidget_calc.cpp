#include "enclosure/enclosurewidget.h"

#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include "ui/theme.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"

#include <QLabel>

#include <cmath>

namespace {

const QString kDash = QStringLiteral("–");

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

using EncType::isBandpass;

// A word of warning behind a Qtc far from the flat region.
QString qtcQualitySuffix(double q)
{
    QString word;
    if (q > 0 && q < 0.5)
        word = QStringLiteral("overdamped");
    else if (q > 1.1)
        word = QStringLiteral("underdamped");
    if (word.isEmpty())
        return QString();
    return QStringLiteral("  <span style='font-size:8pt;color:%1;'>%2</span>")
        .arg(Theme::instance()->textMuted().name(), word);
}

} // namespace

void EnclosureWidget::recalculate(int i)
{
    if (i < 0 || i >= models.size())
        return;
    recalculateModel(models[i]);
    if (i == currentIndex)
        showModelResults(models[i]);
}

void EnclosureWidget::showModelResults(const BoxModel& m)
{
    const bool bandpass = isBandpass(m.encType);
    if (bandpass) {
        resAlpha->setText(kDash);
        // A passband with a single maximum has no ripple: it reads 0.00 dB,
        // and only a missing passband reads as a dash.
        const bool passband = m.bpFLow > 0 && m.bpFHigh > 0;
        resQtc->setText(passband ? QStringLiteral("%1 dB").arg(fixed(m.rippleDb, 2)) : kDash);
        resF3->setText(passband ? QStringLiteral("%1 – %2").arg(fixed(m.bpFLow, 1), fixed(m.bpFHigh, 1)) : kDash);
        resEta->setText(kDash);
        resSpl->setText(m.bpRefSplDb > 0 ? fixed(m.bpRefSplDb, 2) : kDash);
    } else {
        resAlpha->setText(m.encType != EncType::InfiniteBaffle && m.alpha > 0 ? fixed(m.alpha, 3) : kDash);
        if (m.encType == EncType::Vented || m.systemQtc <= 0)
            resQtc->setText(kDash);
        else
            resQtc->setText(fixed(m.systemQtc, 3) + qtcQualitySuffix(m.systemQtc));
        resF3->setText(m.f3dB > 0 ? fixed(m.f3dB, 2) : kDash);
        resEta->setText(m.eta0 > 0 ? fixed(m.eta0 * 100.0, 3) : kDash);
        resSpl->setText(m.sensitivityDb > 0 ? fixed(m.sensitivityDb, 2) : kDash);
    }
    resFc->setText(m.systemFc > 0 ? fixed(m.systemFc, 2) : kDash);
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
