#pragma once

#include "ui/selectonclickspinbox.h"

#include <QDoubleSpinBox>

// A decimal field that takes both "," and "." as the decimal separator,
// whatever its locale: the other separator is turned into the locale's one.
class FlexibleDoubleSpinBox : public SelectOnClickSpinBox<QDoubleSpinBox>
{
public:
    explicit FlexibleDoubleSpinBox(QWidget* parent = nullptr);

    // Holds values to `kept` decimals while showing as many as the field had
    // (its decimals() at the call); the extra ones show only where the value
    // has them. So 0.5065 typed into a three-decimal Q field stays 0.5065,
    // and 0.5 still reads 0.500.
    void keepDecimals(int kept);
    // The decimals the field's usual format shows.
    int shownDecimals() const { return m_shownDecimals < 0 ? decimals() : m_shownDecimals; }

    // Rewrites `text` in place, so the field shows the converted separator.
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private:
    void convertSeparator(QString& text) const;

    int m_shownDecimals = -1; // -1: every decimal is shown
};
