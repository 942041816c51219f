/*
 * Drives the enclosure page through its own controls and checks what the user would see in its
 * fields, labels, tabs and style sheets. Every test builds a new page over one driver store that
 * initTestCase fills with a consistent driver and an odd one. One test moves controls off their
 * defaults and removes the only model, one unlocks the driver fields and switches themes around
 * them, and one follows the warnings as the shown model changes. The theme object outlives a
 * single page, so the test that switches it also puts the starting mode back.
 */
#include "ui/theme.h"
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "sim/pp.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace encpage;

namespace {

// These captions are the keys handed to field(), so they have to match the page's wording down to
// the subscript characters. The nine fields they name lock and unlock together.
const char* const kTsCaptions[] = {"fₛ:", "Vas:", "Qts:", "Qes:", "Qms:", "Rₑ:", "mms:", "BL:", "Sᵈ:"};

// Compared with styleSheet() as an exact string, so even the double spaces count. Call it after a
// theme switch, because the expected colours are those of the mode then in force.
QString lockedStyle()
{
    return themed(QStringLiteral("QDoubleSpinBox{  background:%sunken%; color:%text2%;  border:1px solid "
                                 "%border%; border-radius:0px;  font-family:'IBM Plex Mono',monospace; "
                                 "padding:4px 8px;}"));
}

// Differs from the locked style in its background, its text colour and the 2px accent line along
// the bottom edge.
QString unlockedStyle()
{
    return themed(QStringLiteral("QDoubleSpinBox{  background:%inputFocus%; color:%accentLt%;  border:1px solid "
                                 "%border%; border-bottom:2px solid %accent%;  border-radius:0px;  "
                                 "font-family:'IBM Plex Mono',monospace; padding:4px 8px;}"));
}

} // namespace

class TestEnclosureDefaults : public QObject
{
    Q_OBJECT

private:
    // Opened once and shared by the tests, which look drivers up by model name through ids.
    DriverStore store;

private slots:
    void initTestCase()
    {
        // Clean: Qes, Vas and Qts agree with fs, mms, Re, BL and Sd (by hand:
        // Vas = 1.2·344²·Sd²/((2π·30)²·mms) ≈ 250 L, Qes = 2π·30·mms·Rₑ/BL² ≈ 0.45).
        DriverRecord odd = driver("Acme", "Odd", 30, 0.4, 20);
        odd.Re = 0.2; // placeholder Rₑ, so Qes and Vas disagree too
        // The three numbers given to driver() are fs in Hz, Qts and Vas in litres, so "Odd" claims
        // 20 L where its other values imply about 250 L.
        QVERIFY(store.open({driver("Acme", "Clean", 30, 0.4, 250), odd}));
    }

    // g_C is a global and the hand-worked Vas figures use 344², so it is set again before each
    // test function.
    void init() { pp::g_C = 344.0; }

    // Removing the last model puts every control back to its default.
    void clearedFields()
    {
        // The controls are first moved off their defaults, so that the checks after the removal
        // cannot pass merely because nothing ever changed.
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids["Odd"]);
        typeCombo(&page)->setCurrentIndex(1);
        field(&page, "fb")->setValue(45);
        // A vented box hides this field, yet its value must still return to 60, which is read
        // further down through the PORT tab's "Front fb:".
        field(&page, "FRONT fb")->setValue(70);
        QCOMPARE(field(&page, "fb:")->value(), 45.0);
        comboBeside(&page, "Subsonic:")->setCurrentIndex(2);
        comboBeside(&page, "Mounting:")->setCurrentIndex(1);
        for (QRadioButton* r : page.findChildren<QRadioButton*>()) {
            if (r->text() == "Parallel")
                r->click();
        }
        // Tabs 2 and 4 depend on a ported box. Making them current means the removal has to move
        // away from the parameter tab as well as disable it.
        paramTabs(&page)->setCurrentIndex(2);
        plotTabs(&page)->setCurrentIndex(4);

        button(&page, "− REMOVE")->click();

        // Without a model a driver field rests at its minimum, since a spin box cannot be blank,
        // and it is read-only again.
        for (const char* caption : kTsCaptions) {
            QDoubleSpinBox* spin = field(&page, caption);
            QCOMPARE(spin->value(), spin->minimum());
            QVERIFY(spin->isReadOnly());
        }
        QCOMPARE(field(&page, "BOX VOL")->value(), 40.0);
        QVERIFY(!field(&page, "BOX VOL")->isHidden());
        QCOMPARE(field(&page, "fb")->value(), 35.0);
        QCOMPARE(field(&page, "QL")->value(), 7.0);
        QVERIFY(field(&page, "fb")->isHidden());
        // The PORT tab: tunings, captions and read-outs of a new design.
        QCOMPARE(field(&page, "fb:")->value(), 35.0);
        QVERIFY(field(&page, "fb:")->isHidden());
        QCOMPARE(field(&page, "QL:")->value(), 7.0);
        QCOMPARE(field(&page, "Front fb:")->value(), 60.0);
        QCOMPARE(field(&page, "Front QL:")->value(), 7.0);
        QCOMPARE(result(&page, "Port length:")->text(), QStringLiteral("–"));
        QCOMPARE(result(&page, "2nd harmonic:")->text(), QStringLiteral("–"));
        QVERIFY(label(&page, "0%"));
        QCOMPARE(typeCombo(&page)->currentText(), QStringLiteral("Sealed"));
        QCOMPARE(comboBeside(&page, "Subsonic:")->currentText(), QStringLiteral("Off"));
        QCOMPARE(comboBeside(&page, "Mounting:")->currentIndex(), 0);
        QVERIFY(label(&page, "# Drivers:"));
        for (QRadioButton* r : page.findChildren<QRadioButton*>()) {
            if (r->text() == "Series")
                QVERIFY(r->isChecked());
        }
        // The subsonic corner box is recognised by its Hz suffix and its maximum of 120 rather
        // than by a caption.
        for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>()) {
            if (s->suffix() == " Hz" && s->maximum() == 120) {
                QCOMPARE(s->value(), 20.0);
                QVERIFY(!s->isEnabled());
            }
        }
        for (const char* caption : {"α:", "Fc:", "Qtc:", "f₋₃:", "η₀:", "SPL:"}) {
            QLabel* value = result(&page, QString::fromUtf8(caption));
            QVERIFY2(value, caption);
            QCOMPARE(value->text(), QStringLiteral("–"));
            QVERIFY(!value->isHidden());
        }
        QVERIFY(label(&page, "Voice coil: –"));
        QVERIFY(!paramTabs(&page)->isTabEnabled(2));
        QVERIFY(paramTabs(&page)->currentIndex() != 2);
        QVERIFY(!plotTabs(&page)->isTabEnabled(4));
        QCOMPARE(driverCombo(&page)->currentIndex(), 0);
        QVERIFY(!paramTabs(&page)->isEnabled());
    }

    // The lock survives a theme change in whichever state it is, with the
    // style of that state in the new colours; showing a model locks again.
    void lockAcrossThemes()
    {
        // Two models are needed because adding the second one shows row 1, which makes the later
        // selection of row 0 a real change that locks the fields.
        EnclosureWidget page(store.db.get());
        page.addDriverModel(store.ids["Clean"]);
        page.addDriverModel(store.ids["Clean"]);
        ScriptedPrompts prompts;
        // The answer has to be queued before the double-click that raises the question. One Ok on
        // Vas unlocks all nine fields.
        prompts.buttonAnswers = {QMessageBox::Ok};
        // The click goes to the inner line edit, the child widget that receives mouse events over
        // a spin box's text.
        QTest::mouseDClick(field(&page, "Vas:")->findChild<QLineEdit*>(), Qt::LeftButton);

        Theme* theme = Theme::instance();
        const Theme::Mode start = theme->mode();
        theme->setMode(start == Theme::Mode::Dark ? Theme::Mode::Light : Theme::Mode::Dark);
        for (const char* caption : kTsCaptions) {
            QVERIFY(!field(&page, caption)->isReadOnly());
            QCOMPARE(field(&page, caption)->styleSheet(), unlockedStyle());
        }
        // Selecting before switching back locks the fields in the other mode's colours, so the
        // restored mode must restyle fields that are already locked.
        list(&page)->setCurrentRow(0);
        theme->setMode(start);
        for (const char* caption : kTsCaptions) {
            QVERIFY(field(&page, caption)->isReadOnly());
            QCOMPARE(field(&page, caption)->styleSheet(), lockedStyle());
        }
    }

    void warnings()
    {
        EnclosureWidget page(store.db.get());
        auto* shown = page.findChild<QLabel*>(QStringLiteral("encWarnings"));
        // isHidden() reports an explicit hide and works before the page is on screen, when
        // isVisible() would be false for every child.
        QVERIFY(shown->isHidden());

        page.resize(1280, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.addDriverModel(store.ids["Clean"]);
        // Layout changes arrive as posted events, so they are processed before positions are
        // measured, here and after the next add.
        QCoreApplication::processEvents();
        // Where a click meant for the list or "+ ADD" lands.
        const auto placeOf = [&page](QWidget* w) { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); };
        const QRect listBefore = placeOf(list(&page));
        const QRect addBefore = placeOf(button(&page, "+ ADD"));
        page.addDriverModel(store.ids["Odd"]);
        QCoreApplication::processEvents();
        QVERIFY(shown->isVisible());
        QCOMPARE(placeOf(list(&page)), listBefore);
        QCOMPARE(placeOf(button(&page, "+ ADD")), addBefore);
        // By hand for the odd driver (Rₑ 0.2 Ω, fs 30 Hz, mms 40 g, BL 10, Sd
        // 500 cm², Qes 0.44, Vas 20 L): Qes implied 0.2·2π·30·0.04/10² = 0.0151,
        // Vas implied 1.2·344²·0.05²/((2π·30)²·0.04) = 249.79 L.
        QCOMPARE(shown->text(),
                 QStringLiteral("⚠ Rₑ = 0.20 Ω looks like a placeholder — below ≈0.5 Ω electrical damping collapses "
                                "and simulation results become meaningless.\n\n"
                                "⚠ Qes 0.440 disagrees with the value implied by fs, mms, Rₑ and BL (≈ 0.015) — one "
                                "of them is likely mistyped.\n\n"
                                "⚠ Vas 20.0 L disagrees with the value implied by fs, mms and Sd (≈ 249.8 L) — check "
                                "fs and mms for slipped decimals."));
        QVERIFY(!shown->isHidden());

        page.addDriverModel(store.ids["Clean"]);
        QVERIFY(shown->isHidden());
        QVERIFY(shown->text().isEmpty());

        list(&page)->setCurrentRow(1); // the odd one, after the clean one
        QVERIFY(!shown->isHidden());
        list(&page)->setCurrentRow(-1);
        QVERIFY(shown->isHidden());

        // Removing the last model leaves no model to warn about: the
        // warnings of the removed one do not stay behind.
        page.addDriverModel(store.ids["Odd"]);
        QVERIFY(!shown->isHidden());
        // The list holds Clean, Odd, Clean, Odd at this point. Taking row 0 each time leaves an
        // odd driver until last, so its warnings are showing when the list becomes empty.
        while (list(&page)->count() > 0) {
            list(&page)->setCurrentRow(0);
            button(&page, "− REMOVE")->click();
        }
        QVERIFY(shown->isHidden());
        QVERIFY(shown->text().isEmpty());
    }
};

KORVAN_TEST_MAIN(TestEnclosureDefaults)
#include "tst_enclosuredefaults.moc"
