#include "app/startup.h"

#include "ui/captions.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibrary>
#include <QLocale>
#include <QStyleFactory>

namespace {

// libxcb is what Qt's X11 plugin connects through; loading it at run time
// asks the X server the same question without linking X libraries in.
bool x11DisplayAnswers(const QByteArray& display)
{
    QLibrary xcb(QStringLiteral("xcb"), 1);
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return true; // cannot tell; Qt will say
    void* connection = connect(display.constData(), nullptr);
    const bool ok = connection && hasError(connection) == 0;
    if (connection)
        disconnect(connection);
    return ok;
}

} // namespace

QString displayProblem(const QString& program)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform chosen by hand (offscreen, wayland, vnc…) is the user's call.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return QString();
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (platform.isEmpty() && !wayland.isEmpty())
        return QString();
    QString reason;
    if (display.isEmpty())
        reason = QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    else if (!x11DisplayAnswers(display))
        reason =
            QStringLiteral("DISPLAY is \"%1\", but no X server answers there").arg(QString::fromLocal8Bit(display));
    else
        return QString();
    return QStringLiteral("Korvan is a desktop program and no graphical display was found (%1).\n"
                          "Start it from a desktop session, or try: xvfb-run %2\n"
                          "(xvfb-run comes with the xvfb package: apt-get install xvfb)")
        .arg(reason, program);
}

void configureApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    // No display name: the platform would append it to every window title.
    QApplication::setOrganizationName(QStringLiteral("Korvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Korvan.ico")));
    QApplication::setStyle(new CaptionStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // One decimal separator on every screen: results, plot labels, the
    // report and the files all write numbers with a point, so the fields do
    // too, whatever the desktop's locale. A comma typed into a field is
    // still read as the decimal separator.
    QLocale::setDefault(QLocale::c());

    // First use of the theme: the names above choose the settings store that
    // keeps the colour mode.
    Theme::instance()->applyToApplication(&app);

    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    QApplication::setFont(font);
}
