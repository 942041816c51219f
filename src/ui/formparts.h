#pragma once

#include <Qt>

class FlexibleDoubleSpinBox;
class NoScrollSpinBox;
class QFormLayout;
class QLabel;
class QString;
class QWidget;

// The pieces the pages and dialogs build their forms from, so that a caption
// or a number field looks the same wherever it stands.
namespace formparts {

// Whether a number field at its minimum shows the number or "—", the forms'
// sign for a value not given yet.
enum class AtMinimum { Number, Dash };

// A fixed-size number field that leaves the mouse wheel to the page.
NoScrollSpinBox* numberField(double minimum, double maximum, int decimals, double step, const QString& suffix,
                             AtMinimum atMinimum = AtMinimum::Number);
// The same set-up for a field made elsewhere, such as a dialog's field whose
// wheel may change it.
void setUpNumberField(FlexibleDoubleSpinBox* spin, double minimum, double maximum, int decimals, double step,
                      const QString& suffix);

// The label alignment that leaves the style's own in place.
constexpr Qt::Alignment kStyleLabelAlignment = {};
// A form on `owner` (none: the caller places it). A spacing below 0 keeps the
// style's.
QFormLayout* form(QWidget* owner, int spacing, Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter);

// The caption of an entry field.
QLabel* caption(const QString& text);
enum class Lines { One, Wrapped };
// A caption in the look the application style sheet gives form captions.
QLabel* styledCaption(const QString& text, Lines lines = Lines::One);
// A small italic note under a group of fields.
QLabel* note(const QString& text);
// A rich-text hint, hidden until the page has something to say; its space
// stays when hidden, so showing it moves nothing below it.
QLabel* hint();

} // namespace formparts
