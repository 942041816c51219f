#include "sim/portcalc.h"

#include "sim/boxmodel.h"

#include <algorithm>
#include <cmath>

namespace portcalc {

PortResult compute(const PortInput& in)
{
    PortResult r;
    const double n = std::max(1, in.numPorts);
    double de = 0;
    if (in.rectangular) {
        const double w = in.width_mm / 1000.0;
        const double h = in.height_mm / 1000.0;
        r.area_m2 = w * h;
        r.perimeter_m = 2.0 * (w + h);
        de = 2.0 * std::sqrt(r.area_m2 / M_PI);
    } else {
        const double d = in.diameter_mm / 1000.0;
        r.area_m2 = M_PI * (d / 2.0) * (d / 2.0);
        r.perimeter_m = M_PI * d;
        de = d;
    }
    const double omega = 2.0 * M_PI * in.tuning_Hz;
    // Helmholtz resonance solved for length: twice the ports need twice the length each, and a
    // zero volume or tuning would divide by zero.
    r.effLength_m = r.area_m2 * n * in.c * in.c / ((in.volume_L / 1000.0) * omega * omega);

    if (in.rectangular) {
        r.endCorr_m = kEndCorr[std::clamp(in.walls, 0, 3)] * de;
    } else {
        const double free = kRoundFree * de;
        // The insert is measured against the length left by the free correction, because the final
        // length itself depends on g.
        const double room = r.effLength_m - free;
        const double g = room > 0 ? std::clamp((in.insertDepth_mm / 1000.0) / room, 0.0, 1.0) : 0.0;
        r.endCorr_m = free + (kRoundFlanged * de - free) * g;
    }
    r.length_m = r.effLength_m - r.endCorr_m;
    r.f2H_Hz = r.effLength_m > 0 ? in.c / r.effLength_m : 0.0;
    return r;
}

ModelPort modelPort(const BoxModel& m, bool front)
{
    if (front)
        return {m.volumeFront_L,         m.fbFront,
                m.portFrontShape,        m.portFrontWidth_mm,
                m.portFrontHeight_mm,    m.portFrontWalls,
                m.numPortsFront,         m.portFrontInsertDepth_mm,
                m.portFrontWallThick_mm, m.portFrontExtraSurfArea_cm2,
                m.portFrontFlare};
    const bool bp4 = m.encType == EncType::Bandpass4;
    return {bp4 ? m.volumeFront_L : m.volumeL,
            bp4 ? m.fbFront : m.fb,
            m.portShape,
            m.portWidth_mm,
            m.portHeight_mm,
            m.portWalls,
            m.numPorts,
            m.portInsertDepth_mm,
            m.portWallThick_mm,
            m.portExtraSurfArea_cm2,
            m.portFlare};
}

PortInput portInput(const ModelPort& port, double c)
{
    PortInput in;
    in.volume_L = port.volume_L;
    in.tuning_Hz = port.tuning_Hz;
    in.rectangular = port.shape != PortShape::Round;
    in.diameter_mm = port.width_mm;
    in.width_mm = port.width_mm;
    in.height_mm = port.height_mm;
    in.walls = port.walls;
    in.numPorts = port.count;
    in.insertDepth_mm = port.insertDepth_mm;
    in.c = c;
    return in;
}

double volumeInBox_L(double diameter_mm, double wallThick_mm, double insert_mm, int numPorts)
{
    if (insert_mm <= 0)
        return 0;
    // The wall adds to the radius: a 100 mm bore with a 5 mm wall gives 0.055 m.
    const double outer = diameter_mm / 2000.0 + wallThick_mm / 1000.0;
    return std::max(1, numPorts) * M_PI * outer * outer * (insert_mm / 1000.0) * 1000.0;
}

int insertPercent(double value, double maximum)
{
    if (!(maximum > 0))
        return 0;
    return static_cast<int>(std::lround(value / maximum * 100.0));
}

} // namespace portcalc
