/*
 * Leaves wheel events unaccepted for the parent widget to handle.
 */
#include "ui/noscrollspinbox.h"

#include <QWheelEvent>

NoScrollSpinBox::NoScrollSpinBox(QWidget* parent)
    : FlexibleDoubleSpinBox(parent)
{ }

void NoScrollSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
