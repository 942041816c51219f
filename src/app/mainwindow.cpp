#include "app/mainwindow.h"

#include "ui/prompts.h"
#include "ui/screenfit.h"
#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"
#include "library/driverdetailwidget.h"
#include "library/deletedriver.h"
#include "library/driverlistwidget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QWindow>

namespace {

enum Page { EnclosurePage = 0, DriverListPage = 1, DriverDetailPage = 2, QuickEntryPage = 3, DatasheetPage = 4 };

// A driver read back counts only when it is complete enough to show; the
// database answers an unknown id with a default record, which never is.
bool isFound(const DriverRecord& record)
{
    return !record.make.isEmpty() && !record.model.isEmpty() && record.fs > 0;
}

// Gives the focus to the page's first control in Tab order that takes
// typing. Buttons and tab bars are passed over: left on the sidebar, or on
// a button, the first keys would go nowhere and a space would press it.
void focusFirstField(QWidget* page)
{
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()
            || w->focusProxy() || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w)
            || qobject_cast<QScrollArea*>(w))
            continue;
        w->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    page->setFocus(Qt::ShortcutFocusReason);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Korvan – Thiele/Small Parameter Manager"));
    setMinimumSize(1280, 800);
    resize(1440, 900);
    screenfit::fit(this);

    // The window is built while the database file is checked: the pages
    // built before the first paint do not read it.
    database = new DriverDatabase(QString());
    database->checkFileAhead();
    buildCentralWidget();
    buildSidebar();
    buildShortcuts();
    connect(database->notifier(), &LibraryNotifier::libraryChanged, this, &MainWindow::updateStatusBar);
    if (!database->open()) {
        // No retry: the run goes on with a closed database, which every page
        // and the status texts treat as empty.
        prompts::critical(nullptr, QStringLiteral("Database error"),
                          QStringLiteral("Cannot open driver database:\n") + database->lastError());
    } else if (database->isDamaged()) {
        // Said once here; every refused write says it again.
        prompts::warning(nullptr, QStringLiteral("Database error"),
                         QStringLiteral("The driver database “%1” is damaged.\n\nThe drivers that could still be "
                                        "read are shown and can be exported to CSV, but nothing can be saved or "
                                        "deleted until the file is replaced.")
                             .arg(QDir::toNativeSeparators(database->path())));
    }

    // A timed message clears the bar when it runs out; the database state
    // comes back then.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && !databaseStatus.isEmpty())
            statusBar()->showMessage(databaseStatus);
    });
    updateStatusBar();
    restoreWindowState();
    applyStoredEnvironment();
}

MainWindow::~MainWindow()
{
    database->close();
    // The pages keep a pointer to the database, so it must outlive them.
    delete takeCentralWidget();
    delete database;
}

void MainWindow::buildCentralWidget()
{
    // The window's frame first, then each page built straight into its place:
    // a finished page moved into the window would be polished over again
    // under the application style sheet, widget by widget.
    splitter = new QSplitter(Qt::Horizontal);
    setCentralWidget(splitter);
    pageStack = new QStackedWidget;
    splitter->addWidget(pageStack);

    enclosurePage = new EnclosureWidget(database, pageStack);
    pageStack->addWidget(enclosurePage);
    connect(enclosurePage, &EnclosureWidget::editDriverRequested, this, &MainWindow::onEditRequested);
    pageStack->setCurrentIndex(EnclosurePage);
}

// The start-up paints the enclosure page alone; the other pages are built
// right after that first paint, or before it where a slot needs them first,
// all at once and in their stack order.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!driverListPage && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        // Queued, so it runs once this expose has been painted and flushed.
        QMetaObject::invokeMethod(this, &MainWindow::ensurePages, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ensurePages()
{
    if (driverListPage)
        return;
    driverListPage = new DriverListWidget(database, pageStack);
    pageStack->addWidget(driverListPage);
    connect(driverListPage, &DriverListWidget::driverSelected, this, &MainWindow::showDetail);
    connect(driverListPage, &DriverListWidget::editRequested, this, &MainWindow::onEditRequested);
    connect(driverListPage, &DriverListWidget::useRequested, this, &MainWindow::onUseDriverRequested);

    driverDetailPage = new DriverDetailWidget(pageStack);
    pageStack->addWidget(driverDetailPage);
    connect(driverDetailPage, &DriverDetailWidget::editRequested, this, &MainWindow::onEditRequested);
    connect(driverDetailPage, &DriverDetailWidget::deleteRequested, this, &MainWindow::onDeleteRequested);
    connect(driverDetailPage, &DriverDetailWidget::useRequested, this, &MainWindow::onUseDriverRequested);
    connect(driverDetailPage, &DriverDetailWidget::reopenQuickRequested, this, &MainWindow::reopenAsQuickMeasurement);

    quickEntryPage = new QuickEntryWidget(database, pageStack);
    pageStack->addWidget(quickEntryPage);
    connect(quickEntryPage, &QuickEntryWidget::recordCalculated, this, [this](DriverRecord record) {
        // The result replaces what the datasheet form holds.
        if (!datasheetPage->confirmDiscard())
            return;
        quickEntryPage->markHandedOn();
        onRecordReady(record);
    });

    datasheetPage = new DatasheetEntryWidget(database, pageStack);
    pageStack->addWidget(datasheetPage);
    connect(datasheetPage, &DatasheetEntryWidget::driverSaved, this, &MainWindow::onDriverSaved);

    // The enclosure page's driver chooser waited for the first paint too.
    enclosurePage->refreshDriverList();
}

void MainWindow::buildShortcuts()
{
    const auto add = [this](const QKeySequence& keys, void (MainWindow::*slot)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    const auto native = [](const char* text) {
        return QKeySequence(QString::fromLatin1(text), QKeySequence::NativeText);
    };
    add(native("Ctrl+1"), &MainWindow::showEnclosureModel);
    add(native("Ctrl+2"), &MainWindow::showDatabase);
    add(native("Ctrl+3"), &MainWindow::showQuickMeasurement);
    add(native("Ctrl+4"), &MainWindow::showDatasheetEntry);
    add(native("Ctrl+5"), &MainWindow::launchWizard);
    add(native("Ctrl+,"), &MainWindow::showAdvancedSettings);
    add(QKeySequence(QKeySequence::HelpContents), &MainWindow::showAbout);
}

void MainWindow::updateStatusBar()
{
    const bool open = database->isOpen();
    const int count = open ? database->driverCount() : -1;
    const QString fileName = database->path().section(QLatin1Char('/'), -1);
    // A closed database, or a count that could not be read, must not pass
    // for an empty one.
    const QString state = database->isDamaged()    ? QStringLiteral("damaged, read-only")
                          : database->isReadOnly() ? QStringLiteral("read-only")
                                                   : QString();
    if (!open) {
        sidebarFooter->setText(QStringLiteral("Database not open\n%1").arg(fileName));
        databaseStatus = QStringLiteral("Database not open");
    } else {
        const QString drivers =
            QStringLiteral("%1 driver%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
        sidebarFooter->setText((count < 0 ? QStringLiteral("Database: count unknown") : "Database: " + drivers)
                               + (state.isEmpty() ? QString() : QStringLiteral("\n(%1)").arg(state)) + QLatin1Char('\n')
                               + fileName);
        const QString missing = database->unreadableText();
        databaseStatus = QStringLiteral("Database open%1: %2  (%3)")
                             .arg(state.isEmpty() ? QString() : QStringLiteral(", ") + state, database->path(),
                                  count < 0           ? QStringLiteral("driver count unknown")
                                  : missing.isEmpty() ? drivers
                                                      : drivers + QStringLiteral("; ") + missing);
    }
    statusBar()->showMessage(databaseStatus);
}

void MainWindow::restoreWindowState()
{
    const QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("ui/mainGeometry")).toByteArray());
    if (!settings.value(QStringLiteral("ui/sidebarExpanded"), true).toBool()) {
        sidebarExpanded = false;
        sidebar->setFixedWidth(kCollapsedWidth);
        applySidebarState();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Entry pages not built yet hold nothing to lose.
    const bool entryPagesKept = !quickEntryPage
                                || (quickEntryPage->confirmDiscard() && datasheetPage->confirmDiscard());
    if (!enclosurePage->confirmUnsavedModels() || !entryPagesKept) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(QStringLiteral("ui/mainGeometry"), saveGeometry());
    settings.setValue(QStringLiteral("ui/sidebarExpanded"), sidebarExpanded);
    QMainWindow::closeEvent(event);
}

void MainWindow::showEnclosureModel()
{
    enclosurePage->refreshDriverList();
    pageStack->setCurrentIndex(EnclosurePage);
    focusFirstField(enclosurePage);
}

void MainWindow::showDatabase()
{
    ensurePages();
    driverListPage->refresh();
    pageStack->setCurrentIndex(DriverListPage);
    focusFirstField(driverListPage);
}

void MainWindow::showQuickMeasurement()
{
    ensurePages();
    if (!quickEntryPage->confirmDiscard())
        return;
    quickEntryPage->clear();
    pageStack->setCurrentIndex(QuickEntryPage);
    focusFirstField(quickEntryPage);
}

void MainWindow::showDatasheetEntry()
{
    ensurePages();
    if (!datasheetPage->confirmDiscard())
        return;
    datasheetPage->clear();
    pageStack->setCurrentIndex(DatasheetPage);
    focusFirstField(datasheetPage);
}

void MainWindow::launchWizard()
{
    ensurePages();
    // The wizard's result replaces what the datasheet form holds.
    if (!datasheetPage->confirmDiscard())
        return;
    auto* wizard = new TSWizard(this);
    connect(wizard, &TSWizard::recordReady, this, &MainWindow::onRecordReady);
    wizard->exec();
    wizard->deleteLater();
}

void MainWindow::onRecordReady(DriverRecord record)
{
    ensurePages();
    datasheetPage->loadRecord(record, true);
    pageStack->setCurrentIndex(DatasheetPage);
    // Ready for the keyboard when the wizard closes.
    focusFirstField(datasheetPage);
}

void MainWindow::onUseDriverRequested(int id)
{
    enclosurePage->refreshDriverList();
    enclosurePage->addDriverModel(id);
    pageStack->setCurrentIndex(EnclosurePage);
}

void MainWindow::showDetail(int id)
{
    ensurePages();
    const DriverRecord record = database->loadDriver(id);
    if (!isFound(record))
        return;
    driverDetailPage->loadDriver(record);
    pageStack->setCurrentIndex(DriverDetailPage);
}

void MainWindow::onEditRequested(int id)
{
    ensurePages();
    const DriverRecord record = database->loadDriver(id);
    if (!isFound(record) || !datasheetPage->confirmDiscard())
        return;
    datasheetPage->loadRecord(record);
    pageStack->setCurrentIndex(DatasheetPage);
}

void MainWindow::reopenAsQuickMeasurement(int id)
{
    ensurePages();
    const DriverRecord record = database->loadDriver(id);
    if (!isFound(record) || !quickEntryPage->confirmDiscard())
        return;
    quickEntryPage->loadRecord(record);
    pageStack->setCurrentIndex(QuickEntryPage);
}

void MainWindow::onDeleteRequested(int id)
{
    ensurePages();
    if (!deleteDriverAsking(this, database, id, DeleteQuestion::FromSheet))
        return;
    driverDetailPage->clear();
    pageStack->setCurrentIndex(DriverListPage);
}

void MainWindow::onDriverSaved(int id)
{
    if (id >= 0)
        showDetail(id);
}
