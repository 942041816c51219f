/*
 * Turns box models into JSON documents and back, for a single model or a project list. Writing
 * walks the shared field list for plain fields, adds the fields with rules of their own by hand,
 * and wraps the outcome in an envelope of type, version and payload. Loading runs the other way:
 * the envelope is checked first, then the model is read leniently over a default one, and last its
 * values are brought into the ranges of the page, with changes noted in the result. A refused load
 * carries an error text and no models. Nothing is kept between calls.
 */
#include "sim/boxmodelio.h"

#include "sim/boxmodelfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace boxmodelio {

namespace {

// Indexed by the enclosure type code.
const char* const kEncTypeWords[] = {"sealed", "vented", "ib", "bandpass4", "bandpass6"};
constexpr int kEncTypeCount = int(std::size(kEncTypeWords));

// A whole number inside the int range, else the fallback. Checked on the
// double so that 2.5, 1e300 or a 64-bit count never reach an int conversion.
int readInt(const QJsonObject& obj, const char* key, int fallback)
{
    // An absent key gives an undefined value, which is not a double, so absent and mistyped keys
    // such as "3" in quotes both take the fallback.
    const QJsonValue v = obj.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // The range test must come before the conversion, since converting a double outside the int
    // range is undefined behaviour. Written as a negation, it also turns away NaN.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX)) || d != std::floor(d))
        return fallback;
    return int(d);
}

// Only a JSON true or false counts; a 1 or the text "true" gives the fallback.
bool readBool(const QJsonObject& obj, const char* key, bool fallback)
{
    return obj.value(QLatin1String(key)).toBool(fallback);
}

// The presence of the type word decides, not its validity: with an unknown word or a non-text
// value the result is 0 (sealed), and the old flags are not consulted.
int readEncType(const QJsonObject& obj)
{
    const QLatin1String key("encType");
    if (obj.contains(key)) {
        const QString word = obj.value(key).toString(QStringLiteral("sealed"));
        // Starts at 1 because code 0 is what falls out at the end, whether the word was "sealed"
        // or not recognised.
        for (int code = 1; code < kEncTypeCount; ++code) {
            if (word == QLatin1String(kEncTypeWords[code]))
                return code;
        }
        return 0;
    }
    // Files from before the type word only carried two flags.
    if (readBool(obj, "isInfiniteBaffle", false))
        return 2;
    return readBool(obj, "isVented", false) ? 1 : 0;
}

// As with the enclosure type, the newer key wins by being present. A stored 7 becomes 3, while a
// mistyped value becomes 0 without a look at the old flag.
int readPortWalls(const QJsonObject& obj)
{
    if (obj.contains(QLatin1String("portWalls")))
        return std::clamp(readInt(obj, "portWalls", 0), 0, 3);
    // Older files only said whether the port shares one wall.
    return readBool(obj, "portSharedWall", false) ? 1 : 0;
}

// Rounds down to an order the model allows: 1 and negative numbers become 0, 3 becomes 2, and
// anything from 4 up becomes 4.
int readHpfOrder(const QJsonObject& obj)
{
    const int order = readInt(obj, "hpfOrder", 0);
    if (order > 3)
        return 4;
    return order >= 2 ? 2 : 0;
}

// One overload per field type lets the generic visitor in modelToJson pick the conversion by the
// member's type. A field of a new type needs an overload here and a readPlain below, or the
// visitors do not compile.
QJsonValue jsonValue(const QString& v)
{
    return v;
}
QJsonValue jsonValue(bool v)
{
    return v;
}
QJsonValue jsonValue(int v)
{
    return v;
}
QJsonValue jsonValue(double v)
{
    return v;
}
QJsonValue jsonValue(const QColor& v)
{
    return v.name();
}

// In the readPlain overloads v arrives holding the default model's value, which doubles as the
// fallback, so an absent or mistyped key leaves it unchanged.
void readPlain(const QJsonObject& o, const boxmodelfields::Field<QString>& f, QString& v)
{
    v = o.value(QLatin1String(f.key)).toString(v);
}
void readPlain(const QJsonObject& o, const boxmodelfields::Field<bool>& f, bool& v)
{
    v = readBool(o, f.key, v);
}
void readPlain(const QJsonObject& o, const boxmodelfields::Field<int>& f, int& v)
{
    // The fallback is settled before the clamp: a stored count of 0 with a least of 1 becomes 1,
    // but 2.5 is no whole number and keeps the default instead of going to the nearer end.
    v = std::clamp(readInt(o, f.key, v), f.least, f.most);
}
void readPlain(const QJsonObject& o, const boxmodelfields::Field<double>& f, double& v)
{
    v = o.value(QLatin1String(f.key)).toDouble(v);
}
// Does nothing, yet must exist: the visitor tests the field's saved rule at run time, so its
// readPlain call is compiled for the colour field too. The colour itself is read in modelFromJson.
void readPlain(const QJsonObject&, const boxmodelfields::Field<QColor>&, QColor&) { }

bool openEnvelope(const QByteArray& bytes, const QString& kind, const QString& payloadKey, LoadResult& result,
                  QJsonObject& envelope)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("Not valid JSON: ") + parseError.errorString();
        return false;
    }
    // A document whose top level is a list gives an empty object here, so it fails the kind test
    // below and needs no check of its own.
    envelope = doc.object();
    const QString type = envelope.value(QLatin1String("type")).toString();
    if (type != kind || !envelope.contains(payloadKey)) {
        result.error = QStringLiteral("Not a valid .%1 file.").arg(kind);
        return false;
    }
    // Read only once the kind and payload key have matched, so an earlier refusal leaves the
    // result's default version. The payload's type is left to the caller.
    result.version = readInt(envelope, "version", 1);
    return true;
}

// The ranges of the enclosure page's fields. Where two fields show one value
// (the CHAMBERS and PORT tunings) the narrower range holds, so each of them
// shows it.
struct FieldRange
{
    double BoxModel::*field;
    const char* label;
    const char* unit;
    // Limits for values above 0 only; a value of 0 stays "not given" even where min is larger.
    double min, max;
};

// The order of the entries here and in the next table is the order in which changes are reported.
const FieldRange kDriverRanges[] = {
    {&BoxModel::fs, "fₛ", "Hz", 1, 2000},
    {&BoxModel::Vas_L, "Vas", "L", 0.01, 99999},
    {&BoxModel::Qts, "Qts", "", 0.01, 50},
    {&BoxModel::Qes, "Qes", "", 0.01, 50},
    {&BoxModel::Qms, "Qms", "", 0.01, 500},
    {&BoxModel::Re, "Rₑ", "Ω", 0.01, 100},
    {&BoxModel::mms_g, "mms", "g", 0.01, 999},
    {&BoxModel::BL, "BL", "Tm", 0.01, 200},
    {&BoxModel::Sd_cm2, "Sᵈ", "cm²", 0.1, 9999},
    {&BoxModel::addedMass_g, "added mass", "g", 0, 999},
    {&BoxModel::hpfFreq, "subsonic corner", "Hz", 5, 120},
};

// Applied whatever the enclosure type, so a sealed box has its front chamber values limited too.
// QL and the port widths are absent because their limits depend on the model; bringIntoRange
// handles them.
const FieldRange kChamberRanges[] = {
    {&BoxModel::volumeL, "box volume", "L", 1, 10000},
    {&BoxModel::fb, "fb", "Hz", 1, 500},
    {&BoxModel::volumeFront_L, "front volume", "L", 1, 10000},
    {&BoxModel::fbFront, "front fb", "Hz", 1, 500},
    {&BoxModel::QLFront, "front QL", "", 1, 30},
    {&BoxModel::portHeight_mm, "port height", "mm", 10, 1000},
    {&BoxModel::portWallThick_mm, "port wall thickness", "mm", 0.5, 50},
    {&BoxModel::portInsertDepth_mm, "port depth into the box", "mm", 0, 1000},
    {&BoxModel::portExtraSurfArea_cm2, "port bracing area", "cm²", 0, 10000},
    {&BoxModel::portFrontHeight_mm, "front port height", "mm", 10, 1000},
    {&BoxModel::portFrontWallThick_mm, "front port wall thickness", "mm", 0.5, 50},
    {&BoxModel::portFrontInsertDepth_mm, "front port depth into the box", "mm", 0, 1000},
    {&BoxModel::portFrontExtraSurfArea_cm2, "front port bracing area", "cm²", 0, 10000},
};

// For fs, with its range of 1 to 2000, 0.4 becomes 1, 5000 becomes 2000 and -3 becomes 0.
void clampValue(BoxModel& m, const FieldRange& r, int index, QList<RangeChange>& changes)
{
    double& v = m.*r.field;
    const double from = v;
    // The negated test sends NaN to 0 as well; std::clamp would have passed it through.
    if (!(v > 0))
        v = 0; // not given; also what a negative value means
    else
        v = std::clamp(v, r.min, r.max);
    if (v != from)
        changes.append({index, QString::fromUtf8(r.label), QString::fromUtf8(r.unit), from, v});
}

// Counts have no "not given" state, so 0 goes to 1. In a loaded model readPlain has already raised
// them to 1 without a report, which leaves only the upper limit to be noted here.
void clampCount(BoxModel& m, int BoxModel::*field, const char* label, int max, int index, QList<RangeChange>& changes)
{
    int& v = m.*field;
    const int from = v;
    v = std::clamp(v, 1, max);
    if (v != from)
        changes.append({index, QString::fromUtf8(label), QString(), double(from), double(v)});
}

// The wording completes the refusal sentences of loadKvproj, as in "is a number, not a list of
// models".
QString jsonTypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Bool: return QStringLiteral("true or false");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("null");
}

// Must keep the shape openEnvelope looks for: the kind under "type" and the payload under its own
// key.
QJsonObject makeEnvelope(const char* kind, const char* payloadKey, const QJsonValue& payload)
{
    QJsonObject doc;
    doc.insert(QLatin1String("type"), QLatin1String(kind));
    doc.insert(QLatin1String("version"), kFormatVersion);
    doc.insert(QLatin1String(payloadKey), payload);
    return doc;
}

} // namespace

// The list covers plain fields only. A field marked OwnRule needs its own line both here and in
// modelFromJson; the build's count check does not notice if one is left out.
QJsonObject modelToJson(const BoxModel& m)
{
    QJsonObject o;
    boxmodelfields::forEach([&](auto field) {
        if (field.saved == boxmodelfields::Saved::Plain)
            o.insert(QLatin1String(field.key), jsonValue(m.*field.member));
    });
    o.insert(QLatin1String("autoName"), m.autoName);
    // Only when known: a file of a hand-entered model stays as it was.
    if (!m.driverMake.isEmpty() || !m.driverModel.isEmpty()) {
        o.insert(QLatin1String("driverMake"), m.driverMake);
        o.insert(QLatin1String("driverModel"), m.driverModel);
    }
    o.insert(QLatin1String("portWalls"), m.portWalls);
    o.insert(QLatin1String("hpfOrder"), m.hpfOrder);
    o.insert(QLatin1String("color"), m.color.name());
    // The type as its word, and the two flags that older readers go by.
    const int type = int(m.encType);
    // Guards the table index: a code such as 9 is written as "sealed", with both flags false.
    const bool known = type >= 0 && type < kEncTypeCount;
    o.insert(QLatin1String("encType"), QLatin1String(kEncTypeWords[known ? type : 0]));
    // Both bandpass types count as vented, so a reader that knows only the flags takes them for a
    // vented box.
    o.insert(QLatin1String("isVented"), type == 1 || type == 3 || type == 4);
    o.insert(QLatin1String("isInfiniteBaffle"), type == 2);
    return o;
}

BoxModel modelFromJson(const QJsonObject& o)
{
    // Absent or unreadable keys keep the values of a new model.
    BoxModel m;
    boxmodelfields::forEach([&](auto field) {
        if (field.saved == boxmodelfields::Saved::Plain)
            readPlain(o, field, m.*field.member);
    });
    // Unlike a new model, a file without the flag keeps the name it carries.
    m.autoName = readBool(o, "autoName", false);
    // Absent names come back empty, which linkedTo takes as an unknown driver.
    m.driverMake = o.value(QLatin1String("driverMake")).toString();
    m.driverModel = o.value(QLatin1String("driverModel")).toString();
    m.encType = readEncType(o);
    m.portWalls = readPortWalls(o);
    m.hpfOrder = readHpfOrder(o);
    const QString color = o.value(QLatin1String("color")).toString();
    m.color = color.isEmpty() ? QColor() : QColor::fromString(color);
    return m;
}

void bringIntoRange(BoxModel& m, int index, QList<RangeChange>& changes)
{
    for (const FieldRange& r : kDriverRanges)
        clampValue(m, r, index, changes);
    for (const FieldRange& r : kChamberRanges)
        clampValue(m, r, index, changes);
    // A 6th-order bandpass shows its rear QL in a field of 1 to 30; the
    // other types show QL in the vented box's field.
    const bool bp6 = m.encType == EncType::Bandpass6;
    clampValue(m, {&BoxModel::QL, "QL", "", bp6 ? 1.0 : 0.5, bp6 ? 30.0 : 50.0}, index, changes);
    // Every reader takes a shape other than 0 as rectangular; the shape
    // list shows only the two.
    if (m.portShape != PortShape::Round && m.portShape != PortShape::Rectangular) {
        // Recorded before the assignment, while the model still holds the stored code for the
        // "from" value.
        changes.append({index, QStringLiteral("port shape"), QString(), double(m.portShape), 1.0});
        m.portShape = PortShape::Rectangular;
    }
    // A round port's width is its diameter, which has a smaller field.
    const auto widthRange = [](int shape) { return shape == PortShape::Round ? 400.0 : 1000.0; };
    // A width of 500 mm is cut to 400 for a round port and kept for a rectangular one.
    clampValue(m, {&BoxModel::portWidth_mm, "port width", "mm", 10, widthRange(m.portShape)}, index, changes);
    clampValue(m, {&BoxModel::portFrontWidth_mm, "front port width", "mm", 10, widthRange(m.portFrontShape)}, index,
               changes);
    clampCount(m, &BoxModel::numDrivers, "number of drivers", 16, index, changes);
    clampCount(m, &BoxModel::numPorts, "number of ports", 8, index, changes);
    clampCount(m, &BoxModel::numPortsFront, "number of front ports", 8, index, changes);
}

QJsonObject kvboxDocument(const BoxModel& model)
{
    return makeEnvelope("kvbox", "model", modelToJson(model));
}

QJsonObject kvprojDocument(const QList<BoxModel>& models)
{
    QJsonArray array;
    for (const BoxModel& m : models)
        array.append(modelToJson(m));
    return makeEnvelope("kvproj", "models", array);
}

LoadResult loadKvbox(const QByteArray& bytes)
{
    LoadResult result;
    QJsonObject env;
    if (!openEnvelope(bytes, QStringLiteral("kvbox"), QStringLiteral("model"), result, env))
        return result;
    BoxModel m = modelFromJson(env.value(QLatin1String("model")).toObject());
    bringIntoRange(m, 0, result.adjusted);
    result.models.append(m);
    result.ok = true;
    return result;
}

LoadResult loadKvproj(const QByteArray& bytes)
{
    LoadResult result;
    QJsonObject env;
    if (!openEnvelope(bytes, QStringLiteral("kvproj"), QStringLiteral("models"), result, env))
        return result;
    // A refusal keeps what is on screen; only the version was read.
    const auto refuse = [&result](const QString& why) {
        result.error = QStringLiteral("Not a valid .kvproj file: ") + why;
        // openEnvelope has already stored the file's version, so a refusal from here on has to put
        // the default back.
        result.version = 1;
        return result;
    };
    const QJsonValue payload = env.value(QLatin1String("models"));
    if (!payload.isArray())
        return refuse(QStringLiteral("its \"models\" is %1, not a list of models.").arg(jsonTypeName(payload)));
    const QJsonArray array = payload.toArray();
    // Tested before the entries are looked at. The file is well formed, only too long, so it gets
    // its own message instead of the "not valid" prefix.
    if (array.size() > kMaxProjectModels) {
        result.error = QStringLiteral("This project holds %1 models; Korvan loads at most %2 models from one "
                                      "project.")
                           .arg(array.size())
                           .arg(kMaxProjectModels);
        result.version = 1;
        return result;
    }
    // A pass of its own, ahead of any conversion, so one bad entry refuses the whole project with
    // no models or changes half filled in. The message counts entries from 1. An empty list passes
    // and loads as a project without models.
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            return refuse(QStringLiteral("entry %1 of its \"models\" is %2, not a model.")
                              .arg(i + 1)
                              .arg(jsonTypeName(array.at(i))));
    }
    result.models.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        BoxModel m = modelFromJson(array.at(i).toObject());
        // No entry is skipped, so i is also the model's position in result.models, as
        // RangeChange::model requires.
        bringIntoRange(m, int(i), result.adjusted);
        result.models.append(m);
    }
    result.ok = true;
    return result;
}

} // namespace boxmodelio
