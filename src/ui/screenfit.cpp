#include "ui/screenfit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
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

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab and a page's first focus go to the fields, not to the frame.
    setFocusPolicy(Qt::NoFocus);
    setWidget(content);
}

// Both hints keep room for the vertical scroll bar, so a window shrunk in
// height scrolls up and down only and never cuts the content's right edge.
int FittingScrollArea::extraWidth() const
{
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize FittingScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return {content.width() + extraWidth(), content.height() + 2 * frameWidth()};
}

QSize FittingScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    return {widget()->minimumSizeHint().width() + extraWidth(), QScrollArea::minimumSizeHint().height()};
}
