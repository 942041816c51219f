#include "enclosure/enclosurewidget.h"

#include "enclosure/driverpanel.h"
#include "enclosure/filecommands.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/plotarea.h"

#include "ui/theme.h"
#include "data/driverdb.h"
#include "plots/pdfreport.h"

#include <QKeySequence>
#include <QShortcut>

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
    connect(modelPanel, &ModelListPanel::listChanged, this, &EnclosureWidget::onModelListChanged);
    buildUi();
    connectFieldMirrors();
    // Inside a window the chooser is filled when the window asks, after its
    // first paint: reading a large library takes a while, and the chooser is
    // of no use before a model exists. A page on its own fills it at once.
    if (parent)
        driverPanel->emptyDriverList();
    else
        refreshDriverList();
    plots->refreshCabin();
    if (db)
        connect(db->notifier(), &LibraryNotifier::libraryChanged, this, &EnclosureWidget::refreshDriverList);

    paletteShown = Theme::instance()->curvePalette();
    connect(Theme::instance(), &Theme::themeChanged, this, &EnclosureWidget::followThemePalette);

    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, files, &FileCommands::saveProject);
    auto* open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QShortcut::activated, files, &FileCommands::loadProject);
}

EnclosureWidget::~EnclosureWidget() = default;

QString EnclosureWidget::deriveProjectFileBaseName(const QList<BoxModel>& models, DriverDatabase* db)
{
    return FileCommands::projectBaseName(models, db);
}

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

void EnclosureWidget::followThemePalette()
{
    // A dark-theme curve colour on the light plot (or the other way round)
    // can all but vanish; a colour of the user's own choosing stays.
    const QList<QColor> now = Theme::instance()->curvePalette();
    bool changed = false;
    for (BoxModel& m : models) {
        const qsizetype k = paletteShown.indexOf(m.color);
        if (k >= 0 && k < now.size() && m.color != now[k]) {
            m.color = now[k];
            changed = true;
        }
    }
    paletteShown = now;
    if (changed) {
        updateModelList();
        updatePlot();
    }
}
