#pragma once

#include <QDateEdit>

// A date field that Tab leaves as a whole, like every other field of a form.
// A plain QDateEdit takes Tab to move from year to month to day, so values
// typed while tabbing through a form would land in the date and change it;
// the arrow keys still move between its sections.
class FieldDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
