#pragma once

#include "ui/selectonclickspinbox.h"

#include <QDoubleSpinBox>

// A decimal field that takes both "," and "." as the decimal separator,
// whatever its locale: the other separator is turned into the locale's one.
class FlexibleDoubleSpinBox : public SelectOnClickSpinBox<QDoubleSpinBox>
{
public:
    explicit FlexibleDoubleSpinBox(QWidget* parent = nullptr);

    // Rewrites `text` in place, so the field shows the converted separator.
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;

private:
    void convertSeparator(QString& text) const;
};
