/*
 * Tests what the program does before and as its first window appears: how a missing display is
 * reported and how titles read. The display test runs once per table row, sets three environment
 * variables, calls the free function displayProblem and compares its text, an empty one meaning
 * that the program can start. The title test calls configureApplication before it builds a
 * MainWindow, because the names set there are what it then checks.
 */
#include "app/startup.h"
#include "app/mainwindow.h"
#include "support/testmain.h"

#include <QLibrary>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void displayProblem_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QString>("reason"); // empty: the program starts
        QTest::newRow("no display at all")
            << QByteArray() << QByteArray() << QByteArray() << "DISPLAY and WAYLAND_DISPLAY are not set";
        // Over ssh without X forwarding: the variable is set, nobody answers.
        QTest::newRow("display that does not answer") << QByteArray() << QByteArray(":4711") << QByteArray()
                                                      << "DISPLAY is \":4711\", but no X server answers there";
        // Naming xcb outranks the Wayland variable: wayland-0 is set, yet the X display is the one
        // reported.
        QTest::newRow("xcb chosen by hand") << QByteArray("xcb") << QByteArray(":4711") << QByteArray("wayland-0")
                                            << "DISPLAY is \":4711\", but no X server answers there";
        QTest::newRow("wayland session") << QByteArray() << QByteArray() << QByteArray("wayland-0") << QString();
        QTest::newRow("offscreen chosen by hand")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << QString();
    }
    void displayProblem()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QString, reason);
        // Rows with a DISPLAY need libxcb to find out whether a server answers; rows without one
        // run even where it is not installed.
        if (!display.isEmpty() && !QLibrary(QStringLiteral("xcb"), 1).load())
            QSKIP("libxcb is not installed");
        const QByteArray kept = qgetenv("QT_QPA_PLATFORM");
        // An empty value removes the variable, so the first row runs with all three unset.
        const auto set = [](const char* name, const QByteArray& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        // Without the leading :: the name would mean this test slot.
        const QString problem = ::displayProblem(QStringLiteral("build/korvan"));
        // Put back before comparing, since a failing QCOMPARE leaves the slot at once.
        qputenv("QT_QPA_PLATFORM", kept);
        if (reason.isEmpty())
            QCOMPARE(problem, QString());
        else
            QCOMPARE(problem, QStringLiteral("Korvan is a desktop program and no graphical display was found (%1).\n"
                                             "Start it from a desktop session, or try: xvfb-run build/korvan\n"
                                             "(xvfb-run comes with the xvfb package: apt-get install xvfb)")
                                  .arg(reason));
    }

    // The platform adds the application's display name to every title it
    // shows unless the title already ends with it; the program sets none, so
    // each title reads once, as written.
    void titlesReadOnce()
    {
        configureApplication(*qApp);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Korvan"));
        // Qt falls back to the application name when no display name is set.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvan – Thiele/Small Parameter Manager"));
    }
};

KORVAN_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
