#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the next modal dialog from a zero-time timer, so a test can run a
// real exec() without a hang: `handle` sees the dialog that became modal, and
// a dialog still open afterwards is rejected. Unless told that none may come,
// the answer fails the running test when no modal dialog came up while it
// lived; a timer still pending dies with it.
class NextModal
{
public:
    enum Expectation { MustCome, MayCome };

    explicit NextModal(std::function<void(QDialog*)> handle, Expectation expectation = MustCome)
        : m_expectation(expectation)
    {
        QTimer::singleShot(0, &m_context, [this, handle = std::move(handle)] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_seen = true;
            handle(dialog);
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    }
    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

    ~NextModal()
    {
        if (m_expectation == MustCome && !m_seen && !QTest::currentTestFailed())
            QTest::qFail("no modal dialog came up to be answered", __FILE__, __LINE__);
    }

    bool seen() const { return m_seen; }

private:
    QObject m_context;
    Expectation m_expectation;
    bool m_seen = false;
};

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
