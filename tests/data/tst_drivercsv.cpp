/*
 * Pins down the CSV format of driver records in both directions: the exact text exportCsv writes,
 * and the records, issues and errors that importCsv and DriverReader make of a file. Many tests
 * are table-driven, a _data slot filling the rows that the slot of the same name fetches one by
 * one. Issues are compared as flat "row|column|text" strings, so their order counts too, and whole
 * records go through recordDifference. The round-trip tests feed exported text straight back to
 * the importer, which ties the two directions together.
 */
#include "data/drivercsv.h"

#include "recordcompare.h"
#include "testmain.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <limits>

using drivercsv::ImportResult;
using drivercsv::ParseIssue;

namespace {

// Other tests reach into exported lines by position: counted from 0, Re is cell 5, Vas cell 25 and
// notes cell 35. A column put in before them moves those cells, and the 30 numbers from Re to
// Vd_cm3 must stay in step with fileNumbers().
const QString kHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,Qts,"
    "mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "v_meas,r_series,voltage_mode,fs_verify,spl,is_dvc,dvc_wiring,field_origins,user_entered_fields");

const QString kEmptyFile = QStringLiteral("File is empty.");

// The importer's message for a required column, compared as a whole. The key is given in lower
// case, however the header spells its names.
QString missingColumn(const QString& key)
{
    return QStringLiteral("Column '%1' not found in CSV header.\nExpected format matches Korvan Export CSV.").arg(key);
}

// The numeric fields the file carries, in column order.
QList<double DriverRecord::*> fileNumbers()
{
    // Pointers to members let a loop set and read the fields as record.*p, so roundTrip covers all
    // 30 without naming them again. Entry 0 is Re, the file's sixth column; a change of order here
    // makes the column number in a failure message wrong.
    return {&DriverRecord::Re,      &DriverRecord::fs,   &DriverRecord::Zmax, &DriverRecord::f1,   &DriverRecord::f2,
            &DriverRecord::delta_m, &DriverRecord::fo,   &DriverRecord::Dd,   &DriverRecord::Zmin, &DriverRecord::f3,
            &DriverRecord::Z12,     &DriverRecord::R0,   &DriverRecord::Qms,  &DriverRecord::Qes,  &DriverRecord::Qts,
            &DriverRecord::mms,     &DriverRecord::Rms,  &DriverRecord::BL,   &DriverRecord::Cms,  &DriverRecord::Sd,
            &DriverRecord::Vas,     &DriverRecord::Le,   &DriverRecord::Znom, &DriverRecord::fLe,  &DriverRecord::KLe,
            &DriverRecord::Xmax,    &DriverRecord::Xlim, &DriverRecord::Pe,   &DriverRecord::Hg,   &DriverRecord::Vd};
}

// Non-default values for every field beyond the file's first 36 columns.
void setStoredFields(DriverRecord& r)
{
    // Each value differs from that of a new record (v_meas 1, r_series 50, the others 0), so a
    // column that is not written or not read back shows up as a difference.
    r.spl = 91.2;
    r.fs_verify = 30.1;
    r.v_meas = 2.5;
    r.r_series = 10;
    r.voltage_mode = 1;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // The masks are exported in decimal: 0xdfe is 3582 and 0x201 is 513, the texts exportLayout
    // expects.
    r.field_origins = 0xdfe;
    r.user_entered_fields = 0x201;
}

QString issueText(const ParseIssue& i)
{
    // The column and the text go in through one two-argument arg() call, so a cell that itself
    // holds something like "%3" is not filled in a second time. Row 3, column date and text
    // 2024-13-01 give "3|date|2024-13-01".
    return QStringLiteral("%1|%2|%3").arg(i.row).arg(i.column, i.text);
}

QStringList issueTexts(const ImportResult& r)
{
    // Keeps the order in which the importer reported the issues, so a comparison with this list
    // checks that order as well.
    QStringList out;
    for (const ParseIssue& i : r.issues)
        out << issueText(i);
    return out;
}

} // namespace

// Qt Test runs a _data slot before the slot of the same name and then calls that slot once per
// row, which pairs them by name alone: renaming one without the other cuts the table off from its
// test.
class TestDriverCsv : public QObject
{
    Q_OBJECT

private slots:
    void numbersAreWrittenAsPrintfWould();
    void csvField_data();
    void csvField();
    void exportLayout();
    void exportNumbers_data();
    void exportNumbers();
    void tokenizer_data();
    void tokenizer();
    void header_data();
    void header();
    void importRows();
    void numberCells_data();
    void numberCells();
    void roundTrip();
    void dvcSubwooferRoundTrip();
    void storedColumns_data();
    void storedColumns();
    void ids_data();
    void ids();
    void bytesAndTextReadAlike_data();
    void bytesAndTextReadAlike();
};

// Every number cell is %.15g in the C locale, whatever way it is made.
void TestDriverCsv::numbersAreWrittenAsPrintfWould()
{
    // The list holds the edges of the %.15g format. 1e14 is still written out in full while 1e15
    // turns to an exponent, and 0.0001 stays plain while 0.00001 becomes 1e-05. 999999999999999.9
    // has 16 digits and rounds up to 1e+15, so rounding has to come before the choice of form. The
    // smallest subnormal and the largest finite double are in it too.
    QList<double> values = {0.0,
                            -0.0,
                            1.0,
                            -5.6,
                            1e6,
                            1e14,
                            1e15,
                            1e16,
                            123456789012345.0,
                            1234567890123456.0,
                            999999999999999.9,
                            0.0001,
                            0.00001,
                            1.5e-5,
                            0.1 + 0.2,
                            1.0 / 3.0,
                            2.0 / 3.0,
                            28.123456789012345,
                            1e300,
                            5e-324,
                            1.7976931348623157e308,
                            2.5e-7,
                            100.0,
                            0.000123,
                            12345.678,
                            7.4762,
                            0.031416,
                            0.000792,
                            1e-5,
                            9.5,
                            -0.00042};
    // And numbers of every size, with short and long digit runs.
    quint32 seed = 12345;
    // A fixed seed and the wrap-around of unsigned 32-bit arithmetic give the same numbers on each
    // run and machine, so a failure can be repeated.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        // 4294967296 is 2 to the power 32, so the quotient lies from 0 up to but not including 1.
        // Odd i give positive numbers, even i negative ones.
        const double mantissa = double(next()) / 4294967296.0 * (i % 2 ? 1.0 : -1.0);
        // Scales by a power of two between -100 and 99, which reaches both exponent forms as well
        // as the plain one.
        const double v = std::ldexp(mantissa, int(next() % 200) - 100);
        // The raw value has a long digit run; the one rounded to three decimals has a short one
        // where v is of moderate size. A tiny negative v rounds to -0, which must keep its sign.
        values << v << std::round(v * 1000.0) / 1000.0;
    }
    for (double v : values) {
        DriverRecord r;
        r.make = QStringLiteral("m");
        r.model = QStringLiteral("n");
        r.Re = v;
        const QStringList cells = drivercsv::exportCsv({r}).split(QLatin1Char('\n')).at(1).split(QLatin1Char(','));
        char expected[40];
        // to_chars with the general format and precision 15 is defined to give what printf's %.15g
        // gives in the C locale, whatever locale is set. It writes no terminating zero, hence the
        // explicit length below. The longest result, such as -1.23456789012345e-100, has 22
        // characters and fits the buffer.
        const auto end = std::to_chars(expected, expected + sizeof expected, v, std::chars_format::general, 15).ptr;
        QCOMPARE(cells.at(5), QString::fromLatin1(expected, end - expected));
    }
}

void TestDriverCsv::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("empty") << ""
                           << "";
    // Outer spaces alone do not cause quoting; whether they survive an import depends on the
    // column, as importRows shows for measured_by and notes.
    QTest::newRow("spaces stay bare") << "  abc "
                                      << "  abc ";
    QTest::newRow("non-ASCII stays bare") << QStringLiteral("Ünï ✓") << QStringLiteral("Ünï ✓");
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // The whole cell is wrapped in quotes and each quote inside is doubled, so 12" sub becomes
    // "12"" sub".
    QTest::newRow("quote doubled") << "12\" sub"
                                   << "\"12\"\" sub\"";
    QTest::newRow("LF kept") << "a\nb"
                             << "\"a\nb\"";
    // A lone CR has to be quoted because the tokenizer ends a row there; left bare, it would cut
    // the record in two on import.
    QTest::newRow("lone CR") << "a\rb"
                             << "\"a\rb\"";
}

void TestDriverCsv::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(drivercsv::csvField(text), expected);
}

void TestDriverCsv::exportLayout()
{
    // No records still give the header line with its line end, and the importer accepts such a
    // file as holding no records.
    QCOMPARE(drivercsv::exportCsv({}), kHeader + "\n");

    // A decimal-comma locale must not leak into the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    DriverRecord dated;
    dated.id = 7;
    dated.make = "Acme, Inc.";
    dated.model = "W12";
    dated.date_measured = QDate(2024, 3, 1);
    dated.measured_by = "lab";
    dated.notes = "a \"b\"";
    dated.Re = 6;
    dated.fs = 30;
    dated.delta_m = 0.00001;
    dated.Qts = 0.6115;
    dated.mms = 0.0355555555555556;
    dated.Sd = 0.031416;
    dated.Vas = 0.11094;
    dated.Xmax = 12.5;
    setStoredFields(dated);

    // Everything but make and model keeps its default. The second expected line shows these: id
    // -1, empty date and measured_by, thirty zeros, empty notes, then 1 and 50 for v_meas and
    // r_series and seven zeros, 45 cells in all.
    DriverRecord undated;
    undated.make = "B";
    undated.model = "C";

    const QString expected = kHeader + "\n"
                             + QStringList{"7",
                                           "\"Acme, Inc.\"",
                                           "W12",
                                           "2024-03-01",
                                           "lab",
                                           "6",
                                           "30",
                                           "0",
                                           "0",
                                           "0",
                                           "1e-05",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "0.6115",
                                           "0.0355555555555556",
                                           "0",
                                           "0",
                                           "0",
                                           "0.031416",
                                           "0.11094",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "12.5",
                                           "0",
                                           "0",
                                           "0",
                                           "0",
                                           "\"a \"\"b\"\"\"",
                                           "2.5",
                                           "10",
                                           "1",
                                           "30.1",
                                           "91.2",
                                           "1",
                                           "1",
                                           "3582",
                                           "513"}
                                   .join(',')
                             + "\n" + "-1,B,C,,," + QStringList(30, "0").join(',') + ",,1,50,0,0,0,0,0,0,0\n";
    const QString actual = drivercsv::exportCsv({dated, undated});
    // The default locale is global to the process, so it goes back to C before the comparison: a
    // failing QCOMPARE returns at once and would leave German set for the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(actual, expected);
}

void TestDriverCsv::exportNumbers_data()
{
    // Expected texts from printf '%.15g' in a C shell.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15 digits") << 0.0355555555555556 << "0.0355555555555556";
    QTest::newRow("rounded to 15") << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("small exponent") << 0.00001 << "1e-05";
    QTest::newRow("small mantissa") << 0.00001234 << "1.234e-05";
    QTest::newRow("plain") << 110.94 << "110.94";
    // The sum is stored as 0.30000000000000004; at 15 significant digits the tail rounds away.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero is written, as printf does.
    QTest::newRow("negative zero") << -0.0 << "-0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("integer") << 1234567.0 << "1234567";
    // Its 18 digits are cut to 15 by rounding, and an exponent of 17 is too large for the plain
    // form.
    QTest::newRow("large") << 123456789012345678.0 << "1.23456789012346e+17";
}

void TestDriverCsv::exportNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    DriverRecord r;
    r.Vas = value;
    const QStringList lines = drivercsv::exportCsv({r}).split('\n');
    // Cell 25 is Vas. The record has neither make nor model, which does not keep it from being
    // exported, although the importer skips such a row.
    QCOMPARE(lines.at(1).split(',').at(25), expected);
}

void TestDriverCsv::tokenizer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    // One expected result serves the four rows that differ just in how lines end. The quoted comma
    // in the middle shows that line ends and quoting do not disturb each other.
    const QList<QStringList> twoRows{{"a", "b,c", "d"}, {"e", "f,g", "h"}};
    QTest::newRow("LF") << "a,\"b,c\",d\ne,\"f,g\",h\n" << twoRows;
    QTest::newRow("CRLF") << "a,\"b,c\",d\r\ne,\"f,g\",h\r\n" << twoRows;
    QTest::newRow("lone CR") << "a,\"b,c\",d\re,\"f,g\",h\r" << twoRows;
    QTest::newRow("no final line end") << "a,\"b,c\",d\ne,\"f,g\",h" << twoRows;
    // Line ends are treated alike outside quotes only; inside them the CR and LF stay as they are,
    // so notes of several lines come back unchanged.
    QTest::newRow("CRLF inside quotes kept") << "x,\"l1\r\nl2\",y\r\n" << QList<QStringList>{{"x", "l1\r\nl2", "y"}};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",\"\"\n" << QList<QStringList>{{"say \"hi\"", ""}};
    QTest::newRow("blank and space-only lines dropped") << "\n\na,b\n   \n\r\n\t\nc,d\n\n"
                                                        << QList<QStringList>{{"a", "b"}, {"c", "d"}};
    // Commas make a row even when each cell is empty, unlike the blank lines above: ",," gives
    // three empty cells.
    QTest::newRow("line of commas stays") << "a\n,,\n" << QList<QStringList>{{"a"}, {"", "", ""}};
    QTest::newRow("trailing comma gives an empty cell") << "a,\n" << QList<QStringList>{{"a", ""}};
    // The quote after 12 is dropped and opens quoting, so the comma and the line feed belong to
    // the cell until the next quote closes it. The cell reads "12 woofer, black", a line feed and
    // "next"; x is the second cell and z starts a new row.
    QTest::newRow("quote mid-cell opens quoting") << "12\" woofer, black\nnext\",x\nz\n"
                                                  << QList<QStringList>{{"12 woofer, black\nnext", "x"}, {"z"}};
    QTest::newRow("text after closing quote continues the cell") << "\"ab\"cd,e\n" << QList<QStringList>{{"abcd", "e"}};
    // With no closing quote, the line feed and the comma are cell text, so the input ends as one
    // row of two cells.
    QTest::newRow("unterminated quote runs to the end") << "a,\"b\nc,d" << QList<QStringList>{{"a", "b\nc,d"}};
    // No rows at all, not one empty row. For text like this importCsv reports that the file is
    // empty.
    QTest::newRow("empty text") << "" << QList<QStringList>{};
    QTest::newRow("only blank lines") << "\r\n \n\r" << QList<QStringList>{};
    QTest::newRow("byte-order mark ignored")
        << QStringLiteral("\uFEFFmake,model\n") << QList<QStringList>{{"make", "model"}};
}

void TestDriverCsv::tokenizer()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(drivercsv::parseCsv(text), rows);
}

void TestDriverCsv::header_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<int>("records");

    QTest::newRow("exported header") << kHeader + "\n"
                                     << "" << 0;
    // Names are matched after trimming and without regard to case, and columns may come in any
    // order.
    QTest::newRow("other order, case and spaces") << " MAKE ,Model,qts,  FS,re\nA,B,0.4,30,6\n"
                                                  << "" << 1;
    QTest::newRow("byte-order mark before make")
        << QStringLiteral("\uFEFFmake,model,re,fs,qts\nA,B,6,30,0.4\r\n") << "" << 1;
    // A missing required column refuses the whole file: the data row below the header gives no
    // record.
    QTest::newRow("qts missing") << "make,model,re,fs\nA,B,6,30\n" << missingColumn("qts") << 0;
    // Both model and fs are absent, and one error names just the first of them in the importer's
    // own order, not in that of the file.
    QTest::newRow("first missing in check order") << "qts,make,re\nA,B,6\n" << missingColumn("model") << 0;
    QTest::newRow("lower-case name in message") << "Make,Model,FS,QTS\n" << missingColumn("re") << 0;
    QTest::newRow("header matched whole cell") << "make,model,re,fs,qts_x\n" << missingColumn("qts") << 0;
    QTest::newRow("empty text") << "" << kEmptyFile << 0;
    QTest::newRow("only blank lines") << "\n  \r\n\r\n" << kEmptyFile << 0;
}

void TestDriverCsv::header()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, records);
    const ImportResult r = drivercsv::importCsv(text);
    QCOMPARE(r.error, error);
    // ok must be true exactly when the error is empty, so callers can test either.
    QCOMPARE(r.ok, error.isEmpty());
    QCOMPARE(r.records.size(), records);
    // A refused header is told through the error alone, never as an issue.
    QVERIFY(r.issues.isEmpty());
}

void TestDriverCsv::importRows()
{
    const QDate today = QDate::currentDate();
    // Row indices count every tokenized row, the skipped one included.
    const QString text = QStringLiteral("make,model,fs,extra,re,qts,date,measured_by,notes,FS\n"               // 0
                                        " Acme , W12 ,99,ignored,6.5,0.61,2024-02-29, lab ,  keep me  ,31.5\n" // 1
                                        ",,30,,6,0.5,2024-01-01\n"           // 2: skipped
                                        "A,B,,,abc,inf,2024-13-01,,,nan\n"   // 3
                                        "C,D,,,\"6,5\",-1e-3,,,,\"1e999\"\n" // 4
                                        ",E,,,,1e2\n"                        // 5: short row
                                        "F\n");                              // 6: make only
    const ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    // Six data rows give five records, as row 2 has neither make nor model. From there on the
    // record index lags behind the row number: record 1 is row 3, and record 4 is row 6.
    QCOMPARE(r.records.size(), 5);

    const DriverRecord& first = r.records.at(0);
    QCOMPARE(first.id, -1);
    QCOMPARE(first.make, "Acme");
    QCOMPARE(first.model, "W12");
    QCOMPARE(first.measured_by, "lab");
    // Notes keep their outer spaces, while make, model and measured_by are trimmed.
    QCOMPARE(first.notes, "  keep me  ");
    QCOMPARE(first.date_measured, QDate(2024, 2, 29));
    QCOMPARE(first.fs, 31.5); // the later of two "fs" columns wins
    QCOMPARE(first.Re, 6.5);
    QCOMPARE(first.Qts, 0.61);
    // The file has no such columns, so the record keeps the values of a new one.
    QCOMPARE(first.v_meas, 1.0);
    QCOMPARE(first.r_series, 50.0);

    // Unreadable cells become 0; a bad date becomes today. Infinite and NaN
    // cells are unreadable too, and a thousands-style comma is not a number.
    const DriverRecord& bad = r.records.at(1);
    QCOMPARE(bad.Re, 0.0);
    QCOMPARE(bad.Qts, 0.0);
    QCOMPARE(bad.fs, 0.0);
    QCOMPARE(bad.date_measured, today);
    // Row 4 has an empty date cell, which also means today but, unlike the bad date in row 3,
    // raises no issue.
    const DriverRecord& overflow = r.records.at(2);
    QCOMPARE(overflow.Re, 0.0);
    QCOMPARE(overflow.Qts, -0.001); // values are not judged, only read
    QCOMPARE(overflow.fs, 0.0);
    QCOMPARE(overflow.date_measured, today);
    // Within a row the issues follow the order of the export format, not that of this file: row 3
    // has re, qts, date and FS from left to right, but is reported as date, re, fs, qts.
    QCOMPARE(issueTexts(r),
             (QStringList{"3|date|2024-13-01", "3|re|abc", "3|fs|nan", "3|qts|inf", "4|re|6,5", "4|fs|1e999"}));

    // Cells a short row lacks read as empty: no issue, today's date.
    const DriverRecord& shortRow = r.records.at(3);
    QCOMPARE(shortRow.model, "E");
    QCOMPARE(shortRow.Qts, 100.0);
    QCOMPARE(shortRow.fs, 0.0); // its "fs" is the later, absent column
    QCOMPARE(shortRow.date_measured, today);
    QCOMPARE(shortRow.notes, QString());

    // An empty make or model is an empty text, not a null one.
    QVERIFY(shortRow.make.isEmpty() && !shortRow.make.isNull());
    const DriverRecord& makeOnly = r.records.at(4);
    QCOMPARE(makeOnly.make, "F");
    QVERIFY(makeOnly.model.isEmpty() && !makeOnly.model.isNull());
}

void TestDriverCsv::numberCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("spaces trimmed") << "  -2.5e-3 " << true << -0.0025;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("capital exponent") << "1E3" << true << 1000.0;
    QTest::newRow("signed exponent") << "1e+2" << true << 100.0;
    QTest::newRow("large exponent") << "-1e308" << true << -1e308;
    // More digits than a double can hold are no error; the result is the nearest double.
    QTest::newRow("many digits") << "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899"
                                 << true << 3.141592653589793;
    QTest::newRow("subnormal") << "5e-324" << true << 5e-324;
    // Cells with a comma carry their own quotes, or the tokenizer would split them and move the
    // later columns.
    QTest::newRow("decimal comma") << "\"0,355\"" << false << 0.0;
    QTest::newRow("thousands comma") << "\"1,000\"" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("dangling exponent") << "1.5e" << false << 0.0;
    QTest::newRow("two signs") << "+-5" << false << 0.0;
    QTest::newRow("double minus") << "--5" << false << 0.0;
    QTest::newRow("unit suffix") << "30Hz" << false << 0.0;
    // A digit in Unicode's sense is not enough; the cell is refused like any other text.
    QTest::newRow("full-width digit") << QStringLiteral("５") << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("NaN") << "NaN" << false << 0.0;
    QTest::newRow("minus infinity") << "-inf" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << false << 0.0;
    // The largest double is about 1.8e308, so this overflows and counts as unreadable, whereas the
    // smallest subnormal above still reads.
    QTest::newRow("overflow") << "1e309" << false << 0.0;
}

void TestDriverCsv::numberCells()
{
    QFETCH(QString, cell);
    QFETCH(bool, readable);
    QFETCH(double, value);
    // The cell goes into the raw file text as it stands, between a valid re and qts, so an issue
    // can come from fs alone.
    const ImportResult r = drivercsv::importCsv("make,model,re,fs,qts\nA,B,6," + cell + ",0.4\n");
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.records.first().fs, value);
    // The issue quotes the cell as the tokenizer delivers it, trimmed and without its quotes:
    // "0,355" in quotes is reported as 1|fs|0,355.
    QCOMPARE(issueTexts(r), readable ? QStringList() : QStringList{"1|fs|" + cell.trimmed().remove('"')});
}

void TestDriverCsv::roundTrip()
{
    // Each text holds something that forces quoting: commas, quotes or one of the three line ends.
    // No date is set, so an empty date cell is written.
    DriverRecord awkward;
    awkward.id = 12;
    awkward.make = QStringLiteral("Acme, \"Pro\" Ünïcødé");
    awkward.model = QStringLiteral("W12\nMk II");
    awkward.measured_by = QStringLiteral("  lab, bench 2 ");
    awkward.notes = QStringLiteral("  line one\r\nline \"two\",\rthree ✓  ");
    // Full-precision values that 15 digits cannot hold exactly.
    const QList<double DriverRecord::*> numbers = fileNumbers();
    // The power of ten runs from -5 to 3 and starts again after nine fields, while the factor
    // shrinks from 4/3 with growing i. So the 30 values are all different and none is zero, and
    // two columns swapped on the way would be noticed. Entry 0 is about 1.3333e-5.
    for (int i = 0; i < numbers.size(); ++i)
        awkward.*numbers.at(i) = std::pow(10.0, i % 9 - 5) * (1.0 + 1.0 / (i + 3));
    setStoredFields(awkward);

    DriverRecord dated;
    dated.make = "Plain";
    dated.model = "Dated";
    dated.date_measured = QDate(1999, 12, 31);

    const ImportResult r = drivercsv::importCsv(drivercsv::exportCsv({awkward, dated}));
    QVERIFY(r.ok);
    QVERIFY(r.issues.isEmpty());
    QCOMPARE(r.records.size(), 2);

    const DriverRecord& back = r.records.at(0);
    QCOMPARE(back.id, 12);
    QCOMPARE(back.make, awkward.make);
    QCOMPARE(back.model, awkward.model);
    // The outer spaces are lost on import, the inner comma is not.
    QCOMPARE(back.measured_by, QStringLiteral("lab, bench 2"));
    QCOMPARE(back.notes, awkward.notes);
    // The empty date cell reads as today, without an issue.
    QCOMPARE(back.date_measured, QDate::currentDate());
    // The i + 6 in the message is the column number counted from 1: entry 0 is Re, the sixth
    // column.
    for (int i = 0; i < numbers.size(); ++i) {
        const double want = awkward.*numbers.at(i);
        const double got = back.*numbers.at(i);
        // 15 significant digits: relative error below 5e-15.
        QVERIFY2(
            std::abs(got - want) <= 5e-15 * std::abs(want),
            qPrintable(QStringLiteral("column %1: %2 vs %3").arg(i + 6).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17)));
    }
    // Exact comparison is right here, unlike above: a decimal number of at most 15 significant
    // digits gives the same double again after writing and reading.
    QCOMPARE(back.spl, 91.2);
    QCOMPARE(back.fs_verify, 30.1);
    QCOMPARE(back.v_meas, 2.5);
    QCOMPARE(back.r_series, 10.0);
    QCOMPARE(back.voltage_mode, 1);
    QCOMPARE(back.is_dvc, true);
    QCOMPARE(back.dvc_wiring, 1);
    QCOMPARE(back.field_origins, qint64(0xdfe));
    QCOMPARE(back.user_entered_fields, qint64(0x201));

    QCOMPARE(r.records.at(1).date_measured, QDate(1999, 12, 31));
    // The unset id is written as -1 and read back as -1, and the check above shows that this
    // raises no issue.
    QCOMPARE(r.records.at(1).id, -1);
}

// A dual-voice-coil car subwoofer as the library holds it comes back field
// for field.
void TestDriverCsv::dvcSubwooferRoundTrip()
{
    // The numbers have few digits and the date is set, so nothing is rounded or replaced by today
    // and the whole record can be compared for equality.
    DriverRecord sub;
    sub.id = 41;
    sub.make = QStringLiteral("Zed Audio");
    sub.model = QStringLiteral("CS12 D2");
    sub.date_measured = QDate(2024, 6, 3);
    sub.measured_by = QStringLiteral("datasheet");
    sub.notes = QStringLiteral("dual 2 Ω coils, wired in parallel");
    sub.v_meas = 0.5;
    sub.r_series = 100;
    // The enums are stored as plain integers in the record and in the file, so their numeric
    // values are part of the file format.
    sub.voltage_mode = int(VoltageMode::PeakToPeak);
    sub.Re = 1.8;
    sub.fs = 31.5;
    sub.Zmax = 22.4;
    sub.fs_verify = 31.2;
    sub.Qms = 6.2;
    sub.Qes = 0.52;
    sub.Qts = 0.48;
    sub.mms = 0.221;
    sub.BL = 14.8;
    sub.Sd = 0.0507;
    sub.Vas = 0.0425;
    sub.Le = 0.0031;
    sub.Znom = 1;
    sub.Xmax = 14.5;
    sub.Pe = 600;
    sub.spl = 86.5;
    sub.is_dvc = true;
    sub.dvc_wiring = int(DvcWiring::Parallel);
    sub.field_origins = 0xdfe;
    // Bits the program does not use yet are kept all the same, the sign bit
    // included.
    sub.user_entered_fields = qint64(0x201) | std::numeric_limits<qint64>::min();

    const ImportResult r = drivercsv::importCsv(drivercsv::exportCsv({sub}));
    // Checked before the record, so that a cell that did not read is named. The second mask is
    // -9223372036854775295 here, which its column has to take as a signed 64-bit number.
    QCOMPARE(issueTexts(r), QStringList());
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(recordDifference(r.records.first(), sub), QString());
}

void TestDriverCsv::storedColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("issues");
    QTest::addColumn<QString>("setUp"); // v_meas r_series voltage_mode fs_verify spl is_dvc dvc_wiring masks

    // The five required columns; the nine set-up columns are added to them row by row below.
    const QString head = QStringLiteral("make,model,re,fs,qts");
    const QString stored = QStringLiteral(",v_meas,r_series,voltage_mode,fs_verify,spl,is_dvc,dvc_wiring,"
                                          "field_origins,user_entered_fields\n");
    // An older file carries none of the set-up; a new one may leave cells
    // empty (or a row short): both read as a new record's set-up.
    QTest::newRow("original columns only") << kHeader.section(',', 0, 35) + "\n-1,A,B,,,6,30\n"
                                           << QStringList() << "1 50 0 0 0 0 0 0 0";
    // An empty cell is not an unreadable one: r_series left empty reads as 50 with no issue, while
    // 1e999 in the same column gives 0 and an issue.
    QTest::newRow("empty cells") << head + stored + "A,B,6,30,0.4,,, ,,,,,,\n" << QStringList() << "1 50 0 0 0 0 0 0 0";
    QTest::newRow("short row") << head + stored + "A,B,6,30,0.4,2\n" << QStringList() << "2 50 0 0 0 0 0 0 0";
    // The masks take a sign, either -1 or +4096, though an id written as +7 is refused.
    QTest::newRow("every value") << head + stored + "A,B,6,30,0.4,2,10,1,29.5,88.5,1,1,-1,+4096\n"
                                 << QStringList() << "2 10 1 29.5 88.5 1 1 -1 4096";
    // What does not read is reported and imported as 0, as the question
    // about it says.
    QTest::newRow("unreadable")
        << head + stored + "A,B,6,30,0.4,abc,1e999,2,x,inf,yes,-1,1.5,9223372036854775808\n"
        << QStringList{"1|v_meas|abc",    "1|r_series|1e999",    "1|voltage_mode|2",
                       "1|fs_verify|x",   "1|spl|inf",           "1|is_dvc|yes",
                       "1|dvc_wiring|-1", "1|field_origins|1.5", "1|user_entered_fields|9223372036854775808"}
        << "0 0 0 0 0 0 0 0 0";
}

void TestDriverCsv::storedColumns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, issues);
    QFETCH(QString, setUp);
    const ImportResult r = drivercsv::importCsv(text);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(issueTexts(r), issues);
    const DriverRecord& d = r.records.first();
    // The nine values are joined in column order, so one text compares them all. The bool goes
    // through int to read as 0 or 1.
    QCOMPARE(QStringList({QString::number(d.v_meas), QString::number(d.r_series), QString::number(d.voltage_mode),
                          QString::number(d.fs_verify), QString::number(d.spl), QString::number(int(d.is_dvc)),
                          QString::number(d.dvc_wiring), QString::number(d.field_origins),
                          QString::number(d.user_entered_fields)})
                 .join(' '),
             setUp);
}

void TestDriverCsv::ids_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");

    // The ids come back in file order, not sorted, and spaces around one are ignored.
    QTest::newRow("the program's own ids") << "id,make,model,re,fs,qts\n3,A,B\n1,C,D\n 12 ,E,F\n"
                                           << QList<int>{3, 1, 12};
    // Both rows lose the id, the first one too, so it is not settled until the rest of the file
    // has been looked at. The rows themselves are still imported.
    QTest::newRow("an id twice is nobody's") << "id,make,model,re,fs,qts\n3,A,B\n4,C,D\n3,E,F\n"
                                             << QList<int>{-1, 4, -1};
    // A row without make and model is dropped before ids are compared, so its 3 does not clash
    // with the first.
    QTest::newRow("a skipped row holds no id") << "id,make,model,re,fs,qts\n3,A,B\n3,,\n" << QList<int>{3};
    // The last one, 2147483648, is one more than an int can hold; it must become -1 and not wrap
    // round to a negative number.
    QTest::newRow("not a positive whole number")
        << "id,make,model,re,fs,qts\n0,A,B\n-1,A,B\n7.0,A,B\n+7,A,B\nx,A,B\n,A,B\n2147483648,A,B\n"
        << QList<int>{-1, -1, -1, -1, -1, -1, -1};
    QTest::newRow("largest id") << "id,make,model,re,fs,qts\n2147483647,A,B\n" << QList<int>{2147483647};
    QTest::newRow("no id column") << "make,model,re,fs,qts\nA,B\n" << QList<int>{-1};
}

void TestDriverCsv::ids()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    QList<int> got;
    // The loop holds a reference to a member of the temporary result, which keeps that result
    // alive until the loop ends.
    for (const DriverRecord& d : drivercsv::importCsv(text).records)
        got.append(d.id);
    QCOMPARE(got, ids);
}

void TestDriverCsv::bytesAndTextReadAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("models");

    const QByteArray head("make,model,re,fs,qts\n");
    // A byte that is not UTF-8 is a U+FFFD of its own, never joined with the
    // byte after a quote.
    QTest::newRow("invalid bytes beside a quote") << head + "A,\xD5\"\xBC\",6,30,0.4\n"
                                                  << QString() << QStringList{QStringLiteral("\uFFFD\uFFFD")};
    // The two bytes begin a three-byte sequence that the comma cuts off. Each becomes a U+FFFD of
    // its own, and the comma still ends the cell.
    QTest::newRow("cut sequence before a comma") << head + "A,W\xE2\x82,6,30,0.4\n"
                                                 << QString() << QStringList{QStringLiteral("W\uFFFD\uFFFD")};
    // Three bytes of a four-byte sequence, with neither a further byte nor a line end after them:
    // the reader must stop at the end of the data and still deliver the row.
    QTest::newRow("cut sequence at the end")
        << head + "A,W\xF0\x9F\x98" << QString() << QStringList{QStringLiteral("W\uFFFD\uFFFD\uFFFD")};
    // The bad byte spoils the re cell alone; the row is still imported with its model.
    QTest::newRow("invalid byte in a number") << head + "A,B,6\xFF,30,0.4\n" << QString() << QStringList{"B"};
    QTest::newRow("one byte-order mark") << "\xEF\xBB\xBF" + head + "A,B\n" << QString() << QStringList{"B"};
    // However many marks lead the file, none may stick to "make", or that column would not be
    // found.
    QTest::newRow("two byte-order marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + head + "A,B\n"
                                          << QString() << QStringList{"B"};
    QTest::newRow("byte-order marks and an invalid byte") << "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + head + "A,\xC3\n"
                                                          << QString() << QStringList{QStringLiteral("\uFFFD")};
    // The literal is split before B because B is a hex digit and would otherwise be taken into the
    // \xBF escape.
    QTest::newRow("a mark inside a cell is text") << head
                                                         + "A,\xEF\xBB\xBF"
                                                           "B\n"
                                                  << QString() << QStringList{QStringLiteral("\uFEFFB")};
    // The bad byte decodes to U+FFFD, so the name no longer matches and the column counts as
    // missing.
    QTest::newRow("invalid byte in the header")
        << QByteArray("make,mod\xE9l,re,fs,qts\nA,B\n") << missingColumn("model") << QStringList();
    // Once the marks are gone a blank line is left, which counts as an empty file.
    QTest::newRow("only marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\n") << kEmptyFile << QStringList();
}

// The import page reads the file's bytes; importCsv the text they decode to.
void TestDriverCsv::bytesAndTextReadAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QStringList, models);

    const ImportResult fromText = drivercsv::importCsv(QString::fromUtf8(bytes));
    QCOMPARE(fromText.error, error);
    QStringList shown;
    for (const DriverRecord& d : fromText.records)
        shown.append(d.model);
    QCOMPARE(shown, models);

    // The reader hands out one record per call of next(), which returns false at the end. The
    // header error can be asked for before the first call.
    drivercsv::DriverReader reader(bytes);
    QCOMPARE(reader.error(), fromText.error);
    QList<ParseIssue> issues;
    QList<DriverRecord> records;
    // d is set back to a new record after each step, so no value of one row can show up in the
    // next. The issues, in contrast, pile up over all rows.
    for (DriverRecord d; reader.next(d, &issues); d = DriverRecord())
        records.append(d);
    // Comparing the sizes first keeps the index in range for both lists below. After a header
    // error both must be empty.
    QCOMPARE(records.size(), fromText.records.size());
    for (int i = 0; i < records.size(); ++i) {
        // Both readers are run on the same day.
        QCOMPARE(recordDifference(records.at(i), fromText.records.at(i)), QString());
    }
    QStringList issueLines;
    for (const ParseIssue& i : issues)
        issueLines.append(issueText(i));
    // Row numbers, columns, texts and order must all agree between the two ways of reading.
    QCOMPARE(issueLines, issueTexts(fromText));
}

// The class is defined in this .cpp file, so the moc output is included below to supply the code
// that Q_OBJECT needs.
KORVAN_DATA_TEST_MAIN(TestDriverCsv)

#include "tst_drivercsv.moc"
