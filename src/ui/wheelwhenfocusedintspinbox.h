#pragma once

#include "ui/selectonclickspinbox.h"

#include <QSpinBox>

// An integer field whose wheel works only while it has the keyboard focus.
class WheelWhenFocusedIntSpinBox : public SelectOnClickSpinBox<QSpinBox>
{
public:
    explicit WheelWhenFocusedIntSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
