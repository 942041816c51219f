/*
 * Picks the colour for a new model by trying the theme's curve palette in order.
 */
#include "enclosure/modelset.h"

#include "ui/theme.h"

#include <algorithm>

QColor ModelSet::nextColor() const
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const QColor fallback(QStringLiteral("#D97706"));
    const int n = std::max<int>(1, palette.size());
    for (int k = 0; k < n; ++k) {
        const QColor candidate = palette.isEmpty() ? fallback : palette[k % palette.size()];
        const bool used = std::any_of(models.cbegin(), models.cend(),
                                      [&](const BoxModel& m) { return m.color == candidate; });
        if (!used)
            return candidate;
    }
    // Every colour is worn, so they repeat by model count: 8 models on a palette of 6 give 8 % 6,
    // entry 2.
    return palette.isEmpty() ? fallback : palette[models.size() % palette.size()];
}
