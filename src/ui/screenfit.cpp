#include "ui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The window manager's title bar and borders, unknown before the window is
// first shown: room for a usual title bar.
constexpr QMargins kFrameAllowance{0, 32, 0, 0};
constexpr QSize kSmallestScreen{1280, 720};

} // namespace

namespace screenfit {

QSize room(const QRect& screen, const QRect& available)
{
    if (screen.width() < kSmallestScreen.width() || screen.height() < kSmallestScreen.height())
        return {};
    return available.marginsRemoved(kFrameAllowance).size();
}

void fit(QWidget* window, const QRect& screen, const QRect& available)
{
    const QSize bound = room(screen, available);
    if (!bound.isValid())
        return;
    // The style sheet's fonts and paddings count in the size hint.
    window->ensurePolished();
    window->setMinimumSize(window->minimumSize().boundedTo(bound));
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    if (wanted.isValid() && (wanted.width() > bound.width() || wanted.height() > bound.height()))
        window->resize(wanted.boundedTo(bound));
}

void fit(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        fit(window, screen->geometry(), screen->availableGeometry());
}

} // namespace screenfit
