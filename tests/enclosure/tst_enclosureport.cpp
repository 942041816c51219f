/*
 * Checks the port section of the enclosure page: its controls, how its blocks are arranged, the
 * calculated port length and related values, the section drawing and the signals that tie the
 * fields to the model. Most tests put one model into a fresh EnclosureWidget through show(), which
 * fills the fields with signals blocked and then runs updatePortLength(). They then read the label
 * texts through results() and the values written back into page.models. Later steps often change
 * the model directly and run updatePortLength() again. Tests of the handlers work the widgets with
 * signals on instead. The expected lengths depend on the speed of sound, which init() resets
 * before every test.
 */
#include "ui/noscrollspinbox.h"
#include "ui/wheelwhenfocusedintspinbox.h"
#include "ui/wheelwhenfocusedspinbox.h"
#include "diagramtesting.h"
#include "enclosurepage.h"
#include "enclosure/diagramview.h"
#include "enclosure/chamberspanel.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/portpanel.h"
#include "sim/pp.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

// Vented 50 L at 40 Hz with one round 75 mm port: the reference design whose
// numbers were worked out by hand (Python) at c = 344 m/s.
BoxModel ventedReference()
{
    // No port field is set here, so tests that don't set them either get the bore and port count
    // from BoxModel's defaults. The hand-worked lengths need only the volume, the tuning and the
    // port. Changing volumeL or fb shifts nearly every expected number in the tests below.
    BoxModel m;
    m.encType = EncType::Vented;
    m.volumeL = 50;
    m.fb = 40;
    m.fs = 30;
    m.Vas_L = 80;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 10;
    m.Sd_cm2 = 500;
    return m;
}

// Reads the label column of a form layout from top to bottom. A row without a label gives an empty
// caption instead of being skipped, so the list has one entry per row. If the block has no form
// layout the cast gives null and the list stays empty, which makes the caller's comparison fail
// rather than crash.
QStringList formCaptions(QWidget* block)
{
    QStringList captions;
    auto* form = qobject_cast<QFormLayout*>(block->layout());
    for (int r = 0; form && r < form->rowCount(); ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::LabelRole);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        captions << (label ? label->text() : QString());
    }
    return captions;
}

// What the host shows, in layout order: widget class names, "sep" for a
// separator, "view" and the blocks by the names the caller gives them.
QStringList arrangement(QWidget* host, const QHash<QWidget*, QString>& names)
{
    // A host without a layout gives an empty list. A widget that is not in names, not a vertical
    // line and has no layout of its own reads "?", so an unexpected widget shows up in the
    // comparison instead of being passed over.
    QStringList out;
    QLayout* layout = host->layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are left out, so stretches can change
        // without touching the expected lists.
        if (!w)
            continue;
        // The names come first because a named block may have a layout of its own and would
        // otherwise be opened and listed by its contents. The frame shape is tested as well as the
        // type, since QLabel is also a QFrame.
        if (names.contains(w))
            out << names[w];
        else if (auto* f = qobject_cast<QFrame*>(w); f && f->frameShape() == QFrame::VLine)
            out << QStringLiteral("sep");
        else if (w->layout()) {
            // Containers are opened one level deep only. Inside them a child reads as its given
            // name, else as its label text, else as "?", which is how a caption such as REAR PORT
            // gets into the expected list.
            QStringList inner;
            for (int k = 0; k < w->layout()->count(); ++k) {
                QWidget* c = w->layout()->itemAt(k)->widget();
                if (!c)
                    continue;
                auto* l = qobject_cast<QLabel*>(c);
                inner << (names.contains(c) ? names[c] : l ? l->text() : QStringLiteral("?"));
            }
            out << QStringLiteral("[%1]").arg(inner.join(QLatin1Char(' ')));
        } else
            out << QStringLiteral("?");
    }
    return out;
}

// Compares size and pixels. Both images are first converted to one format without alpha, because
// QImage treats images of different formats as unequal even when they look the same.
bool sameImage(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each the rows of the slot with the same name
// plus _data. Every test builds its own EnclosureWidget, so no page state passes from one to the
// next. The static helpers are not slots and so are not run as tests.
class TestEnclosurePort : public QObject
{
    Q_OBJECT

private:
    // The page showing one model, its port fields filled as the model holds
    // them, and the calculator run once.
    static void show(EnclosureWidget& page, const BoxModel& m)
    {
        // The model goes straight into the page's list, without the + ADD button. Tests can
        // therefore edit models[0] afterwards and call updatePortLength() to see what the
        // calculator makes of it.
        page.models = {m};
        page.currentIndex = 0;
        page.loadModelIntoFields(0);
        fill(page.portPanel->mainPort, m.portShape, m.portWidth_mm, m.portHeight_mm, m.portWalls, m.numPorts,
             m.portInsertDepth_mm, m.portWallThick_mm, m.portExtraSurfArea_cm2);
        fill(page.portPanel->frontPort, m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm, m.portFrontWalls,
             m.numPortsFront, m.portFrontInsertDepth_mm, m.portFrontWallThick_mm, m.portFrontExtraSurfArea_cm2);
        {
            // These fields have handlers that pass edits on, for example from the PORT tuning to
            // the CHAMBERS fields. Blocking them keeps the model as the test gave it. A bandpass 4
            // shows its front chamber's tuning and QL in the main port's fields, hence the choice
            // by type.
            const QSignalBlocker b1(page.portPanel->mainPort.fbSpin), b2(page.portPanel->mainPort.qlSpin),
                b3(page.chambersPanel->typeCombo);
            page.portPanel->mainPort.fbSpin->setValue(m.encType == EncType::Bandpass4 ? m.fbFront : m.fb);
            page.portPanel->mainPort.qlSpin->setValue(m.encType == EncType::Bandpass4 ? m.QLFront : m.QL);
            // Maps the type value to its row in the combo, because the two orders differ: type 2
            // is at row 4, while types 3 and 4 are at rows 2 and 3. A new type needs an entry
            // here, or the index runs past the array.
            const int rows[] = {0, 1, 4, 2, 3};
            page.chambersPanel->typeCombo->setCurrentIndex(rows[m.encType]);
        }
        // Only a bandpass 6 uses the arrangement with two ports. The calculation runs last, once
        // the model, fields and arrangement agree.
        page.portPanel->rebuildPortArrangement(m.encType == EncType::Bandpass6);
        page.portPanel->updatePortLength();
    }

    static void fill(PortControls& pc, int shape, double width, double height, int walls, int count, double insert,
                     double wallThick, double extra)
    {
        // The blockers live until the function returns, so none of the setters below reaches a
        // handler. Without them the first change could recalculate with half of the fields filled
        // and write that back to the model.
        const QSignalBlocker b[] = {
            QSignalBlocker(pc.shapeCombo), QSignalBlocker(pc.diameterSpin),  QSignalBlocker(pc.widthSpin),
            QSignalBlocker(pc.heightSpin), QSignalBlocker(pc.wallsCombo),    QSignalBlocker(pc.countSpin),
            QSignalBlocker(pc.insertSpin), QSignalBlocker(pc.wallThickSpin), QSignalBlocker(pc.bracingSpin)};
        pc.shapeCombo->setCurrentIndex(shape);
        // The shape combo's signal is blocked, so its handler cannot swap the round and
        // rectangular fields; that is done by hand here. The width then goes to the diameter field
        // for a round port and to the width field for a rectangular one, and the other keeps its
        // former value.
        pc.roundFields->setVisible(shape == 0);
        pc.rectFields->setVisible(shape == 1);
        (shape == 0 ? pc.diameterSpin : pc.widthSpin)->setValue(width);
        pc.heightSpin->setValue(height);
        pc.wallsCombo->setCurrentIndex(walls);
        pc.countSpin->setValue(count);
        pc.insertSpin->setValue(insert);
        pc.wallThickSpin->setValue(wallThick);
        pc.bracingSpin->setValue(extra);
    }

    // The order is the one used by the texts column of calculator_data(): area, surface, air
    // volume, volume in the box, length, length per port, second harmonic. Adding a label means
    // extending every expected list.
    static QStringList results(const PortControls& pc)
    {
        return {pc.areaValue->text(),   pc.surfaceValue->text(), pc.airVolValue->text(), pc.volInBoxValue->text(),
                pc.lengthValue->text(), pc.perPortValue->text(), pc.f2hValue->text()};
    }

private slots:
    // Qt Test calls this before each test function and each data row, so the hand-worked numbers
    // hold whatever speed of sound an earlier test used.
    void init() { pp::g_C = 344.0; }

    // Looks at the page before any model is loaded, so every value here is a constructor default.
    void controlsAfterConstruction()
    {
        EnclosureWidget page(nullptr);
        const auto& mp = page.portPanel->mainPort;
        const auto& fp = page.portPanel->frontPort;

        QCOMPARE(formCaptions(mp.settings), QStringList({"fb:", "QL:", "# Ports:", "Shape:", "Flare:"}));
        QCOMPARE(formCaptions(fp.settings), QStringList({"Front fb:", "Front QL:", "# Ports:", "Shape:", "Flare:"}));
        QCOMPARE(formCaptions(mp.roundFields), QStringList({"Inner Ø:", "Wall thickness:", "Extends into box:", ""}));
        QCOMPARE(formCaptions(mp.rectFields), QStringList({"W × H:", "Port walls:"}));
        for (const auto* pc : {&mp, &fp}) {
            QCOMPARE(pc->shapeCombo->itemText(1), QStringLiteral("Rectangular"));
            QCOMPARE(pc->flareCombo->itemText(2), QStringLiteral("Both ends flared"));
            QCOMPARE(pc->wallsCombo->itemText(3), QStringLiteral("3 – 3 walls (corner)"));
            QCOMPARE(pc->countSpin->maximum(), 8);
            QVERIFY(dynamic_cast<WheelWhenFocusedIntSpinBox*>(pc->countSpin));
            // The wheel scrolls the tab over the insert and bracing fields only.
            QVERIFY(dynamic_cast<NoScrollSpinBox*>(pc->insertSpin));
            QVERIFY(dynamic_cast<NoScrollSpinBox*>(pc->bracingSpin));
            for (QDoubleSpinBox* s :
                 {pc->fbSpin, pc->qlSpin, pc->diameterSpin, pc->wallThickSpin, pc->widthSpin, pc->heightSpin})
                QVERIFY(dynamic_cast<WheelWhenFocusedSpinBox*>(s));
            // A spin box's text() includes its suffix, so a bare dash means that the unit
            // disappears together with the number.
            QCOMPARE(pc->bracingSpin->text(), QStringLiteral("–"));
            QCOMPARE(pc->insertPercent->text(), QStringLiteral("0%"));
            QCOMPARE(pc->insertSlider->maximum(), 100);
            QCOMPARE(pc->diameterSpin->value(), 75.0);
            QCOMPARE(pc->widthSpin->value(), 100.0);
            QCOMPARE(pc->heightSpin->value(), 50.0);
            QCOMPARE(pc->insertSpin->maximum(), 1000.0);
            // The page is never shown in this test, so isVisible() would be false for every child.
            // isHidden() reports the widget's own flag, which is what the code sets. The other
            // tests use it for the same reason.
            QVERIFY(pc->rectFields->isHidden());
            QVERIFY(!pc->roundFields->isHidden());
            for (const QString& text : results(*pc))
                QCOMPARE(text, QStringLiteral("–"));
            QCOMPARE(pc->shapeCombo->height(), 26);
            QCOMPARE(pc->insertSpin->height(), 26);
        }
        QCOMPARE(mp.fbSpin->value(), 35.0);
        QCOMPARE(fp.fbSpin->value(), 60.0);
        QCOMPARE(mp.diameterSpin->toolTip(), QStringLiteral("Inner (bore) diameter of the port tube"));
        // Only the main port's fields carry these tooltips; the front port's matching fields have
        // none.
        QVERIFY(fp.diameterSpin->toolTip().isEmpty());
        QVERIFY(!mp.f2hValue->toolTip().isEmpty());
        QVERIFY(fp.f2hValue->toolTip().isEmpty());
        QCOMPARE(mp.bracingSpin->suffix(), QStringLiteral(" cm²"));
        QVERIFY(page.portPanel->portSectionHeader->isHidden());
        QVERIFY(page.portPanel->frontPortSection->isHidden());

        // One port: settings | dimensions, drawing, bracing | results.
        const QHash<QWidget*, QString> names{{mp.settings, "settings"},
                                             {page.portPanel->portDimensions, "dims"},
                                             {page.portPanel->portSectionView, "view"},
                                             {page.portPanel->portBracing, "bracing"},
                                             {mp.results, "results"},
                                             {page.portPanel->frontPortSection, "front"}};
        // The front section is in names too, so it would appear in this list if it had been put
        // into the layout by mistake.
        QCOMPARE(arrangement(page.portPanel->portArrangementHost, names),
                 QStringList({"settings", "sep", "[dims view bracing]", "sep", "results"}));
        QVERIFY(page.portPanel->frontPortSection->parent()); // owned, though out of the layout
    }

    void comboKeepsNaturalWidth()
    {
        EnclosureWidget page(nullptr);
        // The width is only meaningful after a real layout pass. The tab with the port fields has
        // to be current, the page shown and the events processed before the first measurement, and
        // the events processed again after the resize. The 1000 extra pixels must then go
        // elsewhere than to the combo.
        page.paramTabs->setCurrentIndex(2);
        page.resize(1400, 900);
        page.show();
        QCoreApplication::processEvents();
        QComboBox* shape = page.portPanel->mainPort.shapeCombo;
        const int natural = shape->width();
        page.resize(2400, 900);
        QCoreApplication::processEvents();
        QCOMPARE(shape->width(), natural);
        QVERIFY(shape->width() <= shape->sizeHint().width());
    }

    // The expected values follow from L_eff = c²·S / (4π²·fb²·V) per port: 344² · 0.004418 /
    // (39.48 · 1600 · 0.05) = 0.1655 m. The end correction Δ is subtracted to get the tube length
    // Lp. Visibility has its own column because a hidden label still holds its text.
    void calculator_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("walls");
        QTest::addColumn<int>("ports");
        QTest::addColumn<double>("extra");
        QTest::addColumn<QStringList>("texts"); // area, surface, air, in box, length, per port, 2nd harmonic
        QTest::addColumn<bool>("perPortShown");
        QTest::addColumn<double>("f2h");

        // By hand: S = 44.18 cm², L_eff = 0.16553 m, Δ = 0.0549 m, Lp = 110.63 mm,
        // surface π·D·Lp = 260.67 cm², air 0.4888 L, f₂H = 344 / L_eff.
        QTest::newRow("round") << 0 << 0 << 1 << 0.0 << QStringList{"44.2 cm²",      "260.7 cm²", "0.489 L",  "0 L",
                                                                    "<b>111 mm</b>", "–",         "2078.2 Hz"}
                               << false << 2078.16;
        // Bracing is added to the surface only, 260.67 + 12.5 = 273.17 cm², and the share added is
        // shown in brackets. Area, air volume, length and harmonic stay the same as in the plain
        // round row.
        QTest::newRow("round with bracing")
            << 0 << 0 << 1 << 12.5
            << QStringList{"44.2 cm²", "273.2 cm² (+12.5)", "0.489 L", "0 L", "<b>111 mm</b>", "–", "2078.2 Hz"}
            << false << 2078.16;
        // Two ports double L_eff to 0.33106 m: Lp 276.16 mm, air 2·S·Lp = 2.4401 L.
        QTest::newRow("two round ports") << 0 << 0 << 2 << 0.0
                                         << QStringList{"44.2 cm²",      "650.7 cm²",   "2.440 L",  "0 L",
                                                        "<b>276 mm</b>", "276 mm each", "1039.1 Hz"}
                                         << true << 1039.08;
        // 100 × 50 mm against two walls: De 79.79 mm, Δ 69.66 mm, L_eff 0.18734 m, Lp 117.69 mm.
        QTest::newRow("rectangular") << 1 << 2 << 1 << 0.0 << QStringList{"50.0 cm²",      "353.1 cm²", "0.588 L",  "–",
                                                                          "<b>118 mm</b>", "–",         "1836.2 Hz"}
                                     << false << 1836.21;
    }

    // With two ports the texts mix two bases: the surface is that of one tube, π · 7.5 · 27.62 =
    // 650.7 cm², while the air volume counts both, 2 · 44.18 · 27.62 = 2440 cm³. The area is also
    // for one port.
    void calculator()
    {
        QFETCH(int, shape);
        QFETCH(int, walls);
        QFETCH(int, ports);
        QFETCH(double, extra);
        QFETCH(QStringList, texts);
        QFETCH(bool, perPortShown);
        QFETCH(double, f2h);

        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.portShape = shape;
        m.portWidth_mm = shape == 0 ? 75 : 100;
        m.portWalls = walls;
        m.numPorts = ports;
        m.portExtraSurfArea_cm2 = extra;
        show(page, m);

        QCOMPARE(results(page.portPanel->mainPort), texts);
        QCOMPARE(page.portPanel->mainPort.perPortCaption->isHidden(), !perPortShown);
        QCOMPARE(page.portPanel->mainPort.perPortValue->isHidden(), !perPortShown);
        // The caption stays; a rectangular port has no tube inside the box to speak of.
        QCOMPARE(page.portPanel->mainPort.volInBoxValue->isHidden(), shape == 1);
        // The model keeps the unrounded harmonic, so it is checked against the finer number,
        // 2078.16, and not the 2078.2 shown. The main port's result must not spill over into the
        // front port's labels either.
        QVERIFY(std::abs(page.models[0].portF2H - f2h) < 0.01);
        for (const QString& text : results(page.portPanel->frontPort))
            QCOMPARE(text, QStringLiteral("–"));
    }

    void insertDepth()
    {
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.portWallThick_mm = 3;
        m.portInsertDepth_mm = 50;
        show(page, m);
        // Half way is 55.3 mm; 50 mm gives Δ = 0.0549 + 0.00672·50/110.63 m, Lp 107.59 mm.
        // In the box: π·(37.5 + 3 mm)²·50 mm = 0.258 L.
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("<b>108 mm</b>"));
        QCOMPARE(page.portPanel->mainPort.volInBoxValue->text(), QStringLiteral("0.258 L"));
        // The insert range ends at the length rounded to whole millimetres, 107.59 → 108, and the
        // slider shows the depth as a percentage of that range. 50 / 108 is 46.3 %, so 46.
        QCOMPARE(page.portPanel->mainPort.insertSpin->maximum(), 108.0);
        QCOMPARE(page.portPanel->mainPort.insertSlider->value(), 46); // 50 / 108
        QCOMPARE(page.portPanel->mainPort.insertPercent->text(), QStringLiteral("46%"));
        QCOMPARE(page.models[0].portInsertDepth_mm, 50.0);

        // Deeper than the tube is long: the full flanged correction, Lp 103.91 mm,
        // and the depth cut back to the new length.
        page.models[0].portInsertDepth_mm = 500;
        page.portPanel->updatePortLength();
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("<b>104 mm</b>"));
        QCOMPARE(page.portPanel->mainPort.insertSpin->value(), 104.0);
        // The cut depth is written back to the model, and it takes the rounded limit of 104 mm,
        // not the exact 103.91 mm.
        QCOMPARE(page.models[0].portInsertDepth_mm, 104.0);
        QCOMPARE(page.portPanel->mainPort.insertPercent->text(), QStringLiteral("100%"));

        // A field still clipped to the range of a shorter port shown before
        // must not cut the model's depth.
        page.models[0].portInsertDepth_mm = 60;
        {
            // Sets up a field that disagrees with the model: with a maximum of 20 the spin box
            // turns 60 into 20, while the model keeps 60. Unblocked, the edit would write the 20
            // into the model and the check below would have nothing to prove. The calculator has
            // to take the depth from the model and widen the range before it sets the field.
            const QSignalBlocker blocker(page.portPanel->mainPort.insertSpin);
            page.portPanel->mainPort.insertSpin->setMaximum(20);
            page.portPanel->mainPort.insertSpin->setValue(60);
        }
        page.portPanel->updatePortLength();
        QCOMPARE(page.models[0].portInsertDepth_mm, 60.0);
        QCOMPARE(page.portPanel->mainPort.insertSpin->value(), 60.0);
    }

    void portThatDoesNotFit()
    {
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        // 100 L at 100 Hz through a 50 mm bore: L_eff 5.9 mm, Δ 36.6 mm.
        m.volumeL = 100;
        // The two ports set below double the effective length to about 11.8 mm, which is still
        // less than the 36.6 mm end correction, so the tube length comes out negative.
        m.fb = 100;
        m.portWidth_mm = 50;
        m.numPorts = 2;
        m.portInsertDepth_mm = 30;
        show(page, m);
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(),
                 QStringLiteral("<span style='color:#fca5a5;'>Dimensions too large</span>"));
        QCOMPARE(page.portPanel->mainPort.surfaceValue->text(), QStringLiteral("–"));
        QCOMPARE(page.portPanel->mainPort.airVolValue->text(), QStringLiteral("–"));
        // The volume in the box reads 0 L here and not a dash, because the insert range shrinks to
        // 0 and the model's 30 mm depth is cut to 0 with it. The per-port value is hidden although
        // there are two ports.
        QCOMPARE(page.portPanel->mainPort.volInBoxValue->text(), QStringLiteral("0 L"));
        QVERIFY(page.portPanel->mainPort.perPortValue->isHidden());
        QCOMPARE(page.portPanel->mainPort.insertSpin->maximum(), 0.0);
        QCOMPARE(page.models[0].portInsertDepth_mm, 0.0);
        QCOMPARE(page.portPanel->mainPort.insertPercent->text(), QStringLiteral("0%"));
        QVERIFY(page.models[0].portF2H > 0); // L_eff is still positive
    }

    // The first two rows have a valid volume and tuning, so the type alone must trigger the
    // clearing. The last two are vented and lack a positive volume or tuning.
    void clearStep_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("tuning");
        QTest::newRow("sealed") << int(EncType::Sealed) << 50.0 << 40.0;
        QTest::newRow("infinite baffle") << int(EncType::InfiniteBaffle) << 50.0 << 40.0;
        QTest::newRow("vented without volume") << int(EncType::Vented) << 0.0 << 40.0;
        QTest::newRow("vented without tuning") << int(EncType::Vented) << 50.0 << -1.0;
    }

    void clearStep()
    {
        QFETCH(int, type);
        QFETCH(double, volume);
        QFETCH(double, tuning);
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        // Two ports make the per-port value visible at first. Without that, the later check that
        // it is hidden would pass even if nothing had been cleared.
        m.numPorts = 2;
        show(page, m);
        QVERIFY(!page.portPanel->mainPort.perPortValue->isHidden());
        // Taken while the model is still valid, for the comparison after the clearing.
        const QString harmonic = page.portPanel->mainPort.f2hValue->text();
        const double f2h = page.models[0].portF2H;

        page.models[0].encType = type;
        page.models[0].volumeL = volume;
        page.models[0].fb = tuning;
        page.portPanel->updatePortLength();
        for (QLabel* l : {page.portPanel->mainPort.areaValue, page.portPanel->mainPort.surfaceValue,
                          page.portPanel->mainPort.airVolValue, page.portPanel->mainPort.volInBoxValue,
                          page.portPanel->mainPort.lengthValue, page.portPanel->mainPort.perPortValue})
            QCOMPARE(l->text(), QStringLiteral("–"));
        QVERIFY(page.portPanel->mainPort.perPortCaption->isHidden());
        QVERIFY(page.portPanel->mainPort.perPortValue->isHidden());
        // The harmonic and its stored value are left as they were.
        QCOMPARE(page.portPanel->mainPort.f2hValue->text(), harmonic);
        QCOMPARE(page.models[0].portF2H, f2h);

        // Without a model the same.
        page.models.clear();
        // The index has to go together with the list, since 0 would point past the end of an empty
        // one.
        page.currentIndex = -1;
        page.portPanel->updatePortLength();
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("–"));
    }

    void bandpass4PortsTheFrontChamber()
    {
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.encType = EncType::Bandpass4;
        // Using the rear chamber by mistake would be plain to see: 20 L at 40 Hz gives an
        // effective length of 413.8 mm and a tube of 359 mm, not 37 mm. The port itself is
        // described by the main port's fields, so the front section stays hidden.
        m.volumeL = 20; // the sealed rear chamber plays no part
        m.volumeFront_L = 40;
        m.fbFront = 60;
        show(page, m);
        // By hand: L_eff = 0.091962 m, Lp 37.06 mm, f₂H 3740.7 Hz.
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("<b>37 mm</b>"));
        QCOMPARE(page.portPanel->mainPort.f2hValue->text(), QStringLiteral("3740.7 Hz"));
        QVERIFY(page.portPanel->frontPortSection->isHidden());
    }

    void bandpass6TwoPorts()
    {
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.encType = EncType::Bandpass6;
        m.volumeL = 40;
        m.fb = 35;
        m.volumeFront_L = 40;
        m.fbFront = 60;
        m.numPortsFront = 2;
        show(page, m);

        const auto& mp = page.portPanel->mainPort;
        // Keyed by the widgets themselves. The same hash serves again after the change back to one
        // port, so the arrangement has to move these blocks and must not create new ones.
        const QHash<QWidget*, QString> names{{mp.settings, "settings"},
                                             {page.portPanel->portDimensions, "dims"},
                                             {page.portPanel->portSectionView, "view"},
                                             {page.portPanel->portBracing, "bracing"},
                                             {mp.results, "results"},
                                             {page.portPanel->frontPortSection, "front"}};
        QCOMPARE(arrangement(page.portPanel->portArrangementHost, names),
                 QStringList({"[REAR PORT settings dims bracing results]", "sep", "view", "sep", "front"}));
        QVERIFY(!page.portPanel->frontPortSection->isHidden());
        QCOMPARE(page.portPanel->portSectionView->width(), 240);
        QCOMPARE(page.portPanel->portSectionView->minimumHeight(), 220);

        // Rear by hand: L_eff 0.27025 m, Lp 215.35 mm, f₂H 1272.9 Hz. Front,
        // two ports: L_eff 0.18392 m, Lp 128.97 mm, f₂H 1870.3 Hz, shown only.
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>215 mm</b>"));
        QCOMPARE(page.portPanel->frontPort.lengthValue->text(), QStringLiteral("<b>129 mm</b>"));
        QCOMPARE(page.portPanel->frontPort.perPortValue->text(), QStringLiteral("129 mm each"));
        QCOMPARE(page.portPanel->frontPort.f2hValue->text(), QStringLiteral("1870.3 Hz"));
        // Only the rear port's harmonic is stored in the model; the front one exists as label text
        // alone.
        QVERIFY(std::abs(page.models[0].portF2H - 1272.87) < 0.01);

        // A front port that does not fit, and one port: the per-port value reads a dash.
        page.models[0].fbFront = 400;
        // At 400 Hz the effective length of one front port is about 2.1 mm, far below the 54.9 mm
        // end correction. The count is changed in the field as well as in the model so that both
        // agree, and the blocker keeps the edit from starting a calculation before the depth is
        // set.
        page.models[0].numPortsFront = 1;
        {
            const QSignalBlocker blocker(page.portPanel->frontPort.countSpin);
            page.portPanel->frontPort.countSpin->setValue(1);
        }
        page.models[0].portFrontInsertDepth_mm = 15;
        page.portPanel->updatePortLength();
        QCOMPARE(page.portPanel->frontPort.lengthValue->text(),
                 QStringLiteral("<span style='color:#fca5a5;'>Too large</span>"));
        QCOMPARE(page.portPanel->frontPort.perPortValue->text(), QStringLiteral("–"));
        // Unlike the main port's per-port value, which is hidden when the port does not fit, the
        // front one stays visible with a dash. Its error text is shorter too. The rear port is
        // calculated separately and keeps its 215 mm.
        QVERIFY(!page.portPanel->frontPort.perPortValue->isHidden());
        QCOMPARE(page.models[0].portFrontInsertDepth_mm, 0.0);
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("<b>215 mm</b>"));

        // A front chamber without tuning: all seven front values read a dash.
        page.models[0].fbFront = 0;
        page.portPanel->updatePortLength();
        for (const QString& text : results(page.portPanel->frontPort))
            QCOMPARE(text, QStringLiteral("–"));

        // Back to one port: the single arrangement and the front values cleared.
        page.models[0].fbFront = 60;
        page.portPanel->updatePortLength();
        // Makes sure that the front labels hold real values again, so the dashes at the end of the
        // test come from the change of type and not from the step before.
        QVERIFY(page.portPanel->frontPort.lengthValue->text() != QStringLiteral("–"));
        page.models[0].encType = EncType::Vented;
        page.portPanel->rebuildPortArrangement(false);
        page.portPanel->updatePortLength();
        // Widgets dropped with deleteLater() go only when their deferred delete event is handled,
        // and no event loop runs here. Sending the events by hand lets the search below show that
        // the REAR PORT caption is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(arrangement(page.portPanel->portArrangementHost, names),
                 QStringList({"settings", "sep", "[dims view bracing]", "sep", "results"}));
        QVERIFY(page.portPanel->frontPortSection->isHidden());
        // The drawing had a width of 240 in the arrangement with two ports. The limit has to be
        // lifted again, or the single arrangement could not stretch it.
        QCOMPARE(page.portPanel->portSectionView->maximumWidth(), QWIDGETSIZE_MAX);
        for (QLabel* l : page.findChildren<QLabel*>())
            QVERIFY(l->text() != QStringLiteral("REAR PORT"));
        for (const QString& text : results(page.portPanel->frontPort))
            QCOMPARE(text, QStringLiteral("–"));
    }

    void sectionDrawing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("vented") << int(EncType::Vented);
        QTest::newRow("bandpass 6") << int(EncType::Bandpass6);
    }

    void sectionDrawing()
    {
        QFETCH(int, type);
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.encType = type;
        m.numPorts = 2;
        show(page, m);
        DiagramView* view = page.portPanel->portSectionView;
        // Fixes the view to the size of the reference image, since sameImage() also compares
        // sizes. This overrides the minimum height of 220 that the bandpass 6 arrangement sets.
        view->setFixedSize(240, 160);
        // Copied from the page and not taken from m, because the calculator writes results back
        // into the model. The reference has to be drawn from the same values as the view.
        const BoxModel shown = page.models[0];
        const QImage expected = diagramtest::render(240, 160, [&](DiagramPainter& p) {
            if (type == EncType::Bandpass6)
                drawBandpassSection(p, shown);
            else
                drawPortSection(p, shown);
        });
        QVERIFY(sameImage(view->grab().toImage(), expected));

        // The clear step leaves the background only.
        page.models[0].encType = EncType::Sealed;
        page.portPanel->updatePortLength();
        // The reference is rendered with a callback that draws nothing, so it shows just the
        // background.
        QVERIFY(sameImage(view->grab().toImage(), diagramtest::render(240, 160, [](DiagramPainter&) {})));
    }

    void speedOfSoundMovesTheLength()
    {
        EnclosureWidget page(nullptr);
        show(page, ventedReference());
        // L_eff grows with c²: at 300 m/s 0.12589 m, Lp 70.99 mm, f₂H 2383.0 Hz (by hand).
        page.setSpeedOfSound(300);
        QCOMPARE(page.portPanel->mainPort.lengthValue->text(), QStringLiteral("<b>71 mm</b>"));
        QCOMPARE(page.portPanel->mainPort.f2hValue->text(), QStringLiteral("2383.0 Hz"));
    }

    void insertHandlers()
    {
        EnclosureWidget page(nullptr);
        // A rectangular port: its length does not move with the insert, so
        // the range stays 118 mm whatever the edit chain recomputes.
        BoxModel m = ventedReference();
        m.portShape = 1;
        m.portWidth_mm = 100;
        m.portWalls = 2;
        show(page, m);
        auto& mp = page.portPanel->mainPort;
        QCOMPARE(mp.insertSpin->maximum(), 118.0);

        // The signals are on here. The slider is a percentage of the spin box's maximum, so 50 %
        // of 118 mm is 59 mm, and editing the spin box moves the slider back the same way.
        mp.insertSlider->setValue(50);
        QCOMPARE(mp.insertSpin->value(), 59.0);
        QCOMPARE(mp.insertPercent->text(), QStringLiteral("50%"));

        mp.insertSpin->setValue(30); // 25.4 %
        QCOMPARE(mp.insertSlider->value(), 25);
        QCOMPARE(mp.insertPercent->text(), QStringLiteral("25%"));

        // The front port's pair works the same way on its own widgets.
        auto& fp = page.portPanel->frontPort;
        {
            const QSignalBlocker blocker(fp.insertSpin);
            // The model is vented, so no calculation gives the front port a range of its own. 200
            // mm is set by hand to make the percentages easy to follow: 10 % is 20 mm. The main
            // port's 25 % must not move with it.
            fp.insertSpin->setMaximum(200);
        }
        fp.insertSlider->setValue(10);
        QCOMPARE(fp.insertSpin->value(), 20.0);
        QCOMPARE(fp.insertPercent->text(), QStringLiteral("10%"));
        QCOMPARE(mp.insertPercent->text(), QStringLiteral("25%"));
        // Exactly on a half, so this value tells the rounding modes apart: cutting off or rounding
        // to even would both give 50.
        fp.insertSpin->setValue(101); // 50.5 % rounds away from zero
        QCOMPARE(fp.insertSlider->value(), 51);
        QCOMPARE(fp.insertPercent->text(), QStringLiteral("51%"));
    }

    void shapeHandlers()
    {
        EnclosureWidget page(nullptr);
        show(page, ventedReference());
        auto& mp = page.portPanel->mainPort;
        // Unlike show(), this goes through the combo's handler, which has to swap the fields,
        // store the shape in the model and recalculate, since the hidden volume in the box is a
        // result of the calculation.
        mp.shapeCombo->setCurrentIndex(1);
        QVERIFY(mp.roundFields->isHidden());
        QVERIFY(!mp.rectFields->isHidden());
        QCOMPARE(page.models[0].portShape, 1);
        QVERIFY(mp.volInBoxValue->isHidden());
        mp.shapeCombo->setCurrentIndex(0);
        QVERIFY(!mp.roundFields->isHidden());
        QVERIFY(mp.rectFields->isHidden());
        QCOMPARE(page.models[0].portShape, 0);
        QVERIFY(!mp.volInBoxValue->isHidden());

        page.portPanel->frontPort.shapeCombo->setCurrentIndex(1);
        QVERIFY(page.portPanel->frontPort.roundFields->isHidden());
        QVERIFY(!page.portPanel->frontPort.rectFields->isHidden());
        // Each combo writes only its own port's shape; the main port stays round.
        QCOMPARE(page.models[0].portFrontShape, 1);
        QCOMPARE(page.models[0].portShape, 0);
    }

    // The calculator as the user drives it: chamber fields, the PORT tab's
    // controls and switching between models.
    void throughTheFields()
    {
        EnclosureWidget page(nullptr);
        encpage::button(&page, "+ ADD")->click();
        encpage::typeCombo(&page)->setCurrentIndex(1); // vented
        encpage::field(&page, "BOX VOL")->setValue(50);
        encpage::field(&page, "fb")->setValue(40);
        auto& mp = page.portPanel->mainPort;
        QCOMPARE(mp.fbSpin->value(), 40.0); // the chamber tuning shows on the PORT tab too
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>111 mm</b>"));

        mp.countSpin->setValue(2);
        QCOMPARE(page.models[0].numPorts, 2);
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>276 mm</b>"));
        QCOMPARE(mp.perPortValue->text(), QStringLiteral("276 mm each"));
        QVERIFY(!mp.perPortValue->isHidden());
        // Back to one port, so that this model is the short 111 mm one when it is shown again
        // further down.
        mp.countSpin->setValue(1);

        // A second, longer port (40 L at 35 Hz, 215 mm) pushed 150 mm into the box.
        encpage::button(&page, "+ ADD")->click();
        // The volume and tuning of the second model are not entered here; the 40 L and 35 Hz are
        // what a new model starts with.
        encpage::typeCombo(&page)->setCurrentIndex(1);
        QCOMPARE(page.currentIndex, 1);
        mp.insertSpin->setValue(150);
        QCOMPARE(page.models[1].portInsertDepth_mm, 150.0);

        // Showing the short port first leaves the insert field's range at
        // 111 mm; showing the long one again must keep its 150 mm.
        encpage::list(&page)->setCurrentRow(0);
        QCOMPARE(mp.insertSpin->maximum(), 111.0);
        // If the 150 mm were put into the field while its range still ended at 111 mm, the spin
        // box would cut it, and the handler could store the cut value in the model.
        encpage::list(&page)->setCurrentRow(1);
        QCOMPARE(page.models[1].portInsertDepth_mm, 150.0);
        QCOMPARE(mp.insertSpin->value(), 150.0);
        // Lp with 150 mm inserted: Δ = 0.0549 + 0.00672·0.6965 m, 210.67 mm (by hand).
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>211 mm</b>"));

        // Rectangular, against two walls, in the 50 L box: 118 mm and no volume in the box.
        encpage::list(&page)->setCurrentRow(0);
        mp.shapeCombo->setCurrentIndex(1);
        mp.wallsCombo->setCurrentIndex(2);
        QCOMPARE(page.models[0].portShape, 1);
        QCOMPARE(page.models[0].portWalls, 2);
        // The model has one width for both shapes. Choosing rectangular stores the width field's
        // 100 mm in it, while the diameter field keeps its 75 mm and supplies it again when the
        // port becomes round.
        QCOMPARE(page.models[0].portWidth_mm, 100.0);
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>118 mm</b>"));
        QVERIFY(mp.volInBoxValue->isHidden());
        // The round diameter is kept for when the port is round again.
        mp.shapeCombo->setCurrentIndex(0);
        QCOMPARE(page.models[0].portWidth_mm, 75.0);
        QCOMPARE(mp.lengthValue->text(), QStringLiteral("<b>111 mm</b>"));

        // A 6th-order bandpass: both ports, captions by type.
        encpage::typeCombo(&page)->setCurrentIndex(3);
        QCOMPARE(mp.fbCaption->text(), QStringLiteral("Rear fb:"));
        QVERIFY(!page.portPanel->frontPortSection->isHidden());
        page.portPanel->frontPort.countSpin->setValue(3);
        QCOMPARE(page.models[0].numPortsFront, 3);
        encpage::typeCombo(&page)->setCurrentIndex(2); // bandpass 4: the PORT fields show the front tuning
        QCOMPARE(mp.fbCaption->text(), QStringLiteral("Front fb:"));
        // In a bandpass 4 the main port's fields stand for the front chamber, so caption and value
        // change to the front tuning, and the separate front section goes away.
        QCOMPARE(mp.fbSpin->value(), page.models[0].fbFront);
        QVERIFY(page.portPanel->frontPortSection->isHidden());
    }

    void tuningMirrors_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("partner"); // CHAMBERS field that follows the PORT tuning field
        QTest::newRow("vented") << int(EncType::Vented) << "fb";
        QTest::newRow("bandpass 4") << int(EncType::Bandpass4) << "FRONT fb";
        QTest::newRow("bandpass 6") << int(EncType::Bandpass6) << "REAR fb";
        QTest::newRow("sealed") << int(EncType::Sealed) << "";
    }

    // The partner is the one CHAMBERS field that has to follow the PORT field; all others must
    // keep the value they had. A partner that matches none of the keys makes the loops demand that
    // nothing moves.
    void tuningMirrors()
    {
        QFETCH(int, type);
        QFETCH(QString, partner);
        EnclosureWidget page(nullptr);
        BoxModel m = ventedReference();
        m.encType = type;
        show(page, m);
        const QHash<QString, QDoubleSpinBox*> chambers{{"fb", page.chambersPanel->fbSpin},
                                                       {"FRONT fb", page.chambersPanel->frontFbSpin},
                                                       {"REAR fb", page.chambersPanel->rearFbSpin}};
        // Uses the same keys as the tuning fields, so one partner name checks both the tuning and
        // its QL.
        const QHash<QString, QDoubleSpinBox*> losses{{"fb", page.chambersPanel->qlSpin},
                                                     {"FRONT fb", page.chambersPanel->frontQlSpin},
                                                     {"REAR fb", page.chambersPanel->rearQlSpin}};
        // Taken after show(), because loading the model fills these fields.
        QHash<QDoubleSpinBox*, double> before;
        for (QDoubleSpinBox* s :
             {page.chambersPanel->fbSpin, page.chambersPanel->frontFbSpin, page.chambersPanel->rearFbSpin,
              page.chambersPanel->qlSpin, page.chambersPanel->frontQlSpin, page.chambersPanel->rearQlSpin})
            before[s] = s->value();

        page.portPanel->mainPort.fbSpin->setValue(55);
        page.portPanel->mainPort.qlSpin->setValue(12.5);
        for (auto it = chambers.cbegin(); it != chambers.cend(); ++it)
            QCOMPARE(it.value()->value(), it.key() == partner ? 55.0 : before[it.value()]);
        for (auto it = losses.cbegin(); it != losses.cend(); ++it)
            QCOMPARE(it.value()->value(), it.key() == partner ? 12.5 : before[it.value()]);

        // The front section's own tuning always lands in the CHAMBERS front fields.
        page.portPanel->frontPort.fbSpin->setValue(77);
        page.portPanel->frontPort.qlSpin->setValue(4.5);
        QCOMPARE(page.chambersPanel->frontFbSpin->value(), 77.0);
        QCOMPARE(page.chambersPanel->frontQlSpin->value(), 4.5);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the output of moc is included at the end,
// where the class is already complete.
KORVAN_TEST_MAIN(TestEnclosurePort)
#include "tst_enclosureport.moc"
