#include "app/mainwindow.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvan – T/S Parameter Manager"));
    QApplication::setOrganizationName(QStringLiteral("Korvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Korvan.ico")));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // First use of the theme: the names above choose the settings store that
    // keeps the colour mode.
    Theme::instance()->applyToApplication(&app);

    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    QApplication::setFont(font);

    MainWindow window;
    window.show();
    return app.exec();
}
