#pragma once

#include <QProxyStyle>
#include <QString>

// A caption in capitals as the program shows it: every word upper-cased, but
// units ("mH", "dB", "Hz", "mm"), symbols ("Qts", "fₛ") and Greek letters
// keep their case, since "MH" or "MM" would name other units.
QString capitaliseCaption(const QString& text);

// The style sheet marks captions with "text-transform: uppercase", which Qt
// turns into an all-capitals font; this style draws such text through
// capitaliseCaption() instead, so every caption keeps its units whatever
// widget draws it.
class CaptionStyle : public QProxyStyle
{
public:
    explicit CaptionStyle(QStyle* base = nullptr);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};
