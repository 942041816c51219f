#include "sim/boxmodelio.h"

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

struct DoubleKey
{
    const char* key;
    double BoxModel::*field;
    double fallback; // taken when the key is absent or not a number
};

const DoubleKey kDoubleKeys[] = {
    {"fs", &BoxModel::fs, 0},
    {"Vas_L", &BoxModel::Vas_L, 0},
    {"Qts", &BoxModel::Qts, 0},
    {"Qes", &BoxModel::Qes, 0},
    {"Qms", &BoxModel::Qms, 0},
    {"Re", &BoxModel::Re, 0},
    {"mms_g", &BoxModel::mms_g, 0},
    {"BL", &BoxModel::BL, 0},
    {"Sd_cm2", &BoxModel::Sd_cm2, 0},
    {"volumeL", &BoxModel::volumeL, 40},
    {"fb", &BoxModel::fb, 35},
    {"QL", &BoxModel::QL, 7},
    {"volumeFront_L", &BoxModel::volumeFront_L, 40},
    {"fbFront", &BoxModel::fbFront, 60},
    {"QLFront", &BoxModel::QLFront, 7},
    {"portFrontWidth_mm", &BoxModel::portFrontWidth_mm, 75},
    {"portFrontHeight_mm", &BoxModel::portFrontHeight_mm, 50},
    {"portFrontWallThick_mm", &BoxModel::portFrontWallThick_mm, 3},
    {"portFrontInsertDepth_mm", &BoxModel::portFrontInsertDepth_mm, 0},
    {"portFrontExtraSurfArea_cm2", &BoxModel::portFrontExtraSurfArea_cm2, 0},
    {"portWidth_mm", &BoxModel::portWidth_mm, 75},
    {"portHeight_mm", &BoxModel::portHeight_mm, 50},
    {"portWallThick_mm", &BoxModel::portWallThick_mm, 3},
    {"portInsertDepth_mm", &BoxModel::portInsertDepth_mm, 0},
    {"portExtraSurfArea_cm2", &BoxModel::portExtraSurfArea_cm2, 0},
    {"xmax_mm", &BoxModel::xmax_mm, 0},
    {"xlim_mm", &BoxModel::xlim_mm, 0},
    {"pe_W", &BoxModel::pe_W, 0},
    {"addedMass_g", &BoxModel::addedMass_g, 0},
    {"hpfFreq", &BoxModel::hpfFreq, 20},
};

// Indexed by the enclosure type code.
const char* const kEncTypeWords[] = {"sealed", "vented", "ib", "bandpass4", "bandpass6"};
constexpr int kEncTypeCount = int(std::size(kEncTypeWords));

// A whole number inside the int range, else the fallback. Checked on the
// double so that 2.5, 1e300 or a 64-bit count never reach an int conversion.
int readInt(const QJsonObject& obj, const char* key, int fallback)
{
    const QJsonValue v = obj.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX)) || d != std::floor(d))
        return fallback;
    return int(d);
}

bool readBool(const QJsonObject& obj, const char* key, bool fallback)
{
    return obj.value(QLatin1String(key)).toBool(fallback);
}

int readEncType(const QJsonObject& obj)
{
    const QLatin1String key("encType");
    if (obj.contains(key)) {
        const QString word = obj.value(key).toString(QStringLiteral("sealed"));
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

int readPortWalls(const QJsonObject& obj)
{
    if (obj.contains(QLatin1String("portWalls")))
        return std::clamp(readInt(obj, "portWalls", 0), 0, 3);
    // Older files only said whether the port shares one wall.
    return readBool(obj, "portSharedWall", false) ? 1 : 0;
}

int readHpfOrder(const QJsonObject& obj)
{
    const int order = readInt(obj, "hpfOrder", 0);
    if (order > 3)
        return 4;
    return order >= 2 ? 2 : 0;
}

bool openEnvelope(const QByteArray& bytes, const QString& kind, const QString& payloadKey, LoadResult& result,
                  QJsonObject& envelope)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("Not valid JSON: ") + parseError.errorString();
        return false;
    }
    envelope = doc.object();
    const QString type = envelope.value(QLatin1String("type")).toString();
    if (type != kind || !envelope.contains(payloadKey)) {
        result.error = QStringLiteral("Not a valid .%1 file.").arg(kind);
        return false;
    }
    result.version = readInt(envelope, "version", 1);
    return true;
}

QJsonObject makeEnvelope(const char* kind, const char* payloadKey, const QJsonValue& payload)
{
    QJsonObject doc;
    doc.insert(QLatin1String("type"), QLatin1String(kind));
    doc.insert(QLatin1String("version"), kFormatVersion);
    doc.insert(QLatin1String(payloadKey), payload);
    return doc;
}

} // namespace

QJsonObject modelToJson(const BoxModel& m)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), m.name);
    o.insert(QLatin1String("autoName"), m.autoName);
    o.insert(QLatin1String("driverId"), m.driverId);
    // Only when known: a file of a hand-entered model stays as it was.
    if (!m.driverMake.isEmpty() || !m.driverModel.isEmpty()) {
        o.insert(QLatin1String("driverMake"), m.driverMake);
        o.insert(QLatin1String("driverModel"), m.driverModel);
    }
    for (const DoubleKey& k : kDoubleKeys)
        o.insert(QLatin1String(k.key), m.*k.field);

    const int type = int(m.encType);
    const bool known = type >= 0 && type < kEncTypeCount;
    o.insert(QLatin1String("encType"), QLatin1String(kEncTypeWords[known ? type : 0]));
    o.insert(QLatin1String("isVented"), type == 1 || type == 3 || type == 4);
    o.insert(QLatin1String("isInfiniteBaffle"), type == 2);

    o.insert(QLatin1String("portFrontShape"), int(m.portFrontShape));
    o.insert(QLatin1String("portFrontWalls"), m.portFrontWalls);
    o.insert(QLatin1String("numPortsFront"), m.numPortsFront);
    o.insert(QLatin1String("portFrontFlare"), int(m.portFrontFlare));
    o.insert(QLatin1String("portShape"), int(m.portShape));
    o.insert(QLatin1String("portWalls"), m.portWalls);
    o.insert(QLatin1String("numPorts"), m.numPorts);
    o.insert(QLatin1String("portFlare"), int(m.portFlare));
    o.insert(QLatin1String("numDrivers"), m.numDrivers);
    o.insert(QLatin1String("mounting"), int(m.mounting));
    o.insert(QLatin1String("wiringMode"), int(m.wiringMode));
    o.insert(QLatin1String("isDVC"), m.isDVC);
    o.insert(QLatin1String("dvcWiring"), int(m.dvcWiring));
    o.insert(QLatin1String("hpfOrder"), m.hpfOrder);
    o.insert(QLatin1String("color"), m.color.name());
    o.insert(QLatin1String("visible"), m.visible);
    return o;
}

BoxModel modelFromJson(const QJsonObject& o)
{
    BoxModel m;
    m.name = o.value(QLatin1String("name")).toString();
    // Unlike a new model, a file without the flag keeps the name it carries.
    m.autoName = readBool(o, "autoName", false);
    m.driverId = readInt(o, "driverId", -1);
    m.driverMake = o.value(QLatin1String("driverMake")).toString();
    m.driverModel = o.value(QLatin1String("driverModel")).toString();
    for (const DoubleKey& k : kDoubleKeys)
        m.*k.field = o.value(QLatin1String(k.key)).toDouble(k.fallback);

    m.encType = readEncType(o);
    m.portFrontShape = readInt(o, "portFrontShape", 0) > 0 ? 1 : 0;
    m.portFrontWalls = std::clamp(readInt(o, "portFrontWalls", 0), 0, 3);
    m.numPortsFront = std::max(readInt(o, "numPortsFront", 1), 1);
    m.portFrontFlare = std::clamp(readInt(o, "portFrontFlare", 0), 0, 2);
    m.portShape = readInt(o, "portShape", 0);
    m.portWalls = readPortWalls(o);
    m.numPorts = std::max(readInt(o, "numPorts", 1), 1);
    m.portFlare = std::clamp(readInt(o, "portFlare", 0), 0, 2);
    m.numDrivers = std::max(readInt(o, "numDrivers", 1), 1);
    m.mounting = readInt(o, "mounting", 0) > 0 ? 1 : 0;
    m.wiringMode = std::clamp(readInt(o, "wiringMode", 0), 0, 2);
    m.isDVC = readBool(o, "isDVC", false);
    m.dvcWiring = readInt(o, "dvcWiring", 0);
    m.hpfOrder = readHpfOrder(o);

    const QString color = o.value(QLatin1String("color")).toString();
    m.color = color.isEmpty() ? QColor() : QColor::fromString(color);
    m.visible = readBool(o, "visible", true);
    return m;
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
    result.models.append(modelFromJson(env.value(QLatin1String("model")).toObject()));
    result.ok = true;
    return result;
}

LoadResult loadKvproj(const QByteArray& bytes)
{
    LoadResult result;
    QJsonObject env;
    if (!openEnvelope(bytes, QStringLiteral("kvproj"), QStringLiteral("models"), result, env))
        return result;
    const QJsonArray array = env.value(QLatin1String("models")).toArray();
    result.models.reserve(array.size());
    for (const QJsonValue& v : array)
        result.models.append(modelFromJson(v.toObject()));
    result.ok = true;
    return result;
}

} // namespace boxmodelio
