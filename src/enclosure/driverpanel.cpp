/*
 * Builds the controls for the driver, its wiring, mounting, added mass and subsonic filter, and
 * moves their values to and from a BoxModel. showModel() fills the widgets and readInto() reads
 * them back, so rows, ids and factors must agree in both. Changes by the user leave as edited() or
 * as a request signal, while muted writes keep code from raising them. driverModel and driverIds
 * describe the same rows and are refilled together; a BoxModel is tied to a row by its driver id
 * and linkedTo(). The T/S fields start locked and open after a confirmed double click.
 */
#include "enclosure/driverpanel.h"

#include "enclosure/driverchooser.h"
#include "enclosure/driverchoosermodel.h"
#include "enclosure/enclosurefactories.h"

#include "ui/displaytext.h"
#include "ui/noscrollintspinbox.h"
#include "ui/prompts.h"
#include "ui/screenfit.h"
#include "ui/theme.h"
#include "data/driverdb.h"
#include "library/driverdetailwidget.h"
#include "sim/alignment.h"
#include "sim/boxmodel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using encui::kTabTitleStyle;
using encui::mkForm;
using encui::mkFormLabel;
using encui::mkParamSpin;
using encui::mkTitle;
using encui::setMuted;

namespace {

// The button has no parent yet; it gets one when the column it is added to joins the panel's
// layout. The theme colours are resolved here, once, at creation.
QPushButton* mkAlignButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(22);
    button->setStyleSheet(themed(
        QStringLiteral("QPushButton{background:transparent;color:%accentAlt%;border:1px solid %grid%;border-radius:0px;"
                       "font-family:'IBM Plex Sans',sans-serif;font-size:8pt;letter-spacing:0.5px;padding:0 8px;}"
                       "QPushButton:hover{border-color:%accentAlt%;color:%text%;background:rgba(196,181,253,0.08);}"
                       "QPushButton:pressed{background:%accentAlt%;color:%page%;}")));
    return button;
}

} // namespace

// page is not handed to QWidget as the parent; it serves as the parent of the prompt and of the
// parameter dialog.
DriverPanel::DriverPanel(DriverDatabase* db, QWidget* page)
    : db(db)
    , page(page)
{
    setObjectName(QStringLiteral("encParamPanel"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(12);

    auto* col1 = new QVBoxLayout;
    col1->setSpacing(4);
    col1->addWidget(mkTitle(QStringLiteral("DRIVER"), kTabTitleStyle));
    driverCombo = new DriverChooser;
    // The style sheet set below selects the chooser by this name, so the two must change together.
    driverCombo->setObjectName(QStringLiteral("driverCombo"));
    driverCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    driverCombo->setMinimumWidth(180);
    // A library may hold a hundred thousand drivers: a model that makes a
    // row's text only when it is shown, a list that does not measure every
    // row to lay itself out, and a width hint from the longest texts (set
    // when the rows are filled) instead of from every text.
    driverModel = new DriverChooserModel(driverCombo);
    auto* driverView = new QListView(driverCombo);
    driverView->setUniformItemSizes(true);
    // Every font or style change lays the list out anew; in batches, that
    // costs the page's construction nothing and runs while the program waits.
    driverView->setLayoutMode(QListView::Batched);
    driverView->setBatchSize(5000);
    driverCombo->setView(driverView);
    driverCombo->setModel(driverModel);
    driverCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A list below the box: the popup over the box measures every row's text
    // each time it opens.
    driverCombo->setStyleSheet(QStringLiteral("QComboBox#driverCombo { combobox-popup: 0; }"));
    col1->addWidget(driverCombo);
    resetButton = new QPushButton(QStringLiteral("Reset"));
    resetButton->setStyleSheet(themed(
        QStringLiteral("QPushButton{background:transparent;color:%text2%;border:1px solid %border2%;"
                       "border-radius:0px;padding:3px 10px;font-size:8pt;}QPushButton:hover{border-color:%accent%;"
                       "color:%accentLt%;}")));
    col1->addWidget(resetButton);
    viewParamsButton = new QPushButton(QStringLiteral("View Parameters…"));
    viewParamsButton->setStyleSheet(themed(
        QStringLiteral("QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;"
                       "padding:3px 10px;font-size:8pt;font-weight:600;}QPushButton:hover{background:%accentHov%;"
                       "border-color:%accentHov%;}QPushButton:disabled{background:transparent;color:%disabled%;"
                       "border-color:%border%;}")));
    // Stays off until showModel() meets a model with a driver id, or setViewParamsEnabled() turns
    // it on.
    viewParamsButton->setEnabled(false);
    col1->addWidget(viewParamsButton);

    auto* driversRow = new QHBoxLayout;
    driversRow->setSpacing(4);
    driversCaption = mkFormLabel(QStringLiteral("# Drivers:"));
    driversRow->addWidget(driversCaption);
    driversSpin = new NoScrollIntSpinBox;
    driversSpin->setRange(1, 16);
    driversSpin->setValue(1);
    driversSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    driversSpin->setFixedWidth(55);
    driversRow->addWidget(driversSpin);
    wiringGroup = new QButtonGroup(this);
    wiringGroup->setExclusive(true);
    const QString wiringStyle = themed(
        QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8pt; padding-left:4px;"));
    const QStringList wirings{QStringLiteral("Series"), QStringLiteral("Parallel"), QStringLiteral("Separate")};
    // The loop index becomes the button id, and readInto() stores that id directly as the wiring
    // mode. The order of the captions must therefore follow the values of WiringMode.
    for (int id = 0; id < wirings.size(); ++id) {
        auto* radio = new QRadioButton(wirings[id]);
        radio->setStyleSheet(wiringStyle);
        radio->setChecked(id == 0);
        wiringGroup->addButton(radio, id);
        driversRow->addWidget(radio);
    }
    driversRow->addStretch();
    col1->addLayout(driversRow);

    auto* mountingRow = new QHBoxLayout;
    mountingRow->addWidget(mkFormLabel(QStringLiteral("Mounting:")));
    mountingCombo = new QComboBox;
    // The row number carries the meaning: the code tests for row 1 as isobaric, here and in
    // readInto(), so a new entry must not be put before it.
    mountingCombo->addItems({QStringLiteral("Normal"), QStringLiteral("Isobaric (pairs)")});
    mountingCombo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mountingCombo->setToolTip(
        QStringLiteral("Isobaric: two drivers acoustically locked by a coupling chamber\nact as one composite driver — "
                       "same response in HALF the box\nvolume, at −3 dB efficiency and double the power handling."));
    mountingRow->addWidget(mountingCombo);
    isobaricNote = new QLabel(QStringLiteral("pair: Vas·½ · −3 dB · 2×Pe"));
    isobaricNote->setStyleSheet(themed(
        QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace;font-size:8pt; padding-left:6px;")));
    isobaricNote->hide();
    mountingRow->addWidget(isobaricNote);
    mountingRow->addStretch();
    col1->addLayout(mountingRow);

    voiceCoilLabel = new QLabel(QStringLiteral("SVC"));
    voiceCoilLabel->setStyleSheet(themed(
        QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace;font-size:8.5pt; letter-spacing:1px;")));
    col1->addWidget(voiceCoilLabel);

    const QString massTip = QStringLiteral(
        "Extra cone mass (e.g. felt ring, mass-loading test).\nShifts fₛ, Qts, Qes, Qms; Vas / Cms / BL / Sd / "
        "Rₑ unchanged.");
    auto* massRow = new QHBoxLayout;
    massRow->setSpacing(4);
    QLabel* massCaption = mkFormLabel(QStringLiteral("Added mass:"));
    massCaption->setToolTip(massTip);
    massRow->addWidget(massCaption);
    addedMassSpin = mkParamSpin(0, 999, 2, 0.5, QStringLiteral(" g"));
    // At least as wide as its longest value: "999.00 g" must not show cut.
    addedMassSpin->setMinimumWidth(82);
    addedMassSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addedMassSpin->setToolTip(massTip);
    massRow->addWidget(addedMassSpin);
    massRow->addStretch();
    col1->addLayout(massRow);
    addedMassHint = new QLabel;
    addedMassHint->setStyleSheet(
        themed(QStringLiteral("color:%info%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    addedMassHint->hide();
    col1->addWidget(addedMassHint);

    const QString subsonicTip = QStringLiteral(
        "High-pass protection filter ahead of the amplifier.\nReduces excursion and port velocity below "
        "the corner;\nSPL, excursion, group delay and power plots reflect it.\n(Max SPL is unaffected — the "
        "physical ceiling stays the same.)");
    auto* subsonicRow = new QHBoxLayout;
    subsonicRow->setSpacing(4);
    QLabel* subsonicCaption = mkFormLabel(QStringLiteral("Subsonic:"));
    subsonicCaption->setToolTip(subsonicTip);
    subsonicRow->addWidget(subsonicCaption);
    subsonicCombo = new QComboBox;
    // The row is half the filter order: rows 0, 1 and 2 stand for orders 0, 2 and 4. showModel()
    // divides by two and readInto() multiplies by two, so a further row has to keep that step.
    subsonicCombo->addItems({QStringLiteral("Off"), QStringLiteral("12 dB/oct"), QStringLiteral("24 dB/oct")});
    subsonicCombo->setToolTip(subsonicTip);
    subsonicRow->addWidget(subsonicCombo);
    subsonicFreqSpin = mkParamSpin(5, 120, 1, 1, QStringLiteral(" Hz"));
    // The same corner that clear() restores. The field starts disabled because the filter starts
    // at row 0, off.
    subsonicFreqSpin->setValue(20);
    subsonicFreqSpin->setMinimumWidth(82);
    subsonicFreqSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    subsonicFreqSpin->setEnabled(false);
    subsonicFreqSpin->setToolTip(QStringLiteral("Filter corner (−3 dB) frequency"));
    subsonicRow->addWidget(subsonicFreqSpin);
    subsonicRow->addStretch();
    col1->addLayout(subsonicRow);

    sealedHint = new QLabel;
    sealedHint->setWordWrap(true);
    sealedHint->setStyleSheet(
        themed(QStringLiteral("color:%accentLt%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    // Its line stays when hidden, so the alignment buttons below never move.
    QSizePolicy hintPolicy = sealedHint->sizePolicy();
    hintPolicy.setRetainSizeWhenHidden(true);
    sealedHint->setSizePolicy(hintPolicy);
    // Polishing applies the style sheet's font first, so the sample text is measured in the font
    // the hint will use. The measured height becomes the minimum, and the label is then emptied
    // and hidden while its line remains reserved.
    sealedHint->ensurePolished();
    sealedHint->setText(QStringLiteral("Closed Qtc 0.707: 0.0 L"));
    sealedHint->setMinimumHeight(sealedHint->sizeHint().height());
    sealedHint->clear();
    sealedHint->hide();
    col1->addWidget(sealedHint);

    besselButton = mkAlignButton(QStringLiteral("Bessel"));
    butterworthButton = mkAlignButton(QStringLiteral("Butterworth"));
    b4Button = mkAlignButton(QStringLiteral("B4 vented"));
    bp4Button = mkAlignButton(QStringLiteral("BP4 flat"));
    bp6Button = mkAlignButton(QStringLiteral("BP6 flat"));
    for (QPushButton* b : {besselButton, butterworthButton, b4Button, bp4Button, bp6Button})
        col1->addWidget(b);
    // Leaves the two closed-box buttons showing until applyType() is called with the actual type.
    b4Button->hide();
    bp4Button->hide();
    bp6Button->hide();
    col1->addStretch();
    columns->addLayout(col1);

    // One T/S field: its caption, range, decimals, step and unit, and the address of the panel's
    // pointer that receives the new spin box.
    struct TsRow
    {
        const char* caption;
        double min, max;
        int decimals;
        double step;
        const char* suffix;
        QDoubleSpinBox** member;
    };
    // The order is shared with tsValues in showModel(), which fills tsSpins by position: the
    // fourth entry here is Qes and so is the fourth value there. Moving a row in one place alone
    // would show values in the wrong fields.
    const TsRow rows[] = {
        {"fₛ:", 1, 2000, 2, 0.1, " Hz", &fsSpin},    {"Vas:", 0.01, 99999, 2, 0.1, " L", &vasSpin},
        {"Qts:", 0.01, 50, 3, 0.01, "", &qtsSpin},   {"Qes:", 0.01, 50, 3, 0.01, "", &qesSpin},
        {"Qms:", 0.01, 500, 3, 0.1, "", &qmsSpin},   {"Rₑ:", 0.01, 100, 2, 0.1, " Ω", &reSpin},
        {"mms:", 0.01, 999, 2, 0.1, " g", &mmsSpin}, {"BL:", 0.01, 200, 2, 0.1, " Tm", &blSpin},
        {"Sᵈ:", 0.1, 9999, 1, 1, " cm²", &sdSpin},
    };
    QFormLayout* col2 = mkForm(3);
    QFormLayout* col3 = mkForm(3);
    // The first four rows go to the second column and the other five to the third. The bound is
    // written out, so it has to change along with the table.
    for (int k = 0; k < 9; ++k) {
        const TsRow& r = rows[k];
        // Captions and suffixes hold characters outside ASCII, such as Ω and subscripts, hence the
        // explicit conversion from UTF-8.
        QDoubleSpinBox* spin = mkParamSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix));
        *r.member = spin;
        tsSpins.append(spin);
        (k < 4 ? col2 : col3)->addRow(mkFormLabel(QString::fromUtf8(r.caption)), spin);
        // A double click on the text reaches the line edit inside the spin box rather than the
        // spin box itself, so the filter is installed there.
        if (auto* edit = spin->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }
    // Every digit the datasheet form keeps (Qes 0.5065, Vas 15.2258 L), so
    // a stored driver reaches the model whole and an edit does not round it.
    for (auto [spin, kept] : {std::pair{vasSpin, 4},
                              {qtsSpin, 4},
                              {qesSpin, 4},
                              {qmsSpin, 4},
                              {reSpin, 3},
                              {mmsSpin, 3},
                              {blSpin, 3},
                              {sdSpin, 2}})
        encui::keepDecimals(spin, kept);
    columns->addLayout(col2);
    columns->addLayout(col3);
    lockTsFields();
    columns->addStretch();

    // The connections come after all starting values are set, so building the panel emits none of
    // its signals. This handler also keeps the caption and the note in step with the row when the
    // user switches the mounting.
    connect(mountingCombo, &QComboBox::currentIndexChanged, this, [this](int row) {
        driversCaption->setText(row == 1 ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
        isobaricNote->setVisible(row == 1);
        emit edited();
    });
    connect(besselButton, &QPushButton::clicked, this, &DriverPanel::besselRequested);
    connect(butterworthButton, &QPushButton::clicked, this, &DriverPanel::butterworthRequested);
    connect(b4Button, &QPushButton::clicked, this, &DriverPanel::b4Requested);
    connect(bp4Button, &QPushButton::clicked, this, &DriverPanel::bp4Requested);
    connect(bp6Button, &QPushButton::clicked, this, &DriverPanel::bp6Requested);
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &DriverPanel::driverChosen);
    connect(resetButton, &QPushButton::clicked, this, &DriverPanel::resetRequested);
    connect(viewParamsButton, &QPushButton::clicked, this, &DriverPanel::viewParamsRequested);
    connect(driversSpin, &QSpinBox::valueChanged, this, &DriverPanel::edited);
    // idClicked comes from a click and not from setChecked(), so checking a radio button in code
    // raises no edit here.
    connect(wiringGroup, &QButtonGroup::idClicked, this, &DriverPanel::edited);
    connect(addedMassSpin, &QDoubleSpinBox::valueChanged, this, &DriverPanel::edited);
    // The corner can be edited only while a filter is chosen. Muted writes bypass this handler, so
    // showModel() and clear() set the enabled state themselves.
    connect(subsonicCombo, &QComboBox::currentIndexChanged, this, [this](int row) {
        subsonicFreqSpin->setEnabled(row > 0);
        emit edited();
    });
    connect(subsonicFreqSpin, &QDoubleSpinBox::valueChanged, this, &DriverPanel::edited);
    for (QDoubleSpinBox* spin : std::as_const(tsSpins))
        connect(spin, &QDoubleSpinBox::valueChanged, this, &DriverPanel::edited);
    // Fixed colours in the T/S field styles must follow the new mode.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] { applyTsLock(tsLocked); });
}

// Tells two cases apart: the manual entry gives -1, while a row outside the list, such as the -1
// of an empty selection, gives no value at all.
std::optional<int> DriverPanel::driverIdAt(int row) const
{
    if (row < 0 || row >= driverIds.size())
        return std::nullopt;
    return driverIds[row];
}

// Moves the chooser without emitting driverChosen(), for a caller that must set the row without
// starting a driver change.
void DriverPanel::selectRowMuted(int row)
{
    const QSignalBlocker blocker(driverCombo);
    driverCombo->setCurrentIndex(row);
}

void DriverPanel::setViewParamsEnabled(bool enabled)
{
    viewParamsButton->setEnabled(enabled);
}

QString DriverPanel::linkedDriverName(const BoxModel& m) const
{
    // From the stored make and model, not the chooser's text: that one may
    // be a cut preview or carry direction marks, and its bracketed figures
    // follow the name. Brackets inside a make or model are part of the name.
    const int row = linkedDriverRow(m);
    // driverName() joins make and model with a space, so a driver lacking one of them would
    // otherwise keep a stray space at the end or the start.
    return row >= 0 ? driverModel->driverName(row).trimmed() : QString();
}

void DriverPanel::showModel(const BoxModel& m)
{
    // Same order as the rows table in the constructor. These writes are not muted: a value that
    // changes emits edited() while the fields after it still show the previous model, so calling
    // readInto() at that moment would mix the two.
    const double tsValues[] = {m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2};
    for (int k = 0; k < tsSpins.size(); ++k)
        tsSpins[k]->setValue(tsValues[k]);

    setMuted(addedMassSpin, m.addedMass_g);
    // Inverse of readInto(): order 4 selects row 2, 24 dB/oct. An order of 1 divides down to row
    // 0, off, which agrees with the test for an order above 1 that enables the corner field.
    setMuted(subsonicCombo, m.hpfOrder / 2);
    setMuted(subsonicFreqSpin, m.hpfFreq);
    subsonicFreqSpin->setEnabled(m.hpfOrder > 1);
    updateAddedMassHint(m.addedMass_g, m.mms_g, m.fs);

    // A stored count of 0 or less is shown as 1, the lowest value the field takes.
    setMuted(driversSpin, std::max(1, m.numDrivers));
    const bool isobaric = m.mounting == Mounting::Isobaric;
    setMuted(mountingCombo, isobaric ? 1 : 0);
    // The muted write to the combo box skips its handler, so the caption and the note are set here
    // as well.
    driversCaption->setText(isobaric ? QStringLiteral("# Pairs:") : QStringLiteral("# Drivers:"));
    isobaricNote->setVisible(isobaric);

    // A mode other than parallel or separate is shown as series, so an unknown stored value still
    // leaves one button checked.
    const int wiringId = (m.wiringMode == WiringMode::Parallel || m.wiringMode == WiringMode::Separate)
                             ? m.wiringMode
                             : WiringMode::Series;
    checkWiringMuted(wiringId);

    {
        const QSignalBlocker blocker(driverCombo);
        // A model without a linked driver, or whose driver is not in the list, falls back to row
        // 0, the manual entry.
        const int row = linkedDriverRow(m);
        driverCombo->setCurrentIndex(row >= 0 ? row : 0);
    }
    // Follows the stored id alone and not the row found above; showDriverParams() loads the record
    // and tests the link itself before it opens anything.
    viewParamsButton->setEnabled(m.driverId >= 0);

    if (!m.isDVC)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: SVC"));
    else if (m.dvcWiring != 0)
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC – Parallel"));
    else
        voiceCoilLabel->setText(QStringLiteral("Voice coil: DVC – Series"));
}

// Takes over what the user can edit in this panel. The driver id and the voice coil fields of m
// are left as they are, so the caller should pass the current model or set those itself.
void DriverPanel::readInto(BoxModel& m) const
{
    m.fs = fsSpin->value();
    m.Vas_L = vasSpin->value();
    m.Qts = qtsSpin->value();
    m.Qes = qesSpin->value();
    m.Qms = qmsSpin->value();
    m.Re = reSpin->value();
    m.mms_g = mmsSpin->value();
    m.BL = blSpin->value();
    m.Sd_cm2 = sdSpin->value();
    m.numDrivers = driversSpin->value();
    m.mounting = mountingCombo->currentIndex() == 1 ? Mounting::Isobaric : Mounting::Normal;
    // Series is checked at construction and the group is exclusive, so there is a checked button
    // here and the id is not -1.
    m.wiringMode = wiringGroup->checkedId();
    m.addedMass_g = addedMassSpin->value();
    m.hpfOrder = subsonicCombo->currentIndex() * 2;
    m.hpfFreq = subsonicFreqSpin->value();
}

// Puts the panel back to its defaults for when there is no model: T/S fields locked, one driver,
// normal mounting, series wiring, no added mass, filter off with its corner at 20 Hz, manual entry
// chosen.
void DriverPanel::clear()
{
    lockTsFields();
    // The ranges of these fields begin above 0, so the spin box clamps the 0 to its minimum: fₛ
    // shows 1 Hz and Vas 0.01 L. As in showModel(), a value that changes here emits edited().
    for (QDoubleSpinBox* spin : std::as_const(tsSpins))
        spin->setValue(0);

    setMuted(addedMassSpin, 0.0);
    setMuted(subsonicCombo, 0);
    setMuted(subsonicFreqSpin, 20.0);
    subsonicFreqSpin->setEnabled(false);
    addedMassHint->hide();

    voiceCoilLabel->setText(QStringLiteral("Voice coil: –"));

    setMuted(driversSpin, 1);
    setMuted(mountingCombo, 0);
    driversCaption->setText(QStringLiteral("# Drivers:"));
    isobaricNote->hide();
    checkWiringMuted(WiringMode::Series);

    setMuted(driverCombo, 0);
}

// Shows the alignment buttons that belong to the type and hides the others; a type not named here
// has none. The sealed hint is not touched and needs its own call to updateOptSealedHint().
void DriverPanel::applyType(int type)
{
    besselButton->setVisible(type == EncType::Sealed);
    butterworthButton->setVisible(type == EncType::Sealed);
    b4Button->setVisible(type == EncType::Vented);
    bp4Button->setVisible(type == EncType::Bandpass4);
    bp6Button->setVisible(type == EncType::Bandpass6);
}

void DriverPanel::lockTsFields()
{
    applyTsLock(true);
}

// Sets read-only state and look together for all T/S fields, so a locked field cannot look
// editable. It is also run with the unchanged state after a theme switch, because themed() puts
// fixed colours into the sheet.
void DriverPanel::applyTsLock(bool locked)
{
    const QString sheet = locked
                              ? QStringLiteral("QDoubleSpinBox{  background:%sunken%; color:%text2%;  border:1px solid "
                                               "%border%; border-radius:0px;  font-family:'IBM Plex Mono',monospace; "
                                               "padding:4px 8px;}")
                              : QStringLiteral(
                                  "QDoubleSpinBox{  background:%inputFocus%; color:%accentLt%;  border:1px solid "
                                  "%border%; border-bottom:2px solid %accent%;  border-radius:0px;  "
                                  "font-family:'IBM Plex Mono',monospace; padding:4px 8px;}");
    const QString styled = themed(sheet);
    for (QDoubleSpinBox* spin : std::as_const(tsSpins)) {
        spin->setReadOnly(locked);
        spin->setStyleSheet(styled);
    }
    tsLocked = locked;
}

// Sees the events of the line edits inside the T/S fields. While they are locked, a double click
// asks for confirmation; other events, and double clicks once the fields are open, pass on as
// usual.
bool DriverPanel::eventFilter(QObject* obj, QEvent* event)
{
    if (tsLocked && event->type() == QEvent::MouseButtonDblClick) {
        // The filter receives the inner line edit as obj, so it is compared with the line edit of
        // each spin box and not with the spin box.
        const bool onTsField = std::any_of(tsSpins.cbegin(), tsSpins.cend(), [obj](QDoubleSpinBox* spin) {
            return spin->findChild<QLineEdit*>() == obj;
        });
        if (onTsField) {
            const auto answer = Prompts::instance()->message(
                page, QMessageBox::Warning, QStringLiteral("Edit T/S Parameters"),
                QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will not "
                               "update the driver database record.\n\nAllow editing?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer == QMessageBox::Ok)
                applyTsLock(false);
            // The double click is consumed whatever the answer, so it does not also select text in
            // the field. An accepted prompt opens all nine fields at once, and they stay open
            // until lockTsFields() runs.
            return true;
        }
    }
    return QWidget::eventFilter(obj, event);
}
void DriverPanel::refreshDriverList(const BoxModel* current)
{
    // Refilling resets the model and may move the current row, which would otherwise reach the
    // page as a driver chosen by the user.
    const QSignalBlocker blocker(driverCombo);
    // Filled again only when the library changed since: switching to the
    // page must not cost a pass over every driver.
    const bool open = db && db->isOpen();
    // A closed database gets a revision of its own, the second highest quint64, so its empty list
    // is filled once and then left alone. emptyDriverList() uses the highest one, which differs,
    // so a refresh after it fills the list again even if the database is closed.
    const quint64 revision = open ? db->revision() : ~quint64(1);
    if (!driverModel->isFilled() || revision != driverRevision) {
        driverModel->setDrivers(open ? db->driverSummaries() : QList<DriverSummary>());
        // Must follow each setDrivers(): linkedDriverRow() looks a driver up in driverIds and uses
        // the position as a row of the model.
        driverIds = driverModel->ids();
        driverRevision = revision;
        fitDriverChooser();
    }
    // Done even when the list was not refilled, because the current model may have changed since
    // the last call.
    const int row = current ? linkedDriverRow(*current) : -1;
    driverCombo->setCurrentIndex(row >= 0 ? row : 0);
}

// Finds the row of the model's driver, or -1. The id alone is not enough: the driver listed under
// it must also pass linkedTo() with its make and model, so an id that now belongs to a different
// driver counts as unlinked. An id that is negative or not listed gives row -1, for which
// driverAt() returns null.
int DriverPanel::linkedDriverRow(const BoxModel& m) const
{
    const int row = m.driverId >= 0 ? driverIds.indexOf(m.driverId) : -1;
    const DriverSummary* listed = driverModel->driverAt(row);
    return listed && linkedTo(m, listed->make, listed->model) ? row : -1;
}

// Drops the listed drivers without asking the database; the manual entry remains as the one row,
// with -1 as its id, and becomes current without driverChosen() being emitted.
void DriverPanel::emptyDriverList()
{
    const QSignalBlocker blocker(driverCombo);
    driverModel->setDrivers({});
    driverIds = driverModel->ids();
    // Differs from the value refreshDriverList() uses for a closed database, so the next refresh
    // does not take this emptied list for an up-to-date one.
    driverRevision = ~quint64(0);
    driverCombo->setCurrentIndex(0);
}

void DriverPanel::fitDriverChooser()
{
    // The width the widest row would ask for, judged from the longest few.
    const QFontMetrics metrics = driverCombo->fontMetrics();
    int width = 0;
    // longestRows() goes by the number of characters, while the width depends on the letters: a
    // shorter text full of wide letters can need more room. Measuring six candidates allows for
    // that without making the text of each driver.
    for (int row : driverModel->longestRows(6))
        width = std::max(width, metrics.horizontalAdvance(driverCombo->itemText(row)));
    // At least 1, since it is the divisor below and a font may report no width for the letter.
    const int x = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    // The chooser takes its minimum as a number of characters, so the pixel width is divided by
    // that of an x and rounded up: 605 pixels at 6 per letter give (605 + 5) / 6 = 101.
    driverCombo->setMinimumContentsLength((width + x - 1) / x);
}

void DriverPanel::checkWiringMuted(int id)
{
    for (QAbstractButton* radio : wiringGroup->buttons()) {
        const QSignalBlocker blocker(radio);
        // An exclusive group ignores an attempt to uncheck its checked button; the old one goes
        // off when the matching one is checked. An id that no button has therefore leaves the
        // selection as it was.
        radio->setChecked(wiringGroup->id(radio) == id);
    }
}

// Shows what the added mass does to the bare driver, or hides the line when there is no added mass
// or when mms or fₛ is missing. The test on mms also keeps the division below away from zero.
void DriverPanel::updateAddedMassHint(double addedMass_g, double mms_g, double fs)
{
    if (addedMass_g > 0 && mms_g > 0 && fs > 0) {
        // The resonance falls with the square root of the moving mass: fₛ 30 Hz and mms 100 g with
        // 44 g added give a ratio of 1.44, a root of 1.2, and so 25.00 Hz at 144.00 g.
        const double shiftedFs = fs / std::sqrt((addedMass_g + mms_g) / mms_g);
        addedMassHint->setText(
            QStringLiteral("→ fₛ ≈ %1 Hz, mₘₛ ≈ %2 g")
                .arg(QString::number(shiftedFs, 'f', 2), QString::number(mms_g + addedMass_g, 'f', 2)));
        addedMassHint->show();
    } else {
        addedMassHint->hide();
    }
}

// Reads the driver fields as shown: the hint is about the bare driver, before
// added mass, pairing or driver count.
void DriverPanel::updateOptSealedHint(const BoxModel* current)
{
    const bool sealed = current && current->encType == EncType::Sealed;
    const double qts = qtsSpin->value();
    const double vas = vasSpin->value();
    // A closed box raises the total Q above the driver's own Qts, so a volume for the target
    // exists only while Qts lies below it. At or above the target, for other enclosure types and
    // with no model, the hint is hidden.
    if (sealed && qts > 0 && qts < alignment::kHintQ && vas > 0) {
        const double vb = alignment::closedBoxVolume_L(vas, qts, alignment::kHintQ);
        sealedHint->setText(QStringLiteral("Closed Qtc 0.707: %1 L").arg(QString::number(vb, 'f', 1)));
        sealedHint->show();
    } else {
        sealedHint->hide();
    }
}

// Opens the stored record of the model's driver in a modal dialog and returns once it is closed.
// Without a model, a driver id or a database it does nothing.
void DriverPanel::showDriverParams(const BoxModel* current)
{
    if (!current || current->driverId < 0 || !db)
        return;
    const DriverRecord d = db->loadDriver(current->driverId);
    // The record is read anew and may no longer fit the model: one without a make, a model name or
    // a positive fₛ, or one that fails linkedTo(), opens no dialog.
    if (d.make.isEmpty() || d.model.isEmpty() || d.fs <= 0 || !linkedTo(*current, d.make, d.model))
        return;

    QDialog dialog(page);
    dialog.setWindowTitle(displaytext::shownName(d.make) + QStringLiteral(" ") + displaytext::shownName(d.model)
                          + QStringLiteral(" — Driver Parameters"));
    dialog.setMinimumWidth(520);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    auto* sheet = new DriverDetailWidget;
    sheet->loadDriver(d);
    layout->addWidget(sheet, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 8, 0);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;"
        "padding:5px 18px;font-weight:600;}QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}")));
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Capturing the local dialog by reference is sound because the sheet belongs to it and is
    // destroyed with it, which ends this connection.
    connect(sheet, &DriverDetailWidget::editRequested, this, [this, &dialog](int id) {
        // Accepted before the signal goes out, so the modal dialog is already hidden when the
        // receiver reacts, for instance by opening a window. The receiver still runs inside
        // exec(), before this method returns.
        dialog.accept();
        emit editDriverRequested(id);
    });
    screenfit::fit(&dialog);
    dialog.exec();
}
