#pragma once

#include "ui/selectonclickspinbox.h"

#include <QSpinBox>

// An integer field the mouse wheel never changes; the wheel scrolls the page.
class NoScrollIntSpinBox : public SelectOnClickSpinBox<QSpinBox>
{
public:
    explicit NoScrollIntSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
