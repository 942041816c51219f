/*
 * Tests the cabin selector of the enclosure page and the manager dialog behind its last row.
 * Environments travel from QSettings into the selector and on to the response plot, and edits made
 * in the dialog travel back the same way. Tests seed the settings before they create a page, then
 * work the modal dialog from a callback and check widgets, plot and stored values. The import
 * tests write synthetic sweep files, feed their paths to the file choosers, and compare the
 * outcome with a message or with a fit computed directly. The stored keys are cleared before each
 * test.
 */
#include "enclosure/enclosurewidget.h"
#include "plots/modelplots.h"
#include "sim/cabingain.h"
#include "support/modaldialog.h"
#include "support/pathprompts.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

// Doubles as the sign that nothing happened: a cancelled import must leave exactly this text in
// the dialog.
const QString kInitialInfo = QStringLiteral(
    "Import & fit reads a nearfield + listening-position REW text-export pair from the same session and "
    "level — power, chain and crossover cancel in the pairing.");

void storeEnvs(const QByteArray& json, const QString& active = QString())
{
    QSettings settings;
    settings.setValue(QStringLiteral("cabin/envs"), json);
    // A null name leaves the key unwritten, as on a first start, while an empty but non-null one
    // would be stored. Call this before creating the page whose starting state it is meant to set.
    if (!active.isNull())
        settings.setValue(QStringLiteral("cabin/active"), active);
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QComboBox* cabinComboOf(EnclosureWidget& page)
{
    return page.findChild<QComboBox*>(QStringLiteral("cabinCombo"));
}

// Chooses "Manage…" and lets `handle` work the dialog before it is closed.
void runManager(EnclosureWidget& page, const std::function<void(QDialog*)>& handle)
{
    // "Manage…" is taken to be the last row, whatever number of environments stands before it. The
    // modal handler has to exist before the row changes, because setCurrentIndex() does not return
    // until the dialog has been dealt with and closed.
    QComboBox* combo = cabinComboOf(page);
    NextModal answer(handle);
    combo->setCurrentIndex(combo->count() - 1);
    QVERIFY2(answer.seen(), "the cabin manager did not open");
}

// Looks the dialog's widgets up by object name, so captions and layout can change without breaking
// it. The pointers belong to the dialog: build one inside the callback and do not keep it
// afterwards. A renamed widget leaves a null pointer, which complete() reveals.
struct Editors
{
    QListWidget* list = nullptr;
    QLineEdit* name = nullptr;
    QDoubleSpinBox* f0 = nullptr;
    QDoubleSpinBox* q = nullptr;
    QDoubleSpinBox* gain = nullptr;
    QLabel* info = nullptr;

    explicit Editors(QDialog* d)
        : list(d->findChild<QListWidget*>(QStringLiteral("cabinList")))
        , name(d->findChild<QLineEdit*>(QStringLiteral("cabinName")))
        , f0(d->findChild<QDoubleSpinBox*>(QStringLiteral("cabinF0")))
        , q(d->findChild<QDoubleSpinBox*>(QStringLiteral("cabinQ")))
        , gain(d->findChild<QDoubleSpinBox*>(QStringLiteral("cabinGain")))
        , info(d->findChild<QLabel*>(QStringLiteral("cabinInfo")))
    { }
    bool complete() const { return list && name && f0 && q && gain && info; }
};

// The text is the button's own, with "&&" where the screen shows a single "&". A failed check here
// leaves only this function, and the callback that called it carries on.
void press(QDialog* dialog, const QString& text)
{
    QAbstractButton* button = buttonNamed(dialog, text);
    QVERIFY2(button, qPrintable(text));
    button->click();
}

// A text export as the measurement program writes it: two comment lines,
// then frequency, level and phase, 1/24 octave from 5 Hz to 2 kHz.
QByteArray exportText(const std::function<double(double)>& levelAt)
{
    QByteArray text("* Measurement data exported as text\n* Freq(Hz) SPL(dB) Phase(degrees)\n");
    // The factor 2^(1/24) is applied again and again, so line n holds 5 · 2^(n/24) Hz: 208 lines
    // in all, the last one near 1974 Hz. Fixed notation with four decimals keeps exponents out of
    // the text.
    for (double f = 5.0; f <= 2000.0; f *= std::pow(2.0, 1.0 / 24.0))
        text += QStringLiteral("%1 %2 0.0\n").arg(f, 0, 'f', 4).arg(levelAt(f), 0, 'f', 4).toLatin1();
    return text;
}

// Listening position: a 7 dB cabin rise at 40 Hz, Q 2, below 100 Hz over a flat nearfield.
double listeningLevel(double f)
{
    // The jump at 100 Hz is harmless to the fit: it falls between the 10–80 Hz band over which the
    // fit error is reported and the 150–400 Hz midband that serves as the zero level. The midband
    // stays at 90 dB, which makes the 7 dB the expected gain.
    return 90.0 + (f <= 100.0 ? 7.0 + cabingain::shapeDb(f, 40.0, 2.0) : 0.0);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure like a file that cannot be opened, and both give a null
    // path. Folders are not created here, so a name with a subfolder needs that folder to exist
    // already.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

class TestEnclosureCabin : public QObject
{
    Q_OBJECT

private slots:
    // Removing the group takes both cabin/envs and cabin/active with it. This runs before each
    // data row as well, so that a choice stored by one row cannot show up in the next.
    void init() { QSettings().remove(QStringLiteral("cabin")); }

    void storedListFillsCombo_data()
    {
        QTest::addColumn<QByteArray>("envs");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<double>>("plotEnv"); // f0, Q, gain; empty: no cabin gain

        // What remains when no usable list is found. The two fixed rows frame the environments:
        // "Off" is row 0, so the first environment is row 1, and "Manage…" comes last.
        const QStringList offOnly{"Off", "Manage…"};
        QTest::newRow("absent key") << QByteArray() << QString() << offOnly << 0 << QList<double>();
        // The active name matches the object's own name, so this row would select "Van" if a lone
        // object were taken for a list of one.
        QTest::newRow("object, not an array")
            << QByteArray(R"({"name":"Van","f0":40})") << QStringLiteral("Van") << offOnly << 0 << QList<double>();
        QTest::newRow("not JSON") << QByteArray("[{") << QString() << offOnly << 0 << QList<double>();
        // Nameless, non-object and non-string names drop out; missing or
        // non-numeric numbers take 30 Hz, 3 and 6 dB.
        QTest::newRow("defaults and skipped elements")
            << QByteArray(R"([{"name":"Hatchback"},{"f0":40},5,{"name":""},{"name":3},)"
                          R"({"name":"Van","f0":45,"Q":"x","gain":-2}])")
            << QStringLiteral("Van") << QStringList{"Off", "Hatchback", "Van", "Manage…"} << 2
            << QList<double>{45, 3, -2};
        QTest::newRow("defaults reach the plot")
            << QByteArray(R"([{"name":"Hatchback"}])") << QStringLiteral("Hatchback")
            << QStringList{"Off", "Hatchback", "Manage…"} << 1 << QList<double>{30, 3, 6};
        // Both entries are listed, neither replaces the other. Row 2 and f0 50 show that the later
        // one wins, while Q and gain take their defaults because neither entry gives them.
        QTest::newRow("duplicate names select the last")
            << QByteArray(R"([{"name":"A","f0":20},{"name":"A","f0":50}])") << QStringLiteral("A")
            << QStringList{"Off", "A", "A", "Manage…"} << 2 << QList<double>{50, 3, 6};
        QTest::newRow("names match case-sensitively")
            << QByteArray(R"([{"name":"Hatchback"}])") << QStringLiteral("hatchback")
            << QStringList{"Off", "Hatchback", "Manage…"} << 0 << QList<double>();
    }

    void storedListFillsCombo()
    {
        QFETCH(QByteArray, envs);
        QFETCH(QString, active);
        QFETCH(QStringList, items);
        QFETCH(int, row);
        QFETCH(QList<double>, plotEnv);
        // Null means that the key is absent, so nothing is written at all. Text that cannot be
        // parsed is not null and does get stored, which keeps the two cases apart.
        if (!envs.isNull())
            storeEnvs(envs, active);

        EnclosureWidget page(nullptr);
        QComboBox* combo = cabinComboOf(page);
        QVERIFY(combo);
        QCOMPARE(comboItems(combo), items);
        QCOMPARE(combo->currentIndex(), row);
        const auto& env = page.findChild<ResponsePlot*>()->cabin();
        QCOMPARE(env.has_value(), !plotEnv.isEmpty());
        if (env) {
            QCOMPARE(env->f0, plotEnv[0]);
            QCOMPARE(env->Q, plotEnv[1]);
            QCOMPARE(env->gain, plotEnv[2]);
        }
        // Reading never rewrites the stored choice, even a name not listed.
        QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), envs.isNull() ? QString() : active);
    }

    void choiceIsStoredAndApplied()
    {
        // No active name is stored, so the page starts at "Off" and the change to row 1 below is a
        // real change that the page gets to handle.
        storeEnvs(R"([{"name":"Hatchback","f0":35,"Q":1.5,"gain":8},{"name":"Van"}])");
        EnclosureWidget page(nullptr);
        QComboBox* combo = cabinComboOf(page);
        auto* plot = page.findChild<ResponsePlot*>();

        combo->setCurrentIndex(1);
        QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QStringLiteral("Hatchback"));
        QVERIFY(plot->cabin());
        QCOMPARE(plot->cabin()->f0, 35.0);
        QCOMPARE(plot->cabin()->Q, 1.5);
        QCOMPARE(plot->cabin()->gain, 8.0);

        combo->setCurrentIndex(0);
        // "Off" is kept as no name. The comparison accepts an empty string as well as a missing
        // key, since both read back as an empty string.
        QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QString());
        QVERIFY(!plot->cabin());

        // A second page reads the same choice back.
        combo->setCurrentIndex(2);
        // The first page is still open at this point, so the choice must have been written when it
        // was made and not when the page is closed.
        EnclosureWidget other(nullptr);
        QCOMPARE(cabinComboOf(other)->currentText(), QStringLiteral("Van"));
    }

    void managerEditsStoredList()
    {
        storeEnvs(R"([{"name":"Hatchback"},{"name":"Van","f0":45,"Q":0.8,"gain":-2}])", QStringLiteral("Van"));
        EnclosureWidget page(nullptr);

        // The checks run inside the dialog's callback, where a failed one ends the callback only.
        // What the dialog leaves behind is checked after runManager() returns.
        runManager(page, [](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Cabin environments"));
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->minimumWidth(), 460);
            Editors e(dialog);
            QVERIFY(e.complete());
            QCOMPARE(e.info->text(), kInitialInfo);
            // A tooltip shows "&&" as written: one "&" here.
            QCOMPARE(e.gain->toolTip(), QStringLiteral("Pressure-zone floor relative to the 150–400 Hz midband\n"
                                                       "average — measured automatically by Import & fit."));
            QCOMPARE(listLines(e.list), QStringList({"Hatchback  —  f0 30.0 Hz · Q 3.00 · gain +6.0 dB",
                                                     "Van  —  f0 45.0 Hz · Q 0.80 · gain -2.0 dB"}));
            // Opening the dialog selects no row. The editors start with the same 30 Hz, 3 and 6 dB
            // that fill gaps in stored entries, even though "Van" is the active environment.
            QCOMPARE(e.name->text(), QString());
            QCOMPARE(e.f0->value(), 30.0);
            QCOMPARE(e.q->value(), 3.0);
            QCOMPARE(e.gain->value(), 6.0);

            e.list->setCurrentRow(1);
            QCOMPARE(e.name->text(), QStringLiteral("Van"));
            QCOMPARE(e.f0->value(), 45.0);
            QCOMPARE(e.q->value(), 0.8);
            QCOMPARE(e.gain->value(), -2.0);

            // Three spaces are trimmed to nothing, so this counts as no name. The list must keep
            // its two entries.
            e.name->setText(QStringLiteral("   "));
            press(dialog, QStringLiteral("Add / update"));
            QCOMPARE(e.info->text(), QStringLiteral("Give the environment a name first."));
            QCOMPARE(e.list->count(), 2);

            // Trimmed names update; a name differing in case is another environment.
            e.name->setText(QStringLiteral("  Hatchback "));
            // These three values are typed once and used twice. They update "Hatchback" here and
            // are still in the editors when "hatchback" is added, which is why both lines below
            // show the same numbers.
            e.f0->setValue(28.5);
            e.q->setValue(2.25);
            e.gain->setValue(0.0);
            press(dialog, QStringLiteral("Add / update"));
            QCOMPARE(e.info->text(), QStringLiteral("Updated Hatchback."));
            e.name->setText(QStringLiteral("hatchback"));
            press(dialog, QStringLiteral("Add / update"));
            QCOMPARE(e.info->text(), QStringLiteral("Added hatchback."));
            QCOMPARE(listLines(e.list), QStringList({"Hatchback  —  f0 28.5 Hz · Q 2.25 · gain +0.0 dB",
                                                     "Van  —  f0 45.0 Hz · Q 0.80 · gain -2.0 dB",
                                                     "hatchback  —  f0 28.5 Hz · Q 2.25 · gain +0.0 dB"}));
            // The refill after a change selects nothing, so the editors keep what was typed.
            QCOMPARE(e.list->currentRow(), -1);
            QCOMPARE(e.name->text(), QStringLiteral("hatchback"));

            // Delete takes the current row only; without one it does nothing.
            e.list->setCurrentRow(1);
            press(dialog, QStringLiteral("Delete selected"));
            QCOMPARE(e.list->count(), 2);
            // Deleting writes no message, so the one from the last addition is still there. The
            // refill has also cleared the selection, which is what turns the second press into the
            // case without a row.
            QCOMPARE(e.info->text(), QStringLiteral("Added hatchback."));
            QCOMPARE(e.list->currentRow(), -1);
            press(dialog, QStringLiteral("Delete selected"));
            QCOMPARE(e.list->count(), 2);
        });

        // Stored compactly, every key written, in list order.
        QCOMPARE(QSettings().value(QStringLiteral("cabin/envs")).toByteArray(),
                 QByteArray(R"([{"Q":2.25,"f0":28.5,"gain":0,"name":"Hatchback"},)"
                            R"({"Q":2.25,"f0":28.5,"gain":0,"name":"hatchback"}])"));
        // The selected environment was deleted: Off is shown, its name stays chosen.
        QComboBox* combo = cabinComboOf(page);
        // The selector is filled again once the dialog has closed, with the rows in list order and
        // not sorted. "Off" is only what it falls back to.
        QCOMPARE(comboItems(combo), QStringList({"Off", "Hatchback", "hatchback", "Manage…"}));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!page.findChild<ResponsePlot*>()->cabin());
        QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QStringLiteral("Van"));

        // Added again under that name, it is the selected one once more.
        runManager(page, [](QDialog* dialog) {
            Editors e(dialog);
            e.name->setText(QStringLiteral("Van"));
            // Only the gain is changed, so the entry added here takes the dialog's starting 30 Hz
            // and 3. The gain of 4 dB tells it apart from the deleted "Van" with its −2 dB.
            e.gain->setValue(4.0);
            press(dialog, QStringLiteral("Add / update"));
        });
        // The pointer found before this second run is still good, since the page refills its
        // selector and does not replace it.
        QCOMPARE(combo->currentText(), QStringLiteral("Van"));
        QVERIFY(page.findChild<ResponsePlot*>()->cabin());
        QCOMPARE(page.findChild<ResponsePlot*>()->cabin()->gain, 4.0);
    }

    void closingManagerKeepsSelection()
    {
        storeEnvs(R"([{"name":"Hatchback"},{"name":"Van","f0":45}])", QStringLiteral("Van"));
        EnclosureWidget page(nullptr);
        runManager(page, [](QDialog* dialog) { press(dialog, QStringLiteral("Close")); });
        QComboBox* combo = cabinComboOf(page);
        // Opening the manager made "Manage…" the current row. The page has to go back to the
        // environment's row afterwards, or the selector would stay on a row that is a command, and
        // choosing it again would change nothing.
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("Van"));
        QCOMPARE(page.findChild<ResponsePlot*>()->cabin()->f0, 45.0);
    }

    void importStopsWithoutFit_data()
    {
        QTest::addColumn<QStringList>("files"); // answers of the two choosers, by file name
        QTest::addColumn<int>("choosers");
        QTest::addColumn<QString>("info");

        // The second column counts the choosers that were opened. Cancelling the first must stop
        // the import at once, so the second one is never asked for.
        QTest::newRow("first chooser cancelled") << QStringList() << 1 << kInitialInfo;
        QTest::newRow("second chooser cancelled") << QStringList{"near.txt"} << 2 << kInitialInfo;
        // absent.txt is never written: the chooser returns a proper path, and the failure comes
        // only when the file is opened.
        QTest::newRow("second file missing")
            << QStringList{"near.txt", "absent.txt"} << 2 << QStringLiteral("Could not open the selected files.");
        const QString unreadable = QStringLiteral(
            "Fit failed — no data could be read from the %1 export. Each data line needs a frequency and a level, in "
            "columns separated by spaces, tabs or semicolons (with a decimal point or a decimal comma) or by commas "
            "(with a decimal point); lines starting with \"*\" are comments.");
        // This row and the next swap the good file and the bad one, so the message has to name the
        // side that could not be read.
        QTest::newRow("listening file no export")
            << QStringList{"near.txt", "notes.txt"} << 2 << unreadable.arg("listening-position");
        QTest::newRow("nearfield file no export")
            << QStringList{"notes.txt", "near.txt"} << 2 << unreadable.arg("nearfield");
        // A line such as 20,85,0 can mean three columns, or 20.85 followed by 0. With nothing to
        // decide between them the file counts as unreadable, and no reading is guessed.
        QTest::newRow("comma columns and decimal commas")
            << QStringList{"ambiguous.txt", "near.txt"} << 2 << unreadable.arg("nearfield");
        QTest::newRow("same file twice")
            << QStringList{"near.txt", "near.txt"} << 2
            << QStringLiteral("Fit failed — no cabin gain found: the two sweeps differ by no more than a flat "
                              "level. Is the same file chosen twice?");
        // The wrong level lies inside the 10–80 Hz band, so it distorts the shape being matched
        // and drives the fit to the edge of its range.
        QTest::newRow("level mistyped at 50 Hz")
            << QStringList{"near.txt", "mistyped.txt"} << 2
            << QStringLiteral("Fit failed — the best match lies on the edge of the search range (f0 15–70 Hz, "
                              "Q 0.4–6.0). Is a level mistyped in one of the exports?");
        // At 200 Hz the wrong level lies in the midband instead. One value near 900000 among some
        // 34 points lifts the average far above 90 dB, so the gain measured against it drops far
        // below −10 dB.
        QTest::newRow("level mistyped at 200 Hz")
            << QStringList{"near.txt", "mistyped-mid.txt"} << 2
            << QStringLiteral("Fit failed — the fitted gain lies outside −10 to +30 dB. Is a level mistyped in "
                              "one of the exports?");
    }

    void importStopsWithoutFit()
    {
        QFETCH(QStringList, files);
        QFETCH(int, choosers);
        QFETCH(QString, info);
        QTemporaryDir dir;
        writeFile(dir, QStringLiteral("near.txt"), exportText([](double) { return 90.0; }));
        writeFile(dir, QStringLiteral("notes.txt"), "shopping list\nmilk\n");
        writeFile(dir, QStringLiteral("ambiguous.txt"), "20,85,0\n30,86,0\n40,87,0\n");
        // The listening sweep with one level's decimal point lost (82.0850 read as 820850).
        const auto mistypedAt = [](double hz) {
            return exportText([hz](double f) {
                // The points are 1/24 octave apart, so a window of 1/48 octave to either side
                // catches just one of them: the line at 50.40 Hz for 50, and the one at 201.59 Hz
                // for 200.
                return std::abs(std::log2(f / hz)) < 1.0 / 48 ? listeningLevel(f) * 10000 : listeningLevel(f);
            });
        };
        writeFile(dir, QStringLiteral("mistyped.txt"), mistypedAt(50.0));
        writeFile(dir, QStringLiteral("mistyped-mid.txt"), mistypedAt(200.0));

        PathPrompts prompts;
        // Files are named in the table and become full paths only here, because the temporary
        // folder differs from row to row. An empty list leaves the choosers without an answer.
        for (const QString& f : std::as_const(files))
            prompts.fileAnswers << dir.filePath(f);
        EnclosureWidget page(nullptr);
        runManager(page, [&](QDialog* dialog) {
            Editors e(dialog);
            // A name and an f0 other than the starting values, so that an import that clears or
            // resets the editors is noticed as well as one that fills in a fit.
            e.name->setText(QStringLiteral("Keep"));
            e.f0->setValue(55.0);
            press(dialog, QStringLiteral("Import && fit…"));
            QCOMPARE(e.info->text(), info);
            QCOMPARE(e.name->text(), QStringLiteral("Keep"));
            QCOMPARE(e.f0->value(), 55.0);
            QCOMPARE(e.q->value(), 3.0);
            QCOMPARE(e.gain->value(), 6.0);
        });
        QCOMPARE(prompts.fileRequests.size(), choosers);
        QVERIFY(!QSettings().contains(QStringLiteral("cabin/envs")));
    }

    // The pair as a European spreadsheet writes it: semicolons between the
    // columns, decimal commas. It fits as the original does.
    void importReadsSemicolonsAndDecimalCommas()
    {
        QTemporaryDir dir;
        const QByteArray nearText = exportText([](double) { return 90.0; });
        const QByteArray listenText = exportText(listeningLevel);
        const auto european = [](QByteArray text) { return text.replace('.', ',').replace(' ', ';'); };
        PathPrompts prompts;
        prompts.fileAnswers << writeFile(dir, QStringLiteral("near.txt"), european(nearText))
                            << writeFile(dir, QStringLiteral("seat.txt"), european(listenText));
        // Fits the original text without the page. The dialog reads the converted files, so equal
        // numbers show that neither separators nor decimal commas altered a value.
        const cabingain::CabinFitResult fit = cabingain::fitFromSweepPair(QString::fromUtf8(nearText),
                                                                          QString::fromUtf8(listenText));
        QVERIFY(fit.ok);
        EnclosureWidget page(nullptr);
        runManager(page, [&](QDialog* dialog) {
            Editors e(dialog);
            press(dialog, QStringLiteral("Import && fit…"));
            QVERIFY2(e.info->text().startsWith(
                         QStringLiteral("Fitted f0 = %1 Hz, Q = %2,")
                             .arg(QString::number(fit.env.f0, 'f', 1), QString::number(fit.env.Q, 'f', 2))),
                     qPrintable(e.info->text()));
            QCOMPARE(e.name->text(), QStringLiteral("seat"));
        });
    }

    void importFitsPair()
    {
        QTemporaryDir dir;
        const QByteArray nearText = exportText([](double) { return 90.0; });
        const QByteArray listenText = exportText(listeningLevel);
        const QString nearPath = writeFile(dir, QStringLiteral("near.txt"), nearText);
        QDir().mkpath(dir.filePath(QStringLiteral("seat")));
        // The folder and the two dots test how a name is derived: "garage" is the listening file's
        // name up to its first dot, without folder or nearfield name.
        const QString listenPath = writeFile(dir, QStringLiteral("seat/garage.left.txt"), listenText);
        QVERIFY(!nearPath.isEmpty() && !listenPath.isEmpty());
        const cabingain::CabinFitResult fit = cabingain::fitFromSweepPair(QString::fromUtf8(nearText),
                                                                          QString::fromUtf8(listenText));
        QVERIFY(fit.ok);
        // The synthetic rise is what the fit finds (plateau and shape as written above).
        QVERIFY2(std::abs(fit.env.f0 - 40.0) < 1.0, qPrintable(QString::number(fit.env.f0)));
        QVERIFY2(std::abs(fit.env.gain - 7.0) < 0.5, qPrintable(QString::number(fit.env.gain)));
        const QString fitted = QStringLiteral(
                                   "Fitted f0 = %1 Hz, Q = %2, gain %3 dB vs midband — RMS %4 dB over 10–80 Hz. "
                                   "Name it and press Add / update.")
                                   .arg(QString::number(fit.env.f0, 'f', 1), QString::number(fit.env.Q, 'f', 2),
                                        QString::number(fit.env.gain, 'f', 1), QString::number(fit.rmsDb, 'f', 2));

        PathPrompts prompts;
        // The import is pressed twice below and each press asks for two files, nearfield first, so
        // the pair is queued twice.
        prompts.fileAnswers << nearPath << listenPath << nearPath << listenPath;
        EnclosureWidget page(nullptr);
        runManager(page, [&](QDialog* dialog) {
            Editors e(dialog);
            press(dialog, QStringLiteral("Import && fit…"));
            QCOMPARE(e.info->text(), fitted);
            QCOMPARE(e.name->text(), QStringLiteral("garage"));
            // The editors hold fewer digits than the fit: one decimal for f0 and gain, two for Q.
            // The expected values are rounded the same way, as the unrounded ones would not match.
            QCOMPARE(e.f0->value(), std::round(fit.env.f0 * 10) / 10);
            QCOMPARE(e.q->value(), std::round(fit.env.Q * 100) / 100);
            QCOMPARE(e.gain->value(), std::round(fit.env.gain * 10) / 10);

            // A name already typed is kept.
            e.name->setText(QStringLiteral("Estate"));
            press(dialog, QStringLiteral("Import && fit…"));
            QCOMPARE(e.name->text(), QStringLiteral("Estate"));
        });
        // Nothing is stored before Add / update.
        QVERIFY(!QSettings().contains(QStringLiteral("cabin/envs")));

        QCOMPARE(prompts.fileRequests.size(), 4);
        QCOMPARE(prompts.fileRequests[0].caption, QStringLiteral("Nearfield sweep (REW text export)"));
        QCOMPARE(prompts.fileRequests[0].dir, QDir::homePath());
        QCOMPARE(prompts.fileRequests[0].filter, QStringLiteral("Text files (*.txt)"));
        QCOMPARE(prompts.fileRequests[1].caption, QStringLiteral("Listening-position sweep (same session & level)"));
        // The second chooser opens where the nearfield file was picked, and not in the home folder
        // again. The listening file itself is one level deeper, in seat, so its own folder would
        // not pass here.
        QCOMPARE(prompts.fileRequests[1].dir, dir.path());
        QCOMPARE(prompts.fileRequests[1].filter, QStringLiteral("Text files (*.txt)"));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so its generated moc
// code has to be included after it, at the very end.
KORVAN_TEST_MAIN(TestEnclosureCabin)
#include "tst_enclosurecabin.moc"
