#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

// Gives one test program a home folder of its own, so that test programs run
// in parallel never share, and clear, one settings store or driver database.
// Create it before the first settings or database use (a member of the test
// object does).
class PrivateHome
{
public:
    PrivateHome()
    {
        qputenv("HOME", dir.path().toLocal8Bit());
        // The settings store caches its folder on first use; point it here
        // in case something read settings before this object existed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    }

private:
    QTemporaryDir dir;
};
