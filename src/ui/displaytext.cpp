/*
 * Prepares stored text for display by bounding its length and containing its writing direction.
 * preview() cuts, isolated() wraps a name in direction marks, and shownName() does both in that
 * order. The two fillEditor() overloads choose between the whole editable text and a read-only
 * preview, and tell the caller which one it got.
 */
#include "ui/displaytext.h"

#include <QLineEdit>
#include <QTextEdit>

namespace displaytext {

namespace {

constexpr QChar kFsi(0x2068);
constexpr QChar kPdi(0x2069);

bool isIsolateStart(QChar c)
{
    // LRI, RLI and FSI.
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

// Right-to-left letters and numbers, and every explicit direction mark.
bool affectsDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return true;
    default: return false;
    }
}

bool whollyLeftToRight(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // Some right-to-left scripts lie beyond U+FFFF, so a surrogate pair is joined before its
        // direction is looked up. A lone surrogate is tested as it stands.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (affectsDirection(c))
            return false;
    }
    return true;
}

// A line edit's own limit; the notes editor lays out its preview length quickly.
constexpr qsizetype kLineEditChars = 32767;

QString keptToolTip(const QString& text)
{
    return QStringLiteral("Too long to edit here (%1 characters): saving keeps the stored text unchanged.")
        .arg(text.size());
}

} // namespace

QString preview(const QString& text, qsizetype maxChars, qsizetype maxLines)
{
    // A cut of -1 means that the text fits; the line limit below can only move the cut forward.
    qsizetype cut = text.size() > maxChars ? maxChars : -1;
    if (maxLines >= 0) {
        qsizetype from = 0;
        // With two lines allowed, "a\nb\nc" leaves `from` at 4 and the cut at 3, which keeps
        // "a\nb". A text that merely ends with the last allowed newline is not cut.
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
    return text.left(cut) + QStringLiteral(" … [preview cut here: the whole text has %1 characters]").arg(text.size());
}

QString isolated(const QString& name)
{
    if (whollyLeftToRight(name))
        return name;
    QString out;
    out.reserve(name.size() + 2);
    out += kFsi;
    // Counts the name's own isolates that are still open. Those left at the end get their PDI
    // before the outer one, so a name with one unclosed RLI ends in two PDIs.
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

QString shownName(const QString& name)
{
    // The cut comes first because it may drop a closing mark, which isolated() then replaces. The
    // other way round, the outer PDI itself could be cut off.
    return isolated(preview(name, kNameChars));
}

bool fillEditor(QLineEdit* editor, const QString& text)
{
    const bool tooLong = text.size() > kLineEditChars;
    // Read-only state and tool tip are set in both cases, so an editor filled again with short
    // text becomes editable and loses the old tip.
    editor->setReadOnly(tooLong);
    editor->setToolTip(tooLong ? keptToolTip(text) : QString());
    editor->setText(tooLong ? preview(text, kNameChars) : text);
    return tooLong;
}

bool fillEditor(QTextEdit* editor, const QString& text)
{
    // Only the character count decides. A short text with more than kNotesLines lines is shown
    // whole and stays editable.
    const bool tooLong = text.size() > kNotesChars;
    editor->setReadOnly(tooLong);
    editor->setToolTip(tooLong ? keptToolTip(text) : QString());
    editor->setPlainText(tooLong ? preview(text, kNotesChars, kNotesLines) : text);
    return tooLong;
}

} // namespace displaytext
