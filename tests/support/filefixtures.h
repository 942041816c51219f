#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

// The SHA-256 of a file's bytes (empty when it cannot be read), to show that
// a file was left byte for byte as it was.
inline QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// Overwrites three pages a third of the way into an SQLite file, as a failing
// disk or an interrupted copy leaves them. False when the file is too small
// to have pages there that hold rows.
inline bool damageMiddlePages(const QString& path)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 pages = file.size() / kPage;
    if (pages < 12)
        return false;
    return file.seek(kPage * (pages / 3)) && file.write(QByteArray(3 * kPage, char(0xA5))) == 3 * kPage;
}

// Overwrites the rows of one page a third of the way into an SQLite file but
// not the page's header, which still counts them: the table's count can be
// read, its rows on that page cannot.
inline bool damageRowsOfOnePage(const QString& path)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 pages = file.size() / kPage;
    if (pages < 12)
        return false;
    const qint64 cells = kPage * (pages / 3) + kPage / 2;
    return file.seek(cells) && file.write(QByteArray(kPage / 2, char(0xA5))) == kPage / 2;
}
