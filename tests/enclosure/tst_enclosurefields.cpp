/*
 * Checks that the enclosure page's fields and the models behind them stay in step in both
 * directions. The tests set controls as a user would, then read the model back through stored(),
 * which takes the list handed to the response plot, so an edit counts only once it has reached the
 * plots. Most of them then switch to another model and back, because showing a model must rebuild
 * the controls from its values without writing anything into it. Box types, tunings, driver
 * settings, project loading and driver records are covered this way. The tests share one driver
 * store, so a test that alters a record has to restore it.
 */
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "sim/boxmodelio.h"
#include "sim/pp.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QJsonDocument>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

using namespace encpage;

class TestEnclosureFields : public QObject
{
    Q_OBJECT

private:
    // Filled by initTestCase and shared by the tests. driverBinding changes the W10 record for a
    // while and saves the old Qts again before it ends.
    DriverStore store;

    // The stored values of the models, as the plots receive them (with any
    // added mass and isobaric pairing folded in).
    static BoxModel stored(QWidget* page, int i) { return page->findChild<ResponsePlot*>()->modelList()[i]; }

    static void selectRow(QWidget* page, int row) { list(page)->setCurrentRow(row); }

    // Returns the first radio button with exactly this text, or null if there is none. The callers
    // use the result unchecked, so the text must match the page's wording.
    static QRadioButton* radio(QWidget* page, const QString& text)
    {
        for (QRadioButton* r : page->findChildren<QRadioButton*>()) {
            if (r->text() == text)
                return r;
        }
        return nullptr;
    }

    // Finds the driver count box by its maximum of 16. Changing that limit on the page makes this
    // return null.
    static QSpinBox* driversSpin(QWidget* page)
    {
        for (QSpinBox* s : page->findChildren<QSpinBox*>()) {
            if (s->maximum() == 16)
                return s;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        DriverRecord dvc = driver("Acme", "D12", 28, 0.45, 70);
        // With wiring 1 this dual voice coil driver is described as "DVC – Parallel" in
        // driverBinding, while W10 serves as the single coil case.
        dvc.is_dvc = true;
        dvc.dvc_wiring = 1;
        QVERIFY(store.open({driver("Acme", "W10", 30, 0.4, 60), dvc}));
    }

    void init() { pp::g_C = 344.0; }

    // Qt Test runs typePresentation once for each row added here. The first two columns differ on
    // purpose: the combo lists the infinite baffle last, at index 4, but it is stored as type 2,
    // so the bandpass entries at 2 and 3 are stored as types 3 and 4.
    void typePresentation_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("volumeCaption"); // empty: row hidden
        QTest::addColumn<bool>("ported");
        QTest::addColumn<QString>("secondCaption");
        QTest::addColumn<QString>("thirdCaption"); // empty: row hidden
        QTest::addColumn<QStringList>("alignments");
        QTest::addColumn<QString>("portVTip"); // why PORT V is off
        QTest::newRow("sealed") << 0 << 0 << "Driver / 40 L / sealed"
                                << "BOX VOL" << false << "Fc:"
                                << "Qtc:" << QStringList{"Bessel", "Butterworth"}
                                << "A sealed box has no port: there is no port air velocity to plot.";
        QTest::newRow("vented") << 1 << 1 << "Driver / 40 L / vented"
                                << "BOX VOL" << true << "fb:"
                                << "" << QStringList{"B4 vented"} << "";
        // A bandpass name gives the rear volume and then the front one, hence "40+40 L" for a new
        // model.
        QTest::newRow("bp4") << 2 << 3 << "Driver / 40+40 L / BP4"
                             << "REAR (sealed)" << true << "fb_f:"
                             << "Ripple:" << QStringList{"BP4 flat"} << "";
        QTest::newRow("bp6") << 3 << 4 << "Driver / 40+40 L / BP6"
                             << "REAR" << true << "fb_f:"
                             << "Ripple:" << QStringList{"BP6 flat"} << "";
        QTest::newRow("infinite baffle") << 4 << 2 << "Driver / IB / IB"
                                         << "" << false << "Fc:"
                                         << "" << QStringList{}
                                         << "An infinite baffle has no port: there is no port air velocity to plot.";
    }

    // The type chosen is stored, presented, and presented the same way when
    // the model is shown again.
    void typePresentation()
    {
        QFETCH(int, row);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, volumeCaption);
        QFETCH(bool, ported);
        QFETCH(QString, secondCaption);
        QFETCH(QString, thirdCaption);
        QFETCH(QStringList, alignments);
        QFETCH(QString, portVTip);
        EnclosureWidget page(store.db.get());
        button(&page, "+ ADD")->click();
        button(&page, "+ ADD")->click(); // a sealed neighbour to switch away to
        selectRow(&page, 0);
        typeCombo(&page)->setCurrentIndex(row);

        // The first pass checks the page straight after the type is chosen. The second repeats the
        // checks after a visit to the sealed neighbour and back, when the controls have been set
        // from the stored model instead.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(stored(&page, 0).encType, type);
            // The two spaces and the bracket close the name. Without them "sealed" would also
            // accept "sealed iso", the ending an isobaric pair gets.
            QVERIFY(list(&page)->item(0)->text().startsWith(name + "  ["));
            QCOMPARE(typeCombo(&page)->currentIndex(), row);
            QCOMPARE(paramTabs(&page)->isTabEnabled(2), ported);
            QCOMPARE(plotTabs(&page)->isTabEnabled(4), ported);
            QCOMPARE(plotTabs(&page)->tabToolTip(4), portVTip);
            // The PORT tab has an "fb:" caption of its own; this is the results one.
            QLabel* second = nullptr;
            for (QLabel* l : page.findChildren<QLabel*>()) {
                if (l->text() == secondCaption && l->objectName() == QStringLiteral("ResultLabel"))
                    second = l;
            }
            QVERIFY(second);
            // Where the third result is not used its row is hidden but keeps the caption "Qtc:",
            // so it is looked up under that text and then expected to be hidden.
            QLabel* third = result(&page, thirdCaption.isEmpty() ? "Qtc:" : thirdCaption);
            QVERIFY(third);
            QCOMPARE(third->isHidden(), thirdCaption.isEmpty());
            QCOMPARE(label(&page, "∞")->isHidden(), type != 2);
            if (volumeCaption.isEmpty()) {
                QVERIFY(field(&page, "BOX VOL")->isHidden());
            } else {
                QVERIFY(!field(&page, volumeCaption)->isHidden());
            }
            QCOMPARE(!field(&page, "fb")->isHidden(), type == 1);
            QCOMPARE(!field(&page, "REAR fb")->isHidden(), type == 4);
            QCOMPARE(!field(&page, "FRONT fb")->isHidden(), type == 3 || type == 4);
            // Visible alignment buttons are collected in this fixed order, so the lists in the
            // data rows must follow it too. For a sealed box that is Bessel and then Butterworth.
            QStringList shown;
            for (const char* b : {"Bessel", "Butterworth", "B4 vented", "BP4 flat", "BP6 flat"}) {
                if (!button(&page, b)->isHidden())
                    shown << b;
            }
            QCOMPARE(shown, alignments);
            selectRow(&page, 1); // sealed: the sealed presentation
            QCOMPARE(typeCombo(&page)->currentIndex(), 0);
            QVERIFY(!paramTabs(&page)->isTabEnabled(2));
            selectRow(&page, 0);
        }
    }

    // A model keeps its tunings of all types; a switch shows them again.
    void tuningsFollowTheType()
    {
        EnclosureWidget page(store.db.get());
        button(&page, "+ ADD")->click();
        typeCombo(&page)->setCurrentIndex(1);
        field(&page, "fb")->setValue(40);
        QCOMPARE(stored(&page, 0).fb, 40.0);
        // The rear chamber of this type uses the same stored fb as the vented box, so the 40 Hz
        // set above appears as "REAR fb", while the front tuning still has its default of 60.
        typeCombo(&page)->setCurrentIndex(3); // 6th-order bandpass
        QCOMPARE(field(&page, "REAR fb")->value(), 40.0);
        QCOMPARE(field(&page, "FRONT fb")->value(), 60.0);
        QCOMPARE(label(&page, "FRONT VOL")->isHidden(), false);
        field(&page, "REAR")->setValue(30);
        field(&page, "FRONT VOL")->setValue(20);
        QCOMPARE(stored(&page, 0).fb, 40.0);
        QVERIFY(list(&page)->item(0)->text().startsWith("Driver / 30+20 L / BP6  ["));

        // A 4th-order bandpass leaves the rear tuning alone.
        typeCombo(&page)->setCurrentIndex(2);
        QVERIFY(label(&page, "FRONT VOL (ported)"));
        // Only fbFront may change here. The rear chamber is sealed in this type, but the hidden fb
        // of 40 has to survive for the switch back to vented.
        field(&page, "FRONT fb")->setValue(55);
        QCOMPARE(stored(&page, 0).fbFront, 55.0);
        QCOMPARE(stored(&page, 0).fb, 40.0);
        typeCombo(&page)->setCurrentIndex(1);
        QCOMPARE(field(&page, "fb")->value(), 40.0);
    }

    // A disabled current tab gives way: PORT to DRIVER, PORT V to the next
    // enabled plot tab.
    void portTabsGiveWay()
    {
        EnclosureWidget page(store.db.get());
        button(&page, "+ ADD")->click();
        button(&page, "+ ADD")->click();
        // This changes the second model, the one shown after two adds. Row 0 stays sealed, so
        // selecting it takes both port tabs away while they are current.
        typeCombo(&page)->setCurrentIndex(1);
        paramTabs(&page)->setCurrentIndex(2);
        plotTabs(&page)->setCurrentIndex(4);
        selectRow(&page, 0);
        QVERIFY(!paramTabs(&page)->isTabEnabled(2));
        QVERIFY(paramTabs(&page)->currentIndex() != 2);
        QVERIFY(!plotTabs(&page)->isTabEnabled(4));
        QCOMPARE(plotTabs(&page)->currentIndex(), 5);
    }

    void driverControls()
    {
        EnclosureWidget page(store.db.get());
        button(&page, "+ ADD")->click();
        // A blank model shows every T/S field at its minimum, and the first
        // edit of any field stores those minima.
        QCOMPARE(field(&page, "fₛ:")->value(), 1.0);
        QCOMPARE(stored(&page, 0).fs, 0.0);
        // One edit commits the whole set of fields. fs therefore goes from 0 to its field minimum
        // of 1 and Vas to 0.01, although only the volume was touched.
        field(&page, "BOX VOL")->setValue(50);
        QCOMPARE(stored(&page, 0).fs, 1.0);
        QCOMPARE(stored(&page, 0).Vas_L, 0.01);
        QCOMPARE(stored(&page, 0).volumeL, 50.0);

        // The two values the hint is worked out from. The 10 g added below raises the moving mass
        // from 30 to 40 g and lowers the resonance by the square root of that ratio.
        field(&page, "fₛ:")->setValue(40);
        field(&page, "mms:")->setValue(30);
        QLabel* hint = nullptr;
        QDoubleSpinBox* mass = nullptr;
        // The added mass box is told apart by its suffix, range and decimals. The mms field has to
        // be excluded by name because it could match the same test.
        for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>()) {
            if (s->suffix() == " g" && s->maximum() == 999 && s->decimals() == 2 && s != field(&page, "mms:"))
                mass = s;
        }
        QVERIFY(mass);
        mass->setValue(10);
        for (QLabel* l : page.findChildren<QLabel*>()) {
            if (l->text().startsWith(QStringLiteral("→ fₛ")))
                hint = l;
        }
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("→ fₛ ≈ 34.64 Hz, mₘₛ ≈ 40.00 g")); // 40 / sqrt(40 / 30)
        QVERIFY(!hint->isHidden());
        // Zero added mass means there is nothing to report, so the hint goes away. It also leaves
        // the stored fs unshifted for the checks at the end.
        mass->setValue(0);
        QVERIFY(hint->isHidden());

        QComboBox* subsonic = comboBeside(&page, "Subsonic:");
        QDoubleSpinBox* corner = nullptr;
        for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>()) {
            if (s->suffix() == " Hz" && s->maximum() == 120)
                corner = s;
        }
        QVERIFY(subsonic && corner);
        // Index 0 is "Off". Index 1 stores a filter of order 2, and the corner frequency becomes
        // editable only once a filter is chosen.
        subsonic->setCurrentIndex(1);
        QCOMPARE(stored(&page, 0).hpfOrder, 2);
        QVERIFY(corner->isEnabled());

        radio(&page, "Separate")->click();
        QCOMPARE(stored(&page, 0).wiringMode, 2);

        // Isobaric mounting makes the count box count pairs instead of drivers, shows the note on
        // what a pair does and adds "iso" to the automatic name.
        comboBeside(&page, "Mounting:")->setCurrentIndex(1);
        QVERIFY(label(&page, "# Pairs:"));
        QVERIFY(!label(&page, "pair: Vas·½ · −3 dB · 2×Pe")->isHidden());
        QVERIFY(list(&page)->item(0)->text().startsWith("Driver / 50 L / sealed iso  ["));
        driversSpin(&page)->setValue(3);
        QCOMPARE(stored(&page, 0).numDrivers, 3);

        // Shown again after another model: every value as stored.
        button(&page, "+ ADD")->click();
        // The same widgets serve every model, so the pointers found earlier stay valid and must
        // now show the new model's defaults.
        QCOMPARE(subsonic->currentIndex(), 0);
        QVERIFY(!corner->isEnabled());
        QVERIFY(radio(&page, "Series")->isChecked());
        QVERIFY(label(&page, "# Drivers:"));
        selectRow(&page, 0);
        QCOMPARE(subsonic->currentIndex(), 1);
        QVERIFY(corner->isEnabled());
        QVERIFY(radio(&page, "Separate")->isChecked());
        QCOMPARE(driversSpin(&page)->value(), 3);
        QVERIFY(label(&page, "# Pairs:"));
        QCOMPARE(field(&page, "fₛ:")->value(), 40.0);
        // Mounting is still isobaric here, and stored() includes the pairing, so this also shows
        // that a pair leaves the resonance at 40 Hz.
        QCOMPARE(stored(&page, 0).fs, 40.0);
    }

    // Showing models of every type, with values away from the field defaults
    // and port shapes that differ between the two ports, writes nothing into
    // any of them.
    void showingModelsWritesNothing()
    {
        // One model per stored type. The remainders vary the choices between models and between
        // the ports: type 3 gets rear shape 1, walls 3 and flare 0, against front shape 0, walls 0
        // and flare 1. A control that picked up the wrong port's value and wrote it back would
        // therefore change the document.
        QList<BoxModel> models;
        for (int type = 0; type < 5; ++type) {
            BoxModel m;
            m.name = QStringLiteral("M%1").arg(type);
            // Keeps the names M0 to M4 given here instead of names built from the box values.
            m.autoName = false;
            m.encType = type;
            m.fs = 31.23;
            m.Vas_L = 55.5;
            m.Qts = 0.377;
            m.Qes = 0.41;
            m.Qms = 4.4;
            m.Re = 5.5;
            m.mms_g = 77;
            m.BL = 9.1;
            m.Sd_cm2 = 333;
            m.volumeL = 33.33;
            m.fb = 31.5;
            m.QL = 8.25;
            m.volumeFront_L = 22.22;
            m.fbFront = 71.5;
            m.QLFront = 9.75;
            m.portShape = type % 2;
            m.portWidth_mm = 88;
            m.portHeight_mm = 44;
            m.portWalls = type % 4;
            m.numPorts = 2;
            m.portWallThick_mm = 4;
            m.portFlare = type % 3;
            m.portFrontShape = (type + 1) % 2;
            m.portFrontWidth_mm = 66;
            m.portFrontHeight_mm = 33;
            m.portFrontWalls = (type + 1) % 4;
            m.numPortsFront = 3;
            m.portFrontFlare = (type + 1) % 3;
            m.numDrivers = 2;
            m.mounting = type % 2;
            m.wiringMode = type % 3;
            m.addedMass_g = 5;
            // Gives the orders 0, 2, 4, 0, 2 over the five types, so switching models turns the
            // filter both on and off.
            m.hpfOrder = (type % 3) * 2;
            m.hpfFreq = 25;
            m.color = QColor(40 * type, 20, 30);
            models << m;
        }
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("five.kvproj")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(boxmodelio::kvprojDocument(models)).toJson());
        // Closing flushes the buffered JSON to disk. The page opens the file by name and could
        // otherwise read an incomplete project.
        file.close();

        EnclosureWidget page(store.db.get());
        ScriptedPrompts prompts;
        // Must be set before the click, which asks for the file name straight away.
        prompts.fileAnswers = {file.fileName()};
        button(&page, "Load Project  ·  .kvproj")->click();
        QCOMPARE(list(&page)->count(), 5);
        // Comparing project documents covers every value the project format writes in a single
        // check. Added mass and pairing are folded in equally on both sides, so they do not
        // disturb the comparison.
        auto shownModels = [&] { return boxmodelio::kvprojDocument(page.findChild<ResponsePlot*>()->modelList()); };
        const QJsonObject before = shownModels();
        // Each row is shown twice, in steps and in jumps, so that models of different types follow
        // one another.
        for (int row : {1, 2, 3, 4, 0, 3, 1, 4, 2, 0})
            list(&page)->setCurrentRow(row);
        QCOMPARE(shownModels(), before);
    }

    void driverBinding()
    {
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids["D12"]);
        QVERIFY(label(&page, "Voice coil: DVC – Parallel"));
        page.addDriverModel(store.ids["W10"]);
        QVERIFY(label(&page, "Voice coil: SVC"));

        // Reset puts the stored driver's values back over a hand edit.
        field(&page, "fₛ:")->setValue(50);
        QCOMPARE(stored(&page, 1).fs, 50.0);
        button(&page, "Reset")->click();
        QCOMPARE(field(&page, "fₛ:")->value(), 30.0);
        QCOMPARE(stored(&page, 1).fs, 30.0);

        // A stored driver that left the combo keeps its id on the model.
        DriverRecord w10 = store.db->loadDriver(store.ids["W10"]);
        // A record whose Qts is zero is dropped from the combo at the next refresh, although it
        // remains in the database.
        w10.Qts = 0;
        QVERIFY(store.db->saveDriver(w10));
        page.refreshDriverList();
        // Leaving row 1 and returning makes the page look the driver up again. The combo falls
        // back to entry 0, but the parameters button still works because the model holds the id.
        selectRow(&page, 0);
        selectRow(&page, 1);
        QCOMPARE(driverCombo(&page)->currentIndex(), 0);
        QVERIFY(button(&page, "View Parameters…")->isEnabled());
        QCOMPARE(stored(&page, 1).driverId, store.ids["W10"]);
        // Later tests use the same store, so the record gets its original Qts back.
        w10.Qts = 0.4;
        QVERIFY(store.db->saveDriver(w10));

        // Showing a model writes nothing back.
        QCOMPARE(stored(&page, 0).fs, 28.0);
        QCOMPARE(stored(&page, 0).Vas_L, 70.0);
    }

    // The digits a datasheet gives reach the fields and stay in the model
    // through later edits; a tuning typed to two decimals is kept.
    void datasheetDigitsKept()
    {
        // These figures have more digits than a field shows by default. Mass and cone area are in
        // SI units here, so 0.012345 kg must appear as 12.345 g and 0.021434 m² as 214.34 cm².
        DriverRecord d = driver("Acme", "DS1", 32.53, 0.4965, 15.2258);
        d.Qes = 0.5065;
        d.Qms = 25.0;
        d.Re = 3.215;
        d.mms = 0.012345;
        d.BL = 7.125;
        d.Sd = 0.021434;
        // A store of its own keeps this driver out of the one shared by the other tests.
        DriverStore digits;
        QVERIFY(digits.open({d}));
        ScriptedPrompts prompts;
        EnclosureWidget page(digits.db.get());
        page.resize(1300, 900);
        page.show();
        // Typed keys go to the focused widget, so the window has to be active before typing
        // starts.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.addDriverModel(digits.ids["DS1"]);
        const QList<QPair<const char*, const char*>> shown = {
            {"fₛ:", "32.53 Hz"}, {"Vas:", "15.2258 L"}, {"Qts:", "0.4965"},  {"Qes:", "0.5065"},    {"Qms:", "25.000"},
            {"Rₑ:", "3.215 Ω"},  {"mms:", "12.345 g"},  {"BL:", "7.125 Tm"}, {"Sᵈ:", "214.34 cm²"},
        };
        // The displayed text is compared, not value(), because the number of decimals is part of
        // what is tested: Qms 25 reads "25.000" while Qts needs four places.
        for (const auto& [caption, text] : shown)
            QCOMPARE(field(&page, QString::fromUtf8(caption))->text(), QString::fromUtf8(text));

        typeCombo(&page)->setCurrentIndex(1); // vented
        paramTabs(&page)->setCurrentIndex(1);
        // The typed tuning must also reach its twin on the PORT tab. Committing it stores the
        // other fields as well, which is when a rounded Vas or Qes would replace the datasheet
        // figure.
        QVERIFY(typing::enter(field(&page, "fb"), typing::Reach::Mouse, QStringLiteral("32.53")));
        QCOMPARE(field(&page, "fb")->text(), QStringLiteral("32.53 Hz"));
        QCOMPARE(field(&page, "fb:")->text(), QStringLiteral("32.53 Hz"));
        const BoxModel m = stored(&page, 0);
        QCOMPARE(m.fb, 32.53);
        QCOMPARE(m.Vas_L, 15.2258);
        QCOMPARE(m.Qes, 0.5065);
        QCOMPARE(m.Qts, 0.4965);
        QCOMPARE(m.Re, 3.215);
        // The area comes from a multiplication by 10000. QCOMPARE allows doubles a tiny relative
        // difference, so the conversion need not be exact to the last bit.
        QCOMPARE(m.Sd_cm2, 214.34);
        // A tuning without a second decimal keeps the usual format.
        QVERIFY(typing::enter(field(&page, "fb"), typing::Reach::Mouse, QStringLiteral("40")));
        // The same field showed two decimals a moment ago, so the extra digit must not stick once
        // the value no longer needs it.
        QCOMPARE(field(&page, "fb")->text(), QStringLiteral("40.0 Hz"));
    }
};

// The moc include that follows is required because the Q_OBJECT class is declared in a source
// file, not in a header.
KORVAN_TEST_MAIN(TestEnclosureFields)
#include "tst_enclosurefields.moc"
