#include "ui/fittingscrollarea.h"

#include <QStyle>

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
