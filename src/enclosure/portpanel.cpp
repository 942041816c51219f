/*
 * Arranges the port fields, the section drawing and the results for one port, or for the two of a
 * 6th-order bandpass, and keeps them in step with the current model and the CHAMBERS fields. An
 * edited tuning or loss is mirrored into its chamber field, and edits are announced through
 * edited(); writes by the program are muted so they do not return as edits. showPortFields() fills
 * the fields from a model, readPortFields() goes the other way and updatePortLength() runs the
 * calculator. The calculator takes the insert depth from the model, so an edited depth must pass
 * through readPortFields() before updatePortLength().
 */
#include "enclosure/portpanel.h"

#include "enclosure/diagrampainter.h"
#include "enclosure/diagramview.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/modelset.h"

#include "ui/theme.h"
#include "sim/boxmodel.h"
#include "sim/portcalc.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

using encui::setMuted;

namespace {

const QString kDash = QStringLiteral("–");

QFrame* mkVSeparator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(themed(QStringLiteral("color:%border%; background:%border%; max-width:1px;")));
    return line;
}

} // namespace

// The chamber fields in `chambers` must already exist, because their signals are connected during
// construction. The set is kept as a pointer and read on later edits, so it has to outlive the
// panel's use.
PortPanel::PortPanel(ModelSet* set, const ChamberTunings& chambers, QWidget* parent)
    : QWidget(parent)
    , set(set)
    , chambers(chambers)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    portSectionHeader = new QLabel;
    portSectionHeader->setStyleSheet(
        QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:#6B7280; "
                       "letter-spacing:2px; padding:0 0 2px 0;"));
    portSectionHeader->hide();
    layout->addWidget(portSectionHeader);
    portArrangementHost = new QWidget;
    layout->addWidget(portArrangementHost);
    layout->addStretch();
    // Comes last, as the blocks are placed into the arrangement host created above.
    buildPortBlocks();
}

// For a 4th-order bandpass this is the front chamber's tuning, since the main port's fields then
// stand for the front port; see writePortTuning(). The same goes for loss().
double PortPanel::tuning() const
{
    return mainPort.fbSpin->value();
}

double PortPanel::loss() const
{
    return mainPort.qlSpin->value();
}

// Puts the tab into its state without a model. Every field is written muted, so no edited() is
// emitted and no model is changed. The shape and dimension fields keep what they showed last.
void PortPanel::clear()
{
    setMuted(mainPort.fbSpin, 35.0);
    setMuted(mainPort.qlSpin, 7.0);
    setMuted(frontPort.fbSpin, 60.0);
    setMuted(frontPort.qlSpin, 7.0);

    clearPortResults();
    // clearPortResults() leaves the harmonic alone and writes a dash into the per-port value, so
    // both are finished here, after that call.
    mainPort.f2hValue->setText(QStringLiteral("–"));
    mainPort.perPortValue->clear();

    setMuted(mainPort.wallsCombo, 0);
    setMuted(mainPort.countSpin, 1);
    setMuted(mainPort.flareCombo, 0);
    setMuted(frontPort.flareCombo, 0);
    setMuted(mainPort.wallThickSpin, 3.0);
    setMuted(frontPort.wallThickSpin, 3.0);
    setMuted(mainPort.insertSpin, 0.0);
    {
        // The muted write to insertSpin does not reach onInsertSpinChanged(), so the slider and
        // its percent label have to be reset by hand.
        const QSignalBlocker blocker(mainPort.insertSlider);
        mainPort.insertSlider->setValue(0);
    }
    mainPort.insertPercent->setText(QStringLiteral("0%"));
    setMuted(mainPort.bracingSpin, 0.0);

    clearFrontPortResults();

    portSectionHeader->hide();
    frontPortSection->hide();
    // Drops a "Front" or "Rear" prefix left by the last bandpass model.
    mainPort.fbCaption->setText(QStringLiteral("fb:"));
    mainPort.qlCaption->setText(QStringLiteral("QL:"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{mainPort.fbCaption, mainPort.fbSpin, mainPort.qlCaption, mainPort.qlSpin})
        w->hide();
}

void PortPanel::showTuning(double fb)
{
    setMuted(mainPort.fbSpin, fb);
}

void PortPanel::showFrontTuning(double fb)
{
    setMuted(frontPort.fbSpin, fb);
}

// Sets up the tab for an enclosure type. The header above the arrangement is for the 4th-order
// bandpass, whose single port is the front one; the 6th-order layout carries its own two titles
// instead.
void PortPanel::applyType(int type)
{
    if (type == EncType::Bandpass4)
        portSectionHeader->setText(QStringLiteral("FRONT PORT"));
    portSectionHeader->setVisible(type == EncType::Bandpass4);
    applyPortCaptions(type);
    rebuildPortArrangement(type == EncType::Bandpass6);
}

// Creates each block once. Later changes of type only move these widgets between layouts, so the
// pointers in mainPort and frontPort and the signal connections stay valid.
void PortPanel::buildPortBlocks()
{
    mainPort.buildSettings(false);
    mainPort.roundFields = mainPort.buildRoundFields(false);
    mainPort.rectFields = mainPort.buildRectFields(false);
    // The shape combo starts at index 0, Round, so the rectangular group starts hidden. The front
    // port does the same below.
    mainPort.rectFields->hide();
    // Both field groups share one box, so the arrangement moves them as a single block and a
    // change of shape only has to switch their visibility.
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
    bracing->addWidget(mainPort.buildBracingForm());

    mainPort.results = mainPort.buildResults(false);

    frontPortSection = new QWidget;
    auto* front = new QVBoxLayout(frontPortSection);
    front->setContentsMargins(0, 0, 0, 0);
    front->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("FRONT PORT"));
    title->setStyleSheet(
        themed(QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:%info%; "
                              "letter-spacing:2px;padding:4px 0 2px 0;")));
    front->addWidget(title);
    frontPort.buildSettings(true);
    front->addWidget(frontPort.settings);
    auto* frontDims = new QWidget;
    frontDims->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* frontDimsLayout = new QVBoxLayout(frontDims);
    frontDimsLayout->setContentsMargins(0, 0, 0, 0);
    frontDimsLayout->setSpacing(0);
    frontPort.roundFields = frontPort.buildRoundFields(true);
    frontPort.rectFields = frontPort.buildRectFields(true);
    frontPort.rectFields->hide();
    frontDimsLayout->addWidget(frontPort.roundFields);
    frontDimsLayout->addWidget(frontPort.rectFields);
    frontDimsLayout->addWidget(frontPort.buildBracingForm());
    frontDimsLayout->addStretch();
    front->addWidget(frontDims);
    frontPort.results = frontPort.buildResults(true);
    front->addWidget(frontPort.results);
    front->addStretch();
    frontPortSection->hide();

    // Both ports must be complete here, as the connections use their fields. Connecting this late
    // also means the starting values set by the builders triggered no edits.
    connectPortControls(mainPort, false);
    connectPortControls(frontPort, true);
    connectChamberMirrors();

    // Gives the blocks, parentless until now, their first place and owner.
    rebuildPortArrangement(false);
}

void PortPanel::connectPortControls(PortControls& pc, bool front)
{
    using Spin = QDoubleSpinBox;
    // `pc` is one of the panel's own two members, so the pointer the lambdas below keep stays
    // valid as long as the panel does.
    PortControls* p = &pc;
    if (front) {
        // The chamber field is written muted, otherwise connectChamberMirrors() would send the
        // value straight back. It is written before edited(), so a listener finds both fields
        // already equal.
        connect(pc.fbSpin, &Spin::valueChanged, this, [this](double v) {
            setMuted(chambers.frontFb, v);
            emit edited();
        });
        connect(pc.qlSpin, &Spin::valueChanged, this, [this](double v) {
            setMuted(chambers.frontQl, v);
            emit edited();
        });
        connect(pc.shapeCombo, &QComboBox::currentIndexChanged, this, &PortPanel::onFrontPortShapeChanged);
    } else {
        connect(pc.fbSpin, &Spin::valueChanged, this, &PortPanel::onPortTuningEdited);
        connect(pc.qlSpin, &Spin::valueChanged, this, &PortPanel::onPortLossEdited);
        connect(pc.shapeCombo, &QComboBox::currentIndexChanged, this, &PortPanel::onPortShapeChanged);
    }
    // Direct connections run in the order they were made. Connecting edited() here lets the
    // recalculation finish before the insert percent is worked out by the connection further down.
    for (Spin* spin : {pc.diameterSpin, pc.wallThickSpin, pc.insertSpin, pc.widthSpin, pc.heightSpin, pc.bracingSpin})
        connect(spin, &Spin::valueChanged, this, &PortPanel::edited);
    connect(pc.insertSlider, &QSlider::valueChanged, this,
            [this, p](int percent) { onInsertSliderChanged(*p, percent); });
    // After the edit chain, which may have moved the field's maximum.
    connect(pc.insertSpin, &Spin::valueChanged, this, [this, p] { onInsertSpinChanged(*p); });
    auto edit = [this] { emit edited(); };
    connect(pc.wallsCombo, &QComboBox::currentIndexChanged, this, edit);
    connect(pc.flareCombo, &QComboBox::currentIndexChanged, this, edit);
    connect(pc.countSpin, &QSpinBox::valueChanged, this, edit);
}

// The model gets the new shape before edited() goes out, so listeners calculate with it. An index
// other than 0 or 1, such as the -1 of a combo without a selection, hides both groups and leaves
// the model alone.
void PortPanel::onPortShapeChanged(int index)
{
    mainPort.roundFields->setVisible(index == 0);
    mainPort.rectFields->setVisible(index == 1);
    if ((index == 0 || index == 1) && set->hasCurrent())
        set->models[set->current].portShape = index;
    emit edited();
    // Set again after the edit chain, because updatePortLength() can return without touching this
    // label's visibility, for instance when the chamber has no volume.
    mainPort.volInBoxValue->setVisible(index == 0);
}

// Same order as for the main port: visibility, then model, then edited().
void PortPanel::onFrontPortShapeChanged(int index)
{
    frontPort.roundFields->setVisible(index == 0);
    frontPort.rectFields->setVisible(index == 1);
    if ((index == 0 || index == 1) && set->hasCurrent())
        set->models[set->current].portFrontShape = index;
    emit edited();
}

// The PORT tuning field shows the chamber tuning the current type ports.
void PortPanel::onPortTuningEdited(double value)
{
    mirrorIntoChamber(value, chambers.fb, chambers.frontFb, chambers.rearFb);
}

void PortPanel::onPortLossEdited(double value)
{
    mirrorIntoChamber(value, chambers.ql, chambers.frontQl, chambers.rearQl);
}

// Copies a PORT tuning or loss into the CHAMBERS field of the current type.
void PortPanel::mirrorIntoChamber(double value, QDoubleSpinBox* vented, QDoubleSpinBox* bp4, QDoubleSpinBox* bp6)
{
    // Types without a port have no partner field, and without a current model there is no type to
    // go by; edited() is still emitted in both cases. With a 4th-order bandpass, 38 Hz entered in
    // the PORT tab lands in the front chamber's tuning field.
    if (set->hasCurrent()) {
        const int type = set->models[set->current].encType;
        QDoubleSpinBox* partner = type == EncType::Vented      ? vented
                                  : type == EncType::Bandpass4 ? bp4
                                  : type == EncType::Bandpass6 ? bp6
                                                               : nullptr;
        if (partner)
            setMuted(partner, value);
    }
    emit edited();
}

void PortPanel::onInsertSpinChanged(PortControls& pc)
{
    const int percent = portcalc::insertPercent(pc.insertSpin->value(), pc.insertSpin->maximum());
    {
        // Without the blocker the slider would write its whole percent back into the field. At a
        // maximum of 137 mm, a depth of 50 mm is about 36%, and 36% of 137 is 49.3 mm, so the
        // user's number would change while being typed.
        const QSignalBlocker blocker(pc.insertSlider);
        pc.insertSlider->setValue(percent);
    }
    pc.insertPercent->setText(QStringLiteral("%1%").arg(percent));
}

// The other direction: the percent is turned into a depth, 40% of a 250 mm maximum giving 100 mm.
// Dividing by 100.0 matters, as an integer division would give 0 for each step below 100.
void PortPanel::onInsertSliderChanged(PortControls& pc, int percent)
{
    {
        const QSignalBlocker blocker(pc.insertSpin);
        pc.insertSpin->setValue(percent / 100.0 * pc.insertSpin->maximum());
    }
    pc.insertPercent->setText(QStringLiteral("%1%").arg(percent));
    // The field was written with its signals blocked, so the edit has to be announced here.
    emit edited();
}

// Throws away the old layout and places the kept blocks anew, side by side for two ports or around
// the single one. Fields keep their values and connections, since only separators, the column and
// the rear title are recreated.
void PortPanel::rebuildPortArrangement(bool twoPorts)
{
    QWidget* host = portArrangementHost;
    // The blocks must leave their parents first. Some sit inside the old column, which is deleted
    // below and would take its children with it.
    for (QWidget* block : {mainPort.settings, portDimensions, static_cast<QWidget*>(portSectionView), portBracing,
                           mainPort.results, frontPortSection})
        block->setParent(nullptr);
    if (QLayout* old = host->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            // Separators and the column of the previous arrangement.
            if (QWidget* w = item->widget()) {
                // Deleting a layout item does not delete its widget, so the widget is disposed of
                // separately. As deleteLater() waits for the event loop, hiding keeps the old
                // column from showing beside the new one until then.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // A widget accepts a new layout only when it has none, so the old one has to be gone
        // before the next is constructed on the host.
        delete old;
    }

    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);

    // Rear port on the left, the section drawing in the middle, the front port on the right.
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
        // The section was hidden explicitly by buildPortBlocks(), clear() or the one-port
        // arrangement, so placing it in a layout is not enough to show it.
        frontPortSection->setVisible(true);
        return;
    }

    layout->setSpacing(0);
    layout->addWidget(mainPort.settings);
    layout->addWidget(mkVSeparator());
    layout->addSpacing(6);
    col->setSpacing(0);
    col->addWidget(portDimensions);
    // setFixedWidth() in the two-port arrangement sets both the minimum and the maximum width.
    // Both are released here, or the drawing would stay 240 pixels wide after a switch back to one
    // port.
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

// The PORT tab's side of showing a model and reading it back: every write
// muted, so filling the tab starts no edit chain.
void PortPanel::applyPortCaptions(int type)
{
    // Tuning and loss fields are of use only with a port, so the captions and fields are shown or
    // hidden together.
    const bool shown = EncType::isPorted(type);
    // The main port's fields serve whichever port the type has first: a 4th-order bandpass reads
    // "Front fb:", a 6th-order one "Rear fb:" and a vented box plain "fb:".
    const QString prefix = type == EncType::Bandpass4   ? QStringLiteral("Front ")
                           : type == EncType::Bandpass6 ? QStringLiteral("Rear ")
                                                        : QString();
    mainPort.fbCaption->setText(prefix + QStringLiteral("fb:"));
    mainPort.qlCaption->setText(prefix + QStringLiteral("QL:"));
    for (QWidget* w : {static_cast<QWidget*>(mainPort.fbCaption), static_cast<QWidget*>(mainPort.fbSpin),
                       static_cast<QWidget*>(mainPort.qlCaption), static_cast<QWidget*>(mainPort.qlSpin)})
        w->setVisible(shown);
}

// A 4th-order bandpass keeps its port tuning in the model's front values, so the main fields take
// fbFront and QLFront there. The front fields get the same pair for every type.
void PortPanel::writePortTuning(const BoxModel& m)
{
    const bool bp4 = m.encType == EncType::Bandpass4;
    setMuted(mainPort.fbSpin, bp4 ? m.fbFront : m.fb);
    setMuted(mainPort.qlSpin, bp4 ? m.QLFront : m.QL);
    setMuted(frontPort.fbSpin, m.fbFront);
    setMuted(frontPort.qlSpin, m.QLFront);
}

// Fills all fields from `m`. Since the writes are muted, no handler runs, and whatever a handler
// would do, such as switching field groups, is repeated here by hand.
void PortPanel::showPortFields(const BoxModel& m)
{
    writePortTuning(m);

    const int frontShape = m.portFrontShape;
    setMuted(frontPort.shapeCombo, frontShape);
    frontPort.roundFields->setVisible(frontShape == PortShape::Round);
    frontPort.rectFields->setVisible(frontShape == PortShape::Rectangular);
    setMuted(frontPort.diameterSpin, m.portFrontWidth_mm);
    // The model has one width for both shapes: the diameter of a round port or the width of a
    // rectangular one.
    if (frontShape == PortShape::Rectangular)
        setMuted(frontPort.widthSpin, m.portFrontWidth_mm);
    setMuted(frontPort.heightSpin, m.portFrontHeight_mm);
    setMuted(frontPort.wallThickSpin, m.portFrontWallThick_mm);
    // A stored value beyond the combo's items is pulled to the nearest one, so a wall count of 5
    // selects 3 and the combo is not left without a selection.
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
    // The field clips to its present maximum, which may come from the previous model: 180 mm shows
    // as 100 if that port was 100 mm long. Run updatePortLength() before reading the fields back,
    // as it sets the new maximum and restores the depth from the model.
    setMuted(mainPort.insertSpin, m.portInsertDepth_mm);
    setMuted(mainPort.bracingSpin, m.portExtraSurfArea_cm2);
    mainPort.volInBoxValue->setVisible(shape == PortShape::Round);
}

// The counterpart of showPortFields(), but for shape, dimensions and count only. Tuning and loss
// are not read here; callers get the main port's through tuning() and loss().
void PortPanel::readPortFields(BoxModel& m) const
{
    m.portShape = mainPort.shapeCombo->currentIndex();
    m.portFlare = mainPort.flareCombo->currentIndex();
    m.portWalls = mainPort.wallsCombo->currentIndex();
    m.numPorts = mainPort.countSpin->value();
    // Only the group that matches the shape is read, as the hidden one may still hold another
    // model's size. With neither shape selected the stored width stays.
    if (m.portShape == PortShape::Round)
        m.portWidth_mm = mainPort.diameterSpin->value();
    else if (m.portShape == PortShape::Rectangular)
        m.portWidth_mm = mainPort.widthSpin->value();
    m.portHeight_mm = mainPort.heightSpin->value();
    m.portWallThick_mm = mainPort.wallThickSpin->value();
    m.portInsertDepth_mm = mainPort.insertSpin->value();
    m.portExtraSurfArea_cm2 = mainPort.bracingSpin->value();
    // The front section is on screen for a 6th-order bandpass only.
    if (m.encType != EncType::Bandpass6)
        return;
    // Reached for a 6th-order bandpass alone; the other types keep the front port values already
    // in the model.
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
void PortPanel::connectChamberMirrors()
{
    // These writes are muted, so a change in CHAMBERS neither emits edited() from here nor runs
    // back through mirrorIntoChamber().
    connect(chambers.fb, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.fbSpin, v); });
    connect(chambers.ql, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.qlSpin, v); });
    connect(chambers.rearFb, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.fbSpin, v); });
    connect(chambers.rearQl, &QDoubleSpinBox::valueChanged, this, [this](double v) { setMuted(mainPort.qlSpin, v); });
    // The front chamber's tuning has two places in this tab: the front port's field for every
    // type, and the main field as well when the current model is a 4th-order bandpass. The loss
    // below follows the same rule.
    connect(chambers.frontFb, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (set->hasCurrent() && set->models[set->current].encType == EncType::Bandpass4)
            setMuted(mainPort.fbSpin, v);
        setMuted(frontPort.fbSpin, v);
    });
    connect(chambers.frontQl, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (set->hasCurrent() && set->models[set->current].encType == EncType::Bandpass4)
            setMuted(mainPort.qlSpin, v);
        setMuted(frontPort.qlSpin, v);
    });
}

// Runs the calculator for the current model and updates results and drawing. It writes to the
// model too, through PortControls::show(), which stores the limited insert depth and, for the main
// port, the harmonic.
void PortPanel::updatePortLength()
{
    if (!set->hasCurrent()) {
        clearPortResults();
        return;
    }
    const BoxModel& m = set->models[set->current];
    // Without a port there is nothing to draw; clearing also drops the drawing.
    if (m.encType == EncType::Sealed || m.encType == EncType::InfiniteBaffle
        || !mainPort.show(set->models[set->current], false)) {
        clearPortResults();
        return;
    }
    // The drawing function is kept by the view and runs whenever it paints, when the set may hold
    // other models or none, so it needs a model of its own. Copying after mainPort.show() gives it
    // the depth limited to the new port length.
    const BoxModel copy = m;
    if (EncType::isBandpass(m.encType))
        portSectionView->setDraw([copy](DiagramPainter& p) { drawBandpassSection(p, copy); });
    else
        portSectionView->setDraw([copy](DiagramPainter& p) { drawPortSection(p, copy); });

    // The order of the test matters: the front calculator, which writes to the model, runs only
    // for a 6th-order bandpass. In the other cases, or when the front chamber gives nothing to
    // compute, old front results are wiped.
    const bool twoPorts = m.encType == EncType::Bandpass6;
    if (!twoPorts || !frontPort.show(set->models[set->current], true))
        clearFrontPortResults();
}

// Leaves the harmonic, the front section and the stored portF2H as they are.
void PortPanel::clearPortResults()
{
    for (QLabel* l : {mainPort.lengthValue, mainPort.perPortValue, mainPort.areaValue, mainPort.surfaceValue,
                      mainPort.airVolValue, mainPort.volInBoxValue})
        l->setText(kDash);
    // With no length there is nothing to give per port, so the row goes, as it does for a single
    // port in PortControls::show().
    mainPort.perPortCaption->hide();
    mainPort.perPortValue->hide();
    portSectionView->setDraw({});
}

// Includes the harmonic, which clearPortResults() leaves out for the main port. No row is hidden,
// because the front read-outs keep their per-port row on screen.
void PortPanel::clearFrontPortResults()
{
    for (QLabel* l : {frontPort.areaValue, frontPort.surfaceValue, frontPort.airVolValue, frontPort.volInBoxValue,
                      frontPort.lengthValue, frontPort.perPortValue, frontPort.f2hValue})
        l->setText(kDash);
}
