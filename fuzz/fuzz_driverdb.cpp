// Opens arbitrary bytes as the driver library, the way the program opens its
// file. Besides crashes and sanitizer reports it checks what the user relies
// on: a file that is refused, damaged or cannot be upgraded is left byte for
// byte as it was; what is shown is counted as it is listed; and a save that
// reports success reads back.
#include "data/driverdb.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* folder = nullptr;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void removeFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The SQL plug-in is found through the application object.
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir();
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QDir(folder->path()).filePath(QStringLiteral("korvan_drivers.db"));
    removeFiles(path);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "cannot write the input");
    }

    bool mayChange = false;
    {
        DriverDatabase db(path);
        if (db.open()) {
            mayChange = !db.isReadOnly();
            const int count = db.driverCount();
            const QList<DriverSummary> summaries = db.driverSummaries();
            const QList<DriverRecord> all = db.allDrivers();
            if (db.readError().isEmpty()) {
                check(count == summaries.size() && count == all.size(), "count, summaries and list differ");
                QList<int> a, b;
                for (const DriverSummary& s : summaries)
                    a.append(s.id);
                for (const DriverRecord& r : all)
                    b.append(r.id);
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                check(a == b, "summaries and list hold other drivers");
                check(std::adjacent_find(a.begin(), a.end()) == a.end(), "a driver is listed twice");
            }
            check(db.isDamaged() ? db.isReadOnly() : db.unreadableCount() == 0, "damaged but writable");
            if (!db.isReadOnly()) {
                DriverRecord r;
                r.make = QStringLiteral("Fuzz");
                r.model = QStringLiteral("W1");
                r.fs = 31.5;
                if (db.saveDriver(r)) {
                    const DriverRecord back = db.loadDriver(r.id);
                    check(back.id == r.id && back.make == r.make && back.model == r.model && back.fs == r.fs,
                          "a saved driver does not read back");
                }
            }
        }
        db.close();
    }
    if (!mayChange)
        check(fileBytes(path) == input, "a refused, damaged or read-only file was changed");
    removeFiles(path);
    return 0;
}
