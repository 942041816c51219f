#pragma once

#include "ui/flexibledoublespinbox.h"

// A decimal field whose wheel steps the value only while it has the keyboard
// focus; otherwise the wheel scrolls the page.
class WheelWhenFocusedSpinBox : public FlexibleDoubleSpinBox
{
public:
    explicit WheelWhenFocusedSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
