#pragma once

#include <QPen>
#include <QPolygonF>
#include <QRectF>

class QPainter;

// Strokes the polyline through points (pixel coordinates) exactly as one
// QPainterPath would, clipped to clip.
// On a raster device a curve with x ascending is drawn in vertical strips, each
// from the few segments that can reach it (a dashed one with its pattern carried
// on): the rasteriser's cost grows with the height of what it fills at once, and
// a whole curve spans most of the plot.
// A translucent pen on a premultiplied image is blended here from a coverage mask.
void strokeCurve(QPainter& p, const QPolygonF& points, const QPen& pen, const QRectF& clip);
