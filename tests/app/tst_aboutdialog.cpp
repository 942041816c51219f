/*
 * Checks the About dialog's frame, the exact text and formatting of its three tabs, and that a
 * clicked link goes to the desktop while the dialog stays open. The text tests build the dialog
 * alone and read the rendered document through the helpers; the link test opens it from a
 * MainWindow and works on it in a callback. Tab 0 is About, 1 Formulas and 2 Shortcuts, which
 * layout() pins and the other tests count on.
 */
#include "app/aboutdialog.h"
#include "app/mainwindow.h"
#include "support/modaldialog.h"
#include "support/scriptedprompts.h"
#include "support/testmain.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QSettings>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace {

// Receives the links that the dialog hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // In order of arrival with repeats kept, so a link opened twice would show.
    QList<QUrl> urls;
public slots:
    // Must be a slot with this name, because QDesktopServices calls the handler by the name given
    // at registration.
    void open(const QUrl& url) { urls.append(url); }
};

// Null when the index has no page or the page is not a QTextBrowser. The dialog must contain a tab
// widget.
QTextBrowser* tabBrowser(QWidget* dialog, int index)
{
    return qobject_cast<QTextBrowser*>(dialog->findChild<QTabWidget*>()->widget(index));
}

// toPlainText() writes a newline for a paragraph end and for a line break inside a paragraph, so
// both kinds separate entries here. Lines that merely wrap at the browser's width are not split.
QStringList shownLines(QTextBrowser* browser)
{
    return browser->toPlainText().split(QLatin1Char('\n'));
}

// Every link of the document as (address, text).
QList<QPair<QString, QString>> links(const QTextDocument* document)
{
    QList<QPair<QString, QString>> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of characters with one format, so a uniformly formatted link gives
        // one entry; a link with part of its text in bold would give several.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                found.append({fragment.charFormat().anchorHref(), fragment.text()});
        }
    }
    return found;
}

// Judges the first occurrence of the text by its first character. Absent text gives false too, so
// the tests compare the full lines before they use this negated.
bool isBoldAt(const QTextDocument* document, const QString& text)
{
    QTextCursor cursor = document->find(text);
    if (cursor.isNull())
        return false;
    // A cursor without a selection reports the format of the character before it, so it has to
    // stand one past the start to read the first character.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

// Clicks the middle of `text` in the browser as a user would.
bool clickText(QTextBrowser* browser, const QString& text)
{
    QTextCursor cursor = browser->document()->find(text);
    if (cursor.isNull())
        return false;
    // For a text of 16 characters this is position 8, well inside the link.
    cursor.setPosition(cursor.selectionStart() + text.size() / 2);
    browser->setTextCursor(cursor);
    // Scrolling comes before cursorRect(), whose result is in viewport coordinates and depends on
    // the scroll position.
    browser->ensureCursorVisible();
    const QRect at = browser->cursorRect(cursor);
    // The rectangle marks the gap in front of a character; two pixels to the right moves the click
    // onto the character.
    const QPoint point(at.left() + 2, at.center().y());
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

} // namespace

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so stored settings do not
    // carry over from one to the next.
    void init() { QSettings().clear(); }

    void layout();
    void formulasTab();
    void shortcutsTab();
    void aboutTab();
    void linksOpenOutsideAndDialogStays_data();
    void linksOpenOutsideAndDialogStays();
};

void TestAboutDialog::layout()
{
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Korvan – About"));
    QCOMPARE(dialog.size(), QSize(580, 540));
    auto* tabs = dialog.findChild<QTabWidget*>();
    QCOMPARE(tabs->count(), 3);
    const QStringList titles{QStringLiteral("About"), QStringLiteral("Formulas"), QStringLiteral("Shortcuts")};
    // Goes through the tabs by index, so a changed order fails here on the title.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs->tabText(i), titles[i]);
        QTextBrowser* browser = tabBrowser(&dialog, i);
        QVERIFY(browser);
        QCOMPARE(browser->frameShape(), QFrame::NoFrame);
        // With this on, the browser hands external links to QDesktopServices, where the link test
        // catches them.
        QVERIFY(browser->openExternalLinks());
    }
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Close);
}

// Compares the rendered lines, so the markup behind them may change as long as the shown text and
// its line breaks stay the same.
void TestAboutDialog::formulasTab()
{
    AboutDialog dialog;
    QTextBrowser* browser = tabBrowser(&dialog, 1);
    // The double blanks must survive rendering: they line up the "=" signs.
    const QStringList expected{
        QStringLiteral("Formulae implemented:"),
        QStringLiteral("Z₁₂ = √(Rₑ·Zmax)"),
        QStringLiteral("R₀ = Zmax/Rₑ"),
        QStringLiteral("Qms = fₛ/(f₂−f₁)·√R₀"),
        QStringLiteral("Qes = Qms/(R₀−1)"),
        QStringLiteral("Qts = Qms·Qes/(Qms+Qes)"),
        QStringLiteral("mms = Δm/((fₛ/f₀)²−1)"),
        QStringLiteral("Rms = 2π·fₛ·mms/Qms"),
        QStringLiteral("BL  = √((Zmax−Rₑ)·Rms)"),
        QStringLiteral("Cms = 1/((2π·fₛ)²·mms)"),
        QStringLiteral("Sᵈ  = π·(Dᵈ/2)²"),
        QStringLiteral("Vas = Cms·ρ·c²·Sᵈ²  (ρ=1.2 kg/m³, c=344 m/s)"),
        QStringLiteral("Lₑ  = [(Rₑ·20000/(2π·f₃))+0.5]·10⁻³/20"),
        QStringLiteral("η₀  = 4π²·fₛ³·Vas/(c³·Qes),  SPL = 112.02 + 10·log₁₀(η₀)  (1 W / 1 m)"),
        QStringLiteral("SPL₂.₈₃ᵥ = SPL₁ᵂ + 10·log₁₀(8/Rₑ)"),
        QStringLiteral("fLe = f₃  (frequency the Lₑ figure applies at)"),
        QStringLiteral("Znom ≈ Rₑ/0.75 → nearest standard rating  (1/2/4/6/8/16/32 Ω)"),
    };
    QCOMPARE(shownLines(browser), expected);
    QCOMPARE(browser->document()->blockCount(), 1); // one paragraph, lines broken inside it
    QVERIFY(isBoldAt(browser->document(), QStringLiteral("Formulae implemented:")));
    // The heading's bold must end before the formulas begin.
    QVERIFY(!isBoldAt(browser->document(), QStringLiteral("Qms = fₛ")));
}

void TestAboutDialog::shortcutsTab()
{
    AboutDialog dialog;
    QTextBrowser* browser = tabBrowser(&dialog, 2);
    const QStringList expected{
        QStringLiteral("Global:"),
        QStringLiteral("Ctrl+1 — Enclosure model"),
        QStringLiteral("Ctrl+2 — Driver database"),
        QStringLiteral("Ctrl+3 — Quick measurement"),
        QStringLiteral("Ctrl+4 — Datasheet entry"),
        QStringLiteral("Ctrl+5 — Guided wizard"),
        QStringLiteral("Ctrl+, — Advanced settings"),
        QStringLiteral("F1 — About"),
        QStringLiteral("Enclosure page:"),
        QStringLiteral("Ctrl+S — save project"),
        QStringLiteral("Ctrl+O — load project"),
        QStringLiteral("Database page:"),
        QStringLiteral("Ctrl+F — focus search"),
        QStringLiteral("Ctrl+click — select multiple drivers (2–4) to compare"),
    };
    // Equal lists mean the same lines in the same order, with no blank line between the groups.
    QCOMPARE(shownLines(browser), expected);
    // The message names the heading, since the line of a failure inside the loop would not tell
    // which one it was.
    for (const char* heading : {"Global:", "Enclosure page:", "Database page:"})
        QVERIFY2(isBoldAt(browser->document(), QLatin1String(heading)), heading);
    QVERIFY(!isBoldAt(browser->document(), QStringLiteral("Ctrl+S")));
}

// Works at two levels: first the text as lines, then the links, weights, list and rule, which
// plain text cannot show.
void TestAboutDialog::aboutTab()
{
    AboutDialog dialog;
    QTextBrowser* browser = tabBrowser(&dialog, 0);
    QStringList lines = shownLines(browser);
    lines.removeAll(QString()); // the rule's own empty block
    const QStringList expected{
        QStringLiteral("Korvan"),
        QStringLiteral("Loudspeaker Thiele/Small parameter management and enclosure-modelling tool."),
        QStringLiteral("What it does:"),
        QStringLiteral("Driver database — capture raw impedance and added-mass measurements, compute the full "
                       "Thiele/Small parameter set (small- and large-signal), and store drivers in a local SQLite "
                       "database with CSV import/export and side-by-side compare views."),
        QStringLiteral("Measurement entry — full datasheet form, a minimal quick-entry form, and a step-by-step "
                       "wizard that walks through the guided impedance measurements and the delta-mass procedure."),
        QStringLiteral("Enclosure modeller — compare sealed, vented, infinite-baffle and bandpass designs "
                       "simultaneously, with SPL, group delay, power, excursion, port-velocity, impedance and "
                       "max-SPL plots, plus a port calculator for round and rectangular ports."),
        QStringLiteral("Support the project:"),
        QStringLiteral("Korvan is a free, one-person side project. If it has been useful and you'd like to help keep "
                       "it actively developed, a small donation of any amount is genuinely appreciated — there's no "
                       "minimum."),
        QStringLiteral("Donate to Korvan"),
        QStringLiteral("Bugs & feedback:"),
        QStringLiteral("Found a bug, or have a feature request? Email feedback@korvan.example.org."),
    };
    // QTextDocument writes a line break inside a paragraph as U+2028.
    QStringList split;
    // split() returns a line without that character whole, so such lines pass through unchanged.
    for (const QString& line : lines)
        split << line.split(QChar(0x2028));
    QCOMPARE(split, expected);

    const QList<QPair<QString, QString>> expectedLinks{
        {QStringLiteral("https://korvan.example.org/donate"), QStringLiteral("Donate to Korvan")},
        {QStringLiteral("mailto:feedback@korvan.example.org"), QStringLiteral("feedback@korvan.example.org")},
    };
    // The list must match exactly, so an extra link or a changed order fails.
    QCOMPARE(links(browser->document()), expectedLinks);
    for (const char* bold : {"Driver database", "Support the project:", "Bugs & feedback:"})
        QVERIFY2(isBoldAt(browser->document(), QLatin1String(bold)), bold);

    // A level-3 heading, the three items as one bulleted list, and a rule
    // above the support paragraph.
    const QTextDocument* document = browser->document();
    QCOMPARE(document->begin().blockFormat().headingLevel(), 3);
    QList<QTextList*> lists;
    QString ruledBefore;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The blocks of one list all return the same QTextList, so three items in a single list
        // add one entry, while three separate lists would add three.
        if (block.textList() && !lists.contains(block.textList()))
            lists << block.textList();
        // The property belongs to the block that carries the rule, so the text under the rule is
        // in the next block. section() with 0, 0 keeps the first line of that paragraph.
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            ruledBefore = block.next().text().section(QChar(0x2028), 0, 0);
    }
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists[0]->count(), 3);
    QCOMPARE(lists[0]->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(ruledBefore, QStringLiteral("Support the project:"));
}

// The column names must match those fetched in the test. There is one row per URL scheme, because
// desktop handlers are registered by scheme.
void TestAboutDialog::linksOpenOutsideAndDialogStays_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("donation") << "https"
                              << "Donate to Korvan" << QUrl("https://korvan.example.org/donate");
    QTest::newRow("feedback") << "mailto"
                              << "feedback@korvan.example.org" << QUrl("mailto:feedback@korvan.example.org");
}

// Opens the dialog through the window and clicks the link inside the callback. What has to be read
// from the open dialog is recorded there and compared after it has closed.
void TestAboutDialog::linksOpenOutsideAndDialogStays()
{
    QFETCH(QString, scheme);
    QFETCH(QString, linkText);
    QFETCH(QUrl, expected);
    UrlCatcher catcher;
    // Registered before the click, so the link arrives at catcher and starts no browser or mail
    // program.
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    ScriptedPrompts prompts;
    MainWindow window;

    bool openAfterClick = false;
    QString source;
    // A guarded pointer, so the end of the test can see the deletion without touching a destroyed
    // object.
    QPointer<QDialog> shown;
    NextModal answer([&](QDialog* dialog) {
        shown = dialog;
        QCOMPARE(dialog->parentWidget(), &window);
        QTextBrowser* browser = tabBrowser(dialog, 0);
        QVERIFY(clickText(browser, linkText));
        // Lets events queued by the click run first, so that a delayed close or navigation would
        // show in the next two lines.
        QCoreApplication::processEvents();
        openAfterClick = dialog->isVisible();
        source = browser->source().toString();
        buttonNamed(dialog, QStringLiteral("Close"))->click();
    });
    // Called by name through the meta-object, which needs no C++ access to the member.
    QMetaObject::invokeMethod(&window, "showAbout");
    // The registration is global while catcher is local to this function, so it must be removed
    // before the function returns.
    QDesktopServices::unsetUrlHandler(scheme);

    QVERIFY(answer.seen());
    QCOMPARE(catcher.urls, QList<QUrl>{expected});
    QVERIFY(openAfterClick);
    QCOMPARE(source, QString()); // the browser did not navigate away from its text
    QVERIFY(shown);
    // Deferred deletions wait for an event loop that is not running here, so they are delivered by
    // hand; without this the pointer checked next would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown);
}

// The moc file has to be included after the classes, because those with Q_OBJECT are defined in
// this source file and not in a header.
KORVAN_TEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
