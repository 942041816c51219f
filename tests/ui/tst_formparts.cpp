/*
 * Checks the builders in formparts: how a number field shows its value, which defaults a form
 * keeps, and how a caption is named and wrapped. Each numberField row builds a fresh field.
 * Objects built without an owner go into a unique_ptr, while a layout given a widget is left to
 * that widget.
 */
#include "ui/formparts.h"
#include "ui/noscrollspinbox.h"
#include "support/testmain.h"

#include <QFormLayout>
#include <QLabel>

#include <memory>

using formparts::AtMinimum;

class TestFormParts : public QObject
{
    Q_OBJECT

private slots:
    void numberField_data()
    {
        QTest::addColumn<AtMinimum>("atMinimum");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number at minimum") << AtMinimum::Number << 0.0001 << "0.0001 V";
        // Same value as the row before, so only the mode differs. The unit disappears together
        // with the number.
        QTest::newRow("dash at minimum") << AtMinimum::Dash << 0.0001 << "—";
        QTest::newRow("dash field above minimum") << AtMinimum::Dash << 1.5 << "1.5000 V";
        // Rounded to the field's decimals, not to the two a new field starts with.
        QTest::newRow("value rounded to the decimals") << AtMinimum::Number << 0.123456 << "0.1235 V";
    }
    void numberField()
    {
        QFETCH(AtMinimum, atMinimum);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // A double spin box rounds its minimum to the decimals in force. Set while the field still
        // had two decimals, 0.0001 would become 0 and the minimum check below would fail.
        std::unique_ptr<NoScrollSpinBox> spin(formparts::numberField(0.0001, 50, 4, 0.001, " V", atMinimum));
        spin->setValue(value);
        QCOMPARE(spin->text(), shown);
        QCOMPARE(spin->minimum(), 0.0001);
        QCOMPARE(spin->singleStep(), 0.001);
        QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void formKeepsWhatItIsNotGiven()
    {
        const QFormLayout plain;
        // Compared with an untouched QFormLayout and not with fixed values, since the defaults can
        // come from the style.
        std::unique_ptr<QFormLayout> styled(formparts::form(nullptr, -1, formparts::kStyleLabelAlignment));
        QCOMPARE(styled->labelAlignment(), plain.labelAlignment());
        QCOMPARE(styled->horizontalSpacing(), plain.horizontalSpacing());

        QWidget owner;
        QFormLayout* set = formparts::form(&owner, 6);
        QCOMPARE(owner.layout(), set);
        QCOMPARE(set->labelAlignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(set->verticalSpacing(), 6);
    }

    // The application style sheet gives the look by this name.
    void styledCaptionIsNamed()
    {
        std::unique_ptr<QLabel> label(formparts::styledCaption("Applied voltage:"));
        QCOMPARE(label->objectName(), QStringLiteral("FormCaption"));
        // A style sheet on the label itself would take precedence over the application's.
        QVERIFY(label->styleSheet().isEmpty());
        QVERIFY(!label->wordWrap());
        label.reset(formparts::styledCaption("Used as the starting values.", formparts::Lines::Wrapped));
        QVERIFY(label->wordWrap());
    }
};

KORVAN_TEST_MAIN(TestFormParts)
#include "tst_formparts.moc"
