#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// How the generator and driver voltages of an impedance measurement were read.
enum class VoltageMode : int {
    Rms = 0,
    PeakToPeak = 1,
};

// How the two coils of a dual-voice-coil driver are joined.
enum class DvcWiring : int {
    Series = 0,   // effective resistance: twice that of one coil
    Parallel = 1, // effective resistance: half that of one coil
};

// Bit numbers of the origin masks `field_origins` and `user_entered_fields`;
// the same bit stands for the same parameter in both. Bits 12..63 stay 0.
enum class TrackedField : int {
    Re = 0,
    Qts = 1,
    Qms = 2,
    Qes = 3,
    mms = 4,
    Cms = 5,
    Rms = 6,
    BL = 7,
    Sd = 8,
    Dd = 9,
    Vas = 10,
    spl = 11,
};

// The mask value of one tracked field (TrackedField::Sd gives 0x100).
constexpr qint64 trackedMask(TrackedField field)
{
    return qint64(1) << static_cast<int>(field);
}

// One loudspeaker driver. Quantities are SI (kg, m, m², m³, H) except the
// excursions and gap height (mm) and the displacement volume (cm³).
// A number of 0 or less means "not given"; so do an empty text and a null date.
struct DriverRecord
{
    int id = -1; // database row id; -1 = not stored yet
    QString make;
    QString model;
    QDate date_measured;
    QString measured_by;
    QString notes;

    // Measurement set-up
    double v_meas = 1.0;    // V
    double r_series = 50.0; // Ω
    int voltage_mode = 0;   // VoltageMode

    // Raw measurements
    double Re = 0;      // Ω
    double fs = 0;      // Hz
    double Zmax = 0;    // Ω
    double f1 = 0;      // Hz
    double f2 = 0;      // Hz
    double delta_m = 0; // kg
    double fo = 0;      // Hz
    double Dd = 0;      // m
    double Zmin = 0;    // Ω
    double f3 = 0;      // Hz

    // Small-signal parameters derived by the T/S calculator
    double Z12 = 0;       // Ω
    double fs_verify = 0; // Hz
    double R0 = 0;        // ratio
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms = 0; // kg
    double Rms = 0; // kg/s
    double BL = 0;  // T·m
    double Cms = 0; // m/N
    double Sd = 0;  // m²
    double Vas = 0; // m³
    double Le = 0;  // H

    // Further datasheet figures
    double Znom = 0; // Ω
    double fLe = 0;  // Hz
    double KLe = 0;  // H·s^(1-n)
    double Xmax = 0; // mm
    double Xlim = 0; // mm
    double Pe = 0;   // W
    double Hg = 0;   // mm
    double Vd = 0;   // cm³
    double spl = 0;  // dB at 1 W / 1 m

    // Voice coils and origin masks
    bool is_dvc = false;
    int dvc_wiring = 0;             // DvcWiring
    qint64 field_origins = 0;       // TrackedField bits: computed value
    qint64 user_entered_fields = 0; // TrackedField bits: typed by hand
};

Q_DECLARE_METATYPE(DriverRecord)
