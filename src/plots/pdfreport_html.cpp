#include "plots/pdfreport.h"

#include "ui/displaytext.h"
#include "sim/portcalc.h"
#include "sim/pp.h"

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

// A port tuned by fb and QL: the vented box's and the rear port of a
// 6th-order bandpass. A 4th-order bandpass has a closed rear chamber.
bool hasRearTuning(const BoxModel& m)
{
    return m.encType == EncType::Vented || m.encType == EncType::Bandpass6;
}

bool hasBox(const BoxModel& m)
{
    return m.encType != EncType::InfiniteBaffle;
}

bool hasFrontPort(const BoxModel& m)
{
    return m.encType == EncType::Bandpass6;
}

QString portShapeText(int shape)
{
    return shape == PortShape::Round ? QStringLiteral("Round") : QStringLiteral("Rectangular");
}

QString portSizeText(const portcalc::ModelPort& port)
{
    if (port.shape == PortShape::Round)
        return QStringLiteral("D %1").arg(fixed(port.width_mm, 1));
    return QStringLiteral("%1 x %2").arg(fixed(port.width_mm, 1), fixed(port.height_mm, 1));
}

// The length of each port in mm as the port panel computes it; 0 without
// a chamber or tuning, not above 0 when the port does not fit.
double portLength_mm(const portcalc::ModelPort& port)
{
    if (!(port.volume_L > 0) || !(port.tuning_Hz > 0))
        return 0.0;
    const double length = portcalc::compute(portcalc::portInput(port, pp::g_C)).length_m;
    return length > 0 ? 1000.0 * length : -1.0;
}

// The length as the port panel shows it, in whole mm.
QString portLengthText(const portcalc::ModelPort& port)
{
    const double mm = portLength_mm(port);
    if (mm == 0.0)
        return kDash;
    if (mm < 0)
        return QStringLiteral("Too large");
    return port.count > 1 ? fixed(mm, 0) + QStringLiteral(" each") : fixed(mm, 0);
}

// The port panel's words for a flared port; a straight one is the rule.
QString flareText(const portcalc::ModelPort& port)
{
    switch (port.flare) {
    case PortFlare::OneEndFlared: return QStringLiteral("One end flared");
    case PortFlare::BothEndsFlared: return QStringLiteral("Both ends flared");
    default: return kDash;
    }
}

// How far a round tube reaches into the box; like the port panel, never
// further than the tube is long.
QString insertText(const portcalc::ModelPort& port)
{
    const double mm = portLength_mm(port);
    if (port.shape != PortShape::Round || !(port.insertDepth_mm > 0) || !(mm > 0))
        return kDash;
    return fixed(std::min(port.insertDepth_mm, mm), 1);
}

// The rows of one port: the main port (`front` false) of every ported type,
// or the front port of a 6th-order bandpass.
QList<CmpRow> portRows(bool front)
{
    const QString prefix = front ? QStringLiteral("Front port") : QStringLiteral("Port");
    const auto applies = front ? hasFrontPort : isPorted;
    const auto cell = [front, applies](QString (*text)(const portcalc::ModelPort&)) {
        return [front, applies, text](const BoxModel& m) {
            return applies(m) ? text(portcalc::modelPort(m, front)) : kDash;
        };
    };
    return {
        {prefix + QStringLiteral(" shape"), cell([](const portcalc::ModelPort& p) { return portShapeText(p.shape); })},
        {prefix + QStringLiteral(" size (mm)"), cell(portSizeText)},
        {front ? QStringLiteral("Front shared walls") : QStringLiteral("Shared walls"),
         cell([](const portcalc::ModelPort& p) {
             return p.shape != PortShape::Round ? QString::number(p.walls) : kDash;
         })},
        {prefix + QStringLiteral(" flare"), cell(flareText)},
        {front ? QStringLiteral("Front # ports") : QStringLiteral("# ports"),
         cell([](const portcalc::ModelPort& p) { return QString::number(p.count); })},
        {prefix + QStringLiteral(" length (mm)"), cell(portLengthText)},
        {front ? QStringLiteral("Front extends into box (mm)") : QStringLiteral("Extends into box (mm)"),
         cell(insertText)},
    };
}

// The level the CHAMBERS tab shows: a bandpass's passband peak, the
// sensitivity of every other type.
double referenceDb(const BoxModel& m)
{
    return isBandpass(m) ? m.bpRefSplDb : m.sensitivityDb;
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

// Percent of the line width: the label column and each model's column. The
// same widths in every table keep a model's column in one place down the
// page; six models or fewer get columns of a fixed width.
struct ColumnWidths
{
    int label = 22;
    int model = 0;
};

ColumnWidths columnWidths(int models)
{
    ColumnWidths w;
    w.model = models > 0 ? std::min(12, (100 - w.label) / models) : 0;
    return w;
}

QString buildCmpTable(const QString& title, const QList<CmpRow>& rows, const QList<BoxModel>& selected)
{
    const ColumnWidths w = columnWidths(int(selected.size()));
    const int tableWidth = w.label + w.model * int(selected.size());
    // Cell widths are shares of the table's own width.
    const auto share = [tableWidth](int percent) { return QString::number(100.0 * percent / tableWidth, 'f', 1); };
    QString html = QStringLiteral("<h3>%1</h3>").arg(title);
    html += QStringLiteral("<table border='1' cellpadding='2' cellspacing='0' width='%1%' style='font-size:8pt;'>")
                .arg(tableWidth);
    html += QStringLiteral("<tr><td width='%1%' style='background:#eee;'><b>Parameter</b></td>").arg(share(w.label));
    for (int i = 0; i < selected.size(); ++i)
        html +=
            QStringLiteral("<td width='%1%' style='background:#eee;'><b>M%2</b></td>").arg(share(w.model)).arg(i + 1);
    html += QStringLiteral("</tr>");

    for (const CmpRow& row : rows) {
        QStringList cells;
        cells.reserve(selected.size());
        for (const BoxModel& m : selected)
            cells << row.value(m);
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
        // Isobaric drivers are counted in pairs, as the DRIVER tab counts them.
        {QStringLiteral("# drivers"),
         [](const BoxModel& m) {
             if (m.mounting != Mounting::Isobaric)
                 return QString::number(m.numDrivers);
             return QStringLiteral("%1 %2")
                 .arg(m.numDrivers)
                 .arg(m.numDrivers == 1 ? QStringLiteral("pair") : QStringLiteral("pairs"));
         }},
        {QStringLiteral("Mounting"),
         [](const BoxModel& m) { return m.mounting == Mounting::Isobaric ? QStringLiteral("isobaric") : kDash; }},
        {QStringLiteral("Added mass (g)"),
         [](const BoxModel& m) { return m.addedMass_g > 0 ? fixed(m.addedMass_g, 2) : kDash; }},
    };
}

QList<CmpRow> enclosureRows()
{
    QList<CmpRow> rows{
        // A narrow column breaks a bandpass's type before its order, not inside it.
        {QStringLiteral("Type"),
         [](const BoxModel& m) {
             return typeWord(m.encType).toHtmlEscaped().replace(QStringLiteral("th order"),
                                                                QStringLiteral("th&nbsp;order"));
         }},
        numberRowIf(QStringLiteral("Volume (L)"), &BoxModel::volumeL, 2, hasBox),
        numberRowIf(QStringLiteral("fb (Hz)"), &BoxModel::fb, 1, hasRearTuning),
        numberRowIf(QStringLiteral("QL"), &BoxModel::QL, 2, hasRearTuning),
        numberRowIf(QStringLiteral("Front vol (L)"), &BoxModel::volumeFront_L, 2, isBandpass),
        numberRowIf(QStringLiteral("Front fb (Hz)"), &BoxModel::fbFront, 1, isBandpass),
        numberRowIf(QStringLiteral("alpha"), &BoxModel::alpha, 3, isSealed),
        numberRowIf(QStringLiteral("Fc (Hz)"), &BoxModel::systemFc, 1, isSealed),
        numberRowIf(QStringLiteral("Qtc"), &BoxModel::systemQtc, 3, isSealed),
    };
    rows << portRows(false) << portRows(true);
    rows << CmpRow{QStringLiteral("2nd harmonic (Hz)"),
                   [](const BoxModel& m) { return isPorted(m) && m.portF2H > 0 ? fixed(m.portF2H, 1) : kDash; }};
    return rows;
}

QList<CmpRow> resultRows(double power)
{
    return {
        // A bandpass has two -3 dB edges, written as the CHAMBERS tab writes them.
        {QStringLiteral("f3 (Hz)"),
         [](const BoxModel& m) {
             if (!isBandpass(m))
                 return fixed(m.f3dB, 1);
             return m.bpFLow > 0 && m.bpFHigh > 0
                        ? QStringLiteral("%1 &ndash; %2").arg(fixed(m.bpFLow, 1), fixed(m.bpFHigh, 1))
                        : kDash;
         }},
        {QStringLiteral("eta0 (%)"),
         [](const BoxModel& m) { return isBandpass(m) ? kDash : fixed(100.0 * m.eta0, 3); }},
        {QStringLiteral("Ref SPL 1W/1m (dB)"), [](const BoxModel& m) { return fixed(referenceDb(m), 1); }},
        // The options' power as given, whatever the per-driver choice says.
        {QStringLiteral("Applied power (W)"), [power](const BoxModel&) { return fixed(power, 2); }},
        {QStringLiteral("Passband SPL (dB)"),
         [power](const BoxModel& m) { return fixed(referenceDb(m) + 10.0 * std::log10(std::max(power, 1e-6)), 1); }},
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

QString PdfReport::buildHtml(const PdfReportOptions& options, const QList<BoxModel>& selected, DriverDatabase* db)
{
    QString html = QStringLiteral(
        "<html><head><style>body { font-family: sans-serif; color: #111; }h1 { font-size: 22pt; "
        "margin-bottom: 4pt; }h2 { font-size: 16pt; margin-top: 6pt; margin-bottom: 4pt; }h3 { "
        "font-size: 12pt; margin-top: 12pt; margin-bottom: 3pt; }.meta { color: #555; font-size: "
        "10pt; margin-bottom: 14pt; }.plot { margin-bottom: 10pt; }.pagebreak { "
        "page-break-before: always; }</style></head><body>");

    const QString title = options.title.isEmpty() ? QStringLiteral("Korvan Report") : options.title.toHtmlEscaped();
    html += QStringLiteral("<h1>%1</h1>").arg(title);

    // Each name isolated, so a right-to-left override in one cannot turn
    // the names after it around.
    QStringList names;
    for (const BoxModel& m : selected)
        names << displaytext::isolated(nameOrUnnamed(m));
    html += QStringLiteral("<div class='meta'>Exported %1 &middot; %2 model(s): %3</div>")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                .arg(selected.size())
                .arg(names.join(QStringLiteral(", ")).toHtmlEscaped());

    // The first page holds the heading, the legend and the SPL plot; the
    // other plots follow two to a page. The title alone filled no page.
    const QString legend = buildSharedLegend(selected);
    html += legend;
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 1)
            html += QStringLiteral("<div class='pagebreak'></div>");
        html += QStringLiteral("<h2>%1</h2>").arg(QLatin1String(kSections[i].title));
        // A paragraph of its own per image: left bare, the rich-text parser
        // puts the image into the heading's block, and the pages then hold
        // one plot each instead of two.
        html += QStringLiteral("<p class='plot'><img src='plot://%1' width='1000'></p>")
                    .arg(QLatin1String(kSections[i].key));
    }

    html += QStringLiteral("<div class='pagebreak'></div><h2>Model Comparison</h2>") + legend;
    html += buildComparativeTables(selected, db, options.powerW);
    html += QStringLiteral("</body></html>");
    return html;
}
