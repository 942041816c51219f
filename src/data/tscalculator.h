#pragma once

#include "data/driverrecord.h"

#include <QString>

// Turns the raw readings of a series-resistor impedance measurement into the
// small-signal Thiele/Small parameters. Stateless; never instantiated.
class TSCalculator
{
public:
    TSCalculator() = delete;

    // Voltage across a driver of impedance z fed with vApplied through rSeries;
    // 0 when rSeries + z <= 0. Same kind of reading (RMS or p-p) as vApplied.
    static double driverVoltage(double vApplied, double rSeries, double z);
    // False with the first failed check's text in `message`; on success
    // `message` is left as it was.
    static bool validateInputs(const DriverRecord& record, QString& message);
    // Fills the derived fields in place, skipping each one whose inputs are
    // missing. fLe, spl and Znom are written only when not already given.
    static void calculate(DriverRecord& record);
    // Sensitivity at 2.83 V from the 1 W / 1 m figure; 0 without spl or Re.
    static double spl283(const DriverRecord& record);

    // The origin masks of a record calculated from a measurement: Re and Dd
    // typed, every other tracked parameter calculated, whatever was filled.
    static constexpr qint64 kMeasuredOrigins = 0xdfe;
    static constexpr qint64 kMeasuredTyped = 0x201;
};
