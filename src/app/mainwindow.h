#pragma once

#include "data/driverrecord.h"

#include <QList>
#include <QMainWindow>

class DatasheetEntryWidget;
class DriverDatabase;
class DriverDetailWidget;
class DriverListWidget;
class EnclosureWidget;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QuickEntryWidget;

// The program's one window: owns the driver database of the run, holds the
// five pages in a stack and is the only place where the pages meet; every
// signal that crosses pages is routed here.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    // Asks first about unsaved models and typed values (Cancel keeps the
    // window open), then stores the window geometry and the sidebar state.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void showDatabase();
    void showDetail(int id);
    void showQuickMeasurement();
    void showDatasheetEntry();
    void showEnclosureModel();
    void launchWizard();
    void onRecordReady(DriverRecord record);
    void onDriverSaved(int id);
    void onEditRequested(int id);
    void onDeleteRequested(int id);
    void showAbout();
    void onUseDriverRequested(int id);
    void showAdvancedSettings();

private:
    struct NavEntry
    {
        QPushButton* button = nullptr;
        QString icon;  // key for the painted icon
        QString label; // text in the expanded sidebar
    };

    static constexpr int kExpandedWidth = 210;
    static constexpr int kCollapsedWidth = 48;

    void buildCentralWidget();
    void ensurePages();
    void buildSidebar();
    void buildShortcuts();
    void updateStatusBar();
    void restoreWindowState();
    // Hands the stored air conditions and plot ranges to the enclosure page.
    void applyStoredEnvironment();

    void applySidebarState();
    void restyleSidebar();
    void toggleSidebar();
    void updateActiveNav();
    void openGuide();
    void reopenAsQuickMeasurement(int id);

    DriverDatabase* database = nullptr;
    QStackedWidget* pageStack = nullptr;
    DriverListWidget* driverListPage = nullptr;
    DriverDetailWidget* driverDetailPage = nullptr;
    QuickEntryWidget* quickEntryPage = nullptr;
    DatasheetEntryWidget* datasheetPage = nullptr;
    EnclosureWidget* enclosurePage = nullptr;
    QLabel* sidebarFooter = nullptr;
    QString databaseStatus; // the status bar's permanent text
    QSplitter* splitter = nullptr;
    QWidget* sidebar = nullptr;
    QPushButton* titleButton = nullptr;
    QLabel* wordmark = nullptr;
    QLabel* sidebarSubtitle = nullptr;
    bool sidebarExpanded = true;
    QList<NavEntry> navEntries;
};
