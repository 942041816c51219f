/*
 * Builds the editors for the chamber volumes, tunings and losses together with a small result
 * table, and moves values between them and a BoxModel. One form holds the rows of all box types,
 * and applyType() shows those the chosen type uses. Values arrive from a model through
 * writeChamberValues() and showAlignment() and go back through readInto(), while edited and
 * typeChosen report what changed. applyResultCaptions() and showModelResults() fill the table and
 * need the same type to make sense together, because some rows change their meaning with it.
 */
#include "enclosure/chamberspanel.h"

#include "enclosure/enclosurefactories.h"

#include "ui/theme.h"
#include "sim/boxmodel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using encui::kTabTitleStyle;
using encui::mkForm;
using encui::mkFormLabel;
using encui::mkTitle;
using encui::mkWheelSpin;
using encui::setMuted;

namespace {

const QString kDash = QStringLiteral("–");

const char* const kFrontTitleStyle =
    "font-family:'IBM Plex Sans',sans-serif; font-weight:600;font-size:8.5pt; color:%info%; "
    "letter-spacing:1.5px;";

// Type combo rows are in the order users think of the designs, not in the
// order of the type numbers.
const int kComboToType[5] = {EncType::Sealed, EncType::Vented, EncType::Bandpass4, EncType::Bandpass6,
                             EncType::InfiniteBaffle};
// Indexed by type number and the inverse of the table above, so both must change together: type 2
// goes to row 4, and row 4 leads back to InfiniteBaffle.
const int kTypeToCombo[5] = {0, 1, 4, 2, 3};

// Serves combo rows and type numbers alike, as both run from 0 to 4. A row of -1, which a combo
// box reports when nothing is selected, becomes 0.
int clampType(int i)
{
    return std::clamp(i, 0, 4);
}

// Caption and field are separate widgets in the form, so both have to be switched or a lone
// caption would stay behind.
void showRow(QWidget* caption, QWidget* field, bool shown)
{
    caption->setVisible(shown);
    field->setVisible(shown);
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

using EncType::isBandpass;

// A word of warning behind a Qtc far from the flat region.
QString qtcQualitySuffix(double q)
{
    // The limits themselves carry no word: 0.5 and 1.1 pass unmarked, 0.45 reads overdamped and
    // 1.25 underdamped. A value of zero or less is no Qtc and gets nothing.
    QString word;
    if (q > 0 && q < 0.5)
        word = QStringLiteral("overdamped");
    else if (q > 1.1)
        word = QStringLiteral("underdamped");
    if (word.isEmpty())
        return QString();
    // The result is HTML, which the value labels accept because mkResultRow() sets them to rich
    // text. The colour is taken from the theme at each call, so text already shown keeps its old
    // colour until the results are written again.
    return QStringLiteral("  <span style='font-size:8pt;color:%1;'>%2</span>")
        .arg(Theme::instance()->textMuted().name(), word);
}

// Adds caption, value and unit in columns 0 to 2 and hands the first two back through the
// reference parameters. The panel keeps the captions that change with the box type; the others go
// into a throwaway pointer.
void mkResultRow(QGridLayout* grid, int row, const QString& caption, QLabel*& value, const QString& unit,
                 QLabel*& captionOut, const QString& tooltip)
{
    auto* cap = new QLabel(caption);
    cap->setObjectName(QStringLiteral("ResultLabel"));
    auto* val = new QLabel(QStringLiteral("–"));
    val->setTextFormat(Qt::RichText);
    val->setObjectName(QStringLiteral("ResultValue"));
    auto* unitLabel = new QLabel(unit);
    unitLabel->setObjectName(QStringLiteral("ResultUnit"));
    if (!tooltip.isEmpty()) {
        cap->setToolTip(tooltip);
        val->setToolTip(tooltip);
    }
    grid->addWidget(cap, row, 0);
    grid->addWidget(val, row, 1);
    grid->addWidget(unitLabel, row, 2);
    value = val;
    captionOut = cap;
}

} // namespace

ChambersPanel::ChambersPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encChambersPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);

    QFormLayout* form = mkForm(3);
    typeCombo = new QComboBox;
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    typeCombo->addItems({QStringLiteral("Sealed"), QStringLiteral("Vented (Ported)"),
                         QStringLiteral("Bandpass 4th-order"), QStringLiteral("Bandpass 6th-order"),
                         QStringLiteral("Infinite Baffle")});
    form->addRow(mkFormLabel(QStringLiteral("Type:")), typeCombo);

    // One table row describes one editor. The last two fields hold the addresses of the panel's
    // own pointers, which the loop fills in, so the rows can be listed before any widget exists.
    struct ChamberRow
    {
        const char* caption;
        const char* style;
        double min, max;
        int decimals;
        double step;
        const char* suffix;
        double initial;
        bool hidden;
        QLabel** captionMember;
        QDoubleSpinBox** spinMember;
    };
    // The order here is the order on screen. Only BOX VOL starts visible, which matches the Sealed
    // entry the type combo starts with.
    const ChamberRow rows[] = {
        {"BOX VOL", kTabTitleStyle, 1, 10000, 2, 1, " L", 40, false, &boxVolCaption, &boxVolSpin},
        {"fb", kTabTitleStyle, 1, 500, 1, 1, " Hz", 35, true, &fbCaption, &fbSpin},
        {"QL", kTabTitleStyle, 0.5, 50, 1, 0.1, "", 7, true, &qlCaption, &qlSpin},
        {"REAR fb", kTabTitleStyle, 1, 1000, 1, 0.5, " Hz", 35, true, &rearFbCaption, &rearFbSpin},
        {"REAR QL", kTabTitleStyle, 1, 30, 2, 0.5, "", 7, true, &rearQlCaption, &rearQlSpin},
        {"FRONT VOL", kFrontTitleStyle, 1, 10000, 2, 1, " L", 40, true, &frontVolCaption, &frontVolSpin},
        {"FRONT fb", kFrontTitleStyle, 1, 1000, 1, 0.5, " Hz", 60, true, &frontFbCaption, &frontFbSpin},
        {"FRONT QL", kFrontTitleStyle, 1, 30, 2, 0.5, "", 7, true, &frontQlCaption, &frontQlSpin},
    };
    for (const ChamberRow& r : rows) {
        QLabel* caption = mkTitle(QString::fromLatin1(r.caption), r.style);
        QDoubleSpinBox* spin = mkWheelSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix));
        // Tunings as datasheets and alignments give them: 32.53 Hz.
        if (r.spinMember == &fbSpin || r.spinMember == &rearFbSpin || r.spinMember == &frontFbSpin)
            encui::keepDecimals(spin, 2);
        // No signal is connected yet, so setting the initial values reports no edit.
        spin->setValue(r.initial);
        form->addRow(caption, spin);
        caption->setVisible(!r.hidden);
        spin->setVisible(!r.hidden);
        *r.captionMember = caption;
        *r.spinMember = spin;
    }
    // Takes the place of the volume editor for an infinite baffle, which has no box volume to
    // enter. Added without a caption, it spans both form columns.
    infiniteLabel = new QLabel(QStringLiteral("∞"));
    infiniteLabel->setAlignment(Qt::AlignCenter);
    infiniteLabel->setStyleSheet(
        themed(QStringLiteral("font-family:'IBM Plex Sans',sans-serif; font-weight:300;font-size:64pt; color:%accent%; "
                              "padding:4px 0 4px 0;")));
    infiniteLabel->hide();
    form->addRow(infiniteLabel);
    layout->addLayout(form);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(2, 4, 2, 4);
    // Receives the captions that stay the same for all types; each call overwrites it, and the
    // labels themselves belong to the grid's parent widget.
    QLabel* unusedCaption = nullptr;
    mkResultRow(grid, 0, QStringLiteral("α:"), resAlpha, QString(), unusedCaption,
                QStringLiteral("Compliance ratio α = Vas / Vb — air-spring stiffness relative to the driver "
                               "suspension."));
    mkResultRow(grid, 1, QStringLiteral("Fc:"), resFc, QStringLiteral("Hz"), resFcCaption,
                QStringLiteral("System resonance: Fc (sealed), fb (vented tuning) or fb_f (bandpass front "
                               "chamber)."));
    mkResultRow(grid, 2, QStringLiteral("Qtc:"), resQtc, QString(), resQtcCaption,
                QStringLiteral("Total system Q at Fc. 0.707 = maximally flat (B2); below ≈0.5 overdamped, "
                               "above ≈1.1 underdamped/peaky. For bandpass this row shows passband ripple "
                               "instead."));
    mkResultRow(grid, 3, QStringLiteral("f₋₃:"), resF3, QStringLiteral("Hz"), unusedCaption,
                QStringLiteral("Low-frequency −3 dB corner of the modelled response."));
    mkResultRow(grid, 4, QStringLiteral("η₀:"), resEta, QStringLiteral("%"), unusedCaption,
                QStringLiteral("Reference efficiency — acoustic output per electrical watt."));
    mkResultRow(grid, 5, QStringLiteral("SPL:"), resSpl, QStringLiteral("dB"), unusedCaption,
                QStringLiteral("Reference sensitivity at 1 W / 1 m implied by η₀."));
    layout->addLayout(grid);
    // A tall tab would otherwise spread the six rows apart.
    layout->setAlignment(grid, Qt::AlignTop);
    layout->addStretch();

    // fbSpin and qlSpin are missing on purpose: connectTuningEdits() connects them separately.
    for (QDoubleSpinBox* spin : {boxVolSpin, frontVolSpin, frontFbSpin, frontQlSpin, rearFbSpin, rearQlSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &ChambersPanel::edited);
    connect(typeCombo, &QComboBox::currentIndexChanged, this,
            [this](int row) { emit typeChosen(kComboToType[clampType(row)]); });
}

// Hands out the spin boxes themselves, not their values, so the PORT tab works on the same
// editors. They stay children of this panel.
PortPanel::ChamberTunings ChambersPanel::tunings() const
{
    return {fbSpin, qlSpin, rearFbSpin, rearQlSpin, frontFbSpin, frontQlSpin};
}

// Qt runs slots in the order they were connected, so whatever was attached to these two boxes
// before this call reacts before edited() goes out. Call it once, since a second call would emit
// edited() twice per change.
void ChambersPanel::connectTuningEdits()
{
    connect(fbSpin, &QDoubleSpinBox::valueChanged, this, [this](double) { emit edited(); });
    connect(qlSpin, &QDoubleSpinBox::valueChanged, this, [this](double) { emit edited(); });
}

void ChambersPanel::showType(int type)
{
    // The write goes through setMuted because a plain index change would come back as typeChosen,
    // as if the user had picked the type.
    setMuted(typeCombo, kTypeToCombo[clampType(type)]);
}

void ChambersPanel::applyType(int type)
{
    // Of the captions, only those in visible rows are renamed; the hidden ones keep their last
    // text until a type that uses them is applied.
    showRow(boxVolCaption, boxVolSpin, type != EncType::InfiniteBaffle);
    if (type == EncType::Bandpass4)
        boxVolCaption->setText(QStringLiteral("REAR (sealed)"));
    else if (type == EncType::Bandpass6)
        boxVolCaption->setText(QStringLiteral("REAR"));
    else if (type != EncType::InfiniteBaffle)
        boxVolCaption->setText(QStringLiteral("BOX VOL"));
    infiniteLabel->setVisible(type == EncType::InfiniteBaffle);

    // Vented and 6th-order bandpass boxes have separate editors for the same two model fields, fb
    // and QL, and at most one pair is visible at a time.
    showRow(fbCaption, fbSpin, type == EncType::Vented);
    showRow(qlCaption, qlSpin, type == EncType::Vented);
    showRow(rearFbCaption, rearFbSpin, type == EncType::Bandpass6);
    showRow(rearQlCaption, rearQlSpin, type == EncType::Bandpass6);
    const bool bandpass = EncType::isBandpass(type);
    showRow(frontVolCaption, frontVolSpin, bandpass);
    showRow(frontFbCaption, frontFbSpin, bandpass);
    showRow(frontQlCaption, frontQlSpin, bandpass);
    if (type == EncType::Bandpass4)
        frontVolCaption->setText(QStringLiteral("FRONT VOL (ported)"));
    else if (type == EncType::Bandpass6)
        frontVolCaption->setText(QStringLiteral("FRONT VOL"));
}

void ChambersPanel::showVolume(double volumeL)
{
    // A plain setValue, unlike the other writers: a volume that differs from the one shown emits
    // edited, just as if it had been typed.
    boxVolSpin->setValue(volumeL);
}

void ChambersPanel::writeChamberValues(const BoxModel& m)
{
    setMuted(fbSpin, m.fb);
    setMuted(qlSpin, m.QL);
    setMuted(frontVolSpin, m.volumeFront_L);
    setMuted(frontFbSpin, m.fbFront);
    setMuted(frontQlSpin, m.QLFront);
    // fb and QL go to the vented and the rear editors alike, so either pair shows the model's
    // values whichever type is applied. The box volume is not written here.
    setMuted(rearFbSpin, m.fb);
    setMuted(rearQlSpin, m.QL);
}

void ChambersPanel::showAlignment(const BoxModel& m, int alignedType)
{
    // The type comes from the caller and not from m.encType, since an alignment can be applied
    // while the model still has another type. Every alignment sets a volume; the branches add the
    // values that the given one computes.
    setMuted(boxVolSpin, m.volumeL);
    if (alignedType == EncType::Vented) {
        setMuted(fbSpin, m.fb);
    } else if (alignedType == EncType::Bandpass4) {
        setMuted(frontVolSpin, m.volumeFront_L);
        setMuted(frontFbSpin, m.fbFront);
    } else if (alignedType == EncType::Bandpass6) {
        setMuted(frontVolSpin, m.volumeFront_L);
        setMuted(rearFbSpin, m.fb);
        setMuted(frontFbSpin, m.fbFront);
    }
}

void ChambersPanel::readInto(BoxModel& m) const
{
    // m.encType must be set before the call, as it decides whether fb and QL are read.
    m.volumeL = boxVolSpin->value();
    // A 4th-order bandpass keeps its rear tuning untouched; the tunings of
    // the other ported types come from the PORT tab.
    if (m.encType == EncType::Bandpass6) {
        m.fb = rearFbSpin->value();
        m.QL = rearQlSpin->value();
    }
    // The front values are read for every type, even while their rows are hidden, so they are
    // still there when the user switches to a bandpass.
    m.volumeFront_L = frontVolSpin->value();
    m.fbFront = frontFbSpin->value();
    m.QLFront = frontQlSpin->value();
}

void ChambersPanel::clear()
{
    boxVolSpin->setValue(40);
    // Row 0 is Sealed, and the captions and result rows below are put into the form that type
    // uses.
    setMuted(typeCombo, 0);
    boxVolCaption->show();
    boxVolSpin->show();
    setMuted(fbSpin, 35.0);
    setMuted(qlSpin, 7.0);

    // The captions depend on the type of the last model shown, so "fb_f:" or "Ripple:" would
    // otherwise remain above empty values.
    resFcCaption->setText(QStringLiteral("Fc:"));
    resQtcCaption->setText(QStringLiteral("Qtc:"));
    setThirdResultRowVisible(true);

    boxVolCaption->setText(QStringLiteral("BOX VOL"));
    for (QWidget* w : std::initializer_list<QWidget*>{fbCaption, fbSpin, qlCaption, qlSpin, rearFbCaption, rearFbSpin,
                                                      rearQlCaption, rearQlSpin})
        w->hide();
    for (QLabel* value : {resAlpha, resFc, resQtc, resF3, resEta, resSpl})
        value->setText(QStringLiteral("–"));
}

void ChambersPanel::applyResultCaptions(int type)
{
    if (type == EncType::Vented)
        resFcCaption->setText(QStringLiteral("fb:"));
    else if (EncType::isBandpass(type))
        resFcCaption->setText(QStringLiteral("fb_f:"));
    else
        resFcCaption->setText(QStringLiteral("Fc:"));
    // Vented and infinite baffle have no branch because the line below hides their whole row, so
    // the old caption does not show.
    if (type == EncType::Sealed)
        resQtcCaption->setText(QStringLiteral("Qtc:"));
    else if (EncType::isBandpass(type))
        resQtcCaption->setText(QStringLiteral("Ripple:"));
    setThirdResultRowVisible(type == EncType::Sealed || EncType::isBandpass(type));
}

void ChambersPanel::setThirdResultRowVisible(bool shown)
{
    // The grid is not kept as a member, so it is looked up among the child layouts by asking which
    // one holds resQtc.
    for (QGridLayout* grid : findChildren<QGridLayout*>()) {
        const int at = grid->indexOf(resQtc);
        // indexOf() gives -1 for a grid that does not contain the label.
        if (at < 0)
            continue;
        int row, col, rowSpan, colSpan;
        grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
        // The whole row is switched cell by cell, taking the caption and the unit along with the
        // value. A cell may be empty, hence the test for the item and its widget.
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget())
                item->widget()->setVisible(shown);
        }
        return;
    }
}

void ChambersPanel::showModelResults(const BoxModel& m)
{
    const bool bandpass = isBandpass(m.encType);
    // Zero or less marks a missing result throughout and reads as a dash. The bandpass branch
    // reuses the rows: ripple stands in the Qtc row and the passband's two edges in the f₋₃ row,
    // for example "38.2 – 91.5".
    if (bandpass) {
        resAlpha->setText(kDash);
        // A passband with a single maximum has no ripple: it reads 0.00 dB,
        // and only a missing passband reads as a dash.
        const bool passband = m.bpFLow > 0 && m.bpFHigh > 0;
        resQtc->setText(passband ? QStringLiteral("%1 dB").arg(fixed(m.rippleDb, 2)) : kDash);
        resF3->setText(passband ? QStringLiteral("%1 – %2").arg(fixed(m.bpFLow, 1), fixed(m.bpFHigh, 1)) : kDash);
        resEta->setText(kDash);
        resSpl->setText(m.bpRefSplDb > 0 ? fixed(m.bpRefSplDb, 2) : kDash);
    } else {
        resAlpha->setText(m.encType != EncType::InfiniteBaffle && m.alpha > 0 ? fixed(m.alpha, 3) : kDash);
        // A vented box has no closed-box Q, so the row shows a dash even if the model holds a
        // number.
        if (m.encType == EncType::Vented || m.systemQtc <= 0)
            resQtc->setText(kDash);
        else
            resQtc->setText(fixed(m.systemQtc, 3) + qtcQualitySuffix(m.systemQtc));
        resF3->setText(m.f3dB > 0 ? fixed(m.f3dB, 2) : kDash);
        // eta0 is a fraction and the row is in percent: 0.0042 reads 0.420.
        resEta->setText(m.eta0 > 0 ? fixed(m.eta0 * 100.0, 3) : kDash);
        resSpl->setText(m.sensitivityDb > 0 ? fixed(m.sensitivityDb, 2) : kDash);
    }
    // Shared by all types. What the number means, Fc, fb or fb_f, is told by the caption that
    // applyResultCaptions() sets.
    resFc->setText(m.systemFc > 0 ? fixed(m.systemFc, 2) : kDash);
}
