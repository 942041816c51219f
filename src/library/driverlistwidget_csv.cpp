#include "library/driverlistwidget.h"

#include "ui/prompts.h"
#include "ui/wholefile.h"
#include "data/drivercsv.h"
#include "data/driverdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <vector>
#include <memory>

namespace {

const char* const kCsvFilter = "CSV files (*.csv)";
constexpr int kIssueLinesShown = 12;
// Drivers read or written between two looks at the progress dialog.
constexpr int kRowsPerStep = 500;

// Why the file could not be opened; a null text when it could.
QString openWhole(WholeFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Text) ? QString() : file.errorString();
}

// A pipe that no program reads would block the window for ever on opening,
// so a device or a pipe is opened without waiting, and then written to as
// a file is.
QString openSpecialFile(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        struct stat st;
        if (cause == ENXIO && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            return QStringLiteral("No program is reading from the pipe “%1”.").arg(path);
        return QString::fromLocal8Bit(std::strerror(cause));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return reason;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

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
    // Not as text: that drops every CR, so lone-CR line ends and the CR LF
    // inside a quoted note would read otherwise than in importCsv.
    if (!file.open(QIODevice::ReadOnly)) {
        prompts::critical(this, QStringLiteral("Import error"), QStringLiteral("Cannot open file for reading."));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Steps of the progress: kilobytes of the file read.
    const int steps = int(bytes.size() / 1024) + 1;

    // A first pass counts the drivers and finds the unreadable cells for the
    // questions; the file is read again to save them, so a large library
    // is never held as records.
    int found = 0;
    QList<drivercsv::ParseIssue> issues;
    {
        drivercsv::DriverReader reader(bytes);
        if (!reader.ok()) {
            prompts::critical(this, QStringLiteral("Import error"), reader.error());
            return;
        }
        const std::unique_ptr<Progress> progress = Prompts::instance()->progress(
            this, QStringLiteral("Import CSV"), QStringLiteral("Reading the file…"), steps);
        for (DriverRecord record; reader.next(record, &issues); record = DriverRecord()) {
            if (++found % kRowsPerStep == 0) {
                progress->setValue(int(reader.position() / 1024));
                if (progress->wasCanceled())
                    return;
            }
        }
    }
    if (found == 0) {
        prompts::warning(this, QStringLiteral("Import"), QStringLiteral("No valid driver rows found in the file."));
        return;
    }

    const int unreadable = int(issues.size());
    if (unreadable > 0) {
        QString lines;
        for (int i = 0; i < qMin(unreadable, kIssueLinesShown); ++i) {
            const drivercsv::ParseIssue& issue = issues.at(i);
            lines += QStringLiteral("• row %1, column '%2': \"%3\"\n")
                         .arg(QString::number(issue.row), issue.column, issue.text);
        }
        if (unreadable > kIssueLinesShown)
            lines += QStringLiteral("…and %1 more.\n").arg(unreadable - kIssueLinesShown);
        const QString text = QStringLiteral("%1 value%2 could not be read and would be imported as 0:\n\n%3\n"
                                            "Import anyway?")
                                 .arg(QString::number(unreadable), plural(unreadable), lines);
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
    if (answer != Add && answer != Overwrite)
        return;
    if (answer == Overwrite) {
        const QString existing =
            stored < 0 ? QStringLiteral("all existing drivers")
                       : QStringLiteral("all %1 existing driver%2").arg(QString::number(stored), plural(stored));
        const QString confirm = QStringLiteral("This will permanently delete %1 and replace them with the %2 imported "
                                               "driver%3.\n\nThis cannot be undone. Proceed?")
                                    .arg(existing, QString::number(found), plural(found));
        if (Prompts::instance()->message(this, QMessageBox::Warning, QStringLiteral("Confirm overwrite"), confirm,
                                         QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Yes)
            return;
    }

    // Both ways are all or nothing: a driver that does not save, or Cancel
    // on the progress, leaves the library as it was.
    bool canceled = false;
    int failedIndex = -1;
    bool written = false;
    int fed = 0; // every driver fed is written, or none
    {
        const std::unique_ptr<Progress> progress = Prompts::instance()->progress(
            this, QStringLiteral("Import CSV"), QStringLiteral("Importing drivers…"), steps);
        drivercsv::DriverReader reader(bytes);
        const DriverDatabase::RecordFeed feed = [&](DriverRecord& record) {
            if (!reader.next(record))
                return DriverDatabase::Feed::End;
            if (++fed % kRowsPerStep == 0) {
                progress->setValue(int(reader.position() / 1024));
                if (progress->wasCanceled()) {
                    canceled = true;
                    return DriverDatabase::Feed::Stop;
                }
            }
            return DriverDatabase::Feed::Record;
        };
        written = answer == Overwrite ? m_db->replaceAllDrivers(feed, &failedIndex)
                                      : m_db->addDrivers(feed, &failedIndex);
    }
    if (canceled)
        return;
    if (!written) {
        QString what;
        if (failedIndex >= 0)
            what = QStringLiteral("Failed to save driver %1 of %2 from the file, so the database was left "
                                  "unchanged:\n")
                       .arg(QString::number(failedIndex + 1), QString::number(found));
        else if (answer == Overwrite)
            what = QStringLiteral("Failed to overwrite the database, so it was left unchanged:\n");
        else
            what = QStringLiteral("Failed to add the drivers, so the database was left unchanged:\n");
        prompts::critical(this, QStringLiteral("Import error"), what + m_db->lastError());
        return;
    }

    Prompts::instance()->message(
        this, QMessageBox::Information, QStringLiteral("Import complete"),
        QStringLiteral("Imported <b>%1 driver%2</b> successfully.").arg(QString::number(fed), plural(fed)),
        QMessageBox::Ok, QMessageBox::NoButton, Qt::RichText);
}

void DriverListWidget::onExportCsv()
{
    const QString path = Prompts::instance()->saveFileName(this, QStringLiteral("Export to CSV"),
                                                           QDir::homePath() + QStringLiteral("/drivers.csv"),
                                                           QString::fromLatin1(kCsvFilter));
    if (path.isEmpty())
        return;
    // Written beside the target and put in its place only when whole: a full
    // disk or a Cancel leaves an earlier file as it was. A device or a pipe
    // is written to as it is; putting a file in its place would remove it.
    const QFileInfo target(path);
    const bool special = target.exists() && !target.isFile();
    WholeFile saved(path);
    QFile direct;
    QFileDevice& file = special ? static_cast<QFileDevice&>(direct) : saved.device();
    const QString refusal = special ? openSpecialFile(direct, path) : openWhole(saved);
    if (!refusal.isNull()) {
        prompts::critical(this, QStringLiteral("Export error"),
                          QStringLiteral("Cannot open file for writing.\n") + refusal);
        return;
    }
    const QList<DriverRecord> records = m_db->allDrivers();
    // A read that failed gives no rows; writing the header alone would pass
    // for an empty library.
    if (!m_db->readError().isEmpty()) {
        if (!special)
            saved.cancelWriting();
        prompts::critical(this, QStringLiteral("Export error"), m_db->readError());
        return;
    }
    const std::unique_ptr<Progress> progress = Prompts::instance()->progress(
        this, QStringLiteral("Export to CSV"), QStringLiteral("Exporting drivers…"), int(records.size()));
    // Each piece is flushed at once, so a failing write is seen, with its
    // cause, where it happens.
    QString failure;
    auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) < 0 || !file.flush())
            failure = file.errorString();
        return failure.isNull();
    };
    bool ok = write(drivercsv::exportHeader().toUtf8());
    // The rows are turned into text on every core, a batch of steps at a
    // time, and written in their order.
    const qsizetype steps = (records.size() + kRowsPerStep - 1) / kRowsPerStep;
    const qsizetype batch = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    for (qsizetype first = 0; ok && first < steps; first += batch) {
        std::vector<std::future<QByteArray>> pieces;
        for (qsizetype step = first; step < std::min(steps, first + batch); ++step) {
            const qsizetype from = step * kRowsPerStep;
            const qsizetype to = std::min(records.size(), from + kRowsPerStep);
            pieces.push_back(std::async(std::launch::async,
                                        [&records, from, to] { return drivercsv::exportRowsUtf8(records, from, to); }));
        }
        for (size_t k = 0; ok && k < pieces.size(); ++k) {
            ok = write(pieces[k].get());
            progress->setValue(int(std::min(records.size(), (first + qsizetype(k) + 1) * kRowsPerStep)));
            if (progress->wasCanceled()) {
                if (!special)
                    saved.cancelWriting();
                return;
            }
        }
    }
    // The commit also throws the temporary file away after a failed write.
    if (!special && !saved.commit() && failure.isNull())
        failure = saved.errorString();
    if (!failure.isNull()) {
        prompts::critical(this, QStringLiteral("Export error"), QStringLiteral("Cannot write the file:\n") + failure);
        return;
    }
    // What was written, not what the table says it holds: of a damaged file
    // they differ.
    prompts::information(this, QStringLiteral("Export complete"),
                         QStringLiteral("Exported %1 drivers to:\n%2").arg(QString::number(records.size()), path));
}
