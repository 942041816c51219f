/*
 * Drives the enclosure page's file commands with scripted prompts and checks what was asked,
 * shown, plotted and written to disk. The setup step fills a temporary folder and a driver
 * database that the tests then share; tests that need a page build their own, so models do not
 * leak from one to the next. The usual path is to write a document, queue the answers, click a
 * button by its text, then read the recorded prompts, the plot's model list and the status line.
 * Answers must be queued before the click, because the command has run to its end when the click
 * returns. Small local functions do the finding and filtering, and the data functions feed rows to
 * the tests of the same name.
 */
#include "ui/theme.h"
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/filecommands.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "sim/boxmodelio.h"
#include "support/modaldialog.h"
#include "support/pathprompts.h"
#include "support/testmain.h"
#include "support/unsavedquestion.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QDoubleSpinBox>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// click() finds a button by its exact text, so these must match the page character for character,
// double spaces included. The data rows also carry them, and some tests compare against them to
// tell a model command from a project one.
const QString kSaveModel = QStringLiteral("Save Model  ·  .kvbox");
const QString kLoadModel = QStringLiteral("Load Model  ·  .kvbox");
const QString kSaveProject = QStringLiteral("Save Project  ·  .kvproj");
const QString kLoadProject = QStringLiteral("Load Project  ·  .kvproj");
const QString kExportPdf = QStringLiteral("Export PDF  ·  .pdf");

// The drivers differ in make and model name alone. projectRoundTrip relies on that: it expects the
// same sensitivity and f₋₃ from two of them. The id is not set here; initTestCase reads it once
// the record has been saved.
DriverRecord driver(const QString& make, const QString& model)
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.fs = 32;
    d.Qts = 0.4;
    d.Qes = 0.45;
    d.Qms = 3.6;
    d.Vas = 0.05;
    d.Re = 6.0;
    d.mms = 0.040;
    d.BL = 10.0;
    d.Sd = 0.05;
    return d;
}

// A hand-entered vented design, as a model file would hold it.
BoxModel manualModel(const QString& name, const QColor& color = QColor())
{
    // No driver is set, which makes this a design that stands without the database. The suffixes
    // give the units: 60 L, 90 g, 330 cm².
    BoxModel m;
    m.name = name;
    // Tests compare the name after a save or load, so it is marked as given, not automatic.
    m.autoName = false;
    m.encType = 1;
    m.fs = 28;
    m.Qts = 0.38;
    m.Qes = 0.42;
    m.Qms = 4.0;
    m.Vas_L = 60;
    m.Re = 3.4;
    m.mms_g = 90;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.volumeL = 50;
    m.fb = 32;
    m.color = color;
    return m;
}

// Replaces an existing file. A short write counts as failure, and the file is closed on return, so
// the page can read it straight away.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// care check existence or content themselves.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses the indented form because projectRoundTrip compares the page's file with this output byte
// for byte.
QByteArray json(const QJsonObject& doc)
{
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

// Clicks the first button whose text is equal and runs its command to the end, prompts included.
// If there is none, QFAIL marks the test failed but leaves just this function, so the caller's
// next lines still run.
void click(QWidget* page, const QString& text)
{
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

// Looks the label up by object name, so renaming it in the page breaks these tests. The page must
// own such a label, since callers use the result directly.
QLabel* status(QWidget* page)
{
    return page->findChild<QLabel*>(QStringLiteral("encStatus"));
}

// Reads the models from the plot, the end of the page's data path, and not from the file commands.
// The result is a reference, so tests that compare across a change first copy what they need, as
// projectRoundTrip does into `stored`.
const QList<BoxModel>& plotted(QWidget* page)
{
    return page->findChild<ResponsePlot*>()->modelList();
}

// Keeps the plot's order and any repeated names, so one comparison tells an appended model from a
// replaced list.
QStringList plottedNames(QWidget* page)
{
    QStringList names;
    for (const BoxModel& m : plotted(page))
        names << m.name;
    return names;
}

// Leaves out the file choosers and other prompts, which are recorded in the same list under
// another kind. Order is kept, so first() is the oldest message and last() the newest.
QList<ScriptedPrompts::Call> messages(const ScriptedPrompts& prompts)
{
    QList<ScriptedPrompts::Call> out;
    for (const auto& c : prompts.calls) {
        if (c.kind == QStringLiteral("message"))
            out << c;
    }
    return out;
}

// Compared as text with the label's style sheet, so spacing and order count as well as the colour.
const QString kSuccessStyle = QStringLiteral("color:#a3e635; font-family:'IBM Plex Mono',monospace; font-size:8pt;");

} // namespace

// In the tests the prompts are declared before the page, so they are in place when it is built and
// are destroyed after it.
class TestEnclosureFiles : public QObject
{
    Q_OBJECT

private:
    // Declared before the database so that it is destroyed after it: the folder goes away once the
    // database inside it is closed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    // Keyed by model name alone, so the names in initTestCase must stay unique across makers.
    QMap<QString, int> ids; // by driver model

    // Builds a path without creating anything. The folder lasts for the whole run, so a file left
    // by one test or data row is still there for the next.
    QString path(const QString& name) const { return dir->filePath(name); }

    // A page holding what `file` loads, the prompts scripted to choose it.
    void loadModelFile(EnclosureWidget& page, PathPrompts& prompts, const QString& file)
    {
        // The answer has to be waiting before the click, as the chooser is asked for during it.
        prompts.fileAnswers << file;
        click(&page, kLoadModel);
    }

    // `doc` written to a file that `button` then loads.
    void loadDocument(EnclosureWidget& page, PathPrompts& prompts, const QString& button, const QJsonObject& doc)
    {
        // The same name serves for any document; each call overwrites the last one. The extension
        // matches neither format, so a load that succeeds shows the content decided it.
        const QString file = path(QStringLiteral("document.file"));
        // On failure this leaves the helper, not the test that called it.
        QVERIFY(writeBytes(file, json(doc)));
        prompts.fileAnswers << file;
        click(&page, button);
    }

private slots:
    // Qt Test runs this once before the other slots. If a check here fails, the tests are not run,
    // so they can take the folder, the database and the ids as given.
    void initTestCase()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<DriverDatabase>(dir->filePath(QStringLiteral("drivers.db")));
        QVERIFY(db->open());
        // The makes are picked for projectBaseName: two that differ in case alone, one with a
        // hyphen, two that sort differently when case counts, an empty one, and one with no sign
        // that a file name keeps.
        const QList<QPair<QString, QString>> drivers{{"Acme Audio", "W8"}, {"Acme Audio", "W10"}, {"zed-sound", "Z1"},
                                                     {"ACME Audio", "X1"}, {"Zeta", "T1"},        {"alpha", "A1"},
                                                     {"", "Anon"},         {"%%%", "Odd"}};
        for (const auto& [make, model] : drivers) {
            // A named, writable record is needed because its id is read back after the save.
            DriverRecord d = driver(make, model);
            QVERIFY(db->saveDriver(d));
            ids[model] = d.id;
        }
    }

    // Saving a model needs a selection while the other two need a model to exist, hence the
    // different title and text of the first row.
    void refusalsWithoutModels_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("save model") << kSaveModel << "No model selected"
                                    << "Select a model from the list first.";
        QTest::newRow("save project") << kSaveProject << "No models"
                                      << "Add at least one model before saving a project.";
        QTest::newRow("export PDF") << kExportPdf << "No models"
                                    << "Add at least one model before exporting a PDF report.";
    }

    // An empty page must refuse with one information box and leave the status line blank.
    void refusalsWithoutModels()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        click(&page, button);
        // The prompts record choosers as well as messages, so a count of one shows that the
        // refusal came before any path was asked for.
        QCOMPARE(prompts.calls.size(), 1); // no file chooser either
        QCOMPARE(prompts.calls[0].icon, QMessageBox::Information);
        QCOMPARE(prompts.calls[0].title, title);
        QCOMPARE(prompts.calls[0].text, text);
        QCOMPARE(prompts.calls[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(status(&page)->text(), QString());
    }

    // Sends the keys to a child widget, to show that the page's shortcuts work while the focus is
    // inside it.
    void shortcutsRunProjectCommands()
    {
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        page.show();
        page.activateWindow();
        // Qt delivers shortcuts to the active window, so the keys have to wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QWidget* inside = page.findChild<QListWidget*>();
        inside->setFocus();
        QTest::keyClick(inside, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(inside, Qt::Key_O, Qt::ControlModifier);
        // The page is empty, so Ctrl+S ends in the refusal message. Ctrl+O has no unsaved models
        // to ask about and goes straight to the chooser, which is left without an answer and so
        // counts as cancelled.
        QCOMPARE(prompts.calls.size(), 2);
        QCOMPARE(prompts.calls[0].text, QStringLiteral("Add at least one model before saving a project."));
        QCOMPARE(prompts.calls[1].kind, QStringLiteral("open"));
        QCOMPARE(prompts.calls[1].title, QStringLiteral("Load Project"));
    }

    // A run of signs that are not allowed, spaces and underscores included, becomes one
    // underscore, and underscores at the ends go. In "Acme W8 / 40 L / Vented" each " / " turns
    // into a single "_"; in "(test) 1" the opening bracket vanishes and ") " becomes "_". If
    // nothing is left, the name is "enclosure". Letters outside ASCII are not allowed; plus,
    // hyphen and dot are.
    void proposedModelFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("slashes and spaces") << "Acme W8 / 40 L / Vented"
                                            << "Acme_W8_40_L_Vented.kvbox";
        QTest::newRow("nothing allowed") << "äöü ()!"
                                         << "enclosure.kvbox";
        QTest::newRow("brackets") << "(test) 1"
                                  << "test_1.kvbox";
        QTest::newRow("underscore runs and ends") << " _a  __b_ "
                                                  << "a_b.kvbox";
        QTest::newRow("kept signs") << "W8+W8-iso.v2"
                                    << "W8+W8-iso.v2.kvbox";
    }

    // The name is brought in through a model file, which lets the page hold any text without going
    // through its rename prompt.
    void proposedModelFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString source = path(QStringLiteral("named.kvbox"));
        QVERIFY(writeBytes(source, json(boxmodelio::kvboxDocument(manualModel(name)))));
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        loadModelFile(page, prompts, source);
        // Kept to show later that a cancelled save leaves the status line as the load wrote it.
        const QString before = status(&page)->text();
        QCOMPARE(before, QStringLiteral("Loaded: ") + name);

        click(&page, kSaveModel); // cancelled: no answer scripted
        // Request 0 belongs to the load and request 1 to the save.
        QCOMPARE(prompts.fileRequests.size(), 2);
        QCOMPARE(prompts.fileRequests[1].caption, QStringLiteral("Save Model"));
        // The chooser is offered a full path: the home folder plus the cleaned name.
        QCOMPARE(prompts.fileRequests[1].dir, QDir::homePath() + QLatin1Char('/') + file);
        QCOMPARE(prompts.fileRequests[1].filter, QStringLiteral("Korvan Model (*.kvbox)"));
        QCOMPARE(status(&page)->text(), before);
    }

    // The name is the model count, "x_" and the makers, sorted and joined by hyphens. A hyphen
    // inside a maker becomes an underscore so that it cannot look like a joint: W8, W10, "-" and
    // Z1 give "4x_Acme_Audio-zed_sound". Without any maker the count is dropped too and
    // "enclosure" stands alone.
    void projectBaseName_data()
    {
        QTest::addColumn<QStringList>("drivers"); // driver models, "-" for a hand-entered model
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("name");
        QTest::newRow("hand-entered models count, add no maker")
            << QStringList{"W8", "W10", "-"} << true << "3x_Acme_Audio";
        QTest::newRow("maker with a hyphen")
            << QStringList{"W8", "W10", "-", "Z1"} << true << "4x_Acme_Audio-zed_sound";
        QTest::newRow("makers differing in case count once, the first stays")
            << QStringList{"X1", "W8"} << true << "2x_ACME_Audio";
        // The count is of models, not of drivers: one driver used twice gives 2.
        QTest::newRow("one driver in two models") << QStringList{"W8", "W8"} << true << "2x_Acme_Audio";
        QTest::newRow("sorted without regard to case") << QStringList{"T1", "A1"} << true << "2x_alpha-Zeta";
        QTest::newRow("empty make adds nothing") << QStringList{"Anon"} << true << "enclosure";
        // "%%%" is a make, unlike the empty one, but cleaning leaves nothing of it, so the
        // fallback word "enclosure" takes its place among the makers and is sorted with them.
        QTest::newRow("make of no allowed sign") << QStringList{"Odd", "W8"} << true << "2x_Acme_Audio-enclosure";
        QTest::newRow("hand-entered only") << QStringList{"-", "-"} << true << "enclosure";
        // Makers are looked up in the database, so a closed one yields none, and the result equals
        // that for hand-entered models.
        QTest::newRow("database closed") << QStringList{"W8", "Z1"} << false << "enclosure";
    }

    // Calls the naming function directly, as the result depends just on the driver ids and the
    // database.
    void projectBaseName()
    {
        QFETCH(QStringList, drivers);
        QFETCH(bool, open);
        QFETCH(QString, name);
        QList<BoxModel> models;
        for (const QString& d : std::as_const(drivers)) {
            BoxModel m;
            // -1 marks a hand-entered model. -2 stands for a driver name missing from `ids`, so a
            // typing error in a row fails on the next line and does not pass as a hand-entered
            // model.
            m.driverId = d == QStringLiteral("-") ? -1 : ids.value(d, -2);
            QVERIFY(m.driverId != -2);
            models << m;
        }
        // Constructed but not opened, which is the state the closed row needs.
        DriverDatabase closed(path(QStringLiteral("never-opened.db")));
        QCOMPARE(FileCommands::projectBaseName(models, open ? db.get() : &closed), name);
        // A null database must give the same name as a closed one.
        if (!open)
            QCOMPARE(FileCommands::projectBaseName(models, nullptr), name);
    }

    // Saves two driver models from one page and loads them into another, so what arrives can have
    // come from the file alone.
    void projectRoundTrip()
    {
        const QString file = path(QStringLiteral("round.kvproj"));
        QByteArray written;
        QList<BoxModel> stored;
        {
            // The inner scope ends the first page and its prompts before the second pair is made;
            // `written` and `stored` outlive it.
            PathPrompts prompts;
            EnclosureWidget page(db.get());
            // Two models with different makers, which gives the proposed name
            // "2x_Acme_Audio-zed_sound" checked below.
            page.addDriverModel(ids["W8"]);
            page.addDriverModel(ids["Z1"]);
            prompts.fileAnswers << file;
            click(&page, kSaveProject);
            QCOMPARE(prompts.fileRequests.last().caption, QStringLiteral("Save Project"));
            QCOMPARE(prompts.fileRequests.last().dir,
                     QDir::homePath() + QStringLiteral("/2x_Acme_Audio-zed_sound.kvproj"));
            QCOMPARE(prompts.fileRequests.last().filter, QStringLiteral("Korvan Project (*.kvproj)"));
            QCOMPARE(status(&page)->text(), QStringLiteral("Project saved: round.kvproj"));
            // The style is checked with the text, since the same label could show the right words
            // in the wrong colour.
            QCOMPARE(status(&page)->styleSheet(), kSuccessStyle);
            // Plain text keeps a file name holding markup signs from being read as rich text.
            QCOMPARE(status(&page)->textFormat(), Qt::PlainText);

            // The file is the indented project document of the stored models.
            written = readBytes(file);
            for (BoxModel m : plotted(&page))
                stored << m; // no added mass or pairs here, so plotted copies equal the stored ones
            // Comparing bytes covers layout and key order as well as values, so a change to how
            // the page writes the document shows up here.
            QCOMPARE(written, json(boxmodelio::kvprojDocument(stored)));
        }

        PathPrompts prompts;
        EnclosureWidget page(db.get());
        // The added model makes the page unsaved, which brings up the question answered with
        // Discard below.
        page.addDriverModel(ids["W10"]); // replaced by the load, once given up
        prompts.buttonAnswers << QMessageBox::Discard;
        prompts.fileAnswers << file;
        click(&page, kLoadProject);
        QCOMPARE(messages(prompts).size(), 1);
        QCOMPARE(messages(prompts).first().title, QStringLiteral("Unsaved changes"));
        prompts.calls.clear();
        // File requests are kept in a list of their own, so clearing the calls has not removed
        // this one.
        QCOMPARE(prompts.fileRequests.last().caption, QStringLiteral("Load Project"));
        QCOMPARE(prompts.fileRequests.last().dir, QDir::homePath());
        QCOMPARE(prompts.fileRequests.last().filter, QStringLiteral("Korvan Project (*.kvproj)"));
        QCOMPARE(plotted(&page).size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(plotted(&page)[i].name, stored[i].name);
            QCOMPARE(plotted(&page)[i].color, stored[i].color); // stored colours stay
            // Results are not saved: the load must recompute them. Both drivers
            // make the same sealed 40 L design; by hand (reference_values.py's
            // recalc at 344 m/s): SPL 87.4989 dB, f₋₃ 58.0353 Hz.
            QVERIFY(std::abs(plotted(&page)[i].sensitivityDb - 87.49891834522032) < 1e-9);
            // The drivers have Vas 50 L, so a 40 L box raises both resonance and Q by √(1 + 50/40)
            // = 1.5: 32 Hz becomes 48 Hz and 0.4 becomes 0.6. A sealed response with Q 0.6 is 3 dB
            // down at 1.2091 times its resonance, and 1.2091 × 48 Hz is 58.035 Hz.
            QVERIFY(std::abs(plotted(&page)[i].f3dB - 58.035253193433896) < 1e-9);
        }
        // After a project load the first model is current, in the plot and in the list alike. A
        // model load selects the new last one instead, see loadModelAppends.
        QCOMPARE(page.findChild<ResponsePlot*>()->currentModelIndex(), 0);
        QCOMPARE(page.findChild<QListWidget*>()->count(), 2);
        QCOMPARE(page.findChild<QListWidget*>()->currentRow(), 0);
        QCOMPARE(status(&page)->text(), QStringLiteral("Project loaded: round.kvproj"));
        QVERIFY(messages(prompts).isEmpty());
    }

    // The saved/loaded line has its room from the start: the list, buttons
    // and panel around it stay where they were, even for a long file name.
    void fileStatusMovesNothing()
    {
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        // A fixed size keeps the window itself from being the cause of a move.
        page.resize(1070, 778);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.addDriverModel(ids["W8"]);
        // Adding a model leaves layout work in the event queue; it must be done before the places
        // are measured, or it would show up as a difference later.
        QCoreApplication::processEvents();
        // Maps each visible child to page coordinates, so a widget that moves because its parent
        // moved is caught too. Hidden children are left out, so one that appears or vanishes
        // changes the list and fails the comparison.
        const auto places = [&page] {
            QList<QRect> out;
            for (QWidget* w : page.findChildren<QWidget*>()) {
                if (w->isVisible())
                    out << QRect(w->mapTo(&page, QPoint()), w->size());
            }
            return out;
        };
        const QList<QRect> before = places();
        prompts.fileAnswers << path(QStringLiteral("a-project-file-name-long-enough-to-take-three-lines.kvproj"));
        click(&page, kSaveProject);
        // Gives a layout change caused by the new status text time to happen, so that it would be
        // seen.
        QCoreApplication::processEvents();
        QVERIFY(status(&page)->text().startsWith(QStringLiteral("Project saved: a-project")));
        QCOMPARE(places(), before);
    }

    // Load Project replaces the models: unsaved ones are offered for saving.
    void loadProjectAsksForUnsavedModels_data()
    {
        // A small recipe the test reads by its words: "loaded+added" loads a project and then adds
        // a model, "saved+renamed" adds, saves and renames.
        QTest::addColumn<QString>("before");
        // NoButton means that no answer is scripted, either because no question is expected or
        // because the box is closed without a choice, which must act as Cancel.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveTo"); // the save chooser answers a path
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("no models") << "none" << int(QMessageBox::NoButton) << false << false << true;
        QTest::newRow("added, Cancel") << "added" << int(QMessageBox::Cancel) << false << true << false;
        QTest::newRow("added, box closed") << "added" << int(QMessageBox::NoButton) << false << true << false;
        QTest::newRow("added, Discard") << "added" << int(QMessageBox::Discard) << false << true << true;
        QTest::newRow("added, Save") << "added" << int(QMessageBox::Save) << true << true << true;
        // Giving up the save chooser after choosing Save must stop the load as well, or the models
        // would be lost unsaved.
        QTest::newRow("added, Save cancelled") << "added" << int(QMessageBox::Save) << false << true << false;
        QTest::newRow("saved") << "saved" << int(QMessageBox::NoButton) << false << false << true;
        QTest::newRow("loaded") << "loaded" << int(QMessageBox::NoButton) << false << false << true;
        QTest::newRow("loaded, then one added") << "loaded+added" << int(QMessageBox::Cancel) << false << true << false;
        // Renaming alone counts as a change to what was saved.
        QTest::newRow("saved, then renamed") << "saved+renamed" << int(QMessageBox::Cancel) << false << true << false;
    }

    // Brings the page into the state named by the row, clears the record of that setup, then loads
    // a project and checks the question, the models and the saved file.
    void loadProjectAsksForUnsavedModels()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(bool, saveTo);
        QFETCH(bool, asked);
        QFETCH(bool, loaded);
        const QString project = path(QStringLiteral("two.kvproj"));
        QVERIFY(writeBytes(project, json(boxmodelio::kvprojDocument({manualModel("A"), manualModel("B")}))));
        const QString savedFile = path(QStringLiteral("kept.kvproj"));
        // The rows share the folder, so a file from an earlier row has to go before its existence
        // can tell anything.
        QFile::remove(savedFile);

        PathPrompts prompts;
        EnclosureWidget page(db.get());
        if (before.startsWith(QLatin1String("loaded"))) {
            prompts.fileAnswers << project;
            click(&page, kLoadProject);
        }
        // The saved rows need a model too, or the save would be refused.
        if (before.contains(QLatin1String("added")) || before.startsWith(QLatin1String("saved")))
            page.addDriverModel(ids["W8"]);
        if (before.startsWith(QLatin1String("saved"))) {
            prompts.fileAnswers << path(QStringLiteral("earlier.kvproj"));
            click(&page, kSaveProject);
        }
        // Comes after the save, so the new name is a change the saved file does not hold.
        if (before.endsWith(QLatin1String("renamed"))) {
            prompts.textAnswers << QStringLiteral("Renamed");
            click(&page, QStringLiteral("RENAME"));
            QCOMPARE(plottedNames(&page).first(), QStringLiteral("Renamed"));
        }
        const QStringList namesBefore = plottedNames(&page);
        // The page must ask exactly when it reports unsaved models, so the `asked` column serves
        // for both.
        QCOMPARE(page.hasUnsavedModels(), asked);
        // Drops the prompts of the setup, so that the counts below concern the tested load alone.
        prompts.calls.clear();
        prompts.fileRequests.clear();

        if (answer != QMessageBox::NoButton)
            prompts.buttonAnswers << QMessageBox::StandardButton(answer);
        // File answers are used in order. When Save is chosen, the save chooser comes first and
        // takes the first one; a cancelled save therefore needs an empty answer of its own, or the
        // project path would go to the wrong chooser.
        if (saveTo)
            prompts.fileAnswers << savedFile;
        else if (answer == QMessageBox::Save)
            prompts.fileAnswers << QString(); // the save chooser cancelled
        // In the rows that stop before the load chooser this answer simply stays unused.
        prompts.fileAnswers << project;
        click(&page, kLoadProject);

        const QList<ScriptedPrompts::Call> questions = messages(prompts);
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked)
            verifyUnsavedQuestion(questions.first(),
                                  QStringLiteral("The enclosure models have changes that have not been saved as a "
                                                 "project. Save them?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(plottedNames(&page), loaded ? QStringList({"A", "B"}) : namesBefore);
        // Saving first writes the models that were there into the project file.
        QCOMPARE(QFile::exists(savedFile), saveTo);
        if (saveTo) {
            // Reads the file back with the loader, to show that it holds the old models and not
            // the ones just loaded.
            const boxmodelio::LoadResult kept = boxmodelio::loadKvproj(readBytes(savedFile));
            QCOMPARE(kept.models.size(), namesBefore.size());
            QCOMPARE(kept.models.first().name, namesBefore.first());
        }
        // Freshly loaded models match a file, so loading again would not ask.
        if (loaded)
            QVERIFY(!page.hasUnsavedModels());
    }

    // Loads the same file twice onto a page with one model. Nothing is replaced, so the unsaved
    // model brings no question and equal names may stand side by side.
    void loadModelAppends()
    {
        // The file's own colour is not used: each load takes the next free one.
        const QString file = path(QStringLiteral("box.kvbox"));
        QVERIFY(writeBytes(file, json(boxmodelio::kvboxDocument(manualModel("Door bass", QColor("#123456"))))));
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        page.addDriverModel(ids["W8"]);
        // A copy taken before the loads, to show that they leave the existing model alone.
        const BoxModel first = plotted(&page).first();
        loadModelFile(page, prompts, file);
        loadModelFile(page, prompts, file);
        QCOMPARE(prompts.fileRequests[0].caption, QStringLiteral("Load Model"));
        QCOMPARE(prompts.fileRequests[0].dir, QDir::homePath());
        QCOMPARE(prompts.fileRequests[0].filter, QStringLiteral("Korvan Model (*.kvbox)"));

        const QList<QColor> palette = Theme::instance()->curvePalette();
        QCOMPARE(plottedNames(&page), QStringList({first.name, "Door bass", "Door bass"}));
        // The driver model took colour 0, so the two loads get 1 and 2 and not the #123456 of the
        // file.
        QCOMPARE(plotted(&page)[0].color, palette[0]);
        QCOMPARE(plotted(&page)[1].color, palette[1]);
        QCOMPARE(plotted(&page)[2].color, palette[2]);
        QCOMPARE(plotted(&page)[0].sensitivityDb, first.sensitivityDb);
        // The model loaded last becomes the current one.
        QCOMPARE(page.findChild<ResponsePlot*>()->currentModelIndex(), 2);
        QCOMPARE(page.findChild<QListWidget*>()->currentRow(), 2);
        // Recomputed on load; by hand (reference_values.py's recalc of this
        // vented design at 344 m/s): f₋₃ 30.3631 Hz.
        QVERIFY2(std::abs(plotted(&page)[2].f3dB - 30.36313854737496) < 1e-9,
                 qPrintable(QString::number(plotted(&page)[2].f3dB, 'g', 17)));
        QCOMPARE(status(&page)->text(), QStringLiteral("Loaded: Door bass"));
        QCOMPARE(status(&page)->styleSheet(), kSuccessStyle);
        QVERIFY(messages(prompts).isEmpty());
    }

    // A project saved in the dark theme and opened in the light one: the
    // palette colours take their places in the light palette, the user's
    // own colour stays.
    void darkProjectLoadedLight()
    {
        // Read before the switch, since the palette follows the mode. The file then holds real
        // dark colours at places 0 and 9 and, between them, one that is not taken from the
        // palette.
        const QList<QColor> dark = Theme::instance()->curvePalette();
        const QString file = path(QStringLiteral("dark.kvproj"));
        QVERIFY(writeBytes(
            file, json(boxmodelio::kvprojDocument(
                      {manualModel("A", dark[0]), manualModel("B", QColor("#123456")), manualModel("C", dark[9])}))));
        // The switch comes after the file is written and before the page is made, as if the
        // project were opened in a later session.
        Theme::instance()->setMode(Theme::Mode::Light);
        // The theme is shared by the whole run, and a failed check returns early, so the way back
        // is tied to the scope and not to the last line.
        const auto back = qScopeGuard([] { Theme::instance()->setMode(Theme::Mode::Dark); });
        const QList<QColor> light = Theme::instance()->curvePalette();
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        prompts.fileAnswers << file;
        click(&page, kLoadProject);
        QCOMPARE(plottedNames(&page), QStringList({"A", "B", "C"}));
        // Colours keep their place, not their value: dark 0 becomes light 0 and dark 9 becomes
        // light 9.
        QCOMPARE(plotted(&page)[0].color, light[0]);
        QCOMPARE(plotted(&page)[1].color, QColor("#123456"));
        QCOMPARE(plotted(&page)[2].color, light[9]);
    }

    // Loads a project with missing colours and then, on the same page, one without models.
    void loadProjectColoursAndEmpty()
    {
        const QString file = path(QStringLiteral("colours.kvproj"));
        // A and C carry no colour, as in a file written by hand.
        QJsonObject doc = boxmodelio::kvprojDocument(
            {manualModel("A"), manualModel("B", QColor("#123456")), manualModel("C")});
        // toArray() and toObject() return copies, so each changed model is put back into the list
        // and the list back into the document.
        QJsonArray list = doc[QStringLiteral("models")].toArray();
        for (int i : {0, 2}) {
            QJsonObject m = list[i].toObject();
            // The key is removed rather than emptied, to match a file in which nobody wrote it.
            m.remove(QStringLiteral("color"));
            list[i] = m;
        }
        doc[QStringLiteral("models")] = list;
        QVERIFY(writeBytes(file, json(doc)));
        const QString empty = path(QStringLiteral("empty.kvproj"));
        QVERIFY(writeBytes(empty, json(boxmodelio::kvprojDocument({}))));

        PathPrompts prompts;
        EnclosureWidget page(db.get());
        prompts.fileAnswers << file;
        click(&page, kLoadProject);
        const QList<QColor> palette = Theme::instance()->curvePalette();
        QCOMPARE(plottedNames(&page), QStringList({"A", "B", "C"}));
        QCOMPARE(plotted(&page)[0].color, palette[0]);
        QCOMPARE(plotted(&page)[1].color, QColor("#123456"));
        // B has a colour of its own, so by next free colour C would get palette[1]; as the third
        // model it gets palette[2].
        QCOMPARE(plotted(&page)[2].color, palette[2]); // by position, not the next free colour

        // No button answer is needed, as the models just loaded count as saved.
        prompts.fileAnswers << empty;
        click(&page, kLoadProject);
        QVERIFY(plotted(&page).isEmpty());
        // An empty project is valid: it clears the plot, the list and the selection, and with no
        // model to edit the parameter tabs are disabled.
        QCOMPARE(page.findChild<ResponsePlot*>()->currentModelIndex(), -1);
        QCOMPARE(page.findChild<QListWidget*>()->count(), 0);
        QVERIFY(!page.findChild<QTabWidget*>(QStringLiteral("encParamTabs"))->isEnabled());
        QCOMPARE(status(&page)->text(), QStringLiteral("Project loaded: empty.kvproj"));
        // With nothing left, saving refuses again.
        click(&page, kSaveModel);
        QCOMPARE(messages(prompts).last().title, QStringLiteral("No model selected"));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("button");
        // Null and empty differ here: the test writes a file for anything that is not null.
        QTest::addColumn<QByteArray>("content"); // null: no file at the chosen path
        QTest::addColumn<QString>("special");    // "fifo", "oversized", or a path to choose instead of the file
        QTest::addColumn<QString>("error");
        // Both are sound documents of their own kind, so swapping the buttons tests the type check
        // and nothing else.
        const QByteArray project = json(boxmodelio::kvprojDocument({manualModel("P")}));
        const QByteArray model = json(boxmodelio::kvboxDocument(manualModel("M")));
        QTest::newRow("model file missing") << kLoadModel << QByteArray() << ""
                                            << "Cannot open file.";
        QTest::newRow("project file missing") << kLoadProject << QByteArray() << ""
                                              << "Cannot open file.";
        QTest::newRow("project as model") << kLoadModel << project << ""
                                          << "Not a valid .kvbox file.";
        QTest::newRow("model as project") << kLoadProject << model << ""
                                          << "Not a valid .kvproj file.";
        // The expected text stops at the colon because the test compares beginnings; the parser's
        // own wording may follow.
        QTest::newRow("not JSON") << kLoadProject << QByteArray("{\"type\":") << ""
                                  << "Not valid JSON: ";

        // A pipe with no writer would block the window for ever, a device
        // such as /dev/zero be read until memory runs out.
        const QString notRegular = QStringLiteral(
            "Cannot open file: it is not a regular file but a pipe, a device or a folder.");
        QTest::newRow("pipe as project") << kLoadProject << QByteArray() << "fifo" << notRegular;
        QTest::newRow("pipe as model") << kLoadModel << QByteArray() << "fifo" << notRegular;
        QTest::newRow("/dev/zero as project") << kLoadProject << QByteArray() << "/dev/zero" << notRegular;
        QTest::newRow("folder as model") << kLoadModel << QByteArray() << "/" << notRegular;
        // The content is a valid project made too long with zero bytes, so the size is what has to
        // be reported. The limit itself is 8,388,608 bytes; the file has 8,388,609.
        QTest::newRow("one byte over 8 MiB")
            << kLoadProject << project << "oversized"
            << "Cannot open file: it is larger than 8 MiB, more than any model or project file holds.";

        // The count must be the reason for the refusal, so the file has to stay below the size
        // limit: 8 MiB over 10,000 models leaves about 838 bytes a model, which is why this
        // document is written compact.
        QList<BoxModel> many;
        for (int i = 0; i < 10000; ++i)
            many << manualModel(QStringLiteral("M%1").arg(i));
        QTest::newRow("10,000 models")
            << kLoadProject << QJsonDocument(boxmodelio::kvprojDocument(many)).toJson(QJsonDocument::Compact) << ""
            << "This project holds 10000 models; Korvan loads at most 200 models from one project.";
        QTest::newRow("models an object")
            << kLoadProject << QByteArray(R"({"type":"kvproj","version":2,"models":{"name":"P"}})") << ""
            << "Not a valid .kvproj file: its \"models\" is an object, not a list of models.";
        // The message counts entries from 1, so the 7 at index 1 is entry 2.
        QTest::newRow("a model not an object")
            << kLoadProject << QByteArray(R"({"type":"kvproj","version":2,"models":[{"name":"P"},7]})") << ""
            << "Not a valid .kvproj file: entry 2 of its \"models\" is a number, not a model.";
    }

    // A load that fails must show one error, keep the model already there and leave the status
    // line blank, whatever the reason.
    void loadFailures()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, content);
        QFETCH(QString, special);
        QFETCH(QString, error);
        QString file = path(QStringLiteral("bad.file"));
        // Clears what the row before left at this path. The missing-file rows depend on it, and
        // mkfifo refuses a name that exists.
        QFile::remove(file);
        if (!content.isNull())
            QVERIFY(writeBytes(file, content));
        // The pipe gets no writer, so a load that opened it for reading in the usual way would
        // hang the test. Other special values replace the path and create nothing.
        if (special == QLatin1String("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (special == QLatin1String("oversized"))
            QVERIFY(QFile::resize(file, 8 * 1024 * 1024 + 1)); // the project, then zero bytes
        else if (!special.isEmpty())
            file = special;

        PathPrompts prompts;
        EnclosureWidget page(db.get());
        page.addDriverModel(ids["W8"]);
        const QStringList before = plottedNames(&page);
        // Loading a project first asks about the unsaved model; given up, the
        // failed load must still keep it.
        if (button == kLoadProject)
            prompts.buttonAnswers << QMessageBox::Discard << QMessageBox::Discard;
        // Filters afresh on each call, so it can be used again after the second click. The
        // question about unsaved models is expected and is not an error.
        const auto errors = [&prompts] {
            QList<ScriptedPrompts::Call> out;
            for (const auto& c : messages(prompts)) {
                if (c.title != QLatin1String("Unsaved changes"))
                    out << c;
            }
            return out;
        };
        prompts.fileAnswers << file;
        click(&page, button);
        const auto shown = errors();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].title, QStringLiteral("Load error"));
        QVERIFY2(shown[0].text.startsWith(error), qPrintable(shown[0].text));
        QCOMPARE(plottedNames(&page), before);
        QCOMPARE(status(&page)->text(), QString());

        // A cancelled chooser does nothing at all.
        click(&page, button);
        // The count covers both clicks, so one means that the second added none.
        QCOMPARE(errors().size(), 1);
        QCOMPARE(plottedNames(&page), before);
    }

    // A file whose every value is far beyond what its field can show loads
    // with each value brought into range, says so, and the model then holds
    // exactly what its fields show: reading every field back into it (as any
    // edit does) changes nothing that is saved.
    void loadedValuesAreWhatTheFieldsShow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        // 0 is a round port, 1 a rectangular one; the test sets it for the front port too.
        QTest::addColumn<int>("shape");
        QTest::newRow("vented model, round port") << kLoadModel << "vented" << 0;
        QTest::newRow("vented project, rectangular port") << kLoadProject << "vented" << 1;
        QTest::newRow("sealed model") << kLoadModel << "sealed" << 0;
        QTest::newRow("bandpass-4 project") << kLoadProject << "bandpass4" << 0;
        QTest::newRow("bandpass-6 model, rectangular ports") << kLoadModel << "bandpass6" << 1;
    }

    // Loads a model with huge numbers, saves it, edits one field and saves again; the two files
    // must hold the same values.
    void loadedValuesAreWhatTheFieldsShow()
    {
        QFETCH(QString, button);
        QFETCH(QString, type);
        QFETCH(int, shape);
        QJsonObject model = boxmodelio::modelToJson(manualModel("Huge"));
        for (const QString& key : model.keys()) {
            // Whole numbers count as doubles in JSON, so they are overwritten too. The driver id
            // and the port shapes are left out, as they choose a driver or a design and are not
            // sizes.
            if (model.value(key).isDouble() && key != "driverId" && key != "portShape" && key != "portFrontShape")
                model[key] = 1e308; // whole-number keys take their defaults, the others their tops
        }
        // Set after the loop, which may have overwritten the design type and the shapes must come
        // from the row.
        model["encType"] = type;
        model["portShape"] = shape;
        model["portFrontShape"] = shape;
        const QJsonObject doc = button == kLoadModel
                                    ? QJsonObject{{"type", "kvbox"}, {"version", 2}, {"model", model}}
                                    : QJsonObject{{"type", "kvproj"}, {"version", 2}, {"models", QJsonArray{model}}};
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        loadDocument(page, prompts, button, doc);
        const auto shown = messages(prompts);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QStringLiteral("Values brought into range"));
        // fₛ and Vas come first, so the start of the text is fixed across the designs. The list is
        // cut off and ends in a count, so the rest depends on the design and is not compared.
        QVERIFY2(shown[0].text.startsWith(
                     QStringLiteral("These values lay outside what their fields can show and were brought into "
                                    "range:\n• Huge: fₛ 1e+308 Hz → 2000 Hz\n• Huge: Vas 1e+308 L → 99999 L\n")),
                 qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.endsWith(QStringLiteral(" more.")), qPrintable(shown[0].text));
        QCOMPARE(plottedNames(&page), QStringList{"Huge"});

        // Saves through the page and reads the file back with the loader, whose `adjusted` list
        // tells whether it had to correct anything.
        const auto saved = [&](const QString& name) {
            prompts.fileAnswers << path(name);
            click(&page, kSaveModel);
            return boxmodelio::loadKvbox(readBytes(path(name)));
        };
        const boxmodelio::LoadResult before = saved(QStringLiteral("before.kvbox"));
        QDoubleSpinBox* fs = encpage::field(&page, QStringLiteral("fₛ:"));
        QVERIFY(fs);
        QCOMPARE(fs->value(), 2000.0);
        // Setting a spin box to the value it has sends no change signal. Going to 1999 and back
        // makes the page read its fields into the model while the final value stays the same.
        fs->setValue(1999);
        fs->setValue(2000);
        const boxmodelio::LoadResult after = saved(QStringLiteral("after.kvbox"));
        QVERIFY(before.ok && after.ok);
        // The loader would correct a value out of range again, so an empty list shows that the
        // first load had left none in the saved model.
        QVERIFY(before.adjusted.isEmpty()); // what the page saves is in range
        const QJsonObject a = boxmodelio::modelToJson(before.models.first());
        const QJsonObject b = boxmodelio::modelToJson(after.models.first());
        // Compares key by key so that a failure names the field with both values.
        for (const QString& key : a.keys())
            QVERIFY2(a.value(key) == b.value(key), qPrintable(QStringLiteral("%1: %2 shown as %3")
                                                                  .arg(key)
                                                                  .arg(a.value(key).toVariant().toString())
                                                                  .arg(b.value(key).toVariant().toString())));
    }

    // Each change names its model; one without a name by its place.
    void rangeWarningNamesEachModel()
    {
        // Both models leave most keys out, which the loader accepts without a word. The second has
        // no name either, so the message must call it by its place, counted from 1.
        const QJsonArray models{QJsonObject{{"name", "Door"}, {"hpfFreq", 200}},
                                QJsonObject{{"Qts", 100}, {"numPorts", 9}}};
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        loadDocument(page, prompts, kLoadProject, {{"type", "kvproj"}, {"version", 2}, {"models", models}});
        QCOMPARE(messages(prompts).size(), 1);
        // Three changes are few enough to be listed in full, in model order and without the
        // closing count.
        QCOMPARE(messages(prompts)[0].text,
                 QStringLiteral("These values lay outside what their fields can show and were brought into range:\n"
                                "• Door: subsonic corner 200 Hz → 120 Hz\n• model 2: Qts 100 → 50\n"
                                "• model 2: number of ports 9 → 8"));
        // "model 2" is wording for the message; the model itself keeps its empty name.
        QCOMPARE(plottedNames(&page), QStringList({"Door", ""}));
    }

    // Version 2 is the newest one read, so its row must bring no warning; 3 and 7 lie above it.
    void newerFormatWarnsThenLoads_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("version");
        QTest::newRow("project v3") << kLoadProject << 3;
        QTest::newRow("model v7") << kLoadModel << 7;
        QTest::newRow("project v2") << kLoadProject << 2;
    }

    void newerFormatWarnsThenLoads()
    {
        QFETCH(QString, button);
        QFETCH(int, version);
        QJsonObject doc = button == kLoadModel ? boxmodelio::kvboxDocument(manualModel("Future"))
                                               : boxmodelio::kvprojDocument({manualModel("Future")});
        // The version is all that changes, so the rest stays readable and a failed load could not
        // be blamed on the content.
        doc[QStringLiteral("version")] = version;
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        loadDocument(page, prompts, button, doc);
        const auto shown = messages(prompts);
        if (version > 2) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].icon, QMessageBox::Warning);
            QCOMPARE(shown[0].title, QStringLiteral("Newer file format"));
            QCOMPARE(shown[0].text, QStringLiteral("This file was saved by a newer Korvan (format v%1; this build "
                                                   "reads v2). Unknown settings were ignored.")
                                        .arg(version));
        } else {
            QVERIFY(shown.isEmpty());
        }
        // Holds for old and new versions: the warning does not stop the load.
        QCOMPARE(plottedNames(&page), QStringList{"Future"});
    }

    void saveFailures()
    {
        const QString source = path(QStringLiteral("tosave.kvbox"));
        QVERIFY(writeBytes(source, json(boxmodelio::kvboxDocument(manualModel("Kick panel")))));
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        loadModelFile(page, prompts, source);
        // Wipes the "Loaded" line, so that a blank status below shows that a failed save wrote
        // nothing there.
        status(&page)->clear();

        // A folder that does not exist cannot take the file.
        prompts.fileAnswers << path(QStringLiteral("no/such/folder/m.kvbox"));
        click(&page, kSaveModel);
        QCOMPARE(messages(prompts).size(), 1);
        QCOMPARE(messages(prompts)[0].icon, QMessageBox::Critical);
        QCOMPARE(messages(prompts)[0].title, QStringLiteral("Save error"));
        QCOMPARE(messages(prompts)[0].text, QStringLiteral("Cannot open file for writing."));
        QCOMPARE(status(&page)->text(), QString());

        // A write that fails once the file is open (here: a file-size limit
        // far below the document, as a full disk would) is reported, and an
        // older file of that name is left whole.
        QTemporaryDir target;
        const QString older = target.filePath(QStringLiteral("project.kvproj"));
        QVERIFY(writeBytes(older, "older project"));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Just the soft limit is lowered. The hard one stays, which lets the process raise the
        // soft one again afterwards.
        rlimit small = saved;
        small.rlim_cur = 64;
        // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error the page can report, so this must come before the limit is
        // set.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        prompts.fileAnswers << older;
        click(&page, kSaveProject);
        // Limit and handler are put back before the next checks: a failed check returns at once,
        // and the small limit would then break writes in the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        // The messages add up over the test: index 0 is the missing folder, index 1 this failure.
        QCOMPARE(messages(prompts).size(), 2);
        QCOMPARE(messages(prompts)[1].icon, QMessageBox::Critical);
        QCOMPARE(messages(prompts)[1].title, QStringLiteral("Save error"));
        QVERIFY2(messages(prompts)[1].text.startsWith(QStringLiteral("Cannot write file.")),
                 qPrintable(messages(prompts)[1].text));
        QCOMPARE(readBytes(older), QByteArray("older project"));
        // The old file must be the sole entry, so a partly written file left beside it fails here.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"project.kvproj"});
        QCOMPARE(status(&page)->text(), QString());
    }

    void exportPdfHandsOverModels()
    {
        PathPrompts prompts;
        EnclosureWidget page(db.get());
        page.addDriverModel(ids["W8"]);
        page.addDriverModel(ids["W10"]);
        const QString pdf = path(QStringLiteral("report.pdf"));
        QFile::remove(pdf);
        prompts.fileAnswers << pdf;

        int shown = 0;
        int checked = 0;
        // Has to exist before the click: the model choice is modal and the click does not return
        // until it is closed. Counts are taken here and compared afterwards, when the dialog is
        // gone.
        NextModal answer([&](QDialog* dialog) {
            QListWidget* list = dialog->findChild<QListWidget*>();
            // Without a list in the dialog the loop is skipped, and the counts of 0 then fail
            // below.
            for (int i = 0; list && i < list->count(); ++i) {
                ++shown;
                if (list->item(i)->checkState() == Qt::Checked)
                    ++checked;
            }
            // Accepting the choice lets the export go on; without it the click would wait.
            buttonNamed(dialog, QStringLiteral("OK"))->click();
        });
        click(&page, kExportPdf);
        QVERIFY2(answer.seen(), "the report's model choice did not open");
        QCOMPARE(shown, 2);
        QCOMPARE(checked, 2); // every model pre-selected
        QCOMPARE(prompts.fileRequests.size(), 1);
        // Both drivers share a maker, so it appears once after the count of 2.
        QCOMPARE(prompts.fileRequests[0].dir, QDir::homePath() + QStringLiteral("/2x_Acme_Audio.pdf"));
        // PDF files start with this mark, enough to show that a report was written without tying
        // the test to its layout.
        QVERIFY(readBytes(pdf).startsWith("%PDF"));
        QCOMPARE(messages(prompts).size(), 1);
        QCOMPARE(messages(prompts)[0].title, QStringLiteral("PDF Export"));
    }
};

// Supplies the program's entry point. The moc include after it is needed because a class with
// Q_OBJECT is defined in a source file and not in a header.
KORVAN_TEST_MAIN(TestEnclosureFiles)
#include "tst_enclosurefiles.moc"
