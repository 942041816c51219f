/*
 * Checks the grid of labels that MeasuredTable fills. Its constructor lays out captions, units and
 * placeholders, show() then writes the values of a DriverRecord, and the tests read the labels
 * back by position through cell(). Row 0 is the heading, rows 1 to 14 follow the Quantity values,
 * and row 15 holds the resonance check.
 */
#include "ui/resultstable.h"
#include "ui/theme.h"
#include "data/driverrecord.h"
#include "support/testmain.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

using resultstable::MeasuredTable;

namespace {

// Null when the position is empty or holds something other than a QLabel. A label that spans
// columns is returned for each column it covers.
QLabel* cell(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

} // namespace

class TestResultsTable : public QObject
{
    Q_OBJECT

private slots:
    void measuredRowsInOrder()
    {
        QWidget holder;
        auto* grid = new QGridLayout(&holder);
        MeasuredTable table(grid);
        QCOMPARE(cell(grid, 0, 1)->text(), QStringLiteral("<b>Parameter</b>"));
        // Quantity i sits in row i + 1, below the heading, so the order of the enum fixes the
        // order of the rows.
        for (int i = 0; i < 14; ++i) {
            const auto& expected = resultstable::caption(static_cast<resultstable::Quantity>(i));
            QCOMPARE(cell(grid, i + 1, 0)->text(), QStringLiteral("<b>") + expected.symbol + QStringLiteral("</b>"));
            QCOMPARE(cell(grid, i + 1, 1)->text(), expected.name);
            QCOMPARE(cell(grid, i + 1, 2)->text(), QStringLiteral("–"));
            QCOMPARE(cell(grid, i + 1, 3)->text(), expected.unit);
        }
        // The check's text carries its own unit, so it takes the unit column too.
        QCOMPARE(cell(grid, 15, 1)->text(), QStringLiteral("Resonance verify"));
        // None of these start values passes the checks below, and getItemPosition leaves them
        // alone when the index is not found.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(cell(grid, 15, 2)), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(column, 2);
        QCOMPARE(columnSpan, 2);
        QCOMPARE(cell(grid, 15, 3), cell(grid, 15, 2));
    }

    void resonanceCheck_data()
    {
        QTest::addColumn<double>("fs");
        QTest::addColumn<double>("fsVerify");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("shown");
        // Deviations by hand: (fs_verify − fs) · 100 / fs.
        QTest::newRow("2 % above passes") << 50.0 << 51.0 << true << "51.00 Hz  (+2.00 % deviation)";
        // Together with the row before, this places the limit between 2 and 3 %: 1.00 Hz off 50
        // passes, 1.50 Hz off does not.
        QTest::newRow("3 % above fails") << 50.0 << 51.5 << false << "51.50 Hz  (+3.00 % deviation)";
        // (48 − 50) · 100 / 50 = −4. The size of the deviation decides, the text keeps the sign.
        QTest::newRow("4 % below fails, own sign") << 50.0 << 48.0 << false << "48.00 Hz  (-4.00 % deviation)";
        // Dividing by an fs of 0 has no usable result, so the deviation counts as 0 and the check
        // passes.
        QTest::newRow("no fs: no deviation") << 0.0 << 47.0 << true << "47.00 Hz  (+0.00 % deviation)";
    }
    void resonanceCheck()
    {
        QFETCH(double, fs);
        QFETCH(double, fsVerify);
        QFETCH(bool, passes);
        QFETCH(QString, shown);
        QWidget holder;
        auto* grid = new QGridLayout(&holder);
        MeasuredTable table(grid);
        DriverRecord record;
        record.fs = fs;
        record.fs_verify = fsVerify;
        // The caller supplies the pass colour; the colour of a failed check comes from the theme.
        const QString pass = QStringLiteral("#123456");
        table.show(record, pass);
        const QString colour = passes ? pass : Theme::instance()->statusError().name();
        QCOMPARE(cell(grid, 15, 2)->text(), QStringLiteral("<span style='color:%1'>%2</span>").arg(colour, shown));
        // Row 2 is fs itself, written with two decimals even when it is 0, not as the placeholder
        // dash.
        QCOMPARE(cell(grid, 2, 2)->text(), QString::number(fs, 'f', 2));
    }
};

KORVAN_TEST_MAIN(TestResultsTable)
#include "tst_resultstable.moc"
