#include "enclosure/enclosurewidget.h"

void EnclosureWidget::clearFields() {}
void EnclosureWidget::updateParamWarnings() {}
