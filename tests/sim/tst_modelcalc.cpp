#include "sim/boxmodel.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"
#include "consistentdriver.h"
#include "simtest.h"

#include <cmath>

using namespace simtest;

namespace {

// The driver's own reference efficiency, by hand:
// 4π²·30³·0.080 / (344³·0.4) = 0.0052369469.
constexpr double kDriverEta0 = 0.005236946881041384;

// Results of an earlier recalculation, as a model carries them until the
// next one.
BoxModel withEarlierResults(BoxModel m)
{
    m.alpha = 1.25;
    m.systemFc = 99.0;
    m.systemQtc = 0.9;
    m.f3dB = 77.0;
    m.eta0 = 0.5;
    m.sensitivityDb = 90.0;
    m.bpFLow = 11.0;
    m.bpFHigh = 222.0;
    m.rippleDb = 3.3;
    m.bpRefSplDb = 94.4;
    m.portF2H = 555.0;
    return m;
}

void verifyBandpassResultsKept(const BoxModel& m)
{
    QCOMPARE(m.bpFLow, 11.0);
    QCOMPARE(m.bpFHigh, 222.0);
    QCOMPARE(m.rippleDb, 3.3);
    QCOMPARE(m.bpRefSplDb, 94.4);
    QCOMPARE(m.portF2H, 555.0);
}

} // namespace

class TstModelCalc : public QObject
{
    Q_OBJECT

private slots:
    void init() { pp::g_C = 344.0; }

    void addedMass_data();
    void addedMass();
    void isobaricPairs_data();
    void isobaricPairs();
    void recalculatedResults_data();
    void recalculatedResults();
    void sealedCornerFollowsQtc_data();
    void sealedCornerFollowsQtc();
    void infiniteBaffleNeedsNoVolume();
    void missingDriverDataClearsCommonResults_data();
    void missingDriverDataClearsCommonResults();
    void missingPortedDataClearsOnlyItsCorner();
    void speedOfSoundEntersEfficiency();
};

void TstModelCalc::addedMass_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("Qms");
    QTest::addColumn<double>("Qes");
    QTest::addColumn<double>("Qts");
    QTest::addColumn<double>("mms");

    const BoxModel d = driverOnly();
    const double r2 = std::sqrt(2.0);
    BoxModel same = d;
    same.addedMass_g = 60.0; // a = M: k = √2
    QTest::newRow("mass doubled") << same << 30.0 / r2 << 4.0 * r2 << 0.4 * r2 << (4.0 * r2 * 0.4 * r2) / (4.4 * r2)
                                  << 120.0;
    BoxModel noQms = same;
    noQms.Qms = 0.0;
    noQms.Qts = 0.33;
    QTest::newRow("no Qms keeps Qts") << noQms << 30.0 / r2 << 0.0 << 0.4 * r2 << 0.33 << 120.0;
    BoxModel none = d;
    QTest::newRow("no added mass") << none << 30.0 << 4.0 << 0.4 << d.Qts << 60.0;
    BoxModel noMms = d;
    noMms.mms_g = 0.0;
    noMms.addedMass_g = 20.0;
    QTest::newRow("no moving mass") << noMms << 30.0 << 4.0 << 0.4 << d.Qts << 0.0;
}

void TstModelCalc::addedMass()
{
    QFETCH(BoxModel, model);
    QFETCH(double, fs);
    QFETCH(double, Qms);
    QFETCH(double, Qes);
    QFETCH(double, Qts);
    QFETCH(double, mms);
    model.alpha = 1.25; // results travel with the copy
    const BoxModel e = withEffectiveMass(model);
    SIM_COMPARE_REL(e.fs, fs, 1e-14);
    SIM_COMPARE_REL(e.Qms, Qms, 1e-14);
    SIM_COMPARE_REL(e.Qes, Qes, 1e-14);
    SIM_COMPARE_REL(e.Qts, Qts, 1e-14);
    QCOMPARE(e.mms_g, mms);
    QCOMPARE(e.addedMass_g, 0.0);
    QCOMPARE(e.Vas_L, model.Vas_L);
    QCOMPARE(e.Re, model.Re);
    QCOMPARE(e.BL, model.BL);
    QCOMPARE(e.alpha, 1.25);
}

void TstModelCalc::isobaricPairs_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("BL");
    QTest::newRow("parallel") << int(WiringMode::Parallel) << 3.0 << 10.0;
    QTest::newRow("series") << int(WiringMode::Series) << 12.0 << 20.0;
    QTest::newRow("separate") << int(WiringMode::Separate) << 12.0 << 20.0;
}

void TstModelCalc::isobaricPairs()
{
    QFETCH(int, wiring);
    QFETCH(double, Re);
    QFETCH(double, BL);
    BoxModel m = driverOnly();
    m.mounting = Mounting::Isobaric;
    m.numDrivers = 2;
    m.wiringMode = wiring;
    m.pe_W = 150.0;
    m.addedMass_g = 60.0;
    const BoxModel e = effectiveModel(m);
    // Added mass first (fs / √2, mass 120 g), then the pair (mass ×2).
    SIM_COMPARE_REL(e.fs, 30.0 / std::sqrt(2.0), 1e-14);
    QCOMPARE(e.mms_g, 240.0);
    QCOMPARE(e.Vas_L, 40.0);
    QCOMPARE(e.pe_W, 300.0);
    QCOMPARE(e.Re, Re);
    QCOMPARE(e.BL, BL);
    QCOMPARE(e.numDrivers, 2);
    QCOMPARE(e.wiringMode, wiring);
    QCOMPARE(e.mounting, int(Mounting::Normal));
    QCOMPARE(e.addedMass_g, 0.0);
}

// Expected values: reference_values.py, "recalculation" (and "vented fb 800").
// The sealed row is also plain by hand: k = √(80/60), fs' = 30/k, alpha =
// 80/40 = 2, so Fc = 30/k·√3 = 45 Hz and Qtc = (4·0.4/4.4)·k·√3 = 8/11. The
// isobaric sealed row by hand: Vas 40 L on 40 L (alpha 1), Fc = 30·√2, Qtc = (4/11)·√2,
// eta0 half the driver's; f3dB from the closed form of the test below. Rows
// that start with earlier results show that every common result is rewritten,
// that a closed or vented box keeps the bandpass results and the port
// harmonic, and that a bandpass rewrites its own.
void TstModelCalc::recalculatedResults_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("f3");
    QTest::addColumn<double>("eta0");
    QTest::addColumn<double>("sens");
    QTest::addColumn<double>("bpLow");
    QTest::addColumn<double>("bpHigh");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("bpRef");

    BoxModel sealedMass = driverOnly();
    sealedMass.volumeL = 40.0;
    sealedMass.addedMass_g = 20.0;
    QTest::newRow("sealed with added mass") << sealedMass << 2.0 << 45.0 << 8.0 / 11.0 << 43.786797765
                                            << 0.00294578262059 << 86.7120069561 << 0.0 << 0.0 << 0.0 << 0.0;

    BoxModel sealedIso = withEarlierResults(driverOnly());
    sealedIso.volumeL = 40.0;
    sealedIso.mounting = Mounting::Isobaric;
    const double fcIso = 30.0 * std::sqrt(2.0), qIso = 4.0 / 11.0 * std::sqrt(2.0);
    const double xIso = 1.0 / (qIso * qIso) - 2.0;
    QTest::newRow("sealed isobaric pair")
        << sealedIso << 1.0 << fcIso << qIso << fcIso * std::sqrt((xIso + std::sqrt(xIso * xIso + 4.0)) / 2.0)
        << kDriverEta0 / 2.0 << 10.0 * std::log10(kDriverEta0 / 2.0) + 112.02 << 11.0 << 222.0 << 3.3 << 94.4;

    QTest::newRow("vented") << vented() << 1.6 << 32.0 << 0.0 << 44.8751188811 << kDriverEta0 << 89.2107816882 << 0.0
                            << 0.0 << 0.0 << 0.0;
    // Qts 0.21 in 400 L at 20 Hz: a peak near fb, then 3-5 dB down from 25
    // to 80 Hz. One bisection over 1..500 Hz stopped at the peak (18.5 Hz);
    // f3 is where the response last comes within 3 dB of the 1 kHz level.
    BoxModel sag = consistentDriver(EncType::Vented, 0.21, 112.5, 20.0);
    sag.volumeL = 400.0;
    sag.fb = 20.0;
    QTest::newRow("vented that sags") << sag << 0.28125 << 20.0 << 0.0 << 78.9857925997 << 0.00398174215241
                                      << 88.0207313279 << 0.0 << 0.0 << 0.0 << 0.0;
    // Tuned to 800 Hz the response at 500 Hz is 0.2401 × the one at 1 kHz,
    // below the -3 dB level, so no corner is searched.
    BoxModel ventedHigh = withEarlierResults(vented());
    ventedHigh.fb = 800.0;
    QTest::newRow("vented, 500 Hz already below -3 dB")
        << ventedHigh << 1.6 << 800.0 << 0.0 << 0.0 << kDriverEta0 << 89.2107816882 << 11.0 << 222.0 << 3.3 << 94.4;
    // The ripple is the dip between the passband's outer maxima (the two
    // edges at -3 dB no longer count), 0 with a single maximum.
    QTest::newRow("4th-order bandpass, two maxima")
        << bandpass4() << 0.0 << 60.0 << 0.0 << 39.0700268977 << kDriverEta0 << 89.2107816882 << 39.0700268977
        << 115.881531482 << 2.30396480181 << 92.9236193004;
    BoxModel bp4OnePeak = bandpass4();
    bp4OnePeak.fbFront = 50.0;
    QTest::newRow("4th-order bandpass, one maximum")
        << bp4OnePeak << 0.0 << 50.0 << 0.0 << 33.4409620158 << kDriverEta0 << 89.2107816882 << 33.4409620158
        << 51.0745462344 << 0.0 << 90.472667092;

    BoxModel bp6Iso = withEarlierResults(bandpass6());
    bp6Iso.mounting = Mounting::Isobaric;
    bp6Iso.wiringMode = WiringMode::Parallel;
    bp6Iso.numDrivers = 2;
    QTest::newRow("6th-order bandpass, two isobaric pairs in parallel")
        << bp6Iso << 0.0 << 80.0 << 0.0 << 51.2323358084 << kDriverEta0 << 89.2107816882 << 51.2323358084
        << 125.932004004 << 3.43063406182 << 97.1592898875;
}

void TstModelCalc::recalculatedResults()
{
    QFETCH(BoxModel, model);
    QFETCH(double, alpha);
    QFETCH(double, fc);
    QFETCH(double, qtc);
    QFETCH(double, f3);
    QFETCH(double, eta0);
    QFETCH(double, sens);
    QFETCH(double, bpLow);
    QFETCH(double, bpHigh);
    QFETCH(double, ripple);
    QFETCH(double, bpRef);
    const BoxModel before = model;
    recalculateModel(model);
    auto check = [](double actual, double expected, const char* what) {
        if (expected == 0.0)
            QVERIFY2(actual == 0.0, what);
        else
            QVERIFY2(relClose(actual, expected, 1e-8), qPrintable(QStringLiteral("%1 = %2, expected %3")
                                                                      .arg(QLatin1String(what))
                                                                      .arg(actual, 0, 'g', 12)
                                                                      .arg(expected, 0, 'g', 12)));
    };
    check(model.alpha, alpha, "alpha");
    check(model.systemFc, fc, "systemFc");
    check(model.systemQtc, qtc, "systemQtc");
    check(model.f3dB, f3, "f3dB");
    check(model.eta0, eta0, "eta0");
    check(model.sensitivityDb, sens, "sensitivityDb");
    check(model.bpFLow, bpLow, "bpFLow");
    check(model.bpFHigh, bpHigh, "bpFHigh");
    check(model.rippleDb, ripple, "rippleDb");
    check(model.bpRefSplDb, bpRef, "bpRefSplDb");
    // The stored design is untouched: the effective copy is thrown away.
    QCOMPARE(model.fs, before.fs);
    QCOMPARE(model.mms_g, before.mms_g);
    QCOMPARE(model.Vas_L, before.Vas_L);
    QCOMPARE(model.addedMass_g, before.addedMass_g);
    QCOMPARE(model.mounting, before.mounting);
    QCOMPARE(model.portF2H, before.portF2H);
}

// -3 dB point of the second-order high-pass, by hand:
// √((x + √(x² + 4))/2) with x = 1/Q² - 2.
void TstModelCalc::sealedCornerFollowsQtc_data()
{
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("ratio");
    QTest::newRow("Butterworth") << 1.0 / std::sqrt(2.0) << 1.0;
    QTest::newRow("Q 0.5") << 0.5 << 1.5537739740300374;
    QTest::newRow("Q 1.0") << 1.0 << 0.7861513777574233;
}

void TstModelCalc::sealedCornerFollowsQtc()
{
    QFETCH(double, qtc);
    QFETCH(double, ratio);
    BoxModel m = driverOnly();
    m.volumeL = m.Vas_L; // alpha 1, k = √2
    m.Qts = qtc / std::sqrt(2.0);
    recalculateModel(m);
    SIM_COMPARE_REL(m.systemQtc, qtc, 1e-14);
    SIM_COMPARE_REL(m.f3dB, ratio * m.systemFc, 1e-12);
}

// By hand: x = 1/Qts² - 2 = 5.5625, f3 = 30·√((x + √(x² + 4))/2) = 71.85493 Hz.
void TstModelCalc::infiniteBaffleNeedsNoVolume()
{
    BoxModel m = withEarlierResults(driverOnly());
    m.encType = EncType::InfiniteBaffle;
    m.volumeL = 0.0;
    recalculateModel(m);
    QCOMPARE(m.alpha, 0.0);
    QCOMPARE(m.systemFc, 30.0);
    QCOMPARE(m.systemQtc, m.Qts);
    SIM_COMPARE_REL(m.f3dB, 71.85493396339524, 1e-12);
    SIM_COMPARE_REL(m.eta0, kDriverEta0, 1e-12);
    verifyBandpassResultsKept(m);
}

void TstModelCalc::missingDriverDataClearsCommonResults_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel noQes = bandpass6();
    noQes.Qes = 0.0;
    BoxModel noVas = vented();
    noVas.Vas_L = 0.0;
    BoxModel noVolume = driverOnly();
    noVolume.volumeL = 0.0;
    BoxModel noFs = bandpass4();
    noFs.fs = 0.0;
    QTest::newRow("bandpass without Qes") << noQes;
    QTest::newRow("vented without Vas") << noVas;
    QTest::newRow("sealed without volume") << noVolume;
    QTest::newRow("bandpass without fs") << noFs;
}

// The six common results go to 0; the bandpass results and portF2H keep
// what they held.
void TstModelCalc::missingDriverDataClearsCommonResults()
{
    QFETCH(BoxModel, model);
    model = withEarlierResults(model);
    recalculateModel(model);
    QCOMPARE(model.alpha, 0.0);
    QCOMPARE(model.systemFc, 0.0);
    QCOMPARE(model.systemQtc, 0.0);
    QCOMPARE(model.f3dB, 0.0);
    QCOMPARE(model.eta0, 0.0);
    QCOMPARE(model.sensitivityDb, 0.0);
    verifyBandpassResultsKept(model);
}

void TstModelCalc::missingPortedDataClearsOnlyItsCorner()
{
    BoxModel v = withEarlierResults(vented());
    v.QL = 0.0;
    recalculateModel(v);
    QCOMPARE(v.f3dB, 0.0);
    QCOMPARE(v.systemFc, 32.0);
    SIM_COMPARE_REL(v.alpha, 1.6, 1e-14);
    SIM_COMPARE_REL(v.eta0, kDriverEta0, 1e-12);
    verifyBandpassResultsKept(v);

    BoxModel b = withEarlierResults(bandpass6());
    b.QLFront = 0.0;
    recalculateModel(b);
    QCOMPARE(b.alpha, 0.0);
    QCOMPARE(b.systemFc, 80.0);
    QCOMPARE(b.systemQtc, 0.0);
    QCOMPARE(b.f3dB, 0.0);
    QCOMPARE(b.bpFLow, 0.0);
    QCOMPARE(b.bpFHigh, 0.0);
    QCOMPARE(b.rippleDb, 0.0);
    QCOMPARE(b.bpRefSplDb, 0.0);
    QCOMPARE(b.portF2H, 555.0);
    SIM_COMPARE_REL(b.eta0, kDriverEta0, 1e-12);
}

// eta0 scales with 1/c³: 0.0052369469·(344/343)³ = 0.0052828848 (by hand).
void TstModelCalc::speedOfSoundEntersEfficiency()
{
    BoxModel at344 = vented();
    recalculateModel(at344);
    pp::g_C = 343.0;
    BoxModel at343 = vented();
    recalculateModel(at343);
    SIM_COMPARE_REL(at343.eta0, 0.005282884750885596, 1e-12);
    QVERIFY(std::fabs(at343.f3dB - at344.f3dB) > 1e-6);
}

SIM_TEST_MAIN(TstModelCalc)
#include "tst_modelcalc.moc"
