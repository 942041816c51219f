#pragma once

#include <QColor>
#include <QString>

// Integer codes of the model's enumerated fields. The fields themselves are
// plain ints because model files store the codes and old files may hold
// values a newer build no longer names; the scoped constants keep call sites
// readable (m.encType == EncType::Vented) without casts.
namespace EncType {
enum Value : int { Sealed = 0, Vented = 1, InfiniteBaffle = 2, Bandpass4 = 3, Bandpass6 = 4 };

// Types with a port, whose impedance and port air speed come from a solver.
inline bool isPorted(int type)
{
    return type == Vented || type == Bandpass4 || type == Bandpass6;
}

inline bool isBandpass(int type)
{
    return type == Bandpass4 || type == Bandpass6;
}
} // namespace EncType

namespace PortShape {
enum Value : int { Round = 0, Rectangular = 1 };
}

namespace PortFlare {
enum Value : int { Straight = 0, OneEndFlared = 1, BothEndsFlared = 2 };
}

namespace Mounting {
enum Value : int { Normal = 0, Isobaric = 1 };
}

namespace WiringMode {
enum Value : int { Series = 0, Parallel = 1, Separate = 2 };
}

// One enclosure design for one driver. Fields hold the user's units
// (Hz, L, g, cm², mm, W, Ω, T·m); a numeric design value <= 0 means "not
// given" and makes every computation that needs it report missing data.
//
// Invariants every writer keeps: numDrivers, numPorts, numPortsFront >= 1;
// portWalls, portFrontWalls in 0..3; portFlare, portFrontFlare in 0..2;
// wiringMode in 0..2; mounting 0 or 1; portFrontShape 0 or 1; hpfOrder 0, 2
// or 4; encType 0..4. portShape and dvcWiring are taken as stored (any
// portShape other than 0 counts as rectangular).
struct BoxModel
{
    // Identity and driver snapshot (one driver).
    QString name;
    bool autoName = true;
    int driverId = -1; // -1: parameters typed in by hand
    // The stored driver the parameters were copied from, so that an id that
    // has come to name another driver is not taken for it; empty when not
    // known (typed in by hand, or read from a file that predates them).
    QString driverMake;
    QString driverModel;
    double fs = 0.0;
    double Vas_L = 0.0;
    double Qts = 0.0;
    double Qes = 0.0;
    double Qms = 0.0;
    double Re = 0.0;
    double mms_g = 0.0;
    double BL = 0.0;
    double Sd_cm2 = 0.0;

    // Enclosure and chambers; for both bandpass types volumeL/fb/QL are the
    // rear chamber.
    int encType = EncType::Sealed;
    double volumeL = 40.0;
    double fb = 35.0;
    double QL = 7.0;
    double volumeFront_L = 40.0;
    double fbFront = 60.0;
    double QLFront = 7.0;

    // Front port (bandpass front chamber).
    int portFrontShape = PortShape::Round;
    double portFrontWidth_mm = 75.0; // diameter when round
    double portFrontHeight_mm = 50.0;
    int portFrontWalls = 0;
    int numPortsFront = 1;
    double portFrontWallThick_mm = 3.0;
    double portFrontInsertDepth_mm = 0.0;
    double portFrontExtraSurfArea_cm2 = 0.0;
    int portFrontFlare = PortFlare::Straight;

    // Main port (vented box, bandpass rear chamber).
    int portShape = PortShape::Round;
    double portWidth_mm = 75.0; // diameter when round
    double portHeight_mm = 50.0;
    int portWalls = 0;
    int numPorts = 1;
    double portWallThick_mm = 3.0;
    double portInsertDepth_mm = 0.0;
    double portExtraSurfArea_cm2 = 0.0;
    int portFlare = PortFlare::Straight;

    // Drivers, large-signal data and filter.
    int numDrivers = 1; // isobaric pairs when mounting is Isobaric
    int mounting = Mounting::Normal;
    int wiringMode = WiringMode::Series;
    bool isDVC = false;
    int dvcWiring = 0; // 0 coils in series, 1 in parallel; a label only
    double xmax_mm = 0.0;
    double xlim_mm = 0.0;
    double pe_W = 0.0;
    double addedMass_g = 0.0; // folded in by the effective model; solvers ignore it
    int hpfOrder = 0;         // 0 off, 2 (12 dB/oct), 4 (24 dB/oct)
    double hpfFreq = 20.0;

    // Results of the last recalculation; never saved.
    double alpha = 0.0;
    double systemFc = 0.0;
    double systemQtc = 0.0;
    double f3dB = 0.0;
    double eta0 = 0.0;
    double sensitivityDb = 0.0;
    double portF2H = 0.0; // written by the port calculator only
    double bpFLow = 0.0;
    double bpFHigh = 0.0;
    double rippleDb = 0.0;
    double bpRefSplDb = 0.0;

    // Display.
    QColor color; // invalid until the designer assigns a palette colour
    bool visible = true;
};

// Whether the stored driver of this make and model may be the one the
// model's parameters came from: the same make and model, or a model that
// does not know them.
inline bool linkedTo(const BoxModel& m, const QString& make, const QString& model)
{
    return (m.driverMake.isEmpty() && m.driverModel.isEmpty()) || (m.driverMake == make && m.driverModel == model);
}
