/*
 * Fits the box of the current model to its driver by textbook alignments. Every command works from
 * the effective parameters, asks the alignment functions for a result, and on refusal tells the
 * user why and leaves the model untouched. On success it writes the result into the stored model,
 * shows it in the panels and ends in finishAlignment(), which recalculates from the model and so
 * must come last.
 */
#include "enclosure/chamberspanel.h"
#include "enclosure/driverpanel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/portpanel.h"
#include "enclosure/enclosurewidget.h"

#include "ui/prompts.h"
#include "sim/alignment.h"
#include "sim/modelcalc.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace {

QString qtsText(double qts)
{
    // Fixed at three decimals, so 0.38249 reads as 0.382.
    return QString::number(qts, 'f', 3);
}

// Tells the user why the driver cannot carry a flat bandpass; `order` is
// "BP4" or "BP6".
void refuseBandpass(QWidget* page, const BoxModel& e, const QString& order)
{
    prompts::information(page, QStringLiteral("%1 flat alignment").arg(order),
                         QStringLiteral("Maximally-flat %1 needs valid driver fs/Vas and Qts < 0.707 "
                                        "(effective Qts = %2).")
                             .arg(order, qtsText(e.Qts)));
}

} // namespace

void EnclosureWidget::onAlignBessel()
{
    alignClosedBox(alignment::kBesselQ, QStringLiteral("Bessel alignment"));
}

void EnclosureWidget::onAlignB2()
{
    alignClosedBox(alignment::kButterworthQ, QStringLiteral("Butterworth alignment"));
}

void EnclosureWidget::alignClosedBox(double q0, const QString& title)
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    // `e` is a separate copy used as input and for messages; results are written to
    // models[currentIndex], never to `e`.
    const BoxModel e = effectiveModel(models[currentIndex]);
    const std::optional<double> box = alignment::closedBox(e, q0);
    if (!box) {
        prompts::information(
            this, title,
            QStringLiteral("Requires Qts < %1 (effective Qts = %2).").arg(QString::number(q0), qtsText(e.Qts)));
        return;
    }
    const double vb = *box;
    models[currentIndex].volumeL = vb;
    chambersPanel->showAlignment(models[currentIndex], EncType::Sealed);
    finishAlignment();
}

void EnclosureWidget::onAlignB4()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    const std::optional<alignment::VentedTuning> b4 = alignment::b4Vented(e);
    if (!b4) {
        // One empty result covers two cases: hasB4Inputs() tells a driver with usable inputs but
        // too high a Qts from one whose inputs do not serve at all.
        prompts::information(
            this, QStringLiteral("B4 vented alignment"),
            alignment::hasB4Inputs(e)
                ? QStringLiteral("B4 alignment needs an effective Qts below about 0.40; a higher Qts cannot "
                                 "give a flat vented response.")
                : QStringLiteral("B4 alignment requires an effective Qts in approximately the 0.2–0.5 range."));
        return;
    }
    BoxModel& m = models[currentIndex];
    m.volumeL = b4->volumeL;
    m.fb = b4->fb;
    chambersPanel->showAlignment(m, EncType::Vented);
    portPanel->showTuning(b4->fb);
    finishAlignment();
}

void EnclosureWidget::onAlignBP4Flat()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    const std::optional<alignment::BandpassTuning> flat = alignment::bp4Flat(e);
    if (!flat) {
        refuseBandpass(this, e, QStringLiteral("BP4"));
        return;
    }
    const double vb = flat->volumeL;
    const double front = flat->fbFront;

    BoxModel& m = models[currentIndex];
    m.volumeL = vb;
    // Both chambers get the same volume: a result of 20 L means 20 L in each, 40 L in total.
    m.volumeFront_L = vb;
    m.fbFront = front;
    chambersPanel->showAlignment(m, EncType::Bandpass4);
    // The front tuning goes to both displays, because for this type the ordinary tuning fields
    // stand for the front port. m.fb is left as it was.
    portPanel->showTuning(front);
    portPanel->showFrontTuning(front);
    finishAlignment();
}

void EnclosureWidget::onAlignBP6Flat()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    const std::optional<alignment::BandpassTuning> flat = alignment::bp6Flat(e);
    if (!flat) {
        refuseBandpass(this, e, QStringLiteral("BP6"));
        return;
    }
    const double vb = flat->volumeL;
    const double rear = flat->fbRear;
    const double front = flat->fbFront;

    BoxModel& m = models[currentIndex];
    m.volumeL = vb;
    // Unlike the 4th-order case both tunings are stored, so the ordinary field shows the rear one.
    m.fb = rear;
    m.volumeFront_L = vb;
    m.fbFront = front;
    chambersPanel->showAlignment(m, EncType::Bandpass6);
    portPanel->showTuning(rear);
    portPanel->showFrontTuning(front);
    finishAlignment();
}

// Callers have checked currentIndex and filled in the model. The name is refreshed before the list
// that shows it, and the results before the plots that draw them.
void EnclosureWidget::finishAlignment()
{
    refreshAutoName(currentIndex);
    portPanel->updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
}

void EnclosureWidget::updateOptSealedHint()
{
    // The index is tested first, so models[-1] is never evaluated when no model is current.
    driverPanel->updateOptSealedHint(currentIndex >= 0 && currentIndex < models.size()
                                     && models[currentIndex].encType == EncType::Sealed);
}
