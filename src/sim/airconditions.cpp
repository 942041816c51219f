/*
 * Loads and saves the air's temperature, humidity and pressure under three shared settings keys,
 * and derives the speed of sound from them.
 */
#include "sim/airconditions.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

const char* const kTemperatureKey = "env/temperatureC";
const char* const kHumidityKey = "env/humidityPct";
const char* const kPressureKey = "env/pressureHPa";

} // namespace

double storedFiniteDouble(const QSettings& settings, const char* key, double fallback)
{
    bool ok = false;
    const double value = settings.value(QLatin1String(key)).toDouble(&ok);
    // Text such as "nan" can convert successfully, and std::clamp would let NaN through, so
    // finiteness is tested here, before the callers clamp.
    return ok && std::isfinite(value) ? value : fallback;
}

AirConditions AirConditions::fromSettings(const QSettings& settings)
{
    AirConditions air;
    air.temperatureC = std::clamp(storedFiniteDouble(settings, kTemperatureKey, defaultTemperatureC), minTemperatureC,
                                  maxTemperatureC);
    air.humidityPct = std::clamp(storedFiniteDouble(settings, kHumidityKey, defaultHumidityPct), minHumidityPct,
                                 maxHumidityPct);
    air.pressureHPa = std::clamp(storedFiniteDouble(settings, kPressureKey, defaultPressureHPa), minPressureHPa,
                                 maxPressureHPa);
    return air;
}

void AirConditions::writeToSettings(QSettings& settings) const
{
    settings.setValue(QLatin1String(kTemperatureKey), temperatureC);
    settings.setValue(QLatin1String(kHumidityKey), humidityPct);
    settings.setValue(QLatin1String(kPressureKey), pressureHPa);
}

double AirConditions::speedOfSound() const
{
    // The leading :: is needed because the member hides the free function of the same name.
    return ::speedOfSound(temperatureC, humidityPct, pressureHPa);
}

double speedOfSound(double temperatureC, double humidityPct, double pressureHPa)
{
    // At 20 °C this is about 2339 Pa.
    const double saturation_Pa = 611.657 * std::exp(17.502 * temperatureC / (temperatureC + 240.97));
    // The factor 100 turns hPa into Pa. At 50 % and 1013.25 hPa the fraction is about 0.0115,
    // which gives roughly 343.3 m/s below.
    const double vapourFraction = (humidityPct / 100.0) * saturation_Pa / (100.0 * pressureHPa);
    return 331.3 * std::sqrt((temperatureC + 273.15) / 273.15) * std::sqrt(1.0 + 0.032 * vapourFraction);
}

bool isUsableSpeedOfSound(double c_mps)
{
    return std::isfinite(c_mps) && c_mps > 0.0;
}
