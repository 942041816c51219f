#pragma once

#include "support/scriptedprompts.h"

#include <QtTest>

// The question asked before unsaved work is thrown away: its title, text and
// buttons, with Cancel as the default answer.
inline void verifyUnsavedQuestion(const ScriptedPrompts::Call& call, const QString& text,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Discard | QMessageBox::Cancel)
{
    QCOMPARE(call.kind, QStringLiteral("message"));
    QCOMPARE(call.title, QStringLiteral("Unsaved changes"));
    QCOMPARE(call.text, text);
    QCOMPARE(call.buttons, buttons);
    QCOMPARE(call.defaultButton, QMessageBox::Cancel);
}
