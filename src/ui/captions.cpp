/*
 * Turns caption text into capitals word by word, leaving units, symbols and words with non-Latin
 * or script letters as written. capitaliseCaption() cuts the text into runs of word characters and
 * copies whatever stands between them unchanged. CaptionStyle applies it at drawing time: text due
 * in an all-capitals font is converted here and then painted in a mixed-case font, while other
 * text goes straight to the base style.
 */
#include "ui/captions.h"

#include <QPainter>
#include <QSet>

namespace {

// Unit words that upper case would turn into other units or nonsense.
const QSet<QString>& unitWords()
{
    // Lookups are case-sensitive and match whole words, so an entry must be spelled exactly as
    // captions write it. A compound such as "kg/s" needs no entry: the slash splits it into "kg"
    // and "s", both listed.
    static const QSet<QString> words = {
        QStringLiteral("mH"),  QStringLiteral("g"),   QStringLiteral("kg"),  QStringLiteral("mg"),
        QStringLiteral("dB"),  QStringLiteral("dBW"), QStringLiteral("Hz"),  QStringLiteral("kHz"),
        QStringLiteral("mm"),  QStringLiteral("cm"),  QStringLiteral("m"),   QStringLiteral("mm²"),
        QStringLiteral("cm²"), QStringLiteral("m²"),  QStringLiteral("cm³"), QStringLiteral("m³"),
        QStringLiteral("ms"),  QStringLiteral("s"),   QStringLiteral("mV"),  QStringLiteral("mA"),
        QStringLiteral("Pa"),  QStringLiteral("hPa"), QStringLiteral("kPa"), QStringLiteral("Tm"),
        QStringLiteral("mΩ"),  QStringLiteral("kΩ"),
    };
    return words;
}

// Thiele/Small symbols: "QTS" or "FS" would not be the quantities the
// user knows.
const QSet<QString>& symbolWords()
{
    static const QSet<QString> words = {
        QStringLiteral("fs"),   QStringLiteral("Fs"),    QStringLiteral("fb"),  QStringLiteral("fc"),
        QStringLiteral("f3"),   QStringLiteral("Qts"),   QStringLiteral("Qes"), QStringLiteral("Qms"),
        QStringLiteral("Qtc"),  QStringLiteral("Vas"),   QStringLiteral("Vb"),  QStringLiteral("Vd"),
        QStringLiteral("Re"),   QStringLiteral("Le"),    QStringLiteral("mms"), QStringLiteral("Znom"),
        QStringLiteral("Fc"),   QStringLiteral("Sd"),    QStringLiteral("Dd"),  QStringLiteral("Mms"),
        QStringLiteral("Cms"),  QStringLiteral("Rms"),   QStringLiteral("Bl"),  QStringLiteral("Xmax"),
        QStringLiteral("Xlim"), QStringLiteral("Xmech"), QStringLiteral("Pe"),  QStringLiteral("Hg"),
        QStringLiteral("Rs"),   QStringLiteral("Zmax"),  QStringLiteral("QL"),
    };
    return words;
}

// Sub- and superscript letters ("Fₛ", "Rₑ") mark a symbol.
bool hasScriptLetter(QStringView word)
{
    // The range also holds subscript digits and signs, so "f₋₃" is kept as well. The ² of "cm²"
    // lies outside it, which is why such units need their entry in unitWords().
    for (QChar c : word) {
        if (c.category() == QChar::Letter_Modifier || (c.unicode() >= 0x2080 && c.unicode() <= 0x209C))
            return true;
    }
    return false;
}

bool isWordChar(QChar c)
{
    // An apostrophe belongs to its word ("driver's" is not "driver" plus "s").
    // Sub- and superscripts (f₋₃, cm²) belong to the word they follow.
    const char16_t u = c.unicode();
    return c.isLetterOrNumber() || u == 0x00B2 || u == 0x00B3 || u == 0x00B9 || (u >= 0x2070 && u <= 0x209C)
           || c == QLatin1Char('\'') || u == 0x2019;
}

// Words with a letter outside the Latin script are symbols (α, Ω, µ).
bool hasNonLatinLetter(QStringView word)
{
    // One such letter keeps the whole word: "µF" stays, where toUpper() would turn µ into a Greek
    // capital that looks like M.
    for (QChar c : word) {
        if (c.isLetter() && c.script() != QChar::Script_Latin)
            return true;
    }
    return false;
}

} // namespace

// For example, "Driver's Vas (cm³)" gives "DRIVER'S Vas (cm³)". Empty text gives an empty string.
QString capitaliseCaption(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordChar(text[i])) {
            out += text[i++];
            continue;
        }
        // The character at i is a word character, so end moves at least one step and the outer
        // loop cannot stall.
        qsizetype end = i;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        const QString word = text.mid(i, end - i);
        const bool keep = unitWords().contains(word) || symbolWords().contains(word) || hasNonLatinLetter(word)
                          || hasScriptLetter(word);
        out += keep ? word : word.toUpper();
        i = end;
    }
    return out;
}

CaptionStyle::CaptionStyle(QStyle* base)
    : QProxyStyle(base)
{ }

void CaptionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                                const QString& text, QPalette::ColorRole textRole) const
{
    if (!painter || painter->font().capitalization() != QFont::AllUppercase) {
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
        return;
    }
    const QFont before = painter->font();
    QFont mixed = before;
    // The capitals are already in the text; left at AllUppercase, the font would raise the kept
    // units and symbols too.
    mixed.setCapitalization(QFont::MixedCase);
    painter->setFont(mixed);
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, capitaliseCaption(text), textRole);
    // The painter belongs to the caller, whose later text still expects the font it had set.
    painter->setFont(before);
}
