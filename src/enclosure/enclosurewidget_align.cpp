#include "enclosure/alignment.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/enclosurewidget.h"

#include "ui/prompts.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

using encui::setMuted;

namespace {

constexpr double kPhi = 0.6180339887498949;
constexpr int kGoldenSteps = 26;
constexpr double kRippleTrim = 0.12;
constexpr double kInvalidPenaltyDb = 1e9;
// Box loss of a trial chamber whose own loss was never given.
constexpr double kDefaultBoxLoss = 7.0;
constexpr int kBp6Rounds = 4;

double lossOrDefault(double ql)
{
    return ql > 0 ? ql : kDefaultBoxLoss;
}

// Every driver of the design adds its Vas to the compliance the box must match.
double totalVas_L(const BoxModel& e)
{
    return std::max(1, e.numDrivers) * e.Vas_L;
}

QString qtsText(double qts)
{
    return QString::number(qts, 'f', 3);
}

// True (after telling the user why) when the driver cannot carry a flat
// bandpass; `order` is "BP4" or "BP6".
bool refuseBandpass(QWidget* page, const BoxModel& e, const QString& order)
{
    if (e.fs > 0 && totalVas_L(e) > 0 && e.Qts > 0 && e.Qts < alignment::kBandpassRefQ)
        return false;
    prompts::information(page, QStringLiteral("%1 flat alignment").arg(order),
                         QStringLiteral("Maximally-flat %1 needs valid driver fs/Vas and Qts < 0.707 "
                                        "(effective Qts = %2).")
                             .arg(order, qtsText(e.Qts)));
    return true;
}

// The effective model as a bandpass of the given type with both chambers at
// the reference volume; the searches only move its tunings.
BoxModel bandpassTrial(const BoxModel& e, int type)
{
    BoxModel t = e;
    t.encType = type;
    t.volumeL = alignment::bandpassVolume_L(totalVas_L(e), e.Qts);
    t.volumeFront_L = t.volumeL;
    t.QLFront = lossOrDefault(e.QLFront);
    // The sealed rear chamber of a 4th order searches with its own loss.
    if (type == EncType::Bandpass6)
        t.QL = lossOrDefault(e.QL);
    return t;
}

} // namespace

namespace alignment {

double closedBoxVolume_L(double Vas_L, double Qts, double q0)
{
    const double ratio = q0 / Qts;
    return Vas_L / (ratio * ratio - 1.0);
}

VentedTuning b4Vented(double Vas_L, double Qts, double fs)
{
    const double k = kB4RefQ / Qts;
    return {Vas_L / std::pow(k, 2.87), fs * std::pow(1.0 / k, 0.32)};
}

double bandpassVolume_L(double Vas_L, double Qts)
{
    return closedBoxVolume_L(Vas_L, Qts, kBandpassRefQ);
}

double bandpassCentre_Hz(double fs, double Qts)
{
    return kBandpassRefQ / Qts * fs;
}

double goldenSectionMin(const std::function<double(double)>& g, double a, double b)
{
    const double d = (b - a) * kPhi;
    double x1 = b - d;
    double x2 = a + d;
    double f1 = g(x1);
    double f2 = g(x2);
    for (int i = 0; i < kGoldenSteps; ++i) {
        // Ties move the lower bound up, so a flat (all-invalid) objective
        // ends just below b.
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) * kPhi;
            f1 = g(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) * kPhi;
            f2 = g(x2);
        }
    }
    return (a + b) / 2.0;
}

double rippleObjective(const BoxModel& trial)
{
    const pp::BandpassMetrics r = pp::bandpassResponse(trial, kRippleTrim);
    return r.valid ? r.rippleDb : kInvalidPenaltyDb;
}

double bp4MaxFlat(const BoxModel& trial)
{
    const double fc = bandpassCentre_Hz(trial.fs, trial.Qts);
    BoxModel t = trial;
    return goldenSectionMin(
        [&t](double f) {
            t.fbFront = f;
            return rippleObjective(t);
        },
        0.55 * fc, 1.3 * fc);
}

} // namespace alignment

namespace pp {

std::pair<double, double> bp6MaxFlat(const BoxModel& base)
{
    const double fc = alignment::bandpassCentre_Hz(base.fs, base.Qts);
    BoxModel t = base;
    auto h = [&t](double rear, double front) {
        t.fb = rear;
        t.fbFront = front;
        return alignment::rippleObjective(t);
    };
    double front = 1.05 * fc;
    double rear = 0.0;
    for (int round = 0; round < kBp6Rounds; ++round) {
        rear = alignment::goldenSectionMin([&](double r) { return h(r, front); }, 0.4 * fc,
                                           std::min(1.05 * fc, front));
        front = alignment::goldenSectionMin([&](double f) { return h(rear, f); }, std::max(0.85 * fc, rear),
                                            1.7 * fc);
    }
    return {rear, front};
}

} // namespace pp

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
    const BoxModel e = effectiveModel(models[currentIndex]);
    if (!(e.Qts > 0 && e.Qts < q0)) {
        prompts::information(this, title,
                             QStringLiteral("Requires Qts < %1 (effective Qts = %2).")
                                 .arg(QString::number(q0), qtsText(e.Qts)));
        return;
    }
    const double vb = alignment::closedBoxVolume_L(totalVas_L(e), e.Qts, q0);
    models[currentIndex].volumeL = vb;
    setMuted(boxVolSpin, vb);
    finishAlignment();
}

void EnclosureWidget::onAlignB4()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    if (!(e.Qts > 0 && e.Qts <= alignment::kB4MaxQts && totalVas_L(e) > 0 && e.fs > 0)) {
        prompts::information(
            this, QStringLiteral("B4 vented alignment"),
            QStringLiteral("B4 alignment requires an effective Qts in approximately the 0.2–0.5 range."));
        return;
    }
    const alignment::VentedTuning b4 = alignment::b4Vented(totalVas_L(e), e.Qts, e.fs);
    BoxModel& m = models[currentIndex];
    m.volumeL = b4.volumeL;
    m.fb = b4.fb;
    setMuted(boxVolSpin, b4.volumeL);
    setMuted(mainPort.fbSpin, b4.fb);
    setMuted(fbSpin, b4.fb);
    finishAlignment();
}

void EnclosureWidget::onAlignBP4Flat()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    if (refuseBandpass(this, e, QStringLiteral("BP4")))
        return;
    const BoxModel trial = bandpassTrial(e, EncType::Bandpass4);
    const double vb = trial.volumeL;
    const double front = alignment::bp4MaxFlat(trial);

    BoxModel& m = models[currentIndex];
    m.volumeL = vb;
    m.volumeFront_L = vb;
    m.fbFront = front;
    setMuted(boxVolSpin, vb);
    setMuted(frontVolSpin, vb);
    setMuted(frontFbSpin, front);
    setMuted(mainPort.fbSpin, front);
    setMuted(frontPort.fbSpin, front);
    finishAlignment();
}

void EnclosureWidget::onAlignBP6Flat()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const BoxModel e = effectiveModel(models[currentIndex]);
    if (refuseBandpass(this, e, QStringLiteral("BP6")))
        return;
    const BoxModel base = bandpassTrial(e, EncType::Bandpass6);
    const double vb = base.volumeL;
    const auto [rear, front] = pp::bp6MaxFlat(base);

    BoxModel& m = models[currentIndex];
    m.volumeL = vb;
    m.fb = rear;
    m.volumeFront_L = vb;
    m.fbFront = front;
    setMuted(boxVolSpin, vb);
    setMuted(frontVolSpin, vb);
    setMuted(rearFbSpin, rear);
    setMuted(mainPort.fbSpin, rear);
    setMuted(frontFbSpin, front);
    setMuted(frontPort.fbSpin, front);
    finishAlignment();
}

void EnclosureWidget::finishAlignment()
{
    refreshAutoName(currentIndex);
    updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
}

// Reads the driver fields as shown: the hint is about the bare driver, before
// added mass, pairing or driver count.
void EnclosureWidget::updateOptSealedHint()
{
    const bool sealed = currentIndex >= 0 && currentIndex < models.size()
                        && models[currentIndex].encType == EncType::Sealed;
    const double qts = qtsSpin->value();
    const double vas = vasSpin->value();
    if (sealed && qts > 0 && qts < alignment::kHintQ && vas > 0) {
        const double vb = alignment::closedBoxVolume_L(vas, qts, alignment::kHintQ);
        sealedHint->setText(QStringLiteral("Closed Qtc 0.707: %1 L").arg(QString::number(vb, 'f', 1)));
        sealedHint->show();
    } else {
        sealedHint->hide();
    }
}
