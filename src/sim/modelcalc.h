#pragma once

#include "sim/boxmodel.h"

// The copy on which the enclosure designer computes: added cone mass folded
// into fs, Qms, Qes, Qts and mms_g; addedMass_g is always 0 in the result.
BoxModel withEffectiveMass(const BoxModel& m);

// withEffectiveMass, then each isobaric pair turned into one equivalent
// driver (mounting 0 in the result), so the solvers see one driver per
// entry of numDrivers. Results are carried along unchanged.
BoxModel effectiveModel(const BoxModel& m);

// Recomputes alpha, systemFc, systemQtc, f3dB, eta0, sensitivityDb and, for
// bandpass designs, bpFLow, bpFHigh, rippleDb and bpRefSplDb on the
// effective model and writes them into m. Never writes portF2H; sealed,
// vented and infinite-baffle designs keep their last bandpass results.
void recalculateModel(BoxModel& m);
