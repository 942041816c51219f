/*
 * Drives the number and date fields with simulated keys, clicks and wheel turns, and checks what
 * they show, hold and select. A slot with a partner ending in _data runs once for each row of that
 * partner. Tests that depend on focus show a window and wait until it is active, because a widget
 * has the keyboard focus only in the active window. turnWheel and valueOf let the wheel test treat
 * its four kinds of box alike.
 */
#include "ui/fielddateedit.h"
#include "ui/flexibledoublespinbox.h"
#include "ui/noscrollintspinbox.h"
#include "ui/noscrollspinbox.h"
#include "ui/wheelwhenfocusedintspinbox.h"
#include "ui/wheelwhenfocusedspinbox.h"
#include "support/testmain.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Returns whether the field kept the turn; one it ignores goes on to the
// surrounding page (Qt passes an ignored wheel event to the parent).
bool turnWheel(QWidget* target)
{
    // The middle of the field. The angle of 120 further down is one notch of a common wheel,
    // counted in eighths of a degree.
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event can live on the stack and its accepted flag is
    // settled on return.
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// QAbstractSpinBox has no value() of its own. Whatever is not a QDoubleSpinBox is cast to QSpinBox
// unchecked, so pass only these two kinds.
double valueOf(QAbstractSpinBox* box)
{
    if (auto* d = qobject_cast<QDoubleSpinBox*>(box))
        return d->value();
    return static_cast<QSpinBox*>(box)->value();
}

} // namespace

class TestSpinBoxes : public QObject
{
    Q_OBJECT

private slots:
    void eitherSeparator_data();
    void eitherSeparator();
    void bothSeparatorsRejected();
    void keptDecimals_data();
    void keptDecimals();
    void wheel_data();
    void wheel();
    void clickSelectsAll();
    void firstKeyReplacesSpecialText_data();
    void firstKeyReplacesSpecialText();
    void tabLeavesDateField();
};

void TestSpinBoxes::eitherSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // German writes the decimal mark as a comma, so the typed point has to appear as one.
    QTest::newRow("comma locale, point typed") << QLocale(QLocale::German) << "2.5"
                                               << "2,5";
    QTest::newRow("comma locale, comma typed") << QLocale(QLocale::German) << "2,5"
                                               << "2,5";
    QTest::newRow("point locale, comma typed") << QLocale::c() << "2,5"
                                               << "2.5";
    QTest::newRow("point locale, point typed") << QLocale::c() << "2.5"
                                               << "2.5";
}

void TestSpinBoxes::eitherSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FlexibleDoubleSpinBox box;
    box.setLocale(locale);
    box.setDecimals(2);
    box.setRange(0, 100);
    // Empties the field first, so that the text consists of the typed keys alone.
    box.clear();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.value(), 2.5);
    // Here the typed text is parsed directly, without the keys having passed through the field, so
    // either separator must be understood here as well.
    QCOMPARE(box.valueFromText(typed), 2.5);
}

void TestSpinBoxes::bothSeparatorsRejected()
{
    FlexibleDoubleSpinBox box;
    box.setLocale(QLocale::c());
    box.setRange(0, 10000);
    QString text = QStringLiteral("1,234.5");
    int pos = text.size();
    // validate works on the text in place. The comma becomes the locale's point, which leaves two
    // points and no number, so a grouped number is refused and not read as 1.234. One character
    // replaces another, so the cursor stays at 7.
    QCOMPARE(box.validate(text, pos), QValidator::Invalid);
    QCOMPARE(text, QStringLiteral("1.234.5"));
    QCOMPARE(pos, 7);
}

void TestSpinBoxes::keptDecimals_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QLocale c = QLocale::c();
    // "shown" is the usual number of decimals and "kept" the most a value can hold. The extra ones
    // appear only when the value needs them: with 3 and 4, 0.5065 is shown in full while 0.5 reads
    // 0.500.
    QTest::newRow("Qes as a datasheet gives it") << 3 << 4 << c << "0.5065" << 0.5065 << "0.5065";
    QTest::newRow("fewer digits: the usual format") << 3 << 4 << c << "0.5" << 0.5 << "0.500";
    QTest::newRow("as many digits as shown") << 3 << 4 << c << "0.506" << 0.506 << "0.506";
    QTest::newRow("fb with two decimals") << 1 << 2 << c << "32.53" << 32.53 << "32.53";
    QTest::newRow("fb whole") << 1 << 2 << c << "32" << 32.0 << "32.0";
    // The text is not padded to the two kept decimals: 32.5 needs one, so one is shown.
    QTest::newRow("no decimals shown") << 0 << 2 << c << "32.5" << 32.5 << "32.5";
    QTest::newRow("no decimals shown, whole") << 0 << 2 << c << "32" << 32.0 << "32";
    // The last key, 1, would be a fifth decimal. It is dropped, and the text stays as it was after
    // 0.5065.
    QTest::newRow("a digit beyond the kept ones is refused") << 3 << 4 << c << "0.50651" << 0.5065 << "0.5065";
    QTest::newRow("comma locale") << 3 << 4 << QLocale(QLocale::German) << "15.2258" << 15.2258 << "15,2258";
    // Fifteen with three decimals, not fifteen thousand: the comma is the decimal mark here.
    QTest::newRow("comma locale, whole") << 3 << 4 << QLocale(QLocale::German) << "15" << 15.0 << "15,000";
}

void TestSpinBoxes::keptDecimals()
{
    QFETCH(int, shown);
    QFETCH(int, kept);
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, text);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new NoScrollSpinBox;
    box->setLocale(locale);
    box->setRange(0, 1000);
    box->setDecimals(shown);
    box->keepDecimals(kept);
    // decimals() reports the kept number, because a double spin box rounds its value to it: at 3
    // the last digit of 0.5065 would be lost.
    QCOMPARE(box->decimals(), kept);
    layout->addWidget(box);
    // Gives Tab somewhere to go; without a second field the focus could not leave the box.
    layout->addWidget(new NoScrollSpinBox);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    // Leaving the field ends the edit, and the text is then written in its final form, such as 0.5
    // as 0.500.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->value(), value);
    QCOMPARE(box->text(), text);
    // A value set from a stored record reads the same as a typed one.
    box->setValue(0);
    // Coming from 0 makes this a real change of value, so the text is built anew and is not left
    // over from typing.
    box->setValue(value);
    QCOMPARE(box->text(), text);
}

void TestSpinBoxes::wheel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("steps");
    // These two kinds must not step even with the focus, so that scrolling a page cannot alter a
    // value.
    for (const char* kind : {"NoScrollSpinBox", "NoScrollIntSpinBox"}) {
        QTest::addRow("%s unfocused", kind) << kind << false << false;
        QTest::addRow("%s focused", kind) << kind << true << false;
    }
    // For these two the focus decides: the same turn steps the focused field and leaves the other
    // alone.
    for (const char* kind : {"WheelWhenFocusedSpinBox", "WheelWhenFocusedIntSpinBox"}) {
        QTest::addRow("%s unfocused", kind) << kind << false << false;
        QTest::addRow("%s focused", kind) << kind << true << true;
    }
}

void TestSpinBoxes::wheel()
{
    QFETCH(QString, kind);
    QFETCH(bool, focused);
    QFETCH(bool, steps);

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    // Holds the focus in the unfocused rows, so that the box does not have it.
    auto* other = new QLineEdit(&page);
    layout->addWidget(other);
    QAbstractSpinBox* box = nullptr;
    if (kind == QLatin1String("NoScrollSpinBox"))
        box = new NoScrollSpinBox(&page);
    else if (kind == QLatin1String("NoScrollIntSpinBox"))
        box = new NoScrollIntSpinBox(&page);
    else if (kind == QLatin1String("WheelWhenFocusedSpinBox"))
        box = new WheelWhenFocusedSpinBox(&page);
    else
        box = new WheelWhenFocusedIntSpinBox(&page);
    layout->addWidget(box);
    page.show();
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));
    (focused ? static_cast<QWidget*>(box) : other)->setFocus(Qt::MouseFocusReason);
    // Confirms the starting point of the row; without it, a box that failed to get the focus could
    // pass as one that ignores the wheel.
    QCOMPARE(box->hasFocus(), focused);

    const double before = valueOf(box);
    // Both results matter: a field that does not step must also leave the event ignored, or the
    // page around it would not scroll.
    QCOMPARE(turnWheel(box), steps);
    QCOMPARE(valueOf(box), steps ? before + 1 : before);

    // Qt focuses a field under the wheel when its policy includes the wheel;
    // a wheel-when-focused field would then step on every turn.
    if (kind.startsWith(QLatin1String("WheelWhenFocused")))
        QVERIFY((box->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
}

void TestSpinBoxes::clickSelectsAll()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    layout->addWidget(start);
    auto* clicked = new FlexibleDoubleSpinBox(&window);
    auto* tabbed = new NoScrollIntSpinBox(&window);
    layout->addWidget(clicked);
    layout->addWidget(tabbed);
    // Shown as 12.50, since a double spin box starts with two decimals.
    clicked->setValue(12.5);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);

    QLineEdit* edit = clicked->findChild<QLineEdit*>();
    // A real click lands on the line edit inside the spin box, so it is sent there, near the left
    // edge.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // The selection is queued and runs only from the event loop, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("12.50"));
    // With everything selected the 7 replaces 12.50; otherwise it would be inserted among the old
    // digits.
    QTest::keyClicks(clicked, QStringLiteral("7"));
    QCOMPARE(clicked->value(), 7.0);

    // Focus that a mouse click did not bring adds nothing of its own.
    tabbed->findChild<QLineEdit*>()->deselect();
    tabbed->setFocus(Qt::OtherFocusReason);
    // Lets a selection that was queued by mistake run before the check, which would otherwise pass
    // too early.
    QCoreApplication::processEvents();
    QVERIFY(tabbed->findChild<QLineEdit*>()->selectedText().isEmpty());

    // A field gone before its queued selection runs is left alone.
    QPointer<FlexibleDoubleSpinBox> doomed = new FlexibleDoubleSpinBox(&window);
    layout->addWidget(doomed);
    // A widget added to a window already on screen is not visible at once, and only a visible one
    // can take the focus.
    doomed->show();
    doomed->setFocus(Qt::MouseFocusReason);
    // Deleted between the queuing of the selection and its run. Processing the events next would
    // reach a dead object if the queued call were not tied to the field's life.
    delete doomed;
    QCoreApplication::processEvents();
    QVERIFY(doomed.isNull());
}

void TestSpinBoxes::firstKeyReplacesSpecialText_data()
{
    QTest::addColumn<QString>("special");
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");

    // The special text stands for the minimum, here 0. The first key has to replace the dash,
    // since a dash followed by 1.05 is not a number.
    QTest::newRow("dash shown") << QStringLiteral("—") << 0.0 << QStringLiteral("1.05") << 1.05;
    QTest::newRow("dash shown, zero first") << QStringLiteral("—") << 0.0 << QStringLiteral("0.25") << 0.25;
    // The point has to be accepted as a first key too, with no digit before it.
    QTest::newRow("dash shown, point first") << QStringLiteral("—") << 0.0 << QStringLiteral(".25") << 0.25;
    QTest::newRow("dash shown, comma") << QStringLiteral("—") << 0.0 << QStringLiteral("1,5") << 1.5;
    // A value is edited where the cursor stands, as in any field.
    QTest::newRow("value shown") << QStringLiteral("—") << 2.0 << QStringLiteral("1") << 12.0;
    // The field reads 0.000 with the cursor at the front, so typing 1 makes it 10.000.
    QTest::newRow("no special text") << QString() << 0.0 << QStringLiteral("1") << 10.0;
}

void TestSpinBoxes::firstKeyReplacesSpecialText()
{
    QFETCH(QString, special);
    QFETCH(double, start);
    QFETCH(QString, keys);
    QFETCH(double, value);
    FlexibleDoubleSpinBox box;
    box.setDecimals(3);
    box.setRange(0, 100);
    box.setSpecialValueText(special);
    // Set after the range, because the special text shows only while the value equals the minimum.
    box.setValue(start);
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // The focus is already there and the cursor in the text, as after a
    // second click: nothing is selected.
    box.setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = box.findChild<QLineEdit*>();
    edit->deselect();
    // A number gets the cursor before its first digit, so 1 typed into 2.000 gives 12.000. The
    // dash gets it behind, where the key would be appended if the dash were not replaced.
    edit->setCursorPosition(special.isEmpty() || start > 0 ? 0 : 1);
    QTest::keyClicks(&box, keys);
    QCOMPARE(box.value(), value);
}

void TestSpinBoxes::tabLeavesDateField()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* date = new FieldDateEdit(QDate(2024, 5, 1), &window);
    // Three sections, year first. In a plain QDateEdit, Tab would walk through them before leaving
    // the field.
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* next = new FlexibleDoubleSpinBox(&window);
    layout->addWidget(date);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    date->setFocus(Qt::TabFocusReason);

    // One Tab from the year reaches the next field, and what is typed there
    // goes into it, not into the month or day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    // Sent to whatever has the focus, not to the next field by name, so keys that went astray
    // would show up in the date checked below.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5.6"));
    QCOMPARE(next->value(), 5.6);
    QCOMPARE(date->date(), QDate(2024, 5, 1));
    // Going back must also take a single key press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(date->hasFocus());
}

// The main made here sets the C locale as default, which is why tests that choose no locale can
// expect a decimal point, as in 12.50.
KORVAN_TEST_MAIN(TestSpinBoxes)
#include "tst_spinboxes.moc"
