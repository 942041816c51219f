#pragma once

#include "sim/boxmodel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace boxmodelio {

// The format version this build writes; readers accept any version.
constexpr int kFormatVersion = 2;

struct LoadResult
{
    bool ok = false;
    QString error;   // reason for refusal, shown to the user as is
    int version = 1; // the file's "version"; only set when the envelope is accepted
    QList<BoxModel> models;
};

// All saved fields plus "isVented" and "isInfiniteBaffle"; results are not written.
QJsonObject modelToJson(const BoxModel& model);

// Lenient: missing or mistyped keys take their defaults, integer codes are
// clamped into range, unknown keys are ignored. Results come back 0.
BoxModel modelFromJson(const QJsonObject& obj);

// {"type": "kvbox", "version": 2, "model": {...}}
QJsonObject kvboxDocument(const BoxModel& model);

// {"type": "kvproj", "version": 2, "models": [...]} in list order.
QJsonObject kvprojDocument(const QList<BoxModel>& models);

// Refuse only text that is not JSON or an envelope of another kind.
LoadResult loadKvbox(const QByteArray& bytes);
LoadResult loadKvproj(const QByteArray& bytes);

} // namespace boxmodelio
