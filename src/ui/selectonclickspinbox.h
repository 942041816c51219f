#pragma once

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

// A spin box that selects its whole text when a mouse click gives it the
// focus, so typing replaces the old value; a field showing its "not given"
// text takes the first typed character as the start of a new value, however
// it got the focus. Used only through its
// QDoubleSpinBox and QSpinBox instances.
template <class SpinBase>
class SelectOnClickSpinBox : public SpinBase
{
public:
    explicit SelectOnClickSpinBox(QWidget* parent = nullptr)
        : SpinBase(parent)
    { }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Typed after the special text, the character would make the text
        // invalid and be dropped, so a second click or a click after Tab,
        // which leave the cursor in the text, would lose the whole entry.
        const QString typed = event->text();
        QLineEdit* edit = this->lineEdit();
        if (edit && !typed.isEmpty() && typed.at(0).isPrint() && !this->specialValueText().isEmpty()
            && edit->text() == this->specialValueText())
            edit->selectAll();
        SpinBase::keyPressEvent(event);
    }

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
