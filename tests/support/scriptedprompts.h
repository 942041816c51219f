#pragma once

#include "app/prompts.h"

#include <QList>
#include <QStringList>

// Stands in for the dialogs while it lives: records every prompt and answers
// from queues. An unscripted message answers NoButton (so never "Yes"), an
// unscripted text, item or file request answers as a cancel.
class ScriptedPrompts : public Prompts
{
public:
    struct Call
    {
        QString kind; // "message", "text", "item", "open", "save"
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QWidget* parent = nullptr;
        QMessageBox::StandardButtons buttons;
    };

    ScriptedPrompts() { Prompts::setInstance(this); }
    ~ScriptedPrompts() override { Prompts::setInstance(nullptr); }

    QList<Call> calls;
    QList<QMessageBox::StandardButton> buttonAnswers;
    QStringList textAnswers;
    QStringList fileAnswers;

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override
    {
        calls.append({QStringLiteral("message"), icon, title, text, parent, buttons});
        return buttonAnswers.isEmpty() ? QMessageBox::NoButton : buttonAnswers.takeFirst();
    }

    QString getText(QWidget* parent, const QString& title, const QString& label, const QString&,
                    bool* ok) override
    {
        calls.append({QStringLiteral("text"), QMessageBox::NoIcon, title, label, parent, {}});
        return answer(textAnswers, ok);
    }

    QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList&, int,
                    bool, bool* ok) override
    {
        calls.append({QStringLiteral("item"), QMessageBox::NoIcon, title, label, parent, {}});
        return answer(textAnswers, ok);
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString&, const QString&) override
    {
        calls.append({QStringLiteral("open"), QMessageBox::NoIcon, caption, QString(), parent, {}});
        return answer(fileAnswers, nullptr);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString&, const QString&) override
    {
        calls.append({QStringLiteral("save"), QMessageBox::NoIcon, caption, QString(), parent, {}});
        return answer(fileAnswers, nullptr);
    }

private:
    static QString answer(QStringList& queue, bool* ok)
    {
        const bool have = !queue.isEmpty();
        if (ok)
            *ok = have;
        return have ? queue.takeFirst() : QString();
    }
};
