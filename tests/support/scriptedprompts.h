#pragma once

#include "ui/prompts.h"

#include <QList>
#include <QStringList>

// Stands in for the dialogs while it lives: records every prompt and answers
// from queues. An unscripted message answers NoButton (so never "Yes"), an
// unscripted choice, text, item or file request answers as a cancel.
class ScriptedPrompts : public Prompts
{
public:
    struct Call
    {
        QString kind; // "message", "choice", "text", "item", "open", "save", "colour"
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QWidget* parent = nullptr;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        Qt::TextFormat format = Qt::PlainText; // a message only
        // A choice only: its informative text, own buttons and default index.
        QString informativeText;
        QStringList choices;
        int defaultChoice = -1;
        QColor initialColor; // a colour only
    };

    ScriptedPrompts() { Prompts::setInstance(this); }
    ~ScriptedPrompts() override { Prompts::setInstance(nullptr); }

    QList<Call> calls;
    QList<QMessageBox::StandardButton> buttonAnswers;
    QList<int> choiceAnswers; // indexes into the choice's buttons, -1 for Cancel
    QStringList textAnswers;
    QStringList fileAnswers;
    QList<QColor> colourAnswers; // an invalid colour for Cancel
    // Progress requests are kept apart from the dialogs above (a real one
    // shows only for a long task): each one's title and label, and every
    // value reported, in order. The progress of request number
    // cancelProgress (from 0) answers Cancel from its first value on; -1
    // never.
    QStringList progressTitles;
    QStringList progressLabels;
    QList<int> progressValues;
    int cancelProgress = -1;

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        Qt::TextFormat format = Qt::PlainText) override
    {
        Call& call = record(QStringLiteral("message"), icon, title, text, parent, buttons);
        call.defaultButton = defaultButton;
        call.format = format;
        return buttonAnswers.isEmpty() ? QMessageBox::NoButton : buttonAnswers.takeFirst();
    }

    int choose(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
               const QString& informativeText, const QStringList& buttons, int defaultIndex) override
    {
        Call& call = record(QStringLiteral("choice"), icon, title, text, parent);
        call.informativeText = informativeText;
        call.choices = buttons;
        call.defaultChoice = defaultIndex;
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }

    QString getText(QWidget* parent, const QString& title, const QString& label, const QString&, bool* ok) override
    {
        record(QStringLiteral("text"), QMessageBox::NoIcon, title, label, parent);
        return answer(textAnswers, ok);
    }

    QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList&, int, bool,
                    bool* ok) override
    {
        record(QStringLiteral("item"), QMessageBox::NoIcon, title, label, parent);
        return answer(textAnswers, ok);
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString&, const QString&) override
    {
        record(QStringLiteral("open"), QMessageBox::NoIcon, caption, QString(), parent);
        return answer(fileAnswers, nullptr);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString&, const QString&) override
    {
        record(QStringLiteral("save"), QMessageBox::NoIcon, caption, QString(), parent);
        return answer(fileAnswers, nullptr);
    }

    QColor getColor(QWidget* parent, const QColor& initial, const QString& title) override
    {
        record(QStringLiteral("colour"), QMessageBox::NoIcon, title, QString(), parent).initialColor = initial;
        return colourAnswers.isEmpty() ? QColor() : colourAnswers.takeFirst();
    }

    std::unique_ptr<Progress> progress(QWidget* parent, const QString& title, const QString& label,
                                       int maximum) override
    {
        Q_UNUSED(parent);
        Q_UNUSED(maximum);
        progressTitles.append(title);
        progressLabels.append(label);
        return std::make_unique<ScriptedProgress>(*this, progressTitles.size() - 1 == cancelProgress);
    }

private:
    class ScriptedProgress : public Progress
    {
    public:
        ScriptedProgress(ScriptedPrompts& owner, bool cancels)
            : m_owner(owner)
            , m_cancels(cancels)
        { }
        void setValue(int done) override
        {
            m_owner.progressValues.append(done);
            m_canceled = m_cancels;
        }
        bool wasCanceled() const override { return m_canceled; }

    private:
        ScriptedPrompts& m_owner;
        bool m_cancels;
        bool m_canceled = false;
    };

    Call& record(const QString& kind, QMessageBox::Icon icon, const QString& title, const QString& text,
                 QWidget* parent, QMessageBox::StandardButtons buttons = {})
    {
        Call call;
        call.kind = kind;
        call.icon = icon;
        call.title = title;
        call.text = text;
        call.parent = parent;
        call.buttons = buttons;
        calls.append(call);
        return calls.last();
    }

    static QString answer(QStringList& queue, bool* ok)
    {
        const bool have = !queue.isEmpty();
        if (ok)
            *ok = have;
        return have ? queue.takeFirst() : QString();
    }
};
