/*
 * Turns the other decimal separator into the locale's one before QDoubleSpinBox checks or reads
 * the text.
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
    // This has to run before the base check, which knows only the locale's separator: with a point
    // locale, "2,5" is checked as "2.5".
    convertSeparator(text);
    return QDoubleSpinBox::validate(text, pos);
}

double FlexibleDoubleSpinBox::valueFromText(const QString& text) const
{
    QString copy = text;
    convertSeparator(copy);
    return QDoubleSpinBox::valueFromText(copy);
}
