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
    v = std::clamp(readInt(o, f.key, v), f.least, f.most);
}
void readPlain(const QJsonObject& o, const boxmodelfields::Field<double>& f, double& v)
{
    v = o.value(QLatin1String(f.key)).toDouble(v);
}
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
    boxmodelfields::forEach([&](auto field) {
        if (field.saved != boxmodelfields::Saved::Never)
            o.insert(QLatin1String(field.key), jsonValue(m.*field.member));
    });
    // The type as its word, and the two flags that older readers go by.
    const int type = int(m.encType);
    const bool known = type >= 0 && type < kEncTypeCount;
    o.insert(QLatin1String("encType"), QLatin1String(kEncTypeWords[known ? type : 0]));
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
    m.encType = readEncType(o);
    m.portWalls = readPortWalls(o);
    m.hpfOrder = readHpfOrder(o);
    const QString color = o.value(QLatin1String("color")).toString();
    m.color = color.isEmpty() ? QColor() : QColor::fromString(color);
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
