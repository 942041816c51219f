#include "data/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

ReadStatus read(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    // Non-blocking, so opening a pipe with no writer returns at once; the
    // type is then checked on what was opened, not on the name, which could
    // have been replaced in between.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return ReadStatus::CannotOpen;
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0)
        return ReadStatus::CannotOpen;
    if (!S_ISREG(info.st_mode))
        return ReadStatus::NotRegular;
    if (info.st_size > maxBytes)
        return ReadStatus::TooLarge;

    // The size is read up front, but a file may still grow while it is read:
    // never more than one byte past the limit is taken.
    QByteArray out;
    out.resize(qsizetype(info.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > maxBytes)
                return ReadStatus::TooLarge;
            out.resize(qsizetype(std::min<qint64>(maxBytes + 1, qint64(out.size()) * 2 + 4096)));
        }
        const ssize_t n = ::read(file.fd, out.data() + done, size_t(out.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadStatus::CannotOpen;
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return ReadStatus::TooLarge;
    out.resize(done);
    bytes = out;
    return ReadStatus::Ok;
}

} // namespace regularfile
