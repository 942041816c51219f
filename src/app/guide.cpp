#include "app/guide.h"

#include <QFileInfo>

QString findGuide(const QString& appDir)
{
    const QString relative = QString::fromUtf8(kGuideRelativePath);
    // Beside the program (build folder, install); one folder up for a
    // program kept in a bin/ folder of its own.
    for (const QString& candidate :
         {appDir + QLatin1Char('/') + relative, appDir + QStringLiteral("/../") + relative}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QString();
}
