/*
 * Measures on screenshots whether captions and values stand out from what lies behind them, in the
 * dark and the light theme. Each row calls open(), which empties the settings and the application
 * data, stores a driver and builds a new main window in the row's theme; cleanup() takes it down
 * again. One test sweeps whole pages with lowContrast() and gathers the findings, while the others
 * measure chosen widgets and first bring about the state that shows them. Events are processed
 * between a change and the next grab, so that pending layout and state changes reach the image.
 */
#include "app/mainwindow.h"
#include "app/startup.h"
#include "ui/theme.h"
#include "enclosure/enclosurewidget.h"
#include "support/contrast.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/storeddriver.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>

#include <memory>

namespace {

struct Reading
{
    QColor fg;
    QColor bg;
    double ratio() const { return contrastRatio(fg, bg); }
};

// What the user sees of a caption: the widget's text colour (read off the
// screen for a checked button, whose :checked rule the palette does not
// hold) on what fills most of its area.
Reading readCaption(const QImage& shot, QWidget* w, QWidget* window)
{
    const QRect area = shownArea(w, window);
    const QColor bg = backgroundIn(shot, area);
    const auto* button = qobject_cast<QAbstractButton*>(w);
    // For an unchecked button or a plain label the palette gives the exact colour, free of the
    // blending that smoothed glyph edges show in the image.
    const QColor fg = button && button->isChecked() ? strongestInk(shot, area, bg)
                                                    : w->palette().color(w->foregroundRole());
    return {fg, bg};
}

// Every visible plain-text caption and button of the window as it is now,
// scrolled through every scroll area, as "text (fg on bg) ratio" lines.
QStringList lowContrast(QWidget* window, const QString& where)
{
    QStringList out;
    // Measures what is on show at the current scroll position. One grab serves all captions of a
    // pass, so nothing may scroll between it and the checks.
    const auto sweep = [&] {
        const QImage shot = window->grab().toImage();
        const auto check = [&](QWidget* w, const QString& text) {
            if (text.trimmed().isEmpty() || !w->isVisible() || !w->isEnabled())
                return;
            const QRect area = shownArea(w, window);
            // At this scroll position too little of the caption is left to measure; a later sweep
            // may catch it further down.
            if (area.width() < 4 || area.height() < 4)
                return;
            const Reading r = readCaption(shot, w, window);
            if (r.ratio() < requiredContrast(w->font())) {
                const QString line = QStringLiteral("%1: \"%2\" (%3 on %4) %5")
                                         .arg(where, text, r.fg.name(), r.bg.name())
                                         .arg(r.ratio(), 0, 'f', 2);
                if (!out.contains(line))
                    out << line;
            }
        };
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Rich text can carry colours of its own, which the palette does not tell, and a
            // pixmap label has no text to measure. Labels left on AutoText do not report the
            // RichText format, hence the look at the text itself.
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
                continue;
            check(label, label->text());
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            check(button, button->text());
    };
    sweep();
    for (QScrollArea* scroll : window->findChildren<QScrollArea*>()) {
        if (!scroll->isVisible())
            continue;
        QScrollBar* bar = scroll->verticalScrollBar();
        // Starts one page down, as the first sweep() saw the top, and runs one page past the
        // maximum so that the clamped last step reaches the end. With minimum 0, maximum 250 and a
        // page of 100, v is 100, 200 and 300 and the bar stands at 100, 200 and 250. Where
        // everything fits, minimum equals maximum and there is no step.
        for (int v = bar->minimum() + bar->pageStep(); v < bar->maximum() + bar->pageStep(); v += bar->pageStep()) {
            bar->setValue(std::min(v, bar->maximum()));
            QCoreApplication::processEvents();
            sweep();
        }
        bar->setValue(bar->minimum());
    }
    return out;
}

// Takes the first button whose text matches exactly, padding spaces included: "Save to Database"
// would not find "  Save to Database  ". Gives null when there is none.
QAbstractButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private:
    // Declared before window so that it is destroyed after it, the order cleanup() keeps as well.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir files;

    QStackedWidget* stack() const { return window->findChild<QStackedWidget*>(); }
    EnclosureWidget* enclosure() const { return window->findChild<EnclosureWidget*>(); }

    // A window in the given theme with one stored driver in one model of
    // the given type on the enclosure page.
    void open(Theme::Mode mode, const QString& type = QStringLiteral("Sealed"))
    {
        // Clears what an earlier row left before the driver is stored; the other way round the
        // removal could take the new driver with it.
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        const int id = storeOneDriver();
        QVERIFY(id >= 0);
        prompts = std::make_unique<ScriptedPrompts>();
        Theme::instance()->setMode(mode);
        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        enclosure()->addDriverModel(id);
        auto* combo = enclosure()->findChild<QComboBox*>(QStringLiteral("typeCombo"));
        // findText() gives -1 for a type the list lacks; that empties the choice, and the check
        // below then fails on the empty text.
        combo->setCurrentIndex(combo->findText(type, Qt::MatchStartsWith));
        QVERIFY(combo->currentText().startsWith(type));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { configureApplication(*qApp); }
    // Runs after each row, also a failed one, so the next starts without a window and in the dark
    // theme.
    void cleanup()
    {
        window.reset();
        prompts.reset();
        Theme::instance()->setMode(Theme::Mode::Dark);
    }

    void everyPage_data()
    {
        QTest::addColumn<Theme::Mode>("mode");
        QTest::addColumn<QString>("type");
        QTest::newRow("dark, sealed") << Theme::Mode::Dark << "Sealed";
        QTest::newRow("dark, vented") << Theme::Mode::Dark << "Vented";
        QTest::newRow("dark, 6th-order bandpass") << Theme::Mode::Dark << "Bandpass 6th";
        QTest::newRow("light, sealed") << Theme::Mode::Light << "Sealed";
        QTest::newRow("light, vented") << Theme::Mode::Light << "Vented";
        QTest::newRow("light, 4th-order bandpass") << Theme::Mode::Light << "Bandpass 4th";
    }
    void everyPage()
    {
        QFETCH(Theme::Mode, mode);
        QFETCH(QString, type);
        open(mode, type);
        QStringList findings;
        // In stack order: entry i names page i in the findings, so a page added to the stack or
        // moved within it needs the same change here.
        const char* names[] = {"enclosure", "driver list", "detail", "quick", "datasheet"};
        for (int i = 0; i < stack()->count(); ++i) {
            stack()->setCurrentIndex(i);
            QCoreApplication::processEvents();
            findings += lowContrast(window.get(), QString::fromLatin1(names[i]));
        }
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    }

    // The chosen driver's values on the DRIVER tab are read-only, not
    // disabled: they must read as text.
    void driverTabValues_data()
    {
        QTest::addColumn<Theme::Mode>("mode");
        QTest::newRow("dark") << Theme::Mode::Dark;
        QTest::newRow("light") << Theme::Mode::Light;
    }
    void driverTabValues()
    {
        QFETCH(Theme::Mode, mode);
        open(mode);
        auto* tabs = enclosure()->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        int checked = 0;
        const QImage shot = window->grab().toImage();
        for (QDoubleSpinBox* spin : tabs->widget(0)->findChildren<QDoubleSpinBox*>()) {
            // Only fields that hold a value count: one at its minimum is passed over, as are
            // editable ones and those not on show.
            if (!spin->isReadOnly() || !spin->isVisible() || spin->value() <= spin->minimum())
                continue;
            QLineEdit* edit = spin->findChild<QLineEdit*>();
            const QRect area = shownArea(edit, window.get());
            const QColor bg = backgroundIn(shot, area);
            const QColor fg = strongestInk(shot, area, bg);
            QVERIFY2(contrastRatio(fg, bg) >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                                                  .arg(spin->text(), fg.name(), bg.name())
                                                                  .arg(contrastRatio(fg, bg), 0, 'f', 2)));
            ++checked;
        }
        // Without a lower bound the test would pass if the loop above skipped every field.
        QVERIFY2(checked >= 5, qPrintable(QString::number(checked)));
    }

    // The captions that were unreadable, each in the state that shows it.
    void listedCaptions_data()
    {
        QTest::addColumn<Theme::Mode>("mode");
        QTest::addColumn<QString>("caption");
        // Nine captions in two themes make 18 rows, named like "dark, Bessel". The caption selects
        // the branch in listedCaptions(), so the strings must stay the same in both places.
        for (const auto mode : {Theme::Mode::Dark, Theme::Mode::Light}) {
            const char* name = mode == Theme::Mode::Dark ? "dark" : "light";
            for (const char* caption : {"Bessel", "Butterworth", "B4 vented", "Project saved", "Voltage format",
                                        "Integrity Check", "Integrity results header", "Save to Database", "Saved"})
                QTest::addRow("%s, %s", name, caption) << mode << QString::fromLatin1(caption);
        }
    }
    void listedCaptions()
    {
        QFETCH(Theme::Mode, mode);
        QFETCH(QString, caption);
        open(mode, caption == QLatin1String("B4 vented") ? QStringLiteral("Vented") : QStringLiteral("Sealed"));
        QWidget* target = nullptr;
        QRect area;
        // The exact names come before the loose ones: "Saved" also begins with "Save", so it must
        // be handled ahead of the startsWith() test, or the button would be measured instead of
        // the status line.
        if (caption == QLatin1String("Project saved")) {
            // Queued before the slot runs, so that the answer is there when saving asks for a
            // file.
            prompts->fileAnswers << files.filePath(QStringLiteral("p.kvproj"));
            QMetaObject::invokeMethod(enclosure(), "onSaveProject");
            target = enclosure()->findChild<QLabel*>(QStringLiteral("encStatus"));
            QVERIFY(static_cast<QLabel*>(target)->text().startsWith(QStringLiteral("Project saved: ")));
        } else if (caption == QLatin1String("Saved")) {
            stack()->setCurrentIndex(4);
            window->findChild<QLineEdit*>(QStringLiteral("datasheetMake"))->setText(QStringLiteral("Brand"));
            window->findChild<QLineEdit*>(QStringLiteral("datasheetModel"))->setText(QStringLiteral("T25"));
            window->findChild<QDoubleSpinBox*>(QStringLiteral("datasheetfs"))->setValue(40);
            buttonWithText(window.get(), QStringLiteral("  Save to Database  "))->click();
            stack()->setCurrentIndex(4); // the window went on to the saved driver's sheet
            target = window->findChild<QLabel*>(QStringLiteral("datasheetStatus"));
            QVERIFY(static_cast<QLabel*>(target)->text().startsWith(QStringLiteral("Saved: Brand T25")));
        } else if (caption == QLatin1String("Voltage format")) {
            stack()->setCurrentIndex(3);
            target = window->findChild<QLabel*>(QStringLiteral("quickFormatCaption"));
        } else if (caption.startsWith(QLatin1String("Integrity")) || caption.startsWith(QLatin1String("Save"))) {
            stack()->setCurrentIndex(4);
            QAbstractButton* check = buttonWithText(window.get(), QStringLiteral("  Integrity Check  "));
            target = caption.startsWith(QLatin1String("Save"))
                         ? buttonWithText(window.get(), QStringLiteral("  Save to Database  "))
                         : check;
            if (caption == QLatin1String("Integrity results header")) {
                check->click();
                auto* results = window->findChild<QLabel*>(QStringLiteral("datasheetResults"));
                for (QScrollArea* s : stack()->widget(4)->findChildren<QScrollArea*>())
                    s->ensureWidgetVisible(results);
                QCoreApplication::processEvents();
                target = results;
                area = shownArea(results, window.get());
                area.setHeight(std::min(area.height(), 22)); // the header row
            }
        } else {
            // Here the caption is the button's own text. "B4 vented" is looked for with the vented
            // type that open() was given above, the other two with a sealed box.
            target = buttonWithText(enclosure(), caption);
        }
        // A caption that is gone or hidden fails here, rather than being measured on pixels that
        // belong to something else.
        QVERIFY2(target, qPrintable(caption));
        QCoreApplication::processEvents();
        QVERIFY2(target->isVisible(), qPrintable(caption));
        for (QScrollArea* s : window->findChildren<QScrollArea*>()) {
            if (s->isAncestorOf(target) && s->isVisible())
                s->ensureWidgetVisible(target);
        }
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        Reading r;
        // A null area means that the whole caption is measured. Only the results header sets one,
        // and there both colours are read off the image.
        if (area.isNull()) {
            r = readCaption(shot, target, window.get());
        } else {
            r.bg = backgroundIn(shot, area);
            r.fg = strongestInk(shot, area, r.bg);
        }
        const double needed = requiredContrast(target->font());
        QVERIFY2(r.ratio() >= needed, qPrintable(QStringLiteral("%1 on %2: %3 < %4")
                                                     .arg(r.fg.name(), r.bg.name())
                                                     .arg(r.ratio(), 0, 'f', 2)
                                                     .arg(needed)));
    }
};

KORVAN_TEST_MAIN(TestContrast)
#include "tst_contrast.moc"
