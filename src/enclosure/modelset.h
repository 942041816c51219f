#pragma once

#include "sim/boxmodel.h"

#include <QColor>
#include <QList>

// The enclosure page's models and the one its tabs show, shared by the
// page's parts by pointer; the page owns it.
struct ModelSet
{
    QList<BoxModel> models;
    int current = -1;

    bool hasCurrent() const { return current >= 0 && current < models.size(); }
    // Null when no model is current.
    const BoxModel* currentModel() const { return hasCurrent() ? &models[current] : nullptr; }
    // The first palette colour no model wears yet.
    QColor nextColor() const;
};
