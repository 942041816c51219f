#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// Visible sibling controls that cover each other, and input fields too
// narrow for what they must show, under `root`, as readable lines.
inline QStringList layoutFaults(QWidget* root)
{
    QStringList faults;
    const auto describe = [](const QWidget* w) {
        QString text = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            text += QLatin1Char('#') + w->objectName();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            text += QStringLiteral(" \"") + (edit->text().isEmpty() ? edit->placeholderText() : edit->text())
                    + QLatin1Char('"');
        else if (w->property("text").isValid())
            text += QStringLiteral(" \"") + w->property("text").toString() + QLatin1Char('"');
        return text + QStringLiteral(" at ") + QString::number(w->x()) + QLatin1Char(',') + QString::number(w->y())
               + QLatin1Char(' ') + QString::number(w->width()) + QLatin1Char('x') + QString::number(w->height());
    };
    QList<QWidget*> parents{root};
    parents += root->findChildren<QWidget*>();
    for (QWidget* parent : parents) {
        if (!parent->isVisible())
            continue;
        QList<QWidget*> kids;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow() && child->width() > 0 && child->height() > 0)
                kids << child;
        }
        for (int i = 0; i < kids.size(); ++i) {
            for (int j = i + 1; j < kids.size(); ++j) {
                const QRect overlap = kids[i]->geometry().intersected(kids[j]->geometry());
                // A pixel's share is frame sharing, not covering.
                if (overlap.width() > 2 && overlap.height() > 2)
                    faults << QStringLiteral("%1 covers %2").arg(describe(kids[i]), describe(kids[j]));
            }
        }
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                           || qobject_cast<QComboBox*>(w);
        // Line edits inside spin boxes and combos are the outer field's business.
        if (!field || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A spin box's size hint is the width of its longest value with
        // prefix and suffix: narrower, some value shows cut.
        const int needed = qobject_cast<QAbstractSpinBox*>(w) ? w->sizeHint().width() : w->minimumSizeHint().width();
        if (w->width() < needed && !qobject_cast<QLineEdit*>(w))
            faults << QStringLiteral("%1 narrower than its content (%2)").arg(describe(w)).arg(needed);
        // A child that runs out of its parent is cut off.
        const QRect inParent = w->geometry();
        if (w->parentWidget() && !w->parentWidget()->rect().contains(inParent)
            && !w->parentWidget()->inherits("QScrollArea")
            && w->parentWidget()->objectName() != QLatin1String("qt_scrollarea_viewport"))
            faults << QStringLiteral("%1 cut off by its parent").arg(describe(w));
    }
    return faults;
}
