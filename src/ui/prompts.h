#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The progress of one long task, shown while the object lives.
class Progress
{
public:
    virtual ~Progress();
    // Reports `done` of the task's steps; keeps the window painting and
    // takes a click on Cancel.
    virtual void setValue(int done) = 0;
    // Whether the user pressed Cancel.
    virtual bool wasCanceled() const = 0;
};

// Every message box, question, text or item input and file chooser of the
// program goes through the active Prompts object. The default shows the Qt
// dialogs; a test installs its own with setInstance() and answers without a
// modal loop.
class Prompts
{
public:
    virtual ~Prompts();

    // The active object; never null.
    static Prompts* instance();
    // Installs `prompts` (not owned); null restores the dialogs.
    static void setInstance(Prompts* prompts);

    // Returns the button pressed, or NoButton when the box was closed otherwise.
    // The text is plain unless `format` says otherwise, so a driver name or a
    // path in it is shown as it stands and never read as markup.
    virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                Qt::TextFormat format = Qt::PlainText);

    // A question with buttons of its own (texts are rich text) and a Cancel
    // button after them. The first button takes the accept role, the second
    // the destructive role, any further one the action role. Returns the
    // index in `buttons` of the one pressed, or -1 for Cancel or a close.
    virtual int choose(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                       const QString& informativeText, const QStringList& buttons, int defaultIndex = 0);

    // `ok` (may be null) tells whether the user accepted.
    virtual QString getText(QWidget* parent, const QString& title, const QString& label,
                            const QString& text = QString(), bool* ok = nullptr);
    virtual QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                            int current = 0, bool editable = false, bool* ok = nullptr);

    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                                 const QString& filter = QString());
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                                 const QString& filter = QString());

    // An invalid colour means the user cancelled.
    virtual QColor getColor(QWidget* parent, const QColor& initial, const QString& title);

    // A task of `maximum` steps about to run: a window-modal progress dialog
    // with the label and a Cancel button appears once the task has run for
    // half a second, and closes when the returned object is destroyed.
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& title, const QString& label,
                                               int maximum);
};

namespace prompts {

// Shorthands for the message kinds, all through Prompts::instance().
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void critical(QWidget* parent, const QString& title, const QString& text);

} // namespace prompts
