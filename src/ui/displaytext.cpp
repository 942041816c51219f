#include "ui/displaytext.h"

namespace displaytext {

namespace {

constexpr QChar kFsi(0x2068);
constexpr QChar kPdi(0x2069);

bool isIsolateStart(QChar c)
{
    // LRI, RLI and FSI.
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

} // namespace

QString preview(const QString& text, qsizetype maxChars, qsizetype maxLines)
{
    qsizetype cut = text.size() > maxChars ? maxChars : -1;
    if (maxLines >= 0) {
        qsizetype from = 0;
        for (qsizetype line = 0; line < maxLines && from >= 0; ++line) {
            from = text.indexOf(QLatin1Char('\n'), from);
            if (from >= 0)
                ++from;
        }
        // `from` is past the last allowed line's end: anything after it is too much.
        if (from > 0 && from < text.size() && (cut < 0 || from - 1 < cut))
            cut = from - 1;
    }
    if (cut < 0)
        return text;
    // Never split a surrogate pair: half a character shows as a box.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut)
         + QStringLiteral(" … [preview cut here: the whole text has %1 characters]").arg(text.size());
}

QString isolated(const QString& name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += kFsi;
    int open = 0;
    for (QChar c : name) {
        if (isIsolateStart(c)) {
            ++open;
        } else if (c == kPdi) {
            // A stray PDI would close the outer isolate.
            if (open == 0)
                continue;
            --open;
        }
        out += c;
    }
    out += QString(open, kPdi);
    out += kPdi;
    return out;
}

} // namespace displaytext
