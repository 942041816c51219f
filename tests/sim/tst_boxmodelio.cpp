/*
 * Checks how box models are written to and read from JSON files, one model per kvbox file or a
 * list per kvproj file. A record with its saved fields set goes out through the document builders,
 * is turned into bytes, comes back through the loaders and is compared field by field.
 * Table-driven tests then feed hand-written JSON at two depths: straight into modelFromJson for
 * the per-key reading rules, and through loadKvbox and loadKvproj for the envelope checks and the
 * range corrections reported in the result. The tests share no mutable state, just the helpers in
 * the unnamed namespace.
 */
#include "sim/boxmodelio.h"
#include "simtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using boxmodelio::LoadResult;

namespace {

// Every saved field away from its default, keeping the record's invariants.
BoxModel everyFieldSet()
{
    // savedModelNeedsNoChange loads this same record and expects no range correction, so a value
    // changed here must stay inside the range the loader allows for its field and enclosure type.
    // For example QL may not drop to 0.7 here, because a bandpass 6 box has it raised to 1.
    BoxModel m;
    // Quotes, a slash and a non-ASCII tick make the name depend on correct JSON escaping and UTF-8
    // in both directions.
    m.name = QStringLiteral("Sub \"12\" / 50 L, ✓");
    // A missing key also reads as false, so it is the key list in writtenKeys, not the round trip,
    // that proves this one is written.
    m.autoName = false;
    m.driverId = 42;
    m.fs = 28.123456789012345;
    m.Vas_L = 110.94;
    m.Qts = 0.6115;
    m.Qes = 0.7194;
    m.Qms = 4.0768;
    m.Re = 5.6;
    m.mms_g = 35.556;
    m.BL = 7.4762;
    m.Sd_cm2 = 314.16;
    m.encType = EncType::Bandpass6;
    m.volumeL = 51.5;
    m.fb = 31;
    m.QL = 10;
    m.volumeFront_L = 22.25;
    m.fbFront = 64;
    m.QLFront = 12;
    m.portFrontShape = PortShape::Rectangular;
    m.portFrontWidth_mm = 120;
    m.portFrontHeight_mm = 35;
    m.portFrontWalls = 2;
    m.numPortsFront = 3;
    m.portFrontWallThick_mm = 18;
    m.portFrontInsertDepth_mm = 4;
    m.portFrontExtraSurfArea_cm2 = 12.5;
    m.portFrontFlare = PortFlare::BothEndsFlared;
    // The shape also decides which width limit applies on load: a round port is cut to 400 mm,
    // while a rectangular one may keep 450 mm.
    m.portShape = PortShape::Rectangular;
    m.portWidth_mm = 101.6;
    m.portHeight_mm = 44;
    m.portWalls = 3;
    m.numPorts = 2;
    m.portWallThick_mm = 2.5;
    m.portInsertDepth_mm = 7;
    m.portExtraSurfArea_cm2 = 3.25;
    m.portFlare = PortFlare::OneEndFlared;
    m.numDrivers = 4;
    m.mounting = Mounting::Isobaric;
    m.wiringMode = WiringMode::Separate;
    m.isDVC = true;
    m.dvcWiring = 1;
    m.xmax_mm = 12.5;
    m.xlim_mm = 21;
    m.pe_W = 350;
    m.addedMass_g = 15;
    // Has to be 0, 2 or 4. The reader lowers other orders to one of these, so a 3 here would come
    // back as 2 and break the round trip.
    m.hpfOrder = 4;
    m.hpfFreq = 17.5;
    // Three different channel values reveal swapped channels; writtenKeys expects exactly
    // "#12abef" from them.
    m.color = QColor(0x12, 0xab, 0xef);
    m.visible = false;
    // Results are never saved.
    m.alpha = 1.5;
    // The results are set to values other than zero so that compareResultsZero can tell a dropped
    // result from one that was saved and read back.
    m.systemFc = 40;
    m.systemQtc = 0.7;
    m.f3dB = 33;
    m.eta0 = 0.004;
    m.sensitivityDb = 88;
    m.portF2H = 900;
    m.bpFLow = 30;
    m.bpFHigh = 90;
    m.rippleDb = 1.2;
    m.bpRefSplDb = 95;
    return m;
}

// Needs variables called back and m in the calling scope. Since the field is pasted into the
// QCOMPARE arguments, a failure message names the field that differs.
#define SAME(field) QCOMPARE(back.field, m.field)

// A failing QCOMPARE returns from this helper, not from the test that called it, so the fields
// after the first mismatch go unchecked while the caller carries on, with the test already marked
// as failed. Doubles are compared with Qt's relative tolerance, not bit by bit. The linked
// driver's make and model are not compared here; linkedDriverNames covers them. A newly saved
// field needs a line here, a value in everyFieldSet and a key in writtenKeys.
void compareSavedFields(const BoxModel& back, const BoxModel& m)
{
    SAME(name);
    SAME(autoName);
    SAME(driverId);
    SAME(fs);
    SAME(Vas_L);
    SAME(Qts);
    SAME(Qes);
    SAME(Qms);
    SAME(Re);
    SAME(mms_g);
    SAME(BL);
    SAME(Sd_cm2);
    SAME(encType);
    SAME(volumeL);
    SAME(fb);
    SAME(QL);
    SAME(volumeFront_L);
    SAME(fbFront);
    SAME(QLFront);
    SAME(portFrontShape);
    SAME(portFrontWidth_mm);
    SAME(portFrontHeight_mm);
    SAME(portFrontWalls);
    SAME(numPortsFront);
    SAME(portFrontWallThick_mm);
    SAME(portFrontInsertDepth_mm);
    SAME(portFrontExtraSurfArea_cm2);
    SAME(portFrontFlare);
    SAME(portShape);
    SAME(portWidth_mm);
    SAME(portHeight_mm);
    SAME(portWalls);
    SAME(numPorts);
    SAME(portWallThick_mm);
    SAME(portInsertDepth_mm);
    SAME(portExtraSurfArea_cm2);
    SAME(portFlare);
    SAME(numDrivers);
    SAME(mounting);
    SAME(wiringMode);
    SAME(isDVC);
    SAME(dvcWiring);
    SAME(xmax_mm);
    SAME(xlim_mm);
    SAME(pe_W);
    SAME(addedMass_g);
    SAME(hpfOrder);
    SAME(hpfFreq);
    SAME(color);
    SAME(visible);
}

#undef SAME

// Shows that loading neither reads results from the file nor calculates them. Against 0.0 the
// relative tolerance shrinks to nothing, so a tiny leftover value would fail too.
void compareResultsZero(const BoxModel& m)
{
    for (double v : {m.alpha, m.systemFc, m.systemQtc, m.f3dB, m.eta0, m.sensitivityDb, m.portF2H, m.bpFLow, m.bpFHigh,
                     m.rippleDb, m.bpRefSplDb})
        QCOMPARE(v, 0.0);
}

// Turning the document into bytes makes the round trips pass through the real JSON parser, as a
// file from disk would, instead of handing the object over in memory.
QByteArray asFile(const QJsonObject& doc)
{
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

using Getter = std::function<QVariant(const BoxModel&)>;

// The fields the reading-rule table looks at, by key name.
const QHash<QString, Getter>& getters()
{
    // Built on the first call and shared by the table rows after that. Each entry wraps its field
    // in a QVariant, so one table can check text, bool, int and double fields. The colour entry
    // tests isValid first, because an invalid QColor also has the name "#000000" and would
    // otherwise look like black. A row that names a new field needs an entry here.
    static const QHash<QString, Getter> g{
        {"name", [](const BoxModel& m) { return QVariant(m.name); }},
        {"autoName", [](const BoxModel& m) { return QVariant(m.autoName); }},
        {"visible", [](const BoxModel& m) { return QVariant(m.visible); }},
        {"driverId", [](const BoxModel& m) { return QVariant(m.driverId); }},
        {"fs", [](const BoxModel& m) { return QVariant(m.fs); }},
        {"volumeL", [](const BoxModel& m) { return QVariant(m.volumeL); }},
        {"fb", [](const BoxModel& m) { return QVariant(m.fb); }},
        {"hpfFreq", [](const BoxModel& m) { return QVariant(m.hpfFreq); }},
        {"portFrontWidth_mm", [](const BoxModel& m) { return QVariant(m.portFrontWidth_mm); }},
        {"alpha", [](const BoxModel& m) { return QVariant(m.alpha); }},
        {"encType", [](const BoxModel& m) { return QVariant(m.encType); }},
        {"numDrivers", [](const BoxModel& m) { return QVariant(m.numDrivers); }},
        {"numPorts", [](const BoxModel& m) { return QVariant(m.numPorts); }},
        {"numPortsFront", [](const BoxModel& m) { return QVariant(m.numPortsFront); }},
        {"portWalls", [](const BoxModel& m) { return QVariant(m.portWalls); }},
        {"portFrontWalls", [](const BoxModel& m) { return QVariant(m.portFrontWalls); }},
        {"portFlare", [](const BoxModel& m) { return QVariant(m.portFlare); }},
        {"portFrontFlare", [](const BoxModel& m) { return QVariant(m.portFrontFlare); }},
        {"portShape", [](const BoxModel& m) { return QVariant(m.portShape); }},
        {"portFrontShape", [](const BoxModel& m) { return QVariant(m.portFrontShape); }},
        {"mounting", [](const BoxModel& m) { return QVariant(m.mounting); }},
        {"wiringMode", [](const BoxModel& m) { return QVariant(m.wiringMode); }},
        {"dvcWiring", [](const BoxModel& m) { return QVariant(m.dvcWiring); }},
        {"hpfOrder", [](const BoxModel& m) { return QVariant(m.hpfOrder); }},
        {"color",
         [](const BoxModel& m) { return QVariant(m.color.isValid() ? m.color.name() : QStringLiteral("invalid")); }},
    };
    return g;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// to supply the rows for the slot of the same name without that ending. A row's columns are
// fetched by name and type, so addColumn and QFETCH have to agree.
class TestBoxModelIo : public QObject
{
    Q_OBJECT

private slots:
    void writtenKeys();
    void typeWords_data();
    void typeWords();
    void modelRoundTrip();
    void projectRoundTrip();
    void invalidColourReadsBackBlack();
    void readingRules_data();
    void readingRules();
    void envelope_data();
    void envelope();
    void rangesOnLoad_data();
    void rangesOnLoad();
    void savedModelNeedsNoChange();
    void linkedDriverNames();
};

// The make and model of the linked driver travel with the model when known;
// a model typed in by hand writes no such keys.
void TestBoxModelIo::linkedDriverNames()
{
    // The quotes and the comma in the make check that JSON escaping leaves the names untouched.
    BoxModel linked;
    linked.driverId = 7;
    linked.driverMake = QStringLiteral("Zed \"Pro\", Ltd");
    linked.driverModel = QStringLiteral("CS12 D2");
    const QJsonObject o = boxmodelio::modelToJson(linked);
    QCOMPARE(o.value("driverMake").toString(), linked.driverMake);
    QCOMPARE(o.value("driverModel").toString(), linked.driverModel);
    const BoxModel back = boxmodelio::modelFromJson(o);
    QCOMPARE(back.driverMake, linked.driverMake);
    QCOMPARE(back.driverModel, linked.driverModel);

    // Leaving the keys out depends on the names, not on the driver id: everyFieldSet has id 42 but
    // no names, and writtenKeys expects neither key from it.
    const QJsonObject manual = boxmodelio::modelToJson(BoxModel());
    QVERIFY(!manual.contains("driverMake") && !manual.contains("driverModel"));
    // An object without the two keys must still read cleanly and give empty names.
    const BoxModel older = boxmodelio::modelFromJson(manual);
    QVERIFY(older.driverMake.isEmpty() && older.driverModel.isEmpty());
}

void TestBoxModelIo::writtenKeys()
{
    // Starts from the full record so that a key written just for non-default values would show up
    // in the list too.
    BoxModel shaped = everyFieldSet();
    shaped.portShape = 5; // written as stored
    const QJsonObject o = boxmodelio::modelToJson(shaped);
    QStringList expected{"name",
                         "autoName",
                         "driverId",
                         "fs",
                         "Vas_L",
                         "Qts",
                         "Qes",
                         "Qms",
                         "Re",
                         "mms_g",
                         "BL",
                         "Sd_cm2",
                         "encType",
                         "isVented",
                         "isInfiniteBaffle",
                         "volumeL",
                         "fb",
                         "QL",
                         "volumeFront_L",
                         "fbFront",
                         "QLFront",
                         "portFrontShape",
                         "portFrontWidth_mm",
                         "portFrontHeight_mm",
                         "portFrontWalls",
                         "numPortsFront",
                         "portFrontWallThick_mm",
                         "portFrontInsertDepth_mm",
                         "portFrontExtraSurfArea_cm2",
                         "portFrontFlare",
                         "portShape",
                         "portWidth_mm",
                         "portHeight_mm",
                         "portWalls",
                         "numPorts",
                         "portWallThick_mm",
                         "portInsertDepth_mm",
                         "portExtraSurfArea_cm2",
                         "portFlare",
                         "numDrivers",
                         "mounting",
                         "wiringMode",
                         "isDVC",
                         "dvcWiring",
                         "xmax_mm",
                         "xlim_mm",
                         "pe_W",
                         "addedMass_g",
                         "hpfOrder",
                         "hpfFreq",
                         "color",
                         "visible"};
    // Guards the list itself against a slip in editing: the 50 fields compared by
    // compareSavedFields plus the two derived flags, isVented and isInfiniteBaffle, make 52.
    QCOMPARE(expected.size(), 52);
    // QJsonObject returns its keys in sorted order, so the list, kept in record order for reading,
    // has to be sorted before the comparison. The short envelope lists further down are already
    // typed in sorted order.
    expected.sort();
    QCOMPARE(o.keys(), expected);
    QCOMPARE(o.value("color").toString(), "#12abef");
    QCOMPARE(o.value("portShape").toInt(), 5);

    const QJsonObject box = boxmodelio::kvboxDocument(BoxModel());
    QCOMPARE(box.keys(), (QStringList{"model", "type", "version"}));
    QCOMPARE(box.value("type").toString(), "kvbox");
    QCOMPARE(box.value("version").toInt(), 2);
    QVERIFY(box.value("model").isObject());

    // A project without models must still write its list as an empty array, since the loader
    // refuses a "models" of another kind.
    const QJsonObject emptyProject = boxmodelio::kvprojDocument({});
    QCOMPARE(emptyProject.keys(), (QStringList{"models", "type", "version"}));
    QCOMPARE(emptyProject.value("type").toString(), "kvproj");
    QCOMPARE(emptyProject.value("version").toInt(), 2);
    // Checked before the emptiness test, because toArray on a value that is not an array also
    // gives an empty array and would let a wrong type pass.
    QVERIFY(emptyProject.value("models").isArray());
    QVERIFY(emptyProject.value("models").toArray().isEmpty());
}

void TestBoxModelIo::typeWords_data()
{
    // The two flags follow from the type: both bandpass types count as vented, and just the
    // infinite baffle sets the other flag, so the writer does not set both at once in these rows.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("isVented");
    QTest::addColumn<bool>("isInfiniteBaffle");
    QTest::newRow("sealed") << 0 << "sealed" << false << false;
    QTest::newRow("vented") << 1 << "vented" << true << false;
    QTest::newRow("infinite baffle") << 2 << "ib" << false << true;
    QTest::newRow("bandpass 4") << 3 << "bandpass4" << true << false;
    QTest::newRow("bandpass 6") << 4 << "bandpass6" << true << false;
    // A code outside 0 to 4 is written as a sealed box with both flags false, so the stored number
    // does not survive a save. This differs from portShape, which is written as it stands.
    QTest::newRow("unknown code") << 9 << "sealed" << false << false;
    QTest::newRow("negative code") << -1 << "sealed" << false << false;
}

void TestBoxModelIo::typeWords()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QFETCH(bool, isVented);
    QFETCH(bool, isInfiniteBaffle);
    BoxModel m;
    m.encType = code;
    const QJsonObject o = boxmodelio::modelToJson(m);
    QCOMPARE(o.value("encType").toString(), word);
    // The fallback is the opposite of the expected value, so a missing key or one that is not a
    // bool fails. For a sealed box a missing isVented would read as true, while false is expected.
    QCOMPARE(o.value("isVented").toBool(!isVented), isVented);
    QCOMPARE(o.value("isInfiniteBaffle").toBool(!isInfiniteBaffle), isInfiniteBaffle);
}

void TestBoxModelIo::modelRoundTrip()
{
    const BoxModel m = everyFieldSet();
    const LoadResult r = boxmodelio::loadKvbox(asFile(boxmodelio::kvboxDocument(m)));
    QVERIFY(r.ok);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.version, 2);
    // Has to pass before first() is called below, because taking the first element of an empty
    // list is not allowed.
    QCOMPARE(r.models.size(), 1);
    compareSavedFields(r.models.first(), m);
    compareResultsZero(r.models.first());
}

void TestBoxModelIo::projectRoundTrip()
{
    // Mostly a new record's defaults, so the project also round-trips values that everyFieldSet
    // deliberately avoids.
    BoxModel second;
    second.name = "Second";
    second.encType = EncType::InfiniteBaffle;
    // A colour must be set here, because an invalid one comes back as valid black and would not
    // compare equal. One step away from "#000000" still tells a colour that was read from that
    // black.
    second.color = QColor("#000001");
    BoxModel third = everyFieldSet();
    // A type and a name that differ from the first model's make a swapped or repeated entry
    // visible, as the loop below compares position by position.
    third.encType = EncType::Vented;
    third.name = "Third";
    const QList<BoxModel> models{everyFieldSet(), second, third};

    const LoadResult r = boxmodelio::loadKvproj(asFile(boxmodelio::kvprojDocument(models)));
    QVERIFY(r.ok);
    QCOMPARE(r.version, 2);
    QCOMPARE(r.models.size(), 3);
    for (int i = 0; i < 3; ++i) {
        compareSavedFields(r.models.at(i), models.at(i));
        compareResultsZero(r.models.at(i));
    }
}

void TestBoxModelIo::invalidColourReadsBackBlack()
{
    BoxModel m;
    // States the precondition: if a new record ever got a valid colour, the rest of this test
    // would no longer be about an invalid one.
    QVERIFY(!m.color.isValid());
    const QJsonObject o = boxmodelio::modelToJson(m);
    // An invalid QColor gives "#000000" as its name, so the file cannot tell it from real black.
    // An object with no colour key stays invalid when read, as the table in readingRules_data
    // shows.
    QCOMPARE(o.value("color").toString(), "#000000");
    const BoxModel back = boxmodelio::modelFromJson(o);
    QVERIFY(back.color.isValid());
    QCOMPARE(back.color, QColor(Qt::black));
}

void TestBoxModelIo::readingRules_data()
{
    // These rows describe modelFromJson alone, before the range corrections that the two loaders
    // add. That is why a portShape of 5 is kept here but becomes 1 in rangesOnLoad_data.
    QTest::addColumn<QByteArray>("json"); // the model object
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Key defaults of an empty object; autoName differs from a new record's.
    QTest::newRow("empty: autoName") << QByteArray("{}") << "autoName" << QVariant(false);
    QTest::newRow("empty: visible") << QByteArray("{}") << "visible" << QVariant(true);
    QTest::newRow("empty: driverId") << QByteArray("{}") << "driverId" << QVariant(-1);
    QTest::newRow("empty: volumeL") << QByteArray("{}") << "volumeL" << QVariant(40.0);
    QTest::newRow("empty: fb") << QByteArray("{}") << "fb" << QVariant(35.0);
    QTest::newRow("empty: front width") << QByteArray("{}") << "portFrontWidth_mm" << QVariant(75.0);
    QTest::newRow("empty: hpfFreq") << QByteArray("{}") << "hpfFreq" << QVariant(20.0);
    QTest::newRow("empty: numDrivers") << QByteArray("{}") << "numDrivers" << QVariant(1);
    // "invalid" is the word the colour getter returns for an invalid QColor, not something found
    // in a file.
    QTest::newRow("empty: colour") << QByteArray("{}") << "color" << QVariant("invalid");

    // Enclosure type.
    QTest::newRow("encType bandpass6") << QByteArray(R"({"encType":"bandpass6"})") << "encType" << QVariant(4);
    QTest::newRow("encType ib") << QByteArray(R"({"encType":"ib"})") << "encType" << QVariant(2);
    // The type words are matched with their case. A word that is not recognised gives a sealed box
    // rather than an error.
    QTest::newRow("encType capitalised") << QByteArray(R"({"encType":"Vented"})") << "encType" << QVariant(0);
    // A number is not taken as a type code, although 1 is the code for vented; with no flags in
    // the object the type ends up sealed.
    QTest::newRow("encType as number") << QByteArray(R"({"encType":1})") << "encType" << QVariant(0);
    QTest::newRow("encType beats the flags")
        << QByteArray(R"({"encType":"sealed","isVented":true})") << "encType" << QVariant(0);
    // Without a type word the flags decide, and the infinite baffle flag is stronger than the
    // vented one.
    QTest::newRow("flags: both set") << QByteArray(R"({"isVented":true,"isInfiniteBaffle":true})") << "encType"
                                     << QVariant(2);
    QTest::newRow("flags: vented") << QByteArray(R"({"isVented":true})") << "encType" << QVariant(1);

    // Integer clamps.
    QTest::newRow("numDrivers 0") << QByteArray(R"({"numDrivers":0})") << "numDrivers" << QVariant(1);
    QTest::newRow("numPorts -4") << QByteArray(R"({"numPorts":-4})") << "numPorts" << QVariant(1);
    QTest::newRow("numPortsFront 0") << QByteArray(R"({"numPortsFront":0})") << "numPortsFront" << QVariant(1);
    // Together with the row for 0 this shows that values from 1 up to 16 can pass; the cut from
    // 100 to 16 belongs to the loaders and is tested in rangesOnLoad_data.
    QTest::newRow("numDrivers 16") << QByteArray(R"({"numDrivers":16})") << "numDrivers" << QVariant(16);
    QTest::newRow("portWalls 7") << QByteArray(R"({"portWalls":7})") << "portWalls" << QVariant(3);
    QTest::newRow("portWalls -1") << QByteArray(R"({"portWalls":-1})") << "portWalls" << QVariant(0);
    // portSharedWall is consulted when portWalls is absent, not when it is unusable. Here
    // portWalls is present but 2.5 is not whole, so the result is the default 0 and not the 1 that
    // the shared wall would give.
    QTest::newRow("portWalls not whole") << QByteArray(R"({"portWalls":2.5,"portSharedWall":true})") << "portWalls"
                                         << QVariant(0);
    QTest::newRow("portSharedWall stands in") << QByteArray(R"({"portSharedWall":true})") << "portWalls" << QVariant(1);
    QTest::newRow("portWalls beats portSharedWall")
        << QByteArray(R"({"portWalls":2,"portSharedWall":false})") << "portWalls" << QVariant(2);
    QTest::newRow("portFrontWalls 9") << QByteArray(R"({"portFrontWalls":9})") << "portFrontWalls" << QVariant(3);
    QTest::newRow("portFlare -1") << QByteArray(R"({"portFlare":-1})") << "portFlare" << QVariant(0);
    QTest::newRow("portFrontFlare 3") << QByteArray(R"({"portFrontFlare":3})") << "portFrontFlare" << QVariant(2);
    QTest::newRow("wiringMode 9") << QByteArray(R"({"wiringMode":9})") << "wiringMode" << QVariant(2);
    QTest::newRow("mounting 5") << QByteArray(R"({"mounting":5})") << "mounting" << QVariant(1);
    QTest::newRow("mounting -1") << QByteArray(R"({"mounting":-1})") << "mounting" << QVariant(0);
    QTest::newRow("portFrontShape 5") << QByteArray(R"({"portFrontShape":5})") << "portFrontShape" << QVariant(1);
    // Unlike portFrontShape in the row above, the rear shape is not clamped at this stage, and
    // neither is dvcWiring in the next row.
    QTest::newRow("portShape 5 kept") << QByteArray(R"({"portShape":5})") << "portShape" << QVariant(5);
    QTest::newRow("dvcWiring 7 kept") << QByteArray(R"({"dvcWiring":7})") << "dvcWiring" << QVariant(7);
    // The order is lowered to the nearest of 0, 2 and 4 instead of being rounded: 1 gives 0, 3
    // gives 2, 9 gives 4, and a negative order gives 0.
    QTest::newRow("hpfOrder 1") << QByteArray(R"({"hpfOrder":1})") << "hpfOrder" << QVariant(0);
    QTest::newRow("hpfOrder 2") << QByteArray(R"({"hpfOrder":2})") << "hpfOrder" << QVariant(2);
    QTest::newRow("hpfOrder 3") << QByteArray(R"({"hpfOrder":3})") << "hpfOrder" << QVariant(2);
    QTest::newRow("hpfOrder 4") << QByteArray(R"({"hpfOrder":4})") << "hpfOrder" << QVariant(4);
    QTest::newRow("hpfOrder 9") << QByteArray(R"({"hpfOrder":9})") << "hpfOrder" << QVariant(4);
    QTest::newRow("hpfOrder -2") << QByteArray(R"({"hpfOrder":-2})") << "hpfOrder" << QVariant(0);

    // Whole numbers only, inside the int range.
    QTest::newRow("numDrivers 2.5") << QByteArray(R"({"numDrivers":2.5})") << "numDrivers" << QVariant(1);
    // What counts is the value, not how it is spelled: 3.0 is whole and is accepted, while 2.5
    // falls back to the default.
    QTest::newRow("numDrivers 3.0") << QByteArray(R"({"numDrivers":3.0})") << "numDrivers" << QVariant(3);
    QTest::newRow("driverId int max") << QByteArray(R"({"driverId":2147483647})") << "driverId" << QVariant(2147483647);
    // The expected value is built as -2147483647 - 1 because 2147483648 does not fit an int, so
    // the minimum cannot be typed as one negated int literal.
    QTest::newRow("driverId int min") << QByteArray(R"({"driverId":-2147483648})") << "driverId"
                                      << QVariant(int(-2147483647 - 1));
    // One past the maximum gives the key default -1. A plain narrowing would typically wrap to the
    // int minimum instead, so the range has to be checked before converting.
    QTest::newRow("driverId past int max") << QByteArray(R"({"driverId":2147483648})") << "driverId" << QVariant(-1);
    QTest::newRow("driverId huge") << QByteArray(R"({"driverId":1e300})") << "driverId" << QVariant(-1);
    // Out of range means the default, not the nearest limit: the result is 1 port.
    QTest::newRow("numPorts 64-bit") << QByteArray(R"({"numPorts":9223372036854775807})") << "numPorts" << QVariant(1);

    // Wrong JSON types fall back to the key default.
    QTest::newRow("fs as text") << QByteArray(R"({"fs":"30"})") << "fs" << QVariant(0.0);
    QTest::newRow("volumeL as text") << QByteArray(R"({"volumeL":"50"})") << "volumeL" << QVariant(40.0);
    QTest::newRow("fb null") << QByteArray(R"({"fb":null})") << "fb" << QVariant(35.0);
    // Numbers are not read as truth values: 1 does not turn autoName on, and 0 in the next row
    // does not hide a model, since visible defaults to true.
    QTest::newRow("autoName as number") << QByteArray(R"({"autoName":1})") << "autoName" << QVariant(false);
    QTest::newRow("visible as number") << QByteArray(R"({"visible":0})") << "visible" << QVariant(true);
    QTest::newRow("name as number") << QByteArray(R"({"name":5})") << "name" << QVariant(QString());
    QTest::newRow("numDrivers as text") << QByteArray(R"({"numDrivers":"4"})") << "numDrivers" << QVariant(1);

    // Floating-point values are stored as found.
    QTest::newRow("negative fb kept") << QByteArray(R"({"fb":-3})") << "fb" << QVariant(-3.0);
    // Zero and negative measures pass unchanged at this level, in contrast to the counts above,
    // which are raised to at least 1.
    QTest::newRow("zero volume kept") << QByteArray(R"({"volumeL":0})") << "volumeL" << QVariant(0.0);
    QTest::newRow("unknown key ignored") << QByteArray(R"({"bogus":[1],"fs":30})") << "fs" << QVariant(30.0);
    QTest::newRow("results not read") << QByteArray(R"({"alpha":5})") << "alpha" << QVariant(0.0);

    // Colours.
    QTest::newRow("colour upper case") << QByteArray(R"({"color":"#ABCDEF"})") << "color" << QVariant("#abcdef");
    // Colour names that QColor knows are accepted besides the hex form, and the getter reports
    // them as lower-case hex.
    QTest::newRow("colour by name") << QByteArray(R"({"color":"red"})") << "color" << QVariant("#ff0000");
    QTest::newRow("colour unreadable") << QByteArray(R"({"color":"nonsense"})") << "color" << QVariant("invalid");
    QTest::newRow("colour empty") << QByteArray(R"({"color":""})") << "color" << QVariant("invalid");
    QTest::newRow("colour as number") << QByteArray(R"({"color":255})") << "color" << QVariant("invalid");
}

void TestBoxModelIo::readingRules()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A typing slip in a row would otherwise parse to an empty object, and rows that expect a key
    // default would then pass without testing anything.
    QCOMPARE(err.error, QJsonParseError::NoError);
    const BoxModel m = boxmodelio::modelFromJson(doc.object());
    // Looking up an unknown name would give an empty std::function, and calling that throws, so a
    // misspelt field is caught here with a clear failure.
    QVERIFY(getters().contains(field));
    QCOMPARE(getters().value(field)(m), expected);
}

void TestBoxModelIo::envelope_data()
{
    // Every refused file reports version 1 and no models, even when it states version 2 itself.
    // The version of the file is passed on just for an accepted one.
    QTest::addColumn<bool>("project"); // which loader
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("models");

    const QString notBox = QStringLiteral("Not a valid .kvbox file.");
    const QString notProj = QStringLiteral("Not a valid .kvproj file.");

    QTest::newRow("truncated") << false << QByteArray(R"({"type":"kvbox","version":2,"model":{)")
                               << "Not valid JSON: unterminated object" << 1 << 0;
    QTest::newRow("empty file") << true << QByteArray() << "Not valid JSON: illegal value" << 1 << 0;
    QTest::newRow("plain text") << false << QByteArray("hello") << "Not valid JSON: illegal value" << 1 << 0;
    // Each loader accepts its own type word alone, so opening a project as a single model, or the
    // reverse, is refused rather than half read.
    QTest::newRow("project to model loader")
        << false << QByteArray(R"({"type":"kvproj","version":2,"models":[]})") << notBox << 1 << 0;
    QTest::newRow("model to project loader")
        << true << QByteArray(R"({"type":"kvbox","version":2,"model":{}})") << notProj << 1 << 0;
    QTest::newRow("type in capitals") << false << QByteArray(R"({"type":"KVBOX","version":2,"model":{}})") << notBox
                                      << 1 << 0;
    QTest::newRow("type missing") << false << QByteArray(R"({"version":2,"model":{}})") << notBox << 1 << 0;
    QTest::newRow("type not text") << true << QByteArray(R"({"type":1,"models":[]})") << notProj << 1 << 0;
    // A missing model key is a refusal, whereas a model key holding the wrong kind of value is
    // accepted further down and read as an empty object, giving one model with the key defaults.
    QTest::newRow("payload missing") << false << QByteArray(R"({"type":"kvbox","version":2})") << notBox << 1 << 0;
    QTest::newRow("top-level array") << true << QByteArray(R"([{"type":"kvproj","models":[]}])") << notProj << 1 << 0;

    QTest::newRow("model payload a number")
        << false << QByteArray(R"({"type":"kvbox","version":2,"model":7})") << "" << 2 << 1;
    QTest::newRow("empty project") << true << QByteArray(R"({"type":"kvproj","version":2,"models":[]})") << "" << 2
                                   << 0;
    QTest::newRow("models an object") << true << QByteArray(R"({"type":"kvproj","version":2,"models":{"a":1}})")
                                      << "Not a valid .kvproj file: its \"models\" is an object, not a list of models."
                                      << 1 << 0;
    QTest::newRow("models a number") << true << QByteArray(R"({"type":"kvproj","version":2,"models":3})")
                                     << "Not a valid .kvproj file: its \"models\" is a number, not a list of models."
                                     << 1 << 0;
    // The message counts entries from 1, so "x" at index 2 is entry 3. One bad entry refuses the
    // whole project; the good models around it are not loaded.
    QTest::newRow("non-object element") << true
                                        << QByteArray(R"({"type":"kvproj","version":2,"models":[{},{},"x",{}]})")
                                        << "Not a valid .kvproj file: entry 3 of its \"models\" is a text, not a model."
                                        << 1 << 0;
    QTest::newRow("null element") << true << QByteArray(R"({"type":"kvproj","version":2,"models":[null]})")
                                  << "Not a valid .kvproj file: entry 1 of its \"models\" is null, not a model." << 1
                                  << 0;
    // Builds a project of count empty models, so the limit can be tested on both sides: 200 load
    // and 201 are refused as a whole, not cut down to 200.
    const auto projectOf = [](int count) {
        QJsonArray models;
        for (int i = 0; i < count; ++i)
            models.append(QJsonObject());
        return QJsonDocument(QJsonObject{{"type", "kvproj"}, {"version", 2}, {"models", models}}).toJson();
    };
    QTest::newRow("models at the limit") << true << projectOf(200) << "" << 2 << 200;
    QTest::newRow("one model too many")
        << true << projectOf(201) << "This project holds 201 models; Korvan loads at most 200 models from one project."
        << 1 << 0;
    // A newer file is still loaded and its version passed on, with unknown keys ignored; the
    // caller can tell from the 3 that it is newer.
    QTest::newRow("newer version") << false << QByteArray(R"({"type":"kvbox","version":3,"model":{},"extra":1})") << ""
                                   << 3 << 1;
    // A version that is text, not whole, absent or out of range counts as 1 and does not block the
    // load.
    QTest::newRow("version as text") << false << QByteArray(R"({"type":"kvbox","version":"2","model":{}})") << "" << 1
                                     << 1;
    QTest::newRow("version 2.5") << true << QByteArray(R"({"type":"kvproj","version":2.5,"models":[]})") << "" << 1
                                 << 0;
    QTest::newRow("version absent") << true << QByteArray(R"({"type":"kvproj","models":[{}]})") << "" << 1 << 1;
    // 4294967298 is 2 to the power 32 plus 2, so cutting it to 32 bits would give a believable 2.
    // The expected 1 shows that the value is range-checked first.
    QTest::newRow("version past int range")
        << false << QByteArray(R"({"type":"kvbox","version":4294967298,"model":{}})") << "" << 1 << 1;
}

void TestBoxModelIo::envelope()
{
    QFETCH(bool, project);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, version);
    QFETCH(int, models);
    const LoadResult r = project ? boxmodelio::loadKvproj(bytes) : boxmodelio::loadKvbox(bytes);
    QCOMPARE(r.error, error);
    // ok and error must agree: a result is accepted exactly when its error text is empty.
    QCOMPARE(r.ok, error.isEmpty());
    QCOMPARE(r.version, version);
    QCOMPARE(r.models.size(), models);
    // Whatever the payload held, an accepted file's models have the key defaults.
    for (const BoxModel& m : r.models) {
        // A refused file has no models and skips this loop. An accepted row added to the table
        // must not set any of these five fields to another value, or it fails here.
        QCOMPARE(m.autoName, false);
        QCOMPARE(m.visible, true);
        QCOMPARE(m.volumeL, 40.0);
        QCOMPARE(m.fb, 35.0);
        QCOMPARE(m.numDrivers, 1);
    }
}

// Each value a field of the enclosure page shows lies in that field's range
// once loaded; the rows name the field as the warning does.
void TestBoxModelIo::rangesOnLoad_data()
{
    // Holds bare key and value pairs without braces, because rangesOnLoad pastes the text into two
    // different envelopes.
    QTest::addColumn<QByteArray>("model"); // the model object's keys
    QTest::addColumn<QString>("field");    // the key read back
    QTest::addColumn<double>("loaded");
    QTest::addColumn<QString>("change"); // "label from→to", empty: none

    QTest::newRow("fs far too high") << QByteArray(R"("fs":1e308)") << "fs" << 2000.0 << "fₛ 1e+308→2000 Hz";
    // The upper limit itself is allowed and is not reported as a change.
    QTest::newRow("fs at its top") << QByteArray(R"("fs":2000)") << "fs" << 2000.0 << "";
    QTest::newRow("fs 0 is not given") << QByteArray(R"("fs":0)") << "fs" << 0.0 << "";
    // Zero stands for a value that was not given, so a negative fs goes to 0 and not up to the
    // bottom of the range. A positive value that is too small, such as the Vas of 0.001 in the
    // next row, is raised to the bottom instead.
    QTest::newRow("negative fs is not given") << QByteArray(R"("fs":-5)") << "fs" << 0.0 << "fₛ -5→0 Hz";
    QTest::newRow("Vas below its bottom") << QByteArray(R"("Vas_L":0.001)") << "Vas_L" << 0.01 << "Vas 0.001→0.01 L";
    QTest::newRow("box volume") << QByteArray(R"("volumeL":20000)") << "volumeL" << 10000.0
                                << "box volume 20000→10000 L";
    QTest::newRow("fb over the PORT field") << QByteArray(R"("fb":800)") << "fb" << 500.0 << "fb 800→500 Hz";
    // The lower limit of QL depends on the enclosure type: 0.7 is kept for a vented box but raised
    // to 1 for a bandpass 6 in the next row.
    QTest::newRow("vented QL 0.7 kept") << QByteArray(R"("encType":"vented","QL":0.7)") << "QL" << 0.7 << "";
    QTest::newRow("bandpass-6 QL 0.7") << QByteArray(R"("encType":"bandpass6","QL":0.7)") << "QL" << 1.0 << "QL 0.7→1";
    // No shape is given, so the port is round by default and its width stops at 400 mm. The
    // rectangular row that follows keeps the same 450 mm.
    QTest::newRow("round port 450 mm") << QByteArray(R"("portWidth_mm":450)") << "portWidth_mm" << 400.0
                                       << "port width 450→400 mm";
    QTest::newRow("rectangular port 450 mm kept")
        << QByteArray(R"("portShape":1,"portWidth_mm":450)") << "portWidth_mm" << 450.0 << "";
    QTest::newRow("subsonic corner") << QByteArray(R"("hpfFreq":1)") << "hpfFreq" << 5.0 << "subsonic corner 1→5 Hz";
    QTest::newRow("100 drivers") << QByteArray(R"("numDrivers":100)") << "numDrivers" << 16.0
                                 << "number of drivers 100→16";
    QTest::newRow("port shape 5") << QByteArray(R"("portShape":5)") << "portShape" << 1.0 << "port shape 5→1";
}

void TestBoxModelIo::rangesOnLoad()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, field);
    QFETCH(double, loaded);
    QFETCH(QString, change);
    const QByteArray box = R"({"type":"kvbox","version":2,"model":{)" + model + "}}";
    // The tested model comes second, after an empty one. Its index is therefore 1, while in the
    // single-model file it is 0, so a change reported against the wrong entry fails the index
    // check in the loop.
    const QByteArray project = R"({"type":"kvproj","version":2,"models":[{},{)" + model + "}]}";
    for (const LoadResult& r : {boxmodelio::loadKvbox(box), boxmodelio::loadKvproj(project)}) {
        QVERIFY(r.ok);
        const int index = int(r.models.size()) - 1;
        // Writing the model back to JSON lets the row pick its field by key name without a getter.
        // It also turns int fields such as numDrivers into the double that the column holds.
        const QJsonValue back = boxmodelio::modelToJson(r.models.at(index)).value(field);
        QCOMPARE(back.toDouble(), loaded);
        QStringList changes;
        for (const boxmodelio::RangeChange& c : r.adjusted) {
            QCOMPARE(c.model, index);
            // Rebuilds the wording used in the table with six significant digits, so 1e308 appears
            // as 1e+308. The space before the unit is added just when there is one, as counts and
            // shapes have none. Passing all four texts to a single arg call keeps a percent sign
            // in one of them from being taken as a placeholder.
            changes << QStringLiteral("%1 %2→%3%4")
                           .arg(c.field, QString::number(c.from, 'g', 6), QString::number(c.to, 'g', 6),
                                c.unit.isEmpty() ? QString() : QStringLiteral(" ") + c.unit);
        }
        // Compares the whole list, so an extra correction fails too, including one caused by the
        // default values of the model or by the empty model beside it.
        QCOMPARE(changes, change.isEmpty() ? QStringList() : QStringList{change});
    }
}

// A model the page wrote, every value in range, loads with nothing changed.
void TestBoxModelIo::savedModelNeedsNoChange()
{
    BoxModel m = everyFieldSet();
    // A new record is loaded alongside the full one, so the defaults must lie within the ranges as
    // well.
    const LoadResult r = boxmodelio::loadKvproj(asFile(boxmodelio::kvprojDocument({m, BoxModel()})));
    QVERIFY(r.ok);
    QCOMPARE(r.adjusted.size(), 0);
}

// The moc output included below is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header, and it must come after the class definition.
SIM_TEST_MAIN(TestBoxModelIo)

#include "tst_boxmodelio.moc"
