/*
 * Builds the PORT tab's controls, lays them out for one or two ports, and carries values between
 * them, the CHAMBERS fields and the model. mainPort serves the single port or, in a 6th-order
 * bandpass, the rear one; frontPort is the second set. buildPortBlocks() makes the blocks once and
 * rebuildPortArrangement() moves them about. An edit ends in onParamChanged(), while the twin
 * field that shows the same value is written through setMuted(), so that two fields do not set
 * each other off. showPortFields() and readPortFields() are the two directions between tab and
 * model.
 */
#include "enclosure/enclosurewidget.h"

#include "ui/theme.h"
#include "ui/wheelwhenfocusedintspinbox.h"
#include "enclosure/diagramview.h"
#include "enclosure/enclosurefactories.h"
#include "sim/boxmodel.h"
#include "sim/portcalc.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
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
using encui::setMuted;

namespace {

// Stands where there is no value: in result rows not yet filled, and in the bracing field at 0.
const QString kDash = QStringLiteral("–");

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
    // `value` refers to the caller's own pointer, so this line is what fills a field such as
    // pc.areaValue.
    value = mkValue(kDash);
    grid->addWidget(cap, row, 0, Qt::AlignRight);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
    if (captionOut)
        *captionOut = cap;
    // Moves the shared counter on, so the next call lands one row below and rows can be added or
    // left out without renumbering.
    ++row;
}

// Keeps a combo at its natural width inside a stretching form column.
QWidget* wrapCombo(QComboBox* combo)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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

QFrame* mkVSeparator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(themed(QStringLiteral("color:%border%; background:%border%; max-width:1px;")));
    return line;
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

// Needs the CHAMBERS spin boxes and portArrangementHost to exist, since the last steps connect the
// first and fill the second. The blocks are made without parents and get them when they are
// arranged. Returns the front section, which is kept hidden until two ports are shown.
QWidget* EnclosureWidget::buildPortBlocks()
{
    buildPortSettings(mainPort, false);
    mainPort.roundFields = buildRoundFields(mainPort, false);
    mainPort.rectFields = buildRectFields(mainPort, false);
    // The shape combo starts on row 0, Round, so the rectangular fields start hidden; the two
    // groups share one place and one of them shows at a time.
    mainPort.rectFields->hide();
    portDimensions = new QWidget;
    auto* dims = new QVBoxLayout(portDimensions);
    dims->setContentsMargins(0, 0, 0, 0);
    dims->setSpacing(0);
    dims->addWidget(mainPort.roundFields);
    dims->addWidget(mainPort.rectFields);

    portSectionView = new DiagramView;

    portBracing = new QWidget;
    auto* bracing = new QVBoxLayout(portBracing);
    bracing->setContentsMargins(0, 0, 0, 0);
    bracing->setSpacing(0);
    bracing->addWidget(buildBracingForm(mainPort));

    mainPort.results = buildPortResults(mainPort, false);

    frontPortSection = new QWidget;
    auto* front = new QVBoxLayout(frontPortSection);
    front->setContentsMargins(0, 0, 0, 0);
    front->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("FRONT PORT"));
    title->setStyleSheet(
        themed(QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:%info%; "
                              "letter-spacing:2px;padding:4px 0 2px 0;")));
    front->addWidget(title);
    buildPortSettings(frontPort, true);
    front->addWidget(frontPort.settings);
    auto* frontDims = new QWidget;
    frontDims->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* frontDimsLayout = new QVBoxLayout(frontDims);
    frontDimsLayout->setContentsMargins(0, 0, 0, 0);
    frontDimsLayout->setSpacing(0);
    frontPort.roundFields = buildRoundFields(frontPort, true);
    frontPort.rectFields = buildRectFields(frontPort, true);
    frontPort.rectFields->hide();
    frontDimsLayout->addWidget(frontPort.roundFields);
    frontDimsLayout->addWidget(frontPort.rectFields);
    frontDimsLayout->addWidget(buildBracingForm(frontPort));
    frontDimsLayout->addStretch();
    front->addWidget(frontDims);
    frontPort.results = buildPortResults(frontPort, true);
    front->addWidget(frontPort.results);
    front->addStretch();
    frontPortSection->hide();

    // Connected after all starting values are set, as setValue() would otherwise run the edit
    // chain on a half-built tab.
    connectPortControls(mainPort, false);
    connectPortControls(frontPort, true);
    connectChamberMirrors();

    // Comes last because it moves the blocks made above, and its one-port form is the starting
    // state.
    rebuildPortArrangement(false);
    return frontPortSection;
}

// Fills `pc` by reference, so one function serves both ports; `front` changes just the captions
// and the starting tuning.
void EnclosureWidget::buildPortSettings(PortControls& pc, bool front)
{
    pc.settings = new QWidget;
    pc.settings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QFormLayout* form = mkPortForm(pc.settings);

    pc.fbCaption = mkFormLabel(front ? QStringLiteral("Front fb:") : QStringLiteral("fb:"));
    pc.fbSpin = mkWheelSpin(1, 500, 1, 1, QStringLiteral(" Hz"));
    // As the CHAMBERS tunings: 32.53 Hz stays whole.
    encui::keepDecimals(pc.fbSpin, 2);
    pc.fbSpin->setValue(front ? 60 : 35);
    form->addRow(pc.fbCaption, pc.fbSpin);
    pc.qlCaption = mkFormLabel(front ? QStringLiteral("Front QL:") : QStringLiteral("QL:"));
    pc.qlSpin = mkWheelSpin(0.5, 50, 1, 0.1, QString());
    pc.qlSpin->setValue(7);
    form->addRow(pc.qlCaption, pc.qlSpin);

    auto* count = new WheelWhenFocusedIntSpinBox;
    count->setRange(1, 8);
    count->setValue(1);
    count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    count->setFixedWidth(55);
    pc.countSpin = count;
    form->addRow(mkFormLabel(QStringLiteral("# Ports:")), count);

    // The row number is stored as the port shape, so the order of the entries is part of the data:
    // 0 Round, 1 Rectangular. A new shape belongs at the end.
    pc.shapeCombo = mkPortCombo({QStringLiteral("Round"), QStringLiteral("Rectangular")});
    form->addRow(mkFormLabel(QStringLiteral("Shape:")), wrapCombo(pc.shapeCombo));
    // Stored by row number too; showPortFields() clamps to 0 to 2 and needs a new bound if a row
    // is added.
    pc.flareCombo = mkPortCombo(
        {QStringLiteral("Straight"), QStringLiteral("One end flared"), QStringLiteral("Both ends flared")});
    pc.flareCombo->setToolTip(QString::fromUtf8(kFlareTip));
    form->addRow(mkFormLabel(QStringLiteral("Flare:")), wrapCombo(pc.flareCombo));
}

QWidget* EnclosureWidget::buildRoundFields(PortControls& pc, bool front)
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);

    pc.diameterSpin = mkWheelSpin(10, 400, 0, 5, QStringLiteral(" mm"));
    pc.diameterSpin->setValue(75);
    if (!front)
        pc.diameterSpin->setToolTip(QStringLiteral("Inner (bore) diameter of the port tube"));
    form->addRow(mkFormLabel(QStringLiteral("Inner Ø:")), pc.diameterSpin);

    pc.wallThickSpin = mkWheelSpin(0.5, 50, 1, 1, QStringLiteral(" mm"));
    pc.wallThickSpin->setValue(3);
    pc.wallThickSpin->setToolTip(front ? QStringLiteral("Wall thickness of the front port tube")
                                       : QStringLiteral("Wall thickness of the port tube"));
    form->addRow(mkFormLabel(QStringLiteral("Wall thickness:")), pc.wallThickSpin);

    // 1000 mm is only the starting maximum. The slider and its percentage read maximum() afresh
    // each time, so they follow when it is changed.
    pc.insertSpin = mkParamSpin(0, 1000, 0, 5, QStringLiteral(" mm"));
    pc.insertSpin->setValue(0);
    pc.insertSpin->setToolTip(
        front ? QStringLiteral("How far the port tube protrudes into the box interior.\nUsed to calculate "
                               "volume displaced inside the enclosure.")
              : QStringLiteral("How far the port tube protrudes into the box interior.\nAffects the end "
                               "correction (a fully inserted port behaves\nas flanged on both ends, "
                               "shortening the required length)\nand the volume displaced inside the "
                               "enclosure."));
    form->addRow(mkFormLabel(QStringLiteral("Extends into box:")), pc.insertSpin);

    auto* sliderRow = new QWidget;
    auto* row = new QHBoxLayout(sliderRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Percent of the insertion field's maximum, in whole steps; onInsertSliderChanged() turns it
    // into millimetres.
    pc.insertSlider = new QSlider(Qt::Horizontal);
    pc.insertSlider->setRange(0, 100);
    pc.insertSlider->setValue(0);
    pc.insertSlider->setToolTip(QStringLiteral("Insertion depth as % of computed port length"));
    row->addWidget(pc.insertSlider, 1);
    pc.insertPercent = new QLabel(QStringLiteral("0%"));
    // A fixed width, so the slider does not change its length when the text goes from 0% to 100%.
    pc.insertPercent->setFixedWidth(32);
    pc.insertPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(pc.insertPercent);
    form->addRow(sliderRow);
    return block;
}

QWidget* EnclosureWidget::buildRectFields(PortControls& pc, bool front)
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);

    auto* sizeRow = new QWidget;
    auto* row = new QHBoxLayout(sizeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    pc.widthSpin = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"));
    pc.widthSpin->setValue(100);
    pc.heightSpin = mkWheelSpin(10, 1000, 0, 1, QStringLiteral(" mm"));
    pc.heightSpin->setValue(50);
    row->addWidget(new QLabel(QStringLiteral("W:")));
    row->addWidget(pc.widthSpin);
    row->addWidget(new QLabel(QStringLiteral("H:")));
    row->addWidget(pc.heightSpin);
    row->addStretch();
    form->addRow(mkFormLabel(QStringLiteral("W × H:")), sizeRow);

    // Row number and wall count are the same, so the row goes into the model as it is.
    pc.wallsCombo = mkPortCombo({QStringLiteral("0 – free-standing"), QStringLiteral("1 – 1 wall"),
                                 QStringLiteral("2 – 2 walls (edge)"), QStringLiteral("3 – 3 walls (corner)")});
    if (!front)
        pc.wallsCombo->setToolTip(
            QStringLiteral("Number of enclosure walls the inner end of the port shares.\nEnd corrections: 0→0.732·De, "
                           "1→0.8216·De, 2→0.8730·De, 3→0.8860·De"));
    form->addRow(mkFormLabel(QStringLiteral("Port walls:")), wrapCombo(pc.wallsCombo));
    return block;
}

QWidget* EnclosureWidget::buildBracingForm(PortControls& pc)
{
    auto* block = new QWidget;
    QFormLayout* form = mkPortForm(block);
    form->setContentsMargins(0, 4, 0, 0);
    pc.bracingSpin = mkParamSpin(0, 10000, 1, 10, QStringLiteral(" cm²"));
    // Qt shows this text in place of the number at the minimum, so 0 cm² reads as a dash.
    pc.bracingSpin->setSpecialValueText(kDash);
    pc.bracingSpin->setValue(0);
    pc.bracingSpin->setToolTip(QString::fromUtf8(kBracingTip));
    form->addRow(mkFormLabel(QStringLiteral("Bracing surf. area:")), pc.bracingSpin);
    return block;
}

QWidget* EnclosureWidget::buildPortResults(PortControls& pc, bool front)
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
    mkPortResultRow(grid, row, QStringLiteral("Port area (each):"), pc.areaValue);
    mkPortResultRow(grid, row, QStringLiteral("Inner surface area:"), pc.surfaceValue);
    mkPortResultRow(grid, row, QStringLiteral("Port vol. (air):"), pc.airVolValue);
    mkPortResultRow(grid, row, QStringLiteral("Vol. in box:"), pc.volInBoxValue);
    mkPortResultRow(grid, row, QStringLiteral("Port length:"), pc.lengthValue);
    // The label exists only since the call above, and this style sheet replaces the one mkValue()
    // gave it.
    pc.lengthValue->setStyleSheet(themed(QString::fromLatin1(kLengthStyle)));
    mkPortResultRow(grid, row, QStringLiteral("(per port):"), pc.perPortValue, &pc.perPortCaption);
    if (!front)
        pc.perPortValue->setStyleSheet(
            themed(QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8.5pt;")));
    mkPortResultRow(grid, row, QStringLiteral("2nd harmonic:"), pc.f2hValue);
    if (!front)
        pc.f2hValue->setToolTip(QStringLiteral(
            "2nd pipe harmonic of the port tube (open–open resonance):\nf₂H = c / Lp_eff  (= 2 × first pipe "
            "resonance)\nAbove this frequency the port may produce pipe coloration."));
    // The length reads in bold or as a red warning.
    pc.lengthValue->setTextFormat(Qt::RichText);

    layout->addLayout(grid);
    layout->addStretch();
    return block;
}

void EnclosureWidget::connectPortControls(PortControls& pc, bool front)
{
    using Spin = QDoubleSpinBox;
    // The lambdas below keep this pointer. It stays good because `pc` is one of the two members of
    // the page, which is also the connections' context: they end with it.
    PortControls* p = &pc;
    if (front) {
        // The front port has one fixed partner in the CHAMBERS tab. It is written muted, so its
        // own mirror connection does not send the value back, and the edit chain is then started
        // once by hand.
        connect(pc.fbSpin, &Spin::valueChanged, this, [this](double v) {
            setMuted(frontFbSpin, v);
            onParamChanged();
        });
        connect(pc.qlSpin, &Spin::valueChanged, this, [this](double v) {
            setMuted(frontQlSpin, v);
            onParamChanged();
        });
        connect(pc.shapeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onFrontPortShapeChanged);
    } else {
        // Which CHAMBERS field belongs to the main port depends on the box type, so these go
        // through mirrorIntoChamber() instead of a fixed partner.
        connect(pc.fbSpin, &Spin::valueChanged, this, &EnclosureWidget::onPortTuningEdited);
        connect(pc.qlSpin, &Spin::valueChanged, this, &EnclosureWidget::onPortLossEdited);
        connect(pc.shapeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onPortShapeChanged);
    }
    // Connected before onInsertSpinChanged() below: Qt calls the slots of a signal in the order of
    // connection, and swapping them would work out the percentage from the old maximum.
    for (Spin* spin : {pc.diameterSpin, pc.wallThickSpin, pc.insertSpin, pc.widthSpin, pc.heightSpin, pc.bracingSpin})
        connect(spin, &Spin::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(pc.insertSlider, &QSlider::valueChanged, this,
            [this, p](int percent) { onInsertSliderChanged(*p, percent); });
    // After the edit chain, which may have moved the field's maximum.
    connect(pc.insertSpin, &Spin::valueChanged, this, [this, p] { onInsertSpinChanged(*p); });
    // Drops the signal's argument, so one lambda serves the two combos and the count.
    auto edit = [this] { onParamChanged(); };
    connect(pc.wallsCombo, &QComboBox::currentIndexChanged, this, edit);
    connect(pc.flareCombo, &QComboBox::currentIndexChanged, this, edit);
    connect(pc.countSpin, &QSpinBox::valueChanged, this, edit);
}

void EnclosureWidget::onPortShapeChanged(int index)
{
    // An index of -1, an empty selection, hides both groups.
    mainPort.roundFields->setVisible(index == 0);
    mainPort.rectFields->setVisible(index == 1);
    // The new shape goes into the model before the edit chain starts, so code that looks at the
    // model during that chain finds it there. Other indexes leave the stored shape alone.
    if ((index == 0 || index == 1) && currentIndex >= 0 && currentIndex < models.size())
        models[currentIndex].portShape = index;
    onParamChanged();
    mainPort.volInBoxValue->setVisible(index == 0);
}

void EnclosureWidget::onFrontPortShapeChanged(int index)
{
    frontPort.roundFields->setVisible(index == 0);
    frontPort.rectFields->setVisible(index == 1);
    if ((index == 0 || index == 1) && currentIndex >= 0 && currentIndex < models.size())
        models[currentIndex].portFrontShape = index;
    onParamChanged();
}

// The PORT tuning field shows the chamber tuning the current type ports.
void EnclosureWidget::onPortTuningEdited(double value)
{
    mirrorIntoChamber(value, fbSpin, frontFbSpin, rearFbSpin);
}

void EnclosureWidget::onPortLossEdited(double value)
{
    mirrorIntoChamber(value, qlSpin, frontQlSpin, rearQlSpin);
}

// Copies a PORT tuning or loss into the CHAMBERS field of the current type.
void EnclosureWidget::mirrorIntoChamber(double value, QDoubleSpinBox* vented, QDoubleSpinBox* bp4, QDoubleSpinBox* bp6)
{
    if (currentIndex >= 0 && currentIndex < models.size()) {
        const int type = models[currentIndex].encType;
        // A 4th-order bandpass is tuned by its front chamber: 42 Hz typed in the PORT tab go to
        // `bp4`, which is frontFbSpin. Sealed and infinite baffle boxes have no partner and get
        // null.
        QDoubleSpinBox* partner = type == EncType::Vented      ? vented
                                  : type == EncType::Bandpass4 ? bp4
                                  : type == EncType::Bandpass6 ? bp6
                                                               : nullptr;
        if (partner)
            setMuted(partner, value);
    }
    // Called by hand because the muted partner sends nothing; the edit thus counts once, not
    // twice.
    onParamChanged();
}

void EnclosureWidget::onInsertSpinChanged(PortControls& pc)
{
    const int percent = portcalc::insertPercent(pc.insertSpin->value(), pc.insertSpin->maximum());
    {
        // Unmuted, the slider would write its whole percentage back into the field: 123 mm of 1000
        // mm is 12%, which would come back as 120 mm and change what was typed.
        const QSignalBlocker blocker(pc.insertSlider);
        pc.insertSlider->setValue(percent);
    }
    pc.insertPercent->setText(QStringLiteral("%1%").arg(percent));
}

void EnclosureWidget::onInsertSliderChanged(PortControls& pc, int percent)
{
    {
        const QSignalBlocker blocker(pc.insertSpin);
        // 100.0 keeps the division in floating point; with integers every step below 100% would
        // give 0. At 50% and a maximum of 310 mm the field gets 155 mm.
        pc.insertSpin->setValue(percent / 100.0 * pc.insertSpin->maximum());
    }
    // The muted field does not run onInsertSpinChanged(), so the text and the edit chain are done
    // here.
    pc.insertPercent->setText(QStringLiteral("%1%").arg(percent));
    onParamChanged();
}

// Takes the page's blocks apart and puts them together again in one of two layouts. The blocks
// themselves survive with their values and connections; separators, the column and the rear
// heading are made anew when a layout needs them.
void EnclosureWidget::rebuildPortArrangement(bool twoPorts)
{
    QWidget* host = portArrangementHost;
    // The blocks leave the host first. They sit partly inside the old column, which is deleted
    // below and would take them along as its children.
    for (QWidget* block : {mainPort.settings, portDimensions, static_cast<QWidget*>(portSectionView), portBracing,
                           mainPort.results, frontPortSection})
        block->setParent(nullptr);
    if (QLayout* old = host->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            // Separators and the column of the previous arrangement.
            if (QWidget* w = item->widget()) {
                // deleteLater() acts once control is back in the event loop; hidden now, the old
                // parts do not show through the new arrangement until then.
                w->hide();
                w->deleteLater();
            }
            // takeAt() gives the item to the caller, and deleting an item leaves its widget alone.
            // Plain spacing has no widget and ends here.
            delete item;
        }
        // Qt installs a layout only on a widget that has none, so the old one must be gone before
        // the next is made.
        delete old;
    }

    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);

    if (twoPorts) {
        layout->setSpacing(6);
        col->setSpacing(6);
        auto* header = new QLabel(QStringLiteral("REAR PORT"));
        header->setStyleSheet(themed(
            QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:#94A3B8; "
                           "letter-spacing:2px; padding:4px 0 2px 0;")));
        col->addWidget(header);
        col->addWidget(mainPort.settings);
        col->addWidget(portDimensions);
        col->addWidget(portBracing);
        col->addWidget(mainPort.results);
        col->addStretch();
        layout->addWidget(column, 0, Qt::AlignTop);
        layout->addWidget(mkVSeparator());
        portSectionView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        portSectionView->setFixedWidth(240);
        portSectionView->setMinimumHeight(220);
        layout->addWidget(portSectionView, 0, Qt::AlignTop);
        layout->addWidget(mkVSeparator());
        layout->addWidget(frontPortSection, 0, Qt::AlignTop);
        // The one-port arrangement hides this section explicitly, and adding it to a layout does
        // not undo that.
        frontPortSection->setVisible(true);
        return;
    }

    layout->setSpacing(0);
    layout->addWidget(mainPort.settings);
    layout->addWidget(mkVSeparator());
    layout->addSpacing(6);
    col->setSpacing(0);
    col->addWidget(portDimensions);
    // setFixedWidth(240) of the two-port layout set both limits, so both are released here;
    // otherwise the drawing would stay 240 pixels wide.
    portSectionView->setMinimumWidth(0);
    portSectionView->setMaximumWidth(QWIDGETSIZE_MAX);
    portSectionView->setMinimumHeight(120);
    portSectionView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    col->addWidget(portSectionView);
    col->addWidget(portBracing);
    col->addStretch();
    layout->addWidget(column);
    layout->addSpacing(6);
    layout->addWidget(mkVSeparator());
    layout->addSpacing(6);
    layout->addWidget(mainPort.results);
    layout->addStretch();
    // Out of the layout, but still owned by the page.
    frontPortSection->setParent(host);
    frontPortSection->hide();
}

namespace encui {

void setMuted(QDoubleSpinBox* spin, double value)
{
    // Blocks until the end of the scope and then restores the earlier state, so nested use works.
    // Everything that listens to the field is cut off, so what depends on the new value has to be
    // updated by the caller.
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

void setMuted(QSpinBox* spin, int value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

void setMuted(QComboBox* combo, int row)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(row);
}

} // namespace encui

// The PORT tab's side of showing a model and reading it back: every write
// muted, so filling the tab starts no edit chain.
void EnclosureWidget::applyPortCaptions(int type)
{
    const bool shown = EncType::isPorted(type);
    // The main block shows the front tuning of a 4th-order bandpass and the rear one of a
    // 6th-order, whose front port has its own section; a vented box needs no prefix.
    const QString prefix = type == EncType::Bandpass4   ? QStringLiteral("Front ")
                           : type == EncType::Bandpass6 ? QStringLiteral("Rear ")
                                                        : QString();
    mainPort.fbCaption->setText(prefix + QStringLiteral("fb:"));
    mainPort.qlCaption->setText(prefix + QStringLiteral("QL:"));
    for (QWidget* w : {static_cast<QWidget*>(mainPort.fbCaption), static_cast<QWidget*>(mainPort.fbSpin),
                       static_cast<QWidget*>(mainPort.qlCaption), static_cast<QWidget*>(mainPort.qlSpin)})
        w->setVisible(shown);
}

void EnclosureWidget::writePortTuning(const BoxModel& m)
{
    // With fb 35 and fbFront 60, the main field shows 60 for a 4th-order bandpass and 35 for the
    // other types; the front section gets 60 in both cases.
    const bool bp4 = m.encType == EncType::Bandpass4;
    setMuted(mainPort.fbSpin, bp4 ? m.fbFront : m.fb);
    setMuted(mainPort.qlSpin, bp4 ? m.QLFront : m.QL);
    setMuted(frontPort.fbSpin, m.fbFront);
    setMuted(frontPort.qlSpin, m.QLFront);
}

void EnclosureWidget::showPortFields(const BoxModel& m)
{
    writePortTuning(m);

    const int frontShape = m.portFrontShape;
    setMuted(frontPort.shapeCombo, frontShape);
    // A muted combo does not run its shape handler, so the visibility is set here as well.
    frontPort.roundFields->setVisible(frontShape == PortShape::Round);
    frontPort.rectFields->setVisible(frontShape == PortShape::Rectangular);
    setMuted(frontPort.diameterSpin, m.portFrontWidth_mm);
    if (frontShape == PortShape::Rectangular)
        setMuted(frontPort.widthSpin, m.portFrontWidth_mm);
    setMuted(frontPort.heightSpin, m.portFrontHeight_mm);
    setMuted(frontPort.wallThickSpin, m.portFrontWallThick_mm);
    // Keeps a stored value inside the combo's rows: 7 becomes 3 and -1 becomes 0.
    setMuted(frontPort.wallsCombo, std::clamp(m.portFrontWalls, 0, 3));
    setMuted(frontPort.flareCombo, std::clamp(m.portFrontFlare, 0, 2));
    setMuted(frontPort.countSpin, std::max(1, m.numPortsFront));
    setMuted(frontPort.insertSpin, m.portFrontInsertDepth_mm);
    setMuted(frontPort.bracingSpin, m.portFrontExtraSurfArea_cm2);

    // A hidden field group keeps what it showed last.
    const int shape = m.portShape;
    setMuted(mainPort.shapeCombo, shape);
    mainPort.roundFields->setVisible(shape == PortShape::Round);
    mainPort.rectFields->setVisible(shape == PortShape::Rectangular);
    if (shape == PortShape::Round)
        setMuted(mainPort.diameterSpin, m.portWidth_mm);
    if (shape == PortShape::Rectangular)
        setMuted(mainPort.widthSpin, m.portWidth_mm);
    setMuted(mainPort.heightSpin, m.portHeight_mm);
    setMuted(mainPort.wallsCombo, std::clamp(m.portWalls, 0, 3));
    setMuted(mainPort.countSpin, std::max(1, m.numPorts));
    setMuted(mainPort.flareCombo, std::clamp(m.portFlare, 0, 2));
    setMuted(mainPort.wallThickSpin, m.portWallThick_mm);
    setMuted(mainPort.insertSpin, m.portInsertDepth_mm);
    setMuted(mainPort.bracingSpin, m.portExtraSurfArea_cm2);
    mainPort.volInBoxValue->setVisible(shape == PortShape::Round);
}

// The box type in `m` must be set before this call, because it decides whether the front fields
// are read. Tunings and losses are not read here.
void EnclosureWidget::readPortFields(BoxModel& m)
{
    m.portShape = mainPort.shapeCombo->currentIndex();
    m.portFlare = mainPort.flareCombo->currentIndex();
    m.portWalls = mainPort.wallsCombo->currentIndex();
    m.numPorts = mainPort.countSpin->value();
    if (m.portShape == PortShape::Round)
        m.portWidth_mm = mainPort.diameterSpin->value();
    else if (m.portShape == PortShape::Rectangular)
        m.portWidth_mm = mainPort.widthSpin->value();
    // Read for a round port too, from the hidden field, so the height is kept for a later change
    // of shape.
    m.portHeight_mm = mainPort.heightSpin->value();
    m.portWallThick_mm = mainPort.wallThickSpin->value();
    m.portInsertDepth_mm = mainPort.insertSpin->value();
    m.portExtraSurfArea_cm2 = mainPort.bracingSpin->value();
    // The front section is on screen for a 6th-order bandpass only.
    if (m.encType != EncType::Bandpass6)
        return;
    // For the other types the stored front values stay as they were and are there again when the
    // type is switched back.
    m.portFrontShape = frontPort.shapeCombo->currentIndex();
    m.portFrontFlare = frontPort.flareCombo->currentIndex();
    m.portFrontWalls = frontPort.wallsCombo->currentIndex();
    m.numPortsFront = frontPort.countSpin->value();
    if (m.portFrontShape == PortShape::Round)
        m.portFrontWidth_mm = frontPort.diameterSpin->value();
    else if (m.portFrontShape == PortShape::Rectangular)
        m.portFrontWidth_mm = frontPort.widthSpin->value();
    m.portFrontHeight_mm = frontPort.heightSpin->value();
    m.portFrontWallThick_mm = frontPort.wallThickSpin->value();
    m.portFrontInsertDepth_mm = frontPort.insertSpin->value();
    m.portFrontExtraSurfArea_cm2 = frontPort.bracingSpin->value();
}

// The CHAMBERS tunings shown again in the PORT tab follow every edit there.
void EnclosureWidget::connectChamberMirrors()
{
    // These connections just copy the number, and they do it muted, so the PORT field does not
    // answer with an edit of its own.
    connect(fbSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.fbSpin, v); });
    connect(qlSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.qlSpin, v); });
    connect(rearFbSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.fbSpin, v); });
    connect(rearQlSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.qlSpin, v); });
    connect(frontFbSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // The type check matters for a 6th-order bandpass: its main field shows the rear tuning,
        // so a front tuning changed to 60 Hz must reach only frontPort.fbSpin.
        if (currentIndex >= 0 && currentIndex < models.size() && models[currentIndex].encType == EncType::Bandpass4)
            setMuted(mainPort.fbSpin, v);
        setMuted(frontPort.fbSpin, v);
    });
    connect(frontQlSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (currentIndex >= 0 && currentIndex < models.size() && models[currentIndex].encType == EncType::Bandpass4)
            setMuted(mainPort.qlSpin, v);
        setMuted(frontPort.qlSpin, v);
    });
}
