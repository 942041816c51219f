#pragma once

#include <QWidget>

#include <functional>

class DiagramPainter;

// Sunken panel that paints a section schematic through a stored drawing
// function; without one it shows its background only. Repaints on a theme
// switch, since the drawing takes its colours from the theme.
class DiagramView : public QWidget
{
    Q_OBJECT

public:
    explicit DiagramView(QWidget* parent = nullptr);
    ~DiagramView() override;

    // Takes over fn (and whatever it holds), drops the previous one and
    // repaints; an empty fn leaves the background only.
    void setDraw(std::function<void(DiagramPainter&)> fn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(DiagramPainter&)> drawFn;
};
