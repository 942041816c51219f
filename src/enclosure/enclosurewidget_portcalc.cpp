/*
 * Computes the ports of the current model and shows the results, with a cross-section drawing that
 * matches the enclosure type. updatePortLength() first rules out models without a port, then
 * showPort() handles the main port and, for EncType::Bandpass6, the front one. showPort() also
 * writes to the model: the limited insert depth and, for the main port, portF2H. When it returns
 * false, the matching clear method puts dashes in place of results.
 */
#include "enclosure/enclosurewidget.h"

#include "ui/theme.h"
#include "enclosure/diagrampainter.h"
#include "enclosure/diagramview.h"
#include "sim/boxmodel.h"
#include "sim/portcalc.h"
#include "sim/pp.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("–");

// The 'f' format never switches to an exponent and uses a decimal point in every locale:
// fixed(78.54, 1) gives "78.5".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

void EnclosureWidget::updatePortLength()
{
    // Must come first, because showPort() indexes models with currentIndex unchecked.
    if (currentIndex < 0 || currentIndex >= models.size()) {
        clearPortResults();
        return;
    }
    const BoxModel& m = models[currentIndex];
    // Without a port there is nothing to draw; clearing also drops the drawing.
    if (m.encType == EncType::Sealed || m.encType == EncType::InfiniteBaffle || !showPort(mainPort, false)) {
        clearPortResults();
        return;
    }
    // The view keeps the drawing function beyond this call, so it captures a copy: a reference
    // into models could dangle once the list changes.
    const BoxModel copy = m;
    if (EncType::isBandpass(m.encType))
        portSectionView->setDraw([copy](DiagramPainter& p) { drawBandpassSection(p, copy); });
    else
        portSectionView->setDraw([copy](DiagramPainter& p) { drawPortSection(p, copy); });

    const bool twoPorts = m.encType == EncType::Bandpass6;
    // The short circuit keeps showPort() from running for a type without a front port, so that
    // model's portFrontInsertDepth_mm is not touched.
    if (!twoPorts || !showPort(frontPort, true))
        clearFrontPortResults();
}

// Returns false before touching a field or the model if volume or tuning is not positive. A port
// that cannot be built still returns true, with an error in place of its length, so the drawing
// stays.
bool EnclosureWidget::showPort(PortControls& pc, bool front)
{
    BoxModel& m = models[currentIndex];
    const portcalc::ModelPort f = portcalc::modelPort(m, front);
    // Written as !(x > 0) rather than x <= 0 so that NaN is turned away too.
    if (!(f.volume_L > 0) || !(f.tuning_Hz > 0))
        return false;

    portcalc::PortInput in = portcalc::portInput(f, pp::g_C);
    // The dimension fields show the model's values whenever this runs.
    in.diameter_mm = pc.diameterSpin->value();
    in.width_mm = pc.widthSpin->value();
    in.height_mm = pc.heightSpin->value();
    const portcalc::PortResult r = portcalc::compute(in);
    const int n = std::max(1, f.count);
    const bool fits = r.length_m > 0;

    pc.areaValue->setText(QStringLiteral("%1 cm²").arg(fixed(r.area_m2 * 1e4, 1)));

    // The insert depth stays inside the tube. It is taken from the model, not
    // from the field, which may still hold a value clipped to the range of
    // the model shown before.
    double insert = 0;
    {
        const QSignalBlocker blocker(pc.insertSpin);
        // The maximum goes first because setValue() clips to it: with a length of 0.25 m the limit
        // is 250 mm, and a stored depth of 300 becomes 250. The value is then read back, since the
        // field may round it to its decimals.
        pc.insertSpin->setMaximum(fits ? 1000.0 * r.length_m : 0.0);
        pc.insertSpin->setValue(std::min(f.insertDepth_mm, pc.insertSpin->maximum()));
        insert = pc.insertSpin->value();
    }
    const int percent = portcalc::insertPercent(insert, pc.insertSpin->maximum());
    {
        // The slider holds whole percents, so a change signal from here could only pass on a
        // coarser depth than the field has.
        const QSignalBlocker blocker(pc.insertSlider);
        pc.insertSlider->setValue(percent);
    }
    pc.insertPercent->setText(QStringLiteral("%1%").arg(percent));
    (front ? m.portFrontInsertDepth_mm : m.portInsertDepth_mm) = insert;

    if (fits) {
        // The total already includes the extra surface, and the bracket names its share: 500 plus
        // 40 reads "540.0 cm² (+40.0)".
        QString surface = QStringLiteral("%1 cm²").arg(fixed(r.perimeter_m * r.length_m * 1e4 + f.extraSurface_cm2, 1));
        if (f.extraSurface_cm2 > 0)
            surface += QStringLiteral(" (+%1)").arg(fixed(f.extraSurface_cm2, 1));
        pc.surfaceValue->setText(surface);
        // Air in all ports together: 0.005 m² × 2 ports × 0.2 m × 1000 gives 2.000 L.
        pc.airVolValue->setText(QStringLiteral("%1 L").arg(fixed(r.area_m2 * n * r.length_m * 1000.0, 3)));
    } else {
        pc.surfaceValue->setText(kDash);
        pc.airVolValue->setText(kDash);
    }

    if (in.rectangular) {
        pc.volInBoxValue->setText(kDash);
        pc.volInBoxValue->hide();
    } else {
        pc.volInBoxValue->setText(insert > 0 ? QStringLiteral("%1 L").arg(
                                      fixed(portcalc::volumeInBox_L(in.diameter_mm, f.wallThick_mm, insert, n), 3))
                                             : QStringLiteral("0 L"));
        pc.volInBoxValue->show();
    }

    const QString mm = fixed(1000.0 * r.length_m, 0);
    if (front) {
        pc.perPortValue->setText(fits && n > 1 ? QStringLiteral("%1 mm each").arg(mm) : kDash);
    } else {
        // The main port hides the per-port row for a single port, whereas the front port keeps it
        // and shows a dash.
        pc.perPortCaption->setVisible(fits && n > 1);
        pc.perPortValue->setVisible(fits && n > 1);
    }
    if (fits) {
        pc.lengthValue->setText(QStringLiteral("<b>%1 mm</b>").arg(mm));
        if (!front && n > 1)
            pc.perPortValue->setText(QStringLiteral("%1 mm each").arg(mm));
    } else {
        const QString error = Theme::instance()->statusError().name();
        pc.lengthValue->setText(front
                                    ? QStringLiteral("<span style='color:%1;'>Too large</span>").arg(error)
                                    : QStringLiteral("<span style='color:%1;'>Dimensions too large</span>").arg(error));
        pc.perPortValue->setText(kDash);
    }

    // Tests the effective length, not fits, so a port marked too large can still show its
    // harmonic. In the model, 0 stands for no harmonic.
    if (r.effLength_m > 0) {
        pc.f2hValue->setText(QStringLiteral("%1 Hz").arg(fixed(r.f2H_Hz, 1)));
        if (!front)
            m.portF2H = r.f2H_Hz;
    } else {
        pc.f2hValue->setText(kDash);
        if (!front)
            m.portF2H = 0;
    }
    return true;
}

// Leaves the harmonic, the front section and the stored portF2H as they are.
void EnclosureWidget::clearPortResults()
{
    for (QLabel* l : {mainPort.lengthValue, mainPort.perPortValue, mainPort.areaValue, mainPort.surfaceValue,
                      mainPort.airVolValue, mainPort.volInBoxValue})
        l->setText(kDash);
    mainPort.perPortCaption->hide();
    mainPort.perPortValue->hide();
    portSectionView->setDraw({});
}

void EnclosureWidget::clearFrontPortResults()
{
    // Unlike clearPortResults(), this also resets the harmonic, and it hides no label.
    for (QLabel* l : {frontPort.areaValue, frontPort.surfaceValue, frontPort.airVolValue, frontPort.volInBoxValue,
                      frontPort.lengthValue, frontPort.perPortValue, frontPort.f2hValue})
        l->setText(kDash);
}
