/*
 * Checks that WholeFile replaces a file completely on commit and otherwise leaves the old one
 * alone, with no stray file beside it in either case. The helpers save and contents do the round
 * trip, and each row works in a fresh temporary directory. The tables stretch file names up to 255
 * bytes, a common limit for one name.
 */
#include "ui/wholefile.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The chain stops at the first failure, so a short write is never committed. The error text is
// read before the WholeFile goes out of scope.
bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr)
{
    WholeFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.device().write(bytes) == bytes.size() && file.commit();
    if (error)
        *error = file.errorString();
    return ok;
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesFileOfAnyNameLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes"); // of the name, as the file system counts them
        const QString csv = QStringLiteral(".csv");
        QTest::newRow("short") << QStringLiteral("drivers.csv") << 11;
        // 244 + 4 bytes leave 7 below 255, and the next row leaves 6.
        QTest::newRow("room for the suffix") << QString(244, QLatin1Char('a')) + csv << 248;
        QTest::newRow("249 bytes") << QString(245, QLatin1Char('a')) + csv << 249;
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('a')) + csv << 255;
        // Two bytes to the character in UTF-8: 125 characters, 250 bytes.
        QTest::newRow("255 bytes of accented letters") << QString(125, QChar(0xE9)) + QStringLiteral("x") + csv << 255;
    }

    // A second save of one name replaces the first whole, leaving nothing
    // beside it.
    void replacesFileOfAnyNameLength()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QCOMPARE(QFile::encodeName(name).size(), bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);

        QString error;
        QVERIFY2(save(path, "first\n", &error), qPrintable(error));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back rather than assumed, since Qt may report further flags, such as those of the
        // current user.
        const QFile::Permissions chosen = QFile::permissions(path);
        QVERIFY2(save(path, "second\n", &error), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("second\n"));
        QCOMPARE(QFile::permissions(path), chosen);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void uncommittedSaveLeavesFileAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("model.kvbox");
        QTest::newRow("255 bytes") << QString(249, QLatin1Char('m')) + QStringLiteral(".kvbox");
    }

    void uncommittedSaveLeavesFileAsItWas()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        QVERIFY(save(path, "kept\n"));
        {
            WholeFile cancelled(path);
            QVERIFY(cancelled.open(QIODevice::WriteOnly));
            cancelled.device().write("lost\n");
            cancelled.cancelWriting();
            // After cancelWriting, commit must refuse and report it.
            QVERIFY(!cancelled.commit());
        }
        {
            // Neither cancelled nor committed: the end of this block destroys the object, which
            // must discard the data.
            WholeFile dropped(path);
            QVERIFY(dropped.open(QIODevice::WriteOnly));
            dropped.device().write("lost\n");
        }
        QCOMPARE(contents(path), QByteArray("kept\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
};

KORVAN_TEST_MAIN(TestWholeFile)

#include "tst_wholefile.moc"
