/*
 * Builds the widget tree of the enclosure page and wires its driver fields to their handlers.
 * buildUi() lays a horizontal splitter over the page: the model list with file buttons and
 * warnings at the left, and at the right a vertical splitter with the plots above the DRIVER,
 * CHAMBERS and PORT tabs. The port panel is handed the tuning fields of the chambers panel, so
 * that panel is made first. modelPanel and files are used here without being made, so both must
 * exist before buildUi() runs. Finished panels pass into splitters and scroll areas, which then
 * own them.
 */
#include "enclosure/enclosurewidget.h"

#include "enclosure/chamberspanel.h"
#include "enclosure/driverchooser.h"
#include "enclosure/driverchoosermodel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/filecommands.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include "ui/noscrollintspinbox.h"
#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "ui/wheelwhenfocusedspinbox.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QListView>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace { } // namespace

namespace {

using encui::kTabTitleStyle;
using encui::mkForm;
using encui::mkFormLabel;
using encui::mkSeparator;
using encui::mkTitle;
using encui::mkParamSpin;
using encui::mkWheelSpin;

// Spin boxes and combo boxes of one height, whatever their style sheets say.
void unifyInputs(QWidget* w)
{
    if (!w)
        return;
    // findChildren() walks the whole subtree but sees only what is in it now: run this once a
    // panel is complete, since a field added later keeps its own height. The widget passed in is
    // not itself resized.
    for (QAbstractSpinBox* spin : w->findChildren<QAbstractSpinBox*>())
        spin->setFixedHeight(26);
    for (QComboBox* combo : w->findChildren<QComboBox*>())
        combo->setFixedHeight(26);
}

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

// Wraps a panel so that a small window scrolls it instead of cutting it off. setWidget() makes the
// scroll area the panel's owner: it is deleted with the scroll area, and the caller adds the
// returned widget, not the panel, to its layout.
QScrollArea* mkScroll(QWidget* panel)
{
    auto* scroll = new QScrollArea;
    scroll->setWidget(panel);
    // Lets the panel grow with the viewport; without it the panel would stay at its own size and
    // leave the rest of a wide tab empty.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Styled while still empty: a style sheet set on a splitter with children
// re-polishes every widget below it.
QSplitter* mkSplitter(Qt::Orientation orientation)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setHandleWidth(1);
    splitter->setChildrenCollapsible(false);
    splitter->setStyleSheet(
        themed(QStringLiteral("QSplitter::handle{background:%border%;}QSplitter::handle:hover{background:%accent%;}")));
    return splitter;
}

// Call it after the last addWidget(): the loop covers just the children the splitter holds at that
// moment.
void keepChildrenOpen(QSplitter* splitter)
{
    // isCollapsible() answers per widget, so each one is set as well.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setCollapsible(i, false);
}

} // namespace

// Runs once per widget: a second call would find a layout on the page already, and Qt refuses to
// install another. The children of both splitters are added in a fixed order, because the stretch
// factors, sizes and collapse flags below address them by index.
void EnclosureWidget::buildUi()
{
    // The frame first, each panel then built and moved into it once: every
    // move of a finished panel polishes it over again under the application
    // style sheet.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* outer = mkSplitter(Qt::Horizontal);
    page->addWidget(outer);
    outer->addWidget(buildLeftPanel());
    auto* inner = mkSplitter(Qt::Vertical);
    outer->addWidget(inner);

    plots = new PlotArea(this);
    inner->addWidget(plots->tabs());

    QWidget* driverPanel = buildDriverPanel();
    chambersPanel = new ChambersPanel;
    connect(chambersPanel, &ChambersPanel::edited, this, &EnclosureWidget::onParamChanged);
    connect(chambersPanel, &ChambersPanel::typeChosen, this, &EnclosureWidget::onEncTypeChanged);
    // Takes the address of set and the chambers panel's tuning fields, so both must stay alive as
    // long as the port panel uses them, and chambersPanel has to be made before this line.
    portPanel = new PortPanel(&set, chambersPanel->tunings());
    connect(portPanel, &PortPanel::edited, this, &EnclosureWidget::onParamChanged);
    QWidget* frontSection = portPanel->frontSection();

    // The front section is passed separately from the port panel, because unifyInputs() reaches
    // only the descendants of the widget it gets. All four calls wait until the panels have their
    // fields.
    unifyInputs(driverPanel);
    unifyInputs(chambersPanel);
    unifyInputs(portPanel);
    unifyInputs(frontSection);
    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    // Together with the ban on collapsing, this keeps at least 160 pixels of the tabs on screen
    // however far the handle is dragged.
    paramTabs->setMinimumHeight(160);
    inner->addWidget(paramTabs);
    paramTabs->addTab(mkScroll(driverPanel), QStringLiteral("DRIVER"));
    paramTabs->addTab(mkScroll(chambersPanel), QStringLiteral("CHAMBERS"));
    paramTabs->addTab(mkScroll(portPanel), QStringLiteral("PORT"));

    // Extra height goes to the plots: the tabs have stretch 0 and keep their height when the
    // window grows.
    inner->setStretchFactor(0, 4);
    inner->setStretchFactor(1, 0);
    keepChildrenOpen(inner);
    // Starting sizes are shares, not promises: 540 and 380 add up to 920, and Qt shares out what
    // the real height has more or less than that, within the minimum heights.
    inner->setSizes({540, 380});

    // The model list takes a share of a wider window, up to its maximum.
    outer->setStretchFactor(0, 1);
    outer->setStretchFactor(1, 5);
    keepChildrenOpen(outer);
    outer->setSizes({200, 900});

    // Item views get their mouse and drop events on the viewport, so the filter sits there and not
    // on the list. eventFilter() offers them to modelPanel before anything else.
    modelPanel->listViewport()->installEventFilter(this);
}

QWidget* EnclosureWidget::buildLeftPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("encLeftPanel"));
    panel->setMinimumWidth(150);
    panel->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(8);

    modelPanel->addTo(layout);

    files->addButtonsTo(layout);
    layout->addStretch();
    layout->addWidget(files->statusLine());
    warningsLabel = new QLabel;
    warningsLabel->setObjectName(QStringLiteral("encWarnings"));
    warningsLabel->setWordWrap(true);
    warningsLabel->setStyleSheet(
        themed(QStringLiteral("color:%warn%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    warningsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The warnings have their room from the start, so the list and its
    // buttons stay where they are when a driver's values draw some; more
    // than fit scroll.
    QScrollArea* warningsBox = mkScroll(warningsLabel);
    warningsBox->setObjectName(QStringLiteral("encWarningsBox"));
    warningsBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warningsBox->setFocusPolicy(Qt::NoFocus);
    warningsLabel->hide();
    // Applies the style sheet now. Without it fontMetrics() could still measure the default font,
    // as the label has not been shown, and the box would get the wrong height.
    warningsLabel->ensurePolished();
    // Room for seven lines and 4 pixels to spare: a line spacing of 14 pixels gives 7 × 14 + 4 =
    // 102 pixels.
    warningsBox->setFixedHeight(7 * warningsLabel->fontMetrics().lineSpacing() + 4);
    // Ignored across, so a long warning cannot widen the panel; Fixed in height, so the stretch
    // above cannot squeeze or enlarge the box.
    warningsBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(warningsBox);

    return panel;
}

// Three columns: the driver choice with its options and alignment buttons, then two forms with the
// nine driver parameters. The controls are made and given their starting values first and
// connected at the end, so building the panel runs none of the handlers.
QWidget* EnclosureWidget::buildDriverPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("encParamPanel"));
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(12);

    auto* col1 = new QVBoxLayout;
    col1->setSpacing(4);
    col1->addWidget(mkTitle(QStringLiteral("DRIVER"), kTabTitleStyle));
    driverCombo = new DriverChooser;
    driverCombo->setObjectName(QStringLiteral("driverCombo"));
    driverCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    driverCombo->setMinimumWidth(180);
    // A library may hold a hundred thousand drivers: a model that makes a
    // row's text only when it is shown, a list that does not measure every
    // row to lay itself out, and a width hint from the longest texts (set
    // when the rows are filled) instead of from every text.
    driverModel = new DriverChooserModel(driverCombo);
    auto* driverView = new QListView(driverCombo);
    // The list measures one row and takes its size for the others, which holds as long as no row
    // is taller than the rest.
    driverView->setUniformItemSizes(true);
    // Every font or style change lays the list out anew; in batches, that
    // costs the page's construction nothing and runs while the program waits.
    driverView->setLayoutMode(QListView::Batched);
    // A hundred thousand rows make 20 batches of 5000, with the event loop running between them.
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
    // Nothing is linked yet; onDriverChanged() enables the button as soon as a driver with an id
    // of 0 or more is picked.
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
    // A button group is no widget and no layout adopts it, so it needs the page as its parent.
    wiringGroup = new QButtonGroup(this);
    wiringGroup->setExclusive(true);
    const QString wiringStyle = themed(
        QStringLiteral("color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8pt; padding-left:4px;"));
    const QStringList wirings{QStringLiteral("Series"), QStringLiteral("Parallel"), QStringLiteral("Separate")};
    // The position in the list becomes the button's id. Putting the words in another order would
    // change what an id means: 0 is Series, 1 Parallel, 2 Separate.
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
    subsonicCombo->addItems({QStringLiteral("Off"), QStringLiteral("12 dB/oct"), QStringLiteral("24 dB/oct")});
    subsonicCombo->setToolTip(subsonicTip);
    subsonicRow->addWidget(subsonicCombo);
    subsonicFreqSpin = mkParamSpin(5, 120, 1, 1, QStringLiteral(" Hz"));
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
    // The hint has to be measured in its own font, so the style sheet is applied first, a sample
    // text put in for sizeHint() and then cleared again. Measured empty, the line would not be
    // sure to fit a real hint.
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
    // Bessel and Butterworth stay visible at the start; these three are for vented and bandpass
    // boxes.
    b4Button->hide();
    bp4Button->hide();
    bp6Button->hide();
    col1->addStretch();
    columns->addLayout(col1);

    // One line of the table from which the parameter fields are made. `member` is the address of
    // the class's field pointer, so the loop can store the new spin box there without naming the
    // field.
    struct TsRow
    {
        const char* caption;
        double min, max;
        int decimals;
        double step;
        const char* suffix;
        QDoubleSpinBox** member;
    };
    const TsRow rows[] = {
        {"fₛ:", 1, 2000, 2, 0.1, " Hz", &fsSpin},    {"Vas:", 0.01, 99999, 2, 0.1, " L", &vasSpin},
        {"Qts:", 0.01, 50, 3, 0.01, "", &qtsSpin},   {"Qes:", 0.01, 50, 3, 0.01, "", &qesSpin},
        {"Qms:", 0.01, 500, 3, 0.1, "", &qmsSpin},   {"Rₑ:", 0.01, 100, 2, 0.1, " Ω", &reSpin},
        {"mms:", 0.01, 999, 2, 0.1, " g", &mmsSpin}, {"BL:", 0.01, 200, 2, 0.1, " Tm", &blSpin},
        {"Sᵈ:", 0.1, 9999, 1, 1, " cm²", &sdSpin},
    };
    QFormLayout* col2 = mkForm(3);
    QFormLayout* col3 = mkForm(3);
    // The bound has to equal the number of table rows. Rows 0 to 3 (fₛ, Vas, Qts, Qes) go into the
    // second column and rows 4 to 8 into the third; tsSpins keeps the table's order.
    for (int k = 0; k < 9; ++k) {
        const TsRow& r = rows[k];
        QDoubleSpinBox* spin = mkParamSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix));
        *r.member = spin;
        tsSpins.append(spin);
        (k < 4 ? col2 : col3)->addRow(mkFormLabel(QString::fromUtf8(r.caption)), spin);
        // Mouse events on a spin box's text arrive at its inner line edit, so the filter is
        // installed there and not on the spin box.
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

    // From here on a change of value reaches a handler. Code that fills these fields later has to
    // mute them, as setMuted() does, where no edit is meant.
    connect(mountingCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onMountingChanged);
    connect(besselButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignBessel);
    connect(butterworthButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignB2);
    connect(b4Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignB4);
    connect(bp4Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignBP4Flat);
    connect(bp6Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignBP6Flat);
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(resetButton, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    connect(viewParamsButton, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);
    connect(driversSpin, &QSpinBox::valueChanged, this, &EnclosureWidget::onDriversCountChanged);
    // idClicked comes from clicks only: checking a radio button from code does not start the edit
    // chain. The id itself is not needed here.
    connect(wiringGroup, &QButtonGroup::idClicked, this, [this](int) { onParamChanged(); });
    connect(addedMassSpin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    connect(subsonicCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onSubsonicChanged);
    connect(subsonicFreqSpin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    for (QDoubleSpinBox* spin : std::as_const(tsSpins))
        connect(spin, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onParamChanged);
    return panel;
}
