/*
 * Runs the real choose prompt once per data row and checks both what the message box showed and
 * which number came back. A handler registered beforehand copies the box's properties into locals
 * while the dialog is open, then presses the row's button. The comparisons run only after choose
 * has returned.
 */
#include "app/prompts.h"
#include "support/modaldialog.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QWidget>

// The dialogs behind the prompts interface: what a test's scripted prompts
// stand in for must look and answer as the pages expect.
class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void chooseShowsOwnButtons_data();
    void chooseShowsOwnButtons();
};

void TestPrompts::chooseShowsOwnButtons_data()
{
    QTest::addColumn<QString>("press"); // empty: closed without a button
    QTest::addColumn<int>("answer");
    // Answers are positions in the label list passed to choose: Keep is 0, Replace is 1. Cancel is
    // not in that list and shares -1 with closing the box.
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
    // Icon and format start at values other than the expected ones, so their comparisons fail if
    // the handler never fills them in.
    QMessageBox::Icon icon = QMessageBox::Critical;
    Qt::TextFormat format = Qt::PlainText;
    QWidget* shownOn = nullptr;
    QList<QPair<QString, QMessageBox::ButtonRole>> buttons;
    bool seen = false;
    // Must come before choose, which does not return until the dialog is answered.
    answerNextModal(seen, [&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A failure here leaves only the lambda; the test function itself carries on.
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
        // Clicking comes last because it ends the dialog, and everything above reads from the open
        // box.
        if (!press.isEmpty())
            buttonNamed(box, press)->click();
    });
    const int chosen = Prompts::instance()->choose(&parent, QMessageBox::NoIcon, QStringLiteral("Pick"),
                                                   QStringLiteral("Found <b>2</b>."), QStringLiteral("Now <b>1</b>."),
                                                   {QStringLiteral("Keep"), QStringLiteral("Replace")}, 0);
    QVERIFY(seen);
    QCOMPARE(chosen, answer);
    QCOMPARE(title, QStringLiteral("Pick"));
    QCOMPARE(text, QStringLiteral("Found <b>2</b>."));
    QCOMPARE(informative, QStringLiteral("Now <b>1</b>."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(format, Qt::RichText);
    QCOMPARE(shownOn, &parent);
    QCOMPARE(defaultButton, QStringLiteral("Keep"));
    // Pairs sort by text first, giving Cancel, Keep, Replace whatever order the box lists its
    // buttons in.
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(buttons, (QList<QPair<QString, QMessageBox::ButtonRole>>{{"Cancel", QMessageBox::RejectRole},
                                                                        {"Keep", QMessageBox::AcceptRole},
                                                                        {"Replace", QMessageBox::DestructiveRole}}));
}

KORVAN_TEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
