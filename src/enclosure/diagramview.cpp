/*
 * Keeps a drawing callback and runs it on a new DiagramPainter at each paint, so the callback must
 * not hold on to the painter it is given.
 */
#include "enclosure/diagramview.h"

#include "ui/theme.h"
#include "enclosure/diagrampainter.h"

#include <QPainter>

#include <utility>

DiagramView::DiagramView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent fills every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(Theme::instance(), &Theme::themeChanged, this, qOverload<>(&QWidget::update));
}

DiagramView::~DiagramView() = default;

void DiagramView::setDraw(std::function<void(DiagramPainter&)> fn)
{
    drawFn = std::move(fn);
    update();
}

void DiagramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::instance()->sunkenBg());
    // Calling an empty std::function would throw.
    if (!drawFn)
        return;
    // A margin of 10 on each side: a 200 by 120 widget leaves 180 by 100.
    DiagramPainter p(painter, QRectF(10, 10, width() - 20, height() - 20));
    drawFn(p);
}
