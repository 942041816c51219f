#include "ui/theme.h"
#include "data/driverdb.h"
#include "enclosure/driverchooser.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"
#include "support/textrecorder.h"
#include "support/modaldialog.h"
#include "support/pathprompts.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace encpage;

class TestEnclosureModels : public QObject
{
    Q_OBJECT

private:
    DriverStore store;

    static void click(QWidget* page, const QString& text)
    {
        QPushButton* b = button(page, text);
        QVERIFY2(b, qPrintable(text));
        b->click();
    }

    static QString nameIn(QListWidget* list, int row)
    {
        const QString text = list->item(row)->text();
        return text.left(text.indexOf(QStringLiteral("  [")));
    }

    // Stores drivers in the shared library (one database is open at a time)
    // until the returned guard goes.
    std::unique_ptr<QList<int>, std::function<void(QList<int>*)>> addDrivers(QList<DriverRecord> records)
    {
        auto* ids = new QList<int>;
        for (DriverRecord& d : records) {
            if (store.db->saveDriver(d))
                ids->append(d.id);
        }
        return {ids, [this](QList<int>* stored) {
                    for (int id : *stored)
                        store.db->deleteDriver(id);
                    delete stored;
                }};
    }

    // Key by key, also letters QTest has no key for.
    static void typeInto(QWidget* target, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0,
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    static void clickRow(QListWidget* list, int row, int x)
    {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + x, rect.center().y()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(store.open({driver("Acme", "W12", 30, 0.4, 80), driver("Zed(X)", "W10", 28, 0.5, 50),
                            driver("Bolt", "NoVas", 25, 0.4, 0)}));
    }

    void init() { pp::g_C = 344.0; }

    // Free palette colours are taken first; when all are taken the count
    // of models picks one.
    void colours()
    {
        EnclosureWidget page(store.db.get());
        const QList<QColor> palette = Theme::instance()->curvePalette();
        QCOMPARE(palette.size(), 10);
        for (int k = 0; k < 4; ++k)
            click(&page, "+ ADD");
        list(&page)->setCurrentRow(2);
        click(&page, "− REMOVE"); // frees colour 2; colours 0, 1, 3 stay
        click(&page, "+ ADD");
        ResponsePlot* plot = page.findChild<ResponsePlot*>();
        QCOMPARE(plot->modelList()[3].color, palette[2]);
        QCOMPARE(swatch(list(&page), 3), palette[2]);

        for (int k = 0; k < 6; ++k) // ten models, ten colours: none repeats
            click(&page, "+ ADD");
        QCOMPARE(list(&page)->count(), 10);
        QCOMPARE(plot->modelList()[8].color, palette[8]);
        QCOMPARE(plot->modelList()[9].color, palette[9]);
        click(&page, "+ ADD");
        QCOMPARE(plot->modelList()[10].color, palette[0]); // 10 models before it: 10 mod 10
        click(&page, "+ ADD");
        QCOMPARE(plot->modelList()[11].color, palette[1]); // 11 mod 10
    }

    // On a change of theme, palette colours move to the same place in the
    // new palette; a colour of the user's own stays.
    void coloursFollowTheTheme()
    {
        EnclosureWidget page(store.db.get());
        for (int k = 0; k < 3; ++k)
            click(&page, "+ ADD");
        ResponsePlot* plot = page.findChild<ResponsePlot*>();
        const QList<QColor> dark = Theme::instance()->curvePalette();
        ScriptedPrompts prompts;
        prompts.colourAnswers = {QColor(0x12, 0x34, 0x56)};
        QListWidget* l = list(&page);
        emit l->customContextMenuRequested(l->visualItemRect(l->item(2)).center());
        QCOMPARE(plot->modelList()[2].color, QColor(0x12, 0x34, 0x56));

        Theme::instance()->setMode(Theme::Mode::Light);
        const QList<QColor> light = Theme::instance()->curvePalette();
        QCOMPARE(plot->modelList()[0].color, light[0]);
        QCOMPARE(plot->modelList()[1].color, light[1]);
        QCOMPARE(swatch(l, 1), light[1]);
        QCOMPARE(plot->modelList()[2].color, QColor(0x12, 0x34, 0x56));
        Theme::instance()->setMode(Theme::Mode::Dark);
        QCOMPARE(plot->modelList()[1].color, dark[1]);
    }

    void automaticNamesAndListTexts()
    {
        EnclosureWidget page(store.db.get());
        click(&page, "+ ADD");
        QCOMPARE(rowTexts(list(&page)), QStringList{"Driver / 40 L / sealed  [Fc=–, Qtc=–]"});
        QCOMPARE(
            list(&page)->item(0)->toolTip(),
            QStringLiteral("Driver / 40 L / sealed  [Fc=–, Qtc=–]\nVisible — click the swatch to hide from plots"));
        QCOMPARE(list(&page)->item(0)->data(Qt::UserRole).toInt(), 0);

        page.addDriverModel(store.ids["W12"]);
        // Fc = 30·√3 = 51.96 Hz and Qtc = 0.4·√3 = 0.6928 in the default 40 L.
        QCOMPARE(list(&page)->item(1)->text(), QStringLiteral("Acme W12 / 40 L / sealed  [Fc=52.0, Qtc=0.693]"));
        QCOMPARE(list(&page)->currentRow(), 1);

        // A bracket in a make is part of the name, not the chooser's figures.
        page.addDriverModel(store.ids["W10"]);
        QVERIFY(list(&page)->item(2)->text().startsWith("Zed(X) W10 / 40 L / sealed  ["));

        // A driver gone from the database names a later copy "Driver".
        DriverRecord w10 = store.db->loadDriver(store.ids["W10"]);
        w10.Vas = 0;
        QVERIFY(store.db->saveDriver(w10));
        page.refreshDriverList();
        click(&page, "DUPLICATE");
        QVERIFY(list(&page)->item(3)->text().startsWith("Driver / 40 L / sealed  ["));
        w10.Vas = 0.05;
        QVERIFY(store.db->saveDriver(w10));
    }

    // Brackets in a stored make or model belong to the name: the automatic
    // name keeps them whole in the list and the legends.
    void automaticNameKeepsBrackets()
    {
        DriverRecord peerless = driver("Peerless (Tymphany)", "SDS-P830657", 33, 0.45, 60);
        QVERIFY(store.db->saveDriver(peerless));
        QString listed;
        QStringList legend;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        {
            EnclosureWidget page(store.db.get());
            page.addDriverModel(peerless.id);
            field(&page, "BOX VOL")->setValue(23);
            listed = list(&page)->item(0)->text();
            for (const LegendEntry& e : page.findChild<ResponsePlot*>()->legendEntries())
                legend << e.label;
            ScriptedPrompts prompts;
            prompts.fileAnswers << pdf;
            NextModal choose([](QDialog* dialog) { buttonNamed(dialog, QStringLiteral("OK"))->click(); });
            button(&page, "Export PDF  ·  .pdf")->click();
        }
        QVERIFY(store.db->deleteDriver(peerless.id));
        const QString name = QStringLiteral("Peerless (Tymphany) SDS-P830657 / 23 L / sealed");
        QVERIFY2(listed.startsWith(name + "  ["), qPrintable(listed));
        QVERIFY2(legend.contains(name), qPrintable(legend.join(" | ")));

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is needed to read the report back");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        const QString report = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(report.contains(name), qPrintable(report.left(2000)));
    }

    // A long line is cut at its end, so models of one driver still differ
    // where their names begin; the list widens with the page.
    void longNamesCutAtTheEnd()
    {
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids["W12"]);
        page.addDriverModel(store.ids["W12"]);
        typeCombo(&page)->setCurrentIndex(1); // the second one vented
        page.resize(1100, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListWidget* models = list(&page);
        const int narrow = models->width();
        TextRecorder screen;
        models->viewport()->render(&screen);
        QStringList drawn;
        for (const QString& t : screen.texts()) {
            if (t.startsWith(QStringLiteral("Acme")))
                drawn << t;
        }
        QCOMPARE(drawn.size(), 2);
        for (int row = 0; row < 2; ++row) {
            const QString whole = models->item(row)->text();
            QVERIFY2(drawn[row].endsWith(QChar(0x2026)), qPrintable(drawn[row]));
            QVERIFY2(whole.startsWith(drawn[row].chopped(1)), qPrintable(drawn[row] + " from " + whole));
            QVERIFY(models->item(row)->toolTip().startsWith(whole + QLatin1Char('\n')));
        }
        QVERIFY(drawn[0] != drawn[1]);
        page.resize(1800, 800);
        QCoreApplication::processEvents();
        QVERIFY2(models->width() > narrow, qPrintable(QStringLiteral("%1 -> %2").arg(narrow).arg(models->width())));
    }

    void rename_data()
    {
        QTest::addColumn<QStringList>("answers"); // empty: cancelled
        QTest::addColumn<QString>("expected");    // the name shown in the list
        QTest::newRow("trimmed") << QStringList{"  Sub A  "} << "Sub A";
        QTest::newRow("blanks only") << QStringList{"   "} << "Driver / 40 L / sealed";
        QTest::newRow("cancel") << QStringList{} << "Driver / 40 L / sealed";
    }

    void rename()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, expected);
        const bool renamed = expected == "Sub A";
        EnclosureWidget page(store.db.get());
        ScriptedPrompts prompts;
        click(&page, "RENAME"); // no model: no question
        QVERIFY(prompts.calls.isEmpty());
        click(&page, "+ ADD");
        prompts.textAnswers = answers;
        click(&page, "RENAME");
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Rename Model"));
        QCOMPARE(prompts.calls[0].text, QStringLiteral("Name:"));
        QCOMPARE(nameIn(list(&page), 0), expected);

        // A given name is kept through edits; an automatic one follows them.
        field(&page, "BOX VOL")->setValue(50);
        QCOMPARE(nameIn(list(&page), 0), renamed ? expected : QStringLiteral("Driver / 50 L / sealed"));

        click(&page, "DUPLICATE");
        QCOMPARE(nameIn(list(&page), 1), renamed ? QStringLiteral("Sub A (copy)") : nameIn(list(&page), 0));
        QCOMPARE(list(&page)->currentRow(), 1);
        const QList<BoxModel> shown = page.findChild<ResponsePlot*>()->modelList();
        QVERIFY(shown[0].color != shown[1].color);
    }

    // The colour picked on a row's context menu is that model's, even when a
    // palette colour of another model.
    void colourFromContextMenu()
    {
        EnclosureWidget page(store.db.get());
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        click(&page, "+ ADD");
        click(&page, "+ ADD");
        ResponsePlot* plot = page.findChild<ResponsePlot*>();
        const QColor first = plot->modelList()[0].color;
        QListWidget* l = list(&page);
        const QColor second = plot->modelList()[1].color;
        ScriptedPrompts prompts;
        prompts.colourAnswers = {first};
        emit l->customContextMenuRequested(l->visualItemRect(l->item(1)).center());
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].kind, QStringLiteral("colour"));
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Choose plot colour"));
        QCOMPARE(prompts.calls[0].initialColor, second);
        QCOMPARE(prompts.calls[0].parent, &page);
        QCOMPARE(plot->modelList()[1].color, first);
        QCOMPARE(swatch(l, 1), first);

        // Cancelled: the colour stays.
        emit l->customContextMenuRequested(l->visualItemRect(l->item(0)).center());
        QCOMPARE(prompts.calls.size(), 2);
        QCOMPARE(plot->modelList()[0].color, first);

        // Below the rows there is no model: no dialog.
        emit l->customContextMenuRequested(QPoint(5, l->viewport()->height() - 2));
        QCOMPARE(prompts.calls.size(), 2);
    }

    void remove()
    {
        EnclosureWidget page(store.db.get());
        ResponsePlot* plot = page.findChild<ResponsePlot*>();
        click(&page, "− REMOVE"); // nothing to remove
        for (int k = 0; k < 3; ++k)
            click(&page, "+ ADD");
        QCOMPARE(list(&page)->currentRow(), 2);
        click(&page, "− REMOVE");
        QCOMPARE(list(&page)->count(), 2);
        QCOMPARE(list(&page)->currentRow(), 1);
        list(&page)->setCurrentRow(0);
        click(&page, "− REMOVE");
        QCOMPARE(list(&page)->currentRow(), 0);
        QVERIFY(paramTabs(&page)->isEnabled());
        click(&page, "− REMOVE");
        QCOMPARE(list(&page)->count(), 0);
        QVERIFY(!paramTabs(&page)->isEnabled());
        QVERIFY(plot->modelList().isEmpty());
        click(&page, "+ ADD");
        QVERIFY(paramTabs(&page)->isEnabled());
    }

    // A press in the swatch strip hides or shows the model without selecting
    // it; a press further right selects the row.
    void swatchClick()
    {
        EnclosureWidget page(store.db.get());
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.addDriverModel(store.ids["W12"]);
        page.addDriverModel(store.ids["W10"]);
        ResponsePlot* plot = page.findChild<ResponsePlot*>();
        QCOMPARE(plot->modelList().size(), 2);
        QListWidget* l = list(&page);
        QCOMPARE(l->currentRow(), 1);

        clickRow(l, 0, 8);
        QCOMPARE(l->currentRow(), 1);
        QCOMPARE(plot->modelList().size(), 1);
        QCOMPARE(plot->currentModelIndex(), 0); // the current model, now first of the visible ones
        QVERIFY(l->item(0)->font().italic());
        QVERIFY(l->item(0)->toolTip().endsWith("\nHidden — click the swatch to show on plots"));
        QCOMPARE(l->item(0)->foreground().color(), Theme::instance()->textDisabled());
        QVERIFY(swatch(l, 0) != swatch(l, 1));

        clickRow(l, 0, 8);
        QCOMPARE(plot->modelList().size(), 2);
        QVERIFY(!l->item(0)->font().italic());

        // A hidden current model is highlighted nowhere.
        clickRow(l, 1, 8);
        QCOMPARE(l->currentRow(), 1);
        QCOMPARE(plot->modelList().size(), 1);
        QCOMPARE(plot->currentModelIndex(), -1);
        clickRow(l, 1, 8);
        QCOMPARE(plot->currentModelIndex(), 1);

        clickRow(l, 0, 60);
        QCOMPARE(l->currentRow(), 0);
        QCOMPARE(plot->modelList().size(), 2);
    }

    // After the list has moved a row, the models follow and the current one
    // stays current at its new row.
    void dropReorders()
    {
        EnclosureWidget page(store.db.get());
        ScriptedPrompts prompts;
        for (const char* name : {"A", "B", "C"}) {
            click(&page, "+ ADD");
            prompts.textAnswers = {name};
            click(&page, "RENAME");
        }
        QListWidget* l = list(&page);
        l->setCurrentRow(0);
        QDoubleSpinBox* vol = field(&page, "BOX VOL");
        {
            const QSignalBlocker blocker(l);
            QListWidgetItem* moved = l->takeItem(0);
            l->insertItem(2, moved);
        }
        // Without a real drag in progress the application does not deliver a
        // drop, so the page's filter is handed the event directly.
        QMimeData mime;
        QDropEvent drop(QPointF(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QObject* filter = &page;
        QVERIFY(!filter->eventFilter(l->viewport(), &drop));
        QCoreApplication::processEvents();
        QCOMPARE(rowTexts(l), QStringList({"B  [Fc=–, Qtc=–]", "C  [Fc=–, Qtc=–]", "A  [Fc=–, Qtc=–]"}));
        QCOMPARE(l->currentRow(), 2);
        QCOMPARE(l->item(2)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(vol->value(), 40.0);

        // A list out of step with the models changes nothing.
        l->item(0)->setData(Qt::UserRole, 7);
        filter->eventFilter(l->viewport(), &drop);
        QCoreApplication::processEvents();
        QCOMPARE(rowTexts(l), QStringList({"B  [Fc=–, Qtc=–]", "C  [Fc=–, Qtc=–]", "A  [Fc=–, Qtc=–]"}));
    }

    // An override in a make ends with the make, and a make of any length
    // is listed as its marked preview.
    void chooserShowsHostileNamesSafely()
    {
        const QString rlo(QChar(0x202E));
        DriverRecord evil = driver(rlo + "Evil", "W1", 30, 0.4, 80);
        DriverRecord longMake = driver(QString(1000, QLatin1Char('L')), "W2", 31, 0.4, 80);
        QVERIFY(store.db->saveDriver(evil));
        QVERIFY(store.db->saveDriver(longMake));
        QStringList rows;
        {
            EnclosureWidget page(store.db.get());
            QComboBox* combo = driverCombo(&page);
            for (int i = 0; i < combo->count(); ++i)
                rows << combo->itemText(i);
        }
        QVERIFY(store.db->deleteDriver(evil.id));
        QVERIFY(store.db->deleteDriver(longMake.id));
        QVERIFY(rows.contains(QString(QChar(0x2068)) + rlo + "Evil" + QChar(0x2069) + " W1  (fₛ=30.0, Qts=0.400)"));
        QVERIFY(rows.contains(QString(300, QLatin1Char('L'))
                              + " … [preview cut here: the whole text has 1000 characters] W2  (fₛ=31.0, Qts=0.400)"));
        // Left-to-right names are listed as they are.
        QVERIFY(rows.contains("Acme W12  (fₛ=30.0, Qts=0.400)"));
    }

    // A model's automatic name takes the stored make and model, without the
    // marks and cut of the chooser's row.
    void automaticNameFromStoredNames()
    {
        const QString rlo(QChar(0x202E));
        DriverRecord evil = driver(rlo + "Evil", "W1", 30, 0.4, 80);
        DriverRecord longMake = driver(QString(1000, QLatin1Char('L')), "W2", 31, 0.4, 80);
        QVERIFY(store.db->saveDriver(evil));
        QVERIFY(store.db->saveDriver(longMake));
        QString evilName, longName;
        {
            EnclosureWidget page(store.db.get());
            page.addDriverModel(evil.id);
            page.addDriverModel(longMake.id);
            const QList<BoxModel> shown = page.findChild<ResponsePlot*>()->modelList();
            evilName = shown.at(0).name;
            longName = shown.at(1).name;
        }
        QVERIFY(store.db->deleteDriver(evil.id));
        QVERIFY(store.db->deleteDriver(longMake.id));
        QCOMPARE(evilName, rlo + "Evil W1 / 40 L / sealed");
        QCOMPARE(longName, QString(1000, QLatin1Char('L')) + " W2 / 40 L / sealed");
    }

    void driverCombo_()
    {
        EnclosureWidget page(store.db.get());
        QComboBox* combo = driverCombo(&page);
        QStringList rows;
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
        QVERIFY(rows.contains("Acme W12  (fₛ=30.0, Qts=0.400)"));
        QVERIFY(!rows.join(' ').contains("NoVas")); // no Vas: not listed
        QCOMPARE(rows[0], QStringLiteral("(manual entry)"));

        combo->setCurrentIndex(0); // already there: nothing happens anyway
        QCOMPARE(list(&page)->count(), 0);

        // A stored driver chosen with no model creates one for it.
        const int w12 = combo->findText("Acme W12  (fₛ=30.0, Qts=0.400)");
        combo->setCurrentIndex(w12);
        QCOMPARE(list(&page)->count(), 1);
        QVERIFY(list(&page)->item(0)->text().startsWith("Acme W12 / 40 L / sealed  [Fc="));
        QCOMPARE(field(&page, "fₛ:")->value(), 30.0);
        QCOMPARE(field(&page, "Vas:")->value(), 80.0);
        QCOMPARE(field(&page, "mms:")->value(), 40.0);
        QCOMPARE(field(&page, "Sᵈ:")->value(), 500.0);
        QVERIFY(button(&page, "View Parameters…")->isEnabled());
        QVERIFY(result(&page, "Fc:")->text() != QStringLiteral("–"));

        // Manual entry keeps the values and unbinds the driver.
        combo->setCurrentIndex(0);
        QCOMPARE(field(&page, "fₛ:")->value(), 30.0);
        QVERIFY(!button(&page, "View Parameters…")->isEnabled());
        click(&page, "Reset"); // no stored driver: nothing
        QCOMPARE(combo->currentIndex(), 0);

        // Reset brings the combo back to the bound driver and reloads it.
        combo->setCurrentIndex(w12);
        click(&page, "+ ADD");
        QCOMPARE(combo->currentIndex(), 0);
        list(&page)->setCurrentRow(0);
        QCOMPARE(combo->currentIndex(), w12);
        click(&page, "Reset");
        QCOMPARE(combo->currentIndex(), w12);
        QCOMPARE(field(&page, "fₛ:")->value(), 30.0);
    }

    // After the library was replaced, the id a model links to names another
    // driver: the model is shown as not found in the library, and keeps the
    // values of the driver it was made for.
    void idNowNamingAnotherDriver_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("selecting the model") << "select";
        QTest::newRow("Reset") << "reset";
        QTest::newRow("View Parameters") << "view";
        QTest::newRow("loading a project") << "project";
    }

    void idNowNamingAnotherDriver()
    {
        QFETCH(QString, how);
        // One library is open at a time: the driver joins the shared one for
        // this test only.
        DriverRecord made = driver("Acme", "W15", 30, 0.4, 80);
        QVERIFY(store.db->saveDriver(made));
        const int id = made.id;
        struct Forget
        {
            DriverDatabase* db;
            int id;
            ~Forget() { db->deleteDriver(id); }
        } forget{store.db.get(), id};
        PathPrompts prompts;
        const QString project = store.dir.filePath(QStringLiteral("design.kvproj"));
        auto page = std::make_unique<EnclosureWidget>(store.db.get());
        page->addDriverModel(id);
        click(page.get(), "+ ADD");
        if (how == QLatin1String("project")) {
            prompts.fileAnswers << project;
            click(page.get(), "Save Project  ·  .kvproj");
        }

        // Another program put a driver of its own under that id.
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            side.setDatabaseName(store.db->path());
            QVERIFY(side.open());
            QSqlQuery query(side);
            QVERIFY(query.exec(QStringLiteral("UPDATE drivers SET make='Zed', model='Z15', fs=22, Qts=0.3, Vas=0.15 "
                                              "WHERE id=%1")
                                   .arg(id)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        page->refreshDriverList();
        QComboBox* combo = driverCombo(page.get());
        const int other = combo->findText(QStringLiteral("Zed Z15  (fₛ=22.0, Qts=0.300)"));
        QVERIFY(other > 0);

        if (how == QLatin1String("project")) {
            page = std::make_unique<EnclosureWidget>(store.db.get());
            combo = driverCombo(page.get());
            prompts.fileAnswers << project;
            click(page.get(), "Load Project  ·  .kvproj");
            QCOMPARE(list(page.get())->count(), 2);
        }
        list(page.get())->setCurrentRow(1);
        list(page.get())->setCurrentRow(0);
        QCOMPARE(combo->currentIndex(), 0); // "(manual entry)", as for a deleted driver
        if (how == QLatin1String("reset") || how == QLatin1String("project"))
            click(page.get(), "Reset");
        if (how == QLatin1String("view")) {
            NextModal dialog([](QDialog* d) { d->reject(); }, NextModal::MayCome);
            click(page.get(), "View Parameters…");
            QVERIFY(!dialog.seen());
        }
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(field(page.get(), "fₛ:")->value(), 30.0);
        QCOMPARE(field(page.get(), "Vas:")->value(), 80.0);
        QCOMPARE(field(page.get(), "Qts:")->value(), 0.4);
        QVERIFY(list(page.get())->item(0)->text().startsWith("Acme W15 / 40 L / sealed  ["));
        QCOMPARE(page->findChild<ResponsePlot*>()->modelList().at(0).fs, 30.0);
    }

    // The chooser lists drivers by make and model, and typing narrows it as
    // the driver table's search narrows the table (the database's LIKE).
    void chooserNarrowsAsTheSearch_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char* typed : {"acme", "ACME", "w1", "_1", "%2", "ann", "ölf", "Ölf", "x", "  b2 ", "zz"})
            QTest::newRow(typed) << QString::fromUtf8(typed);
    }

    void chooserNarrowsAsTheSearch()
    {
        QFETCH(QString, typed);
        DriverRecord zeta = driver("Zeta", "Z1", 30, 0.4, 60);
        zeta.measured_by = QStringLiteral("Ann");
        const auto added = addDrivers({zeta, driver("acme", "W10", 31, 0.4, 60), driver("Acme", "B2", 32, 0.4, 60),
                                       driver("Beta", "X_1", 33, 0.4, 60), driver("Beta", "X%2", 34, 0.4, 60),
                                       driver("Ölf", "Ä1", 35, 0.4, 60), driver("Acme", "A0 NoVas", 36, 0.4, 0)});
        EnclosureWidget page(store.db.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* chooser = static_cast<DriverChooser*>(driverCombo(&page));
        QStringList rows;
        for (int i = 0; i < chooser->count(); ++i)
            rows << chooser->itemText(i).section(QStringLiteral("  ("), 0, 0);
        QCOMPARE(rows, (QStringList{"(manual entry)", "Acme B2", "acme W10", "Acme W12", "Beta X%2", "Beta X_1",
                                    "Zed(X) W10", "Zeta Z1", "Ölf Ä1"}));

        QLineEdit* edit = chooser->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QCoreApplication::processEvents(); // the select-all of the focus
        typeInto(edit, typed);
        QCOMPARE(edit->text(), typed);

        // What the database's search finds, in the chooser's order.
        QList<int> found;
        for (const DriverRecord& d : store.db->searchDrivers(typed.trimmed()))
            found << d.id;
        QList<int> expected, shown;
        for (int row = 1; row < chooser->count(); ++row) {
            if (found.contains(chooser->itemData(row).toInt()))
                expected << chooser->itemData(row).toInt();
        }
        for (int row : chooser->matchedRows())
            shown << chooser->itemData(row).toInt();
        QCOMPARE(shown, expected);
        QCOMPARE(chooser->matchList()->isVisible(), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(chooser->matchList()->model()->index(0, 0).data().toString(),
                     chooser->itemText(chooser->matchedRows().front()));
        // Typing chose nothing.
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(list(&page)->count(), 0);
    }

    // Enter takes the first (or the highlighted) driver of the narrowed list;
    // leaving without a pick shows the current driver again.
    void chooserPicksFromTheNarrowedList()
    {
        const auto added = addDrivers({driver("Kappa", "K10", 31, 0.4, 60), driver("Kappa", "K12", 32, 0.4, 70),
                                       driver("Omega", "O8", 33, 0.4, 60)});
        const QMap<QString, int> ids{{"K12", added->at(1)}, {"O8", added->at(2)}};
        EnclosureWidget page(store.db.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* chooser = static_cast<DriverChooser*>(driverCombo(&page));
        QLineEdit* edit = chooser->lineEdit();
        // Clicked into from elsewhere, as a new search starts; the window
        // active again after the list's popup (no window manager hands the
        // activation back).
        const auto startTyping = [&] {
            QApplication::setActiveWindow(&page);
            QVERIFY(QTest::qWaitForWindowActive(&page));
            list(&page)->setFocus();
            QTest::mouseClick(edit, Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(edit->selectedText(), edit->text());
        };
        startTyping();
        QTest::keyClicks(edit, QStringLiteral("k"));
        QCOMPARE(chooser->matchedRows().size(), std::size_t(2));
        QVERIFY(chooser->matchList()->isVisible());
        // Keys go on to the field while the list is open.
        QTest::keyClick(chooser->matchList(), Qt::Key_1);
        QCOMPARE(edit->text(), QStringLiteral("k1"));
        QCOMPARE(chooser->matchedRows().size(), std::size_t(2));
        QTest::keyClick(chooser->matchList(), Qt::Key_Down);
        QTest::keyClick(chooser->matchList(), Qt::Key_Down);
        QTest::keyClick(chooser->matchList(), Qt::Key_Return);
        QVERIFY(!chooser->matchList()->isVisible());
        QCOMPARE(chooser->currentText(), QStringLiteral("Kappa K12  (fₛ=32.0, Qts=0.400)"));
        QCOMPARE(chooser->itemData(chooser->currentIndex()).toInt(), ids["K12"]);
        // Picked with no model there: one is made for the driver.
        QCOMPARE(list(&page)->count(), 1);
        QCOMPARE(field(&page, "Vas:")->value(), 70.0);

        // Enter with nothing highlighted takes the first match.
        startTyping();
        QTest::keyClicks(edit, QStringLiteral("o8"));
        QTest::keyClick(chooser->matchList(), Qt::Key_Return);
        QCOMPARE(chooser->itemData(chooser->currentIndex()).toInt(), ids["O8"]);
        QCOMPARE(field(&page, "fₛ:")->value(), 33.0);

        // A text that matches nothing, then Tab: the current driver is shown
        // again and nothing changed.
        startTyping();
        QTest::keyClicks(edit, QStringLiteral("zz"));
        QVERIFY(!chooser->matchList()->isVisible());
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("Omega O8  (fₛ=33.0, Qts=0.400)"));
        QCOMPARE(chooser->itemData(chooser->currentIndex()).toInt(), ids["O8"]);
        QCOMPARE(list(&page)->count(), 1);

        // Escape closes the list without a pick.
        startTyping();
        QTest::keyClicks(edit, QStringLiteral("kappa"));
        QVERIFY(chooser->matchList()->isVisible());
        QTest::keyClick(chooser->matchList(), Qt::Key_Escape);
        QVERIFY(!chooser->matchList()->isVisible());
        QCOMPARE(chooser->itemData(chooser->currentIndex()).toInt(), ids["O8"]);
    }

    void closedDatabase()
    {
        DriverDatabase closed(store.dir.filePath(QStringLiteral("never-opened.db")));
        EnclosureWidget page(&closed);
        QCOMPARE(driverCombo(&page)->count(), 1);
        page.addDriverModel(store.ids["W12"]);
        QCOMPARE(list(&page)->count(), 0);

        EnclosureWidget none(nullptr);
        QCOMPARE(driverCombo(&none)->count(), 1);
    }

    // The locked T/S fields ask before they open; the answer decides, and the
    // double-click never reaches the field.
    void tsUnlockQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("ok") << int(QMessageBox::Ok) << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }

    void tsUnlockQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, unlocked);
        EnclosureWidget page(store.db.get());
        ScriptedPrompts prompts;
        prompts.buttonAnswers = {QMessageBox::StandardButton(answer)};
        QDoubleSpinBox* qts = field(&page, "Qts:");
        QLineEdit* edit = qts->findChild<QLineEdit*>();
        QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Edit T/S Parameters"));
        QCOMPARE(prompts.calls[0].icon, QMessageBox::Warning);
        QCOMPARE(prompts.calls[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(prompts.calls[0].text,
                 QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will not "
                                "update the driver database record.\n\nAllow editing?"));
        for (const char* caption : {"fₛ:", "Vas:", "Qts:", "Qes:", "Qms:", "Rₑ:", "mms:", "BL:", "Sᵈ:"})
            QCOMPARE(field(&page, caption)->isReadOnly(), !unlocked);

        // Unlocked fields, and other fields, take double-clicks without a question.
        QTest::mouseDClick(field(&page, "BOX VOL")->findChild<QLineEdit*>(), Qt::LeftButton);
        if (unlocked)
            QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(prompts.calls.size(), 1);
    }

    void viewParameters()
    {
        EnclosureWidget page(store.db.get());
        QSignalSpy edits(&page, &EnclosureWidget::editDriverRequested);
        page.addDriverModel(store.ids["W12"]);
        QString title;
        int minimumWidth = 0;
        NextModal answer([&](QDialog* dialog) {
            title = dialog->windowTitle();
            minimumWidth = dialog->minimumWidth();
            buttonNamed(dialog, "Close")->click();
        });
        click(&page, "View Parameters…");
        QVERIFY(answer.seen());
        QCOMPARE(title, QStringLiteral("Acme W12 — Driver Parameters"));
        QCOMPARE(minimumWidth, 520);
        QCOMPARE(edits.count(), 0);

        NextModal edit([&](QDialog* dialog) { buttonNamed(dialog, "Edit")->click(); });
        click(&page, "View Parameters…");
        QVERIFY(edit.seen());
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits[0][0].toInt(), store.ids["W12"]);
    }
};

KORVAN_TEST_MAIN(TestEnclosureModels)
#include "tst_enclosuremodels.moc"
