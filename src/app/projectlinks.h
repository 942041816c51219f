#pragma once

#include <QString>

// Where users reach the project; shown in the About dialog.
namespace projectlinks {

inline QString donationUrl()
{
    return QStringLiteral("https://korvan.example.org/donate");
}
inline QString donationText()
{
    return QStringLiteral("Donate to Korvan");
}
inline QString feedbackAddress()
{
    return QStringLiteral("feedback@korvan.example.org");
}

} // namespace projectlinks
