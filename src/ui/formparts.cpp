/*
 * Builds the labels, number fields and form layouts that pages and dialogs share. Each builder
 * returns a new object, and those that take no owner leave it without a parent, so the caller has
 * to place it in a layout or widget that takes it over.
 */
#include "ui/formparts.h"

#include "ui/noscrollspinbox.h"
#include "ui/theme.h"

#include <QFormLayout>
#include <QLabel>

namespace formparts {

NoScrollSpinBox* numberField(double minimum, double maximum, int decimals, double step, const QString& suffix,
                             AtMinimum atMinimum)
{
    auto* spin = new NoScrollSpinBox;
    setUpNumberField(spin, minimum, maximum, decimals, step, suffix);
    // The dash is only a display text: value() still returns the minimum, so code reading the
    // field must treat that number as "not given".
    if (atMinimum == AtMinimum::Dash)
        spin->setSpecialValueText(QStringLiteral("—"));
    return spin;
}

void setUpNumberField(FlexibleDoubleSpinBox* spin, double minimum, double maximum, int decimals, double step,
                      const QString& suffix)
{
    // Decimals first: a value set later is then rounded to what the field shows.
    spin->setDecimals(decimals);
    // Qt rounds the bounds to the decimals in force. At a spin box's default of two, a minimum of
    // 0.001 would become 0, so this too must follow setDecimals().
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFormLayout* form(QWidget* owner, int spacing, Qt::Alignment labelAlignment)
{
    auto* layout = new QFormLayout(owner);
    if (labelAlignment != kStyleLabelAlignment)
        layout->setLabelAlignment(labelAlignment);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(themed(QStringLiteral("color:%text2%; background:transparent;")));
    return label;
}

QLabel* styledCaption(const QString& text, Lines lines)
{
    auto* label = new QLabel(text);
    // The application style sheet finds the label by this name; a change here must be made there
    // as well.
    label->setObjectName(QStringLiteral("FormCaption"));
    label->setWordWrap(lines == Lines::Wrapped);
    return label;
}

QLabel* note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt; font-style:italic;")));
    return label;
}

QLabel* hint()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(themed(QStringLiteral("QLabel { background:%panel%; border-left:4px solid %accentLt%; "
                                               "padding:6px 10px; border-radius:3px; color:%accent%; }")));
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    // An explicit hide() keeps the label hidden when its parent is shown later.
    label->hide();
    return label;
}

} // namespace formparts
