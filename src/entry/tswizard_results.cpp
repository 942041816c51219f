/*
 * Turns the wizard's registered readings into one computed driver record, shows it, and lets the
 * user finish once that record passes validation. Entering the page runs initializePage, which
 * reads the fields, converts them to the record's units, calculates and fills the table. Finishing
 * runs validatePage, which adds the notes and checks the same record. The public record therefore
 * holds the result of the latest entry, and takes its notes only at the finish.
 */
#include "entry/tswizardpages.h"

#include "ui/measurementdefaults.h"
#include "ui/prompts.h"
#include "ui/resultstable.h"
#include "ui/theme.h"
#include "data/tscalculator.h"
#include "data/seriesresistor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The %name% parts are placeholders, so the sheet must pass through themed() before Qt parses it.
const char* const kGroupSheet =
    "QGroupBox{font-weight:bold;border:1px solid %border%;border-radius:5px;margin-top:16px;"
    "padding:12px 6px 6px 6px;background:%panel%;}QGroupBox::title{subcontrol-origin:margin;left:10px;"
    "padding:0 6px;color:%accent%;}";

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
    // Read once, when the page is built; going back and forth later leaves whatever the user typed
    // alone.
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

    m_table = std::make_unique<resultstable::MeasuredTable>(grid);

    auto* notesGroup = new QGroupBox(QStringLiteral("Notes"));
    notesGroup->setStyleSheet(themed(QString::fromLatin1(kGroupSheet)));
    auto* notesLayout = new QVBoxLayout(notesGroup);
    notesLayout->setContentsMargins(4, 2, 4, 4);
    notesLayout->addWidget(m_notes);

    // Created without a parent, like the groups above: the layouts and the scroll area take
    // ownership of them.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 4, 4);
    contentLayout->setSpacing(6);
    contentLayout->addWidget(params);
    contentLayout->addWidget(notesGroup);
    contentLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
}

void ResultsPage::initializePage()
{
    record = DriverRecord();
    record.make = field(QStringLiteral("make")).toString();
    record.model = field(QStringLiteral("model")).toString();
    record.date_measured = field(QStringLiteral("dateMeasured")).toDate();
    record.measured_by = field(QStringLiteral("measuredBy")).toString();

    record.v_meas = field(QStringLiteral("vmeas")).toDouble();
    record.r_series = field(QStringLiteral("rs")).toDouble();
    // The registry value is read as a double and cut to the int that the record stores.
    record.voltage_mode = static_cast<int>(field(QStringLiteral("voltageMode")).toDouble());
    record.Re = field(QStringLiteral("Re")).toDouble();
    record.fs = field(QStringLiteral("fs")).toDouble();
    // Vpeak is a voltage reading; with the applied voltage and the series resistor it becomes the
    // impedance kept in the record.
    record.Zmax = seriesresistor::driverImpedance(field(QStringLiteral("Vpeak")).toDouble(), record.v_meas,
                                                  record.r_series);
    record.f1 = field(QStringLiteral("f1")).toDouble();
    record.f2 = field(QStringLiteral("f2")).toDouble();
    // Grams become kilograms here, and millimetres become metres for Dd below: 10 g is stored as
    // 0.01, 165 mm as 0.165.
    record.delta_m = field(QStringLiteral("deltaM_g")).toDouble() / 1000.0;
    record.fo = field(QStringLiteral("fo")).toDouble();
    record.Dd = field(QStringLiteral("Dd_mm")).toDouble() / 1000.0;
    // Despite its name, the Zmin field goes through the same conversion as Vpeak, so it is not yet
    // an impedance.
    record.Zmin = seriesresistor::driverImpedance(field(QStringLiteral("Zmin")).toDouble(), record.v_meas,
                                                  record.r_series);
    record.f3 = field(QStringLiteral("f3")).toDouble();

    // Works on the record in place, so the readings above have to be set first.
    TSCalculator::calculate(record);
    // These two masks say which values count as calculated and which as typed; the detail sheet
    // colours its numbers by them.
    record.field_origins = TSCalculator::kMeasuredOrigins;
    record.user_entered_fields = TSCalculator::kMeasuredTyped;

    populateLabels(record);
}

void ResultsPage::populateLabels(const DriverRecord& r)
{
    // Picked on each entry, so the colour follows the theme mode in force at that moment.
    const QString green = Theme::instance()->mode() == Theme::Mode::Light ? QStringLiteral("#15803D")
                                                                          : QStringLiteral("#86EFAC");
    m_table->show(r, green);
}

bool ResultsPage::validatePage()
{
    // Taken before the check, so an accepted record already carries its notes. A refusal keeps the
    // wizard on this page with the text still in the editor.
    record.notes = m_notes->toPlainText();
    QString message;
    if (TSCalculator::validateInputs(record, message))
        return true;
    prompts::critical(this, QStringLiteral("Validation error"), message);
    return false;
}
