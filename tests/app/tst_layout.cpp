/*
 * Shows the pages of the main window at 1280 by 800, each page of the wizard and the advanced
 * settings dialog, and fails with whatever layoutFaults() lists for them. Each row of
 * pagesAtSmallestWindow() starts from cleared settings and a store with one driver, so nothing
 * carries over from the row before. Events are processed after a change of page or tab, as a
 * layout settles only then. Faults are collected first and reported together.
 */
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "ui/theme.h"
#include "enclosure/enclosurewidget.h"
#include "entry/tswizard.h"
#include "support/overlap.h"
#include "support/scriptedprompts.h"
#include "support/storeddriver.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWizard>

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(*qApp); }

    void pagesAtSmallestWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("type"); // of the enclosure page's one model
        QTest::newRow("enclosure, sealed") << 0 << "Sealed";
        QTest::newRow("enclosure, vented") << 0 << "Vented";
        QTest::newRow("enclosure, infinite baffle") << 0 << "Infinite";
        QTest::newRow("enclosure, 4th-order bandpass") << 0 << "Bandpass 4th";
        QTest::newRow("enclosure, 6th-order bandpass") << 0 << "Bandpass 6th";
        QTest::newRow("driver list") << 1 << "Sealed";
        QTest::newRow("detail") << 2 << "Sealed";
        QTest::newRow("quick") << 3 << "Sealed";
        QTest::newRow("datasheet") << 4 << "Sealed";
    }
    void pagesAtSmallestWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, type);
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        // Stored before the window is built, as the window then holds the store's connection.
        const int id = storeOneDriver();
        QVERIFY(id >= 0);
        // Stands before the window, so that it is destroyed after it.
        ScriptedPrompts prompts;
        MainWindow window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A window forced larger by its contents would have room to spare and hide the faults
        // looked for.
        QCOMPARE(window.size(), QSize(1280, 800));
        auto* enclosure = window.findChild<EnclosureWidget*>();
        enclosure->addDriverModel(id);
        auto* combo = enclosure->findChild<QComboBox*>(QStringLiteral("typeCombo"));
        combo->setCurrentIndex(combo->findText(type, Qt::MatchStartsWith));
        QVERIFY(combo->currentText().startsWith(type));
        window.findChild<QStackedWidget*>()->setCurrentIndex(page);
        if (page == 1) {
            for (QPushButton* b : window.findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Filters ▾"))
                    b->click(); // the filter row shown too
            }
        }
        QCoreApplication::processEvents();
        QStringList faults;
        // For the other pages this is null, and the loop below runs once on the page as it stands.
        const auto tabs = page == 0 ? enclosure->findChild<QTabWidget*>(QStringLiteral("encParamTabs")) : nullptr;
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs) {
                // A hidden tab cannot be reached by the user, so its layout is not judged.
                if (!tabs->isTabVisible(t))
                    continue;
                tabs->setCurrentIndex(t);
                QCoreApplication::processEvents();
            }
            for (const QString& fault : layoutFaults(&window)) {
                // A fault outside the tabs turns up again with each tab and is listed once.
                if (!faults.contains(fault))
                    faults << fault;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void wizardPages()
    {
        ScriptedPrompts prompts;
        TSWizard wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QStringList faults;
        for (int id : wizard.pageIds()) {
            // restart() goes to the start page. Making each page the start page in turn shows it
            // without filling in the pages before it.
            wizard.setStartId(id);
            wizard.restart();
            QCoreApplication::processEvents();
            for (const QString& fault : layoutFaults(&wizard))
                faults << QStringLiteral("page %1: ").arg(id) + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void advancedSettings()
    {
        AdvancedSettingsDialog dialog({});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList faults = layoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KORVAN_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
