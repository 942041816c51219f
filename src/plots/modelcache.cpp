#include "plots/modelcache.h"

namespace {

bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same(int a, int b)
{
    return a == b;
}
bool same(bool a, bool b)
{
    return a == b;
}
bool same(const QString& a, const QString& b)
{
    return a == b;
}
bool same(const QColor& a, const QColor& b)
{
    return a.spec() == b.spec() && a.rgba64() == b.rgba64();
}

} // namespace

// A field added to BoxModel must be added here too, or a kept curve would
// outlive a change of it: the size check below fails until it is.
static_assert(sizeof(void*) != 8 || sizeof(BoxModel) == 504, "compare every BoxModel field in sameModel");

bool sameModel(const BoxModel& a, const BoxModel& b)
{
#define KORVAN_SAME(field)                                                                                             \
    if (!same(a.field, b.field))                                                                                       \
    return false
    KORVAN_SAME(name);
    KORVAN_SAME(autoName);
    KORVAN_SAME(driverId);
    KORVAN_SAME(driverMake);
    KORVAN_SAME(driverModel);
    KORVAN_SAME(fs);
    KORVAN_SAME(Vas_L);
    KORVAN_SAME(Qts);
    KORVAN_SAME(Qes);
    KORVAN_SAME(Qms);
    KORVAN_SAME(Re);
    KORVAN_SAME(mms_g);
    KORVAN_SAME(BL);
    KORVAN_SAME(Sd_cm2);
    KORVAN_SAME(encType);
    KORVAN_SAME(volumeL);
    KORVAN_SAME(fb);
    KORVAN_SAME(QL);
    KORVAN_SAME(volumeFront_L);
    KORVAN_SAME(fbFront);
    KORVAN_SAME(QLFront);
    KORVAN_SAME(portFrontShape);
    KORVAN_SAME(portFrontWidth_mm);
    KORVAN_SAME(portFrontHeight_mm);
    KORVAN_SAME(portFrontWalls);
    KORVAN_SAME(numPortsFront);
    KORVAN_SAME(portFrontWallThick_mm);
    KORVAN_SAME(portFrontInsertDepth_mm);
    KORVAN_SAME(portFrontExtraSurfArea_cm2);
    KORVAN_SAME(portFrontFlare);
    KORVAN_SAME(portShape);
    KORVAN_SAME(portWidth_mm);
    KORVAN_SAME(portHeight_mm);
    KORVAN_SAME(portWalls);
    KORVAN_SAME(numPorts);
    KORVAN_SAME(portWallThick_mm);
    KORVAN_SAME(portInsertDepth_mm);
    KORVAN_SAME(portExtraSurfArea_cm2);
    KORVAN_SAME(portFlare);
    KORVAN_SAME(numDrivers);
    KORVAN_SAME(mounting);
    KORVAN_SAME(wiringMode);
    KORVAN_SAME(isDVC);
    KORVAN_SAME(dvcWiring);
    KORVAN_SAME(xmax_mm);
    KORVAN_SAME(xlim_mm);
    KORVAN_SAME(pe_W);
    KORVAN_SAME(addedMass_g);
    KORVAN_SAME(hpfOrder);
    KORVAN_SAME(hpfFreq);
    KORVAN_SAME(alpha);
    KORVAN_SAME(systemFc);
    KORVAN_SAME(systemQtc);
    KORVAN_SAME(f3dB);
    KORVAN_SAME(eta0);
    KORVAN_SAME(sensitivityDb);
    KORVAN_SAME(portF2H);
    KORVAN_SAME(bpFLow);
    KORVAN_SAME(bpFHigh);
    KORVAN_SAME(rippleDb);
    KORVAN_SAME(bpRefSplDb);
    KORVAN_SAME(color);
    KORVAN_SAME(visible);
#undef KORVAN_SAME
    return true;
}
