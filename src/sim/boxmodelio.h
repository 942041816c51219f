#pragma once

#include "sim/boxmodel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace boxmodelio {

// The format version this build writes; readers accept any version.
constexpr int kFormatVersion = 2;

// The most models a project loads: the page recalculates, lists and draws
// every one of them, and keeps to its response times up to this count.
constexpr int kMaxProjectModels = 200;
// The largest model or project file read. A project at the model limit,
// written with long names, is a few hundred kilobytes.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// A loaded value that lay outside what its field on the enclosure page can
// show, and the value it was brought to.
struct RangeChange
{
    int model = 0; // index in LoadResult::models
    QString field; // as the page names it, e.g. "fₛ"
    QString unit;  // e.g. "Hz"; empty for a plain number
    double from = 0.0;
    double to = 0.0;
};

struct LoadResult
{
    bool ok = false;
    QString error;   // reason for refusal, shown to the user as is
    int version = 1; // the file's "version"; only set when the envelope is accepted
    QList<BoxModel> models;
    QList<RangeChange> adjusted; // in model order, then field order
};

// All saved fields plus "isVented" and "isInfiniteBaffle"; results are not written.
QJsonObject modelToJson(const BoxModel& model);

// Lenient: missing or mistyped keys take their defaults, integer codes are
// clamped into range, unknown keys are ignored. Results come back 0.
BoxModel modelFromJson(const QJsonObject& obj);

// Brings every saved value into the range of the field that shows it: above
// the range to its top, below it to its bottom. A value of 0 or less, which
// means "not given", becomes 0. Appends what it changed, with index `model`.
void bringIntoRange(BoxModel& model, int index, QList<RangeChange>& changes);

// {"type": "kvbox", "version": 2, "model": {...}}
QJsonObject kvboxDocument(const BoxModel& model);

// {"type": "kvproj", "version": 2, "models": [...]} in list order.
QJsonObject kvprojDocument(const QList<BoxModel>& models);

// Refuse text that is not JSON or an envelope of another kind, and a project
// whose "models" is not a list of objects or holds more than
// kMaxProjectModels; values are brought into range (bringIntoRange).
LoadResult loadKvbox(const QByteArray& bytes);
LoadResult loadKvproj(const QByteArray& bytes);

} // namespace boxmodelio
