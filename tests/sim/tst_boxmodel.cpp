/*
 * Pins the values a default-constructed BoxModel holds, so a changed initialiser shows up here.
 * One const model is built and its fields are read back in turn; the first mismatch ends the test,
 * because QCOMPARE returns from the function it stands in.
 */
#include "sim/boxmodel.h"
#include "simtest.h"

class TstBoxModel : public QObject
{
    Q_OBJECT

private slots:
    void newRecordHasTheDesignDefaults();
};

// A new model starts from these values wherever one is created; everything
// not named with another default is 0, false or empty.
void TstBoxModel::newRecordHasTheDesignDefaults()
{
    const BoxModel m;
    QVERIFY(m.name.isEmpty());
    // True here, whereas a model read from an empty JSON object gets false; tst_boxmodelio.cpp
    // pins that side, so the two defaults must not be merged.
    QCOMPARE(m.autoName, true);
    // The unset id is -1, which keeps 0 distinguishable from "no id set".
    QCOMPARE(m.driverId, -1);
    for (double v : {m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2})
        QCOMPARE(v, 0.0);

    QCOMPARE(m.encType, 0);
    QCOMPARE(m.volumeL, 40.0);
    QCOMPARE(m.fb, 35.0);
    QCOMPARE(m.QL, 7.0);
    QCOMPARE(m.volumeFront_L, 40.0);
    QCOMPARE(m.fbFront, 60.0);
    QCOMPARE(m.QLFront, 7.0);

    QCOMPARE(m.portFrontShape, 0);
    QCOMPARE(m.portFrontWidth_mm, 75.0);
    QCOMPARE(m.portFrontHeight_mm, 50.0);
    QCOMPARE(m.portFrontWalls, 0);
    QCOMPARE(m.numPortsFront, 1);
    QCOMPARE(m.portFrontWallThick_mm, 3.0);
    QCOMPARE(m.portFrontInsertDepth_mm, 0.0);
    QCOMPARE(m.portFrontExtraSurfArea_cm2, 0.0);
    QCOMPARE(m.portFrontFlare, 0);

    QCOMPARE(m.portShape, 0);
    QCOMPARE(m.portWidth_mm, 75.0);
    QCOMPARE(m.portHeight_mm, 50.0);
    QCOMPARE(m.portWalls, 0);
    QCOMPARE(m.numPorts, 1);
    QCOMPARE(m.portWallThick_mm, 3.0);
    QCOMPARE(m.portInsertDepth_mm, 0.0);
    QCOMPARE(m.portExtraSurfArea_cm2, 0.0);
    QCOMPARE(m.portFlare, 0);

    QCOMPARE(m.numDrivers, 1);
    QCOMPARE(m.mounting, 0);
    QCOMPARE(m.wiringMode, 0);
    QCOMPARE(m.isDVC, false);
    QCOMPARE(m.dvcWiring, 0);
    for (double v : {m.xmax_mm, m.xlim_mm, m.pe_W, m.addedMass_g})
        QCOMPARE(v, 0.0);
    QCOMPARE(m.hpfOrder, 0);
    QCOMPARE(m.hpfFreq, 20.0);

    for (double v : {m.alpha, m.systemFc, m.systemQtc, m.f3dB, m.eta0, m.sensitivityDb, m.portF2H, m.bpFLow, m.bpFHigh,
                     m.rippleDb, m.bpRefSplDb})
        QCOMPARE(v, 0.0);

    // An invalid QColor is not the same as black: the test needs the colour unset, not merely
    // dark.
    QVERIFY(!m.color.isValid());
    QCOMPARE(m.visible, true);
}

SIM_TEST_MAIN(TstBoxModel)
#include "tst_boxmodel.moc"
