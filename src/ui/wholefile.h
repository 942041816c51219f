#pragma once

#include <QSaveFile>
#include <QString>

// A file the user keeps, written whole or not at all: the bytes go to a
// temporary file beside the target that takes its place on commit().
//
// QSaveFile names that temporary file after the target plus seven bytes, so
// replacing a file whose name is already 249 to 255 bytes long fails with
// "Unknown error". Such a file is written under a short name in the same
// folder and renamed over the target instead.
class WholeFile
{
public:
    explicit WholeFile(const QString& path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool open(QIODevice::OpenMode mode);
    // What the bytes are written to, once open.
    QFileDevice& device() { return m_file; }
    // Puts the written file in place of the target; false (with
    // errorString()) when it is not whole, and then the target is unchanged.
    bool commit();
    void cancelWriting();
    QString errorString() const;

private:
    QString m_target;
    QString m_shortName; // the stand-in beside the target, or empty
    QSaveFile m_file;
    QString m_error;
};
