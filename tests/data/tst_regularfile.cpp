/*
 * Checks that regularfile::read hands back a regular file's bytes up to a limit, and otherwise
 * gives a status and an empty buffer. Each table row names a kind of path, which the test turns
 * into a real file, pipe or absent name in a fresh temporary folder; other paths are used as they
 * stand.
 */
#include "data/regularfile.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using regularfile::ReadStatus;

Q_DECLARE_METATYPE(regularfile::ReadStatus)

class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("path"); // "file", "fifo", "missing", or a path as is
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<ReadStatus>("status");
        QTest::addColumn<QByteArray>("bytes");

        // The limit is inclusive: the ten bytes written pass with 10 and fail with 9.
        QTest::newRow("whole file at the limit") << "file" << qint64(10) << ReadStatus::Ok << QByteArray("0123456789");
        QTest::newRow("one byte over") << "file" << qint64(9) << ReadStatus::TooLarge << QByteArray();
        QTest::newRow("missing") << "missing" << qint64(100) << ReadStatus::CannotOpen << QByteArray();
        // A plain blocking open for reading would wait here for a writer, hanging the test.
        QTest::newRow("pipe without a writer") << "fifo" << qint64(100) << ReadStatus::NotRegular << QByteArray();
        QTest::newRow("endless device") << "/dev/zero" << qint64(100) << ReadStatus::NotRegular << QByteArray();
        QTest::newRow("folder") << "/" << qint64(100) << ReadStatus::NotRegular << QByteArray();
        // Regular, but of size 0 until read: the limit holds on what is read.
        QTest::newRow("file that says it is empty")
            << "/proc/self/status" << qint64(10) << ReadStatus::TooLarge << QByteArray();
    }

    void read()
    {
        QFETCH(QString, path);
        QFETCH(qint64, maxBytes);
        QFETCH(ReadStatus, status);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (path == QLatin1String("file")) {
            path = dir.filePath(QStringLiteral("f"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The write is buffered; f closes at the end of this block, so the bytes are on disk
            // before the read below.
            f.write("0123456789");
        } else if (path == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("p"));
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (path == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("none"));
        }
        // Starts non-empty so that rows expecting no bytes prove the buffer is cleared, not merely
        // left alone.
        QByteArray out("stale");
        QCOMPARE(regularfile::read(path, maxBytes, out), status);
        QCOMPARE(out, bytes);
    }

    void fileThatSaysItIsEmptyIsReadWhole()
    {
        QByteArray out;
        // A limit of 1 MiB leaves ample room, so the reported size of 0 must not end the read
        // early.
        QCOMPARE(regularfile::read(QStringLiteral("/proc/self/status"), 1 << 20, out), ReadStatus::Ok);
        QVERIFY2(out.startsWith("Name:"), out.left(40).constData());
    }
};

KORVAN_DATA_TEST_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
