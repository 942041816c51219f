#pragma once

#include "sim/boxmodel.h"
#include "sim/modelcalc.h"

#include <QColor>
#include <QString>

// Models shared by the plot tests and the plot benchmark.
namespace plottest {

// One 12-inch-class driver in each enclosure type, recalculated as the
// enclosure page would.
inline BoxModel makeModel(int type, const QString& name, QColor color)
{
    BoxModel m;
    m.name = name;
    m.color = color;
    m.fs = 30;
    m.Vas_L = 50;
    m.Qts = 0.38;
    m.Qes = 0.42;
    m.Qms = 4.0;
    m.Re = 5.6;
    m.mms_g = 60;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.encType = type;
    m.volumeL = type == EncType::Sealed ? 30 : type == EncType::Vented ? 50 : type == EncType::Bandpass4 ? 20 : 30;
    m.fb = type == EncType::Vented ? 32 : 40;
    m.volumeFront_L = 25;
    m.fbFront = type == EncType::Bandpass4 ? 60 : 80;
    m.portWidth_mm = 100;
    m.portFrontWidth_mm = 100;
    recalculateModel(m);
    return m;
}

} // namespace plottest
