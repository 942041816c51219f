/*
 * Checks that a PDF report exported from the enclosure page agrees with what the page itself
 * shows. Both tests drive a real page on a one-driver store, queue the file path, arm an answer
 * for the modal dialog and then click the export button. One test turns the plots of the PDF into
 * JPEG files and compares them byte for byte with a report written straight from the screen's
 * models. The other reads the PDF as text and compares table cells with the tab's result labels.
 * The outside tools pdfimages and pdftotext do the extraction, and a test skips itself when its
 * tool is absent.
 */
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "plots/pdfreport.h"
#include "sim/boxmodelio.h"
#include "sim/pp.h"
#include "support/modaldialog.h"
#include "support/pathprompts.h"
#include "support/testmain.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace encpage;

namespace {

const QString kExportPdf = QStringLiteral("Export PDF  ·  .pdf");
const QString kSaveProject = QStringLiteral("Save Project  ·  .kvproj");

// The JPEG data of the five plot images of a report, as the file stores
// them: the same picture gives the same bytes.
QList<QByteArray> plotImages(const QString& pdf)
{
    QProcess p;
    // The PDF's own path serves as the output prefix, so the images land beside it as
    // page.pdf-000.jpg, page.pdf-001.jpg and so on.
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, pdf});
    QList<QByteArray> images;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return images;
    for (int i = 0; i < 5; ++i) {
        QFile file(pdf + QStringLiteral("-%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        // An unreadable file adds an empty entry instead of shortening the list, so index i stays
        // plot i. A list of five therefore proves just that the tool ran, and callers must check
        // the entries for emptiness too.
        images << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return images;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    // The layout option keeps the cells of a table row on one text line, which rowText relies on.
    // The final dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells after a row label in the report's text, spaces made single.
QString rowText(const QString& text, const QString& label)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        // The space after the label stops a label from matching a longer word that begins with it.
        // The first matching line wins.
        if (simple.startsWith(label + QLatin1Char(' ')))
            return simple.mid(label.size() + 1);
    }
    return {};
}

double largestDifferenceDb(const QList<double>& a, const QList<double>& b)
{
    // With no finite pair to compare the result stays 0, so the caller's "more than 1 dB" check
    // fails instead of passing on empty curves.
    double most = 0.0;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::isfinite(a[i]) && std::isfinite(b[i]))
            most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

} // namespace

class TestEnclosureReport : public QObject
{
    Q_OBJECT

    DriverStore store;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(store.open({driver(QStringLiteral("Acme"), QStringLiteral("W10"), 28, 0.38, 60)}));
    }

    // The value is a global, so it is set again before each data row.
    void init() { pp::g_C = 344.0; }

    // The report draws each design as the SPL plot and the other plots on
    // the page draw it, with isobaric pairs and added cone mass folded in.
    void reportDrawsWhatTheScreenDraws_data()
    {
        QTest::addColumn<bool>("isobaric");
        QTest::addColumn<double>("addedMass");
        QTest::newRow("isobaric pair") << true << 0.0;
        QTest::newRow("40 g added mass") << false << 40.0;
    }

    void reportDrawsWhatTheScreenDraws()
    {
        QFETCH(bool, isobaric);
        QFETCH(double, addedMass);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
        PathPrompts prompts;
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids[QStringLiteral("W10")]);
        typeCombo(&page)->setCurrentIndex(1); // vented: the solver reads the driver itself
        if (isobaric)
            comboBeside(&page, QStringLiteral("Mounting:"))->setCurrentIndex(1);
        for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>()) {
            // The spin box is recognised by its unit and its range of 0 to 999, so changing either
            // in the page leaves the mass unset here.
            if (s->suffix() == QStringLiteral(" g") && s->maximum() == 999 && s->minimum() == 0)
                s->setValue(addedMass);
        }

        // What the screen draws, and the stored design drawn as it stands,
        // which lies more than 1 dB away somewhere: the case matters.
        auto* screen = page.findChild<ResponsePlot*>();
        const QList<BoxModel> shown = screen->modelList();
        QCOMPARE(shown.size(), 1);
        const QString project = dir.filePath(QStringLiteral("design.kvproj"));
        // The path must be queued before the click, because the click itself runs the prompt.
        prompts.fileAnswers << project;
        button(&page, kSaveProject)->click();
        QFile saved(project);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const boxmodelio::LoadResult stored = boxmodelio::loadKvproj(saved.readAll());
        QVERIFY(stored.ok && stored.models.size() == 1);
        QCOMPARE(stored.models[0].mounting, isobaric ? int(Mounting::Isobaric) : int(Mounting::Normal));
        QCOMPARE(stored.models[0].addedMass_g, addedMass);
        BoxModel asStored = stored.models[0];
        // Without the same sensitivity the two curves could differ by a level offset, and the
        // check below would pass for the wrong reason.
        asStored.sensitivityDb = shown[0].sensitivityDb; // results are not saved
        ResponsePlot bare;
        bare.setPower(screen->drivePower());
        bare.setModels({asStored}, 0);
        const double apart = largestDifferenceDb(bare.mainCurve(0), screen->mainCurve(0));
        QVERIFY2(apart > 1.0, qPrintable(QString::number(apart)));

        // The report exported from the page draws exactly the screen's models.
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        prompts.fileAnswers << pdf;
        NextModal answer([](QDialog* dialog) { buttonNamed(dialog, QStringLiteral("OK"))->click(); });
        button(&page, kExportPdf)->click();
        QVERIFY(answer.seen());
        PdfReportOptions options;
        // Power and per-driver mode are taken from the screen so that the reference report is
        // drawn under the same settings as the exported one.
        options.powerW = screen->drivePower();
        options.perDriverMode = screen->isPerDriverMode();
        const QString expected = dir.filePath(QStringLiteral("screen.pdf"));
        QVERIFY(PdfReport::writeReport(expected, shown, options, nullptr));
        const QList<QByteArray> fromPage = plotImages(pdf);
        const QList<QByteArray> fromScreen = plotImages(expected);
        QCOMPARE(fromPage.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!fromPage[i].isEmpty());
            QVERIFY2(fromPage[i] == fromScreen[i], qPrintable(QStringLiteral("plot %1").arg(i + 1)));
        }
    }

    // A bandpass's reference level and passband edges in the report are the
    // ones the CHAMBERS tab shows, to the report's one decimal.
    void reportShowsTheTabsBandpassResults_data()
    {
        QTest::addColumn<int>("typeRow");
        QTest::newRow("4th order") << 2;
        QTest::newRow("6th order") << 3;
    }

    void reportShowsTheTabsBandpassResults()
    {
        QFETCH(int, typeRow);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
        PathPrompts prompts;
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids[QStringLiteral("W10")]);
        typeCombo(&page)->setCurrentIndex(typeRow);
        const QString tabSpl = result(&page, QStringLiteral("SPL:"))->text();
        const QString tabEdges = result(&page, QStringLiteral("f₋₃:"))->text();
        // The dash shows that the tab holds a lower and an upper edge, so the later comparison
        // covers both.
        QVERIFY2(tabEdges.contains(QStringLiteral(" – ")), qPrintable(tabEdges));

        const QString pdf = dir.filePath(QStringLiteral("bandpass.pdf"));
        prompts.fileAnswers << pdf;
        NextModal answer([](QDialog* dialog) { buttonNamed(dialog, QStringLiteral("OK"))->click(); });
        button(&page, kExportPdf)->click();
        const QString text = pdfText(pdf);
        // The tab's number is cut to one decimal before comparing, so 87.46 would have to appear
        // as 87.5. The edges are compared as text, character for character.
        QCOMPARE(rowText(text, QStringLiteral("Ref SPL 1W/1m (dB)")), QString::number(tabSpl.toDouble(), 'f', 1));
        QCOMPARE(rowText(text, QStringLiteral("f3 (Hz)")), tabEdges);
    }
};

KORVAN_TEST_MAIN(TestEnclosureReport)
#include "tst_enclosurereport.moc"
