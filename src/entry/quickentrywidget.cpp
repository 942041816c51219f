/*
 * Builds the one-page measurement form: set-up, coil configuration, four measuring steps, notes
 * and a results table that starts hidden, all inside one scroll area. The constructor lays out the
 * page and then calls clear() to put the starting values in. buildUi creates the widgets first and
 * connects them last, so that the slots find every field in place. Set-up changes refresh both
 * pairs of hints, while a reading refreshes only the pair that depends on it. Changes to the
 * inputs also mark the form as unsaved, unless m_filling is set.
 */
#include "entry/quickentrywidget.h"

#include "ui/fielddateedit.h"
#include "ui/formparts.h"
#include "ui/noscrollspinbox.h"
#include "ui/resultstable.h"
#include "ui/theme.h"
#include "ui/unsavedwork.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The names between percent signs are colour tokens, not Qt style syntax, so the text must go
// through themedSheet before it is set on a widget. The checked choice is drawn as a filled block.
const char* const kFormatRadioStyle =
    "QRadioButton { color:%text2%; padding:4px 8px; border-radius:4px; }"
    "QRadioButton:checked { background:%accent%; color:%onAccent%; font-weight:bold; }";
const char* const kCoilRadioStyle = "QRadioButton { color:%text2%; padding:3px 6px; border-radius:4px; }"
                                    "QRadioButton:checked { background:%accent%; color:%onAccent%; font-weight:bold; }";

// A reading's minimum (always 0 here) reads "—", the page's sign for a value
// not measured yet.
constexpr auto kUnmeasured = formparts::AtMinimum::Dash;

// Takes the sheet as UTF-8 text and has themed() fill in the colour tokens.
QString themedSheet(const char* sheet)
{
    return themed(QString::fromUtf8(sheet));
}

// A form drops the row of a hidden widget whatever its size policy says; a
// box layout keeps the space, so the hint sits in a holder of its own.
QWidget* holdPlace(QLabel* hint)
{
    // Created without a parent: the form row that takes the holder adopts it, and the box layout
    // makes the hint its child.
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    // Without this the default margins would make the hint's row deeper than the text needs.
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(hint);
    return holder;
}

// The button has no parent until a layout on a widget adopts it, so each caller has to add it to
// one.
QRadioButton* mkRadio(const QString& text, const char* sheet)
{
    auto* radio = new QRadioButton(text);
    radio->setStyleSheet(themedSheet(sheet));
    return radio;
}

// An explicit group makes the pair exclusive whatever parents the two buttons have. The callers
// check the first button beforehand, so each pair starts with one choice made. The group belongs
// to owner and is deleted with it.
void groupPair(QWidget* owner, QRadioButton* first, QRadioButton* second)
{
    auto* group = new QButtonGroup(owner);
    group->addButton(first, 0);
    group->addButton(second, 1);
}

} // namespace

QuickEntryWidget::QuickEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    // Must come first, since clear() works on the fields created here.
    buildUi();
    // The constructed state is the cleared one: every default from the settings.
    clear();
}

// Groups appear on the page in the order they are added to the layout. Widgets made without a
// parent are adopted by the layouts they go into and end up under content, which the scroll area
// takes over near the end.
void QuickEntryWidget::buildUi()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(10);
    layout->setContentsMargins(16, 16, 16, 16);

    auto* title = new QLabel(QStringLiteral("Quick Measurement – Thiele/Small Parameters"));
    title->setStyleSheet(themedSheet("font-size:14pt; font-weight:bold; color:%text2%;"));
    layout->addWidget(title);
    auto* intro = new QLabel(QStringLiteral("Enter all values. Voltage hints appear as you type. Click "
                                            "<b>Calculate</b> to preview results, then <b>Save</b>."));
    intro->setWordWrap(true);
    intro->setStyleSheet(themedSheet("color:%muted%; margin-bottom:4px;"));
    layout->addWidget(intro);

    // Identification
    auto* identGroup = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout* ident = formparts::form(identGroup, 8);
    m_make = new QLineEdit;
    m_make->setObjectName(QStringLiteral("quickMake"));
    m_model = new QLineEdit;
    m_model->setObjectName(QStringLiteral("quickModel"));
    m_date = new FieldDateEdit;
    m_date->setCalendarPopup(true);
    // A fixed format, so the date reads the same under every system locale.
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_measuredBy = new QLineEdit;
    ident->addRow(formparts::caption(QStringLiteral("Manufacturer / Make:")), m_make);
    ident->addRow(formparts::caption(QStringLiteral("Model:")), m_model);
    ident->addRow(formparts::caption(QStringLiteral("Date measured:")), m_date);
    ident->addRow(formparts::caption(QStringLiteral("Measured by:")), m_measuredBy);
    layout->addWidget(identGroup);

    // Set-up: plain spin boxes, without the "not given" dash, since both
    // always hold a usable value.
    auto* setupGroup = new QGroupBox(
        QStringLiteral("Measurement Setup  (set once — do not change during measurements)"));
    QFormLayout* setup = formparts::form(setupGroup, 8);
    m_rSeries = new NoScrollSpinBox;
    // Decimals are set before the range because QDoubleSpinBox rounds its limits to the number of
    // decimals in force at that moment.
    m_rSeries->setDecimals(1);
    m_rSeries->setRange(1, 1000);
    m_rSeries->setSingleStep(1);
    m_rSeries->setSuffix(QStringLiteral(" Ω"));
    m_vApplied = new NoScrollSpinBox;
    m_vApplied->setDecimals(3);
    // The lower limit is above zero, as for the series resistor, so neither value can be set to
    // nothing.
    m_vApplied->setRange(0.01, 50);
    m_vApplied->setSingleStep(0.1);
    m_vApplied->setSuffix(QStringLiteral(" V"));
    setup->addRow(formparts::caption(QStringLiteral("Series resistor R_s:")), m_rSeries);
    setup->addRow(formparts::caption(QStringLiteral("Applied voltage V:")), m_vApplied);
    auto* formatBox = new QVBoxLayout;
    // A sheet, not markup, so that a change of theme re-colours it.
    auto* formatCaption = new QLabel(QStringLiteral("Voltage format on your instrument:"));
    // The object name gives the caption a handle for findChild or a style sheet selector, as no
    // member points to it.
    formatCaption->setObjectName(QStringLiteral("quickFormatCaption"));
    formatCaption->setStyleSheet(themed(QStringLiteral("color:%text2%; font-weight:bold;")));
    formatBox->addWidget(formatCaption);
    m_rms = mkRadio(QStringLiteral("RMS  (true-RMS meter / oscilloscope rms mode)"), kFormatRadioStyle);
    m_peakToPeak = mkRadio(QStringLiteral("Peak-to-peak  (oscilloscope Vpp mode)"), kFormatRadioStyle);
    // RMS is the choice in force until something else sets it. It is made before the connections
    // below exist, so it triggers no hint update.
    m_rms->setChecked(true);
    groupPair(this, m_rms, m_peakToPeak);
    formatBox->addWidget(m_rms);
    formatBox->addWidget(m_peakToPeak);
    // A layout added as a row of its own spans both form columns, so the long radio texts are not
    // squeezed into the field column.
    setup->addRow(formatBox);
    layout->addWidget(setupGroup);

    // Voice coils
    auto* coilGroup = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto* coil = new QVBoxLayout(coilGroup);
    coil->setSpacing(6);
    m_svc = mkRadio(QStringLiteral("SVC – Single Voice Coil"), kCoilRadioStyle);
    m_dvc = mkRadio(QStringLiteral("DVC – Dual Voice Coil"), kCoilRadioStyle);
    m_svc->setChecked(true);
    groupPair(this, m_svc, m_dvc);
    coil->addWidget(m_svc);
    coil->addWidget(m_dvc);
    // A widget and not just a layout, so that both wiring choices can be shown and hidden with one
    // call.
    m_wiringRow = new QWidget;
    auto* wiring = new QHBoxLayout(m_wiringRow);
    // The left margin indents the wiring choices under the coil choice they belong to.
    wiring->setContentsMargins(18, 0, 0, 0);
    wiring->setSpacing(8);
    // With two coils of 3.6 Ω each, series wiring gives 7.2 Ω and parallel wiring 1.8 Ω.
    m_series = mkRadio(QStringLiteral("Series wiring  (Reff = 2·Rₑ)"), kCoilRadioStyle);
    m_parallel = mkRadio(QStringLiteral("Parallel wiring  (Reff = Rₑ/2)"), kCoilRadioStyle);
    m_series->setChecked(true);
    groupPair(this, m_series, m_parallel);
    wiring->addWidget(m_series);
    wiring->addWidget(m_parallel);
    wiring->addStretch(1);
    // Hidden by hand to match the single coil checked above: the connection that ties the row to
    // m_dvc is made only later and reacts to changes alone.
    m_wiringRow->hide();
    coil->addWidget(m_wiringRow);
    layout->addWidget(coilGroup);

    // Step 1
    auto* step1Group = new QGroupBox(QStringLiteral("Step 1 – DC Resistance"));
    QFormLayout* step1 = formparts::form(step1Group, -1);
    // The range starts at 0 so that the field can stand for "not measured", shown as a dash; the
    // readings in the steps below do the same.
    m_re = formparts::numberField(0, 200, 3, 0.01, QStringLiteral(" Ω"), kUnmeasured);
    step1->addRow(formparts::caption(QStringLiteral("Rₑ – voice coil DC resistance:")), m_re);
    step1->addRow(formparts::note(QStringLiteral("4-wire ohmmeter, range 0–20 Ω, accuracy ±0.1 Ω or better.")));
    layout->addWidget(step1Group);

    // Step 2
    auto* step2Group = new QGroupBox(QStringLiteral("Step 2 – Free-Air Impedance Curve"));
    QFormLayout* step2 = formparts::form(step2Group, 8);
    m_fs = formparts::numberField(0, 2000, 2, 0.1, QStringLiteral(" Hz"), kUnmeasured);
    m_vPeak = formparts::numberField(0, 50, 4, 0.001, QStringLiteral(" V"), kUnmeasured);
    m_f1 = formparts::numberField(0, 2000, 2, 0.1, QStringLiteral(" Hz"), kUnmeasured);
    m_f2 = formparts::numberField(0, 2000, 2, 0.1, QStringLiteral(" Hz"), kUnmeasured);
    // Both hints of this step are filled by updateFreeAirHints, which runs again when the peak
    // voltage, Rₑ or the set-up changes.
    m_freeAirHint = formparts::hint();
    m_sideTargetHint = formparts::hint();
    step2->addRow(formparts::caption(QStringLiteral("fₛ  – free-air resonance:")), m_fs);
    step2->addRow(formparts::caption(QStringLiteral("V at peak (voltage across driver at fₛ):")), m_vPeak);
    step2->addRow(holdPlace(m_freeAirHint));
    // Placed above f₁ and f₂ because those two frequencies are read at the side target, which has
    // to be known first.
    step2->addRow(holdPlace(m_sideTargetHint));
    step2->addRow(formparts::caption(QStringLiteral("f₁  – lower side frequency (Z = Z₁):")), m_f1);
    step2->addRow(formparts::caption(QStringLiteral("f₂  – upper side frequency (Z = Z₂):")), m_f2);
    // For example, Rₑ = 4 Ω and Zmax = 64 Ω give Z₁ = Z₂ = √256 = 16 Ω. Side frequencies of 20 Hz
    // and 45 Hz fit a resonance of √900 = 30 Hz.
    step2->addRow(formparts::note(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax).  Verify: √(f₁·f₂) ≈ fₛ.")));
    layout->addWidget(step2Group);

    // Step 3
    auto* step3Group = new QGroupBox(QStringLiteral("Step 3 – Delta Mass (Δm)"));
    QFormLayout* step3 = formparts::form(step3Group, 8);
    m_deltaM_g = formparts::numberField(0, 500, 2, 0.5, QStringLiteral(" g"), kUnmeasured);
    m_fo = formparts::numberField(0, 2000, 2, 0.1, QStringLiteral(" Hz"), kUnmeasured);
    step3->addRow(formparts::caption(QStringLiteral("Δm  – added mass (plasticine):")), m_deltaM_g);
    step3->addRow(formparts::caption(QStringLiteral("f₀  – resonance with mass:")), m_fo);
    // Resonance falls with the square root of the moving mass, so 70 % more mass divides fₛ by
    // √1.7, about 1.30: 30 Hz drops to about 23 Hz. An f₀ at or above fₛ cannot come from added
    // mass.
    step3->addRow(formparts::note(QStringLiteral("Add ~70 % of expected mms to cone centre. f₀ must be < fₛ.")));
    layout->addWidget(step3Group);

    // Step 4
    auto* step4Group = new QGroupBox(QStringLiteral("Step 4 – Physical Dimensions && f₃"));
    QFormLayout* step4 = formparts::form(step4Group, 8);
    m_dd_mm = formparts::numberField(0, 800, 1, 0.5, QStringLiteral(" mm"), kUnmeasured);
    // As the datasheet form's diameter: a datasheet's 83.75 mm stays whole.
    m_dd_mm->keepDecimals(2);
    m_vZmin = formparts::numberField(0, 50, 4, 0.001, QStringLiteral(" V rms"), kUnmeasured);
    // The range reaches far beyond the 2000 Hz of the resonance readings, since f₃ lies above the
    // impedance minimum, which itself lies above fₛ.
    m_f3 = formparts::numberField(0, 100000, 1, 1, QStringLiteral(" Hz"), kUnmeasured);
    // These two belong to updatePhysicalHints, which follows the voltage at Zmin and the set-up.
    m_zminHint = formparts::hint();
    m_f3TargetHint = formparts::hint();
    step4->addRow(formparts::caption(QStringLiteral("Dᵈ  – piston diameter (mid-surround):")), m_dd_mm);
    step4->addRow(formparts::caption(QStringLiteral("V at Zmin – voltage at impedance minimum:")), m_vZmin);
    step4->addRow(holdPlace(m_zminHint));
    step4->addRow(holdPlace(m_f3TargetHint));
    // Three decibels is a factor of about 1.41, so with Zmin = 4 Ω this is the frequency where the
    // impedance has risen to about 5.65 Ω.
    step4->addRow(formparts::caption(QStringLiteral("f₃  – frequency at Zmin + 3 dB:")), m_f3);
    step4->addRow(formparts::note(QStringLiteral("Enter the voltage measured at the impedance minimum above fₛ.\n"
                                                 "Zmin and target voltage for f₃ are calculated automatically.")));
    layout->addWidget(step4Group);

    // Notes
    auto* notesGroup = new QGroupBox(QStringLiteral("Measurement Notes"));
    auto* notesLayout = new QVBoxLayout(notesGroup);
    m_notes = new QTextEdit;
    m_notes->setPlaceholderText(QStringLiteral("Setup details, driver condition, temperature, equipment used…"));
    // The height is fixed, so longer notes scroll inside the box and do not stretch the page.
    m_notes->setFixedHeight(80);
    // Tab moves on to the buttons, as in the wizard's notes.
    m_notes->setTabChangesFocus(true);
    notesLayout->addWidget(m_notes);
    layout->addWidget(notesGroup);

    auto* buttons = new QHBoxLayout;
    // The doubled ampersand shows as a single one; on its own it would turn the next character
    // into a keyboard shortcut.
    auto* calculate = new QPushButton(QStringLiteral("  Calculate && Continue to Entry  "));
    calculate->setStyleSheet(themedSheet(
        "QPushButton{background:%accent%;color:%onAccent%;border-radius:4px;padding:8px 24px;font-weight:bold;}"));
    auto* clearButton = new QPushButton(QStringLiteral("Clear"));
    clearButton->setStyleSheet(
        themedSheet("QPushButton{background:%border%;color:%text%;border-radius:4px;padding:8px 16px;}"));
    buttons->addWidget(calculate);
    buttons->addWidget(clearButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("quickStatus"));
    // Lets a long message break over several lines; otherwise it would widen the whole page.
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    m_results = buildResultsGroup();
    // Takes no room on the page while hidden.
    m_results->hide();
    layout->addWidget(m_results);
    // Takes up the spare height in a tall window, so the groups stay together at the top and are
    // not spread out.
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    // Lets content follow the width of the view; without it the page would keep its own size
    // whatever the window does.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of content. Qt wants the widget's layout installed before
    // this call, which was done at the top.
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // A change of the set-up moves both hint pairs; each reading moves its own.
    for (NoScrollSpinBox* setupSpin : {m_vApplied, m_rSeries}) {
        connect(setupSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
        connect(setupSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    }
    // toggled fires on checking and on unchecking, and the two formats exclude each other, so
    // m_rms needs no connection of its own.
    connect(m_peakToPeak, &QRadioButton::toggled, this, &QuickEntryWidget::updateFreeAirHints);
    connect(m_peakToPeak, &QRadioButton::toggled, this, &QuickEntryWidget::updatePhysicalHints);
    connect(m_re, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(m_vPeak, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(m_vZmin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    // Called once by hand, because nothing has changed since the connections were made and the
    // hints would otherwise wait for the first edit.
    updateFreeAirHints();
    updatePhysicalHints();
    // Only the visibility follows the coil choice. The wiring radios keep their state while
    // hidden, so going to a single coil and back brings up the earlier wiring.
    connect(m_dvc, &QRadioButton::toggled, m_wiringRow, &QWidget::setVisible);
    connect(calculate, &QPushButton::clicked, this, &QuickEntryWidget::onCalculate);
    connect(clearButton, &QPushButton::clicked, this, &QuickEntryWidget::onClear);
    // Set up once all inputs are in place under content, and after the defaults above have been
    // set.
    unsavedwork::watchInputs(content, [this] {
        // The flag is read at the time of each change, so whoever fills the fields from code must
        // hold m_filling for as long as that takes, or the filling counts as unsaved work.
        if (!m_filling)
            m_unsaved = true;
    });
}

// Besides returning the group it sets m_resultsTable, so it has to run before anything writes
// results. The caller places the group and hides it.
QGroupBox* QuickEntryWidget::buildResultsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Calculated Thiele/Small Parameters"));
    auto* grid = new QGridLayout(group);
    // Column 1 is the only one given a stretch here, so spare width goes to it.
    grid->setColumnStretch(1, 2);
    grid->setSpacing(4);
    // The table works on a grid that the group owns. As a member it is destroyed before the base
    // class deletes the child widgets, so it does not outlive the grid when the form goes away.
    m_resultsTable = std::make_unique<resultstable::MeasuredTable>(grid);
    return group;
}
