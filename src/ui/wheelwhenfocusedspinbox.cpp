#include "ui/wheelwhenfocusedspinbox.h"

#include <QWheelEvent>

WheelWhenFocusedSpinBox::WheelWhenFocusedSpinBox(QWidget* parent)
    : FlexibleDoubleSpinBox(parent)
{
    // Qt's spin boxes take the focus from the wheel itself, which would make
    // every turn over an unfocused field step it.
    setFocusPolicy(Qt::StrongFocus);
}

void WheelWhenFocusedSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QAbstractSpinBox::wheelEvent(event);
    else
        event->ignore();
}
