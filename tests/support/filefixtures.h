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

// Overwrites `size` bytes from `offset` into the page a third of the way
// into an SQLite file of 4 KiB pages. False when the file is too small to
// have pages there that hold rows.
inline bool overwriteAThirdIn(const QString& path, qint64 offset, qint64 size)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 pages = file.size() / kPage;
    return pages >= 12 && file.seek(kPage * (pages / 3) + offset) && file.write(QByteArray(size, char(0xA5))) == size;
}

// Overwrites three pages a third of the way into an SQLite file, as a failing
// disk or an interrupted copy leaves them.
inline bool damageMiddlePages(const QString& path)
{
    return overwriteAThirdIn(path, 0, 3 * 4096);
}

// Overwrites the rows of one page but not the page's header, which still
// counts them: the table's count can be read, its rows on that page cannot.
inline bool damageRowsOfOnePage(const QString& path)
{
    return overwriteAThirdIn(path, 2048, 2048);
}
