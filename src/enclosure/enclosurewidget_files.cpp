/*
 * Moves enclosure models between the page and disk: single models and whole projects as JSON, and
 * a PDF report. Loading runs through chooseAndLoad(), which asks, reads, parses and warns; only
 * then do the slots change the model list, recalculate and refresh the page. Saving runs through
 * writeJsonFile(). savedProject keeps the document of the last project saved or loaded, and
 * comparing it with the present models tells whether there is unsaved work.
 */
#include "enclosure/enclosurewidget.h"

#include "ui/displaytext.h"
#include "ui/noscrollspinbox.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "ui/unsavedwork.h"
#include "ui/wholefile.h"
#include "data/driverdb.h"
#include "data/regularfile.h"
#include "plots/modelplots.h"
#include "plots/pdfreport.h"
#include "sim/boxmodelio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kModelFilter = QStringLiteral("Korvan Model (*.kvbox)");
const QString kProjectFilter = QStringLiteral("Korvan Project (*.kvproj)");

// Informs only: the file has already been accepted and its models are still used. An equal or
// older version passes silently.
void warnIfNewerFormat(QWidget* parent, const boxmodelio::LoadResult& result)
{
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
    // Six significant digits: 12.3456789 becomes 12.3457, and 1234567 becomes 1.23457e+06. An
    // empty unit adds no trailing space.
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
        // c.model counts from 0. A change whose model is not in the result, or has no name, is
        // shown by number instead, so index 0 reads "model 1".
        const QString name = c.model < result.models.size() ? result.models.at(c.model).name : QString();
        const QString shown = name.isEmpty() ? QStringLiteral("model %1").arg(c.model + 1)
                                             : displaytext::shownName(name);
        // All four texts go into one arg() call, so a "%2" typed into a model name is not taken
        // for a placeholder.
        lines +=
            QStringLiteral("\n• %1: %2 %3 → %4").arg(shown, c.field, withUnit(c.from, c.unit), withUnit(c.to, c.unit));
    }
    // With 15 changes, 12 are listed and the last line says 3 more.
    if (result.adjusted.size() > kChangesListed)
        lines += QStringLiteral("\n… and %1 more.").arg(result.adjusted.size() - kChangesListed);
    prompts::warning(parent, QStringLiteral("Values brought into range"),
                     QStringLiteral("These values lay outside what their fields can show and were brought into "
                                    "range:")
                         + lines);
}

// Makes a file name part of ASCII letters, digits and _ - + . only. "Box A / 20 L (B4)" becomes
// "Box_A_20_L_B4". Other letters are dropped, not transliterated, and a text with nothing left
// yields "enclosure".
QString sanitizeFilename(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral(" / "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9_\\-+.]"));
    static const QRegularExpression underscoreRuns(QStringLiteral("_+"));
    static const QRegularExpression outerUnderscores(QStringLiteral("^_+|_+$"));
    // Removal comes before the runs are collapsed, because it can create them: "a & b" is "a_&_b",
    // then "a__b", and only then "a_b".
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
    // Always returns false, so a failing step can report and leave in one statement.
    const auto fail = [&](const QString& reason) {
        prompts::critical(parent, title, QStringLiteral("Cannot write file.\n%1").arg(reason));
        return false;
    };
    // Continues where the last write stopped: if 600 of 1000 bytes were taken, the next turn
    // offers the remaining 400 from offset 600.
    for (qint64 done = 0; done < bytes.size();) {
        // A short write sets no error; the next attempt reports why.
        const qint64 n = file.device().write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as failure too; otherwise a device that takes nothing would keep the loop
        // running forever.
        if (n <= 0)
            return fail(file.errorString());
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
    // `path` is overwritten even when the function returns false, so callers use it and `result`
    // only after true.
    path = Prompts::instance()->openFileName(parent, caption, QDir::homePath(), filter);
    if (path.isEmpty())
        return false;
    const QString title = QStringLiteral("Load error");
    QByteArray bytes;
    // The size limit is handed to the read, and every status but Ok returns, so the parser sees
    // only bytes that were read successfully.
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
    // The parser is passed in as a function pointer, which lets model and project files share the
    // dialog, the read and the error messages.
    result = load(bytes);
    if (!result.ok) {
        prompts::critical(parent, title, result.error);
        return false;
    }
    // Both warnings concern a file that is accepted, so neither changes the return value.
    warnIfNewerFormat(parent, result);
    warnIfBroughtIntoRange(parent, result);
    return true;
}

} // namespace

// Suggests a name from the number of models and the makers of their stored drivers: three models
// with drivers by "beta" and "Alpha" give "3x_Alpha-beta". The count covers all models, also those
// that add no maker. Without a single maker the name is plain "enclosure", with no count.
QString EnclosureWidget::deriveProjectFileBaseName(const QList<BoxModel>& models, DriverDatabase* db)
{
    QStringList makers;
    QSet<int> seen;
    for (const BoxModel& m : models) {
        // Hand-typed drivers have no stored record, and a driver already looked up is not read
        // from the database again.
        if (m.driverId < 0 || seen.contains(m.driverId) || !db || !db->isOpen())
            continue;
        seen.insert(m.driverId);
        const DriverRecord d = db->loadDriver(m.driverId);
        // The id alone is not enough: the record must also pass linkedTo() with its make and model
        // before its maker enters the name.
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
    // Sorted so that the order of the models in the list does not change the suggested name.
    std::sort(makers.begin(), makers.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return QStringLiteral("%1x_%2").arg(QString::number(models.size()), makers.join(QLatin1Char('-')));
}

void EnclosureWidget::showFileStatus(const QString& text)
{
    statusLabel->setTextFormat(Qt::PlainText); // model and file names are the user's text
    statusLabel->setStyleSheet(
        themed(QStringLiteral("color:%ok%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    statusLabel->setText(text);
}

void EnclosureWidget::onSaveModel()
{
    if (currentIndex < 0 || currentIndex >= models.size()) {
        prompts::information(this, QStringLiteral("No model selected"),
                             QStringLiteral("Select a model from the list first."));
        return;
    }
    const BoxModel& m = models[currentIndex];
    const QString path = Prompts::instance()->saveFileName(
        this, QStringLiteral("Save Model"),
        QDir::homePath() + QLatin1Char('/') + sanitizeFilename(m.name) + QStringLiteral(".kvbox"), kModelFilter);
    // An empty path means the dialog was cancelled, which needs no message.
    if (path.isEmpty())
        return;
    // savedProject is not touched here: a model saved on its own still counts as unsaved until the
    // project is saved.
    if (!writeJsonFile(this, path, boxmodelio::kvboxDocument(m)))
        return;
    showFileStatus(QStringLiteral("Saved: ") + QFileInfo(path).fileName());
}

void EnclosureWidget::onLoadModel()
{
    QString path;
    boxmodelio::LoadResult result;
    if (!chooseAndLoad(this, QStringLiteral("Load Model"), kModelFilter, &boxmodelio::loadKvbox, path, result))
        return;
    if (result.models.isEmpty())
        return; // an accepted model file always holds one model
    BoxModel m = result.models.first();
    // The colour from the file gives way to the page's next one.
    m.color = nextColor();
    models.append(m);
    currentIndex = models.size() - 1;
    // Runs before the fields are loaded, since loadModelIntoFields() shows the results held in the
    // model. currentIndex already points at the new last entry.
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
    showFileStatus(QStringLiteral("Loaded: ") + displaytext::shownName(m.name));
}

// Compares whole documents instead of keeping a changed flag, so a volume edited from 20 to 25 and
// back to 20 is not reported. An empty list never counts as unsaved, even after models were
// removed.
bool EnclosureWidget::hasUnsavedModels() const
{
    return !models.isEmpty() && boxmodelio::kvprojDocument(models) != savedProject;
}

bool EnclosureWidget::confirmUnsavedModels()
{
    if (!hasUnsavedModels())
        return true;
    switch (unsavedwork::askSave(
        this, QStringLiteral("The enclosure models have changes that have not been saved as a project. Save them?"))) {
    // Cancelling the file dialog or a failed write makes saveProject() return false, so the caller
    // stops and the models stay.
    case unsavedwork::Answer::Save: return saveProject();
    case unsavedwork::Answer::Discard: return true;
    case unsavedwork::Answer::Cancel: break;
    }
    return false;
}

void EnclosureWidget::onSaveProject()
{
    saveProject();
}

// Returns true only once the file is written; confirmUnsavedModels() relies on that before it lets
// models be discarded.
bool EnclosureWidget::saveProject()
{
    if (models.isEmpty()) {
        prompts::information(this, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    const QString path = Prompts::instance()->saveFileName(
        this, QStringLiteral("Save Project"),
        QDir::homePath() + QLatin1Char('/') + deriveProjectFileBaseName(models, db) + QStringLiteral(".kvproj"),
        kProjectFilter);
    if (path.isEmpty())
        return false;
    const QJsonObject document = boxmodelio::kvprojDocument(models);
    if (!writeJsonFile(this, path, document))
        return false;
    // Set only after a successful write and from the very document written, so a failed save
    // leaves the models marked as unsaved.
    savedProject = document;
    showFileStatus(QStringLiteral("Project saved: ") + QFileInfo(path).fileName());
    return true;
}

void EnclosureWidget::onLoadProject()
{
    // Asked before the file is chosen, because loading replaces the whole list instead of adding
    // to it.
    if (!confirmUnsavedModels())
        return;
    QString path;
    boxmodelio::LoadResult result;
    if (!chooseAndLoad(this, QStringLiteral("Load Project"), kProjectFilter, &boxmodelio::loadKvproj, path, result))
        return;
    // Reached only with an accepted file; a cancelled or failed load leaves the present models in
    // place.
    models = result.models;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    for (int i = 0; i < models.size(); ++i) {
        // A palette colour saved in the other theme would all but vanish on
        // this one's plot; a colour the user picked stays as saved.
        if (!models[i].color.isValid())
            models[i].color = palette.isEmpty() ? QColor(QStringLiteral("#D97706")) : palette[i % palette.size()];
        else
            models[i].color = Theme::instance()->followingCurveColor(models[i].color);
    }
    // Set before the loop below, because recalculate() compares against it to decide whose results
    // go on the page. An empty project gets -1, which leads to clearFields().
    currentIndex = models.isEmpty() ? -1 : 0;
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
    updateModelList();
    if (currentIndex >= 0)
        loadModelIntoFields(0);
    else
        clearFields();
    updatePlot();
    // Taken from the models as they stand now, with their colours settled, not from the file.
    // Otherwise a recoloured project would count as changed right after loading.
    savedProject = boxmodelio::kvprojDocument(models);
    showFileStatus(QStringLiteral("Project loaded: ") + QFileInfo(path).fileName());
}

void EnclosureWidget::onExportPdf()
{
    if (models.isEmpty()) {
        prompts::information(this, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.title = deriveProjectFileBaseName(models, db);
    // Every model goes into the report, whichever one is current.
    for (int i = 0; i < models.size(); ++i)
        options.modelIndices.append(i);
    // The SPL header's controls: its spin box sits where the SPL plot is among
    // the power plots, its radio leads the radio list.
    const int splSpin = powerPlots().indexOf(static_cast<PlotBase*>(responsePlot));
    // Without a matching plot or spin box the report falls back to 1 W; indexOf() gives -1 when
    // the plot is not in the list.
    options.powerW = splSpin >= 0 && splSpin < powerSpins.size() ? powerSpins[splSpin]->value() : 1.0;
    options.perDriverMode = !perDriverRadios.isEmpty() && perDriverRadios.first()->isChecked();
    PdfReport::exportToFile(this, models, options, db);
}
