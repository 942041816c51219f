#pragma once

#include <QWidget>

// The series-resistor test circuit; fixed colours, drawn from the widget size alone.
class SetupDiagram : public QWidget
{
    Q_OBJECT

public:
    explicit SetupDiagram(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
