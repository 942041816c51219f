#pragma once

#include <QWidget>

// A typical impedance curve with the levels and frequencies the resonance
// step asks for; fixed colours, drawn from the widget size alone.
class ImpedanceDiagram : public QWidget
{
    Q_OBJECT

public:
    explicit ImpedanceDiagram(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
