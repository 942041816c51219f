#include "app/mainwindow.h"

// The Advanced Settings dialog and the start-up application of the stored
// air conditions and plot ranges are built here; until then the enclosure
// page keeps its defaults.
void MainWindow::applyStoredEnvironment() {}

void MainWindow::showAdvancedSettings() {}
