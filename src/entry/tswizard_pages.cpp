/*
 * Builds the wizard's measurement pages and checks the readings before the user may go on. Each
 * page with inputs registers them as named wizard fields, and later pages read them by those
 * names, so a renamed field must be changed wherever it is read. The set-up page's voltage,
 * resistor and format and the DC resistance feed the live targets of the free-air page; the
 * minimum-impedance page uses the same circuit values, and the added-mass page compares its
 * resonance with the free-air one. Fields hold the units typed, such as grams, millimetres and
 * volts, not SI values.
 */
#include "entry/tswizardpages.h"

#include "ui/fielddateedit.h"
#include "ui/formparts.h"
#include "ui/measurementdefaults.h"
#include "ui/noscrollspinbox.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "data/tscalculator.h"
#include "entry/impedancediagram.h"
#include "entry/pistondiagram.h"
#include "data/seriesresistor.h"
#include "entry/setupdiagram.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include <utility>

#include <cmath>

namespace {

// The label has no parent; the layout it is added to hands it to the page, which then deletes it.
// A label that is not added to a layout would have to be deleted by the caller.
QLabel* makeInstructionLabel(const QString& html)
{
    auto* label = new QLabel(html);
    label->setWordWrap(true);
    // Set explicitly so that Qt does not have to guess from the content whether the text is HTML.
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(themed(QStringLiteral("QLabel { background:%panel%; border-left:4px solid %accent%; "
                                               "padding:8px 12px; border-radius:3px; color:%text2%; }")));
    return label;
}

// The dash stands for "no result yet"; updateLiveCalc() puts it back in the impedance label when
// the readings stop giving a target.
QLabel* makeResultLbl()
{
    auto* label = new QLabel(QStringLiteral("–"));
    label->setStyleSheet(themed(QStringLiteral("font-weight:bold; color:%accent%; font-size:10pt;")));
    return label;
}

// The Fixed policy takes the height from the diagram's sizeHint(), while the width follows the
// page. Spare height then goes to the page's stretch and not to the drawing.
void fixHeight(QWidget* diagram)
{
    diagram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// All readings are in the one format chosen on the set-up page; only the
// unit text shows which.
QString voltageUnit(const QVariant& voltageMode)
{
    // An invalid QVariant converts to 0 and so reads as RMS. The free-air constructor relies on
    // this, because it has no wizard to ask yet. The registered field arrives as a double, 0.0 or
    // 1.0, which converts cleanly to an integer.
    return voltageMode.toInt() == 1 ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The target for f₁ and f₂ on the free-air page.
QString sideTargetText(double v12, const QString& unit)
{
    // Each arg() call fills the lowest-numbered markers still left: the first call takes %1, the
    // second %2 and %3. The arguments therefore have to stay in marker order.
    return QStringLiteral("&#128269; <b>Target voltage for f₁ and f₂:</b>  <span "
                          "style='font-size:12pt;color:%3;'>%1 %2</span><br>Tune <b>down</b> from fₛ until the "
                          "meter reads exactly this — that frequency is f₁. Then tune <b>up</b>, back through fₛ, "
                          "until the same reading appears on the other side — that is f₂.")
        .arg(fixed(v12, 4))
        .arg(unit, Theme::instance()->statusError().name());
}

} // namespace

IntroPage::IntroPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Korvan – Thiele/Small Measurement Wizard"));
    setSubTitle(QStringLiteral("Delta-mass method  |  Series-resistor technique"));

    // The layout has to be set on the page itself: TSWizard::scrolling() takes page->layout() and
    // moves it, with its widgets, into a scroll area. Every page that is wrapped that way depends
    // on this.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Method overview</b><br>Impedance is measured with a <b>series resistor</b> between the amplifier and "
        "the driver, dialling in <em>one frequency at a time</em> by hand. You will need an adjustable sine source "
        "— a frequency generator, or a tone-generator app on a phone feeding a small amplifier — a <b>true-RMS "
        "multimeter</b>, a series resistor, and some plasticine or Blu-Tack for the added-mass step.<br>At each step "
        "the wizard calculates the exact meter reading to hunt for — you only change the frequency until the meter "
        "shows it.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>&#9888;  Break-in the driver first</b><br>Drive near <em>80 % of expected fₛ</em> with a sine wave. "
        "Slowly increase until the suspension reaches maximum displacement. Run for <b>~10 minutes</b>, then allow "
        "to cool to ambient temperature.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Mounting</b><br>Hold the driver <b>firmly in free air, vertically</b>. Do not seal pole vents, do not "
        "rest it on a surface, and keep it away from walls.")));
    // The stretch takes the spare height, so the texts stay together at the top of a tall window.
    layout->addStretch();
}

PistonPage::PistonPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 1 – Piston Diameter  (Dᵈ)"));
    setSubTitle(QStringLiteral("One measurement with a ruler — easiest done before anything is wired up."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* diagram = new PistonDiagram;
    fixHeight(diagram);
    layout->addWidget(diagram);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Measure straight across the cone, from the <b>middle of the surround on one side to the middle of the "
        "surround on the other</b> — half of the surround moves with the cone, so it counts. This sets the piston "
        "area Sᵈ, which Vas and the SPL figures all scale from, so measure carefully.")));

    auto* dd = formparts::numberField(10, 800, 1, 0.5, QStringLiteral(" mm"));
    // As the datasheet form's diameter: 131.25 mm stays whole.
    dd->keepDecimals(2);
    // The page opens at the bottom of the range, a plain starting value and not an estimate of any
    // driver's diameter.
    dd->setValue(10.0);
    auto* form = formparts::form(nullptr, -1);
    form->addRow(QStringLiteral("Dᵈ  – piston diameter:"), dd);
    layout->addLayout(form);
    layout->addStretch();

    // QWizard has no built-in default property for QDoubleSpinBox, so the property and its change
    // signal are named here. The signal is matched as text at run time, so a misspelt signature
    // would still compile. The value stays in millimetres, as the field name says.
    registerField(QStringLiteral("Dd_mm"), dd, "value", SIGNAL(valueChanged(double)));
}

DCResistancePage::DCResistancePage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 2 – Voice Coil DC Resistance  (Rₑ)"));
    setSubTitle(QStringLiteral("A plain DC measurement with an ohmmeter — no signal source is involved yet."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // The correction for the leads is left to the user: a reading of 6.4 Ω with 0.3 Ω of leads has
    // to be typed as 6.1 Ω. The value is used just as entered.
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Use a <b>low resistance range (0–20 Ω)</b>, accuracy better than ±0.1 Ω.<br><b>Lead correction:</b> a "
        "2-wire meter also reads its own leads. Short the probes together, note the reading (often 0.2–0.5 Ω), and "
        "subtract it from your measurement — or press the meter's REL / zero button while the probes are shorted, "
        "if it has one.<br><b>Temperature:</b> a copper voice coil at 20 °C reads ~0.98× its 25 °C value.")));
    // Two 4 Ω coils read 8 Ω in series and 2 Ω in parallel, and 8 / 4 = 2 is where the division
    // comes from. It holds for two equal coils.
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Dual voice coil?</b> Measure the two coils wired <b>in series</b>, and if that is how the driver will "
        "be used, keep exactly that wiring for the whole test. If it will be wired in <b>parallel</b>, the parallel "
        "Rₑ is the series reading <b>÷ 4</b> — enter the Rₑ that matches the wiring you actually test with.")));

    auto* re = formparts::numberField(0.1, 200, 3, 0.01, QStringLiteral(" Ω"));
    re->setValue(0.1);
    auto* form = formparts::form(nullptr, -1);
    form->addRow(QStringLiteral("Rₑ  (DC resistance):"), re);
    layout->addLayout(form);
    layout->addStretch();

    // The free-air page reads this field twice: for the f₁ and f₂ target, and for its check that
    // Zmax lies above Rₑ.
    registerField(QStringLiteral("Re"), re, "value", SIGNAL(valueChanged(double)));
}

MeasurementSetupPage::MeasurementSetupPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 3 – Measurement Setup"));
    setSubTitle(QStringLiteral("Set your test voltage and circuit — do not change these after measurements begin."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* diagram = new SetupDiagram;
    fixHeight(diagram);
    layout->addWidget(diagram);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Series resistor (Rₛ)</b><br>Place a resistor in series between the amplifier and the driver — <b>50 or "
        "100 Ω</b> is a good choice for a typical 4 Ω driver. The wizard uses this value to calculate the target "
        "voltages for f₁, f₂ and f₃.<br><b>Very low impedance driver?</b> With a 1 Ω-wired subwoofer the readings "
        "sink to the bottom of the meter's range. <b>Four 100 Ω resistors in parallel (25 Ω)</b> lifts the "
        "readings and shares the heat — most meters are at their most accurate with the reading sitting in the "
        "<b>200 mV range</b>.")));
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Signal source &amp; measurement voltage</b><br>Any clean adjustable sine source works: a frequency "
        "generator, or a tone-generator app on a phone feeding a small amplifier. Set it to a fixed output level — "
        "for a mid-woofer aim for ~1 V rms <em>across the driver</em> at resonance. <b>Do not adjust this voltage "
        "again until every step is complete.</b>")));

    // The stored measurement defaults are read once, when the page is built; the built-in
    // constants step in where nothing has been stored. Changes made on this page are not written
    // back to the settings.
    const QSettings settings;
    auto* rs = formparts::numberField(1, 1000, 1, 1, QStringLiteral(" Ω"));
    rs->setValue(
        settings.value(QLatin1String(measurementdefaults::kSeriesResistorKey), measurementdefaults::kSeriesResistor_Ohm)
            .toDouble());
    auto* vmeas = formparts::numberField(0.01, 50, 3, 0.1, QStringLiteral(" V"));
    vmeas->setValue(
        settings.value(QLatin1String(measurementdefaults::kAppliedVoltageKey), measurementdefaults::kAppliedVoltage_V)
            .toDouble());

    auto* group = new QGroupBox(QStringLiteral("Test circuit configuration"));
    auto* form = formparts::form(nullptr, 8);
    group->setLayout(form);
    form->addRow(QStringLiteral("Series resistor R_s:"), rs);
    form->addRow(QStringLiteral("Applied voltage V:"), vmeas);

    auto* formatBox = new QVBoxLayout;
    formatBox->setSpacing(4);
    formatBox->addWidget(new QLabel(QStringLiteral("<b>Voltage format used on your instrument:</b>")));
    m_rms = new QRadioButton(QStringLiteral("RMS voltage  (e.g. true-RMS multimeter, RMS-capable oscilloscope)"));
    m_rms->setChecked(true);
    m_pp = new QRadioButton(QStringLiteral("Peak-to-peak  (e.g. oscilloscope in Vpp mode)"));
    formatBox->addWidget(m_rms);
    formatBox->addWidget(m_pp);
    form->addRow(formatBox);

    // The group makes the two choices exclusive, and its ids follow the stored format: 0 for RMS,
    // 1 for peak-to-peak.
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(m_rms, 0);
    buttons->addButton(m_pp, 1);

    // A wizard field is bound to one property of one widget, and a pair of radio buttons has no
    // such property. This hidden spin box carries the choice as 0 or 1 and is what gets registered
    // below.
    auto* mode = new QDoubleSpinBox;
    mode->setRange(0, 1);
    mode->setValue(0);
    // Hidden explicitly, so that it stays hidden when the page shows its children.
    mode->hide();
    // Adding the row gives the spin box a parent, so it is deleted with the page although it is
    // not seen.
    form->addRow(mode);
    // The radio buttons are the one source of the stored format.
    connect(m_pp, &QRadioButton::toggled, mode, [mode](bool checked) { mode->setValue(checked ? 1.0 : 0.0); });

    layout->addWidget(group);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "<b>Meter:</b> a <b>true-RMS</b> meter is the minimum requirement here. At these millivolt levels a good "
        "true-RMS multimeter is often <em>more</em> accurate than reading peak-to-peak on an oscilloscope.")));
    layout->addStretch();

    // The format does not alter a calculated impedance as long as both voltages share it, because
    // the scale cancels in V · Rₛ / (V_applied − V). With 50 Ω, 0.5 V of 1 V RMS gives 50 Ω, and
    // so does 1.414 V of 2.828 V peak-to-peak. Readings in mixed formats would give a wrong result
    // without any message.
    registerField(QStringLiteral("vmeas"), vmeas, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("rs"), rs, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("voltageMode"), mode, "value", SIGNAL(valueChanged(double)));
}

FreeAirPage::FreeAirPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 4 – Find the Resonance  (fₛ, f₁, f₂)"));
    setSubTitle(QStringLiteral("Change the frequency by hand — the highest voltage on the meter marks the resonance."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Keep the voltage exactly as set in Step 3. Start well <b>below</b> the expected resonance and <b>raise the "
        "frequency slowly</b> while watching the meter: the reading climbs, peaks, then falls again. The frequency "
        "where the voltage is <b>highest</b> is the resonance <b>fₛ</b> — that is where Zmax sits. Enter that "
        "frequency and the highest voltage, and the target voltage for finding f₁ and f₂ will be calculated "
        "below.")));

    m_fs = formparts::numberField(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_vpeak = formparts::numberField(0.001, 50, 4, 0.001, QStringLiteral(" V"));
    m_f1 = formparts::numberField(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_f2 = formparts::numberField(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_zLabel = makeResultLbl();
    m_verifyLabel = makeResultLbl();
    // Wrapped, and as high as their longer results from the start: the
    // results that come as the readings are typed neither widen the column
    // (which would shrink the diagram) nor push the fields below down.
    for (const auto& [result, lines] : {std::pair{m_zLabel, 3}, std::pair{m_verifyLabel, 2}}) {
        result->setWordWrap(true);
        // The style sheet's bold 10 pt font only reaches the label when it is polished. Without
        // this call the metrics on the next line could be those of the default font, and the
        // reserved height would be wrong.
        result->ensurePolished();
        // Three lines for the impedance result and two for the check: at a line spacing of 16 px
        // that reserves 48 px and 32 px.
        result->setMinimumHeight(lines * result->fontMetrics().lineSpacing());
    }
    m_targetHint = formparts::hint();

    auto* live = new QGroupBox(QStringLiteral("Live calculation"));
    live->setStyleSheet(themed(QStringLiteral(
        "QGroupBox{font-weight:bold;font-size:9pt;border:1px solid #ccd;border-radius:4px;margin-top:14px;"
        "padding:8px 6px 4px 6px;}QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 4px;"
        "color:%accent%;}")));
    QFormLayout* liveForm = formparts::form(live, 3, formparts::kStyleLabelAlignment);
    liveForm->setContentsMargins(4, 2, 4, 2);
    liveForm->addRow(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax):"), m_zLabel);
    liveForm->addRow(QStringLiteral("√(f₁·f₂) verify:"), m_verifyLabel);

    auto* inputs = new QWidget;
    auto* form = formparts::form(nullptr, 6);
    form->setContentsMargins(0, 0, 0, 0);
    inputs->setLayout(form);
    form->addRow(QStringLiteral("fₛ  – resonance:"), m_fs);
    form->addRow(QStringLiteral("V at peak (driver voltage at fₛ):"), m_vpeak);
    // The live results span both columns and stand between the readings they come from and f₁ and
    // f₂, which are searched for with their help.
    form->addRow(live);
    form->addRow(QStringLiteral("f₁  – lower side:"), m_f1);
    form->addRow(QStringLiteral("f₂  – upper side:"), m_f2);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* diagram = new ImpedanceDiagram;
    fixHeight(diagram);
    // The stretch factors share the width 3 to 2: of 500 px, the diagram gets 300 and the inputs
    // 200, as far as their minimum widths allow.
    row->addWidget(diagram, 3);
    row->addWidget(inputs, 2);
    layout->addLayout(row);
    layout->addWidget(m_targetHint);
    layout->addStretch();

    // The peak voltage moves the target, while the three frequencies only affect the √(f₁·f₂)
    // check. One slot serves all four and works everything out again from the current values.
    for (NoScrollSpinBox* spin : {m_fs, m_vpeak, m_f1, m_f2})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
    // Zeros until the first reading: the reserved space is the hint's own.
    m_targetHint->setText(sideTargetText(0.0, voltageUnit(QVariant())));

    // These names are shared across pages: AddedMassPage::validatePage() compares its shifted
    // resonance with "fs". "Vpeak" holds the voltage as read, not the impedance worked out from
    // it.
    registerField(QStringLiteral("fs"), m_fs, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("Vpeak"), m_vpeak, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f1"), m_f1, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f2"), m_f2, "value", SIGNAL(valueChanged(double)));
}

// Runs whenever one of this page's four spin boxes changes. It needs the page to be in the wizard,
// because field() finds the values of earlier pages through it; that is why the constructor writes
// its placeholder text directly instead of calling this.
void FreeAirPage::updateLiveCalc()
{
    const double re = field(QStringLiteral("Re")).toDouble();
    const double vPeak = m_vpeak->value();
    const double f1 = m_f1->value();
    const double f2 = m_f2->value();
    const double fs = m_fs->value();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")));

    // The hint keeps its last text while hidden (zeros before the first
    // reading), so its reserved space fits it.
    seriesresistor::SideTarget side;
    // With Rₑ 6 Ω, 1 V applied, 100 Ω in series and a 0.4 V peak, Zmax is 100 · 0.4 / 0.6 = 66.67
    // Ω and Z₁ = Z₂ = √(6 · 66.67) = 20 Ω. The driver then takes 20 / 120 of the applied voltage,
    // so the target is 0.1667 V.
    const bool ok = seriesresistor::sideTarget(re, vPeak, vApplied, rs, side);
    if (ok) {
        m_zLabel->setText(QStringLiteral("Zmax = <b>%1 Ω</b>  →  Z₁=Z₂ = <b>%2 Ω</b>")
                              .arg(fixed(side.zMax_ohm, 2))
                              .arg(fixed(side.z12_ohm, 3)));
        m_targetHint->setText(sideTargetText(side.v, unit));
    } else {
        // The label falls back to the dash, whereas the hint is only hidden and keeps its old
        // text.
        m_zLabel->setText(QStringLiteral("–"));
    }
    m_targetHint->setVisible(ok);

    if (f1 > 0 && f2 > 0) {
        // The two sides of a resonance peak lie around fₛ in ratio, so their geometric mean should
        // come out near it: 25 Hz and 36 Hz give √900 = 30 Hz.
        const double g = std::sqrt(f1 * f2);
        double d = 0;
        QString colour = Theme::instance()->statusOk().name();
        if (fs > 0) {
            // The deviation in percent of the entered fₛ: a mean of 30 Hz against 28 Hz is +7.1 %,
            // which is shown in the warning colour. From 5 % either way the colour changes, but it
            // is only advice; validatePage() does not look at it.
            d = (g - fs) * 100 / fs;
            if (std::fabs(d) >= 5)
                colour = Theme::instance()->statusWarn().name();
        }
        // The plus sign is added by hand because a formatted number only brings its own minus.
        m_verifyLabel->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 %)</span>")
                                   .arg(colour)
                                   .arg(fixed(g, 2))
                                   .arg(d >= 0 ? QStringLiteral("+") : QString())
                                   .arg(fixed(d, 1)));
    }
}

// QWizard calls this before it leaves the page forwards, and false keeps the page open. The checks
// form one chain that stops at the first problem, so each may rely on the ones before it and the
// user sees one message at a time.
bool FreeAirPage::validatePage()
{
    const double re = field(QStringLiteral("Re")).toDouble();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const double vPeak = m_vpeak->value();
    const double fs = m_fs->value();
    const double f1 = m_f1->value();
    const double f2 = m_f2->value();

    QString problem;
    // This has to be tested first. Outside these limits driverImpedance() returns 0, and the next
    // check would then report a Zmax of 0.00 Ω instead of naming the voltage as the cause.
    if (vPeak <= 0 || vApplied - vPeak <= 0) {
        problem = QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    } else {
        const double zMax = seriesresistor::driverImpedance(vPeak, vApplied, rs);
        // Equal values are refused too. A 0.08 V peak at 1 V with 50 Ω gives 50 · 0.08 / 0.92 =
        // 4.35 Ω, which cannot be the peak of a driver with an Rₑ of 6 Ω. The frequency checks
        // that follow are just as strict: f₁ < fₛ < f₂, with no two alike.
        if (re >= zMax)
            problem = QStringLiteral("Calculated Zmax (") + fixed(zMax, 2)
                      + QStringLiteral(" Ω) must be greater than Rₑ (") + fixed(re, 3) + QStringLiteral(" Ω).")
                      + QLatin1Char('\n') + QStringLiteral("Check your peak voltage entry.");
        else if (f1 <= 0 || f2 <= 0 || f2 <= f1)
            problem = QStringLiteral("f₁ must be less than f₂, both > 0.");
        else if (f1 >= fs || f2 <= fs)
            problem = QStringLiteral("fₛ must lie between f₁ and f₂.");
    }
    if (problem.isEmpty())
        return true;
    prompts::warning(this, QStringLiteral("Input error"), problem);
    return false;
}

PhysicalPage::PhysicalPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 5 – Minimum Impedance & f₃"));
    setSubTitle(QStringLiteral("Climb above the resonance to find the lowest voltage — f₃ follows from it."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "We need the <b>minimum impedance</b> before f₃ can be worked out — and for that, the <b>absolute lowest "
        "voltage</b>. From above the resonance peak, <b>climb slowly upward</b> in frequency: the reading keeps "
        "falling, flattens out, and eventually starts rising again. The minimum sits <em>much higher up</em> than "
        "you might expect, so take it slowly. <b>Ignore the frequency where it happens</b> — enter only the lowest "
        "voltage you saw:")));

    // The RMS suffix is only a start; updateVoltageHints() replaces it when the set-up page holds
    // the other format.
    m_vzmin = formparts::numberField(0.0001, 50, 4, 0.001, QStringLiteral(" V rms"));
    m_f3 = formparts::numberField(0, 100000, 1, 1, QStringLiteral(" Hz"));
    m_zminHint = formparts::hint();
    m_f3Hint = formparts::hint();

    auto* zminForm = formparts::form(nullptr, 8);
    zminForm->addRow(QStringLiteral("V at Zmin – lowest voltage above fₛ:"), m_vzmin);
    layout->addLayout(zminForm);
    layout->addWidget(m_zminHint);
    layout->addWidget(m_f3Hint);
    auto* f3Form = formparts::form(nullptr, 8);
    f3Form->addRow(QStringLiteral("f₃  – freq. at Zmin + 3 dB:"), m_f3);
    layout->addLayout(f3Form);
    layout->addStretch();

    // Only the lowest voltage drives the hints. f₃ is the answer the user finds with them, so
    // editing it updates nothing.
    connect(m_vzmin, &QDoubleSpinBox::valueChanged, this, &PhysicalPage::updateVoltageHints);

    // Despite its name, the "Zmin" field holds the lowest voltage in volts, not an impedance.
    // Whoever reads it has to convert it with the applied voltage and the series resistor first.
    registerField(QStringLiteral("Zmin"), m_vzmin, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("f3"), m_f3, "value", SIGNAL(valueChanged(double)));
}

// QWizard calls this when the page is reached with Next. The circuit values may have changed on
// the set-up page since the last visit, and no signal from there reaches this page, so unit and
// targets are renewed here.
void PhysicalPage::initializePage()
{
    updateVoltageHints();
}

void PhysicalPage::updateVoltageHints()
{
    const double vz = m_vzmin->value();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rs = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")));

    // Only a new voltage format changes the suffix: setting it re-formats
    // the text, which would cut a reading short while it is being typed. The
    // change must not count as a new reading either.
    const QString suffix = QLatin1Char(' ') + unit;
    if (m_vzmin->suffix() != suffix) {
        const QSignalBlocker block(m_vzmin);
        m_vzmin->setSuffix(suffix);
    }

    seriesresistor::F3Target f3;
    // With 2 V applied, 100 Ω in series and a lowest reading of 0.1 V, Zmin is 100 · 0.1 / 1.9 =
    // 5.263 Ω. Three decibels more is √2 times that, 7.443 Ω, for which the divider gives a target
    // of 0.1386 V.
    const bool ok = seriesresistor::f3Target(vz, vApplied, rs, f3);
    // Text is written for a usable reading, or once to fill an empty hint so that it has a height
    // to reserve. Otherwise the last text stays while the hint is hidden.
    if (ok || m_f3Hint->text().isEmpty()) {
        m_zminHint->setText(
            QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>%1 Ω</b>").arg(fixed(f3.zMin_ohm, 3)));
        m_f3Hint->setText(
            QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span "
                           "style='font-size:12pt;color:%5;'>%1 %2</span><br>Z_f₃ = √2 × %3 = %4 Ω.  Keep "
                           "climbing until the reading has risen back <em>above</em> this value, then come back "
                           "<b>down</b> — the frequency where the meter reads it is f₃.")
                .arg(fixed(f3.v, 4))
                .arg(unit)
                .arg(fixed(f3.zMin_ohm, 3))
                .arg(fixed(f3.zF3_ohm, 3))
                .arg(Theme::instance()->statusError().name()));
    }
    m_zminHint->setVisible(ok);
    m_f3Hint->setVisible(ok);
}

AddedMassPage::AddedMassPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Step 6 – Added Mass  (Δm)"));
    setSubTitle(QStringLiteral(
        "Stick a known mass to the cone and find the new, lower resonance — mass accuracy is everything."));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInstructionLabel(QStringLiteral(
        "Stick plasticine / Blu-Tack to the <b>centre of the cone / dust cap</b> — never the surround. No magnets — "
        "they disturb the motor. The mass must be fully stuck down; nothing may flap or vibrate.<br>• <b>How "
        "much?</b> Add mass until the resonance — found again as the highest meter reading, at the <b>same voltage "
        "as Step 3</b> — lands <b>⅓ to ½ below fₛ</b> (e.g. a 30 Hz driver pulled down to 15–20 Hz).<br>• "
        "<b>Weigh the piece afterwards</b>, including every scrap of Blu-Tack that went onto the cone. The weight "
        "error goes straight into mms, Vas and BL — a digital kitchen scale is often <em>not</em> good enough; a 0.1 "
        "g pocket or jeweller's scale is worth borrowing.<br>Enter the exact added mass and the new, lower "
        "resonance f₀.")));

    // The mass needs no member, because it is only read again through its field; the shifted
    // resonance is kept as one for validatePage().
    auto* deltaM = formparts::numberField(0.1, 500, 2, 0.5, QStringLiteral(" g"));
    m_fo = formparts::numberField(1, 2000, 2, 0.1, QStringLiteral(" Hz"));
    auto* form = formparts::form(nullptr, 8);
    form->addRow(QStringLiteral("Δm  – added mass:"), deltaM);
    form->addRow(QStringLiteral("f₀  – shifted resonance:"), m_fo);
    layout->addLayout(form);
    layout->addStretch();

    // Stored in grams, as the name says. A record's delta_m is in kilograms, so 12.5 here
    // corresponds to 0.0125 there.
    registerField(QStringLiteral("deltaM_g"), deltaM, "value", SIGNAL(valueChanged(double)));
    registerField(QStringLiteral("fo"), m_fo, "value", SIGNAL(valueChanged(double)));
}

bool AddedMassPage::validatePage()
{
    // fₛ belongs to the free-air page and is read through its field. The comparison is strict:
    // with fₛ at 30 Hz, 18 Hz passes and 30 Hz is refused. The advised drop of a third to a half
    // is not enforced.
    if (m_fo->value() < field(QStringLiteral("fs")).toDouble())
        return true;
    prompts::warning(this, QStringLiteral("Input error"),
                     QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
    return false;
}

IdentityPage::IdentityPage(QWidget* parent)
    : KeepingWizardPage(parent)
{
    setTitle(QStringLiteral("Driver Identification"));
    setSubTitle(QStringLiteral("Last step — identify the driver these results belong to."));

    auto* make = new QLineEdit;
    auto* model = new QLineEdit;
    // The stored user name is only a starting value and can be overtyped; without a stored name
    // the field starts empty.
    auto* measuredBy = new QLineEdit(QSettings().value(QLatin1String(measurementdefaults::kUserNameKey)).toString());
    auto* date = new FieldDateEdit(QDate::currentDate());
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);

    auto* form = formparts::form(nullptr, 10);
    // Made the page's own layout, which gives the rows their parent and lets the wizard wrap the
    // page for scrolling.
    setLayout(form);
    form->addRow(QStringLiteral("Manufacturer / Make:"), make);
    form->addRow(QStringLiteral("Model:"), model);
    form->addRow(QStringLiteral("Date measured:"), date);
    form->addRow(QStringLiteral("Measured by:"), measuredBy);

    // The asterisk makes a field mandatory and is not part of its name, so it is read as "make".
    // QWizard counts such a field as filled once it differs from its value at registration, so
    // make and model have to be empty here; a prefilled text would hold the user back until it was
    // changed.
    registerField(QStringLiteral("make*"), make);
    registerField(QStringLiteral("model*"), model);
    registerField(QStringLiteral("measuredBy"), measuredBy);
    // The property is named so that the field yields a QDate; QWizard's default for date editors
    // is the combined date and time.
    registerField(QStringLiteral("dateMeasured"), date, "date", SIGNAL(dateChanged(QDate)));
}
