#pragma once

#include <QList>
#include <QString>

namespace paramcheck {

// Small-signal parameters in display units; 0 or less means "not given".
struct DriverParams
{
    double fs = 0; // Hz
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double Re = 0;     // ohm
    double mms_g = 0;  // g
    double BL = 0;     // T*m
    double Sd_cm2 = 0; // cm^2
    double Vas_L = 0;  // L
};

// Plausibility warnings in fixed order (resistance, Qes, Vas, Qts), at most one
// each; empty when nothing looks wrong. Never changes anything.
QList<QString> driverParamWarnings(const DriverParams& p);

} // namespace paramcheck
