/*
 * Drives the enclosure page the way a user does: a model file is loaded through the scripted file
 * chooser, an alignment button is clicked, and the outcome is read back from the stored model, the
 * spin boxes, the list entry and the recorded prompts. Closed-form commands are compared with
 * volumes and tunings worked out by hand, refusals with their exact message and an unchanged
 * model. The band-pass searches are compared with recorded tunings and with a separate flatness
 * scan. Loading comes before the click, because the commands do nothing without a model.
 */
#include "enclosure/enclosurewidget.h"
#include "enclosurepage.h"
#include "plots/modelplots.h"
#include "sim/boxmodelio.h"
#include "sim/consistentdriver.h"
#include "sim/pp.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QFile>
#include <QJsonDocument>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>

using namespace encpage;

// Lets the data tables carry whole models through addColumn and QFETCH. The macro has to stand at
// global scope and ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(BoxModel)

namespace {

const QString kLoadModel = QStringLiteral("Load Model  ·  .kvbox");
// The golden ratio's reciprocal, (√5 − 1)/2: the share of the range that one golden-section step
// keeps. Only the test with a search made of ties needs it, to work out where that search stops.
constexpr double kPhi = 0.6180339887498949;

// The name "loaded" differs from the "Driver / …" names that the commands generate, so a list
// entry starting with "Driver" shows that the command has renamed the model and not merely kept
// the loaded name.
BoxModel design(int type, double qts = 0.35, double vas = 50.0, double fs = 30.0)
{
    BoxModel m = simtest::consistentDriver(type, qts, vas, fs);
    m.name = QStringLiteral("loaded");
    return m;
}

double rounded(double v, int decimals)
{
    const double s = std::pow(10.0, decimals);
    return std::round(v * s) / s;
}

} // namespace

class TestEnclosureAlign : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Counts up over the whole run and is not reset between tests, so each call of show() writes a
    // new file name and cannot pick up a model left by an earlier test or data row.
    int files = 0;

    // Adds `m` to the page as its current model, the way a user gets an
    // exact design there: through a model file.
    void show(EnclosureWidget& page, ScriptedPrompts& prompts, const BoxModel& m)
    {
        const QString path = dir.filePath(QStringLiteral("m%1.kvbox").arg(++files));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(boxmodelio::kvboxDocument(m)).toJson());
        f.close();
        // The answer has to be queued before the click, because the file chooser asks for it while
        // the click is still being handled.
        prompts.fileAnswers << path;
        // The count before and after proves that the file was accepted. Without it a rejected
        // model would surface only later, as a puzzling wrong value in the calling test.
        const int before = list(&page)->count();
        button(&page, kLoadModel)->click();
        QCOMPARE(list(&page)->count(), before + 1);
        // Drops whatever loading recorded, so that a test can demand an empty list, or exactly one
        // call, and mean its own command alone.
        prompts.calls.clear();
    }

    // The model as stored; the plots get it with only mass and pairing folded in.
    static BoxModel stored(QWidget* page) { return page->findChild<ResponsePlot*>()->modelList().value(0); }

    // Every spin box beside a caption: the PORT tab shows some captions twice.
    static QList<QDoubleSpinBox*> fields(QWidget* page, const QString& caption)
    {
        QList<QDoubleSpinBox*> found;
        for (QFormLayout* form : page->findChildren<QFormLayout*>()) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* cap = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem* value = form->itemAt(row, QFormLayout::FieldRole);
                // itemAt() gives null where a row has no item in that role, as with a widget
                // spanning the row, so both items are tested before use. The caption must match
                // exactly: "fb" and "fb:" are two different fields on the vented page.
                auto* l = cap ? qobject_cast<QLabel*>(cap->widget()) : nullptr;
                if (l && l->text() == caption && value)
                    if (auto* spin = qobject_cast<QDoubleSpinBox*>(value->widget()))
                        found << spin;
            }
        }
        return found;
    }

    // Returns null both when the caption is missing and when it occurs more than once, and the
    // callers use the result without a test. A caption that appears twice, such as "Front fb:" on
    // the BP4 page, has to go through fields() instead.
    static QDoubleSpinBox* oneField(QWidget* page, const QString& caption)
    {
        const QList<QDoubleSpinBox*> all = fields(page, caption);
        return all.size() == 1 ? all.first() : nullptr;
    }

    // The rear chamber is the same model value, volumeL, under a caption that depends on the type.
    // Sealed and vented boxes share the last one.
    static QString volumeCaption(int type)
    {
        return type == EncType::Bandpass4   ? QStringLiteral("REAR (sealed)")
               : type == EncType::Bandpass6 ? QStringLiteral("REAR")
                                            : QStringLiteral("BOX VOL");
    }

    static QLabel* sealedHint(QWidget* page)
    {
        // The label is recognised by its look, its text and its place beside the Bessel button. An
        // empty text is accepted too, because the tests need to find the hint when it is hidden
        // and may have had nothing to say yet. A change to its font size, word wrap or opening
        // words has to be repeated here.
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (l->styleSheet().contains(QStringLiteral("font-size:8pt")) && l->wordWrap()
                && l->parentWidget() == button(page, QStringLiteral("Bessel"))->parentWidget()
                && (l->text().isEmpty() || l->text().startsWith(QStringLiteral("Closed Qtc"))))
                return l;
        }
        return nullptr;
    }

private slots:
    // The value is a global that the simulation shares, so it is set again before each test
    // function and each data row; no result can depend on what an earlier one left there.
    void init() { pp::g_C = 344.0; }

    // Expected values by hand: Vb = N·Vas/((Q₀/Qts)² − 1) with Q₀ 0.5774 or
    // 0.7071; an isobaric pair halves Vas. B4: Vb = N·Vas/α, fb = h·fs with
    // α 1.79642263657906 and h 1.13949971666559 of the flat vented alignment
    // at QL 7 (tests/sim/reference_values.py). Driver: fs 30 Hz, Qts 0.35,
    // Vas 50 L.
    void closedForms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("drivers");
        QTest::addColumn<bool>("isobaric");
        QTest::addColumn<double>("vas");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("fb");     // 35: untouched
        QTest::addColumn<QString>("entry"); // start of the list entry: new name, recalculated read-out
        // Worked through: (0.5774/0.35)² − 1 = 1.72156 and 50/1.72156 = 29.043 L. The resonance
        // rises by the same ratio, 30 · 0.5774/0.35 = 49.5 Hz, which is the Fc in the entry. Two
        // drivers double the volume, and the isobaric pair halves it to 14.52 L.
        QTest::newRow("Bessel") << 0 << "Bessel" << 1 << false << 50.0 << 29.04347255422664 << 35.0
                                << "Driver / 29 L / sealed  [Fc=49.5, Qtc=0.577]";
        QTest::newRow("Bessel, two drivers") << 0 << "Bessel" << 2 << false << 50.0 << 58.08694510845328 << 35.0
                                             << "Driver / 58 L / sealed  [Fc=49.5, Qtc=0.577]";
        QTest::newRow("Bessel, one isobaric pair") << 0 << "Bessel" << 1 << true << 50.0 << 14.52173627711332 << 35.0
                                                   << "Driver / 15 L / sealed iso  [Fc=49.5, Qtc=0.577]";
        QTest::newRow("Butterworth") << 0 << "Butterworth" << 1 << false << 50.0 << 16.22557775706143 << 35.0
                                     << "Driver / 16 L / sealed  [Fc=60.6, Qtc=0.707]";
        // The closed alignments look at Q alone, so a missing Vas is no refusal: the formula
        // yields 0 L, no message appears, and the read-out shows dashes for Fc and Qtc.
        QTest::newRow("Bessel without Vas")
            << 0 << "Bessel" << 1 << false << 0.0 << 0.0 << 35.0 << "Driver / 0 L / sealed  [Fc=–, Qtc=–]";
        QTest::newRow("B4") << 1 << "B4 vented" << 1 << false << 50.0 << 27.833093940085 << 34.1849914999676
                            << "Driver / 28 L / vented  [fb=34.2";
        QTest::newRow("B4, two drivers") << 1 << "B4 vented" << 2 << false << 50.0 << 55.66618788017 << 34.1849914999676
                                         << "Driver / 56 L / vented  [fb=34.2";
    }

    void closedForms()
    {
        QFETCH(int, type);
        QFETCH(QString, command);
        QFETCH(int, drivers);
        QFETCH(bool, isobaric);
        QFETCH(double, vas);
        QFETCH(double, volume);
        QFETCH(double, fb);
        QFETCH(QString, entry);
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        BoxModel m = design(type, 0.35, vas);
        m.numDrivers = drivers;
        m.mounting = isobaric ? Mounting::Isobaric : Mounting::Normal;
        show(page, prompts, m);

        for (int click = 0; click < 2; ++click) { // its inputs are not what it wrote
            button(&page, command)->click();
            QVERIFY(prompts.calls.isEmpty());
            const BoxModel s = stored(&page);
            QVERIFY2(std::abs(s.volumeL - volume) < 1e-9, qPrintable(QString::number(s.volumeL, 'g', 15)));
            QVERIFY(std::abs(s.fb - fb) < 1e-9);
            const QString text = list(&page)->item(0)->text();
            QVERIFY2(text.startsWith(entry), qPrintable(text));
        }
        QDoubleSpinBox* box = oneField(&page, "BOX VOL");
        // The stored volume may lie below what the spin box can show. Without Vas the model holds
        // 0 L while the field stops at its minimum, and the second click has shown that the field
        // does not feed that minimum back into the model.
        QCOMPARE(box->value(), std::max(box->minimum(), rounded(volume, 2)));
        if (type == EncType::Vented) {
            QCOMPARE(oneField(&page, "fb")->value(), rounded(fb, 2));
            QCOMPARE(oneField(&page, "fb:")->value(), rounded(fb, 2));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<BoxModel>("model");
        QTest::addColumn<QString>("title"); // empty: the command works
        QTest::addColumn<QString>("text");

        const QString bp4 = "Maximally-flat BP4 needs valid driver fs/Vas and Qts < 0.707 (effective Qts = %1).";
        const QString bp6 = "Maximally-flat BP6 needs valid driver fs/Vas and Qts < 0.707 (effective Qts = %1).";
        const QString b4 = "B4 alignment requires an effective Qts in approximately the 0.2–0.5 range.";
        const QString b4High =
            "B4 alignment needs an effective Qts below about 0.40; a higher Qts cannot give a flat vented response.";

        // The limit itself is refused. At Qts = Q₀ the divisor (Q₀/Qts)² − 1 is zero, so the
        // comparison must be strict. The same driver still suits Butterworth, with about 100 L.
        QTest::newRow("Bessel at its own Q") << 0 << "Bessel" << design(0, 0.5774) << "Bessel alignment"
                                             << "Requires Qts < 0.5774 (effective Qts = 0.577).";
        QTest::newRow("Butterworth below its Q") << 0 << "Butterworth" << design(0, 0.5774) << ""
                                                 << "";
        // This row relies on the defaults of BoxModel: refusals() expects 40 L, 35 Hz, 40 L and 60
        // Hz from it just as it does from a model made by design().
        BoxModel blank; // a "+ ADD" model: nothing given
        QTest::newRow("Bessel, no Qts") << 0 << "Bessel" << blank << "Bessel alignment"
                                        << "Requires Qts < 0.5774 (effective Qts = 0.000).";
        QTest::newRow("Butterworth, no Qts") << 0 << "Butterworth" << blank << "Butterworth alignment"
                                             << "Requires Qts < 0.7071 (effective Qts = 0.000).";

        // Qts 0.550 from Qms 5.5 and Qes 0.6111; added mass 0.7·mms raises
        // it by √1.7 to 0.717.
        BoxModel light = design(0);
        // The three Q values are set together so that they agree: 5.5 · 0.6111/(5.5 + 0.6111) =
        // 0.550. Changing one of them alone would leave a driver that contradicts itself.
        light.Qms = 5.5;
        light.Qes = 0.6111;
        light.Qts = 0.550;
        BoxModel heavy = light;
        // The model's own Qts stays at 0.550, which Butterworth accepts in the row without the
        // mass. Only a check on the effective Qts, √1.7 · 0.550 = 0.717, turns this one down.
        heavy.addedMass_g = 0.7 * heavy.mms_g;
        QTest::newRow("Butterworth, Qts 0.550") << 0 << "Butterworth" << light << ""
                                                << "";
        QTest::newRow("Butterworth, added mass") << 0 << "Butterworth" << heavy << "Butterworth alignment"
                                                 << "Requires Qts < 0.7071 (effective Qts = 0.717).";

        // The B4 point of QL 7 is Qts 0.40481: a higher Qts has no flat box.
        QTest::newRow("B4 at its point") << 1 << "B4 vented" << design(1, 0.4048) << ""
                                         << "";
        QTest::newRow("B4 just above") << 1 << "B4 vented" << design(1, 0.405) << "B4 vented alignment" << b4High;
        QTest::newRow("B4, Qts 0.6") << 1 << "B4 vented" << design(1, 0.6) << "B4 vented alignment" << b4High;
        // A missing Vas, fs or Qts brings up the range message, even though Qts is 0.35 and inside
        // the range in the first two of these rows. The other B4 message is kept for a Qts that is
        // present but too high.
        QTest::newRow("B4 without Vas") << 1 << "B4 vented" << design(1, 0.35, 0.0) << "B4 vented alignment" << b4;
        QTest::newRow("B4 without fs") << 1 << "B4 vented" << design(1, 0.35, 50.0, 0.0) << "B4 vented alignment" << b4;
        QTest::newRow("B4, no Qts") << 1 << "B4 vented" << blank << "B4 vented alignment" << b4;

        QTest::newRow("BP4 at the reference Q")
            << 3 << "BP4 flat" << design(3, 0.70710678) << "BP4 flat alignment" << bp4.arg("0.707");
        QTest::newRow("BP4 without Vas") << 3 << "BP4 flat" << design(3, 0.35, 0.0) << "BP4 flat alignment"
                                         << bp4.arg("0.350");
        QTest::newRow("BP4, no Qts") << 3 << "BP4 flat" << blank << "BP4 flat alignment" << bp4.arg("0.000");
        QTest::newRow("BP6 at the reference Q")
            << 4 << "BP6 flat" << design(4, 0.70710678) << "BP6 flat alignment" << bp6.arg("0.707");
        QTest::newRow("BP6 without fs") << 4 << "BP6 flat" << design(4, 0.35, 50.0, 0.0) << "BP6 flat alignment"
                                        << bp6.arg("0.350");
    }

    void refusals()
    {
        QFETCH(int, type);
        QFETCH(QString, command);
        QFETCH(BoxModel, model);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        // The column decides the type, since the same blank model serves sealed, vented and BP4
        // rows. It has to be set before show(), which writes the type into the file that the page
        // loads.
        model.encType = type;
        show(page, prompts, model);
        const QString before = list(&page)->item(0)->text();

        button(&page, command)->click();
        const BoxModel s = stored(&page);
        if (title.isEmpty()) {
            QVERIFY(prompts.calls.isEmpty());
            // Enough to show that the command wrote something, as loaded models start at 40 L. The
            // exact volumes belong to closedForms() and the band-pass tests.
            QVERIFY(s.volumeL != 40.0);
            return;
        }
        QCOMPARE(prompts.calls.size(), 1);
        const ScriptedPrompts::Call& call = prompts.calls.first();
        QCOMPARE(call.kind, QStringLiteral("message"));
        QCOMPARE(call.icon, QMessageBox::Information);
        QCOMPARE(call.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(call.parent, &page);
        QCOMPARE(call.title, title);
        QCOMPARE(call.text, text);
        // Nothing written: model, fields and list entry as loaded.
        QCOMPARE(s.volumeL, 40.0);
        QCOMPARE(s.fb, 35.0);
        QCOMPARE(s.volumeFront_L, 40.0);
        QCOMPARE(s.fbFront, 60.0);
        QCOMPARE(oneField(&page, volumeCaption(type))->value(), 40.0);
        QCOMPARE(list(&page)->item(0)->text(), before);
    }

    // Driver fs 30 Hz, Qts 0.35, Vas 50 L: both chambers are the closed box of
    // total Q 0.70710678, 50/((0.70710678/0.35)² − 1) = 16.2252 L, whose
    // resonance Fc = 60.609 Hz centres the searches (values by hand).
    void bp4Flat()
    {
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        show(page, prompts, design(EncType::Bandpass4));
        button(&page, "BP4 flat")->click();
        QVERIFY(prompts.calls.isEmpty());
        const BoxModel s = stored(&page);
        // Not quite the Butterworth button's 16.22558 L: the band-pass commands use Q 0.70710678
        // where that button uses 0.7071. The tolerance of 1e-9 keeps the two constants apart.
        const double vb = 16.22516563503666;
        QVERIFY(std::abs(s.volumeL - vb) < 1e-9);
        QVERIFY(std::abs(s.volumeFront_L - vb) < 1e-9);
        QCOMPARE(s.fb, 35.0);
        QCOMPARE(s.encType, int(EncType::Bandpass4));
        const double front = s.fbFront;
        // Recorded from this search on this driver (and cross-checked by the
        // flatness test below): any change of bounds, steps, tie rule or
        // ripple trim moves it.
        QVERIFY2(std::abs(front - 55.514210655566004) < 1e-6, qPrintable(QString::number(front, 'g', 17)));
        // The search range is 0.55 to 1.3 times Fc, so 33.335 to 78.792 Hz. Staying half a hertz
        // away from both ends shows that the search settled on a minimum inside the range and did
        // not run into a bound.
        QVERIFY2(front > 33.335 + 0.5 && front < 78.792 - 0.5, qPrintable(QString::number(front)));

        // Flat: no front tuning on a 0.25 Hz grid over the searched range
        // gives a passband more than 0.05 dB flatter (the ripple is bumpy, so
        // the search lands near, not at, the best grid point).
        BoxModel trial = s;
        // Each call overwrites the front tuning of trial, which is a copy, so s keeps the result
        // of the command for the checks further down.
        auto ripple = [&trial](double f) {
            trial.fbFront = f;
            return pp::bandpassResponse(trial, 0.12).rippleDb;
        };
        const double atResult = ripple(front);
        double best = 1e9;
        for (double f = 33.335; f <= 78.792; f += 0.25)
            best = std::min(best, ripple(f));
        QVERIFY2(atResult < best + 0.05, qPrintable(QStringLiteral("%1 vs %2").arg(atResult).arg(best)));

        QCOMPARE(oneField(&page, "REAR (sealed)")->value(), 16.23);
        QCOMPARE(oneField(&page, "FRONT VOL (ported)")->value(), 16.23);
        QCOMPARE(oneField(&page, "FRONT fb")->value(), rounded(front, 2));
        const QList<QDoubleSpinBox*> portTunings = fields(&page, "Front fb:"); // PORT tuning and front section
        QCOMPARE(portTunings.size(), 2);
        for (QDoubleSpinBox* f : portTunings)
            QCOMPARE(f->value(), rounded(front, 2));
        QVERIFY(list(&page)->item(0)->text().startsWith("Driver / 16+16 L / BP4"));

        // The second search starts with the tuning that the first one wrote. An equal result shows
        // that the outcome depends on the driver and not on the tuning already in the model.
        button(&page, "BP4 flat")->click();
        QCOMPARE(stored(&page).fbFront, front);
    }

    void bp6Flat()
    {
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        show(page, prompts, design(EncType::Bandpass6));
        button(&page, "BP6 flat")->click();
        QVERIFY(prompts.calls.isEmpty());
        const BoxModel s = stored(&page);
        const double vb = 16.22516563503666;
        const double fc = 60.60915257142858;
        QVERIFY(std::abs(s.volumeL - vb) < 1e-9);
        QVERIFY(std::abs(s.volumeFront_L - vb) < 1e-9);
        const double rear = s.fb;
        const double front = s.fbFront;
        // Recorded from this search on this driver, cross-checked below.
        QVERIFY2(std::abs(rear - 57.83345571592848) < 1e-6 && std::abs(front - 93.778515482234667) < 1e-6,
                 qPrintable(QStringLiteral("%1 / %2").arg(rear, 0, 'g', 17).arg(front, 0, 'g', 17)));
        // With Fc at 60.609 Hz the rear range is 24.24 to 63.64 Hz and the front range 51.52 to
        // 103.04 Hz. They overlap between 51.52 and 63.64 Hz, so the order rear ≤ front does not
        // follow from the bounds and is checked separately.
        QVERIFY2(rear > 0.4 * fc && rear < 1.05 * fc && front > 0.85 * fc && front < 1.7 * fc && rear <= front,
                 qPrintable(QStringLiteral("%1 / %2").arg(rear).arg(front)));

        // The search moves one tuning at a time: moving either one alone by
        // 3 Hz makes the band less flat.
        BoxModel trial = s;
        auto ripple = [&trial](double r, double f) {
            trial.fb = r;
            trial.fbFront = f;
            return pp::bandpassResponse(trial, 0.12).rippleDb;
        };
        const double atResult = ripple(rear, front);
        // The four neighbours are 54.83 and 60.83 Hz for the rear and 90.78 and 96.78 Hz for the
        // front, each with the other tuning held. Steps as wide as 3 Hz look past the small bumps
        // in the ripple.
        const QList<QPair<double, double>> moves{{-3, 0}, {3, 0}, {0, -3}, {0, 3}};
        for (const auto& [dr, df] : moves)
            QVERIFY2(ripple(rear + dr, front + df) > atResult, qPrintable(QStringLiteral("%1 %2").arg(dr).arg(df)));

        QCOMPARE(oneField(&page, "REAR")->value(), 16.23);
        QCOMPARE(oneField(&page, "FRONT VOL")->value(), 16.23);
        QCOMPARE(oneField(&page, "REAR fb")->value(), rounded(rear, 2));
        QCOMPARE(oneField(&page, "Rear fb:")->value(), rounded(rear, 2));
        QCOMPARE(oneField(&page, "FRONT fb")->value(), rounded(front, 2));
        QCOMPARE(oneField(&page, "Front fb:")->value(), rounded(front, 2));
        QVERIFY(list(&page)->item(0)->text().startsWith("Driver / 16+16 L / BP6"));

        button(&page, "BP6 flat")->click();
        QCOMPARE(stored(&page).fb, rear);
        QCOMPARE(stored(&page).fbFront, front);
    }

    // Box losses never given search as QL 7 and stay unset in the model.
    void bandpassDefaultLoss_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("BP4") << int(EncType::Bandpass4);
        QTest::newRow("BP6") << int(EncType::Bandpass6);
    }

    void bandpassDefaultLoss()
    {
        QFETCH(int, type);
        const QString command = type == EncType::Bandpass4 ? "BP4 flat" : "BP6 flat";
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        show(page, prompts, design(type));
        button(&page, command)->click();
        // The reference uses the losses that design() gives the driver. The equalities below
        // therefore rest on those being the same QL 7 that stands in for a loss never given.
        const BoxModel withLoss = stored(&page);

        BoxModel lossless = design(type);
        lossless.QL = 0.0;
        lossless.QLFront = 0.0;
        show(page, prompts, lossless);
        button(&page, command)->click();
        // The first model is still in the list, so the new one is at index 1 and stored() would
        // return the wrong one. The command itself works on the model loaded last.
        const BoxModel s = page.findChild<ResponsePlot*>()->modelList().value(1);
        QCOMPARE(s.QL, 0.0);
        QCOMPARE(s.QLFront, 0.0);
        QCOMPARE(s.fbFront, withLoss.fbFront);
        if (type == EncType::Bandpass6)
            QCOMPARE(s.fb, withLoss.fb);
    }

    // Without Qms no trial has a passband: every step is a tie, the search
    // ends (b − a)·φ²⁶/2 below its upper bound, and that is written.
    void bandpassWithoutPassband()
    {
        const double fc = 60.60915257142858;
        // The range is 0.75 · 60.609 = 45.457 Hz wide. If each of 26 steps keeps the upper 0.618
        // of it, 0.000167 Hz remains, and the midpoint lies 0.000084 Hz below 78.79190 Hz. One
        // step more or fewer already breaks the 1e-9 tolerance.
        const double shrink = std::pow(kPhi, 26) / 2.0;
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        BoxModel m = design(EncType::Bandpass4);
        m.Qms = 0.0;
        show(page, prompts, m);
        button(&page, "BP4 flat")->click();
        QVERIFY(prompts.calls.isEmpty());
        QVERIFY(std::abs(stored(&page).fbFront - (1.3 * fc - 0.75 * fc * shrink)) < 1e-9);
        QCOMPARE(oneField(&page, "FRONT fb")->value(), 78.79);
    }

    void sealedHint_data()
    {
        QTest::addColumn<BoxModel>("model");
        QTest::addColumn<QString>("text"); // empty: hidden
        BoxModel one = design(EncType::Sealed);
        BoxModel paired = one; // the hint reads the bare driver
        paired.numDrivers = 2;
        paired.mounting = Mounting::Isobaric;
        paired.addedMass_g = 20;
        BoxModel vented = design(EncType::Vented);
        BoxModel high = design(EncType::Sealed, 0.707);
        // By hand: 50/((0.707/0.35)² − 1) = 16.23 L.
        QTest::newRow("sealed") << one << "Closed Qtc 0.707: 16.2 L";
        QTest::newRow("pairs, count and mass ignored") << paired << "Closed Qtc 0.707: 16.2 L";
        QTest::newRow("vented") << vented << "";
        // The hint works with 0.707, not with the button's 0.7071, and at exactly that Qts the
        // divisor is zero. It has no volume to offer there and is hidden.
        QTest::newRow("Qts at 0.707") << high << "";
    }

    void sealedHint()
    {
        QFETCH(BoxModel, model);
        QFETCH(QString, text);
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        show(page, prompts, model);
        QLabel* hint = sealedHint(&page);
        QVERIFY(hint);
        // The page is never shown on screen, so isVisible() would be false for the hint in any
        // case. isHidden() reports whether the page has hidden the label itself.
        QCOMPARE(!hint->isHidden(), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(hint->text(), text);
    }

    // The hint follows the fields it reads and the type; hidden, it keeps its text.
    void sealedHintFollowsEdits()
    {
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        show(page, prompts, design(EncType::Sealed));
        QLabel* hint = sealedHint(&page);
        field(&page, "Qts:")->setValue(0.4); // by hand: 50/((0.707/0.4)² − 1) = 23.54 L
        QCOMPARE(hint->text(), QStringLiteral("Closed Qtc 0.707: 23.5 L"));
        QVERIFY(!hint->isHidden());
        typeCombo(&page)->setCurrentIndex(1);
        QVERIFY(hint->isHidden());
        QCOMPARE(hint->text(), QStringLiteral("Closed Qtc 0.707: 23.5 L"));
        typeCombo(&page)->setCurrentIndex(0);
        QVERIFY(!hint->isHidden());
        // Above 0.707 the formula turns negative: (0.707/0.8)² − 1 = −0.22. The hint has to
        // disappear, not show a volume below zero.
        field(&page, "Qts:")->setValue(0.8);
        QVERIFY(hint->isHidden());
    }

    void withoutModelNothingHappens()
    {
        ScriptedPrompts prompts;
        EnclosureWidget page(nullptr);
        // All five buttons are clicked on an empty page, so each command has to notice the missing
        // model before it reads one or puts up a refusal.
        for (const char* command : {"Bessel", "Butterworth", "B4 vented", "BP4 flat", "BP6 flat"})
            button(&page, command)->click();
        QVERIFY(prompts.calls.isEmpty());
        QCOMPARE(list(&page)->count(), 0);
    }
};

KORVAN_TEST_MAIN(TestEnclosureAlign)
#include "tst_enclosurealign.moc"
