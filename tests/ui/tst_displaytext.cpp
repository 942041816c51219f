/*
 * Pins down how long text is cut for a preview, and how a name with right-to-left or direction
 * control characters is wrapped so that it leaves the text around it alone. Each _data slot fills
 * a table, and the slot of the same name runs once per row.
 */
#include "ui/displaytext.h"
#include "support/testmain.h"

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void preview_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        // The rows with -1 are limited by the character count alone.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("shown");

        // Exactly 13 characters pass a limit of 13.
        QTest::newRow("short text whole")
            << QStringLiteral("Foam surround") << 13 << -1 << QStringLiteral("Foam surround");
        QTest::newRow("one character too many")
            << QStringLiteral("Foam surround") << 12 << -1
            << QStringLiteral("Foam surroun … [preview cut here: the whole text has 13 characters]");
        // The symbol takes two UTF-16 units, so the text counts 6. A cut after 3 would split the
        // pair, so it moves back to 2 and leaves "ab".
        QTest::newRow("surrogate pair kept whole")
            << (QStringLiteral("ab") + QString::fromUcs4(U"\U0001F50A") + QStringLiteral("cd")) << 3 << -1
            << QStringLiteral("ab … [preview cut here: the whole text has 6 characters]");
        // Nothing follows the second line feed, so this counts as two lines and not three.
        QTest::newRow("lines within the limit, trailing line feed")
            << QStringLiteral("a\nb\n") << 100 << 2 << QStringLiteral("a\nb\n");
        QTest::newRow("third line cut") << QStringLiteral("a\nb\nc") << 100 << 2
                                        << QStringLiteral("a\nb … [preview cut here: the whole text has 5 characters]");
        // The first line alone passes 4 characters, so the line limit of 2 is not reached.
        QTest::newRow("character limit before the line limit")
            << QStringLiteral("abcdef\ng\nh") << 4 << 2
            << QStringLiteral("abcd … [preview cut here: the whole text has 10 characters]");
    }

    void preview()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(int, maxLines);
        QFETCH(QString, shown);
        QCOMPARE(displaytext::preview(text, maxChars, maxLines), shown);
    }

    void isolated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // U+2068 opens an isolate that takes its direction from the text inside, and U+2069 closes
        // it. U+2067 opens a right-to-left isolate, and U+202E forces right-to-left order.
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        const QString rli(QChar(0x2067));
        const QString rlo(QChar(0x202E));
        QTest::newRow("left-to-right name as it is") << QStringLiteral("Acme W8 (2)") << QStringLiteral("Acme W8 (2)");
        const QString hebrew = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 8");
        QTest::newRow("right-to-left name") << hebrew << fsi + hebrew + pdi;
        QTest::newRow("override stays inside")
            << rlo + QStringLiteral("evil") << fsi + rlo + QStringLiteral("evil") + pdi;
        // Left in, the stray end would close the wrapper early and let the override act on the
        // text that follows the name.
        QTest::newRow("stray isolate end dropped") << QStringLiteral("a") + pdi + rlo + QStringLiteral("b")
                                                   << fsi + QStringLiteral("a") + rlo + QStringLiteral("b") + pdi;
        // One end closes the name's own isolate, the other the wrapper.
        QTest::newRow("open isolate closed")
            << rli + QStringLiteral("x") << fsi + rli + QStringLiteral("x") + pdi + pdi;
        // The result equals the row above: an end already present is not added again.
        QTest::newRow("balanced isolate kept")
            << rli + QStringLiteral("x") + pdi << fsi + rli + QStringLiteral("x") + pdi + pdi;
    }

    void isolated()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(displaytext::isolated(name), shown);
    }
};

KORVAN_TEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
