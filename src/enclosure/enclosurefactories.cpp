/*
 * Builds the captions, rules, forms, number fields and scroll areas of the enclosure page, and
 * writes into its fields without setting off their signals. The widgets made here with new have no
 * parent, so the caller must put them into a layout or a parent that takes ownership. The muted
 * setters leave dependent views untouched, so a caller refreshes those itself.
 */
#include "enclosure/enclosurefactories.h"

#include "ui/flexibledoublespinbox.h"
#include "ui/formparts.h"
#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "ui/wheelwhenfocusedspinbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace encui {

QLabel* mkTitle(const QString& text, const char* style)
{
    auto* label = new QLabel(text);
    // Placeholders such as %accent% mean nothing to Qt, so the text goes through themed() first.
    label->setStyleSheet(themed(QString::fromLatin1(style)));
    return label;
}

QFrame* mkSeparator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(themed(QStringLiteral("color:%border%; background:%border%; max-height:1px;")));
    return line;
}

// The page's makers are the shared form pieces, with the page's own
// defaults: forms without margins, fields of a fixed size.
QFormLayout* mkForm(int spacing)
{
    QFormLayout* form = formparts::form(nullptr, spacing);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

QLabel* mkFormLabel(const QString& text)
{
    return formparts::styledCaption(text);
}

QDoubleSpinBox* mkParamSpin(double min, double max, int decimals, double step, const QString& suffix)
{
    return formparts::numberField(min, max, decimals, step, suffix);
}

QDoubleSpinBox* mkWheelSpin(double min, double max, int decimals, double step, const QString& suffix)
{
    auto* spin = new WheelWhenFocusedSpinBox;
    formparts::setUpNumberField(spin, min, max, decimals, step, suffix);
    return spin;
}

void keepDecimals(QDoubleSpinBox* spin, int kept)
{
    // A null pointer or a field of another class fails the cast and is left as it is.
    if (auto* flexible = dynamic_cast<FlexibleDoubleSpinBox*>(spin))
        flexible->keepDecimals(kept);
}

QScrollArea* mkScroll(QWidget* panel)
{
    auto* scroll = new QScrollArea;
    // The scroll area takes ownership of the panel and deletes it with itself.
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

void setMuted(QDoubleSpinBox* spin, double value)
{
    // Blocks until the function returns, then restores the earlier state, so a spin box the caller
    // had already blocked stays blocked.
    const QSignalBlocker blocker(spin);
    // The range still applies: 150 written to a field of 0 to 100 silently becomes 100.
    spin->setValue(value);
}

void setMuted(QSpinBox* spin, int value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

void setMuted(QComboBox* combo, int row)
{
    // A row of -1 clears the selection, equally without a signal.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(row);
}

// The tab widget moves off a disabled current tab by itself in most cases;
// where it does not, the first tab takes over.
void setTabShown(QTabWidget* tabs, int index, bool enabled)
{
    tabs->setTabEnabled(index, enabled);
    // Tested after disabling, so a tab Qt has already moved to is kept.
    if (!enabled && tabs->currentIndex() == index)
        tabs->setCurrentIndex(0);
}

} // namespace encui
