#include "ui/wheelwhenfocusedintspinbox.h"

#include <QWheelEvent>

WheelWhenFocusedIntSpinBox::WheelWhenFocusedIntSpinBox(QWidget* parent)
    : SelectOnClickSpinBox<QSpinBox>(parent)
{
    // See WheelWhenFocusedSpinBox: the wheel must not give the focus itself.
    setFocusPolicy(Qt::StrongFocus);
}

void WheelWhenFocusedIntSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QAbstractSpinBox::wheelEvent(event);
    else
        event->ignore();
}
