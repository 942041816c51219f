#pragma once

#include <QString>

class QApplication;

// Why the program cannot show a window, as a message for the terminal, or
// empty when a display is there. Must run before the application object is
// made: Qt aborts when its platform plugin finds no display. `program` is
// the path the program was started by, for the xvfb-run hint.
QString displayProblem(const QString& program);

// Names, icon, style, theme and font of the application, as the program
// starts with them.
void configureApplication(QApplication& app);
