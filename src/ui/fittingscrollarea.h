#pragma once

#include <QScrollArea>

// The scrolling part of a dialog or page: as large as its content wants
// where there is room (a plain QScrollArea asks for a fixed, smaller size),
// scrolling where the window had to shrink.
class FittingScrollArea : public QScrollArea
{
public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int extraWidth() const;
};
