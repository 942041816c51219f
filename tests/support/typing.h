#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <initializer_list>

// Reaches a field the ways a user does and types into it key by key, so a
// test sees what the real focus handling and validation make of the keys.
namespace typing {

enum class Reach { Mouse, Tab, SecondClick, TabThenClick };

inline const char* reachName(Reach reach)
{
    switch (reach) {
    case Reach::Mouse: return "mouse";
    case Reach::Tab: return "Tab";
    case Reach::SecondClick: return "second click";
    case Reach::TabThenClick: return "Tab, then a click";
    }
    return "";
}

// A data table of one row per way of reaching a field, in a column "how".
inline void addReachRows(std::initializer_list<Reach> ways = {Reach::Mouse, Reach::Tab, Reach::SecondClick,
                                                              Reach::TabThenClick})
{
    QTest::addColumn<int>("how");
    for (Reach how : ways)
        QTest::newRow(reachName(how)) << int(how);
}

// The widget that a Tab press moves on from to reach `target`.
inline QWidget* tabPredecessor(QWidget* target)
{
    for (QWidget* w = target->previousInFocusChain(); w && w != target; w = w->previousInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            return w;
    }
    return nullptr;
}

inline void clickInto(QWidget* field)
{
    auto* spin = qobject_cast<QAbstractSpinBox*>(field);
    QWidget* surface = spin ? static_cast<QWidget*>(spin->findChild<QLineEdit*>()) : field;
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    // Runs the queued select-all of a mouse focus.
    QCoreApplication::processEvents();
}

// Gives `field` the keyboard focus by `reach`; false when it did not get it.
inline bool reach(QWidget* field, Reach how)
{
    if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    switch (how) {
    case Reach::Mouse: clickInto(field); break;
    case Reach::SecondClick:
        clickInto(field);
        clickInto(field);
        break;
    case Reach::Tab:
    case Reach::TabThenClick: {
        QWidget* before = tabPredecessor(field);
        if (!before)
            return false;
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (how == Reach::TabThenClick)
            clickInto(field);
        break;
    }
    }
    return field->hasFocus();
}

// Types `text` into whatever holds the focus, as the keyboard would.
inline void type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (target)
        QTest::keyClicks(target, text);
}

// Reaches `field`, types `text`, and leaves the field with Tab so the
// editing is finished as a user would finish it.
inline bool enter(QWidget* field, Reach how, const QString& text)
{
    if (!reach(field, how))
        return false;
    type(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return true;
}

} // namespace typing
