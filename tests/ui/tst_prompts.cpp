/*
 * Opens the real dialogs behind Prompts and checks both what they show and what they hand back. A
 * modal call blocks until it is answered, so a NextModal is armed first; its handler copies the
 * dialog's state into local variables and answers, and the comparisons follow once the call has
 * returned. The progress test needs no handler because its call returns at once. The last test
 * turns to NextModal itself.
 */
#include "ui/prompts.h"
#include "support/modaldialog.h"
#include "support/testmain.h"

#include <QColorDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// The dialogs behind the prompts interface: what a test's scripted prompts
// stand in for must look and answer as the pages expect.
class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void chooseShowsOwnButtons_data();
    void chooseShowsOwnButtons();
    void messageShowsMarkupOnlyWhenAsked_data();
    void messageShowsMarkupOnlyWhenAsked();
    void colourChooserStartsAtTheColour();
    void progressShowsOnlyForLongTasks();
    void modalAnswerFailsWhenNoDialogCame();
};

// Moves a task of ten steps along with a pause in the middle, and looks for the dialog among the
// children of `parent` before the pause, after it and once the task is over.
void TestPrompts::progressShowsOnlyForLongTasks()
{
    QWidget parent;
    parent.show();
    // Searches afresh on each call, since the dialog comes and goes during the test.
    auto shown = [&parent] { return parent.findChild<QProgressDialog*>(); };
    {
        // The Progress object lives as long as this block; its end is the end of the task.
        const std::unique_ptr<Progress> progress = Prompts::instance()->progress(
            &parent, QStringLiteral("Import CSV"), QStringLiteral("Importing drivers…"), 10);
        progress->setValue(1);
        QVERIFY(!shown()); // a short task finishes without a window
        // With this pause the task has lasted at least 600 ms by the next setValue, after which
        // the dialog must be there.
        QTest::qWait(600);
        progress->setValue(5);
        QProgressDialog* dialog = shown();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Import CSV"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Importing drivers…"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->value(), 5);
        QVERIFY(!progress->wasCanceled());
        // Stands for the user's Cancel; the task learns of it by asking wasCanceled().
        dialog->cancel();
        QVERIFY(progress->wasCanceled());
    }
    // Gone with the task.
    QVERIFY(!shown());
}

void TestPrompts::colourChooserStartsAtTheColour()
{
    QWidget parent;
    // Filled in by the handler, because the dialog need not outlive the getColor call.
    QString title;
    QColor shown;
    QWidget* shownOn = nullptr;
    NextModal modal([&](QDialog* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        // A failed QVERIFY here returns from the handler alone, not from the test function.
        QVERIFY(chooser);
        title = chooser->windowTitle();
        shown = chooser->currentColor();
        shownOn = chooser->parentWidget();
        // Differs from the starting colour, so a call that just gave back its argument would be
        // noticed.
        chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
        chooser->accept();
    });
    const QColor chosen = Prompts::instance()->getColor(&parent, QColor(0xe6, 0x7e, 0x22), QStringLiteral("Pick"));
    QVERIFY(modal.seen());
    QCOMPARE(title, QStringLiteral("Pick"));
    QCOMPARE(shown, QColor(0xe6, 0x7e, 0x22));
    QCOMPARE(shownOn, &parent);
    QCOMPARE(chosen, QColor(0x12, 0x34, 0x56));

    // A cancelled choice comes back as an invalid colour and not as the red passed in, so a caller
    // can tell it from a pick.
    NextModal cancelled([](QDialog* dialog) { dialog->reject(); });
    QVERIFY(!Prompts::instance()->getColor(&parent, Qt::red, QStringLiteral("Pick")).isValid());
    QVERIFY(cancelled.seen());
}

void TestPrompts::messageShowsMarkupOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain by default") << false;
    QTest::newRow("rich when asked") << true;
}

// A question naming a driver imported as "<b>Acme</b>" must show the name as
// it stands; only a caller's own markup is rendered.
void TestPrompts::messageShowsMarkupOnlyWhenAsked()
{
    QFETCH(bool, rich);
    QWidget parent;
    const QString text = QStringLiteral("Permanently delete  <b>Acme</b> W10?");
    QString shown, pressedDefault;
    // Neither row expects AutoText, so the comparison cannot pass on this starting value.
    Qt::TextFormat format = Qt::AutoText;
    NextModal modal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        shown = box->text();
        // The format is what tells the rows apart: text() gives back the string as it was set,
        // tags included, whether or not they are rendered.
        format = box->textFormat();
        pressedDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->defaultButton()->click();
    });
    // The plain row leaves the last argument out, so it tests the default and not an explicit
    // PlainText.
    const QMessageBox::StandardButton answer =
        rich ? Prompts::instance()->message(&parent, QMessageBox::Question, QStringLiteral("Delete"), text,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Qt::RichText)
             : Prompts::instance()->message(&parent, QMessageBox::Question, QStringLiteral("Delete"), text,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QVERIFY(modal.seen());
    QCOMPARE(answer, QMessageBox::No);
    // The ampersand marks the keyboard shortcut and is part of the button's text.
    QCOMPARE(pressedDefault, QStringLiteral("&No"));
    QCOMPARE(shown, text);
    QCOMPARE(format, rich ? Qt::RichText : Qt::PlainText);
}

void TestPrompts::chooseShowsOwnButtons_data()
{
    QTest::addColumn<QString>("press"); // empty: closed without a button
    // The position of the pressed label in the list given to choose(), or -1 when none of them was
    // chosen.
    QTest::addColumn<int>("answer");
    QTest::newRow("first") << "Keep" << 0;
    QTest::newRow("second") << "Replace" << 1;
    QTest::newRow("cancel") << "Cancel" << -1;
    QTest::newRow("closed") << "" << -1;
}

void TestPrompts::chooseShowsOwnButtons()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    QWidget parent;
    QString title, text, informative, defaultButton;
    // The icon and the format start at values other than the expected ones, so they must really be
    // read from the box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    Qt::TextFormat format = Qt::PlainText;
    QWidget* shownOn = nullptr;
    QList<QPair<QString, QMessageBox::ButtonRole>> buttons;
    NextModal modal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        format = box->textFormat();
        shownOn = box->parentWidget();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons())
            buttons.append({b->text(), box->buttonRole(b)});
        // On the "closed" row nothing is pressed here, and the answer must be -1 just as for
        // Cancel.
        if (!press.isEmpty())
            buttonNamed(box, press)->click();
    });
    // The final 0 makes "Keep" the default button. Two labels go in but three buttons come out, as
    // choose() adds Cancel itself.
    const int chosen = Prompts::instance()->choose(&parent, QMessageBox::NoIcon, QStringLiteral("Pick"),
                                                   QStringLiteral("Found <b>2</b>."), QStringLiteral("Now <b>1</b>."),
                                                   {QStringLiteral("Keep"), QStringLiteral("Replace")}, 0);
    QVERIFY(modal.seen());
    QCOMPARE(chosen, answer);
    QCOMPARE(title, QStringLiteral("Pick"));
    QCOMPARE(text, QStringLiteral("Found <b>2</b>."));
    QCOMPARE(informative, QStringLiteral("Now <b>1</b>."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(format, Qt::RichText);
    QCOMPARE(shownOn, &parent);
    QCOMPARE(defaultButton, QStringLiteral("Keep"));
    // Button order differs between platforms, so the pairs are sorted by label before they are
    // compared.
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(buttons, (QList<QPair<QString, QMessageBox::ButtonRole>>{{"Cancel", QMessageBox::RejectRole},
                                                                      {"Keep", QMessageBox::AcceptRole},
                                                                      {"Replace", QMessageBox::DestructiveRole}}));
}

// The page tests lean on this: an answer armed for a dialog that never opens
// must fail the test, not pass it quietly.
void TestPrompts::modalAnswerFailsWhenNoDialogCame()
{
    bool handled = false;
    // Applies to the next check that runs, which has to be NextModal's own complaint inside the
    // block. If that stayed silent, the mark would fall on the QVERIFY after the block, and Qt
    // Test counts an unexpected pass as a failure.
    QEXPECT_FAIL("", "nothing opens a dialog here", Continue);
    {
        NextModal modal([&handled](QDialog*) { handled = true; });
        QCoreApplication::processEvents(); // the answer looks, and finds none
    }
    QVERIFY(!handled);
    {
        // With MayCome a dialog that stays away is no failure, so no expected failure is announced
        // here.
        NextModal maybe([&handled](QDialog*) { handled = true; }, NextModal::MayCome);
    }
    QVERIFY(!handled);
}

KORVAN_TEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
