/*
 * Lays out a four-column grid of symbol, name, value and unit, and fills it from a driver record.
 * Captions, value getters and value labels are matched by position alone, with Quantity as the
 * common index. MeasuredTable builds its rows once with placeholder values, and show() then only
 * replaces the texts, so it can be called again for another record. The last row is different: it
 * compares two resonance figures and colours the result.
 */
#include "ui/resultstable.h"

#include "ui/theme.h"
#include "data/driverrecord.h"
#include "data/tscalculator.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace resultstable {

namespace {

// Wide enough for the longest bold symbol, so short-symbol tables line up
// with the rest.
constexpr int kSymbolWidth = 42;

// Stands in each value cell until show() writes a number there.
const QString kUnfilled = QStringLiteral("–");

// How one value row is read and printed. The getter also converts to the unit its caption names: a
// mass of 0.025 in the record prints as "25.000" beside "g", and an Sd of 0.0133 as "133.00"
// beside "cm²". It is a plain function pointer, so a getter cannot capture anything.
struct Shown
{
    double (*value)(const DriverRecord&);
    int decimals;
};

// In the order of Quantity, the resonance check excepted.
const Shown kShown[] = {
    {[](const DriverRecord& r) { return r.Re; }, 3},
    {[](const DriverRecord& r) { return r.fs; }, 2},
    {[](const DriverRecord& r) { return r.Qms; }, 3},
    {[](const DriverRecord& r) { return r.Qes; }, 3},
    {[](const DriverRecord& r) { return r.Qts; }, 3},
    {[](const DriverRecord& r) { return r.mms * 1000; }, 3},
    {[](const DriverRecord& r) { return r.Cms * 1000; }, 3},
    {[](const DriverRecord& r) { return r.Rms; }, 4},
    {[](const DriverRecord& r) { return r.BL; }, 3},
    {[](const DriverRecord& r) { return r.Sd * 10000; }, 2},
    {[](const DriverRecord& r) { return r.Vas * 1000; }, 3},
    {[](const DriverRecord& r) { return r.Le * 1000; }, 4},
    {[](const DriverRecord& r) { return r.spl; }, 2},
    {[](const DriverRecord& r) { return TSCalculator::spl283(r); }, 2},
};
// This checks the count, not the order: two swapped entries would still compile and print their
// values beside the wrong captions.
static_assert(std::size(kShown) == static_cast<std::size_t>(Quantity::ResonanceCheck), "one entry per value row");

QLabel* symbolLabel(const QString& symbol)
{
    // The tags make QLabel read the text as rich text, so a symbol containing "<" or "&" would
    // have to be escaped.
    auto* label = new QLabel(QStringLiteral("<b>") + symbol + QStringLiteral("</b>"));
    label->setMinimumWidth(kSymbolWidth);
    return label;
}

QLabel* nameLabel(const QString& name)
{
    auto* label = new QLabel(name);
    label->setStyleSheet(themed(QStringLiteral("color:%muted%;")));
    return label;
}

QLabel* valueLabel(Qt::TextFormat format)
{
    auto* label = new QLabel(kUnfilled);
    label->setTextFormat(format);
    label->setStyleSheet(themed(QStringLiteral("font-weight:bold;color:%text2%;font-size:10pt;")));
    return label;
}

} // namespace

// The returned reference stays valid for the rest of the program, since the array is static. The
// index is not checked, so the argument must be one of the values up to ResonanceCheck.
const Caption& caption(Quantity quantity)
{
    static const Caption captions[] = {
        {QStringLiteral("Rₑ"), QStringLiteral("DC resistance"), QStringLiteral("Ω")},
        {QStringLiteral("fₛ"), QStringLiteral("Free-air resonance"), QStringLiteral("Hz")},
        {QStringLiteral("Qms"), QStringLiteral("Mechanical Q-factor"), QStringLiteral("–")},
        {QStringLiteral("Qes"), QStringLiteral("Electrical Q-factor"), QStringLiteral("–")},
        {QStringLiteral("Qts"), QStringLiteral("Total Q-factor"), QStringLiteral("–")},
        {QStringLiteral("mms"), QStringLiteral("Moving mass (incl. air)"), QStringLiteral("g")},
        {QStringLiteral("Cms"), QStringLiteral("Suspension compliance"), QStringLiteral("mm/N")},
        {QStringLiteral("Rms"), QStringLiteral("Mechanical resistance"), QStringLiteral("kg/s")},
        {QStringLiteral("BL"), QStringLiteral("Force factor"), QStringLiteral("Tm")},
        {QStringLiteral("Sᵈ"), QStringLiteral("Effective piston area"), QStringLiteral("cm²")},
        {QStringLiteral("Vas"), QStringLiteral("Equivalent air volume"), QStringLiteral("litres")},
        {QStringLiteral("Lₑ"), QStringLiteral("Voice-coil inductance"), QStringLiteral("mH")},
        {QStringLiteral("SPL"), QStringLiteral("Sensitivity (1 W / 1 m)"), QStringLiteral("dB")},
        {QStringLiteral("SPL"), QStringLiteral("Sensitivity (2.83 V / 1 m)"), QStringLiteral("dB")},
        {QStringLiteral("√(f₁·f₂)"), QStringLiteral("Resonance verify"), QStringLiteral("Hz")},
    };
    // ResonanceCheck is the last index here, hence the 1 added; kShown ends one entry earlier
    // because that row has no getter.
    static_assert(std::size(captions) == static_cast<std::size_t>(Quantity::ResonanceCheck) + 1,
                  "one caption per quantity");
    return captions[static_cast<int>(quantity)];
}

// Takes row 0 of the grid, so value rows start at 1.
void addHeader(QGridLayout* grid)
{
    const QString headers[] = {QStringLiteral("Sym"), QStringLiteral("Parameter"), QStringLiteral("Value"),
                               QStringLiteral("Unit")};
    for (int column = 0; column < 4; ++column) {
        auto* header = new QLabel(QStringLiteral("<b>") + headers[column] + QStringLiteral("</b>"));
        header->setStyleSheet(themed(QStringLiteral("color:%muted%;font-size:8pt;")));
        grid->addWidget(header, 0, column);
    }
}

// Returns the value label, the one cell that changes later. When the grid is installed on a
// widget, Qt makes that widget the parent of all four labels, and they are deleted with it.
QLabel* addRow(QGridLayout* grid, int row, const Caption& caption)
{
    // Numbers never carry markup; a row that colours its value sets rich text itself.
    QLabel* value = valueLabel(Qt::PlainText);
    auto* unit = new QLabel(caption.unit);
    unit->setStyleSheet(themed(QStringLiteral("color:%unit%;")));
    grid->addWidget(symbolLabel(caption.symbol), row, 0);
    grid->addWidget(nameLabel(caption.name), row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(unit, row, 3);
    return value;
}

MeasuredTable::MeasuredTable(QGridLayout* grid)
{
    addHeader(grid);
    int row = 1;
    // The loop index serves as the Quantity, so m_values[i] receives the caption that show() pairs
    // with kShown[i]. After the loop, row is the next free one, which the resonance check takes.
    for (std::size_t i = 0; i < m_values.size(); ++i, ++row)
        m_values[i] = addRow(grid, row, caption(static_cast<Quantity>(i)));
    const Caption& check = caption(Quantity::ResonanceCheck);
    grid->addWidget(symbolLabel(check.symbol), row, 0);
    grid->addWidget(nameLabel(check.name), row, 1);
    m_check = valueLabel(Qt::RichText);
    // Spans the value and unit columns, because the text carries its own "Hz" and the deviation; a
    // separate unit label would overlap it.
    grid->addWidget(m_check, row, 2, 1, 2);
}

void MeasuredTable::show(const DriverRecord& record, const QString& passColour)
{
    // QString::number() ignores the locale, so the table prints a decimal point even where the
    // entry fields show a comma.
    const auto fixed = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(fixed(kShown[i].value(record), kShown[i].decimals));

    double deviation = 0;
    QString colour = passColour;
    // Guards the division. Without a positive fs the deviation stays 0 and the colour stays
    // passColour.
    if (record.fs > 0) {
        // In percent of fs: 40 Hz against a check of 41 Hz gives +2.50 and passes, while 42 Hz
        // gives +5.00 and takes the error colour. Exactly 3 already fails, in either direction.
        deviation = (record.fs_verify - record.fs) * 100 / record.fs;
        // Written so that a deviation that is not a number fails the check.
        if (!(std::fabs(deviation) < 3))
            colour = Theme::instance()->statusError().name();
    }
    // Only the plus sign is added by hand, as a negative number brings its own minus. The % before
    // "deviation" is printed as it stands, because no digit follows it.
    m_check->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                         .arg(colour, fixed(record.fs_verify, 2), deviation >= 0 ? QStringLiteral("+") : QString(),
                              fixed(deviation, 2)));
}

} // namespace resultstable
