#pragma once

#include "ui/flexibledoublespinbox.h"

// A decimal field the mouse wheel never changes; the wheel goes on to the
// surrounding page, so scrolling a long form cannot alter a value by accident.
class NoScrollSpinBox : public FlexibleDoubleSpinBox
{
public:
    explicit NoScrollSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
