/*
 * Connects the change signals of a form's inputs to one callback, and asks the user before changed
 * input is dropped. Both questions go through ask(), which fixes the title, the warning icon and
 * Cancel as the default; its callers choose the buttons and turn the reply into a bool or an
 * Answer.
 */
#include "ui/unsavedwork.h"

#include "ui/prompts.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace unsavedwork {

namespace {

const QString kTitle = QStringLiteral("Unsaved changes");

QMessageBox::StandardButton ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    return Prompts::instance()->message(parent, QMessageBox::Warning, kTitle, text, buttons, QMessageBox::Cancel);
}

} // namespace

void watchInputs(QWidget* root, const std::function<void()>& changed)
{
    // Takes no arguments, so one lambda fits signals with different parameters.
    const auto call = [changed] { changed(); };
    // The searches run once, so inputs added below root later are not watched. With root as
    // context, the connections end when it is destroyed.
    for (QDoubleSpinBox* spin : root->findChildren<QDoubleSpinBox*>())
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, root, call);
    for (QSpinBox* spin : root->findChildren<QSpinBox*>())
        QObject::connect(spin, &QSpinBox::valueChanged, root, call);
    for (QDateTimeEdit* date : root->findChildren<QDateTimeEdit*>())
        QObject::connect(date, &QDateTimeEdit::dateTimeChanged, root, call);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // A spin box's own line edit is covered by its value.
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            QObject::connect(edit, &QLineEdit::textChanged, root, call);
    }
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        QObject::connect(edit, &QTextEdit::textChanged, root, call);
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, root, call);
    }
}

bool confirmDiscard(QWidget* parent, const QString& text)
{
    return ask(parent, text, QMessageBox::Discard | QMessageBox::Cancel) == QMessageBox::Discard;
}

Answer askSave(QWidget* parent, const QString& text)
{
    switch (ask(parent, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save: return Answer::Save;
    case QMessageBox::Discard: return Answer::Discard;
    // Any other reply counts as Cancel, so an unexpected one discards nothing.
    default: return Answer::Cancel;
    }
}

} // namespace unsavedwork
