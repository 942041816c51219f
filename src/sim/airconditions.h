#pragma once

class QSettings;

// The air in which the enclosures are simulated. The speed of sound that the
// simulation uses is computed from it; the limits are those the user can set.
struct AirConditions
{
    static constexpr double defaultTemperatureC = 20.0;
    static constexpr double defaultHumidityPct = 50.0;
    static constexpr double defaultPressureHPa = 1013.25;

    static constexpr double minTemperatureC = -40.0;
    static constexpr double maxTemperatureC = 60.0;
    static constexpr double minHumidityPct = 0.0;
    static constexpr double maxHumidityPct = 100.0;
    static constexpr double minPressureHPa = 800.0;
    static constexpr double maxPressureHPa = 1100.0;

    double temperatureC = defaultTemperatureC;
    double humidityPct = defaultHumidityPct;
    double pressureHPa = defaultPressureHPa;

    // The stored conditions, each clamped into its limits; a missing key, or
    // one that holds no finite number, gives the default.
    static AirConditions fromSettings(const QSettings& settings);
    void writeToSettings(QSettings& settings) const;

    // In m/s.
    double speedOfSound() const;
};

// T in °C, RH in %, p in hPa; result in m/s. Humid air is faster: the water
// vapour's molar fraction comes from the saturation pressure at T.
double speedOfSound(double temperatureC, double humidityPct, double pressureHPa);

// Only such a value may reach the simulation: anything else would turn every
// result into NaN or infinity.
bool isUsableSpeedOfSound(double c_mps);

// A stored number, or `fallback` when the key is missing or holds no finite number.
double storedFiniteDouble(const QSettings& settings, const char* key, double fallback);
