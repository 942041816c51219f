#pragma once

#include <QString>
#include <QStringList>

// What a driver database file holds, found by reading it only: nothing is
// created, migrated or switched (journal mode included) before the file is
// known to be empty or ours.
struct DriverFileCheck
{
    enum Kind {
        Missing,     // no file yet; SQLite creates it
        Empty,       // a file of no bytes, or an SQLite file without any table
        Ours,        // a `drivers` table with every column the upgrade does not add
        NoFolder,    // the folder the file should be in does not exist
        NotDatabase, // not an SQLite file at all
        Foreign,     // an SQLite file of another program: tables, but no `drivers`
        Incomplete,  // a `drivers` table that lacks columns a driver needs
        Damaged,     // ours, but SQLite's quick check found damage
        Unreadable,  // the file cannot be opened for reading
    };
    Kind kind = Missing;
    // The file, or the folder that must take SQLite's journal, cannot be written.
    bool readOnly = false;
    // A write-ahead-logged file whose folder cannot take the shared-memory
    // file: SQLite reads it only when told that nothing else writes to it.
    bool immutable = false;
    QStringList missingColumns; // Incomplete only
    bool idNotRowId = false;    // Incomplete: every column, but `id` is not the row id
    QString detail;             // SQLite's own words for Damaged and Unreadable
};

DriverFileCheck checkDriverFile(const QString& path);

// The columns a row needs that no upgrade adds; a `drivers` table without any
// of them is not a driver table this program can use.
const QStringList& requiredDriverColumns();

// SQLite's connection string for a read-only look at `path`.
QString readOnlyUri(const QString& path, bool immutable);

// The cause of a failed SQLite call in the user's words, naming the file,
// e.g. "the disk holding “/x/korvan_drivers.db” is full". `code` is SQLite's
// result code (extended codes are reduced to their primary code); `detail`
// is SQLite's message, used only for a cause that has no words of its own.
QString sqliteCause(int code, const QString& path, const QString& detail);

// Why `folder` could not be created, as the end of a sentence ("“/x” is a
// file, not a folder"); `error` is the errno of the failed attempt.
QString folderProblem(const QString& folder, int error);

// The file as messages name it: the full path in quotes.
QString quotedPath(const QString& path);
