#include "library/driverlistwidget.h"

void DriverListWidget::onImportCsv()
{
}

void DriverListWidget::onExportCsv()
{
}
