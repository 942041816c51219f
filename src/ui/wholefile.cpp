#include "ui/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The bytes QSaveFile adds to the file name for its temporary file.
constexpr int kTemporarySuffix = 7;

// The file a save ends up in: a symbolic link is followed, as QSaveFile does.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A file that exists and whose name leaves no room for QSaveFile's suffix:
// written under a stand-in, an empty file made here so no other save picks
// the same name.
QString standIn(const QString& target)
{
    const QFileInfo info(target);
    if (!info.exists() || QFile::encodeName(info.fileName()).size() + kTemporarySuffix <= NAME_MAX)
        return QString();
    QTemporaryFile file(info.dir().filePath(QStringLiteral(".korvan-XXXXXX")));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

WholeFile::WholeFile(const QString& path)
    : m_target(finalPath(path))
    , m_shortName(standIn(m_target))
    , m_file(m_shortName.isEmpty() ? path : m_shortName)
{ }

WholeFile::~WholeFile()
{
    // Whatever was not committed goes, the stand-in with it.
    m_file.cancelWriting();
    if (!m_shortName.isEmpty())
        QFile::remove(m_shortName);
}

bool WholeFile::open(QIODevice::OpenMode mode)
{
    return m_file.open(mode);
}

bool WholeFile::commit()
{
    if (!m_file.commit())
        return false;
    if (m_shortName.isEmpty())
        return true;
    // The stand-in was made for this save: the target keeps its permissions.
    QFile::setPermissions(m_shortName, QFile::permissions(m_target));
    if (std::rename(QFile::encodeName(m_shortName).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_shortName.clear();
    return true;
}

void WholeFile::cancelWriting()
{
    m_file.cancelWriting();
}

QString WholeFile::errorString() const
{
    return m_error.isEmpty() ? m_file.errorString() : m_error;
}
