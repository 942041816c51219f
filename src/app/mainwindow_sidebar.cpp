/*
 * Builds the navigation column at the left of the window and keeps its look in step with the
 * current page, the theme and the expanded or collapsed state. buildSidebar creates the widgets
 * and records each navigation button in navEntries; it needs pageStack and splitter to exist
 * already. A theme change runs restyleSidebar, which renews colours and icons and ends in
 * applySidebarState, where everything that depends on the width is set. toggleSidebar flips
 * sidebarExpanded, animates the width and calls applySidebarState alone. A page change runs
 * updateActiveNav, which finds the checked entry from the stack index and the order of navEntries.
 */
#include "app/mainwindow.h"

#include "app/guide.h"
#include "ui/prompts.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace {

// One navigation icon, painted in one colour at 18 × 18 logical units.
QPixmap navPixmap(const QString& key, const QColor& color)
{
    // 36 device pixels at a ratio of 2 make 18 logical units, so the coordinates below run from 0
    // to 18 with the centre at 9, 9.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap holds undefined pixels, so it is cleared before the painter starts on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Fills in the pen colour and then takes the brush away again, so that shapes drawn afterwards
    // stay outlines. The pen still strokes the edge: a dot of 1.8 comes out about 1.8 + 1.5 = 3.3
    // units wide.
    const auto dot = [&](const QRectF& r) {
        p.setBrush(color);
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
    };
    // Turns a centre and a diameter into the rectangle drawEllipse wants: 9, 9.7 and 6 give a 6 ×
    // 6 square with its corner at 6, 6.7.
    const auto circle = [](double cx, double cy, double d) { return QRectF(cx - d / 2, cy - d / 2, d, d); };

    // The keys must match those passed to addEntry in buildSidebar. A key that fits no branch
    // gives a fully transparent icon, without an error.
    if (key == QLatin1String("box")) {
        p.drawRoundedRect(QRectF(3, 3, 12, 12), 1.5, 1.5);
        p.drawEllipse(circle(9, 9.7, 6));
        dot(circle(9, 9.7, 1.8));
    } else if (key == QLatin1String("db")) {
        p.drawEllipse(QRectF(4, 2.5, 10, 4));
        p.drawLine(QPointF(4, 4.5), QPointF(4, 13.5));
        p.drawLine(QPointF(14, 4.5), QPointF(14, 13.5));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 180° and sweeping 180° draws the lower half of the ellipse, the front rim of the
        // cylinder.
        p.drawArc(QRectF(4, 11.5, 10, 4), 180 * 16, 180 * 16);
        p.drawArc(QRectF(4, 7, 10, 4), 180 * 16, 180 * 16);
    } else if (key == QLatin1String("pencil")) {
        p.drawLine(QPointF(5, 13), QPointF(11.6, 6.4));
        p.drawLine(QPointF(7, 15), QPointF(13.6, 8.4));
        p.drawLine(QPointF(11.6, 6.4), QPointF(13.6, 8.4));
        p.drawLine(QPointF(5, 13), QPointF(4.2, 15.8));
        p.drawLine(QPointF(4.2, 15.8), QPointF(7, 15));
    } else if (key == QLatin1String("gear")) {
        p.drawEllipse(QRectF(5.4, 5.4, 7.2, 7.2));
        dot(QRectF(7.8, 7.8, 2.4, 2.4));
        for (int k = 0; k < 8; ++k) {
            // Eight teeth, 45° apart, each from radius 4.4 to 6.2 and so clear of the ring at
            // radius 3.6. For k = 0 the line runs from 13.4, 9 to 15.2, 9.
            const double a = qDegreesToRadians(k * 45.0);
            p.drawLine(QPointF(9 + 4.4 * qCos(a), 9 + 4.4 * qSin(a)), QPointF(9 + 6.2 * qCos(a), 9 + 6.2 * qSin(a)));
        }
    } else if (key == QLatin1String("book")) {
        p.drawLine(QPointF(9, 4.8), QPointF(9, 13.4));
        QPainterPath pages;
        pages.moveTo(9, 4.8);
        pages.cubicTo(7.2, 3.5, 4.8, 3.5, 3.2, 4.5);
        pages.lineTo(3.2, 12.4);
        pages.cubicTo(4.8, 11.5, 7.2, 11.5, 9, 13.4);
        // Starts a second, separate outline for the right page. It mirrors the left one about x =
        // 9 (7.2 becomes 10.8, 3.2 becomes 14.8), so a change to one side needs its counterpart on
        // the other.
        pages.moveTo(9, 4.8);
        pages.cubicTo(10.8, 3.5, 13.2, 3.5, 14.8, 4.5);
        pages.lineTo(14.8, 12.4);
        pages.cubicTo(13.2, 11.5, 10.8, 11.5, 9, 13.4);
        p.drawPath(pages);
    } else if (key == QLatin1String("info")) {
        p.drawEllipse(QRectF(2.7, 2.7, 12.6, 12.6));
        dot(QRectF(8.1, 5, 1.8, 1.8));
        p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(9, 8.3), QPointF(9, 12.4));
    }
    return pixmap;
}

// The line is returned without a parent and gets one when it is added to the sidebar's layout. Its
// colour comes later from restyleSidebar, which looks it up by this object name.
QFrame* makeSeparator()
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("sidebarSep"));
    // Drawn by its style-sheet background alone: with the horizontal-line
    // shape the style sheet sizes the frame to three pixels, not a hairline.
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    return line;
}

} // namespace

// Expects the page area to be in the splitter already, since the stretch and collapse settings at
// the end address it as index 1.
void MainWindow::buildSidebar()
{
    sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    // Without it the #sidebar background rule would not paint a plain QWidget.
    sidebar->setAttribute(Qt::WA_StyledBackground, true);
    sidebar->setFixedWidth(kExpandedWidth);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleButton = new QPushButton;
    titleButton->setFlat(true);
    titleButton->setCursor(Qt::PointingHandCursor);
    wordmark = new QLabel;
    wordmark->setObjectName(QStringLiteral("appTitleInner"));
    wordmark->setTextFormat(Qt::RichText);
    // Lets the mouse reach the button underneath, so that the whole title area reacts to hovering
    // and clicks.
    wordmark->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Its colours are in its text, so the sheet is the same in both themes.
    wordmark->setStyleSheet(
        QStringLiteral("background:transparent; font-size:20pt; font-weight:bold; letter-spacing:-1px;"));
    auto* titleLayout = new QHBoxLayout(titleButton);
    titleLayout->setContentsMargins(14, 20, 4, 6);
    titleLayout->addWidget(wordmark);
    connect(titleButton, &QPushButton::clicked, this, &MainWindow::toggleSidebar);
    layout->addWidget(titleButton);

    sidebarSubtitle = new QLabel(QStringLiteral("  T/S Parameter Tool"));
    sidebarSubtitle->setObjectName(QStringLiteral("appSub"));
    layout->addWidget(sidebarSubtitle);
    layout->addWidget(makeSeparator());

    // Appends to navEntries in the order of the calls. updateActiveNav and the loop below address
    // the first three entries by index, so a new entry placed before or among them means adapting
    // both.
    const auto addEntry = [&](const QString& label, const QString& icon) {
        auto* button = new QPushButton(label);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("sidebarNav"));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        layout->addWidget(button);
        navEntries.append({button, icon, label});
        return button;
    };

    QPushButton* enclosureEntry = addEntry(QStringLiteral("Enclosure Model"), QStringLiteral("box"));
    QPushButton* databaseEntry = addEntry(QStringLiteral("Driver Database"), QStringLiteral("db"));
    enclosureEntry->setToolTip(QStringLiteral("Enclosure Model  (Ctrl+1)"));
    databaseEntry->setToolTip(QStringLiteral("Driver Database  (Ctrl+2)"));

    // Its menu mark is added with the expanded look.
    QPushButton* newEntry = addEntry(QStringLiteral("New Entry"), QStringLiteral("pencil"));

    // Only the first three entries stand for pages; the others open a dialog or the browser and
    // have no checked state. Exclusivity is off so that updateActiveNav can set each button by
    // itself, even to none checked.
    for (int i = 0; i < 3; ++i) {
        navEntries[i].button->setCheckable(true);
        navEntries[i].button->setAutoExclusive(false);
    }

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarMenu"));
    // The part after the tab is shown in the menu's shortcut column as plain text; it does not
    // bind the key.
    menu->addAction(QStringLiteral("⚡  Quick Measurement\tCtrl+3"), this, &MainWindow::showQuickMeasurement);
    menu->addAction(QStringLiteral("🔬  Guided Wizard\tCtrl+5"), this, &MainWindow::launchWizard);
    menu->addSeparator();
    menu->addAction(QStringLiteral("📋  Manual / Datasheet\tCtrl+4"), this, &MainWindow::showDatasheetEntry);
    connect(newEntry, &QPushButton::clicked, this, [this, menu, newEntry] {
        // exec blocks until the menu closes. The click has already toggled the checkable button,
        // so its state is set from the current page afterwards, also when the menu was dismissed
        // without a choice.
        menu->exec(newEntry->mapToGlobal(QPoint(0, newEntry->height())));
        updateActiveNav();
    });

    layout->addWidget(makeSeparator());

    QPushButton* settingsEntry = addEntry(QStringLiteral("Advanced Settings"), QStringLiteral("gear"));
    QPushButton* guideEntry = addEntry(QStringLiteral("Educate"), QStringLiteral("book"));
    QPushButton* aboutEntry = addEntry(QStringLiteral("About"), QStringLiteral("info"));
    settingsEntry->setToolTip(QStringLiteral("Advanced Settings  (Ctrl+,)"));
    guideEntry->setToolTip(QStringLiteral("Open the interactive Thiele/Small report in your browser"));
    aboutEntry->setToolTip(QStringLiteral("About  (F1)"));

    // Takes up the spare height and so keeps the footer at the bottom.
    layout->addStretch(1);
    sidebarFooter = new QLabel;
    sidebarFooter->setObjectName(QStringLiteral("appSub"));
    sidebarFooter->setWordWrap(true);
    layout->addWidget(sidebarFooter);

    connect(enclosureEntry, &QPushButton::clicked, this, &MainWindow::showEnclosureModel);
    connect(databaseEntry, &QPushButton::clicked, this, &MainWindow::showDatabase);
    connect(settingsEntry, &QPushButton::clicked, this, &MainWindow::showAdvancedSettings);
    connect(guideEntry, &QPushButton::clicked, this, &MainWindow::openGuide);
    connect(aboutEntry, &QPushButton::clicked, this, &MainWindow::showAbout);
    // Connected second, so they run after the page slot and leave the entry
    // of the current page checked even when it was clicked again.
    connect(enclosureEntry, &QPushButton::clicked, this, &MainWindow::updateActiveNav);
    connect(databaseEntry, &QPushButton::clicked, this, &MainWindow::updateActiveNav);

    // Has to wait until the entries, separators and footer exist: it walks navEntries, searches
    // the sidebar's children and uses the title and footer widgets without null checks.
    restyleSidebar();

    splitter->setHandleWidth(1);
    // Moves the page area to index 1. With the stretch factors below, a wider window gives its
    // extra room to the pages, not to the sidebar.
    splitter->insertWidget(0, sidebar);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);

    connect(pageStack, &QStackedWidget::currentChanged, this, [this] { updateActiveNav(); });
    // The signal reports only later changes, so the page shown at this moment is marked by a
    // direct call.
    updateActiveNav();
    connect(Theme::instance(), &Theme::themeChanged, this, &MainWindow::restyleSidebar);
}

// Maps the stack index to an entry: 0 to the first, 1 and 2 to the second, 3 and 4 to the third.
// Index 2, for example, checks only the second button, and the -1 of an empty stack checks none.
// The mapping depends on the order in which the pages were added to the stack.
void MainWindow::updateActiveNav()
{
    const int i = pageStack->currentIndex();
    navEntries[0].button->setChecked(i == 0);
    navEntries[1].button->setChecked(i == 1 || i == 2);
    navEntries[2].button->setChecked(i == 3 || i == 4);
}

// Sets texts, margins and style sheets for the current value of sidebarExpanded, but not the width
// itself, which toggleSidebar handles. The sheets contain theme colours, so this must also run
// after a theme change.
void MainWindow::applySidebarState()
{
    const Theme* theme = Theme::instance();
    const QString a = theme->accent().name();
    const QString s = theme->textSecondary().name();
    const QString h = (theme->mode() == Theme::Mode::Light ? theme->sunkenBg() : theme->panelBg()).name();
    const QString p = theme->textPrimary().name();
    const QString o = theme->textOnAccent().name();

    // The colours are written into the rich text, so the text is rebuilt on each call. The narrow
    // form keeps only the first, accent-coloured part.
    wordmark->setText(
        sidebarExpanded
            ? QStringLiteral("<span style='color:%1;'>Kor</span><span style='color:%2;'>van</span>").arg(a, s)
            : QStringLiteral("<center><span style='color:%1;'>Kor</span></center>").arg(a));
    // The wordmark sits in a layout of the button, which the button's own
    // size hint ignores; the narrow sidebar has no room for side margins.
    QLayout* titleLayout = titleButton->layout();
    titleLayout->setContentsMargins(sidebarExpanded ? QMargins(14, 20, 4, 6) : QMargins(0, 14, 0, 6));
    // The layout's size hint includes its margins, so it is read only after they have been set.
    titleButton->setMinimumHeight(titleLayout->sizeHint().height());
    titleButton->setStyleSheet(
        sidebarExpanded
            ? QStringLiteral("QPushButton { background:transparent; border:none; text-align:left;  font-size:20pt; "
                             "font-weight:bold;  padding:20px 4px 6px 14px; letter-spacing:-1px; }"
                             "QPushButton:hover { background:%1; }")
                  .arg(h)
            : QStringLiteral("QPushButton { background:transparent; border:none;  padding:14px 0 6px 0; }"
                             "QPushButton:hover { background:%1; }")
                  .arg(h));
    // Hidden widgets take no room in the layout, so the entries move up when the subtitle goes.
    sidebarSubtitle->setVisible(sidebarExpanded);
    sidebarFooter->setVisible(sidebarExpanded);

    // Both sheets share one argument list: %1 text, %2 hover background, %3 accent, %4 pressed
    // background, %5 text on the accent. The transparent 3px left border reserves the space of the
    // checked mark, so the content does not shift when an entry becomes current.
    const QString navSheet =
        (sidebarExpanded
             ? QStringLiteral("QPushButton { background:transparent; color:%1; border:none;  border-left:3px solid "
                              "transparent;  text-align:left; padding:13px 17px; font-size:10pt; }"
                              "QPushButton:hover { background:%2; color:%3; }"
                              "QPushButton:pressed { background:%4; color:%5; }"
                              "QPushButton:checked { background:%2; color:%3;  border-left:3px solid %3; "
                              "font-weight:bold; }")
             : QStringLiteral("QPushButton { background:transparent; color:%1; border:none;  border-left:3px solid "
                              "transparent;  text-align:center; padding:12px 1px; font-size:14pt; }"
                              "QPushButton:hover { background:%2; color:%3; }"
                              "QPushButton:pressed { background:%4; color:%5; }"
                              "QPushButton:checked { background:%2;  border-left:3px solid %3; }"))
            .arg(p, h, a, a, o);

    for (const NavEntry& entry : navEntries) {
        entry.button->setStyleSheet(navSheet);
        // entry.label keeps the full text, which is how it comes back after a collapse. The menu
        // mark hangs on an exact match with the label given in buildSidebar.
        if (!sidebarExpanded)
            entry.button->setText(QString());
        else if (entry.label == QLatin1String("New Entry"))
            entry.button->setText(entry.label + QStringLiteral("  ▾"));
        else
            entry.button->setText(entry.label);
    }
}

// Runs once while the sidebar is built and again on each theme change.
void MainWindow::restyleSidebar()
{
    const Theme* theme = Theme::instance();
    // The id selector keeps the background on the sidebar itself; a bare declaration would also
    // apply to its child widgets.
    sidebar->setStyleSheet(QStringLiteral("#sidebar { background-color: %1; }").arg(theme->sidebarBg().name()));
    const QString muted = theme->textMuted().name();
    sidebarSubtitle->setStyleSheet(QStringLiteral("color:%1; font-size:8pt; padding:0 14px 18px 14px;").arg(muted));
    sidebarFooter->setStyleSheet(QStringLiteral("color:%1; font-size:8pt; padding:10px 14px;").arg(muted));
    const auto separators = sidebar->findChildren<QFrame*>(QStringLiteral("sidebarSep"));
    for (QFrame* line : separators)
        line->setStyleSheet(QStringLiteral("color:%1; background:%1; max-height:1px;").arg(theme->border().name()));
    // The icons follow the theme only; the sidebar's width leaves them alone.
    for (const NavEntry& entry : navEntries) {
        QIcon icon;
        // Qt shows the On pixmap while a button is checked, so the icon of the current page turns
        // to the accent colour without any work in updateActiveNav.
        icon.addPixmap(navPixmap(entry.icon, theme->textPrimary()), QIcon::Normal, QIcon::Off);
        icon.addPixmap(navPixmap(entry.icon, theme->accent()), QIcon::Normal, QIcon::On);
        entry.button->setIcon(icon);
    }
    applySidebarState();
}

void MainWindow::toggleSidebar()
{
    sidebarExpanded = !sidebarExpanded;
    const bool expanding = sidebarExpanded;
    // Collapsing shows the narrow look at once; expanding waits for the room.
    if (!expanding)
        applySidebarState();
    const int target = expanding ? kExpandedWidth : kCollapsedWidth;
    // Read before the fixed width is set, because that call can resize the sidebar at once and the
    // animation would then have no distance to cover.
    const int start = sidebar->width();
    sidebar->setFixedWidth(target);

    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(start);
    animation->setEndValue(target);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The target is captured by value, as this runs long after toggleSidebar has returned.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, target](const QVariant& value) {
        const int v = value.toInt();
        // Let the sidebar pass through the intermediate widths; it ends
        // fixed at the target again.
        sidebar->setMinimumWidth(qMin(v, target));
        // At v = 120 on the way to 48 the allowed range is 48 to 120; on the way to 210 it is 120
        // to 210. Either way v lies inside it, so the splitter can apply that width.
        sidebar->setMaximumWidth(qMax(v, target));
        // The two sizes and the handle add up to the splitter's width: at 1000 wide with a handle
        // of 1, v = 120 leaves 879 for the pages.
        splitter->setSizes({v, splitter->width() - splitter->handleWidth() - v});
    });
    connect(animation, &QVariantAnimation::finished, this, [this, target, expanding] {
        // Removes the range left by the last step before the wide look is applied, so labels and
        // subtitle appear only once there is room for them.
        sidebar->setFixedWidth(target);
        if (expanding)
            applySidebarState();
    });
    // Each toggle creates its own animation, which deletes itself when it ends; otherwise they
    // would pile up as children of the window.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::openGuide()
{
    // The search starts from the program's own folder, not the working directory, so the result
    // does not depend on where the program was launched.
    const QString path = findGuide(QCoreApplication::applicationDirPath());
    // An empty path means that no report was found; the message then names the expected place
    // relative to the application folder, and nothing is opened.
    if (path.isEmpty()) {
        prompts::warning(this, QStringLiteral("Educate"),
                         QStringLiteral("Could not find the interactive Thiele/Small report.\nExpected at:  "
                                        "<application folder>/")
                             + QString::fromUtf8(kGuideRelativePath));
        return;
    }
    // Without a browser or opener set up, openUrl fails without a word.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompts::information(this, QStringLiteral("Educate"),
                             QStringLiteral("No program to open the interactive Thiele/Small report was found.\n"
                                            "Open it in a web browser:\n")
                                 + QDir::toNativeSeparators(path));
}
