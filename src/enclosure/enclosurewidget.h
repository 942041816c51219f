#pragma once

#include "enclosure/modelset.h"
#include "enclosure/paramwarnings.h"

#include "ui/plotrangesettings.h"

#include <QList>
#include <QWidget>

class AlignmentCommands;
class ChambersPanel;
class DriverDatabase;
class DriverPanel;
class FileCommands;
class ModelListPanel;
class PlotArea;
class PortPanel;
class QTabWidget;

// The enclosure page: a list of enclosure models, each for a stored or a
// hand-typed driver, one of them shown in the DRIVER / CHAMBERS / PORT tabs,
// every visible one drawn in the six response plots.
class EnclosureWidget : public QWidget
{
    Q_OBJECT

public:
    // Keeps `db` (not owned; may be null or closed) and builds the page.
    explicit EnclosureWidget(DriverDatabase* db, QWidget* parent = nullptr);
    ~EnclosureWidget() override;

    // Refills the driver chooser from the database (only drivers with Qts and
    // Vas); a closed database leaves only the manual row. Models are untouched.
    void refreshDriverList();
    // Appends a model for a stored driver and makes it current; ignores a
    // driver that cannot be used and a null or closed database.
    void addDriverModel(int driverId);
    // c in m/s; anything but a finite positive number is ignored. Recalculates
    // every model.
    void setSpeedOfSound(double c);
    void setPlotRanges(const PlotRangeSettings& ranges);
    PlotRangeSettings plotRanges() const;

    // The model, project and report files: whether models were added or
    // changed since the last project save or load.
    bool hasUnsavedModels() const;
    // Before the models are thrown away: offers Save, Discard and Cancel when
    // there are unsaved ones; true when the caller may go ahead (nothing
    // unsaved, discarded, or saved as a project).
    bool confirmUnsavedModels();

signals:
    void editDriverRequested(int id);

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onModelSelected(int row);
    void onDriverChanged(int index);
    void onResetToDriver();
    void onParamChanged();
    void onEncTypeChanged(int type);
    // Save Project, by name for whoever drives the page from outside.
    void onSaveProject();

private:
    // Layout.
    void buildUi();
    QWidget* buildLeftPanel();

    // Model list and driver selection.
    void refreshAutoName(int i);
    // The list and the tabs that need a model follow the set.
    void updateModelList();
    // The chain after the list removed the current model.
    void onModelRemoved();

    // Recalculation and plot update.
    void recalculate(int i);
    void updatePlot();

    // Fields.
    void loadModelIntoFields(int index);
    void clearFields();

    // The binding of the fields to the current model.
    void showAddedModel(bool recalc);
    void applyTypePresentation(int type);
    void applyTypeTabs(int type);

    // The model, project and report files and their status line.
    FileCommands* files = nullptr;
    // The chain after a file brought one model, or a whole project, in.
    void showLoadedModel();
    void showLoadedProject();

    DriverDatabase* db = nullptr;
    ModelSet set;
    // The page's own code reads the set under these names.
    QList<BoxModel>& models = set.models;
    int& currentIndex = set.current;
    bool loading = false;
    // The library changed while the page was hidden.
    bool driversStale = false;

    // Left panel.
    ModelListPanel* modelPanel = nullptr;
    ParamWarnings warnings{&set};

    // The six plots, their tabs and headers.
    PlotArea* plots = nullptr;

    // DRIVER tab.
    DriverPanel* driverPanel = nullptr;

    // CHAMBERS tab.
    ChambersPanel* chambersPanel = nullptr;

    // PORT tab.
    PortPanel* portPanel = nullptr;

    QTabWidget* paramTabs = nullptr;

    // The alignment buttons' commands.
    AlignmentCommands* alignments = nullptr;

    friend class TestEnclosurePort; // drives the calculator on hand-built models
};
