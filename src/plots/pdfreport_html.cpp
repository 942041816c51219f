/*
 * Builds the report as one HTML string: a title block, five plot sections that refer to images by
 * key, and three tables comparing the models. Each table is a list of rows pairing a label with a
 * function that turns a model into cell text, and one shared routine lays them all out with a
 * column per model. The columns carry only M1, M2 and so on, numbered by position in the
 * selection, so the legend and the tables must receive the same list in the same order. Text from
 * the user is escaped where it enters the HTML, while labels and table titles go in as they are.
 */
#include "plots/pdfreport.h"

#include "ui/displaytext.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Also the marker buildCmpTable() compares cells with to drop a row, so a row function must return
// exactly this text for "does not apply".
const QString kDash = QStringLiteral("&mdash;");

// One row of a comparison table. The label goes into the HTML as it stands;
// the value is a number or kDash where the row does not apply to a model.
struct CmpRow
{
    QString label;
    std::function<QString(const BoxModel&)> value;
};

// Fixed notation with a decimal point whatever the locale, never an exponent: 0.70711 with 3
// decimals gives 0.707.
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// A model file can hold a name of any length; the report shows its preview.
QString nameOrUnnamed(const BoxModel& m)
{
    // Plain text, not HTML: callers escape it after the preview is cut, so the cut cannot split an
    // entity such as &amp;.
    return m.name.isEmpty() ? QStringLiteral("(unnamed)") : displaytext::preview(m.name, displaytext::kNameChars);
}

// This and the two tests below share the signature numberRowIf() takes as a plain function
// pointer.
bool isPorted(const BoxModel& m)
{
    return EncType::isPorted(m.encType);
}

bool isBandpass(const BoxModel& m)
{
    return EncType::isBandpass(m.encType);
}

bool isSealed(const BoxModel& m)
{
    // An infinite baffle does not count as sealed, so its alpha, Fc and Qtc cells show dashes.
    return m.encType == EncType::Sealed;
}

QString typeWord(int encType)
{
    switch (encType) {
    case EncType::Sealed: return QStringLiteral("Sealed");
    case EncType::Vented: return QStringLiteral("Vented");
    case EncType::InfiniteBaffle: return QStringLiteral("Infinite Baffle");
    case EncType::Bandpass4: return QStringLiteral("Bandpass (4th order)");
    case EncType::Bandpass6: return QStringLiteral("Bandpass (6th order)");
    default: return QStringLiteral("Unknown");
    }
}

// A row that always shows one number of the model.
CmpRow numberRow(const QString& label, double BoxModel::*field, int decimals)
{
    // The member pointer and the decimals are captured by value, since the row outlives this call;
    // the field is read only when the table is built.
    return {label, [field, decimals](const BoxModel& m) { return fixed(m.*field, decimals); }};
}

// A row that shows one number where `applies` holds, else a dash.
CmpRow numberRowIf(const QString& label, double BoxModel::*field, int decimals, bool (*applies)(const BoxModel&))
{
    return {label,
            [field, decimals, applies](const BoxModel& m) { return applies(m) ? fixed(m.*field, decimals) : kDash; }};
}

QString buildSharedLegend(const QList<BoxModel>& selected)
{
    // The swatch is a square glyph in the model's colour: Qt's rich text
    // drops an empty inline span together with its background.
    QString html = QStringLiteral("<table cellpadding='2' cellspacing='0' style='font-size:8pt; margin-bottom:8pt;'>");
    for (int i = 0; i < selected.size(); ++i) {
        const BoxModel& m = selected.at(i);
        // All three texts go in with one arg() call, which does not rescan what it inserts: a
        // model named "%3" stays as typed.
        html += QStringLiteral("<tr><td><span style='color:%1; font-size:12pt;'>&#9632;</span></td>"
                               "<td><b>%2</b></td><td>%3</td></tr>")
                    .arg(m.color.name(), QStringLiteral("M%1").arg(i + 1), nameOrUnnamed(m).toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    return html;
}

// The title and the labels must already be fit for HTML, and so must the cells the row functions
// return. With no models the table holds just its header cell.
QString buildCmpTable(const QString& title, const QList<CmpRow>& rows, const QList<BoxModel>& selected)
{
    QString html = QStringLiteral("<h3>%1</h3>").arg(title);
    html += QStringLiteral("<table border='1' cellpadding='2' cellspacing='0' style='font-size:8pt;'>");
    html += QStringLiteral("<tr><td style='background:#eee;'><b>Parameter</b></td>");
    for (int i = 0; i < selected.size(); ++i)
        html += QStringLiteral("<td style='background:#eee;'><b>M%1</b></td>").arg(i + 1);
    html += QStringLiteral("</tr>");

    for (const CmpRow& row : rows) {
        QStringList cells;
        cells.reserve(selected.size());
        // Cells are computed before any of the row is written, because whether the row appears
        // depends on all of them.
        for (const BoxModel& m : selected)
            cells << row.value(m);
        // Two vented models both give a dash for Qtc, so the row is left out. With one sealed
        // model at 0.707 beside a vented one it stays, showing 0.707 and a dash.
        const bool allDash = std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c == kDash; });
        if (allDash) // also true with no models at all: no data rows then
            continue;
        html += QStringLiteral("<tr><td>%1</td>").arg(row.label);
        for (const QString& c : cells)
            html += QStringLiteral("<td align='right'>%1</td>").arg(c);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

QList<CmpRow> driverRows()
{
    return {
        numberRow(QStringLiteral("fs (Hz)"), &BoxModel::fs, 1),
        numberRow(QStringLiteral("Vas (L)"), &BoxModel::Vas_L, 2),
        numberRow(QStringLiteral("Qts"), &BoxModel::Qts, 3),
        numberRow(QStringLiteral("Qes"), &BoxModel::Qes, 3),
        numberRow(QStringLiteral("Qms"), &BoxModel::Qms, 3),
        numberRow(QStringLiteral("Re (Ohm)"), &BoxModel::Re, 2),
        numberRow(QStringLiteral("mms (g)"), &BoxModel::mms_g, 2),
        numberRow(QStringLiteral("BL (Tm)"), &BoxModel::BL, 2),
        numberRow(QStringLiteral("Sd (cm2)"), &BoxModel::Sd_cm2, 1),
        {QStringLiteral("# drivers"), [](const BoxModel& m) { return QString::number(m.numDrivers); }},
    };
}

QList<CmpRow> enclosureRows()
{
    return {
        {QStringLiteral("Type"), [](const BoxModel& m) { return typeWord(m.encType).toHtmlEscaped(); }},
        numberRow(QStringLiteral("Volume (L)"), &BoxModel::volumeL, 2),
        numberRowIf(QStringLiteral("fb (Hz)"), &BoxModel::fb, 1, isPorted),
        numberRowIf(QStringLiteral("QL"), &BoxModel::QL, 2, isPorted),
        numberRowIf(QStringLiteral("Front vol (L)"), &BoxModel::volumeFront_L, 2, isBandpass),
        numberRowIf(QStringLiteral("Front fb (Hz)"), &BoxModel::fbFront, 1, isBandpass),
        numberRowIf(QStringLiteral("alpha"), &BoxModel::alpha, 3, isSealed),
        numberRowIf(QStringLiteral("Fc (Hz)"), &BoxModel::systemFc, 1, isSealed),
        numberRowIf(QStringLiteral("Qtc"), &BoxModel::systemQtc, 3, isSealed),
        {QStringLiteral("Port shape"),
         [](const BoxModel& m) {
             if (!isPorted(m))
                 return kDash;
             // Any shape other than Round reads as rectangular, here and in the two rows below.
             return m.portShape == PortShape::Round ? QStringLiteral("Round") : QStringLiteral("Rectangular");
         }},
        {QStringLiteral("Port size (mm)"),
         [](const BoxModel& m) {
             if (!isPorted(m))
                 return kDash;
             // A round port keeps its diameter in the width field, and its height is not shown:
             // width 100 gives "D 100.0", while a 300 by 50 slot gives "300.0 x 50.0".
             if (m.portShape == PortShape::Round)
                 return QStringLiteral("D %1").arg(fixed(m.portWidth_mm, 1));
             return QStringLiteral("%1 x %2").arg(fixed(m.portWidth_mm, 1), fixed(m.portHeight_mm, 1));
         }},
        {QStringLiteral("Shared walls"),
         [](const BoxModel& m) {
             // A round port gets a dash here even when portWalls holds a number.
             return isPorted(m) && m.portShape != PortShape::Round ? QString::number(m.portWalls) : kDash;
         }},
        {QStringLiteral("# ports"),
         [](const BoxModel& m) { return isPorted(m) ? QString::number(m.numPorts) : kDash; }},
        {QStringLiteral("2nd harmonic (Hz)"),
         [](const BoxModel& m) { return isPorted(m) && m.portF2H > 0 ? fixed(m.portF2H, 1) : kDash; }},
    };
}

QList<CmpRow> resultRows(double power)
{
    return {
        numberRow(QStringLiteral("f3 (Hz)"), &BoxModel::f3dB, 1),
        {QStringLiteral("eta0 (%)"), [](const BoxModel& m) { return fixed(100.0 * m.eta0, 3); }},
        numberRow(QStringLiteral("Ref SPL 1W/1m (dB)"), &BoxModel::sensitivityDb, 1),
        // The options' power as given, whatever the per-driver choice says.
        {QStringLiteral("Applied power (W)"), [power](const BoxModel&) { return fixed(power, 2); }},
        {QStringLiteral("Passband SPL (dB)"),
         [power](const BoxModel& m) { return fixed(m.sensitivityDb + 10.0 * std::log10(std::max(power, 1e-6)), 1); }},
        {QStringLiteral("Xmax (mm)"), [](const BoxModel& m) { return m.xmax_mm > 0 ? fixed(m.xmax_mm, 2) : kDash; }},
        {QStringLiteral("Xlim (mm)"), [](const BoxModel& m) { return m.xlim_mm > 0 ? fixed(m.xlim_mm, 2) : kDash; }},
    };
}

QString buildComparativeTables(const QList<BoxModel>& selected, DriverDatabase* /*db*/, double power)
{
    // The enclosure title is already in HTML form; the results title is
    // written as it stands, which the rich-text parser shows unchanged.
    return buildCmpTable(QStringLiteral("Driver T/S"), driverRows(), selected)
           + buildCmpTable(QStringLiteral("Enclosure &amp; Port"), enclosureRows(), selected)
           + buildCmpTable(QStringLiteral("Results & Output"), resultRows(power), selected);
}

struct PlotSection
{
    const char* title;
    const char* key;
};

// The order here is the order of the plots in the report. It also decides which two share a page,
// since the page breaks go by position.
const PlotSection kSections[] = {
    {"SPL Response", "spl"},   {"Group Delay", "gd"},   {"Voltage Demand", "volt"},
    {"Cone Excursion", "exc"}, {"Port Velocity", "pv"},
};

} // namespace

// Only writes references to the images; writeReport() adds the pixmaps to the document before it
// sets this HTML.
QString PdfReport::buildHtml(const PdfReportOptions& options, const QList<BoxModel>& selected, DriverDatabase* db)
{
    QString html = QStringLiteral(
        "<html><head><style>body { font-family: sans-serif; color: #111; }h1 { font-size: 22pt; "
        "margin-bottom: 4pt; }h2 { font-size: 16pt; margin-top: 6pt; margin-bottom: 4pt; }h3 { "
        "font-size: 12pt; margin-top: 12pt; margin-bottom: 3pt; }.meta { color: #555; font-size: "
        "10pt; margin-bottom: 14pt; }.plot { margin-bottom: 10pt; }.pagebreak { "
        "page-break-before: always; }</style></head><body>");

    // The fallback applies to an empty title only; one made of spaces is kept.
    const QString title = options.title.isEmpty() ? QStringLiteral("Korvan Report") : options.title.toHtmlEscaped();
    html += QStringLiteral("<h1>%1</h1>").arg(title);

    // Each name isolated, so a right-to-left override in one cannot turn
    // the names after it around.
    QStringList names;
    for (const BoxModel& m : selected)
        names << displaytext::isolated(nameOrUnnamed(m));
    // The names are filled in last, so a "%1" inside one is not taken for a placeholder by a later
    // arg(). They are escaped after joining, which leaves the isolating characters and the
    // separators intact.
    html += QStringLiteral("<div class='meta'>Exported %1 &middot; %2 model(s): %3</div>")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                .arg(selected.size())
                .arg(names.join(QStringLiteral(", ")).toHtmlEscaped());

    // Built once and used twice, above the first plot and above the tables, since both show models
    // the reader must match to their names.
    const QString legend = buildSharedLegend(selected);
    // The bound must equal the number of entries in kSections. Breaks come before plots 0, 2 and
    // 4, giving SPL with group delay, voltage with excursion, and port velocity alone. The break
    // at 0 also parts the title block from the plots.
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0)
            html += QStringLiteral("<div class='pagebreak'></div>");
        if (i == 0)
            html += legend;
        html += QStringLiteral("<h2>%1</h2>").arg(QLatin1String(kSections[i].title));
        // A paragraph of its own per image: left bare, the rich-text parser
        // puts the image into the heading's block, and the pages then hold
        // one plot each instead of two.
        html += QStringLiteral("<p class='plot'><img src='plot://%1' width='1000'></p>")
                    .arg(QLatin1String(kSections[i].key));
    }

    // The fifth plot opens a page without filling it, so the tables need a break of their own to
    // start on a new one.
    html += QStringLiteral("<div class='pagebreak'></div><h2>Model Comparison</h2>") + legend;
    html += buildComparativeTables(selected, db, options.powerW);
    html += QStringLiteral("</body></html>");
    return html;
}
