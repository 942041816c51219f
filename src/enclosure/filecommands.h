#pragma once

#include "sim/boxmodel.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>

class DriverDatabase;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct ModelSet;
struct PdfReportOptions;

// The FILES commands of the enclosure page: a model file, a project file and
// the PDF report, with the status line that says what they did.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    // Builds the buttons and the status line; `page` parents every question
    // and file chooser. `set` and `db` are not owned; `db` may be null.
    FileCommands(ModelSet* set, DriverDatabase* db, QWidget* page);

    // The FILES title and its buttons, appended to the page's left column.
    void addButtonsTo(QVBoxLayout* layout);
    QLabel* statusLine() const { return statusLabel; }

    // Base name of a project file and of a report: the model count and the
    // makers of the stored drivers, or "enclosure" when no maker is known.
    static QString projectBaseName(const QList<BoxModel>& models, DriverDatabase* db);
    bool hasUnsavedModels() const;
    bool confirmUnsavedModels();

    // The report's power and per-driver mode, as the plot headers show them.
    std::function<void(PdfReportOptions&)> fillPlotSettings;

    void saveModel();
    void loadModel();
    // False when cancelled or failed.
    bool saveProject();
    void loadProject();
    void exportPdf();

signals:
    // A model file was appended to the set and made current.
    void modelLoaded();
    // A project took the place of every model.
    void projectLoaded();

private:
    void showStatus(const QString& text);

    ModelSet* set = nullptr;
    DriverDatabase* db = nullptr;
    QWidget* page = nullptr;
    // The project document of the models as last saved or loaded.
    QJsonObject savedProject;

    QPushButton* saveModelButton = nullptr;
    QPushButton* loadModelButton = nullptr;
    QPushButton* saveProjectButton = nullptr;
    QPushButton* loadProjectButton = nullptr;
    QPushButton* exportPdfButton = nullptr;
    QLabel* statusLabel = nullptr;
};
