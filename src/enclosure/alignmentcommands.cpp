/*
 * Each handler takes the current model, derives an effective driver from it with effectiveModel
 * and asks the alignment functions for a box. An empty result becomes a message over `page` and
 * leaves the model unchanged. Otherwise the numbers go into the stored model first, the panels are
 * filled next, and aligned() goes out last, so a listener finds model and editors already in step.
 * The model's encType is not changed here; the aligned type travels only as an argument to
 * showAlignment.
 */
#include "enclosure/alignmentcommands.h"

#include "enclosure/chamberspanel.h"
#include "enclosure/modelset.h"
#include "enclosure/portpanel.h"

#include "ui/prompts.h"
#include "sim/alignment.h"
#include "sim/modelcalc.h"

#include <QWidget>

namespace {

QString qtsText(double qts)
{
    // Three fixed decimals keep the value comparable with the limits in the messages: 0.38349
    // reads 0.383.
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

AlignmentCommands::AlignmentCommands(ModelSet* set, ChambersPanel* chambers, PortPanel* port, QWidget* page)
    : QObject(page)
    , set(set)
    , chambers(chambers)
    , port(port)
    , page(page)
{ }

void AlignmentCommands::bessel()
{
    alignClosedBox(alignment::kBesselQ, QStringLiteral("Bessel alignment"));
}

void AlignmentCommands::butterworth()
{
    alignClosedBox(alignment::kButterworthQ, QStringLiteral("Butterworth alignment"));
}

void AlignmentCommands::alignClosedBox(double q0, const QString& title)
{
    // This check has to come before `current` is used as an index into the models.
    if (!set->hasCurrent())
        return;
    // The calculation reads this separate object while the result goes to the stored model, so the
    // effective driver values do not overwrite the stored ones.
    const BoxModel e = effectiveModel(set->models[set->current]);
    const std::optional<double> box = alignment::closedBox(e, q0);
    if (!box) {
        // A closed box raises the total Q above the driver's own, so the target itself is the
        // limit quoted: a driver at 0.620 cannot reach 0.5774.
        prompts::information(
            page, title,
            QStringLiteral("Requires Qts < %1 (effective Qts = %2).").arg(QString::number(q0), qtsText(e.Qts)));
        return;
    }
    const double vb = *box;
    set->models[set->current].volumeL = vb;
    chambers->showAlignment(set->models[set->current], EncType::Sealed);
    emit aligned();
}

void AlignmentCommands::b4Vented()
{
    if (!set->hasCurrent())
        return;
    const BoxModel e = effectiveModel(set->models[set->current]);
    const std::optional<alignment::VentedTuning> b4 = alignment::b4Vented(e);
    if (!b4) {
        prompts::information(
            page, QStringLiteral("B4 vented alignment"),
            alignment::hasB4Inputs(e)
                ? QStringLiteral("B4 alignment needs an effective Qts below about 0.40; a higher Qts cannot "
                                 "give a flat vented response.")
                : QStringLiteral("B4 alignment requires an effective Qts in approximately the 0.2–0.5 range."));
        return;
    }
    // A reference, not a copy: the writes must reach the set, and the panel reads the same object.
    BoxModel& m = set->models[set->current];
    m.volumeL = b4->volumeL;
    m.fb = b4->fb;
    chambers->showAlignment(m, EncType::Vented);
    port->showTuning(b4->fb);
    emit aligned();
}

void AlignmentCommands::bp4Flat()
{
    if (!set->hasCurrent())
        return;
    const BoxModel e = effectiveModel(set->models[set->current]);
    const std::optional<alignment::BandpassTuning> flat = alignment::bp4Flat(e);
    if (!flat) {
        refuseBandpass(page, e, QStringLiteral("BP4"));
        return;
    }
    const double vb = flat->volumeL;
    const double front = flat->fbFront;

    BoxModel& m = set->models[set->current];
    // Both chambers get the same volume; the alignment yields only one.
    m.volumeL = vb;
    m.volumeFront_L = vb;
    m.fbFront = front;
    chambers->showAlignment(m, EncType::Bandpass4);
    // The rear chamber of this type is sealed, so both port calls take the front tuning and m.fb
    // keeps its value.
    port->showTuning(front);
    port->showFrontTuning(front);
    emit aligned();
}

void AlignmentCommands::bp6Flat()
{
    if (!set->hasCurrent())
        return;
    const BoxModel e = effectiveModel(set->models[set->current]);
    const std::optional<alignment::BandpassTuning> flat = alignment::bp6Flat(e);
    if (!flat) {
        refuseBandpass(page, e, QStringLiteral("BP6"));
        return;
    }
    const double vb = flat->volumeL;
    const double rear = flat->fbRear;
    const double front = flat->fbFront;

    BoxModel& m = set->models[set->current];
    m.volumeL = vb;
    m.fb = rear;
    m.volumeFront_L = vb;
    m.fbFront = front;
    chambers->showAlignment(m, EncType::Bandpass6);
    // With two ported chambers the first call takes the rear tuning, unlike in bp4Flat.
    port->showTuning(rear);
    port->showFrontTuning(front);
    emit aligned();
}
