#pragma once

#include "sim/boxmodel.h"

#include <QColor>
#include <QString>

#include <climits>
#include <cstddef>
#include <utility>

// Every field of BoxModel, listed once. The plots' kept results compare
// models through this list, so a field added to BoxModel and not here would
// leave a stale curve on screen: the count check at the end fails the build
// until the list names it.
namespace boxmodelfields {

// How the model file keeps a field.
enum class Saved {
    Plain,   // under its key, with the default model's value when absent
    OwnRule, // under its key, by a rule of the file reader's own (older keys, words)
    Never,   // a result of the last recalculation
};

template <class T>
struct Field
{
    const char* key;
    T BoxModel::*member;
    Saved saved;
    // The whole numbers a plain int field may hold; a stored value outside
    // is brought to the nearer end.
    int least = INT_MIN;
    int most = INT_MAX;
};

template <class T>
constexpr Field<T> plain(const char* key, T BoxModel::*member, int least = INT_MIN, int most = INT_MAX)
{
    return {key, member, Saved::Plain, least, most};
}
template <class T>
constexpr Field<T> ownRule(const char* key, T BoxModel::*member)
{
    return {key, member, Saved::OwnRule};
}
template <class T>
constexpr Field<T> result(const char* key, T BoxModel::*member)
{
    return {key, member, Saved::Never};
}

// Calls visit(field) for every field, in declaration order; returns how many.
template <class Visit>
constexpr int forEach(Visit&& visit)
{
    using B = BoxModel;
    int n = 0;
    const auto v = [&](auto field) {
        visit(field);
        ++n;
    };
    v(plain("name", &B::name));
    v(ownRule("autoName", &B::autoName)); // a file without it keeps its name
    v(plain("driverId", &B::driverId));
    v(ownRule("driverMake", &B::driverMake)); // only when known
    v(ownRule("driverModel", &B::driverModel));
    v(plain("fs", &B::fs));
    v(plain("Vas_L", &B::Vas_L));
    v(plain("Qts", &B::Qts));
    v(plain("Qes", &B::Qes));
    v(plain("Qms", &B::Qms));
    v(plain("Re", &B::Re));
    v(plain("mms_g", &B::mms_g));
    v(plain("BL", &B::BL));
    v(plain("Sd_cm2", &B::Sd_cm2));
    v(ownRule("encType", &B::encType)); // a word, or two flags in older files
    v(plain("volumeL", &B::volumeL));
    v(plain("fb", &B::fb));
    v(plain("QL", &B::QL));
    v(plain("volumeFront_L", &B::volumeFront_L));
    v(plain("fbFront", &B::fbFront));
    v(plain("QLFront", &B::QLFront));
    v(plain("portFrontShape", &B::portFrontShape, 0, 1));
    v(plain("portFrontWidth_mm", &B::portFrontWidth_mm));
    v(plain("portFrontHeight_mm", &B::portFrontHeight_mm));
    v(plain("portFrontWalls", &B::portFrontWalls, 0, 3));
    v(plain("numPortsFront", &B::numPortsFront, 1));
    v(plain("portFrontWallThick_mm", &B::portFrontWallThick_mm));
    v(plain("portFrontInsertDepth_mm", &B::portFrontInsertDepth_mm));
    v(plain("portFrontExtraSurfArea_cm2", &B::portFrontExtraSurfArea_cm2));
    v(plain("portFrontFlare", &B::portFrontFlare, 0, 2));
    v(plain("portShape", &B::portShape)); // any code other than 0 is rectangular
    v(plain("portWidth_mm", &B::portWidth_mm));
    v(plain("portHeight_mm", &B::portHeight_mm));
    v(ownRule("portWalls", &B::portWalls)); // one shared-wall flag in older files
    v(plain("numPorts", &B::numPorts, 1));
    v(plain("portWallThick_mm", &B::portWallThick_mm));
    v(plain("portInsertDepth_mm", &B::portInsertDepth_mm));
    v(plain("portExtraSurfArea_cm2", &B::portExtraSurfArea_cm2));
    v(plain("portFlare", &B::portFlare, 0, 2));
    v(plain("numDrivers", &B::numDrivers, 1));
    v(plain("mounting", &B::mounting, 0, 1));
    v(plain("wiringMode", &B::wiringMode, 0, 2));
    v(plain("isDVC", &B::isDVC));
    v(plain("dvcWiring", &B::dvcWiring));
    v(plain("xmax_mm", &B::xmax_mm));
    v(plain("xlim_mm", &B::xlim_mm));
    v(plain("pe_W", &B::pe_W));
    v(plain("addedMass_g", &B::addedMass_g));
    v(ownRule("hpfOrder", &B::hpfOrder)); // 0, 2 or 4
    v(plain("hpfFreq", &B::hpfFreq));
    v(result("alpha", &B::alpha));
    v(result("systemFc", &B::systemFc));
    v(result("systemQtc", &B::systemQtc));
    v(result("f3dB", &B::f3dB));
    v(result("eta0", &B::eta0));
    v(result("sensitivityDb", &B::sensitivityDb));
    v(result("portF2H", &B::portF2H));
    v(result("bpFLow", &B::bpFLow));
    v(result("bpFHigh", &B::bpFHigh));
    v(result("rippleDb", &B::rippleDb));
    v(result("bpRefSplDb", &B::bpRefSplDb));
    v(ownRule("color", &B::color)); // the colour's #rrggbb name
    v(plain("visible", &B::visible));
    return n;
}

namespace detail {

// Stands for a value of any field type when counting how many values the
// model's aggregate initialisation takes; never called.
struct AnyValue
{
    template <class T>
    operator T() const;
};

template <class T, class... Values>
constexpr auto bracesTake(int) -> decltype(T{std::declval<Values>()...}, true)
{
    return true;
}
template <class T, class... Values>
constexpr bool bracesTake(long)
{
    return false;
}

template <class T, class... Values>
constexpr std::size_t fieldCount()
{
    if constexpr (bracesTake<T, Values..., AnyValue>(0))
        return fieldCount<T, Values..., AnyValue>();
    else
        return sizeof...(Values);
}

constexpr int listed()
{
    return forEach([](auto) {});
}

} // namespace detail

static_assert(detail::fieldCount<BoxModel>() == std::size_t(detail::listed()),
              "a BoxModel field is missing from boxmodelfields::forEach");

} // namespace boxmodelfields
