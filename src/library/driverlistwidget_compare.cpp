#include "library/driverlistwidget.h"

void DriverListWidget::onCompareClicked()
{
}
