#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace korvantest {

// Painting a tall area spreads the raster fills over Qt's global thread pool.
// The application's destructor waits for those threads, but they are detached
// and go on unwinding for a moment after that; LeakSanitizer's scan at exit
// that stops them midway can crash inside the sanitizer itself. Returning
// from main only once the process is down to this thread keeps that scan off
// any half-ended thread.
inline void waitUntilOnlyThisThreadRuns()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    if (!tasks.exists())
        return;
    const QDeadlineTimer deadline(5000);
    while (tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1 && !deadline.hasExpired())
        QThread::msleep(1);
}

} // namespace korvantest

// A test main for widget tests: settings and data folders in test mode under
// a home folder of the test's own (so no user file is touched and test
// programs running side by side never share a settings file or database),
// the program's own names so QSettings and the database find the same store
// as the program, and the C locale so number texts do not depend on the machine.
#define KORVAN_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!home.isValid())                                                                                           \
            return 1;                                                                                                  \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QLocale::setDefault(QLocale::c());                                                                             \
        int status = 0;                                                                                                \
        {                                                                                                              \
            QApplication app(argc, argv);                                                                              \
            QApplication::setApplicationName(QStringLiteral("Korvan"));                                                \
            QApplication::setOrganizationName(QStringLiteral("Korvan"));                                               \
            TestClass tc;                                                                                              \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            status = QTest::qExec(&tc, argc, argv);                                                                    \
        }                                                                                                              \
        korvantest::waitUntilOnlyThisThreadRuns();                                                                     \
        return status;                                                                                                 \
    }
