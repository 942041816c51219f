/*
 * Checks for a display problem before constructing QApplication, which aborts without a usable
 * display, then configures the application before the main window is built.
 */
#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QString problem = displayProblem(QString::fromLocal8Bit(argc > 0 ? argv[0] : "korvan"));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    configureApplication(app);

    MainWindow window;
    window.show();
    return app.exec();
}
