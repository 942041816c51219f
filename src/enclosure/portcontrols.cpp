/*
 * Builds the input fields and read-outs of one port and fills the read-outs from the port
 * calculator. The build methods create parentless widgets and leave pointers to the live fields in
 * the struct; the caller puts the blocks into layouts, which gives them an owner. show() then
 * takes a model through portcalc, with the dimensions read from the fields, writes the results
 * into the labels and stores the limited insert depth back in the model. It touches the round
 * fields, the rectangular fields and the result labels, so those three blocks must exist before it
 * is called.
 */
#include "enclosure/portcontrols.h"

#include "enclosure/enclosurefactories.h"

#include "ui/theme.h"
#include "ui/wheelwhenfocusedintspinbox.h"
#include "sim/boxmodel.h"
#include "sim/portcalc.h"
#include "sim/pp.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

using encui::mkFormLabel;
using encui::mkParamSpin;
using encui::mkWheelSpin;

namespace {

// Stands for a result that cannot be given, and for a bracing area of zero.
const QString kDash = QStringLiteral("–");

// Fixed notation that keeps trailing zeros and uses a dot whatever the locale: fixed(1.5, 3) gives
// "1.500".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QLabel* mkValue(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(
        themed(QStringLiteral("color:%text%; font-family:'IBM Plex Mono',monospace;font-size:9.5pt;")));
    return label;
}

// One row of a port results grid; `row` is that grid's own counter.
void mkPortResultRow(QGridLayout* grid, int& row, const QString& caption, QLabel*& value, QLabel** captionOut = nullptr)
{
    QLabel* cap = mkFormLabel(caption);
    // The reference parameter puts the new label straight into the caller's member, which is where
    // show() finds it later.
    value = mkValue(kDash);
    grid->addWidget(cap, row, 0, Qt::AlignRight);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
    // Only the per-port row asks for its caption, because show() hides it together with the value
    // when there is a single rear port.
    if (captionOut)
        *captionOut = cap;
    // Advancing the caller's counter keeps the rows in call order, so a row can be added between
    // two others without renumbering.
    ++row;
}

// Keeps a combo at its natural width inside a stretching form column.
QWidget* wrapCombo(QComboBox* combo)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the combo to the layout makes the holder its parent, so the two are deleted together.
    layout->addWidget(combo);
    layout->addStretch();
    return holder;
}

QComboBox* mkPortCombo(const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QFormLayout* mkPortForm(QWidget* owner)
{
    auto* form = new QFormLayout(owner);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setSpacing(2);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

const char* const kFlareTip =
    "Flared ends reduce turbulence. Length is measured from the\nmidpoint of the flare radius on each "
    "flared end.";
const char* const kBracingTip =
    "Optional extra surface area (e.g. bracing obstructing the port).\nAdded to the computed inner surface "
    "area.";
const char* const kLengthStyle =
    "color:%accentLt%; font-family:'IBM Plex Mono',monospace;font-size:11pt; font-weight:500;";

} // namespace

// Unlike the other builders this one stores its block in a member instead of returning it. `front`
// changes only the captions and the starting tuning.
void PortControls::buildSettings(bool front)
{
    settings = new QWidget;
    settings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QFormLayout* form = mkPortForm(settings);

    fbCaption = mkFormLabel(front ? QStringLiteral("Front fb:") : QStringLiteral("fb:"));
    fbSpin = mkWheelSpin(1, 500, 1, 1, QStringLiteral(" Hz"));
    // As the CHAMBERS tunings: 32.53 Hz stays whole.
    encui::keepDecimals(fbSpin, 2);
    // PortPanel::clear() resets to these same numbers, 60 or 35 Hz and a QL of 7, so change both
    // places together.
    fbSpin->setValue(front ? 60 : 35);
    form->addRow(fbCaption, fbSpin);
    qlCaption = mkFormLabel(front ? QStringLiteral("Front QL:") : QStringLiteral("QL:"));
    qlSpin = mkWheelSpin(0.5, 50, 1, 0.1, QString());
    qlSpin->setValue(7);
    form->addRow(qlCaption, qlSpin);

    auto* count = new WheelWhenFocusedIntSpinBox;
    // Starting at 1 keeps a port count of zero out of the model when the field is read back.
    count->setRange(1, 8);
    count->setValue(1);
    count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    count->setFixedWidth(55);
    countSpin = count;
    form->addRow(mkFormLabel(QStringLiteral("# Ports:")), count);

    // The index itself is stored as the model's port shape, and the panel shows the round fields
    // for 0 and the rectangular ones for 1, so the item order must stay. The flare combo below is
    // stored by index in the same way, 0 to 2.
    shapeCombo = mkPortCombo({QStringLiteral("Round"), QStringLiteral("Rectangular")});
    form->addRow(mkFormLabel(QStringLiteral("Shape:")), wrapCombo(shapeCombo));
    flareCombo = mkPortCombo(
        {QStringLiteral("Straight"), QStringLiteral("One end flared"), QStringLiteral("Both ends flared")});
    flareCombo->setToolTip(QString::fromUtf8(kFlareTip));
    form->addRow(mkFormLabel(QStringLiteral("Flare:")), wrapCombo(flareCombo));
}

QWidget* PortControls::buildRoundFields(bool front)
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);

    diameterSpin = mkWheelSpin(10, 400, 0, 5, QStringLiteral(" mm"));
    diameterSpin->setValue(75);
    if (!front)
        diameterSpin->setToolTip(QStringLiteral("Inner (bore) diameter of the port tube"));
    form->addRow(mkFormLabel(QStringLiteral("Inner Ø:")), diameterSpin);

    wallThickSpin = mkWheelSpin(0.5, 50, 1, 1, QStringLiteral(" mm"));
    wallThickSpin->setValue(3);
    wallThickSpin->setToolTip(front ? QStringLiteral("Wall thickness of the front port tube")
                                    : QStringLiteral("Wall thickness of the port tube"));
    form->addRow(mkFormLabel(QStringLiteral("Wall thickness:")), wallThickSpin);

    // The limit of 1000 mm holds only until show() replaces it with the computed port length.
    insertSpin = mkParamSpin(0, 1000, 0, 5, QStringLiteral(" mm"));
    insertSpin->setValue(0);
    insertSpin->setToolTip(
        front ? QStringLiteral("How far the port tube protrudes into the box interior.\nUsed to calculate "
                               "volume displaced inside the enclosure.")
              : QStringLiteral("How far the port tube protrudes into the box interior.\nAffects the end "
                               "correction (a fully inserted port behaves\nas flanged on both ends, "
                               "shortening the required length)\nand the volume displaced inside the "
                               "enclosure."));
    form->addRow(mkFormLabel(QStringLiteral("Extends into box:")), insertSpin);

    auto* sliderRow = new QWidget;
    auto* row = new QHBoxLayout(sliderRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    insertSlider = new QSlider(Qt::Horizontal);
    // The slider counts percent of insertSpin's current maximum, not millimetres, so its range
    // stays fixed while the port length changes.
    insertSlider->setRange(0, 100);
    insertSlider->setValue(0);
    insertSlider->setToolTip(QStringLiteral("Insertion depth as % of computed port length"));
    row->addWidget(insertSlider, 1);
    insertPercent = new QLabel(QStringLiteral("0%"));
    insertPercent->setFixedWidth(32);
    insertPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(insertPercent);
    form->addRow(sliderRow);
    return block;
}

QWidget* PortControls::buildRectFields(bool front)
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);

    auto* sizeRow = new QWidget;
    auto* row = new QHBoxLayout(sizeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    widthSpin = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"));
    widthSpin->setValue(100);
    heightSpin = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"));
    heightSpin->setValue(50);
    row->addWidget(new QLabel(QStringLiteral("W:")));
    row->addWidget(widthSpin);
    row->addWidget(new QLabel(QStringLiteral("H:")));
    row->addWidget(heightSpin);
    row->addStretch();
    form->addRow(mkFormLabel(QStringLiteral("W × H:")), sizeRow);

    // The index equals the number of shared walls, which lets the panel store it in the model
    // without a conversion.
    wallsCombo = mkPortCombo({QStringLiteral("0 – free-standing"), QStringLiteral("1 – 1 wall"),
                              QStringLiteral("2 – 2 walls (edge)"), QStringLiteral("3 – 3 walls (corner)")});
    if (!front)
        wallsCombo->setToolTip(
            QStringLiteral("Number of enclosure walls the inner end of the port shares.\nEnd corrections: 0→0.732·De, "
                           "1→0.8216·De, 2→0.8730·De, 3→0.8860·De"));
    form->addRow(mkFormLabel(QStringLiteral("Port walls:")), wrapCombo(wallsCombo));
    return block;
}

QWidget* PortControls::buildBracingForm()
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);
    form->setContentsMargins(0, 4, 0, 0);
    bracingSpin = mkParamSpin(0, 10000, 1, 10, QStringLiteral(" cm²"));
    // Qt shows this text in place of the number while the field is at its minimum, here 0, so "no
    // extra area" reads as a dash.
    bracingSpin->setSpecialValueText(kDash);
    bracingSpin->setValue(0);
    bracingSpin->setToolTip(QString::fromUtf8(kBracingTip));
    form->addRow(mkFormLabel(QStringLiteral("Bracing surf. area:")), bracingSpin);
    return block;
}

QWidget* PortControls::buildResults(bool front)
{
    auto* block = new QWidget;
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setHorizontalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);

    int row = 0;
    mkPortResultRow(grid, row, QStringLiteral("Port area (each):"), areaValue);
    mkPortResultRow(grid, row, QStringLiteral("Inner surface area:"), surfaceValue);
    mkPortResultRow(grid, row, QStringLiteral("Port vol. (air):"), airVolValue);
    mkPortResultRow(grid, row, QStringLiteral("Vol. in box:"), volInBoxValue);
    mkPortResultRow(grid, row, QStringLiteral("Port length:"), lengthValue);
    // Replaces the style mkValue gave the label, so it has to follow the row call that creates it.
    lengthValue->setStyleSheet(themed(QString::fromLatin1(kLengthStyle)));
    mkPortResultRow(grid, row, QStringLiteral("(per port):"), perPortValue, &perPortCaption);
    if (!front)
        perPortValue->setStyleSheet(
            themed(QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8.5pt;")));
    mkPortResultRow(grid, row, QStringLiteral("2nd harmonic:"), f2hValue);
    if (!front)
        f2hValue->setToolTip(QStringLiteral(
            "2nd pipe harmonic of the port tube (open–open resonance):\nf₂H = c / Lp_eff  (= 2 × first pipe "
            "resonance)\nAbove this frequency the port may produce pipe coloration."));
    // The length reads in bold or as a red warning.
    lengthValue->setTextFormat(Qt::RichText);

    layout->addLayout(grid);
    layout->addStretch();
    return block;
}

bool PortControls::show(BoxModel& m, bool front)
{
    // Written as !(x > 0) so that a NaN volume or tuning is refused along with zero and negative
    // ones. This return comes before any label is touched: the old results stay on screen until
    // the caller clears them.
    const portcalc::ModelPort f = portcalc::modelPort(m, front);
    if (!(f.volume_L > 0) || !(f.tuning_Hz > 0))
        return false;

    // Tuning, volume and the rest come from the model; the three dimensions are then overwritten
    // with what the fields hold.
    portcalc::PortInput in = portcalc::portInput(f, pp::g_C);
    // The dimension fields show the model's values whenever this runs.
    in.diameter_mm = diameterSpin->value();
    in.width_mm = widthSpin->value();
    in.height_mm = heightSpin->value();
    const portcalc::PortResult r = portcalc::compute(in);
    // A stored count of 0 is treated as one port, so the total volumes below do not vanish.
    const int n = std::max(1, f.count);
    // A computed length of zero or less means no real tube gives this tuning with these
    // dimensions. The length-based read-outs then show a dash or a warning.
    const bool fits = r.length_m > 0;

    // From m² to cm²: 0.00442 m² reads "44.2 cm²".
    areaValue->setText(QStringLiteral("%1 cm²").arg(fixed(r.area_m2 * 1e4, 1)));

    // The insert depth stays inside the tube. It is taken from the model, not
    // from the field, which may still hold a value clipped to the range of
    // the model shown before.
    double insert = 0;
    {
        // Lowering the maximum can clip the value and emit valueChanged by itself, so both writes
        // sit under the blocker. Without it the edit chain would start again from inside this
        // method.
        const QSignalBlocker blocker(insertSpin);
        insertSpin->setMaximum(fits ? 1000.0 * r.length_m : 0.0);
        // The new maximum must be set first, as it is the limit used here: a depth of 250 mm in a
        // 200 mm port becomes 200. A port that does not fit has a maximum of 0, so its depth
        // becomes 0.
        insertSpin->setValue(std::min(f.insertDepth_mm, insertSpin->maximum()));
        // Reading the field back picks up its rounding, so the field, the volume below and the
        // model all use one number.
        insert = insertSpin->value();
    }
    const int percent = portcalc::insertPercent(insert, insertSpin->maximum());
    {
        // Unblocked, the slider's handler would write a depth rounded to whole percent over the
        // exact one.
        const QSignalBlocker blocker(insertSlider);
        insertSlider->setValue(percent);
    }
    insertPercent->setText(QStringLiteral("%1%").arg(percent));
    (front ? m.portFrontInsertDepth_mm : m.portInsertDepth_mm) = insert;

    if (fits) {
        // The total already contains the extra area; the suffix only names its share. A perimeter
        // of 0.236 m and a length of 0.2 m give 472 cm², and with 50 cm² of bracing the label
        // reads "522.0 cm² (+50.0)".
        QString surface = QStringLiteral("%1 cm²").arg(fixed(r.perimeter_m * r.length_m * 1e4 + f.extraSurface_cm2, 1));
        if (f.extraSurface_cm2 > 0)
            surface += QStringLiteral(" (+%1)").arg(fixed(f.extraSurface_cm2, 1));
        surfaceValue->setText(surface);
        // All n ports together, m³ to litres: two ports of 0.0044 m² and 0.2 m hold 0.0044 · 2 ·
        // 0.2 · 1000 = 1.760 L.
        airVolValue->setText(QStringLiteral("%1 L").arg(fixed(r.area_m2 * n * r.length_m * 1000.0, 3)));
    } else {
        surfaceValue->setText(kDash);
        airVolValue->setText(kDash);
    }

    // The insert depth belongs to the round fields only, so a rectangular port has no volume in
    // the box to report.
    if (in.rectangular) {
        volInBoxValue->setText(kDash);
        volInBoxValue->hide();
    } else {
        volInBoxValue->setText(insert > 0 ? QStringLiteral("%1 L").arg(
                                   fixed(portcalc::volumeInBox_L(in.diameter_mm, f.wallThick_mm, insert, n), 3))
                                          : QStringLiteral("0 L"));
        volInBoxValue->show();
    }

    const QString mm = fixed(1000.0 * r.length_m, 0);
    // The front row stays in place and falls back to a dash, while the rear row disappears,
    // caption included, unless several ports fit.
    if (front) {
        perPortValue->setText(fits && n > 1 ? QStringLiteral("%1 mm each").arg(mm) : kDash);
    } else {
        perPortCaption->setVisible(fits && n > 1);
        perPortValue->setVisible(fits && n > 1);
    }
    if (fits) {
        lengthValue->setText(QStringLiteral("<b>%1 mm</b>").arg(mm));
        if (!front && n > 1)
            perPortValue->setText(QStringLiteral("%1 mm each").arg(mm));
    } else {
        // The colour is fetched on each call, so the warning takes the theme's current one the
        // next time it is shown.
        const QString error = Theme::instance()->statusError().name();
        lengthValue->setText(front ? QStringLiteral("<span style='color:%1;'>Too large</span>").arg(error)
                                   : QStringLiteral("<span style='color:%1;'>Dimensions too large</span>").arg(error));
        perPortValue->setText(kDash);
    }

    // Decided by the effective length, not by `fits`. Only the rear port's harmonic is stored in
    // the model, where 0 stands for none.
    if (r.effLength_m > 0) {
        f2hValue->setText(QStringLiteral("%1 Hz").arg(fixed(r.f2H_Hz, 1)));
        if (!front)
            m.portF2H = r.f2H_Hz;
    } else {
        f2hValue->setText(kDash);
        if (!front)
            m.portF2H = 0;
    }
    // Also true for a port that does not fit: its warning is a result to keep on screen, so the
    // caller must not clear it.
    return true;
}
