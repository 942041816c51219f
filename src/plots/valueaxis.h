#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// A linear value axis of the magnitude plots: bottom, top and the spacing of
// its labelled grid lines.
struct ValueAxis
{
    double bottom = 0.0;
    double top = 1.0;
    double step = 1.0;

    // Leading digit of s rounded up to a whole number (1 to 10), not to 1, 2, 5.
    static double niceStep(double s);
    // From 0 to the nice-step multiple at or above t (t > 0).
    static ValueAxis fromZero(double t);
    // The fixed bounds as given, with the nice step of a fifth of the span.
    // A span that is not positive cannot be stepped; valid() is then false.
    static ValueAxis fixed(double lo, double hi);

    enum class Whole { Round, Truncate };

    bool valid() const;
    // bottom, bottom + step, … up to top + tolerance; empty when not valid.
    QList<double> ticks(double tolerance) const;
    // One decimal for steps below 1, else a whole number.
    QString label(double v, Whole whole = Whole::Round) const;
    double y(double v, const QRectF& r) const
    {
        return r.y() + (top - v) * r.height() / (top - bottom);
    }
};

// The dB axis of the level plots: whole 5 dB steps around the data.
struct DbAxis
{
    double bottom = 65.0;
    double top = 105.0;

    // Fixed when both bounds are given, else 3 dB of headroom on either side
    // of minDb..maxDb rounded out to 5 dB and at least 10 dB tall.
    static DbAxis fromRange(double minDb, double maxDb, const std::optional<double>& lo,
                            const std::optional<double>& hi);
    bool valid() const;
    QList<double> ticks() const;
    double y(double v, const QRectF& r) const
    {
        return r.y() + (top - v) * r.height() / (top - bottom);
    }
};
