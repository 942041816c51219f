/*
 * Builds sample loudspeaker box models and checks the PDF report made from them at three depths.
 * The first group of tests reads the HTML that buildHtml returns, the second writes real files
 * with writeReport and inspects them with the poppler command-line tools, and the third runs
 * exportToFile, where scripted objects answer the dialogs. Expected texts are tied to the field
 * values and the order of the sample models, so a changed number or position there changes
 * expectations far below. Tests that need poppler are skipped where its tools are not installed.
 */
#include "plots/pdfreport.h"

#include "ui/theme.h"
#include "sim/modelcalc.h"
#include "sim/portcalc.h"
#include "sim/pp.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A 12-inch-class driver; the result fields are set by hand (the report
// shows what the models hold, it does not recalculate).
BoxModel driverModel()
{
    // The other sample models start from this one and change what their type needs, so a new value
    // here shows up in the expected cells of several table rows. Fields not set here keep the
    // defaults of BoxModel.
    BoxModel m;
    m.fs = 30;
    m.Vas_L = 110.94;
    // The three Q values agree with each other: 1 / (1/0.7194 + 1/4.0768) = 0.6115.
    m.Qts = 0.6115;
    m.Qes = 0.7194;
    m.Qms = 4.0768;
    m.Re = 6.0;
    m.mms_g = 35.556;
    m.BL = 7.4762;
    m.Sd_cm2 = 314.16;
    // Held as a fraction; the table shows it in percent, so 0.0045 is expected as 0.450.
    m.eta0 = 0.0045;
    m.sensitivityDb = 88.56;
    m.f3dB = 41.26;
    return m;
}

// The name carries markup characters on purpose: buildHtml has to escape them, while the selection
// dialog and the finished PDF have to show them as typed.
BoxModel sealedModel()
{
    BoxModel m = driverModel();
    m.name = QStringLiteral("Sealed <b>12</b> & co");
    m.encType = EncType::Sealed;
    m.volumeL = 50;
    // The driver's Vas over the box volume: 110.94 / 50 = 2.2188, expected in the table as 2.219.
    m.alpha = 2.2188;
    m.systemFc = 53.66;
    m.systemQtc = 1.0937;
    m.color = QColor(QStringLiteral("#e01010"));
    return m;
}

// The empty name is shown in two ways, as "(unnamed)" in the report and as "Model 2", after its
// position, in the selection dialog. Tests for both rest on this model standing second in
// threeTypes.
BoxModel ventedModel()
{
    BoxModel m = driverModel();
    m.name.clear(); // stands as "(unnamed)"
    m.encType = EncType::Vented;
    m.volumeL = 80;
    m.fb = 32.5;
    m.portShape = PortShape::Round;
    m.portWidth_mm = 75;
    // Set to a value other than zero so that the "Shared walls" row has something to suppress: the
    // expected cell is a dash, and in a report of round ports alone the row is missing.
    m.portWalls = 1; // not shown for a round port
    m.color = QColor(QStringLiteral("#10b010"));
    m.visible = false; // hidden on the enclosure page: still offered, drawn and tabulated
    return m;
}

BoxModel bandpass6Model()
{
    BoxModel m = driverModel();
    m.name = QStringLiteral("BP6");
    m.encType = EncType::Bandpass6;
    m.volumeL = 60;
    m.volumeFront_L = 30;
    m.fbFront = 70.26;
    m.portShape = PortShape::Rectangular;
    m.portWidth_mm = 120;
    m.portHeight_mm = 40;
    m.portWalls = 2;
    m.numPorts = 2;
    // The sealed and vented samples leave this field alone, so their cells in the harmonic row are
    // dashes, and a report without this model has no such row.
    m.portF2H = 410.34;
    m.xmax_mm = 12.5;
    // These two edges replace f3 and bpRefSplDb replaces the sensitivity for a bandpass. The f3dB,
    // sensitivityDb and eta0 inherited from driverModel stay filled, so a report that took the
    // wrong field would show 41.3 or 88.6 here.
    m.bpFLow = 38.04;
    m.bpFHigh = 121.63;
    m.bpRefSplDb = 92.47;
    m.color = QColor(QStringLiteral("#1010e0"));
    return m;
}

// The order decides the labels: M1 sealed, M2 vented, M3 bandpass. The meta line, the legend rows
// and the rows of the selection dialog are all compared in this order.
QList<BoxModel> threeTypes()
{
    return {sealedModel(), ventedModel(), bandpass6Model()};
}

// The power is per driver here. Since the sample models hold one driver, the flag makes no
// difference to them; plotsTakeReportPower uses two drivers and switches it.
PdfReportOptions options(const QString& title = QStringLiteral("Test box"), double power = 1.0)
{
    PdfReportOptions o;
    o.title = title;
    o.powerW = power;
    o.perDriverMode = true;
    return o;
}

// The cells of the comparison row labelled `label`, or an empty list when the
// row was left out.
QStringList rowCells(const QString& html, const QString& label)
{
    // The label must be given exactly as it stands in the HTML, and it is matched together with
    // the opening of its row, so "fb (Hz)" does not find the row "Front fb (Hz)".
    const QString start = QStringLiteral("<tr><td>%1</td>").arg(label);
    const int at = html.indexOf(start);
    if (at < 0)
        return {};
    // The search is limited to this row's own closing tag; without that limit the cells of all
    // following rows would be collected as well.
    const int end = html.indexOf(QStringLiteral("</tr>"), at);
    const QString row = html.mid(at + start.size(), end - at - start.size());
    QStringList cells;
    // The match is non-greedy so that it stops at the first closing tag. A row holding 41.3 and
    // 53.7 gives two captures instead of one long one that spans both cells.
    static const QRegularExpression cell(QStringLiteral("<td align='right'>(.*?)</td>"));
    for (auto it = cell.globalMatch(row); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

// Runs a command-line tool and returns its standard output. A tool that does not start, runs
// longer than 30 seconds or ends with an exit code other than 0 gives an empty string, which the
// text checks of the callers then fail to match. Calls that are made for the files the tool writes
// ignore the result.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Compares channel by channel and leaves the limit itself out: with a tolerance of 8, a difference
// of 7 in each channel still matches and a difference of 8 in one channel does not.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
           && qAbs(a.blue() - b.blue()) < tolerance;
}

// Pixels where the strongest channel of `colour` stands well above the other
// two: the curves drawn in that colour, also where they are blended thin into
// the dark plot background and blurred by the JPEG.
int tintedPixels(const QImage& image, const QColor& colour)
{
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    // Picks the strongest channel, 0 for red, 1 for green, 2 for blue; on a tie the earlier one
    // wins. For #10b010, which is 16, 176, 16, this gives 1.
    const int channel = r >= g && r >= b ? 0 : g >= b ? 1 : 2;
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            // The comparison counts as 0 or 1. With green as the channel, a pixel of 20, 120, 30
            // gives 120 - (20 + 30) / 2 = 95 and is counted, while a grey of 50, 50, 50 gives 0
            // and is not. Measuring the distance between channels rather than the exact colour is
            // what lets blended curve edges count.
            hits += v[channel] - (v[0] + v[1] + v[2] - v[channel]) / 2 > 40;
        }
    return hits;
}

// Looks the tool up on the PATH, so that a test can skip instead of failing on the empty string
// that runTool would return for it.
bool haveTool(const QString& tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// Records where the save dialog would open and with which filter.
class SavePrompts : public ScriptedPrompts
{
public:
    QString proposedPath;
    QString filter;

    // Stores the arguments and then hands the call on, so the base class still logs it in calls
    // and supplies the scripted answer. A test can thus check the proposed path and the call list
    // together.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter_) override
    {
        proposedPath = dir;
        filter = filter_;
        return ScriptedPrompts::saveFileName(parent, caption, dir, filter_);
    }
};

// Answers the model-selection dialog once it is up: `rows` lists the rows to
// check under "Selected models" (empty `rows` with `all` keeps "All models"),
// then OK or Cancel is pressed.
struct SelectionAnswer
{
    // These first three fields are set by the test before the dialog opens. Left alone they mean
    // "All models" and OK; rows counts from 0 and is read when all is false.
    bool all = true;
    QList<int> rows;
    bool accept = true;
    // From here on the fields are filled in by answerSelection while the dialog is open, and the
    // test reads them after exportToFile has returned.
    QStringList rowTexts;
    QList<bool> preChecked;
    // This flag and the four after it start at the opposite of what selectionDialog expects. If
    // the dialog never came up, the untouched values would fail the test rather than pass it.
    bool allCheckedAtFirst = false;
    bool rowsSelectable = true;
    bool rowsCheckable = false;
    bool listEnabledAtFirst = true;
    bool listEnabledAfterChoice = false;
    QString windowTitle;
    QString label;
};

// The returned object keeps a reference to answer, so answer has to outlive it. The tests declare
// the answer first and the modal second, which destroys them in the right order. The modal must
// also exist before exportToFile is called, since that call blocks while its dialog is open.
NextModal answerSelection(SelectionAnswer& answer)
{
    return NextModal([&answer](QDialog* dialog) {
        answer.windowTitle = dialog->windowTitle();
        answer.label = dialog->findChild<QLabel*>()->text();
        auto* list = dialog->findChild<QListWidget*>();
        // The state on opening is read before any click: the radio buttons switch the list on and
        // off, and the check marks are overwritten further down.
        answer.listEnabledAtFirst = list->isEnabled();
        answer.rowsSelectable = list->selectionMode() != QAbstractItemView::NoSelection;
        // Starts as true for a list with rows and is then narrowed row by row, so one row without
        // a check box, or an empty list, makes it false.
        answer.rowsCheckable = list->count() > 0;
        for (int i = 0; i < list->count(); ++i) {
            answer.rowTexts << list->item(i)->text();
            answer.preChecked << (list->item(i)->checkState() == Qt::Checked);
            answer.rowsCheckable &= bool(list->item(i)->flags() & Qt::ItemIsUserCheckable);
        }
        const auto radios = dialog->findChildren<QRadioButton*>();
        // The first pass reads the opening state and the second one clicks. In a single loop a
        // click on one button could change the state of the other before it was read.
        for (QRadioButton* r : radios) {
            if (r->text() == QLatin1String("All models"))
                answer.allCheckedAtFirst = r->isChecked();
        }
        for (QRadioButton* r : radios) {
            if (r->text() == (answer.all ? QLatin1String("All models") : QLatin1String("Selected models")))
                r->click();
        }
        // Read after the click, so together with listEnabledAtFirst it shows whether the choice of
        // the radio button switches the list.
        answer.listEnabledAfterChoice = list->isEnabled();
        // Sets each row one way or the other, so rows that were checked when the dialog opened do
        // not remain checked by accident. With empty rows this unchecks everything, which
        // noModelChosenAsksNothing relies on.
        if (!answer.all) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(answer.rows.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        buttons->button(answer.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

// Sealed and vented boxes alternate, and the names count from 1 while the positions count from 0:
// position 4 is "Box 5". Different names let a test tell which models reached the report.
QList<BoxModel> manyModels(int n)
{
    QList<BoxModel> models;
    for (int i = 0; i < n; ++i) {
        BoxModel m = i % 2 ? ventedModel() : sealedModel();
        m.name = QStringLiteral("Box %1").arg(i + 1);
        models << m;
    }
    return models;
}

// A driver from its fs, Qts, Vas and cone: Qms 5, Re 6 ohm, BL from Qes
// and mms from Vas, so that the solvers see parameters that agree.
BoxModel builderDriver(double fs, double qts, double vas_L, double sd_cm2)
{
    BoxModel m;
    m.fs = fs;
    m.Qts = qts;
    m.Qms = 5.0;
    // Solves 1/Qts = 1/Qms + 1/Qes for Qes, so qts must lie below the fixed Qms of 5. For 0.36
    // this gives 1 / (2.778 - 0.2) = 0.388.
    m.Qes = 1.0 / (1.0 / qts - 1.0 / 5.0);
    m.Vas_L = vas_L;
    m.Sd_cm2 = sd_cm2;
    m.Re = 6.0;
    // Vas = rho c^2 Sd^2 Cms, Cms = 1 / ((2 pi fs)^2 mms)
    const double sd = sd_cm2 * 1e-4;
    // The formula above solved for the mass, with litres turned into cubic metres and kilograms
    // into grams. The 38 Hz driver with 28 L and 220 cm2 comes to about 43.1 g.
    m.mms_g = 1000.0 * 1.2 * 344.0 * 344.0 * sd * sd / (vas_L * 1e-3 * std::pow(2 * M_PI * fs, 2));
    // From Qes = 2 pi fs mms Re / BL^2, with the mass back in kilograms. It needs Qes and mms_g,
    // so it stands after both; the same 38 Hz driver gets about 12.6 Tm.
    m.BL = std::sqrt(2 * M_PI * fs * m.mms_g * 1e-3 * m.Re / m.Qes);
    m.xmax_mm = 8.0;
    m.pe_W = 200.0;
    return m;
}

// Takes the model by value, so the caller's copy stays without the name, type, colour and results
// set here. The type has to be in place before the recalculation, because the results depend on
// the kind of box.
BoxModel builderBox(BoxModel m, const char* name, int type, const char* colour)
{
    m.name = QString::fromUtf8(name);
    m.encType = type;
    m.color = QColor(QString::fromLatin1(colour));
    recalculateModel(m);
    return m;
}

// Nine boxes for three drivers, every type with a port among them, as a
// builder hands them on.
QList<BoxModel> nineBoxes()
{
    const BoxModel w8 = builderDriver(38, 0.36, 28, 220);
    const BoxModel w10 = builderDriver(28, 0.33, 55, 340);
    const BoxModel w12 = builderDriver(24, 0.40, 95, 500);
    QList<BoxModel> boxes;
    // Each box starts again from a plain driver. Carrying m over from the box before would leave
    // its ports, tunings or mounting in the next one. The order of the boxes matters too:
    // builderCanBuildEachBox lists its expected cells by position and picks the two 4th-order
    // bandpasses as 2 and 6.
    BoxModel m = w8;
    m.volumeL = 18;
    boxes << builderBox(m, "Acme W8 / 18 L / sealed", EncType::Sealed, "#f59e0b");
    m = w8;
    m.volumeL = 30;
    m.fb = 36;
    m.portWidth_mm = 63;
    boxes << builderBox(m, "Acme W8 / 30 L / vented", EncType::Vented, "#5eead4");
    m = w8;
    // Tuned as a vented box first: the rear tuning stays in the fields.
    m.volumeL = 14;
    // A 4th-order bandpass has no tuned rear chamber, so the report has to show a dash for fb here
    // although this field holds 44. The row is expected to read 36.0 for the box before it and
    // 30.0 for the one after.
    m.fb = 44;
    m.QL = 9;
    m.volumeFront_L = 12;
    m.fbFront = 70;
    m.portWidth_mm = 70;
    boxes << builderBox(m, "Acme W8 / 14 L / bandpass4", EncType::Bandpass4, "#f472b6");
    m = w10;
    m.volumeL = 60;
    m.fb = 30;
    m.portShape = PortShape::Rectangular;
    m.portWidth_mm = 150;
    m.portHeight_mm = 50;
    m.portWalls = 2;
    m.numPorts = 2;
    boxes << builderBox(m, "Zed W10 / 60 L / vented", EncType::Vented, "#a3e635");
    m = w10;
    m.volumeL = 40;
    m.fb = 38;
    m.volumeFront_L = 30;
    m.fbFront = 75;
    m.portWidth_mm = 90;
    m.portFrontWidth_mm = 80;
    // Longer than the front tube itself, so that the limit on this depth is exercised: the report
    // is expected to show 23.6 instead of 40.
    m.portFrontInsertDepth_mm = 40;
    boxes << builderBox(m, "Zed W10 / 40 L / bandpass6", EncType::Bandpass6, "#60a5fa");
    m = w10;
    m.volumeL = 35;
    // With one driver set, the pairing turns the driver count into "1 pair" and fills the
    // "Mounting" row, which would be left out if no box in the report used it.
    m.mounting = Mounting::Isobaric;
    boxes << builderBox(m, "Zed W10 / 35 L / sealed, isobaric", EncType::Sealed, "#c084fc");
    m = w12;
    m.volumeL = 40;
    m.volumeFront_L = 35;
    m.fbFront = 60;
    m.portWidth_mm = 100;
    // Two ports share the airflow, so the length cell of this box carries the word "each".
    m.numPorts = 2;
    boxes << builderBox(m, "Peer W12 / 40 L / bandpass4", EncType::Bandpass4, "#fb7185");
    m = w12;
    m.volumeL = 110;
    m.fb = 26;
    m.portWidth_mm = 110;
    m.addedMass_g = 40;
    boxes << builderBox(m, "Peer W12 / 110 L / vented, 40 g", EncType::Vented, "#fbbf24");
    m = w12;
    m.volumeL = 70;
    m.fb = 30;
    m.volumeFront_L = 45;
    m.fbFront = 62;
    m.portWidth_mm = 110;
    // The rear port stays round while the front one is rectangular, which shows that the report
    // reads shape and size of the two ports from separate fields.
    m.portFrontShape = PortShape::Rectangular;
    m.portFrontWidth_mm = 160;
    m.portFrontHeight_mm = 40;
    m.portFrontWalls = 1;
    boxes << builderBox(m, "Peer W12 / 70 L / bandpass6", EncType::Bandpass6, "#34d399");
    return boxes;
}

// The line of `text` (pdftotext -layout) that begins with the row label,
// spaces made single; empty when there is none.
QString tableLine(const QString& text, const QString& label)
{
    // The label must stand at the start of the line and be followed by a space, so "Port size
    // (mm)" does not match the line of "Front port size (mm)". Reducing the runs of spaces makes
    // the result independent of the column widths.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (simple.startsWith(label + QLatin1Char(' ')))
            return simple;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. Because the class
// with Q_OBJECT is defined in a source file, the output of moc has to be included at the end of
// that file.
class TestPdfReport : public QObject
{
    Q_OBJECT

private slots:
    // This group works on the HTML string alone and needs neither a file nor an outside tool. A
    // slot ending in _data fills the table of rows for the slot of the same name, which then runs
    // once per row.
    void heading_data();
    void heading();
    void metaLine();
    void sectionsInPageOrder();
    void legendRows();
    void tableCells_data();
    void tableCells();

    // This group goes through the files of the report, apart from longNameIsCut, which reads the
    // HTML. Those that look inside the PDF depend on the poppler tools.
    void writesReadablePdf();
    void builderCanBuildEachBox();
    void columnsLineUpAcrossTables();
    void overrideInOneNameKeepsOthersInOrder();
    void longNameIsCut();
    void plotsTakeReportPower();
    void unwritableFolderFails();
    void fullDiskKeepsOlderReport();

    // This group covers the path a user takes through exportToFile: choice of models, choice of
    // file, then a message about the outcome.
    void refusesWithoutModels();
    void selectionDialog();
    void selectionShowsWholeNames();
    void cancelledSelectionAsksNothing();
    void noModelChosenAsksNothing();
    void moreThanTenRefused();
    void tenOfElevenExported();
    void proposedFileName_data();
    void proposedFileName();
    void reportsSuccess();
    void reportsWriteFailure();
};

// The three cases are a title left empty, for which a default heading stands in, a plain one, and
// one with markup characters that must appear escaped so that they are shown and not interpreted.
void TestPdfReport::heading_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::newRow("empty") << QString() << QStringLiteral("<h1>Korvan Report</h1>");
    QTest::newRow("plain") << QStringLiteral("Sub 12") << QStringLiteral("<h1>Sub 12</h1>");
    QTest::newRow("markup") << QStringLiteral("A<i>B</i> & C")
                            << QStringLiteral("<h1>A&lt;i&gt;B&lt;/i&gt; &amp; C</h1>");
}

void TestPdfReport::heading()
{
    QFETCH(QString, title);
    QFETCH(QString, heading);
    const QString html = PdfReport::buildHtml(options(title), threeTypes(), nullptr);
    // The start of the document is printed when the check fails, which is enough to see the
    // heading that was written instead.
    QVERIFY2(html.contains(heading), qPrintable(html.left(600)));
}

void TestPdfReport::metaLine()
{
    // The meta line names the models in the order of the list and escapes their names; the empty
    // name of the second model must not leave a gap between two commas.
    const QString html = PdfReport::buildHtml(options(), threeTypes(), nullptr);
    const QString expected = QStringLiteral("<div class='meta'>Exported %1 &middot; 3 model(s): "
                                            "Sealed &lt;b&gt;12&lt;/b&gt; &amp; co, (unnamed), BP6</div>")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY2(html.contains(expected), qPrintable(html.left(900)));
}

void TestPdfReport::sectionsInPageOrder()
{
    // One model is enough here, because the order of the sections is checked and not their
    // content.
    const QString html = PdfReport::buildHtml(options(), {sealedModel()}, nullptr);
    // Reduce the document to its structure: page breaks, legends, headings
    // and images, in document order.
    static const QRegularExpression token(
        QStringLiteral("<div class='pagebreak'></div>|<table cellpadding='2' cellspacing='0' style='font-size:8pt; "
                       "margin-bottom:8pt;'>|<h[123]>(.*?)</h[123]>|<p class='plot'><img src='plot://(\\w+)' "
                       "width='1000'></p>|<img"));
    // The pattern has to try the whole plot paragraph before the plain image tag. A plot in its
    // own paragraph is then consumed as one token and recorded by name, and an image found
    // anywhere else falls through to the last alternative. The first capture holds the text of a
    // heading, the second the name of a plot.
    QStringList seen;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString t = m.captured(0);
        if (t.startsWith(QLatin1String("<div")))
            seen << QStringLiteral("break");
        else if (t.startsWith(QLatin1String("<table")))
            seen << QStringLiteral("legend");
        else if (!m.captured(2).isEmpty())
            seen << QStringLiteral("img ") + m.captured(2);
        else if (t == QLatin1String("<img"))
            seen << QStringLiteral("bare img"); // an image outside its own paragraph
        else
            seen << m.captured(1);
    }
    // The heading shares its page with the SPL plot; the other plots follow
    // two to a page.
    const QStringList expected = {
        QStringLiteral("Test box"),
        QStringLiteral("legend"),
        QStringLiteral("SPL Response"),
        QStringLiteral("img spl"),
        QStringLiteral("break"),
        QStringLiteral("Group Delay"),
        QStringLiteral("img gd"),
        QStringLiteral("Voltage Demand"),
        QStringLiteral("img volt"),
        QStringLiteral("break"),
        QStringLiteral("Cone Excursion"),
        QStringLiteral("img exc"),
        QStringLiteral("Port Velocity"),
        QStringLiteral("img pv"),
        QStringLiteral("break"),
        QStringLiteral("Model Comparison"),
        QStringLiteral("legend"),
        QStringLiteral("Driver T/S"),
        QStringLiteral("Enclosure &amp; Port"),
        QStringLiteral("Results & Output"),
    };
    // Comparing the full list also catches an extra page break or a section that appears twice,
    // which a search for single headings would miss.
    QCOMPARE(seen, expected);
    // The two ends are checked as well, since the token list says nothing about what surrounds the
    // sections.
    QVERIFY(html.startsWith(QLatin1String("<html><head><style>body { font-family: sans-serif;")));
    QVERIFY(html.endsWith(QLatin1String("</table></body></html>")));
}

void TestPdfReport::legendRows()
{
    const QString html = PdfReport::buildHtml(options(), threeTypes(), nullptr);
    // The rows begin after their opening row tag, so that tag's attributes do not matter. Colour,
    // label and escaped name are matched as one string, which proves that they belong to the same
    // model.
    const QStringList rows = {
        QStringLiteral("<td><span style='color:#e01010; font-size:12pt;'>&#9632;</span></td><td><b>M1</b></td>"
                       "<td>Sealed &lt;b&gt;12&lt;/b&gt; &amp; co</td></tr>"),
        QStringLiteral("<td><span style='color:#10b010; "
                       "font-size:12pt;'>&#9632;</span></td><td><b>M2</b></td><td>(unnamed)</td></tr>"),
        QStringLiteral(
            "<td><span style='color:#1010e0; font-size:12pt;'>&#9632;</span></td><td><b>M3</b></td><td>BP6</td></tr>"),
    };
    for (const QString& row : rows)
        QCOMPARE(html.count(row), 2); // on the plot page and on the comparison page
    // Three models must not produce a fourth label.
    QVERIFY(!html.contains(QLatin1String("<b>M4</b>")));
}

void TestPdfReport::tableCells_data()
{
    // Models by letter: S sealed, V vented (round port, no second harmonic),
    // B 6th-order bandpass (rectangular port), 4 the same as a 4th-order
    // bandpass, I an infinite baffle with an Xlim, U an unknown type code,
    // P the sealed box with isobaric pairs and 40 g added to each cone, F the
    // vented box with a port flared at both ends, T the vented box tuned so
    // high that its port does not fit.
    // An empty expectation means the row is left out.
    QTest::addColumn<QString>("set");
    // One row of data is a set of model letters, the power in watts, the row label to look up and
    // the expected cells, separated by a vertical bar in the order of the letters. A dash cell
    // means that the row exists but does not apply to that model.
    QTest::addColumn<double>("power");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cells");

    QTest::newRow("driver numbers") << "SVB" << 1.0 << "fs (Hz)"
                                    << "30.0|30.0|30.0";
    QTest::newRow("Vas 2 decimals") << "S" << 1.0 << "Vas (L)"
                                    << "110.94";
    QTest::newRow("Qts 3 decimals") << "S" << 1.0 << "Qts"
                                    << "0.612"; // 0.6115 is held just above the half
    QTest::newRow("Qes 3 decimals") << "S" << 1.0 << "Qes"
                                    << "0.719";
    QTest::newRow("Qms 3 decimals") << "S" << 1.0 << "Qms"
                                    << "4.077";
    QTest::newRow("Re 2 decimals") << "S" << 1.0 << "Re (Ohm)"
                                   << "6.00";
    QTest::newRow("mms 2 decimals") << "S" << 1.0 << "mms (g)"
                                    << "35.56";
    QTest::newRow("BL 2 decimals") << "S" << 1.0 << "BL (Tm)"
                                   << "7.48";
    QTest::newRow("Sd 1 decimal") << "S" << 1.0 << "Sd (cm2)"
                                  << "314.2";
    QTest::newRow("driver count") << "S" << 1.0 << "# drivers"
                                  << "1";
    // The U model is a vented box with a type code that stands for no known type, so the type cell
    // must cope with any number.
    QTest::newRow("type words") << "SVBU" << 1.0 << "Type"
                                << "Sealed|Vented|Bandpass (6th&nbsp;order)|Unknown";
    QTest::newRow("more type words") << "I4" << 1.0 << "Type"
                                     << "Infinite Baffle|Bandpass (4th&nbsp;order)";
    // The infinite baffle is derived from the sealed model and still holds its 50 L. The dash
    // shows that the type decides whether a volume is shown, and not whether the field is filled.
    QTest::newRow("volume of a box") << "SVI" << 1.0 << "Volume (L)"
                                     << "50.00|80.00|&mdash;";
    QTest::newRow("fb ported only") << "SVB" << 1.0 << "fb (Hz)"
                                    << "&mdash;|32.5|35.0";
    // Neither type has a tuned rear chamber, so no cell would hold a value and the whole row
    // disappears instead of showing two dashes.
    QTest::newRow("4th order: no rear tuning") << "I4" << 1.0 << "fb (Hz)"
                                               << "";
    QTest::newRow("QL ported only") << "SVB" << 1.0 << "QL"
                                    << "&mdash;|7.00|7.00";
    QTest::newRow("4th order: no rear QL") << "4" << 1.0 << "QL"
                                           << "";
    QTest::newRow("front chamber") << "SVB" << 1.0 << "Front vol (L)"
                                   << "&mdash;|&mdash;|30.00";
    QTest::newRow("front tuning") << "SVB" << 1.0 << "Front fb (Hz)"
                                  << "&mdash;|&mdash;|70.3";
    QTest::newRow("4th-order front chamber") << "I4" << 1.0 << "Front vol (L)"
                                             << "&mdash;|30.00";
    // The infinite baffle again carries alpha from the sealed model, and the vented box has no
    // such result; both have to give a dash.
    QTest::newRow("alpha sealed only") << "SVI" << 1.0 << "alpha"
                                       << "2.219|&mdash;|&mdash;";
    QTest::newRow("Fc sealed only") << "SIB" << 1.0 << "Fc (Hz)"
                                    << "53.7|&mdash;|&mdash;";
    QTest::newRow("sealed results") << "SVB" << 1.0 << "Qtc"
                                    << "1.094|&mdash;|&mdash;";
    // The unknown type is built from the vented box and so has a port shape in its fields, yet it
    // counts as having no port.
    QTest::newRow("port shape") << "SVBU" << 1.0 << "Port shape"
                                << "&mdash;|Round|Rectangular|&mdash;";
    QTest::newRow("port size") << "SVB" << 1.0 << "Port size (mm)"
                               << "&mdash;|D 75.0|120.0 x 40.0";
    QTest::newRow("walls rectangular only") << "SVB" << 1.0 << "Shared walls"
                                            << "&mdash;|&mdash;|2";
    QTest::newRow("port count") << "SVB" << 1.0 << "# ports"
                                << "&mdash;|1|2";
    // Lengths as the port panel computes them at 344 m/s (by hand, see
    // the port calculator): 80 L at 32.5 Hz through one 75 mm tube; the 60 L
    // rear chamber at 35 Hz and a 4th order's 30 L front at 70.26 Hz through
    // two 120 x 40 mm ports against 2 walls.
    QTest::newRow("port length") << "SVB4" << 1.0 << "Port length (mm)"
                                 << "&mdash;|102|323 each|126 each";
    // The acoustic length falls with the square of the tuning. The 75 mm tube on 80 L needs about
    // 157 mm at 32.5 Hz and about 11.5 mm at 120 Hz, and the 102 mm of the first box shows that
    // the ends alone take up some 55 mm. Nothing is left to build in the second case.
    QTest::newRow("port that does not fit") << "VT" << 1.0 << "Port length (mm)"
                                            << "102|Too large";
    // The single port of a 4th-order bandpass is described by the ordinary port fields, although
    // it belongs to the front chamber. That is why it appears in this row and not among the front
    // port rows.
    QTest::newRow("4th-order port") << "4" << 1.0 << "Port size (mm)"
                                    << "120.0 x 40.0";
    QTest::newRow("front port of a 6th order") << "VB4" << 1.0 << "Front port size (mm)"
                                               << "&mdash;|D 75.0|&mdash;";
    QTest::newRow("front port length") << "VB" << 1.0 << "Front port length (mm)"
                                       << "&mdash;|35";
    // The rear port count of this model is 2. The 1 expected here shows that the front count is a
    // field of its own.
    QTest::newRow("front port count") << "B" << 1.0 << "Front # ports"
                                      << "1";
    QTest::newRow("no front port without a 6th order") << "SV4" << 1.0 << "Front port shape"
                                                       << "";
    // The dash stands for straight ends. As soon as one model has a flared port the row is shown
    // for all of them, and with no flare anywhere it is left out.
    QTest::newRow("flared ports") << "VF" << 1.0 << "Port flare"
                                  << "&mdash;|Both ends flared";
    QTest::newRow("straight ports: no flare row") << "VB" << 1.0 << "Port flare"
                                                  << "";
    QTest::newRow("isobaric mounting") << "SP" << 1.0 << "Mounting"
                                       << "&mdash;|isobaric";
    // The driver count of the isobaric model is still 1; the mounting is what turns the cell into
    // a number of pairs.
    QTest::newRow("isobaric drivers in pairs") << "SP" << 1.0 << "# drivers"
                                               << "1|1 pair";
    QTest::newRow("added mass") << "SP" << 1.0 << "Added mass (g)"
                                << "&mdash;|40.00";
    QTest::newRow("no mounting row without pairs") << "SV" << 1.0 << "Mounting"
                                                   << "";
    // 410.34 Hz is shown with one decimal, and the zero of the other two models is taken as not
    // given.
    QTest::newRow("second harmonic") << "SVB" << 1.0 << "2nd harmonic (Hz)"
                                     << "&mdash;|&mdash;|410.3";
    QTest::newRow("f3 1 decimal") << "S" << 1.0 << "f3 (Hz)"
                                  << "41.3";
    // A bandpass has two edges, so its cell holds a range: 38.04 and 121.63 become 38.0 to 121.6.
    // The sealed box beside it keeps its single value of 41.26.
    QTest::newRow("both passband edges") << "SB" << 1.0 << "f3 (Hz)"
                                         << "41.3|38.0 &ndash; 121.6";
    QTest::newRow("efficiency in percent") << "SB" << 1.0 << "eta0 (%)"
                                           << "0.450|&mdash;";
    // A bandpass is referred to its passband peak, as the CHAMBERS tab shows it.
    QTest::newRow("reference level") << "SB" << 1.0 << "Ref SPL 1W/1m (dB)"
                                     << "88.6|92.5";
    // The reference level plus ten times the logarithm of the power: 92.47 + 20 = 112.47, rounded
    // to 112.5.
    QTest::newRow("bandpass passband at 100 W") << "B" << 100.0 << "Passband SPL (dB)"
                                                << "112.5";
    QTest::newRow("xmax where given") << "SB" << 1.0 << "Xmax (mm)"
                                      << "&mdash;|12.50";
    QTest::newRow("xlim where given") << "SI" << 1.0 << "Xlim (mm)"
                                      << "&mdash;|18.25";
    QTest::newRow("applied power") << "SV" << 100.0 << "Applied power (W)"
                                   << "100.00|100.00";
    // The same sum from the sensitivity of the sealed box: 88.56 + 20 = 108.56.
    QTest::newRow("passband at 100 W") << "S" << 100.0 << "Passband SPL (dB)"
                                       << "108.6";
    QTest::newRow("no power") << "S" << 0.0 << "Applied power (W)"
                              << "0.00";
    // Floored at 1e-6 W: 88.56 - 60.
    QTest::newRow("passband at 0 W") << "S" << 0.0 << "Passband SPL (dB)"
                                     << "28.6";

    // From here on the rows check what is left out. A row must vanish when no model in the set can
    // fill it, however its fields are set.
    QTest::newRow("sealed only: no fb") << "SS" << 1.0 << "fb (Hz)"
                                        << "";
    QTest::newRow("sealed only: no QL") << "SS" << 1.0 << "QL"
                                        << "";
    QTest::newRow("sealed only: no port") << "S" << 1.0 << "Port size (mm)"
                                          << "";
    QTest::newRow("sealed only: no ports") << "S" << 1.0 << "# ports"
                                           << "";
    QTest::newRow("vented only: no alpha") << "V" << 1.0 << "alpha"
                                           << "";
    QTest::newRow("vented only: no Fc") << "V" << 1.0 << "Fc (Hz)"
                                        << "";
    QTest::newRow("vented only: no front") << "V" << 1.0 << "Front fb (Hz)"
                                           << "";
    QTest::newRow("round only: no walls") << "V" << 1.0 << "Shared walls"
                                          << "";
    QTest::newRow("no harmonic anywhere") << "SV" << 1.0 << "2nd harmonic (Hz)"
                                          << "";
    QTest::newRow("no xlim anywhere") << "SVB" << 1.0 << "Xlim (mm)"
                                      << "";
}

void TestPdfReport::tableCells()
{
    QFETCH(QString, set);
    QFETCH(double, power);
    QFETCH(QString, label);
    QFETCH(QString, cells);

    QList<BoxModel> models;
    // Each letter adds one model, in the order written, so the cells of the expected string line
    // up with the letters.
    for (QChar c : set) {
        if (c == 'S')
            models << sealedModel();
        else if (c == 'V')
            models << ventedModel();
        else if (c == 'B')
            models << bandpass6Model();
        else if (c == 'T') {
            BoxModel t = ventedModel();
            t.fb = 120.0; // the end corrections of a 75 mm tube exceed its acoustic length
            models << t;
        } else if (c == 'F') {
            BoxModel f = ventedModel();
            f.portFlare = PortFlare::BothEndsFlared;
            models << f;
        } else if (c == 'P') {
            BoxModel p = sealedModel();
            p.mounting = Mounting::Isobaric;
            p.addedMass_g = 40.0;
            models << p;
        } else if (c == '4') {
            BoxModel b = bandpass6Model();
            b.encType = EncType::Bandpass4;
            models << b;
        } else if (c == 'I') {
            BoxModel ib = sealedModel();
            ib.encType = EncType::InfiniteBaffle;
            ib.xlim_mm = 18.254;
            models << ib;
        } else {
            // Any letter without a branch of its own ends here, U among them, so a mistyped letter
            // in a data row gives an unknown type rather than an error.
            BoxModel u = ventedModel();
            u.encType = 7;
            models << u;
        }
    }
    const QString html = PdfReport::buildHtml(options(QString(), power), models, nullptr);
    // Splitting an empty string would give a list with one empty cell, which is not the same as
    // the empty list that rowCells returns for a missing row.
    const QStringList expected = cells.isEmpty() ? QStringList() : cells.split(QLatin1Char('|'));
    // The lists are compared as a whole, so a missing or surplus cell fails just as a wrong value
    // does.
    QCOMPARE(rowCells(html, label), expected);
    // The label of the last model has to be followed by the end of its row, which shows that the
    // head has no column beyond the number of models. The width is left open because it varies
    // with that number.
    QVERIFY(html.contains(QRegularExpression(
        QStringLiteral("<td width='[0-9.]+%' style='background:#eee;'><b>M%1</b></td></tr>").arg(models.size()))));
}

void TestPdfReport::writesReadablePdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(PdfReport::writeReport(path, threeTypes(), options(), nullptr, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file signature is checked before the tools are looked for, so this much is tested on a
    // machine without poppler too.
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
    file.close();

    if (!haveTool(QStringLiteral("pdfinfo")) || !haveTool(QStringLiteral("pdftotext"))
        || !haveTool(QStringLiteral("pdfimages")) || !haveTool(QStringLiteral("pdftoppm")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");

    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    // One page for the SPL plot, two with a pair of plots each, and one for the comparison tables.
    // A table that ran over its page would raise the number.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(info));

    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const char* expected :
         {"Test box", "3 model(s): Sealed <b>12</b> & co, (unnamed), BP6", "SPL Response", "Group Delay",
          "Voltage Demand", "Cone Excursion", "Port Velocity", "Model Comparison", "Driver T/S", "Enclosure & Port",
          "Results & Output", "(6th order)", "D 75.0", "120.0 x 40.0", "0.450", "410.3"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    // The SPL plot on the first page, two plots on each of pages 2 and 3.
    const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QList<int> pages;
    // The listing of pdfimages starts with two lines of header, which are dropped. In the lines
    // that follow, column 0 is the page, column 2 the kind of entry, and columns 12 and 13 the
    // horizontal and vertical resolution.
    for (const QString& line : images.split(QLatin1Char('\n')).mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // The size check covers the empty line at the end of the output, and the kind keeps masks
        // from being counted as plots.
        if (f.size() > 13 && f.at(2) == QLatin1String("image")) {
            pages << f.at(0).toInt();
            // 2000 pixels over 1000 units of 1/150 inch: the page is laid
            // out at 150 dpi and each plot is shown 1000 units wide.
            QCOMPARE(f.at(12), QStringLiteral("300"));
            QCOMPARE(f.at(13), QStringLiteral("300"));
        }
    }
    QCOMPARE(pages, (QList<int>{1, 2, 2, 3, 3}));

    // The heading starts at the 20 mm (56.7 pt) margins, plus the document's
    // own 4-unit margin and the glyph's side bearing (about 2.4 pt here).
    const QString boxes = runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    static const QRegularExpression firstWord(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Test</word>"));
    const auto word = firstWord.match(boxes);
    QVERIFY2(word.hasMatch(), qPrintable(boxes.left(800)));
    // The first capture is the left edge and the second the top edge, and both have to lie in the
    // same narrow band. At 150 dpi the 4 units of document margin are 1.92 pt, so the text cannot
    // start before about 58.6 pt; a report that applied the page margin twice would land far
    // outside.
    for (int i = 1; i <= 2; ++i) {
        const double at = word.captured(i).toDouble();
        QVERIFY2(at > 56.6 && at < 60.7, qPrintable(word.captured(0)));
    }

    // Each image is a drawn plot: 2000 x 1150 pixels, mostly the theme's
    // plot background (within the JPEG error) rather than blank paper.
    runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, dir.filePath(QStringLiteral("img"))});
    const QColor plotBg = Theme::instance()->plotBg();
    // pdfimages numbers its files from 0 with three digits, so the five plots are img-000.png to
    // img-004.png.
    for (int i = 0; i < 5; ++i) {
        const QImage image(dir.filePath(QStringLiteral("img-%1.png").arg(i, 3, 10, QLatin1Char('0'))));
        QCOMPARE(image.size(), QSize(2000, 1150));
        // Every tenth pixel in both directions is sampled, 200 by 115 or 23000 points in all, and
        // at least a third must show the background. The rest leaves room for curves, grid and
        // labels.
        int background = 0;
        int samples = 0;
        for (int y = 0; y < image.height(); y += 10)
            for (int x = 0; x < image.width(); x += 10, ++samples)
                background += near(image.pixelColor(x, y), plotBg, 12);
        QVERIFY2(background > samples / 3, qPrintable(QString::number(i)));
        // The model hidden on the enclosure page is drawn like the others.
        QVERIFY2(tintedPixels(image, ventedModel().color) > 500, qPrintable(QString::number(i)));
    }

    // The comparison page holds no plot, so each model colour found there
    // comes from its legend swatch.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
             QStringLiteral("4"), QStringLiteral("-l"), QStringLiteral("4"), path, prefix});
    const QImage page(prefix + QStringLiteral("-4.png"));
    QVERIFY(!page.isNull());
    // All three colours are looked for, which includes that of the model marked as not visible.
    for (const BoxModel& m : threeTypes()) {
        int hits = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                hits += near(page.pixelColor(x, y), m.color, 8);
            }
        QVERIFY2(hits >= 9, qPrintable(m.color.name())); // at least a 3 x 3 block
    }
}

void TestPdfReport::builderCanBuildEachBox()
{
    if (!haveTool(QStringLiteral("pdftotext")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
    QTemporaryDir dir;
    // The boxes have been through recalculateModel, unlike the sample models with results set by
    // hand, so the tables here are checked against what the solvers produce.
    const QList<BoxModel> boxes = nineBoxes();
    // Both reports of this test go to the same path, the second replacing the first, so the text
    // has to be read out before the next call. A failed write gives an empty string.
    const auto reportText = [&](const QList<BoxModel>& models) {
        const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
        if (!PdfReport::writeReport(path, models, options(), nullptr))
            return QString();
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    };
    const QString text = reportText(boxes);
    QVERIFY(!text.isEmpty());

    // Each ported box with the length the port panel gives it, after its
    // shape, size and count, in model order; a 6th-order bandpass's front
    // port too.
    QStringList lengths, frontLengths;
    for (const BoxModel& m : boxes) {
        // The expected length comes from the same port calculation that the rest of the program
        // uses, at the same speed of sound, and not from a fixed number. The test therefore
        // demands agreement between the two and keeps holding if the formula is refined.
        const auto length = [](const portcalc::ModelPort& p) {
            const double mm = portcalc::compute(portcalc::portInput(p, pp::g_C)).length_m * 1000.0;
            return QString::number(mm, 'f', 0) + (p.count > 1 ? QStringLiteral(" each") : QString());
        };
        // The flag chooses between the main port and the front port of a 6th-order bandpass. Both
        // lists get an entry for each box, a dash where there is no such port, so that their
        // positions match the columns.
        lengths << (EncType::isPorted(m.encType) ? length(portcalc::modelPort(m, false)) : QStringLiteral("—"));
        frontLengths << (m.encType == EncType::Bandpass6 ? length(portcalc::modelPort(m, true)) : QStringLiteral("—"));
    }
    QCOMPARE(tableLine(text, QStringLiteral("Port length (mm)")),
             QStringLiteral("Port length (mm) ") + lengths.join(QLatin1Char(' ')));
    QCOMPARE(tableLine(text, QStringLiteral("Front port length (mm)")),
             QStringLiteral("Front port length (mm) ") + frontLengths.join(QLatin1Char(' ')));
    QCOMPARE(tableLine(text, QStringLiteral("Port shape")),
             QStringLiteral("Port shape — Round Round Rectangular Round — Round Round Round"));
    QCOMPARE(tableLine(text, QStringLiteral("Port size (mm)")),
             QStringLiteral("Port size (mm) — D 63.0 D 70.0 150.0 x 50.0 D 90.0 — D 100.0 D 110.0 D 110.0"));
    QCOMPARE(tableLine(text, QStringLiteral("# ports")), QStringLiteral("# ports — 1 1 2 1 — 2 1 1"));
    QCOMPARE(tableLine(text, QStringLiteral("Front port size (mm)")),
             QStringLiteral("Front port size (mm) — — — — D 80.0 — — — 160.0 x 40.0"));
    // 40 mm asked for, kept inside the 23.6 mm tube as the port panel keeps it.
    QCOMPARE(tableLine(text, QStringLiteral("Front extends into box (mm)")),
             QStringLiteral("Front extends into box (mm) — — — — 23.6 — — — —"));

    // Both passband edges of each bandpass, its passband peak as the
    // reference level, and the tunings of the types that have them.
    QStringList f3, reference;
    for (const BoxModel& m : boxes) {
        const bool bandpass = EncType::isBandpass(m.encType);
        // Makes sure that the solver found a real passband before its edges are used as the
        // expectation; two zeros in the model and in the report would otherwise agree.
        QVERIFY(!bandpass || (m.bpFLow > 10 && m.bpFHigh > m.bpFLow));
        f3 << (bandpass ? QStringLiteral("%1 – %2").arg(m.bpFLow, 0, 'f', 1).arg(m.bpFHigh, 0, 'f', 1)
                        : QString::number(m.f3dB, 'f', 1));
        reference << QString::number(bandpass ? m.bpRefSplDb : m.sensitivityDb, 'f', 1);
    }
    QCOMPARE(tableLine(text, QStringLiteral("f3 (Hz)")), QStringLiteral("f3 (Hz) ") + f3.join(QLatin1Char(' ')));
    QCOMPARE(tableLine(text, QStringLiteral("Ref SPL 1W/1m (dB)")),
             QStringLiteral("Ref SPL 1W/1m (dB) ") + reference.join(QLatin1Char(' ')));
    QCOMPARE(tableLine(text, QStringLiteral("fb (Hz)")), QStringLiteral("fb (Hz) — 36.0 — 30.0 38.0 — — 26.0 30.0"));
    QCOMPARE(tableLine(text, QStringLiteral("Mounting")), QStringLiteral("Mounting — — — — — isobaric — — —"));
    QCOMPARE(tableLine(text, QStringLiteral("# drivers")), QStringLiteral("# drivers 1 1 1 1 1 1 pair 1 1 1"));
    QCOMPARE(tableLine(text, QStringLiteral("Added mass (g)")), QStringLiteral("Added mass (g) — — — — — — — 40.00 —"));

    // A report of 4th-order bandpass boxes alone holds no field of another
    // type: no rear tuning or QL, no sealed-box results, no second port.
    const QString bp4 = reportText({boxes[2], boxes[6]});
    // A row that must be present is looked up first, so a report that could not be read does not
    // pass the checks for absent rows.
    QVERIFY(!tableLine(bp4, QStringLiteral("Front fb (Hz)")).isEmpty());
    QCOMPARE(tableLine(bp4, QStringLiteral("Port length (mm)")),
             QStringLiteral("Port length (mm) %1 %2").arg(lengths[2], lengths[6]));
    // Several of these fields are filled in the models, such as the rear tuning of 44 Hz in the
    // first box. Since tableLine matches from the start of a line, the "Front fb (Hz)" row found
    // above does not count as "fb (Hz)".
    for (const char* absent : {"fb (Hz)", "QL", "alpha", "Fc (Hz)", "Qtc", "eta0 (%)", "Front port shape",
                               "Front port size (mm)", "Front port length (mm)", "Mounting", "Added mass (g)"})
        QVERIFY2(tableLine(bp4, QString::fromLatin1(absent)).isEmpty(), absent);
}

void TestPdfReport::columnsLineUpAcrossTables()
{
    if (!haveTool(QStringLiteral("pdftotext")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("columns.pdf"));
    QVERIFY(PdfReport::writeReport(path, nineBoxes(), options(), nullptr));
    // The comparison tables are on page 4, and the bounding boxes give the position of each word
    // in points.
    const QString boxes = runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("4"),
                                   QStringLiteral("-l"), QStringLiteral("4"), path, QStringLiteral("-")});
    // The column heads of the three tables (the legend's M labels stand at
    // the left margin), each model's at one place on the page to 0.5 pt.
    for (int i = 1; i <= 9; ++i) {
        const QRegularExpression head(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>M%1</word>").arg(i));
        QList<double> xs;
        for (auto it = head.globalMatch(boxes); it.hasNext();) {
            const double x = it.next().captured(1).toDouble();
            // The three heads lie to the right of the column of row labels, so a limit of 100 pt
            // separates them from the legend.
            if (x > 100.0)
                xs << x;
        }
        // Has to come before the differences are taken: it ends the test when there are fewer than
        // three positions, and the indexing below relies on that.
        QCOMPARE(xs.size(), 3);
        QVERIFY2(qAbs(xs[1] - xs[0]) < 0.5 && qAbs(xs[2] - xs[0]) < 0.5,
                 qPrintable(QStringLiteral("M%1 at %2, %3, %4").arg(i).arg(xs[0]).arg(xs[1]).arg(xs[2])));
    }
}

void TestPdfReport::overrideInOneNameKeepsOthersInOrder()
{
    if (!haveTool(QStringLiteral("pdftotext")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
    QList<BoxModel> models = threeTypes();
    models[0].name = QStringLiteral("Alpha");
    // An unterminated right-to-left override, as a model file can hold it.
    models[1].name = QString(QChar(0x202E)) + QStringLiteral("Bravo");
    models[2].name = QStringLiteral("Charlie 12");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rtl.pdf"));
    QString error;
    QVERIFY2(PdfReport::writeReport(path, models, options(), nullptr, &error), qPrintable(error));
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // The second line of the extracted text is the meta line, below the title. Its start and its
    // end are checked separately, because the overridden name between them may come out in
    // reversed order.
    const QString line = text.section(QLatin1Char('\n'), 1, 1);
    QVERIFY2(line.contains(QLatin1String("3 model(s): Alpha, ")), qPrintable(line));
    QVERIFY2(line.endsWith(QLatin1String(", Charlie 12")), qPrintable(line));
}

void TestPdfReport::longNameIsCut()
{
    QList<BoxModel> models = threeTypes();
    // A name of a million characters, as could be read from a file, would otherwise be repeated in
    // the meta line and in both legends.
    models[0].name = QString(1'000'000, QLatin1Char('N'));
    const QString html = PdfReport::buildHtml(options(), models, nullptr);
    const QString cut = QString(300, QLatin1Char('N'))
                        + QStringLiteral(" … [preview cut here: the whole text has 1000000 characters]");
    QVERIFY(html.contains(QStringLiteral("3 model(s): %1, (unnamed), BP6</div>").arg(cut)));
    QCOMPARE(html.count(QStringLiteral("<td><b>M1</b></td><td>%1</td>").arg(cut)), 2);
    // Even one character more than the 300 that are kept would show up as a run of 301, wherever
    // in the document it stood.
    QVERIFY(!html.contains(QString(301, QLatin1Char('N'))));
}

void TestPdfReport::plotsTakeReportPower()
{
    if (!haveTool(QStringLiteral("pdfimages")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A vented box draws in all four plots; two drivers, so that the
    // per-driver flag doubles the power.
    BoxModel vented = ventedModel();
    vented.numDrivers = 2;
    const QList<BoxModel> models = {vented};

    // The five plot images of a report written with `power` and `perDriver`,
    // as the JPEG data stored in the file (the same picture gives the same
    // bytes).
    const auto images = [&](const QString& name, double power, bool perDriver) {
        // Title and models are the same in all three reports, so a difference between two images
        // can come from the power settings alone.
        PdfReportOptions o = options(QStringLiteral("Power"), power);
        o.perDriverMode = perDriver;
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        QList<QByteArray> result;
        if (!PdfReport::writeReport(path, models, o, nullptr))
            return result;
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), path, dir.filePath(name)});
        for (int i = 0; i < 5; ++i) {
            QFile file(dir.filePath(QStringLiteral("%1-%2.jpg").arg(name).arg(i, 3, 10, QLatin1Char('0'))));
            // An image that was not extracted becomes an empty entry, so the list keeps five
            // positions and the index still names the plot.
            result << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return result;
    };
    // With two drivers the base report stands for 2 W in total, the second for 200 W, and the
    // third, where the power is shared, for 1 W.
    const QList<QByteArray> base = images(QStringLiteral("base"), 1.0, true);
    const QList<QByteArray> morePower = images(QStringLiteral("power"), 100.0, true);
    const QList<QByteArray> allDrivers = images(QStringLiteral("total"), 1.0, false);
    QCOMPARE(base.size(), 5);
    QCOMPARE(morePower.size(), 5);
    QCOMPARE(allDrivers.size(), 5);
    // SPL, voltage, excursion and port velocity follow the report's power
    // and per-driver flag (the group-delay plot takes neither).
    for (int i : {0, 2, 3, 4}) {
        QVERIFY(!base.at(i).isEmpty());
        QVERIFY2(base.at(i) != morePower.at(i), qPrintable(QString::number(i)));
        QVERIFY2(base.at(i) != allDrivers.at(i), qPrintable(QString::number(i)));
    }
}

void TestPdfReport::unwritableFolderFails()
{
    QTemporaryDir dir;
    // The subfolder is never created. The write has to fail with a message and must not create the
    // folder on its own.
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    QString error;
    QVERIFY(!PdfReport::writeReport(path, threeTypes(), options(), nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestPdfReport::fullDiskKeepsOlderReport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block closes the file, which puts its content on the disk before the report is
        // written over the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older report");
    }

    // A file-size limit makes writes past 64 KiB fail as a full disk would.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal sent on passing the limit ends the process by default. With the signal ignored,
    // the write returns an error instead, which is what a full disk would do.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone. The hard limit stays as it was, so the process is allowed to
    // raise the soft one again afterwards.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    // The result is stored and checked later. A failing check returns from the function at once,
    // and the limit and the ignored signal would then stay in force for the tests that follow.
    const bool ok = PdfReport::writeReport(path, threeTypes(), options(), nullptr, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older report"));
    // The failed attempt must not leave a partly written file next to the old report.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

void TestPdfReport::refusesWithoutModels()
{
    ScriptedPrompts prompts;
    // An empty list is refused before any choice is offered, so the message is the single prompt
    // recorded.
    QVERIFY(!PdfReport::exportToFile(nullptr, {}, options(), nullptr));
    QCOMPARE(prompts.calls.size(), 1);
    QCOMPARE(prompts.calls.at(0).icon, QMessageBox::Information);
    QCOMPARE(prompts.calls.at(0).title, QStringLiteral("PDF Export"));
    QCOMPARE(prompts.calls.at(0).text, QStringLiteral("Add at least one model before exporting."));
}

void TestPdfReport::selectionDialog()
{
    ScriptedPrompts prompts;
    const QList<BoxModel> models = threeTypes();
    PdfReportOptions o = options();
    // These positions decide which rows are checked when the dialog opens. They do not change the
    // radio button, which still starts on "All models".
    o.modelIndices = {0, 2};
    SelectionAnswer answer;
    // Choosing "Selected models" and then cancelling lets the test see the list become enabled
    // without going on to the save dialog.
    answer.all = false;
    answer.accept = false;
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, models, o, nullptr));
    QVERIFY(modal.seen());
    QCOMPARE(answer.windowTitle, QStringLiteral("Export PDF Report"));
    QCOMPARE(answer.label, QStringLiteral("Which models should be included in the report?"));
    QCOMPARE(answer.rowTexts,
             (QStringList{QStringLiteral("Sealed <b>12</b> & co"), QStringLiteral("Model 2"), QStringLiteral("BP6")}));
    QCOMPARE(answer.preChecked, (QList<bool>{true, false, true}));
    QVERIFY(answer.allCheckedAtFirst);
    QVERIFY(answer.rowsCheckable);
    // Rows are chosen by their check boxes, so a highlight that looks like a choice but has no
    // effect must not be possible.
    QVERIFY(!answer.rowsSelectable);
    QVERIFY(!answer.listEnabledAtFirst);
    QVERIFY(answer.listEnabledAfterChoice); // "Selected models" enables it
}

// Two models of one driver differ only at the end of their names.
void TestPdfReport::selectionShowsWholeNames()
{
    ScriptedPrompts prompts;
    QList<BoxModel> models = manyModels(2);
    models[0].name = QStringLiteral("Acme W10 Long-Throw Subwoofer Vented 45.0 L [Qb=7.0, fb=30.0 Hz, F3=31.5]");
    models[1].name = QStringLiteral("Acme W10 Long-Throw Subwoofer Vented 45.0 L [Qb=7.0, fb=30.0 Hz, F3=33.0]");
    QStringList tips;
    // Both flags start at the failing value, so the test does not pass if the callback never runs.
    bool cut = true;
    bool resizable = false;
    const NextModal modal([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        // Lets the pending layout and show events run first; the width of the list and its scroll
        // bar are not settled before that.
        QCoreApplication::processEvents();
        // A name counts as cut if the list has to scroll sideways or if its visible width is
        // smaller than the widest row.
        cut = list->horizontalScrollBar()->isVisible() || list->viewport()->width() < list->sizeHintForColumn(0);
        for (int i = 0; i < list->count(); ++i)
            tips << list->item(i)->toolTip();
        resizable = dialog->isSizeGripEnabled() && dialog->maximumWidth() > dialog->width();
    });
    QVERIFY(!PdfReport::exportToFile(nullptr, models, options(), nullptr));
    QVERIFY(modal.seen());
    QVERIFY(!cut);
    QVERIFY(resizable);
    QCOMPARE(tips, (QStringList{models[0].name, models[1].name}));
}

void TestPdfReport::cancelledSelectionAsksNothing()
{
    ScriptedPrompts prompts;
    SelectionAnswer answer;
    answer.all = false;
    // One row is checked, so the choice itself would be valid and the missing save dialog can be
    // put down to Cancel.
    answer.rows = {0};
    answer.accept = false;
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, threeTypes(), options(), nullptr));
    QVERIFY(modal.seen());
    QVERIFY(prompts.calls.isEmpty());
}

void TestPdfReport::noModelChosenAsksNothing()
{
    ScriptedPrompts prompts;
    SelectionAnswer answer;
    // OK is pressed with nothing checked. This ends the export without a save dialog and without a
    // message.
    answer.all = false; // every row unchecked
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, threeTypes(), options(), nullptr));
    QVERIFY(modal.seen());
    QVERIFY(prompts.calls.isEmpty());
}

void TestPdfReport::moreThanTenRefused()
{
    ScriptedPrompts prompts;
    // The untouched defaults choose all 11 models and press OK. The limit is applied to the
    // choice, so the dialog still opens first, and the refusal takes the place of the save dialog.
    SelectionAnswer answer;
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, manyModels(11), options(), nullptr));
    QVERIFY(modal.seen());
    QCOMPARE(prompts.calls.size(), 1);
    QCOMPARE(prompts.calls.at(0).icon, QMessageBox::Information);
    QCOMPARE(prompts.calls.at(0).title, QStringLiteral("PDF Export"));
    QCOMPARE(prompts.calls.at(0).text,
             QStringLiteral("This report compares up to 10 models. You selected 11 — please choose "
                            "10 or fewer."));
}

void TestPdfReport::tenOfElevenExported()
{
    if (!haveTool(QStringLiteral("pdftotext")))
        QSKIP("poppler-utils are not installed (scripts/setup-deps.sh installs them)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.pdf"));
    ScriptedPrompts prompts;
    prompts.fileAnswers << path;
    SelectionAnswer answer;
    answer.all = false;
    // The skipped position is 4, as the names count from 1.
    answer.rows = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}; // all but "Box 5"
    const NextModal modal = answerSelection(answer);
    QVERIFY(PdfReport::exportToFile(nullptr, manyModels(11), options(), nullptr));

    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(text.contains(QLatin1String("10 model(s): Box 1, Box 2, Box 3, Box 4, Box 6,")));
    QVERIFY(text.contains(QLatin1String("Box 11")));
    QVERIFY(!text.contains(QLatin1String("Box 5")));
    // The labels are given to the chosen models in sequence, so the tenth is "Box 11" under M10,
    // and no number is left out for the skipped box.
    QVERIFY(text.contains(QLatin1String("M10")));
    QVERIFY(!text.contains(QLatin1String("M11")));
}

// The title becomes the file name with the suffix added, and a fixed name stands in for an empty
// title. Characters such as < and & are kept as they are, since escaping is a matter for the HTML
// and not for a file name.
void TestPdfReport::proposedFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("empty title") << QString() << QStringLiteral("enclosure.pdf");
    QTest::newRow("markup kept") << QStringLiteral("A<B & C") << QStringLiteral("A<B & C.pdf");
}

void TestPdfReport::proposedFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    SavePrompts prompts; // no answer: the save dialog is cancelled
    SelectionAnswer answer;
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, threeTypes(), options(title), nullptr));
    // A cancelled save dialog ends the export quietly; a message here would show up as a second
    // call.
    QCOMPARE(prompts.calls.size(), 1); // the save dialog, and no message after it
    QCOMPARE(prompts.calls.at(0).kind, QStringLiteral("save"));
    QCOMPARE(prompts.calls.at(0).title, QStringLiteral("Export PDF"));
    QCOMPARE(prompts.proposedPath, QDir::homePath() + QLatin1Char('/') + fileName);
    QCOMPARE(prompts.filter, QStringLiteral("PDF Document (*.pdf)"));
}

void TestPdfReport::reportsSuccess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my report"));
    ScriptedPrompts prompts;
    prompts.fileAnswers << path; // taken as it comes: no suffix added
    SelectionAnswer answer;
    const NextModal modal = answerSelection(answer);
    QVERIFY(PdfReport::exportToFile(nullptr, threeTypes(), options(), nullptr));
    QVERIFY(QFile::exists(path));
    // The save dialog is the first call and the message about the outcome the second. The message
    // gives the file name without its folder.
    QCOMPARE(prompts.calls.size(), 2);
    QCOMPARE(prompts.calls.at(1).icon, QMessageBox::Information);
    QCOMPARE(prompts.calls.at(1).title, QStringLiteral("PDF Export"));
    QCOMPARE(prompts.calls.at(1).text, QStringLiteral("Report exported to my report"));
}

void TestPdfReport::reportsWriteFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    ScriptedPrompts prompts;
    // The save dialog is answered with a path whose folder does not exist, so the failure arises
    // in the writing and not in the choice.
    prompts.fileAnswers << path;
    SelectionAnswer answer;
    const NextModal modal = answerSelection(answer);
    QVERIFY(!PdfReport::exportToFile(nullptr, threeTypes(), options(), nullptr));
    QCOMPARE(prompts.calls.size(), 2);
    QCOMPARE(prompts.calls.at(1).icon, QMessageBox::Critical);
    QCOMPARE(prompts.calls.at(1).title, QStringLiteral("PDF Export"));
    // Unlike the message on success this one gives the whole path, so the user can see which
    // folder was meant. The reason follows on the next line and is left unchecked, because its
    // wording comes from the system.
    QVERIFY2(prompts.calls.at(1).text.startsWith(QStringLiteral("The report could not be written to %1:\n").arg(path)),
             qPrintable(prompts.calls.at(1).text));
    QVERIFY(!QFile::exists(path));
}

KORVAN_TEST_MAIN(TestPdfReport)

#include "tst_pdfreport.moc"
