#pragma once

#include <QString>

class QLineEdit;
class QTextEdit;

// Stored text as pages show it. A file can hold a field of any length and any
// characters, but a label laid out over megabytes freezes the window, and a
// right-to-left override in one name turns the text after it around. Only
// what is shown changes; the stored, saved and exported text stays whole.
namespace displaytext {

// Shorter previews for names shown on one line, longer ones for notes.
constexpr qsizetype kNameChars = 300;
constexpr qsizetype kNotesChars = 20000;
constexpr qsizetype kNotesLines = 400;

// `text` when it has at most `maxChars` characters and `maxLines` lines
// (no line limit when negative); otherwise its start, cut there, followed by
// a note that says so and how long the whole text is.
QString preview(const QString& text, qsizetype maxChars, qsizetype maxLines = -1);

// `name` as one bidirectional isolate (FSI … PDI), for joining with other
// text into one line: an override or embedding inside it ends with it.
// Isolate marks of its own are balanced so none can close the outer one. A
// name wholly left to right comes back as it is: isolating it changes nothing.
QString isolated(const QString& name);

// A name joined into a line of other text: its bounded preview, isolated.
QString shownName(const QString& name);

// Stored text put into a form's editor. A line edit cuts what it holds at
// 32767 characters and a text edit freezes on megabytes, so for longer text
// the editor shows a read-only, marked preview and the call returns true: the
// form then saves the text it was given, never the editor's. Short text is
// editable as usual.
bool fillEditor(QLineEdit* editor, const QString& text);
bool fillEditor(QTextEdit* editor, const QString& text);

} // namespace displaytext
