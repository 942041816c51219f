/*
 * Generates repeatable driver records, stores them in a database file and measures the memory of
 * the process that works on them. installLibrary asks libraryFile for a file of the wanted size,
 * which is filled from driver(i) on first use and reused afterwards, and puts a private copy at
 * the target, so a benchmark can change its library without touching the cached one. For the peak
 * use of one step, call resetPeakResident before it and peakResidentMB after it.
 */
#pragma once

// A driver library as builders import it from third-party collections: every
// one of the 45 columns filled, texts of the length real makers, models,
// names and notes have. Shared by the database, CSV and page benchmarks.

#include "data/driverdb.h"
#include "data/driverrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace benchlib {

// The count in the type has to match the list: a shorter list leaves null pointers at the end, a
// longer one does not compile.
inline const std::array<const char*, 24> kMakers = {
    "Northfield Acoustics",
    "Halvorsen",
    "Brightline Audio",
    "Osterby",
    "Kessler & Roe",
    "Mirovan",
    "Tallgrass Sound",
    "Vektor Pro",
    "Aldous",
    "Redwick Labs",
    "Sonder",
    "Castellan",
    "Bluefen",
    "Harrowgate Audio",
    "Lindqvist",
    "Pelorus",
    "Quillon",
    "Marlowe Transducers",
    "Stavanger Audio",
    "Ironbridge",
    "Corvane",
    "Ashcombe",
    "Delacroix Sound",
    "Yarrow",
};

inline const std::array<const char*, 12> kPeople = {
    "J. Lindqvist", "M. Okafor",   "Anna Berglund", "T. Nakamura",    "R. Haddad", "Claire Dubois",
    "P. Kowalski",  "S. Ferreira", "bench 2",       "Ingrid Solheim", "D. Mensah", "L. Rossi",
};

// Some parts hold characters outside ASCII, so they have to be read with fromUtf8.
inline const std::array<const char*, 8> kNoteParts = {
    "Measured in free air after 24 h break-in at 2 V.",
    "Added-mass method, 20 g of putty on the cone.",
    "Impedance sweep with 1 Ω sense resistor; fs drifts 1 Hz warm.",
    "Second sample of the batch, surround slightly stiffer.",
    "Datasheet values cross-checked; Vas from the delta-compliance box.",
    "Gasket replaced before measuring.",
    "Coil temperature 24 °C.",
    "",
};

// Driver `i` of a library: deterministic, varied and physically plausible.
inline DriverRecord driver(int i)
{
    // Every value depends on i alone, which must be 0 or more because it indexes the text tables.
    // The different moduli keep the columns from repeating in step.
    DriverRecord r;
    // Runs from 1 to just under 2 and repeats after 997 drivers; it spreads the Q, mass, loss and
    // BL values further than their own short cycles would.
    const double k = 1.0 + (i % 997) / 997.0;
    r.make = QString::fromUtf8(kMakers[std::size_t(i % int(kMakers.size()))]);
    // Driver 0 becomes "A6-1000 Mk II" and driver 1 "B7-8919 Pro".
    r.model = QStringLiteral("%1%2-%3 %4")
                  .arg(QLatin1Char(char('A' + i % 19)))
                  .arg(6 + i % 13)
                  .arg(1000 + (i * 7919) % 9000)
                  .arg(QLatin1String(i % 3 ? "Pro" : (i % 5 ? "SE" : "Mk II")));
    r.date_measured = QDate(2012, 1, 1).addDays((i * 37) % 4700);
    r.measured_by = QString::fromUtf8(kPeople[std::size_t(i % int(kPeople.size()))]);
    QString notes;
    // Joins one to three parts. The step of 3 through eight entries never picks the same part
    // twice for one driver: driver 2 takes parts 2, 5 and 0.
    for (int p = 0; p < 1 + i % 3; ++p)
        notes += QString::fromUtf8(kNoteParts[std::size_t((i + p * 3) % int(kNoteParts.size()))]) + QLatin1Char(' ');
    r.notes = notes.trimmed();
    r.v_meas = 1.0 + i % 3;
    r.r_series = i % 2 ? 47.0 : 100.0;
    r.voltage_mode = i % 2;
    r.Re = 3.1 + (i % 53) * 0.1;
    r.fs = 18.0 + (i % 900) * 0.1;
    r.Zmax = 30.0 + (i % 71) * 0.7;
    r.f1 = r.fs * 0.78;
    r.f2 = r.fs * 1.29;
    r.delta_m = 0.01 + (i % 5) * 0.005;
    r.fo = r.fs * 0.83;
    r.Dd = 0.08 + (i % 30) * 0.01;
    r.Zmin = r.Re * 1.12;
    r.f3 = 300.0 + (i % 400);
    r.Z12 = std::sqrt(r.Zmax * r.Re);
    // f1 and f2 lie on both sides of fs, and their geometric mean comes back to it: sqrt(0.78 *
    // 1.29) is about 1.003.
    r.fs_verify = std::sqrt(r.f1 * r.f2);
    r.R0 = r.Zmax / r.Re;
    r.Qms = 2.5 + (i % 61) * 0.11 * k;
    r.Qes = 0.25 + (i % 47) * 0.013 * k;
    r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);
    r.mms = 0.008 + (i % 113) * 0.0011 * k;
    r.Rms = 0.6 + (i % 29) * 0.09 * k;
    r.BL = 4.0 + (i % 89) * 0.15 * k;
    r.Sd = 3.14159265 * r.Dd * r.Dd / 4.0;
    // The order matters from here: Cms needs fs and mms, and Vas needs Sd and Cms. In SI units
    // driver 0 has fs 18 and mms 0.008, giving Cms of about 0.0098 and Vas of about 0.034 cubic
    // metres, or 34 L.
    r.Cms = 1.0 / (std::pow(2 * 3.14159265 * r.fs, 2) * r.mms);
    r.Vas = 1.18 * 343.0 * 343.0 * r.Sd * r.Sd * r.Cms;
    r.Le = 0.0002 + (i % 37) * 0.00004;
    r.Znom = (i % 4 == 0) ? 4 : 8;
    r.fLe = 1000;
    r.KLe = 0.004 + (i % 19) * 0.0007;
    r.Xmax = 3.0 + (i % 23) * 0.5;
    r.Xlim = r.Xmax * 1.8;
    r.Pe = 50.0 + (i % 30) * 25.0;
    r.Hg = 6.0 + (i % 7);
    r.Vd = r.Sd * r.Xmax * 10.0;
    r.is_dvc = i % 9 == 0;
    r.dvc_wiring = i % 2;
    r.field_origins = 0xdfe ^ (i % 64);
    r.user_entered_fields = 0x201 | (i % 8);
    r.spl = 82.0 + (i % 150) * 0.1;
    return r;
}

// A database file of `count` drivers, built once per size and kept in the
// temporary folder between runs (building 100,000 rows takes a while).
inline QString libraryFile(int count)
{
    // An existing file is taken as it is, so a change to driver() or to the stored columns needs a
    // new number in this name, or old rows are measured.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("korvan-bench-library-v1-%1.db").arg(count));
    if (QFileInfo::exists(path))
        return path;
    // Built under another name and renamed last, so an interrupted build is not mistaken for a
    // finished library; its remains are removed on the next try.
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    {
        DriverDatabase db(building);
        if (!db.open())
            qFatal("cannot create the benchmark library: %s", qPrintable(db.lastError()));
        // Looks up by name the connection that db opened; the transaction covers the inserts only
        // if both use the same one.
        QSqlDatabase connection = QSqlDatabase::database(QStringLiteral("korvan_conn"));
        connection.transaction();
        for (int i = 0; i < count; ++i) {
            DriverRecord r = driver(i);
            if (!db.saveDriver(r))
                qFatal("cannot fill the benchmark library: %s", qPrintable(db.lastError()));
        }
        connection.commit();
        // Moves the write-ahead log into the main file after the commit, so that this one file
        // holds all rows and can be copied without its side files.
        QSqlDatabase::database(QStringLiteral("korvan_conn")).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    QFile::rename(building, path);
    return path;
}

// Places a copy of the `count`-driver library (an empty file for 0) at `target`.
inline void installLibrary(int count, const QString& target)
{
    // QFile::copy does not overwrite, and a log left from an earlier database must not meet the
    // new file. With a count of 0 nothing is copied, so no file remains at the target.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target + suffix);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (count > 0 && !QFile::copy(libraryFile(count), target))
        qFatal("cannot copy the benchmark library");
}

// Resident and peak resident memory of this process, in MB.
inline double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The highest resident size since the process started or since the last resetPeakResident; 0 if
// the line cannot be read.
inline double peakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Starts a new peak: VmHWM is reset to the current RSS.
inline void resetPeakResident()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace benchlib
