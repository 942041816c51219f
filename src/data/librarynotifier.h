#pragma once

#include <QObject>

// The one notice that the driver library changed. The database sends it after
// every write that went through (a save, a delete, an import), and every page
// that shows drivers listens and refreshes itself, so no caller has to know
// which pages to refresh.
class LibraryNotifier : public QObject
{
    Q_OBJECT

signals:
    void libraryChanged();
};
