#include "library/driverlistwidget.h"

#include "ui/prompts.h"
#include "data/drivercsv.h"
#include "data/driverdb.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace {

const char* const kCsvFilter = "CSV files (*.csv)";
constexpr int kIssueLinesShown = 12;

} // namespace

void DriverListWidget::onImportCsv()
{
    // Refused before any question, so no choice is offered that cannot be kept.
    if (const QString refusal = m_db->writeRefusal(); !refusal.isEmpty()) {
        prompts::critical(this, QStringLiteral("Import error"), QStringLiteral("Cannot import:\n") + refusal);
        return;
    }
    const QString path = Prompts::instance()->openFileName(this, QStringLiteral("Import CSV"), QDir::homePath(),
                                                           QString::fromLatin1(kCsvFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        prompts::critical(this, QStringLiteral("Import error"), QStringLiteral("Cannot open file for reading."));
        return;
    }
    const drivercsv::ImportResult result = drivercsv::importCsv(QString::fromUtf8(file.readAll()));
    file.close();
    if (!result.ok) {
        prompts::critical(this, QStringLiteral("Import error"), result.error);
        return;
    }
    const int found = int(result.records.size());
    if (found == 0) {
        prompts::warning(this, QStringLiteral("Import"), QStringLiteral("No valid driver rows found in the file."));
        return;
    }

    const int issues = int(result.issues.size());
    if (issues > 0) {
        QString lines;
        for (int i = 0; i < qMin(issues, kIssueLinesShown); ++i) {
            const drivercsv::ParseIssue& issue = result.issues.at(i);
            lines += QStringLiteral("• row %1, column '%2': \"%3\"\n")
                         .arg(QString::number(issue.row), issue.column, issue.text);
        }
        if (issues > kIssueLinesShown)
            lines += QStringLiteral("…and %1 more.\n").arg(issues - kIssueLinesShown);
        const QString text = QStringLiteral("%1 value%2 could not be read and would be imported as 0:\n\n%3\n"
                                            "Import anyway?")
                                 .arg(QString::number(issues), plural(issues), lines);
        if (Prompts::instance()->message(this, QMessageBox::Warning, QStringLiteral("Import warnings"), text,
                                         QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Yes)
            return;
    }

    // A count that could not be read is said so, never shown as 0.
    const int stored = m_db->driverCount();
    enum Choice { Add, Overwrite };
    const int answer = Prompts::instance()->choose(
        this, QMessageBox::NoIcon, QStringLiteral("Import CSV"),
        QStringLiteral("Found <b>%1 driver%2</b> in the file.<br><br>How should they be imported?")
            .arg(QString::number(found), plural(found)),
        stored < 0 ? QStringLiteral("The number of drivers in the database could not be read.")
                   : QStringLiteral("The database currently has <b>%1 driver%2</b>.")
                         .arg(QString::number(stored), plural(stored)),
        {QStringLiteral("Add to database"), QStringLiteral("Overwrite database")}, Add);

    int saved = 0;
    int failed = 0;
    if (answer == Overwrite) {
        const QString existing = stored < 0 ? QStringLiteral("all existing drivers")
                                            : QStringLiteral("all %1 existing driver%2")
                                                  .arg(QString::number(stored), plural(stored));
        const QString confirm = QStringLiteral("This will permanently delete %1 and replace them with the %2 imported "
                                               "driver%3.\n\nThis cannot be undone. Proceed?")
                                    .arg(existing, QString::number(found), plural(found));
        if (Prompts::instance()->message(this, QMessageBox::Warning, QStringLiteral("Confirm overwrite"), confirm,
                                         QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Yes)
            return;
        // All or nothing: a save failing after the clear must not leave the
        // user with an emptied library.
        QList<DriverRecord> records = result.records;
        int failedIndex = -1;
        if (!m_db->replaceAllDrivers(records, &failedIndex)) {
            const QString what = failedIndex < 0
                                     ? QStringLiteral("Failed to clear the database:\n")
                                     : QStringLiteral("Failed to save driver %1 of %2 from the file, so the database "
                                                      "was left unchanged:\n")
                                           .arg(QString::number(failedIndex + 1), QString::number(found));
            prompts::critical(this, QStringLiteral("Import error"), what + m_db->lastError());
            return;
        }
        saved = found;
    } else if (answer == Add) {
        for (DriverRecord record : result.records) {
            if (m_db->saveDriver(record))
                ++saved;
            else
                ++failed;
        }
        if (saved == 0) {
            // Nothing was written: no "successfully", and the reason.
            prompts::critical(this, QStringLiteral("Import error"),
                              QStringLiteral("No driver was imported: %1 row%2 failed to save.\n")
                                      .arg(QString::number(failed), plural(failed))
                                  + m_db->lastError());
            return;
        }
    } else {
        return;
    }

    refresh();
    emit deleteRequested(-1);

    QString summary = QStringLiteral("Imported <b>%1 driver%2</b> successfully.").arg(QString::number(saved), plural(saved));
    if (failed > 0)
        summary += QStringLiteral("<br><span style='color:red;'>%1 row%2 failed to save.</span>")
                       .arg(QString::number(failed), plural(failed));
    Prompts::instance()->message(this, QMessageBox::Information, QStringLiteral("Import complete"), summary,
                                 QMessageBox::Ok, QMessageBox::NoButton, Qt::RichText);
}

void DriverListWidget::onExportCsv()
{
    const QString path = Prompts::instance()->saveFileName(this, QStringLiteral("Export to CSV"),
                                                           QDir::homePath() + QStringLiteral("/drivers.csv"),
                                                           QString::fromLatin1(kCsvFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        prompts::critical(this, QStringLiteral("Export error"), QStringLiteral("Cannot open file for writing."));
        return;
    }
    const QList<DriverRecord> drivers = m_db->allDrivers();
    const QByteArray bytes = drivercsv::exportCsv(drivers).toUtf8();
    // A full disk shows only here; it must not end in "Export complete".
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        prompts::critical(this, QStringLiteral("Export error"),
                          QStringLiteral("Cannot write the file:\n") + file.errorString());
        return;
    }
    file.close();
    // A damaged database cannot count its rows; what was written is known.
    const int count = m_db->driverCount();
    prompts::information(this, QStringLiteral("Export complete"),
                         QStringLiteral("Exported %1 drivers to:\n%2")
                             .arg(QString::number(count < 0 ? drivers.size() : count), path));
}
