/*
 * Checks which parts of a caption are put in capitals, first on the bare function and then on
 * painted widgets. The wordsOnly rows go through capitaliseCaption and the whole result is
 * compared. asDrawn builds a page of labels, tabs and table headers, renders it into a
 * TextRecorder and searches the recorded text. It relies on the style and theme that initTestCase
 * installs, which Qt Test runs before the other slots.
 */
#include "ui/captions.h"
#include "ui/theme.h"
#include "support/testmain.h"
#include "support/textrecorder.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fusion comes with Qt itself, so the base look does not follow the desktop. The
        // application takes ownership of the style, so nothing here deletes it.
        QApplication::setStyle(new CaptionStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        Theme::instance()->applyToApplication(qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    void wordsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Le is a symbol and mH a unit, so both keep their case: in capitals mH would turn into
        // MH, a megahenry.
        QTest::newRow("inductance") << "Voice coil Le (mH)"
                                    << "VOICE COIL Le (mH)";
        QTest::newRow("mass") << "Moving mass (g)"
                              << "MOVING MASS (g)";
        QTest::newRow("level and frequency") << "Sensitivity dB @ 1 kHz"
                                             << "SENSITIVITY dB @ 1 kHz";
        // Upper-casing α gives a letter that looks just like a Latin A, so the symbol has to stay
        // as it is.
        QTest::newRow("Greek symbol") << "α: ratio"
                                      << "α: RATIO";
        QTest::newRow("port size") << "Ø 75 mm · ×2"
                                   << "Ø 75 mm · ×2";
        QTest::newRow("areas and volumes") << "Area cm² / volume cm³ / L"
                                           << "AREA cm² / VOLUME cm³ / L";
        // The Unicode capital of the micro sign looks like an M, so plain upper-casing would make
        // µs read as MS.
        QTest::newRow("micro sign") << "delay µs"
                                    << "DELAY µs";
        // The s after the apostrophe belongs to its word and is raised with it; the s standing
        // alone is kept.
        QTest::newRow("apostrophe keeps its word") << "driver's s"
                                                   << "DRIVER'S s";
        QTest::newRow("force factor") << "BL (Tm)"
                                      << "BL (Tm)";
        QTest::newRow("T/S symbols") << "Vas (L) / Qts / Mms (g)"
                                     << "Vas (L) / Qts / Mms (g)";
        QTest::newRow("compare rows") << "mms (g) Znom (Ω) Fc:"
                                      << "mms (g) Znom (Ω) Fc:";
        QTest::newRow("subscripts") << "Fₛ (Hz) Rₑ (Ω) f₋₃: η₀:"
                                    << "Fₛ (Hz) Rₑ (Ω) f₋₃: η₀:";
        QTest::newRow("plain words") << "Integrity check results"
                                     << "INTEGRITY CHECK RESULTS";
        QTest::newRow("empty") << ""
                               << "";
    }
    void wordsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(capitaliseCaption(text), shown);
    }

    // What the screen shows for each kind of caption the style sheet sets
    // in capitals, and that other text stays as written.
    void asDrawn()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        // Group titles are not set in capitals.
        auto* group = new QGroupBox(QStringLiteral("Voice coil Le (mH)"));
        auto* inGroup = new QVBoxLayout(group);
        auto* plain = new QLabel(QStringLiteral("Mms (g)"));
        inGroup->addWidget(plain);
        layout->addWidget(group);
        auto* tabs = new QTabWidget;
        // The one text on this page that comes out changed: the word is raised, Ø and mm are not.
        tabs->addTab(new QWidget, QStringLiteral("Port Ø mm"));
        layout->addWidget(tabs);
        auto* table = new QTableWidget(1, 2);
        table->setHorizontalHeaderLabels({QStringLiteral("SPL (dB)"), QStringLiteral("fs (Hz)")});
        layout->addWidget(table);
        // Result captions are symbols: not set in capitals.
        auto* result = new QLabel(QStringLiteral("Fc: Ripple:"));
        result->setObjectName(QStringLiteral("ResultLabel"));
        layout->addWidget(result);
        page.resize(600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        TextRecorder screen;
        // Rendering paints the child widgets too, and each text item painted adds one entry to the
        // recorder.
        page.render(&screen);
        // Text in two scripts comes in two runs, so the runs are read together.
        const QString drawn = QLatin1Char('|') + screen.texts().join(QLatin1Char('|')) + QLatin1Char('|');
        // The bars tie a match to whole runs, so "Mms (g)" inside a longer painted text would not
        // count.
        for (const char* expected :
             {"|Voice coil Le (mH)|", "|Mms (g)|", "|PORT Ø mm|", "|SPL (dB)|", "|fs (Hz)|", "|Fc: Ripple:|"})
            QVERIFY2(drawn.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " not in " + drawn));
    }
};

// Expands to main. The moc include after it is needed because the Q_OBJECT class is declared in a
// source file.
KORVAN_TEST_MAIN(TestCaptions)
#include "tst_captions.moc"
