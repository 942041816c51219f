#pragma once

#include <QByteArray>
#include <QString>

// Reading a file the user chose, whole, without trusting what it is: a named
// pipe would block the window until something writes to it, and a device
// such as /dev/zero never ends.
namespace regularfile {

enum class ReadStatus {
    Ok,
    CannotOpen, // missing, unreadable, or a read error
    NotRegular, // a pipe, device, socket or folder
    TooLarge,   // more than the bytes allowed
};

// Reads the whole file into `bytes` when it is a regular file of at most
// `maxBytes`; `bytes` is left empty otherwise. The file is opened without
// waiting, so a pipe is refused at once instead of blocking.
ReadStatus read(const QString& path, qint64 maxBytes, QByteArray& bytes);

} // namespace regularfile
