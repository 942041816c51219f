#pragma once

#include <functional>

class QString;
class QWidget;

// Noticing typed input and asking before it is thrown away. The questions go
// through the prompts interface, with Cancel as the default answer.
namespace unsavedwork {

// Calls `changed` on every change of an input below `root`: decimal and
// whole-number fields, dates, line and text edits, check and radio buttons.
// Changes made by code count too; a caller that fills its own fields
// ignores the calls while it does.
void watchInputs(QWidget* root, const std::function<void()>& changed);

// "Discard" or "Cancel" on `text`; true when the user chose to discard.
bool confirmDiscard(QWidget* parent, const QString& text);

enum class Answer { Save, Discard, Cancel };
// "Save", "Discard" or "Cancel" on `text`; closing the box is a Cancel.
Answer askSave(QWidget* parent, const QString& text);

} // namespace unsavedwork
