/*
 * Supplies box models, a relative tolerance check and a windowless main() to the simulation tests.
 * The box builders start from driverOnly() and add chambers, so changing a driver value there
 * moves the results of all three. Models are returned by value, so a test can alter its own.
 * SIM_COMPARE_REL evaluates its arguments once, and on failure QVERIFY2 returns from the enclosing
 * function, so it belongs directly in a test function. SIM_TEST_MAIN calls setlocale() after
 * creating the application because on Unix that constructor applies the user's locale.
 */
#pragma once

// Shared fixtures of the simulation tests. The models match DRV, VENTED, BP4
// and BP6 of reference_values.py, which prints the expected values quoted in
// the tests.

#include "sim/boxmodel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#include <clocale>
#include <cmath>

namespace simtest {

inline BoxModel driverOnly()
{
    BoxModel m;
    m.fs = 30.0;
    m.Qms = 4.0;
    m.Qes = 0.4;
    // Qts = Qms·Qes/(Qms + Qes) = 1.6/4.4 = 0.364, so it has to change together with the two
    // values above.
    m.Qts = 4.0 * 0.4 / 4.4;
    m.Re = 6.0;
    m.mms_g = 60.0;
    m.BL = 10.0;
    m.Sd_cm2 = 500.0;
    m.Vas_L = 80.0;
    return m;
}

inline BoxModel vented()
{
    BoxModel m = driverOnly();
    m.encType = EncType::Vented;
    m.volumeL = 50.0;
    m.fb = 32.0;
    m.QL = 7.0;
    m.portWidth_mm = 75.0;
    return m;
}

inline BoxModel bandpass4()
{
    BoxModel m = driverOnly();
    m.encType = EncType::Bandpass4;
    m.volumeL = 30.0;
    m.fb = 35.0;
    m.volumeFront_L = 40.0;
    m.fbFront = 60.0;
    m.portFrontWidth_mm = 100.0;
    return m;
}

inline BoxModel bandpass6()
{
    BoxModel m = driverOnly();
    m.encType = EncType::Bandpass6;
    m.volumeL = 40.0;
    m.fb = 40.0;
    m.volumeFront_L = 30.0;
    m.fbFront = 80.0;
    return m;
}

inline bool relClose(double actual, double expected, double rel)
{
    // The tolerance scales with the expected value, so an expected 0 accepts nothing but 0; a test
    // that can expect 0 has to shift both sides, for example by adding 1. A NaN on either side
    // makes the comparison false and fails the test.
    return std::fabs(actual - expected) <= rel * std::fabs(expected);
}

} // namespace simtest

// Lets QTest::addColumn and QFETCH carry a whole BoxModel in a data row. It has to stay outside
// the namespace, since the macro specialises a Qt template.
Q_DECLARE_METATYPE(BoxModel)

#define SIM_COMPARE_REL(actual, expected, rel)                                                                         \
    do {                                                                                                               \
        const double a_ = (actual), e_ = (expected);                                                                   \
        QVERIFY2(simtest::relClose(a_, e_, rel), qPrintable(QStringLiteral("%1 = %2, expected %3 (rel %4)")            \
                                                                .arg(QStringLiteral(#actual))                          \
                                                                .arg(a_, 0, 'g', 15)                                   \
                                                                .arg(e_, 0, 'g', 15)                                   \
                                                                .arg(rel)));                                           \
    } while (false)

// Tests run without a window, with a fixed C locale and with test-mode paths
// so no user file is touched.
#define SIM_TEST_MAIN(TestClass)                                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QLocale::setDefault(QLocale::c());                                                                             \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QCoreApplication app(argc, argv);                                                                              \
        std::setlocale(LC_ALL, "C");                                                                                   \
        TestClass tc;                                                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
