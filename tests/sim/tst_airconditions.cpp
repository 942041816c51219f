/*
 * Checks the speed of sound formula, the reading and writing of air conditions in settings, and
 * the test for a usable speed. The formula is compared with independently computed values, and the
 * AirConditions member with the free function. Settings tests go through settingsWith(), which
 * refills one INI file in a temporary directory, so they never depend on what an earlier row
 * stored.
 */
#include "sim/airconditions.h"

#include "simtest.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Values = QMap<QString, QVariant>;

} // namespace

class TestAirConditions : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, which main() keeps until all tests have run; the directory
    // and its INI file are then removed with it.
    QTemporaryDir dir;

    // A settings file of this test's own, holding `values`.
    std::unique_ptr<QSettings> settingsWith(const Values& values)
    {
        auto settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("air.ini")), QSettings::IniFormat);
        // Every call opens the same file, so keys left by an earlier row would otherwise show up
        // in rows that leave them out, such as "one key only".
        settings->clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            settings->setValue(it.key(), it.value());
        return settings;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void speedOfSound_data();
    void speedOfSound();
    void fromSettings_data();
    void fromSettings();
    void writeToSettings();
    void usableSpeedOfSound_data();
    void usableSpeedOfSound();
};

// Expected values from this script (Python 3), an independent transcription
// of the formula:
//   import math
//   def c(T, RH, p):
//       ps = 611.657 * math.exp(17.502 * T / (T + 240.97))
//       h = (RH / 100) * ps / (100 * p)
//       return 331.3 * math.sqrt((T + 273.15) / 273.15) * math.sqrt(1 + 0.032 * h)
void TestAirConditions::speedOfSound_data()
{
    QTest::addColumn<double>("temperatureC");
    QTest::addColumn<double>("humidityPct");
    QTest::addColumn<double>("pressureHPa");
    QTest::addColumn<double>("expected");
    // Traced: at 20 °C ps is about 2339 Pa, so h = 0.5·2339/101325 = 0.01154. The humidity factor
    // √(1 + 0.032·h) is then 1.000185, which lifts the dry 343.215 m/s to 343.278.
    QTest::newRow("defaults") << 20.0 << 50.0 << 1013.25 << 343.27799911133707;
    // Both square roots are 1 here, which leaves the bare constant.
    QTest::newRow("dry air at 0 °C") << 0.0 << 0.0 << 1013.25 << 331.3;
    QTest::newRow("dry air at 20 °C") << 20.0 << 0.0 << 1013.25 << 343.21462268256795;
    QTest::newRow("coldest, dry, lowest pressure") << -40.0 << 0.0 << 800.0 << 306.08253062487097;
    QTest::newRow("hottest, saturated, lowest pressure") << 60.0 << 100.0 << 800.0 << 367.34498712089334;
    QTest::newRow("humid summer") << 35.0 << 90.0 << 950.0 << 352.1861132365866;
    QTest::newRow("frost, high pressure") << -10.0 << 30.0 << 1100.0 << 325.18309009876407;
}

void TestAirConditions::speedOfSound()
{
    QFETCH(double, temperatureC);
    QFETCH(double, humidityPct);
    QFETCH(double, pressureHPa);
    QFETCH(double, expected);
    // The leading :: is required: inside this class the plain name finds the test slot, which
    // takes no arguments.
    const double c = ::speedOfSound(temperatureC, humidityPct, pressureHPa);
    QVERIFY2(std::abs(c - expected) < 1e-9, qPrintable(QString::number(c, 'g', 17)));
    AirConditions air;
    air.temperatureC = temperatureC;
    air.humidityPct = humidityPct;
    air.pressureHPa = pressureHPa;
    QCOMPARE(air.speedOfSound(), c);
}

void TestAirConditions::fromSettings_data()
{
    // The alias is needed because QFETCH is a macro, and the comma in QMap<QString, QVariant>
    // would split its argument in two.
    QTest::addColumn<Values>("stored");
    QTest::addColumn<double>("temperatureC");
    QTest::addColumn<double>("humidityPct");
    QTest::addColumn<double>("pressureHPa");
    QTest::newRow("nothing stored") << Values{} << 20.0 << 50.0 << 1013.25;
    QTest::newRow("stored values") << Values{{"env/temperatureC", 35.0},
                                             {"env/humidityPct", 90.0},
                                             {"env/pressureHPa", 950.0}}
                                   << 35.0 << 90.0 << 950.0;
    QTest::newRow("numbers as text") << Values{{"env/temperatureC", "-5.5"},
                                               {"env/humidityPct", "12"},
                                               {"env/pressureHPa", "1001"}}
                                     << -5.5 << 12.0 << 1001.0;
    // Hand-edited files: values outside the dialog's limits are clamped into them.
    QTest::newRow("above the limits") << Values{{"env/temperatureC", 500.0},
                                                {"env/humidityPct", 250.0},
                                                {"env/pressureHPa", 5000.0}}
                                      << 60.0 << 100.0 << 1100.0;
    QTest::newRow("below the limits") << Values{{"env/temperatureC", -300.0},
                                                {"env/humidityPct", -20.0},
                                                {"env/pressureHPa", 0.0}}
                                      << -40.0 << 0.0 << 800.0;
    QTest::newRow("no numbers") << Values{{"env/temperatureC", "nan"},
                                          {"env/humidityPct", "inf"},
                                          {"env/pressureHPa", "warm"}}
                                << 20.0 << 50.0 << 1013.25;
    // A stored 0 is a real value, not a sign of a missing key, and each missing key gets its own
    // default.
    QTest::newRow("one key only") << Values{{"env/humidityPct", 0.0}} << 20.0 << 0.0 << 1013.25;
}

void TestAirConditions::fromSettings()
{
    QFETCH(Values, stored);
    QFETCH(double, temperatureC);
    QFETCH(double, humidityPct);
    QFETCH(double, pressureHPa);
    const AirConditions air = AirConditions::fromSettings(*settingsWith(stored));
    QCOMPARE(air.temperatureC, temperatureC);
    QCOMPARE(air.humidityPct, humidityPct);
    QCOMPARE(air.pressureHPa, pressureHPa);
}

void TestAirConditions::writeToSettings()
{
    auto settings = settingsWith({{"env/other", 1}});
    AirConditions air;
    air.temperatureC = 25.5;
    air.humidityPct = 60.0;
    air.pressureHPa = 990.5;
    air.writeToSettings(*settings);
    // The exact list shows that writing adds three keys and leaves the unrelated env/other in
    // place.
    QCOMPARE(settings->allKeys(), (QStringList{"env/humidityPct", "env/other", "env/pressureHPa", "env/temperatureC"}));
    QCOMPARE(settings->value("env/temperatureC").toDouble(), 25.5);
    QCOMPARE(settings->value("env/humidityPct").toDouble(), 60.0);
    QCOMPARE(settings->value("env/pressureHPa").toDouble(), 990.5);
}

void TestAirConditions::usableSpeedOfSound_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<bool>("usable");
    QTest::newRow("room air") << 343.28 << true;
    // There is no lower limit of plausibility: any finite value above zero counts as usable.
    QTest::newRow("tiny but positive") << 1e-300 << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("negative") << -343.0 << false;
    // Comparisons with NaN are false, so a check that only rejected c <= 0 would let it through;
    // infinity would pass such a check too.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
}

void TestAirConditions::usableSpeedOfSound()
{
    QFETCH(double, c);
    QFETCH(bool, usable);
    QCOMPARE(isUsableSpeedOfSound(c), usable);
}

SIM_TEST_MAIN(TestAirConditions)
#include "tst_airconditions.moc"
