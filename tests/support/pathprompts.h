#pragma once

#include "support/scriptedprompts.h"

// Scripted prompts that also keep the folder or proposed path and the filter
// of every file chooser, in call order, for tests of proposed file names.
class PathPrompts : public ScriptedPrompts
{
public:
    struct FileRequest
    {
        QString caption;
        QString dir;
        QString filter;
    };
    QList<FileRequest> fileRequests;

    QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileRequests.append({caption, dir, filter});
        return ScriptedPrompts::openFileName(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileRequests.append({caption, dir, filter});
        return ScriptedPrompts::saveFileName(parent, caption, dir, filter);
    }
};
