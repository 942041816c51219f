#pragma once

#include "sim/boxmodel.h"

#include <cmath>

namespace simtest {

// A driver whose parameters agree with each other (Qts from Qms and Qes, BL
// from Qes; Sd with mms and fs gives a Vas of 50 L), so the ported solvers
// see a real driver: fs 30 Hz, Qts 0.35, Vas 50 L unless a test says
// otherwise. Chambers, tunings and losses keep the model defaults.
inline BoxModel consistentDriver(int type, double qts = 0.35, double vas = 50.0, double fs = 30.0)
{
    BoxModel m;
    m.encType = type;
    m.fs = fs;
    m.Vas_L = vas;
    m.Qts = qts;
    m.Qms = 5.0;
    m.Qes = qts > 0 && qts < 5.0 ? 1.0 / (1.0 / qts - 1.0 / 5.0) : 0.0;
    m.Re = 6.0;
    m.mms_g = 40.0;
    m.BL = m.Qes > 0 ? std::sqrt(2 * M_PI * fs * 0.040 * 6.0 / m.Qes) : 0.0;
    m.Sd_cm2 = 224.0;
    return m;
}

} // namespace simtest
