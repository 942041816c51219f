#include "app/mainwindow.h"

// The About dialog is built here.
void MainWindow::showAbout() {}
