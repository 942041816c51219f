#pragma once

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>

// A spin box that selects its whole text when a mouse click gives it the
// focus, so typing replaces the old value. Used only through its
// QDoubleSpinBox and QSpinBox instances.
template <class SpinBase>
class SelectOnClickSpinBox : public SpinBase
{
public:
    explicit SelectOnClickSpinBox(QWidget* parent = nullptr)
        : SpinBase(parent)
    {
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractSpinBox::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason)
            return;
        // Queued, so it runs after the click has placed the cursor; the field
        // as context drops the call if the field is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QLineEdit* edit = this->lineEdit())
                    edit->selectAll();
            },
            Qt::QueuedConnection);
    }
};
