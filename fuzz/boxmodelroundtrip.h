/*
 * Turns a failed save and reload into an abort, which the fuzzer records as a crash, with the
 * reason on stderr. requireReload writes the saved document to text, loads it and hands both model
 * lists to requireSameModels.
 */
#pragma once

// Shared check of the two model-file fuzz targets: a file that loads must
// save and load again to the same saved fields.
#include "sim/boxmodelio.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>

// Compares the JSON of each pair, so fields that modelToJson does not write may differ. The sizes
// are checked first because the loop indexes both lists.
inline void requireSameModels(const QList<BoxModel>& a, const QList<BoxModel>& b)
{
    if (a.size() != b.size()) {
        std::fprintf(stderr, "model count changed on reload: %lld -> %lld\n", qlonglong(a.size()), qlonglong(b.size()));
        std::abort();
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (boxmodelio::modelToJson(a.at(i)) != boxmodelio::modelToJson(b.at(i))) {
            std::fprintf(stderr, "model %lld changed on reload\n", qlonglong(i));
            std::abort();
        }
    }
}

inline void requireReload(const boxmodelio::LoadResult& first, const QJsonObject& saved,
                          boxmodelio::LoadResult (*load)(const QByteArray&))
{
    const boxmodelio::LoadResult again = load(QJsonDocument(saved).toJson(QJsonDocument::Indented));
    // Whatever version the input had, its saved form must load as the current one.
    if (!again.ok || again.version != boxmodelio::kFormatVersion) {
        std::fprintf(stderr, "saved document did not load again: %s\n", qPrintable(again.error));
        std::abort();
    }
    requireSameModels(first.models, again.models);
}
