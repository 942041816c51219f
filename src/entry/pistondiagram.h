#pragma once

#include <QWidget>

// Where the piston diameter is measured on a driver cross-section; fixed
// colours, drawn from the widget size alone.
class PistonDiagram : public QWidget
{
    Q_OBJECT

public:
    explicit PistonDiagram(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
