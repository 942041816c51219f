/*
 * Leaves wheel events unaccepted, so Qt offers them to the parent widget.
 */
#include "ui/noscrollintspinbox.h"

#include <QWheelEvent>

NoScrollIntSpinBox::NoScrollIntSpinBox(QWidget* parent)
    : SelectOnClickSpinBox<QSpinBox>(parent)
{ }

void NoScrollIntSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
