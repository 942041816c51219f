/*
 * Carries one deletion through from the write check to the question and the delete itself, and
 * returns false at whichever step stops it.
 */
#include "library/deletedriver.h"

#include "data/driverdb.h"
#include "ui/displaytext.h"
#include "ui/prompts.h"

bool deleteDriverAsking(QWidget* parent, DriverDatabase* db, int id, DeleteQuestion question)
{
    const QString title = QStringLiteral("Delete driver");
    // Refused before the question, which would promise a deletion.
    if (const QString refusal = db->writeRefusal(); !refusal.isEmpty()) {
        prompts::critical(parent, title, QStringLiteral("Cannot delete the driver:\n") + refusal);
        return false;
    }
    // Loaded before anything is removed, because the question needs the driver's names.
    const DriverRecord d = db->loadDriver(id);
    const QString make = displaytext::shownName(d.make);
    const QString model = displaytext::shownName(d.model);
    const QString text =
        question == DeleteQuestion::FromList
            ? QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.").arg(make, model, QString::number(id))
            : QStringLiteral("Permanently delete  %1 %2?").arg(make, model);
    // Anything but Yes ends here without a message, so for the caller a declined question and a
    // failed deletion both return false.
    if (prompts::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (!db->deleteDriver(id)) {
        prompts::critical(parent, title, QStringLiteral("Cannot delete the driver:\n") + db->lastError());
        return false;
    }
    return true;
}
