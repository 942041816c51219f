/*
 * Routes the program's modal questions and progress windows through one replaceable object. The
 * functions in namespace prompts call Prompts::instance(), which returns the installed object or
 * else a built-in one that opens Qt dialogs. Long tasks get a DialogProgress, which works only
 * while the task keeps calling setValue(): that call creates the window, repaints it and lets a
 * click on Cancel arrive.
 */
#include "ui/prompts.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

namespace {

// Null stands for the built-in dialogs. The pointer is not owned, so whoever installs an object
// must reset this before destroying it.
Prompts* g_active = nullptr;

Prompts& dialogs()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static Prompts prompts;
    return prompts;
}

// A dialog only for tasks that take long enough for the user to wonder:
// short ones finish without a window flashing up.
class DialogProgress : public Progress
{
public:
    DialogProgress(QWidget* parent, const QString& title, const QString& label, int maximum)
        : m_parent(parent)
        , m_title(title)
        , m_label(label)
        , m_maximum(maximum)
    {
        // The half second counts from here, not from the first setValue().
        m_started.start();
    }

    // The parent may already have deleted the dialog. The QPointer is null then, and deleting null
    // does nothing.
    ~DialogProgress() override { delete m_dialog; }

    void setValue(int done) override
    {
        // The dialog is created only from within this call, so a task that reports no step after
        // the first half second never shows one.
        if (!m_dialog) {
            if (m_started.elapsed() < kShowAfterMs)
                return;
            m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancel"), 0, m_maximum, m_parent);
            m_dialog->setWindowTitle(m_title);
            m_dialog->setWindowModality(Qt::WindowModal);
            // The wait has already happened above; without this, QProgressDialog would add a delay
            // of its own.
            m_dialog->setMinimumDuration(0);
            // With these two left on, the dialog would reset and hide itself on reaching the
            // maximum, although it is meant to stay until this object is destroyed.
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            m_dialog->show();
        }
        // Painting and input, but not for every step of a fast task.
        if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
            return;
        m_dialog->setValue(done);
        // Other event handlers can run in here, so the caller's task must cope with that between
        // two steps. The timer restarts afterwards, so time spent on events does not count towards
        // the pause.
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }

    // False as long as no dialog exists. A task should ask after each setValue(), since that is
    // where a click gets handled.
    bool wasCanceled() const override { return m_dialog && m_dialog->wasCanceled(); }

private:
    static constexpr qint64 kShowAfterMs = 500;
    static constexpr qint64 kEventsEveryMs = 30;

    // Guarded because the parent may be destroyed before the dialog is created; the dialog then
    // simply has no parent.
    QPointer<QWidget> m_parent;
    QString m_title;
    QString m_label;
    int m_maximum;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace

Progress::~Progress() = default;

Prompts::~Prompts() = default;

std::unique_ptr<Progress> Prompts::progress(QWidget* parent, const QString& title, const QString& label, int maximum)
{
    return std::make_unique<DialogProgress>(parent, title, label, maximum);
}

Prompts* Prompts::instance()
{
    return g_active ? g_active : &dialogs();
}

void Prompts::setInstance(Prompts* prompts)
{
    g_active = prompts;
}

QMessageBox::StandardButton Prompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton, Qt::TextFormat format)
{
    // The box starts with an empty text so that the format is in place before the real text is
    // set. Otherwise Qt would first guess whether the text is markup.
    QMessageBox box(icon, title, QString(), buttons, parent);
    box.setTextFormat(format);
    box.setText(text);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.exec();
    // Closed without a button (Escape with no escape button): NoButton.
    return box.standardButton(box.clickedButton());
}

int Prompts::choose(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    const QString& informativeText, const QStringList& buttons, int defaultIndex)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setIcon(icon);
    box.setTextFormat(Qt::RichText);
    box.setText(text);
    box.setInformativeText(informativeText);
    // Keeps the buttons in the order of `buttons`, so that a position in this list is the index to
    // return.
    QList<QPushButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        const QMessageBox::ButtonRole role = i == 0   ? QMessageBox::AcceptRole
                                             : i == 1 ? QMessageBox::DestructiveRole
                                                      : QMessageBox::ActionRole;
        added.append(box.addButton(buttons.at(i), role));
    }
    // Stays out of `added`, which is what makes it return -1. With three buttons given, pressing
    // the third returns 2.
    box.addButton(QMessageBox::Cancel);
    // An index out of range leaves the choice of default button to Qt.
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(added.at(defaultIndex));
    box.exec();
    // Cancel, Escape and the close button are not in `added`: -1.
    return int(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

QString Prompts::getText(QWidget* parent, const QString& title, const QString& label, const QString& text, bool* ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

QString Prompts::getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                         int current, bool editable, bool* ok)
{
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Prompts::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QColor Prompts::getColor(QWidget* parent, const QColor& initial, const QString& title)
{
    // QColorDialog takes the initial colour before the parent, unlike the other dialogs here.
    return QColorDialog::getColor(initial, parent, title);
}

namespace prompts {

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // No format is passed, so the text is shown as plain text. The default arguments come from the
    // declaration in Prompts, even when an installed subclass overrides message().
    return Prompts::instance()->message(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    Prompts::instance()->message(parent, QMessageBox::Information, title, text);
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    Prompts::instance()->message(parent, QMessageBox::Warning, title, text);
}

void critical(QWidget* parent, const QString& title, const QString& text)
{
    Prompts::instance()->message(parent, QMessageBox::Critical, title, text);
}

} // namespace prompts
