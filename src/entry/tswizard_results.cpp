/*
 * Turns the wizard's readings into a driver record and shows the computed parameters for approval.
 * On entry the page gathers the fields of all earlier pages, converts them to SI units, lets
 * TSCalculator fill in the rest and writes the results into labels the constructor has laid out.
 * The member record is the shared state: initializePage rebuilds it, validatePage adds the notes
 * and has the last word on it, and TSWizard copies it out after acceptance.
 */
#include "entry/tswizardpages.h"

#include "ui/measurementdefaults.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "data/tscalculator.h"
#include "data/seriesresistor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Read as Latin-1 and passed through themed() where it is used, so it should stay plain ASCII and
// keep its colour placeholders.
const char* const kGroupSheet =
    "QGroupBox{font-weight:bold;border:1px solid %border%;border-radius:5px;margin-top:16px;"
    "padding:12px 6px 6px 6px;background:%panel%;}QGroupBox::title{subcontrol-origin:margin;left:10px;"
    "padding:0 6px;color:%accent%;}";

// Works through two references: row moves on by one so that calls can simply follow each other,
// and valueLabel receives the new label, which lets populateLabels reach it later through the
// member passed in.
void addResultRow(QGridLayout* grid, int& row, const QString& symbol, const QString& name, const QString& unit,
                  QLabel*& valueLabel)
{
    auto* sym = new QLabel(QStringLiteral("<b>") + symbol + QStringLiteral("</b>"));
    sym->setMinimumWidth(40);
    auto* nameLabel = new QLabel(name);
    nameLabel->setStyleSheet(themed(QStringLiteral("color:%text2%;")));
    valueLabel = new QLabel(QStringLiteral("–"));
    valueLabel->setStyleSheet(themed(QStringLiteral("font-weight:bold; color:%text2%; font-size:10pt;")));
    auto* unitLabel = new QLabel(unit);
    unitLabel->setStyleSheet(themed(QStringLiteral("color:%unit%;")));
    grid->addWidget(sym, row, 0);
    grid->addWidget(nameLabel, row, 1);
    grid->addWidget(valueLabel, row, 2);
    grid->addWidget(unitLabel, row, 3);
    ++row;
}

} // namespace

ResultsPage::ResultsPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Thiele/Small Parameters – Results"));
    setSubTitle(QStringLiteral("Review the calculated parameters, add notes, then click Finish to save."));
    setFinalPage(true);

    m_notes = new QTextEdit;
    m_notes->setPlaceholderText(QStringLiteral("Measurement notes, setup details, condition of driver…"));
    m_notes->setFixedHeight(64);
    // Tab leaves the notes for the finish button instead of typing a tab.
    m_notes->setTabChangesFocus(true);
    // Set once at construction. Entering the page again does not touch the editor, so notes
    // already typed survive a trip back to earlier pages.
    const QString defaultNotes = QSettings().value(QLatin1String(measurementdefaults::kNotesKey)).toString();
    if (!defaultNotes.isEmpty())
        m_notes->setPlainText(defaultNotes);

    auto* params = new QGroupBox(QStringLiteral("Calculated Parameters"));
    params->setStyleSheet(themed(QString::fromLatin1(kGroupSheet)));
    auto* grid = new QGridLayout(params);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);

    const QStringList headers{QStringLiteral("Sym"), QStringLiteral("Parameter"), QStringLiteral("Value"),
                              QStringLiteral("Unit")};
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new QLabel(QStringLiteral("<b>") + headers.at(column) + QStringLiteral("</b>"));
        header->setStyleSheet(themed(QStringLiteral("color:%muted%;font-size:8pt;")));
        grid->addWidget(header, 0, column);
    }

    // Row 0 holds the headers. The fourteen calls leave row at 15, where the resonance check goes.
    int row = 1;
    addResultRow(grid, row, QStringLiteral("Rₑ"), QStringLiteral("DC resistance"), QStringLiteral("Ω"), m_re);
    addResultRow(grid, row, QStringLiteral("fₛ"), QStringLiteral("Free-air resonance"), QStringLiteral("Hz"), m_fs);
    addResultRow(grid, row, QStringLiteral("Qms"), QStringLiteral("Mechanical Q"), QStringLiteral("–"), m_qms);
    addResultRow(grid, row, QStringLiteral("Qes"), QStringLiteral("Electrical Q"), QStringLiteral("–"), m_qes);
    addResultRow(grid, row, QStringLiteral("Qts"), QStringLiteral("Total Q"), QStringLiteral("–"), m_qts);
    addResultRow(grid, row, QStringLiteral("mms"), QStringLiteral("Moving mass (incl. air)"), QStringLiteral("g"),
                 m_mms);
    addResultRow(grid, row, QStringLiteral("Cms"), QStringLiteral("Compliance"), QStringLiteral("mm/N"), m_cms);
    addResultRow(grid, row, QStringLiteral("Rms"), QStringLiteral("Mech. resistance"), QStringLiteral("kg/s"), m_rms);
    addResultRow(grid, row, QStringLiteral("BL"), QStringLiteral("Force factor"), QStringLiteral("Tm"), m_bl);
    addResultRow(grid, row, QStringLiteral("Sᵈ"), QStringLiteral("Piston area"), QStringLiteral("cm²"), m_sd);
    addResultRow(grid, row, QStringLiteral("Vas"), QStringLiteral("Equivalent volume"), QStringLiteral("L"), m_vas);
    addResultRow(grid, row, QStringLiteral("Lₑ"), QStringLiteral("Voice-coil inductance"), QStringLiteral("mH"), m_le);
    addResultRow(grid, row, QStringLiteral("SPL"), QStringLiteral("Sensitivity (1 W / 1 m)"), QStringLiteral("dB"),
                 m_spl);
    addResultRow(grid, row, QStringLiteral("SPL"), QStringLiteral("Sensitivity (2.83 V / 1 m)"), QStringLiteral("dB"),
                 m_spl283);

    grid->addWidget(
        new QLabel(themed(QStringLiteral("<span style='color:%muted%;font-size:8pt;'><b>√(f₁·f₂)</b></span>"))), row,
        0);
    grid->addWidget(new QLabel(QStringLiteral("Resonance verify")), row, 1);
    m_verify = new QLabel;
    m_verify->setTextFormat(Qt::RichText);
    // Spans the value and unit columns, because its text carries its own unit and the deviation.
    grid->addWidget(m_verify, row, 2, 1, 2);

    auto* notesGroup = new QGroupBox(QStringLiteral("Notes"));
    notesGroup->setStyleSheet(themed(QString::fromLatin1(kGroupSheet)));
    auto* notesLayout = new QVBoxLayout(notesGroup);
    notesLayout->setContentsMargins(4, 2, 4, 4);
    notesLayout->addWidget(m_notes);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 4, 4);
    contentLayout->setSpacing(6);
    contentLayout->addWidget(params);
    contentLayout->addWidget(notesGroup);
    contentLayout->addStretch();

    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the view; the page then scrolls when the parameter
    // table and notes are taller than the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
}

// Runs when the page is entered, so a reading corrected further back is taken up on return. Inputs
// must all be in the record before the calculation, and the labels come after it.
void ResultsPage::initializePage()
{
    // Starting from a blank record keeps results and notes of an earlier visit from lingering.
    record = DriverRecord();
    record.make = field(QStringLiteral("make")).toString();
    record.model = field(QStringLiteral("model")).toString();
    record.date_measured = field(QStringLiteral("dateMeasured")).toDate();
    record.measured_by = field(QStringLiteral("measuredBy")).toString();

    record.v_meas = field(QStringLiteral("vmeas")).toDouble();
    record.r_series = field(QStringLiteral("rs")).toDouble();
    // The field comes from a double spin box limited to 0 and 1 without decimals that matter here,
    // so the cast gives exactly 0 for RMS or 1 for peak-to-peak.
    record.voltage_mode = static_cast<int>(field(QStringLiteral("voltageMode")).toDouble());
    record.Re = field(QStringLiteral("Re")).toDouble();
    record.fs = field(QStringLiteral("fs")).toDouble();
    // The field holds the meter voltage at resonance. Converting it uses v_meas and r_series from
    // the record, so those two have to be assigned earlier.
    record.Zmax = seriesresistor::driverImpedance(field(QStringLiteral("Vpeak")).toDouble(), record.v_meas,
                                                  record.r_series);
    record.f1 = field(QStringLiteral("f1")).toDouble();
    record.f2 = field(QStringLiteral("f2")).toDouble();
    // Grams to kilograms: 10 g is stored as 0.01. The diameter below goes from millimetres to
    // metres in the same way, 165 becoming 0.165.
    record.delta_m = field(QStringLiteral("deltaM_g")).toDouble() / 1000.0;
    record.fo = field(QStringLiteral("fo")).toDouble();
    record.Dd = field(QStringLiteral("Dd_mm")).toDouble() / 1000.0;
    // Here too the field is a voltage in spite of its name, and becomes an impedance only through
    // this call.
    record.Zmin = seriesresistor::driverImpedance(field(QStringLiteral("Zmin")).toDouble(), record.v_meas,
                                                  record.r_series);
    record.f3 = field(QStringLiteral("f3")).toDouble();

    TSCalculator::calculate(record);
    // Assigned after the calculation, so the record leaves this method with exactly these two
    // constants.
    record.field_origins = TSCalculator::kMeasuredOrigins;
    record.user_entered_fields = TSCalculator::kMeasuredTyped;

    populateLabels(record);
}

// The record stays in SI units and is not altered; scaling and rounding happen on the way to the
// labels. The factors must match the units given to addResultRow: ×1000 for g, mm/N, L and mH, and
// ×10000 for cm², so an area of 0.0214 m² shows as 214.00.
void ResultsPage::populateLabels(const DriverRecord& r)
{
    const auto show = [](QLabel* label, double value, int decimals) {
        label->setText(QString::number(value, 'f', decimals));
    };
    show(m_re, r.Re, 3);
    show(m_fs, r.fs, 2);
    show(m_qms, r.Qms, 3);
    show(m_qes, r.Qes, 3);
    show(m_qts, r.Qts, 3);
    show(m_mms, r.mms * 1000, 3);
    show(m_cms, r.Cms * 1000, 3);
    show(m_rms, r.Rms, 4);
    show(m_bl, r.BL, 3);
    show(m_sd, r.Sd * 10000, 2);
    show(m_vas, r.Vas * 1000, 3);
    show(m_le, r.Le * 1000, 4);
    show(m_spl, r.spl, 2);
    // Worked out from the record at display time, unlike the sensitivity above it, which is read
    // from a member.
    show(m_spl283, TSCalculator::spl283(r), 2);

    const QString green = Theme::instance()->mode() == Theme::Mode::Light ? QStringLiteral("#15803D")
                                                                          : QStringLiteral("#86EFAC");
    double d = 0;
    QString colour = green;
    // Guards the division; with fₛ at 0 the deviation stays 0 and the colour stays green.
    if (r.fs > 0) {
        // Percent of fₛ, with the limit itself counted as too far: for fₛ = 50 Hz a check value of
        // 51 Hz gives +2.00 % in green, while 51.5 Hz gives +3.00 % in the error colour.
        d = (r.fs_verify - r.fs) * 100 / r.fs;
        if (std::fabs(d) >= 3)
            colour = Theme::instance()->statusError().name();
    }
    m_verify->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                          .arg(colour)
                          .arg(QString::number(r.fs_verify, 'f', 2))
                          .arg(d >= 0 ? QStringLiteral("+") : QString())
                          .arg(QString::number(d, 'f', 2)));
}

// Called on Finish, before the wizard is accepted, so the record must be complete once this
// returns true. The notes are fetched here because they can be edited until that moment and
// initializePage has cleared them from the record. On failure the page stays open with the
// calculator's message.
bool ResultsPage::validatePage()
{
    record.notes = m_notes->toPlainText();
    QString message;
    if (TSCalculator::validateInputs(record, message))
        return true;
    prompts::critical(this, QStringLiteral("Validation error"), message);
    return false;
}
