#pragma once

#include <QString>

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
// Isolate marks of its own are balanced so none can close the outer one.
QString isolated(const QString& name);

} // namespace displaytext
