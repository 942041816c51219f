#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// Answers the next modal dialog from a zero-time timer, so a test can run a
// real exec() without a hang: `handle` sees the dialog that became modal,
// and a dialog still open afterwards is rejected. `seen` stays false when no
// modal dialog was there, which the test then reports as a failure.
inline void answerNextModal(bool& seen, std::function<void(QDialog*)> handle)
{
    seen = false;
    QTimer::singleShot(0, [&seen, handle] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        handle(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// The dialog's button with exactly this text, or null.
inline QAbstractButton* buttonNamed(QWidget* dialog, const QString& text)
{
    const auto buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
