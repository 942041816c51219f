/*
 * Accepts either decimal separator by rewriting typed text to the locale's one before
 * QDoubleSpinBox checks or converts it, and trims surplus trailing zeros from shown values once
 * keepDecimals() has raised the precision.
 */
#include "ui/flexibledoublespinbox.h"

#include <QLocale>

FlexibleDoubleSpinBox::FlexibleDoubleSpinBox(QWidget* parent)
    : SelectOnClickSpinBox<QDoubleSpinBox>(parent)
{ }

void FlexibleDoubleSpinBox::convertSeparator(QString& text) const
{
    const QString point = locale().decimalPoint();
    const QString other = point == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    text.replace(other, point);
}

QValidator::State FlexibleDoubleSpinBox::validate(QString& text, int& pos) const
{
    convertSeparator(text);
    return QDoubleSpinBox::validate(text, pos);
}

double FlexibleDoubleSpinBox::valueFromText(const QString& text) const
{
    QString copy = text;
    convertSeparator(copy);
    return QDoubleSpinBox::valueFromText(copy);
}

void FlexibleDoubleSpinBox::keepDecimals(int kept)
{
    if (kept <= decimals())
        return;
    // Read before setDecimals() overwrites decimals(); textFromValue() trims back to this count.
    m_shownDecimals = decimals();
    setDecimals(kept);
}

QString FlexibleDoubleSpinBox::textFromValue(double value) const
{
    QString text = QDoubleSpinBox::textFromValue(value);
    if (m_shownDecimals < 0)
        return text;
    const qsizetype point = text.indexOf(locale().decimalPoint());
    if (point < 0)
        return text;
    // Only zeros beyond the shown decimals go; the digits of the value stay.
    qsizetype end = text.size();
    // With three decimals shown and four kept, "0.5000" loses one zero and "0.5065" none.
    while (end > point + 1 + m_shownDecimals && text.at(end - 1) == QLatin1Char('0'))
        --end;
    // With no decimals shown, "12.00" has shrunk to "12." here, so the bare separator goes too.
    if (m_shownDecimals == 0 && end == point + 1)
        --end;
    text.truncate(end);
    return text;
}
