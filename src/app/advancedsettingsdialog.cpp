/*
 * Edits program-wide settings in four groups and hands the results back through const getters. The
 * air conditions and measurement defaults start from QSettings, the plot ranges from the
 * constructor's argument. Theme changes take effect at the click, so reject() has to undo them;
 * everything else stays in the fields until the caller reads it after accept(). kRangeRows,
 * rangeRows and PlotRangeSettings::pairs() share one index: entry i must mean the same plot in all
 * three.
 */
#include "app/advancedsettingsdialog.h"

#include "ui/fittingscrollarea.h"
#include "ui/flexibledoublespinbox.h"
#include "ui/formparts.h"
#include "ui/measurementdefaults.h"
#include "ui/prompts.h"
#include "ui/screenfit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

using namespace measurementdefaults;

// One row of the ranges group, in the order of PlotRangeSettings::pairs().
struct RangeRowSpec
{
    // The caption must end in a colon, because accept() cuts off its last character for the error
    // text. low and high limit both fields of a row and are also what they show while no range is
    // fixed. objectPrefix starts the object names: "spl" gives splFixed, splMin and splMax.
    const char* caption;
    const char* unit;
    double low;
    double high;
    int decimals;
    const char* objectPrefix;
};

constexpr RangeRowSpec kRangeRows[] = {
    {"SPL Response:", "dB", -40.0, 140.0, 0, "spl"},
    {"Group Delay:", "ms", 0.0, 500.0, 0, "gd"},
    {"Voltage:", "V", 0.0, 500.0, 0, "volt"},
    {"Excursion:", "mm", 0.0, 200.0, 1, "exc"},
};
// This compares the number of rows only. Two rows in the wrong order would still compile and edit
// each other's plot range.
static_assert(std::size(kRangeRows) == std::tuple_size_v<std::decay_t<decltype(PlotRangeSettings::pairs())>>,
              "one row per plot-range pair");

// The set-up order matters: decimals before the value, so a stored value is
// shown (and later stored) rounded to what the field displays.
FlexibleDoubleSpinBox* settingField(double low, double high, double step, int decimals, double value,
                                    const QString& suffix, int width, const QString& objectName)
{
    auto* spin = new FlexibleDoubleSpinBox;
    // The limits must be in place before the value too, as a spin box clamps what it is given:
    // under Qt's default maximum of 99.99, a pressure of 1000 hPa would be cut down at once. For
    // the same reason a stored value outside the limits shows as the nearest limit.
    formparts::setUpNumberField(spin, low, high, decimals, step, suffix);
    spin->setValue(value);
    // The width is a floor: the longest value with its unit ("200.0 mm")
    // must show whole.
    spin->setMinimumWidth(width);
    spin->setObjectName(objectName);
    return spin;
}

} // namespace

// The theme is noted before any control exists that could change it. reject() returns to this
// mode, and buildAppearanceGroup() checks the matching button from it.
AdvancedSettingsDialog::AdvancedSettingsDialog(const PlotRangeSettings& ranges, QWidget* parent)
    : QDialog(parent)
    , initialMode(Theme::instance()->mode())
{
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setMinimumWidth(420);

    // The settings scroll on a short screen; the buttons stay in view.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildAppearanceGroup());
    layout->addWidget(buildAirGroup());
    layout->addWidget(formparts::styledCaption(
        QStringLiteral("Affects all vented-box enclosure calculations.\nFormula: ISO 9613-1 / Cramer (1993)."),
        formparts::Lines::Wrapped));
    layout->addWidget(buildRangeGroup(ranges));
    layout->addWidget(buildDefaultsGroup());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* reset = new QPushButton(QStringLiteral("Reset to defaults"));
    // A button with the reset role triggers neither accepted() nor rejected(), so the dialog stays
    // open and the button needs its own connection.
    buttons->addButton(reset, QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, &AdvancedSettingsDialog::resetToDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &AdvancedSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AdvancedSettingsDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new FittingScrollArea(content));
    outer->addWidget(buttons);
    screenfit::fit(this);
}

QWidget* AdvancedSettingsDialog::buildAppearanceGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Appearance"));
    auto* form = formparts::form(group, 8, formparts::kStyleLabelAlignment);

    auto* dark = new QRadioButton(QStringLiteral("Dark"));
    auto* light = new QRadioButton(QStringLiteral("Light"));
    // A button group is not a widget and no layout takes it over, so the dialog is made its owner.
    // The ids given below, 0 for dark and 1 for light, are what the click handler receives.
    themeButtons = new QButtonGroup(this);
    themeButtons->setExclusive(true);
    themeButtons->addButton(dark, 0);
    themeButtons->addButton(light, 1);
    (initialMode == Theme::Mode::Light ? light : dark)->setChecked(true);
    // idClicked() reports clicks and not setChecked(), so checking the current mode above does not
    // set the theme again.
    connect(themeButtons, &QButtonGroup::idClicked, this,
            [](int id) { Theme::instance()->setMode(id == 1 ? Theme::Mode::Light : Theme::Mode::Dark); });

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(16);
    rowLayout->addWidget(dark);
    rowLayout->addWidget(light);
    rowLayout->addStretch();
    form->addRow(QStringLiteral("Theme:"), row);
    form->addRow(formparts::styledCaption(QStringLiteral("The theme switches live across all pages."),
                                          formparts::Lines::Wrapped));
    return group;
}

QWidget* AdvancedSettingsDialog::buildAirGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Air Conditions"));
    auto* form = formparts::form(group, 8, formparts::kStyleLabelAlignment);
    // Reads the stored conditions, not those of an earlier dialog that was cancelled.
    const AirConditions air = AirConditions::fromSettings(QSettings());

    temperatureField = settingField(AirConditions::minTemperatureC, AirConditions::maxTemperatureC, 0.5, 1,
                                    air.temperatureC, QStringLiteral(" °C"), 130, QStringLiteral("temperature"));
    humidityField = settingField(AirConditions::minHumidityPct, AirConditions::maxHumidityPct, 1.0, 0, air.humidityPct,
                                 QStringLiteral(" %"), 130, QStringLiteral("humidity"));
    pressureField = settingField(AirConditions::minPressureHPa, AirConditions::maxPressureHPa, 1.0, 2, air.pressureHPa,
                                 QStringLiteral(" hPa"), 130, QStringLiteral("pressure"));
    speedReadout = new QLabel;
    speedReadout->setObjectName(QStringLiteral("ResultValue"));

    form->addRow(QStringLiteral("Temperature:"), temperatureField);
    form->addRow(QStringLiteral("Relative humidity:"), humidityField);
    form->addRow(QStringLiteral("Air pressure:"), pressureField);
    form->addRow(QStringLiteral("Speed of sound:"), speedReadout);

    // Connected only after all three fields and the label exist, because updateSpeedReadout() uses
    // every one of them. The values set during construction therefore caused no update, and the
    // call after the loop fills the label for the first time.
    for (QDoubleSpinBox* field : {temperatureField, humidityField, pressureField})
        connect(field, &QDoubleSpinBox::valueChanged, this, &AdvancedSettingsDialog::updateSpeedReadout);
    updateSpeedReadout();
    return group;
}

QWidget* AdvancedSettingsDialog::buildRangeGroup(const PlotRangeSettings& ranges)
{
    auto* group = new QGroupBox(QStringLiteral("Plot Y-axis Ranges"));
    auto* form = formparts::form(group, 6, formparts::kStyleLabelAlignment);
    const auto& pairs = PlotRangeSettings::pairs();

    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const RangeRowSpec& spec = kRangeRows[i];
        // pairs() holds pointers to members, so this picks the minimum of the i-th plot out of
        // `ranges`; an empty optional means that no limit is set.
        const std::optional<double>& storedMin = ranges.*pairs[i].min;
        const std::optional<double>& storedMax = ranges.*pairs[i].max;
        // Both ends are needed. A pair with only a minimum of 60 counts as not fixed: the SPL row
        // then shows -40 and 140 with the box unchecked, and plotRanges() leaves the pair out.
        const bool fixed = storedMin && storedMax;
        const QString suffix = QLatin1Char(' ') + QLatin1String(spec.unit);
        const QString prefix = QLatin1String(spec.objectPrefix);

        RangeRow& row = rangeRows[i];
        row.fixed = new QCheckBox(QStringLiteral("Fixed"));
        row.fixed->setObjectName(prefix + QStringLiteral("Fixed"));
        row.fixed->setChecked(fixed);
        // A row that is not fixed starts at its widest limits, so checking the box gives a valid
        // range straight away.
        row.min = settingField(spec.low, spec.high, 1.0, spec.decimals, fixed ? *storedMin : spec.low, suffix, 80,
                               prefix + QStringLiteral("Min"));
        row.max = settingField(spec.low, spec.high, 1.0, spec.decimals, fixed ? *storedMax : spec.high, suffix, 80,
                               prefix + QStringLiteral("Max"));
        // The box was set before its signal is connected below, so the first enabled state has to
        // be set by hand.
        row.min->setEnabled(fixed);
        row.max->setEnabled(fixed);
        QDoubleSpinBox* minField = row.min;
        QDoubleSpinBox* maxField = row.max;
        connect(row.fixed, &QCheckBox::toggled, this, [minField, maxField](bool on) {
            minField->setEnabled(on);
            maxField->setEnabled(on);
        });

        auto* rowWidget = new QWidget;
        auto* rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        rowLayout->addWidget(row.fixed);
        rowLayout->addStretch();
        rowLayout->addWidget(new QLabel(QStringLiteral("Min:")));
        rowLayout->addWidget(row.min);
        rowLayout->addWidget(new QLabel(QStringLiteral("Max:")));
        rowLayout->addWidget(row.max);
        form->addRow(QLatin1String(spec.caption), rowWidget);
    }
    // One width for all range fields, so the rows line up: the widest value.
    int widest = 0;
    // This needs a second pass, since the widest field is known only when all rows are built.
    // Polishing first applies the style sheet's font and padding, which the size hint depends on.
    // The result replaces the floor of 80 pixels given above: hints of 84 and 90 make every field
    // at least 90 wide.
    for (const RangeRow& row : rangeRows) {
        for (QDoubleSpinBox* field : {row.min, row.max}) {
            field->ensurePolished();
            widest = std::max(widest, field->sizeHint().width());
        }
    }
    for (const RangeRow& row : rangeRows) {
        row.min->setMinimumWidth(widest);
        row.max->setMinimumWidth(widest);
    }
    return group;
}

QWidget* AdvancedSettingsDialog::buildDefaultsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Measurement Defaults"));
    auto* form = formparts::form(group, 8, formparts::kStyleLabelAlignment);
    const QSettings settings;

    // The fallback is the same constant that resetToDefaults() uses, so a first start and a reset
    // show the same number.
    seriesResistorField = settingField(1.0, 1000.0, 1.0, 1,
                                       storedFiniteDouble(settings, kSeriesResistorKey, kSeriesResistor_Ohm),
                                       QStringLiteral(" Ω"), 130, QStringLiteral("seriesResistor"));
    // Three decimals are kept: a stored 2.8284 V shows as 2.828 and is written back as 2.828 by
    // writeMeasurementDefaults().
    voltageField = settingField(0.01, 50.0, 0.1, 3, storedFiniteDouble(settings, kAppliedVoltageKey, kAppliedVoltage_V),
                                QStringLiteral(" V"), 130, QStringLiteral("appliedVoltage"));
    // A key that was never stored reads as an empty text, which lets the placeholder show.
    userNameField = new QLineEdit(settings.value(QLatin1String(kUserNameKey)).toString());
    userNameField->setObjectName(QStringLiteral("userName"));
    userNameField->setPlaceholderText(QStringLiteral("pre-fills \"Measured by\""));
    notesField = new QLineEdit(settings.value(QLatin1String(kNotesKey)).toString());
    notesField->setObjectName(QStringLiteral("defaultNotes"));
    notesField->setPlaceholderText(QStringLiteral("e.g. gear used, room conditions…"));

    form->addRow(QStringLiteral("Series resistor Rₛ:"), seriesResistorField);
    form->addRow(QStringLiteral("Applied voltage V:"), voltageField);
    form->addRow(QStringLiteral("Your name:"), userNameField);
    form->addRow(QStringLiteral("Default notes:"), notesField);
    form->addRow(formparts::styledCaption(
        QStringLiteral("Used as the starting values for the Guided Wizard and Quick Measurement."),
        formparts::Lines::Wrapped));
    return group;
}

void AdvancedSettingsDialog::updateSpeedReadout()
{
    // Calculated from the fields as they stand, not from stored values, and through the same
    // airConditions() that the caller reads, so the label matches what is handed back. It has two
    // fixed decimals: 343.2 shows as "343.20 m/s".
    speedReadout->setText(QStringLiteral("%1 m/s").arg(airConditions().speedOfSound(), 0, 'f', 2));
}

AirConditions AdvancedSettingsDialog::airConditions() const
{
    AirConditions air;
    air.temperatureC = temperatureField->value();
    air.humidityPct = humidityField->value();
    air.pressureHPa = pressureField->value();
    return air;
}

PlotRangeSettings AdvancedSettingsDialog::plotRanges() const
{
    PlotRangeSettings ranges;
    const auto& pairs = PlotRangeSettings::pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const RangeRow& row = rangeRows[i];
        // The numbers in an unchecked row are ignored, and its pair stays as a new
        // PlotRangeSettings has it.
        if (!row.fixed->isChecked())
            continue;
        ranges.*pairs[i].min = row.min->value();
        ranges.*pairs[i].max = row.max->value();
    }
    return ranges;
}

void AdvancedSettingsDialog::writeMeasurementDefaults(QSettings& settings) const
{
    // All four values are written, changed or not, under the keys buildDefaultsGroup() reads. A
    // cleared name or note is stored as an empty text; its key is not removed.
    settings.setValue(QLatin1String(kSeriesResistorKey), seriesResistorField->value());
    settings.setValue(QLatin1String(kAppliedVoltageKey), voltageField->value());
    settings.setValue(QLatin1String(kUserNameKey), userNameField->text());
    settings.setValue(QLatin1String(kNotesKey), notesField->text());
}

void AdvancedSettingsDialog::accept()
{
    // A plot cannot draw an axis that ends where it starts or runs backwards,
    // so such a pair is never stored.
    QStringList problems;
    // Goes through all rows before it reports, so one message names every bad pair. Unchecked rows
    // are skipped, since plotRanges() does not return them: 60 to 60 is refused only while its box
    // is checked.
    for (std::size_t i = 0; i < rangeRows.size(); ++i) {
        const RangeRow& row = rangeRows[i];
        if (row.fixed->isChecked() && !isValidPlotRange(row.min->value(), row.max->value())) {
            // The caption "SPL Response:" becomes "SPL Response", and the message adds its own
            // colon.
            QString name = QLatin1String(kRangeRows[i].caption);
            name.chop(1); // the caption's colon
            problems << QStringLiteral("%1: the maximum must be above the minimum.").arg(name);
        }
    }
    if (!problems.isEmpty()) {
        prompts::warning(this, QStringLiteral("Validation error"), problems.join(QLatin1Char('\n')));
        // Leaving without QDialog::accept() keeps the dialog open with all entries, ready to be
        // corrected.
        return;
    }
    QDialog::accept();
}

void AdvancedSettingsDialog::reject()
{
    // Cancel, Escape and closing the window all end here. Only the theme needs restoring, because
    // no other edit has left the fields.
    Theme::instance()->setMode(initialMode);
    QDialog::reject();
}

void AdvancedSettingsDialog::resetToDefaults()
{
    // Changes only the fields, so Cancel still discards the reset and OK is needed to keep it. The
    // theme is left as it is. Each value that changes also refreshes the speed readout.
    temperatureField->setValue(AirConditions::defaultTemperatureC);
    humidityField->setValue(AirConditions::defaultHumidityPct);
    pressureField->setValue(AirConditions::defaultPressureHPa);
    // Unchecking also disables the two fields through toggled(). Their numbers stay, so checking
    // the box again brings back the same range.
    for (RangeRow& row : rangeRows)
        row.fixed->setChecked(false);
    seriesResistorField->setValue(kSeriesResistor_Ohm);
    voltageField->setValue(kAppliedVoltage_V);
    userNameField->clear();
    notesField->clear();
}
