/*
 * Saves and loads single models and whole projects as JSON, and starts the PDF export, all on the
 * ModelSet passed to the constructor. Loading goes through chooseAndLoad(), which reads, parses
 * and warns before the set is changed; saving goes through writeJsonFile(). savedProject keeps the
 * document of the last project saved or loaded, and comparing it with a freshly built one reveals
 * unsaved changes. A load updates the models and the current index first and emits its signal
 * afterwards, so receivers find the set complete.
 */
#include "enclosure/filecommands.h"

#include "enclosure/enclosurefactories.h"
#include "enclosure/modelset.h"

#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "ui/unsavedwork.h"
#include "ui/wholefile.h"
#include "data/driverdb.h"
#include "data/regularfile.h"
#include "plots/pdfreport.h"
#include "sim/boxmodelio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kFilesTitleStyle =
    "font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; color:%accent%;"
    "letter-spacing:2px; padding:2px 0 4px 0;";

QPushButton* mkFileButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(
        themed(QStringLiteral("QPushButton{background:transparent;color:%text2%;border:1px solid %border%;"
                              "border-radius:0px;padding:5px 10px;font-size:8pt;text-align:left;}QPushButton:hover{"
                              "border-color:%accent%;color:%text%;}QPushButton:pressed{background:%input%;}")));
    return button;
}

const QString kModelFilter = QStringLiteral("Korvan Model (*.kvbox)");
const QString kProjectFilter = QStringLiteral("Korvan Project (*.kvproj)");

void warnIfNewerFormat(QWidget* parent, const boxmodelio::LoadResult& result)
{
    // An older or equal version passes silently. A newer one has already loaded by now, so this
    // only informs and stops nothing.
    if (result.version <= boxmodelio::kFormatVersion)
        return;
    prompts::warning(parent, QStringLiteral("Newer file format"),
                     QStringLiteral("This file was saved by a newer Korvan (format v%1; this build reads v%2). "
                                    "Unknown settings were ignored.")
                         .arg(result.version)
                         .arg(boxmodelio::kFormatVersion));
}

// Only the first lines are listed: a project of broken models would
// otherwise make a box taller than the screen.
constexpr int kChangesListed = 12;

QString withUnit(double value, const QString& unit)
{
    // Six significant digits without trailing zeros: 12.3456789 becomes "12.3457" and 0.50 becomes
    // "0.5".
    const QString number = QString::number(value, 'g', 6);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

void warnIfBroughtIntoRange(QWidget* parent, const boxmodelio::LoadResult& result)
{
    if (result.adjusted.isEmpty())
        return;
    QString lines;
    for (int i = 0; i < std::min<int>(int(result.adjusted.size()), kChangesListed); ++i) {
        const boxmodelio::RangeChange& c = result.adjusted.at(i);
        // An index past the end of the list yields an empty name, and the line then falls back to
        // a number counted from one: index 0 reads "model 1".
        const QString name = c.model < result.models.size() ? result.models.at(c.model).name : QString();
        const QString shown = name.isEmpty() ? QStringLiteral("model %1").arg(c.model + 1)
                                             : displaytext::shownName(name);
        // Passing the four texts in one arg() call fills the places together, so a "%2" inside a
        // model name is not taken for a place marker.
        lines +=
            QStringLiteral("\n• %1: %2 %3 → %4").arg(shown, c.field, withUnit(c.from, c.unit), withUnit(c.to, c.unit));
    }
    // With 15 changes, 12 are listed and this line reports 3 more.
    if (result.adjusted.size() > kChangesListed)
        lines += QStringLiteral("\n… and %1 more.").arg(result.adjusted.size() - kChangesListed);
    prompts::warning(parent, QStringLiteral("Values brought into range"),
                     QStringLiteral("These values lay outside what their fields can show and were brought into "
                                    "range:")
                         + lines);
}

// Turns free text into a file name without a path separator: "Box / 2 (new)" becomes "Box_2
// (new)", then "Box_2_(new)", then "Box_2_new". Text with no usable character, such as a name
// wholly in another script, ends as "enclosure".
QString sanitizeFilename(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral(" / "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9_\\-+.]"));
    static const QRegularExpression underscoreRuns(QStringLiteral("_+"));
    static const QRegularExpression outerUnderscores(QStringLiteral("^_+|_+$"));
    // Removal has to come before the runs are joined, because it creates new ones: "A & B" is
    // "A_&_B", then "A__B", and only then "A_B".
    s.remove(disallowed);
    s.replace(underscoreRuns, QStringLiteral("_"));
    s.remove(outerUnderscores);
    return s.isEmpty() ? QStringLiteral("enclosure") : s;
}

// The document goes to a temporary file beside the target that replaces it
// only once it is complete, so a full disk never leaves a cut-off file in
// place of an older good one, and a failed write is reported as such.
// Unbuffered, because a buffered flush drops a short write without an error.
bool writeJsonFile(QWidget* parent, const QString& path, const QJsonObject& document)
{
    const QString title = QStringLiteral("Save error");
    WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        prompts::critical(parent, title, QStringLiteral("Cannot open file for writing."));
        return false;
    }
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Reports the reason and returns false, so that each failing step below can leave with a
    // single return.
    const auto fail = [&](const QString& reason) {
        prompts::critical(parent, title, QStringLiteral("Cannot write file.\n%1").arg(reason));
        return false;
    };
    for (qint64 done = 0; done < bytes.size();) {
        // A short write sets no error; the next attempt reports why.
        const qint64 n = file.device().write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(file.errorString());
        // Moves on by what was accepted: if 600 of 1000 bytes went out, the next round offers the
        // remaining 400.
        done += n;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Asks for a file and loads it; false (after saying why) when the user
// cancelled or the file cannot be used.
bool chooseAndLoad(QWidget* parent, const QString& caption, const QString& filter,
                   boxmodelio::LoadResult (*load)(const QByteArray&), QString& path, boxmodelio::LoadResult& result)
{
    // An empty path means the user cancelled, which needs no message. Callers may use path and
    // result only when this function returns true, as both can be partly filled on failure.
    path = Prompts::instance()->openFileName(parent, caption, QDir::homePath(), filter);
    if (path.isEmpty())
        return false;
    const QString title = QStringLiteral("Load error");
    QByteArray bytes;
    // The size limit applies while reading, so an oversized file is refused before the parser sees
    // it.
    switch (regularfile::read(path, boxmodelio::kMaxFileBytes, bytes)) {
    case regularfile::ReadStatus::Ok: break;
    case regularfile::ReadStatus::CannotOpen:
        prompts::critical(parent, title, QStringLiteral("Cannot open file."));
        return false;
    case regularfile::ReadStatus::NotRegular:
        prompts::critical(parent, title,
                          QStringLiteral("Cannot open file: it is not a regular file but a pipe, a device or a "
                                         "folder."));
        return false;
    case regularfile::ReadStatus::TooLarge:
        prompts::critical(parent, title,
                          QStringLiteral("Cannot open file: it is larger than %1 MiB, more than any model or "
                                         "project file holds.")
                              .arg(boxmodelio::kMaxFileBytes / (1024 * 1024)));
        return false;
    }
    result = load(bytes);
    if (!result.ok) {
        prompts::critical(parent, title, result.error);
        return false;
    }
    // Both warnings appear while the caller's set is still unchanged. They don't cancel the load,
    // and the models in result already carry the adjusted values.
    warnIfNewerFormat(parent, result);
    warnIfBroughtIntoRange(parent, result);
    return true;
}

} // namespace

// The page serves twice: as QObject parent it deletes this object along with itself, and it is the
// parent window for the prompts.
FileCommands::FileCommands(ModelSet* set, DriverDatabase* db, QWidget* page)
    : QObject(page)
    , set(set)
    , db(db)
    , page(page)
{
    // Created without a parent; the buttons get one when the layout given to addButtonsTo()
    // belongs to a widget.
    saveModelButton = mkFileButton(QStringLiteral("Save Model  ·  .kvbox"));
    loadModelButton = mkFileButton(QStringLiteral("Load Model  ·  .kvbox"));
    saveProjectButton = mkFileButton(QStringLiteral("Save Project  ·  .kvproj"));
    loadProjectButton = mkFileButton(QStringLiteral("Load Project  ·  .kvproj"));
    exportPdfButton = mkFileButton(QStringLiteral("Export PDF  ·  .pdf"));
    exportPdfButton->setToolTip(QStringLiteral("Export the current project as a PDF report"));

    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("encStatus"));
    statusLabel->setWordWrap(true);
    statusLabel->setStyleSheet(
        themed(QStringLiteral("color:%error%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    // Room for three lines from the start, and no say in the panel's width
    // (a long file name is one word): a message must not move the panel.
    statusLabel->ensurePolished();
    statusLabel->setFixedHeight(3 * statusLabel->fontMetrics().lineSpacing() + 4);
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(saveModelButton, &QPushButton::clicked, this, &FileCommands::saveModel);
    connect(loadModelButton, &QPushButton::clicked, this, &FileCommands::loadModel);
    // The bool that saveProject() returns is meant for confirmUnsavedModels(); a click ignores it.
    connect(saveProjectButton, &QPushButton::clicked, this, &FileCommands::saveProject);
    connect(loadProjectButton, &QPushButton::clicked, this, &FileCommands::loadProject);
    connect(exportPdfButton, &QPushButton::clicked, this, &FileCommands::exportPdf);
}

void FileCommands::addButtonsTo(QVBoxLayout* layout)
{
    layout->addWidget(encui::mkSeparator());
    layout->addWidget(encui::mkTitle(QStringLiteral("FILES"), kFilesTitleStyle));
    layout->addWidget(saveModelButton);
    layout->addWidget(loadModelButton);
    layout->addWidget(encui::mkSeparator());
    layout->addWidget(saveProjectButton);
    layout->addWidget(loadProjectButton);
    layout->addWidget(exportPdfButton);
}

// Suggests a file name from the model count and the makers of the linked drivers: three models
// with drivers by "Beta" and "alpha" give "3x_alpha-Beta". The count covers all models, including
// those without a driver. With no maker found, or no open database, the name is plain "enclosure".
QString FileCommands::projectBaseName(const QList<BoxModel>& models, DriverDatabase* db)
{
    QStringList makers;
    QSet<int> seen;
    for (const BoxModel& m : models) {
        // Remembering the ids spares a second database read when several models share a driver.
        // The null test on db must stand before isOpen().
        if (m.driverId < 0 || seen.contains(m.driverId) || !db || !db->isOpen())
            continue;
        seen.insert(m.driverId);
        const DriverRecord d = db->loadDriver(m.driverId);
        if (d.make.isEmpty() || !linkedTo(m, d.make, d.model))
            continue;
        // "-" joins the makers, so it may not appear inside one.
        const QString maker = sanitizeFilename(d.make).replace(QLatin1Char('-'), QLatin1Char('_'));
        // Spellings that differ only in case count as one maker, and the first one met is kept.
        if (!makers.contains(maker, Qt::CaseInsensitive))
            makers.append(maker);
    }
    if (makers.isEmpty())
        return QStringLiteral("enclosure");
    // Sorting makes the order of the makers independent of the order of the models in the list.
    std::sort(makers.begin(), makers.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return QStringLiteral("%1x_%2").arg(QString::number(models.size()), makers.join(QLatin1Char('-')));
}

void FileCommands::showStatus(const QString& text)
{
    statusLabel->setTextFormat(Qt::PlainText); // model and file names are the user's text
    // Replaces the error colour set at the start but keeps the font, because the fixed height of
    // the label was measured with it.
    statusLabel->setStyleSheet(
        themed(QStringLiteral("color:%ok%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    statusLabel->setText(text);
}

void FileCommands::saveModel()
{
    // The index is -1 when the set is empty, as after loading a project without models, so it is
    // checked before use.
    if (set->current < 0 || set->current >= set->models.size()) {
        prompts::information(page, QStringLiteral("No model selected"),
                             QStringLiteral("Select a model from the list first."));
        return;
    }
    const BoxModel& m = set->models[set->current];
    const QString path = Prompts::instance()->saveFileName(
        page, QStringLiteral("Save Model"),
        QDir::homePath() + QLatin1Char('/') + sanitizeFilename(m.name) + QStringLiteral(".kvbox"), kModelFilter);
    if (path.isEmpty())
        return;
    if (!writeJsonFile(page, path, boxmodelio::kvboxDocument(m)))
        return;
    // savedProject stays as it was: saving one model does not save the project, and
    // hasUnsavedModels() goes on reporting its changes.
    showStatus(QStringLiteral("Saved: ") + QFileInfo(path).fileName());
}

void FileCommands::loadModel()
{
    QString path;
    boxmodelio::LoadResult result;
    if (!chooseAndLoad(page, QStringLiteral("Load Model"), kModelFilter, &boxmodelio::loadKvbox, path, result))
        return;
    if (result.models.isEmpty())
        return; // an accepted model file always holds one model
    BoxModel m = result.models.first();
    // The colour stored in the file is replaced by the set's next one, requested before the model
    // joins the list.
    m.color = set->nextColor();
    set->models.append(m);
    // Selects the new model before the signal goes out, so that receivers already find it as the
    // current one.
    set->current = set->models.size() - 1;
    emit modelLoaded();
    showStatus(QStringLiteral("Loaded: ") + displaytext::shownName(m.name));
}

bool FileCommands::hasUnsavedModels() const
{
    // Compares content instead of tracking edits, so a change that is undone no longer counts. The
    // document is built from the models alone, which means that a different selection is no
    // change. An empty set has nothing to lose and never counts as unsaved.
    return !set->models.isEmpty() && boxmodelio::kvprojDocument(set->models) != savedProject;
}

// True means the caller may go ahead and replace or drop the models.
bool FileCommands::confirmUnsavedModels()
{
    if (!hasUnsavedModels())
        return true;
    switch (unsavedwork::askSave(
        page, QStringLiteral("The enclosure models have changes that have not been saved as a project. Save them?"))) {
    // A save that fails, or whose file dialog is cancelled, returns false and so stops the
    // caller's action as well; the models are not lost.
    case unsavedwork::Answer::Save: return saveProject();
    case unsavedwork::Answer::Discard: return true;
    case unsavedwork::Answer::Cancel: break;
    }
    return false;
}

bool FileCommands::saveProject()
{
    if (set->models.isEmpty()) {
        prompts::information(page, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    const QString path = Prompts::instance()->saveFileName(
        page, QStringLiteral("Save Project"),
        QDir::homePath() + QLatin1Char('/') + projectBaseName(set->models, db) + QStringLiteral(".kvproj"),
        kProjectFilter);
    if (path.isEmpty())
        return false;
    // Built once and used twice, so the remembered document is exactly the one that was written.
    const QJsonObject document = boxmodelio::kvprojDocument(set->models);
    if (!writeJsonFile(page, path, document))
        return false;
    // Only after the write succeeded. Set any earlier, a failed save would make the changes look
    // saved and the next load would drop them without asking.
    savedProject = document;
    showStatus(QStringLiteral("Project saved: ") + QFileInfo(path).fileName());
    return true;
}

void FileCommands::loadProject()
{
    // Loading replaces the whole list, so the question comes before the file dialog opens.
    if (!confirmUnsavedModels())
        return;
    QString path;
    boxmodelio::LoadResult result;
    if (!chooseAndLoad(page, QStringLiteral("Load Project"), kProjectFilter, &boxmodelio::loadKvproj, path, result))
        return;
    // The old models stay in place up to here; a cancelled or failed load leaves the set as it
    // was.
    set->models = result.models;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    for (int i = 0; i < set->models.size(); ++i) {
        // A palette colour saved in the other theme would all but vanish on
        // this one's plot; a colour the user picked stays as saved.
        if (!set->models[i].color.isValid())
            set->models[i].color = palette.isEmpty() ? QColor(QStringLiteral("#D97706")) : palette[i % palette.size()];
        else
            set->models[i].color = Theme::instance()->followingCurveColor(set->models[i].color);
    }
    set->current = set->models.isEmpty() ? -1 : 0;
    emit projectLoaded();
    // Built anew from the set rather than taken from the file, because the loop above may have
    // changed colours. Taking it after the signal also includes whatever the receivers altered in
    // the models; otherwise a project just opened could count as unsaved.
    savedProject = boxmodelio::kvprojDocument(set->models);
    showStatus(QStringLiteral("Project loaded: ") + QFileInfo(path).fileName());
}

void FileCommands::exportPdf()
{
    if (set->models.isEmpty()) {
        prompts::information(page, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.title = projectBaseName(set->models, db);
    // The report covers every model in the set, not just the current one.
    for (int i = 0; i < set->models.size(); ++i)
        options.modelIndices.append(i);
    // An optional hook, tested because calling an empty one would fail. It runs last and so finds
    // the title and the model list already filled in.
    if (fillPlotSettings)
        fillPlotSettings(options);
    PdfReport::exportToFile(page, set->models, options, db);
}
