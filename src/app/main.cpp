#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setOrganizationName(QStringLiteral("Korvan"));
    QApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QLabel window(QStringLiteral("Korvan – Thiele/Small Parameter Manager"));
    window.setWindowTitle(QStringLiteral("Korvan – Thiele/Small Parameter Manager"));
    window.resize(640, 200);
    window.show();
    return app.exec();
}
