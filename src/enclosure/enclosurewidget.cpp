#include "enclosure/enclosurewidget.h"

#include "enclosure/alignmentcommands.h"
#include "enclosure/chamberspanel.h"
#include "enclosure/driverpanel.h"
#include "enclosure/enclosurefactories.h"
#include "enclosure/filecommands.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/plotarea.h"
#include "enclosure/portpanel.h"

#include "ui/noscrollintspinbox.h"
#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "ui/wheelwhenfocusedspinbox.h"
#include "data/driverdb.h"
#include "plots/pdfreport.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

EnclosureWidget::EnclosureWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , db(db)
{
    files = new FileCommands(&set, db, this);
    files->fillPlotSettings = [this](PdfReportOptions& options) { plots->fillReportPower(options); };
    connect(files, &FileCommands::modelLoaded, this, &EnclosureWidget::showLoadedModel);
    connect(files, &FileCommands::projectLoaded, this, &EnclosureWidget::showLoadedProject);
    modelPanel = new ModelListPanel(&set, this);
    connect(modelPanel, &ModelListPanel::rowSelected, this, &EnclosureWidget::onModelSelected);
    connect(modelPanel, &ModelListPanel::modelAdded, this, &EnclosureWidget::showAddedModel);
    connect(modelPanel, &ModelListPanel::modelRemoved, this, &EnclosureWidget::onModelRemoved);
    // Names, colours, visibility or order: nothing to recompute.
    connect(modelPanel, &ModelListPanel::listChanged, this, [this] {
        updateModelList();
        updatePlot();
    });
    buildUi();
    chambersPanel->connectTuningEdits();
    // Inside a window the chooser is filled when the window asks, after its
    // first paint: reading a large library takes a while, and the chooser is
    // of no use before a model exists. A page on its own fills it at once.
    if (parent)
        driverPanel->emptyDriverList();
    else
        refreshDriverList();
    plots->refreshCabin();
    // A hidden page refills its chooser when it is shown again: after an
    // import of a whole library the refill would only hold memory and time.
    if (db)
        connect(db->notifier(), &LibraryNotifier::libraryChanged, this, [this] {
            if (isVisible())
                refreshDriverList();
            else
                driversStale = true;
        });

    connect(Theme::instance(), &Theme::themeChanged, modelPanel, &ModelListPanel::followThemePalette);

    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, files, &FileCommands::saveProject);
    auto* open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QShortcut::activated, files, &FileCommands::loadProject);
}

EnclosureWidget::~EnclosureWidget() = default;

void EnclosureWidget::onSaveProject()
{
    files->saveProject();
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings& ranges)
{
    plots->setPlotRanges(ranges);
}

PlotRangeSettings EnclosureWidget::plotRanges() const
{
    return plots->plotRanges();
}

bool EnclosureWidget::hasUnsavedModels() const
{
    return files->hasUnsavedModels();
}

bool EnclosureWidget::confirmUnsavedModels()
{
    return files->confirmUnsavedModels();
}

namespace {

// Spin boxes and combo boxes of one height, whatever their style sheets say.
void unifyInputs(QWidget* w)
{
    if (!w)
        return;
    for (QAbstractSpinBox* spin : w->findChildren<QAbstractSpinBox*>())
        spin->setFixedHeight(26);
    for (QComboBox* combo : w->findChildren<QComboBox*>())
        combo->setFixedHeight(26);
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

void keepChildrenOpen(QSplitter* splitter)
{
    // isCollapsible() answers per widget, so each one is set as well.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setCollapsible(i, false);
}

} // namespace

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

    // Every tab's edits start the recompute chain.
    driverPanel = new DriverPanel(db, this);
    connect(driverPanel, &DriverPanel::edited, this, &EnclosureWidget::onParamChanged);
    connect(driverPanel, &DriverPanel::driverChosen, this, &EnclosureWidget::onDriverChanged);
    connect(driverPanel, &DriverPanel::resetRequested, this, &EnclosureWidget::onResetToDriver);
    connect(driverPanel, &DriverPanel::viewParamsRequested, this,
            [this] { driverPanel->showDriverParams(set.currentModel()); });
    connect(driverPanel, &DriverPanel::editDriverRequested, this, &EnclosureWidget::editDriverRequested);
    chambersPanel = new ChambersPanel;
    connect(chambersPanel, &ChambersPanel::edited, this, &EnclosureWidget::onParamChanged);
    connect(chambersPanel, &ChambersPanel::typeChosen, this, &EnclosureWidget::onEncTypeChanged);
    portPanel = new PortPanel(&set, chambersPanel->tunings());
    connect(portPanel, &PortPanel::edited, this, &EnclosureWidget::onParamChanged);
    // The alignment buttons sit on the DRIVER tab; their commands write the
    // chambers and the ports.
    alignments = new AlignmentCommands(&set, chambersPanel, portPanel, this);
    connect(driverPanel, &DriverPanel::besselRequested, alignments, &AlignmentCommands::bessel);
    connect(driverPanel, &DriverPanel::butterworthRequested, alignments, &AlignmentCommands::butterworth);
    connect(driverPanel, &DriverPanel::b4Requested, alignments, &AlignmentCommands::b4Vented);
    connect(driverPanel, &DriverPanel::bp4Requested, alignments, &AlignmentCommands::bp4Flat);
    connect(driverPanel, &DriverPanel::bp6Requested, alignments, &AlignmentCommands::bp6Flat);
    // The tail all five alignments share.
    connect(alignments, &AlignmentCommands::aligned, this, [this] {
        refreshAutoName(currentIndex);
        portPanel->updatePortLength();
        recalculate(currentIndex);
        updateModelList();
        updatePlot();
    });

    QWidget* frontSection = portPanel->frontSection();

    unifyInputs(driverPanel);
    unifyInputs(chambersPanel);
    unifyInputs(portPanel);
    unifyInputs(frontSection);
    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->setMinimumHeight(160);
    inner->addWidget(paramTabs);
    paramTabs->addTab(encui::mkScroll(driverPanel), QStringLiteral("DRIVER"));
    paramTabs->addTab(encui::mkScroll(chambersPanel), QStringLiteral("CHAMBERS"));
    paramTabs->addTab(encui::mkScroll(portPanel), QStringLiteral("PORT"));

    inner->setStretchFactor(0, 4);
    inner->setStretchFactor(1, 0);
    keepChildrenOpen(inner);
    inner->setSizes({540, 380});

    // The model list takes a share of a wider window, up to its maximum.
    outer->setStretchFactor(0, 1);
    outer->setStretchFactor(1, 5);
    keepChildrenOpen(outer);
    outer->setSizes({200, 900});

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
    warnings.addTo(layout);

    return panel;
}

void EnclosureWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (driversStale)
        refreshDriverList();
}
