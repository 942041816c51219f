#include "data/driversearch.h"

namespace {

// Separate the three texts of one driver, and the drivers, in the folded
// text; a search holding either takes the general path.
constexpr char16_t kFieldBreak = 0x01;
constexpr char16_t kRowBreak = 0x02;

// SQLite's LIKE folds ASCII letters only.
char16_t fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

QString folded(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (QChar c : text)
        *to++ = fold(c.unicode());
    return out;
}

qsizetype charLength(QStringView s, qsizetype at)
{
    return (at + 1 < s.size() && s[at].isHighSurrogate() && s[at + 1].isLowSurrogate()) ? 2 : 1;
}

// LIKE on folded texts: '%' any run of characters, '_' any one character.
bool like(QStringView pattern, QStringView text)
{
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == u'_') {
            ++p;
            t += charLength(text, t);
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            resume += charLength(text, resume);
            t = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace

void DriverSearch::setDrivers(const QList<DriverSummary>& drivers)
{
    m_drivers = drivers;
    qsizetype size = 0;
    for (const DriverSummary& d : drivers)
        size += d.make.size() + d.model.size() + d.measuredBy.size() + 3;
    m_folded = QString(size, Qt::Uninitialized);
    m_start.clear();
    m_start.reserve(std::size_t(drivers.size()));
    char16_t* const start = reinterpret_cast<char16_t*>(m_folded.data());
    char16_t* to = start;
    auto put = [&to](const QString& text, char16_t end) {
        const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i)
            *to++ = fold(from[i]);
        *to++ = end;
    };
    for (const DriverSummary& d : drivers) {
        m_start.push_back(to - start);
        put(d.make, kFieldBreak);
        put(d.model, kFieldBreak);
        put(d.measuredBy, kRowBreak);
    }
}

std::vector<char> DriverSearch::matches(const QString& search) const
{
    const std::size_t rows = m_start.size();
    if (search.isEmpty())
        return std::vector<char>(rows, 1);
    std::vector<char> hit(rows, 0);
    const QString needle = folded(search);
    const QStringView all(m_folded);
    const bool plain = !needle.contains(QLatin1Char('%')) && !needle.contains(QLatin1Char('_'))
                       && !needle.contains(QChar(kFieldBreak)) && !needle.contains(QChar(kRowBreak));
    if (plain) {
        std::size_t row = 0; // the driver of the last match; matches only move on
        qsizetype from = 0;
        while (from < all.size()) {
            const qsizetype at = all.indexOf(needle, from);
            if (at < 0)
                break;
            while (row + 1 < rows && m_start[row + 1] <= at)
                ++row;
            hit[row] = 1;
            // The rest of this driver's texts need no look.
            from = row + 1 < rows ? m_start[row + 1] : all.size();
        }
        return hit;
    }
    // Each of the driver's three texts on its own, as LIKE takes a column
    // (and a missing measured-by, NULL to SQL, matches nothing).
    const QString pattern = QLatin1Char('%') + needle + QLatin1Char('%');
    for (std::size_t i = 0; i < rows; ++i) {
        const DriverSummary& d = m_drivers.at(qsizetype(i));
        hit[i] = like(pattern, folded(d.make)) || like(pattern, folded(d.model))
                 || (!d.measuredBy.isNull() && like(pattern, folded(d.measuredBy)));
    }
    return hit;
}
