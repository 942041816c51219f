#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QWidget>

#include <iterator>

namespace {

// Both colours are in the "#RRGGBB" form that QColor parses.
struct RoleDef
{
    const char* dark;
    const char* light;
    const char* placeholder; // for themed(); null when the role has none
};

// The first kThemableRoles entries are the roles that inline sheets may name;
// their order is the order of replacement and of re-colouring.
constexpr int kThemableRoles = 24;
// The position of an entry is its RoleIndex value, so this table and the enum must change
// together: entry 7 holds the border pair and Border is 7. An entry slipped in here alone would
// shift the later getters to a neighbour's colour. A new role that inline sheets may name has to
// go in front of plotBg, with kThemableRoles raised by one.
constexpr RoleDef kRoles[] = {
    {"#0E1116", "#F4EFE3", "%page%"},       // pageBg
    {"#161A21", "#FBF8EE", "%panel%"},      // panelBg
    {"#14181F", "#ECE5D2", "%sunken%"},     // sunkenBg
    {"#1E2530", "#FFFFFF", "%inputFocus%"}, // inputBgFocus
    {"#1A1F28", "#FFFDF6", "%input%"},      // inputBg
    {"#0A0C10", "#E8E0CB", "%statusbar%"},  // statusBarBg
    {"#3A4150", "#A89E83", "%border2%"},    // borderStrong
    {"#262C36", "#CFC6AE", "%border%"},     // border
    {"#262C36", "#E1D9C2", "%grid%"},       // gridLine
    {"#BAB3A4", "#5C5448", "%text2%"},      // textSecondary
    {"#E8E1D3", "#1F1B14", "%text%"},       // textPrimary
    {"#8A8579", "#675F4D", "%muted%"},      // textMuted
    {"#5A5A5A", "#B5AC95", "%disabled%"},   // textDisabled
    {"#908A7E", "#6A614F", "%unit%"},       // textUnit
    {"#0E1116", "#FBF8EE", "%onAccent%"},   // textOnAccent
    {"#F59E0B", "#D97706", "%accentHov%"},  // accentHover
    {"#F5C887", "#8C3F06", "%accentLt%"},   // accentLight
    {"#B45309", "#7C3D08", "%accentPr%"},   // accentPressed
    {"#D97706", "#A14A08", "%accent%"},     // accent
    {"#FCA5A5", "#B91C1C", "%error%"},      // statusError
    {"#FDBA74", "#A04B0B", "%warn%"},       // statusWarn
    {"#A3E635", "#3F6212", "%ok%"},         // statusOk
    {"#C4B5FD", "#6D28D9", "%accentAlt%"},  // accentAlt
    {"#7DD3FC", "#1F6A8A", "%info%"},       // statusInfo
    {"#14181F", "#FFFDF6", nullptr},        // plotBg
    {"#0A0C10", "#E8E0CB", nullptr},        // sidebarBg
    {"#E8E1D3", "#1F1B14", nullptr},        // plotAxis
    {"#908A7E", "#675F4D", nullptr},        // plotTickLabel
    {"#4A4F58", "#A89E83", nullptr},        // plotDimLine
    {"#1A1F28", "#FBF8EE", nullptr},        // plotCursorBg
};

// Positions in kRoles, counted from 0 in the same order. StatusInfo is 23, the last index below
// kThemableRoles; PlotBg is 24 and begins the roles without an inline placeholder.
enum RoleIndex {
    PageBg,
    PanelBg,
    SunkenBg,
    InputBgFocus,
    InputBg,
    StatusBarBg,
    BorderStrong,
    Border,
    GridLine,
    TextSecondary,
    TextPrimary,
    TextMuted,
    TextDisabled,
    TextUnit,
    TextOnAccent,
    AccentHover,
    AccentLight,
    AccentPressed,
    Accent,
    StatusError,
    StatusWarn,
    StatusOk,
    AccentAlt,
    StatusInfo,
    PlotBg,
    SidebarBg,
    PlotAxis,
    PlotTickLabel,
    PlotDimLine,
    PlotCursorBg
};

// Picks the table's text for the mode and lets QColor parse it; a mode other than Light gives the
// dark value. Border, for example, gives #262C36 in dark and #CFC6AE in light.
QColor roleColour(Theme::Mode mode, int index)
{
    // The index is not range-checked, so callers must pass a RoleIndex value or a counter that
    // stays within the table.
    const RoleDef& r = kRoles[index];
    return QColor(QString::fromLatin1(static_cast<int>(mode) == 1 ? r.light : r.dark));
}

// The application template names its roles in upper case so that an inline
// placeholder can never be confused with one of these. Order matters:
// "%INPUT_BG_FOCUS%" before "%INPUT_BG%", "%ACCENT_*%" before "%ACCENT%".
struct TemplatePlaceholder
{
    const char* name;
    int role;
};
// Pairs the tokens of the application template with roles. A token used in the template without an
// entry here would stay in the sheet as literal text. GridLine and the status roles have no entry,
// so the template cannot name them.
constexpr TemplatePlaceholder kTemplatePlaceholders[] = {
    {"%PAGE_BG%", PageBg},
    {"%PANEL_BG%", PanelBg},
    {"%SUNKEN_BG%", SunkenBg},
    {"%INPUT_BG_FOCUS%", InputBgFocus},
    {"%INPUT_BG%", InputBg},
    {"%STATUSBAR_BG%", StatusBarBg},
    {"%BORDER_STRONG%", BorderStrong},
    {"%BORDER%", Border},
    {"%TEXT_PRIMARY%", TextPrimary},
    {"%TEXT_SECONDARY%", TextSecondary},
    {"%TEXT_DISABLED%", TextDisabled},
    {"%TEXT_MUTED%", TextMuted},
    {"%TEXT_UNIT%", TextUnit},
    {"%TEXT_ON_ACCENT%", TextOnAccent},
    {"%ACCENT_PRESSED%", AccentPressed},
    {"%ACCENT_HOVER%", AccentHover},
    {"%ACCENT_LIGHT%", AccentLight},
    {"%ACCENT%", Accent},
};

// The combo arrow is a triangle made of borders. Qt mitres a border corner
// only against a side that is not fully transparent, so the sides are an
// all-but-transparent black and the content box is empty.
const char* const kStylesheetTemplate =
    R"QSS(
QWidget { font-family: "IBM Plex Sans", "Helvetica Neue", "Liberation Sans", sans-serif; font-size: 10pt; color: %TEXT_PRIMARY%; background: transparent; }
QMainWindow, QDialog { background: %PAGE_BG%; }
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget { background: %PAGE_BG%; }
QGroupBox { font-family: "IBM Plex Serif", "Liberation Serif", serif; font-size: 10.5pt; font-weight: 500; color: %TEXT_PRIMARY%; border: 1px solid %BORDER%; border-radius: 2px; margin-top: 18px; padding: 14px 10px 10px 10px; background: %PANEL_BG%; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 8px; color: %ACCENT%; letter-spacing: 1px; text-transform: uppercase; font-family: "IBM Plex Sans", sans-serif; font-size: 8.5pt; font-weight: 600; background: %PAGE_BG%; }
QGroupBox QLabel, QFormLayout QLabel { color: %TEXT_SECONDARY%; background: transparent; }
QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox { border: 1px solid %BORDER%; border-bottom: 1px solid %BORDER_STRONG%; border-radius: 0; padding: 4px 8px; background: %INPUT_BG%; color: %TEXT_PRIMARY%; font-family: "IBM Plex Mono", "JetBrains Mono", "Fira Mono", monospace; font-size: 9.5pt; selection-background-color: %ACCENT%; selection-color: %TEXT_ON_ACCENT%; }
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button, QSpinBox::up-button, QSpinBox::down-button { width: 0; border: none; }
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus, QComboBox:focus { border: 1px solid %BORDER%; border-bottom: 2px solid %ACCENT%; background: %INPUT_BG_FOCUS%; outline: none; }
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled { color: %TEXT_DISABLED%; background: %SUNKEN_BG%; border-bottom: 1px solid %BORDER%; }
QDoubleSpinBox:read-only, QSpinBox:read-only, QLineEdit:read-only { color: %TEXT_MUTED%; background: %SUNKEN_BG%; }
QComboBox::drop-down { border: none; width: 18px; }
QComboBox::down-arrow { image: none; width: 0; height: 0; border-left: 4px solid rgba(0, 0, 0, 0.01); border-right: 4px solid rgba(0, 0, 0, 0.01); border-top: 5px solid %TEXT_MUTED%; margin-right: 6px; }
QComboBox QAbstractItemView { background: %PANEL_BG%; color: %TEXT_PRIMARY%; border: 1px solid %BORDER_STRONG%; selection-background-color: %ACCENT%; selection-color: %TEXT_ON_ACCENT%; outline: none; }
QPushButton { background: transparent; color: %TEXT_PRIMARY%; border: 1px solid %BORDER_STRONG%; border-radius: 0; padding: 6px 18px; font-family: "IBM Plex Sans", sans-serif; font-size: 9pt; font-weight: 500; letter-spacing: 0.5px; }
QPushButton:hover { border-color: %ACCENT%; color: %ACCENT_LIGHT%; }
QPushButton:pressed { background: %ACCENT%; color: %TEXT_ON_ACCENT%; }
QPushButton:disabled { color: %TEXT_DISABLED%; border-color: %BORDER%; }
QPushButton:default { background: %ACCENT%; color: %TEXT_ON_ACCENT%; border-color: %ACCENT%; }
QPushButton:default:hover { background: %ACCENT_HOVER%; border-color: %ACCENT_HOVER%; }
QPushButton:default:pressed { background: %ACCENT_PRESSED%; border-color: %ACCENT_PRESSED%; }
QTabWidget::pane { border: 1px solid %BORDER%; background: %PANEL_BG%; top: -1px; }
QTabBar::tab { background: %PAGE_BG%; color: %TEXT_MUTED%; border: none; border-bottom: 1px solid %BORDER%; padding: 8px 18px; font-family: "IBM Plex Mono", monospace; font-size: 8.5pt; letter-spacing: 1.5px; text-transform: uppercase; min-width: 70px; }
QTabBar::tab:hover { color: %TEXT_PRIMARY%; }
QTabBar::tab:selected { color: %TEXT_PRIMARY%; background: %PANEL_BG%; border-bottom: 2px solid %ACCENT%; }
QSplitter::handle { background: %PAGE_BG%; border: none; }
QSplitter::handle:horizontal { width: 2px; }
QSplitter::handle:vertical { height: 2px; }
QSplitter::handle:hover { background: %ACCENT%; }
QListWidget { background: %SUNKEN_BG%; border: 1px solid %BORDER%; color: %TEXT_PRIMARY%; font-family: "IBM Plex Mono", monospace; font-size: 9pt; padding: 4px; outline: none; }
QListWidget::item { padding: 6px 8px; border: none; }
QListWidget::item:hover { background: %INPUT_BG%; }
QListWidget::item:selected { background: %INPUT_BG%; color: %ACCENT_LIGHT%; border-left: 2px solid %ACCENT%; }
QScrollBar:vertical { background: %PAGE_BG%; border: none; width: 8px; }
QScrollBar:horizontal { background: %PAGE_BG%; border: none; height: 8px; }
QScrollBar::handle { background: %BORDER_STRONG%; border-radius: 0; }
QScrollBar::handle:vertical { min-height: 28px; }
QScrollBar::handle:horizontal { min-width: 28px; }
QScrollBar::handle:hover { background: %ACCENT%; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QTreeView, QListView, QColumnView { background: %SUNKEN_BG%; alternate-background-color: %PANEL_BG%; color: %TEXT_PRIMARY%; border: 1px solid %BORDER%; outline: none; selection-background-color: %ACCENT%; selection-color: %TEXT_ON_ACCENT%; }
QTreeView::item, QListView::item, QColumnView::item { padding: 4px 6px; border: none; }
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover { background: %INPUT_BG%; }
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected { background: %ACCENT%; color: %TEXT_ON_ACCENT%; }
QTreeView::branch { background: %SUNKEN_BG%; }
QTreeView::branch:selected { background: %ACCENT%; }
QTableWidget, QTableView { background: %SUNKEN_BG%; gridline-color: %BORDER%; alternate-background-color: %PANEL_BG%; border: 1px solid %BORDER%; color: %TEXT_PRIMARY%; selection-background-color: %ACCENT%; selection-color: %TEXT_ON_ACCENT%; }
QHeaderView::section { background: %PANEL_BG%; border: none; border-bottom: 1px solid %BORDER%; padding: 6px 10px; color: %ACCENT%; font-family: "IBM Plex Mono", monospace; font-size: 8.5pt; font-weight: 600; text-transform: uppercase; letter-spacing: 1px; }
QTableCornerButton::section { background: %PANEL_BG%; border: none; border-bottom: 1px solid %BORDER%; }
QWizard QLabel { color: %TEXT_PRIMARY%; }
QStatusBar { background: %STATUSBAR_BG%; color: %TEXT_MUTED%; font-family: "IBM Plex Mono", monospace; font-size: 8.5pt; border-top: 1px solid %BORDER%; }
QMenuBar { background: %STATUSBAR_BG%; color: %TEXT_PRIMARY%; border-bottom: 1px solid %BORDER%; }
QMenuBar::item { background: transparent; padding: 4px 12px; }
QMenuBar::item:selected { background: %INPUT_BG%; color: %ACCENT%; }
QMenu { background: %PANEL_BG%; color: %TEXT_PRIMARY%; border: 1px solid %BORDER_STRONG%; }
QMenu::item:selected { background: %INPUT_BG%; color: %ACCENT%; }
QToolTip { background: %INPUT_BG%; color: %TEXT_PRIMARY%; border: 1px solid %ACCENT%; padding: 4px 8px; font-family: "IBM Plex Mono", monospace; font-size: 9pt; }
QWidget#encLeftPanel { background: %PAGE_BG%; }
QWidget#encChambersPanel, QWidget#encParamPanel { background: %PAGE_BG%; border-top: 1px solid %BORDER%; }
QTabWidget#encPlotTabs::pane, QTabWidget#encParamTabs::pane { border: none; background: %PAGE_BG%; }
QTableWidget#driverTable { border: 1px solid %BORDER%; border-radius: 4px; background: %PANEL_BG%; }
QTableWidget#driverTable::item { padding: 4px 8px; color: %TEXT_PRIMARY%; background: %PANEL_BG%; }
QTableWidget#driverTable::item:selected { background: %ACCENT_HOVER%; color: %TEXT_ON_ACCENT%; }
QLabel#ResultValue { color: %ACCENT_LIGHT%; font-family: "IBM Plex Mono", monospace; font-size: 16pt; font-weight: 300; letter-spacing: 0.5px; background: transparent; }
QLabel#ResultLabel { color: %TEXT_MUTED%; font-family: "IBM Plex Sans", sans-serif; font-size: 8.5pt; font-weight: 500; letter-spacing: 1.5px; background: transparent; }
QLabel#ResultUnit { color: %TEXT_UNIT%; font-family: "IBM Plex Serif", serif; font-size: 9pt; font-style: italic; background: transparent; }
QLabel#FormCaption { color: %TEXT_MUTED%; font-family: "IBM Plex Sans", sans-serif; font-size: 9pt; background: transparent; }
)QSS"
    // The transparent QWidget background above also empties the check and radio
    // indicators, so an unchecked box would not show at all; they get their own
    // outline and fill.
    R"QSS(QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid %BORDER_STRONG%; background: %INPUT_BG%; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked { background: %ACCENT%; border-color: %ACCENT%; }
QRadioButton::indicator:checked { border-color: %ACCENT%; background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %ACCENT%, stop:0.5 %ACCENT%, stop:0.6 %INPUT_BG%); }
)QSS";

// Lists the themable colours of the theme's present mode by role index. setMode calls it on both
// sides of the mode change, and since entry i is the same role in both lists, the two can be
// paired by position.
QList<QColor> paletteSnapshot(const Theme& theme)
{
    QList<QColor> colours;
    colours.reserve(kThemableRoles);
    // Roles from PlotBg on are left out. Their colours in an inline sheet are translated only
    // where a themable role has the same old colour.
    for (int i = 0; i < kThemableRoles; ++i)
        colours.append(roleColour(theme.mode(), i));
    return colours;
}

// Adds w and then its widget subtree to out, parent before children. The seen set is shared by the
// calls for all windows, so a subtree reached a second time ends at once at its top widget.
void collectWidgets(QWidget* w, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    if (seen.contains(w))
        return;
    seen.insert(w);
    out.append(w);
    // Direct children are enough, because the recursion goes down the next level itself; a full
    // search would mostly return widgets that seen then rejects.
    const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        collectWidgets(child, out, seen);
}

// Every widget of the application exactly once, though a parented window is
// both a top-level widget and a descendant of its parent's window.
QList<QWidget*> allWidgetsOnce()
{
    QList<QWidget*> out;
    QSet<QWidget*> seen;
    const auto tops = QApplication::topLevelWidgets();
    // A parented dialog may come up first as a window of its own or below its parent; whichever
    // visit is first adds it and the other is dropped.
    for (QWidget* top : tops)
        collectWidgets(top, out, seen);
    return out;
}

// Replaces every old colour name by its new one in a single scan, so a
// colour written by one replacement is never translated by a later pair.
class ColourTranslator
{
public:
    // Both lists must be in the same role order, and the new one at least as long as the old, as
    // entry i of one is read against entry i of the other.
    ColourTranslator(const QList<QColor>& oldColours, const QList<QColor>& newColours)
    {
        QStringList alternatives;
        for (int i = 0; i < oldColours.size(); ++i) {
            // QColor::name() gives lower-case "#rrggbb", so the map's keys are lower case whatever
            // the spelling in the table.
            const QString from = oldColours[i].name();
            const QString to = newColours[i].name();
            // Where roles share an old colour, the earlier role decides.
            if (from == to || m_map.contains(from))
                continue;
            // From dark to light, border and gridLine both start as #262c36. Border comes first,
            // so that text becomes #cfc6ae, and gridLine's #e1d9c2 is not used here.
            m_map.insert(from, to);
            alternatives.append(QRegularExpression::escape(from));
        }
        // With no differing colour the pattern stays empty, and an empty pattern would match at
        // every position; translate() therefore tests the map before it searches.
        if (!alternatives.isEmpty())
            m_pattern = QRegularExpression(alternatives.join(QLatin1Char('|')),
                                           QRegularExpression::CaseInsensitiveOption);
    }

    // Returns false when the sheet holds none of the old colours.
    bool translate(const QString& sheet, QString& result) const
    {
        if (m_map.isEmpty())
            return false;
        result.clear();
        // The end of the text handled so far. From dark to light, "color:#D97706;" matches at 6,
        // so "color:" is copied, "#a14a08" is added, last becomes 13, and the final ";" follows
        // after the loop.
        qsizetype last = 0;
        bool any = false;
        auto it = m_pattern.globalMatch(sheet);
        while (it.hasNext()) {
            const auto match = it.next();
            result += QStringView(sheet).mid(last, match.capturedStart() - last);
            // The pattern ignores case but the keys are lower case, so a match such as "#D97706"
            // has to be lowered first. Otherwise value() would return an empty string and the
            // colour would vanish from the sheet.
            result += m_map.value(match.captured().toLower());
            last = match.capturedEnd();
            any = true;
        }
        // Without a match this copies the whole sheet, and the false result tells the caller that
        // nothing changed.
        result += QStringView(sheet).mid(last);
        return any;
    }

private:
    // Old name to new name, for the colours that differ.
    QHash<QString, QString> m_map;
    // An alternation of the map's keys. They all consist of "#" and six hex digits, so none is the
    // beginning of a longer one and their order does not matter.
    QRegularExpression m_pattern;
};

} // namespace

// Loads the stored mode at once, so the first colour asked for already matches it.
Theme::Theme()
    : QObject(nullptr)
{
    loadFromSettings();
}

Theme* Theme::instance()
{
    // Built on the first call and destroyed at program exit, so callers must not delete it.
    static Theme theme;
    return &theme;
}

// Looks the colour up for the mode of the moment. The result is a copy, so code that keeps a
// QColor has to ask again after themeChanged.
QColor Theme::role(int index) const
{
    return roleColour(m_mode, index);
}

// This getter and those below pass their own enumerator to role(), so the RoleIndex order decides
// what they return.
QColor Theme::pageBg() const
{
    return role(PageBg);
}
QColor Theme::panelBg() const
{
    return role(PanelBg);
}
QColor Theme::sunkenBg() const
{
    return role(SunkenBg);
}
QColor Theme::inputBgFocus() const
{
    return role(InputBgFocus);
}
QColor Theme::inputBg() const
{
    return role(InputBg);
}
QColor Theme::statusBarBg() const
{
    return role(StatusBarBg);
}
QColor Theme::borderStrong() const
{
    return role(BorderStrong);
}
QColor Theme::border() const
{
    return role(Border);
}
// The same colour as border() in dark mode, but a lighter one in light mode.
QColor Theme::gridLine() const
{
    return role(GridLine);
}
QColor Theme::textSecondary() const
{
    return role(TextSecondary);
}
QColor Theme::textPrimary() const
{
    return role(TextPrimary);
}
QColor Theme::textMuted() const
{
    return role(TextMuted);
}
QColor Theme::textDisabled() const
{
    return role(TextDisabled);
}
QColor Theme::textUnit() const
{
    return role(TextUnit);
}
// In dark mode this equals the page background, in light mode the panel background.
QColor Theme::textOnAccent() const
{
    return role(TextOnAccent);
}
QColor Theme::accentHover() const
{
    return role(AccentHover);
}
QColor Theme::accentLight() const
{
    return role(AccentLight);
}
QColor Theme::accentPressed() const
{
    return role(AccentPressed);
}
QColor Theme::accent() const
{
    return role(Accent);
}
QColor Theme::statusError() const
{
    return role(StatusError);
}
QColor Theme::statusWarn() const
{
    return role(StatusWarn);
}
QColor Theme::statusOk() const
{
    return role(StatusOk);
}
QColor Theme::accentAlt() const
{
    return role(AccentAlt);
}
QColor Theme::statusInfo() const
{
    return role(StatusInfo);
}
// From here on the roles have no inline placeholder, so themed() cannot supply them and code has
// to use these getters. The dark value is that of sunkenBg(), the light one that of inputBg().
QColor Theme::plotBg() const
{
    return role(PlotBg);
}
// The same pair as statusBarBg(), but a role of its own, so either can be changed alone.
QColor Theme::sidebarBg() const
{
    return role(SidebarBg);
}
QColor Theme::plotAxis() const
{
    return role(PlotAxis);
}
// Equal to textUnit() in dark mode and to textMuted() in light mode.
QColor Theme::plotTickLabel() const
{
    return role(PlotTickLabel);
}
QColor Theme::plotDimLine() const
{
    return role(PlotDimLine);
}
// Equal to inputBg() in dark mode and to panelBg() in light mode.
QColor Theme::plotCursorBg() const
{
    return role(PlotCursorBg);
}

namespace {

// Ten colours, so that a full report of ten models repeats none. Where two
// colours come within CIELAB dE76 12 of each other for a deuteranope or a
// protanope (Machado's full-severity simulation), they differ in line style.
struct CurveColour
{
    const char* name;
    Qt::PenStyle style;
};

const CurveColour kDarkCurves[] = {
    {"#F59E0B", Qt::SolidLine}, {"#5EEAD4", Qt::SolidLine}, {"#F472B6", Qt::SolidLine},   {"#A3E635", Qt::DashDotLine},
    {"#7DD3FC", Qt::SolidLine}, {"#FCA5A5", Qt::SolidLine}, {"#C4B5FD", Qt::DashDotLine}, {"#FDBA74", Qt::SolidLine},
    {"#9966FF", Qt::SolidLine}, {"#BB7755", Qt::SolidLine},
};
const CurveColour kLightCurves[] = {
    {"#B45309", Qt::SolidLine},   {"#0F766E", Qt::SolidLine},   {"#BE185D", Qt::SolidLine},
    {"#4D7C0F", Qt::DashDotLine}, {"#0369A1", Qt::SolidLine},   {"#B91C1C", Qt::DashDotDotLine},
    {"#6D28D9", Qt::SolidLine},   {"#C2410C", Qt::DashDotLine}, {"#333399", Qt::SolidLine},
    {"#6666DD", Qt::SolidLine},
};

const CurveColour* curvesOf(Theme::Mode mode)
{
    return mode == Theme::Mode::Light ? kLightCurves : kDarkCurves;
}

constexpr int kCurveCount = int(std::size(kDarkCurves));
static_assert(std::size(kDarkCurves) == std::size(kLightCurves));

int paletteIndex(Theme::Mode mode, const QColor& c)
{
    const CurveColour* curves = curvesOf(mode);
    for (int i = 0; i < kCurveCount; ++i)
        if (QColor(QString::fromLatin1(curves[i].name)) == c)
            return i;
    return -1;
}

} // namespace

QList<QColor> Theme::curvePalette() const
{
    const CurveColour* curves = curvesOf(m_mode);
    QList<QColor> palette;
    for (int i = 0; i < kCurveCount; ++i)
        palette.append(QColor(QString::fromLatin1(curves[i].name)));
    return palette;
}

QList<Qt::PenStyle> Theme::curveStyles() const
{
    const CurveColour* curves = curvesOf(m_mode);
    QList<Qt::PenStyle> styles;
    for (int i = 0; i < kCurveCount; ++i)
        styles.append(curves[i].style);
    return styles;
}

Qt::PenStyle Theme::curveStyle(const QColor& c) const
{
    const int i = paletteIndex(m_mode, c);
    return i >= 0 ? curvesOf(m_mode)[i].style : Qt::SolidLine;
}

QColor Theme::followingCurveColor(const QColor& c) const
{
    for (const Mode mode : {Mode::Dark, Mode::Light}) {
        const int i = paletteIndex(mode, c);
        if (i >= 0)
            return QColor(QString::fromLatin1(curvesOf(m_mode)[i].name));
    }
    return c;
}

// Fills the template by one replacement over the whole text per token. The inserted names, such as
// "#0e1116", hold no percent sign, so one replacement cannot produce a token for a later one.
QString Theme::globalStylesheet() const
{
    QString sheet = QString::fromLatin1(kStylesheetTemplate);
    for (const auto& p : kTemplatePlaceholders)
        sheet.replace(QLatin1String(p.name), role(p.role).name());
    return sheet;
}

// Registers the substitutes with QFont for the whole process; they are tried in list order. A
// repeated call adds nothing, because Qt skips names that are already listed.
void Theme::installFontFallbacks()
{
    // The Plex families are used when the desktop has them; otherwise these
    // stand in, the first ones being what the set-up step installs.
    QFont::insertSubstitutions(
        QStringLiteral("IBM Plex Sans"),
        {QStringLiteral("Helvetica Neue"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("IBM Plex Serif"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("IBM Plex Mono"),
                               {QStringLiteral("JetBrains Mono"), QStringLiteral("Fira Mono"),
                                QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

// Applies the mode already loaded, without writing a setting or emitting themeChanged; setMode
// covers later switches.
void Theme::applyToApplication(QApplication* app)
{
    if (!app)
        return;
    // The substitutes go in first, so that the fonts named in the sheet can already fall back when
    // it is applied.
    installFontFallbacks();
    app->setStyleSheet(globalStylesheet());
}

void Theme::loadFromSettings()
{
    QSettings settings;
    const QString stored = settings.value(QStringLiteral("ui/themeMode"), QStringLiteral("dark")).toString();
    // Case is ignored and any text but "light" gives dark, so a missing, empty or unknown value
    // still ends in a valid mode.
    m_mode = stored.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0 ? Mode::Light : Mode::Dark;
}

// Writes the words that loadFromSettings() compares with, so the two must change together.
void Theme::saveToSettings() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("ui/themeMode"),
                      m_mode == Mode::Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

void Theme::setMode(Mode m)
{
    // Choosing the mode already in force does nothing: no write, no signal and no restyling.
    if (m == m_mode)
        return;
    // Must come before the mode changes, as the snapshot reads theme.mode(). Taken later, both
    // lists would be equal and no inline sheet would be re-coloured.
    const QList<QColor> oldColours = paletteSnapshot(*this);
    m_mode = m;
    saveToSettings();
    const QList<QColor> newColours = paletteSnapshot(*this);

    // Null when there is no QApplication. The mode is then still stored and announced, but no
    // sheet is touched.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());

    // Remember every sheet as it was before the listeners ran: a sheet they
    // replace is already written in the new colours and must not be
    // translated again (the light accent equals the dark accentPressed, for
    // instance, so a second translation would darken it).
    struct SheetBefore
    {
        // Becomes null by itself when the widget is destroyed, which a listener may cause before
        // the loop below reaches the entry.
        QPointer<QWidget> widget;
        QString sheet;
    };
    QList<SheetBefore> before;
    if (app) {
        const auto all = allWidgetsOnce();
        for (QWidget* w : all)
            before.append({w, w->styleSheet()});
    }

    // Directly connected listeners run here with the new mode in force, so themed() and the
    // getters already give them the new colours. The application sheet is still the old one at
    // this point.
    emit themeChanged();

    if (!app)
        return;
    app->setStyleSheet(globalStylesheet());

    const ColourTranslator translator(oldColours, newColours);
    QString translated;
    // Widgets that a listener created are not in this list, so the sheets they were given stay as
    // they are.
    for (const SheetBefore& entry : before) {
        QWidget* w = entry.widget;
        if (!w)
            continue; // a listener deleted it
        const QString sheet = w->styleSheet();
        // Dark to light shows why a changed sheet is left alone: a listener's new accentHover is
        // #d97706, which is also the old accent, and a second pass would turn it into #a14a08.
        if (sheet.isEmpty() || sheet != entry.sheet)
            continue;
        // A sheet without an old colour is not set again, which spares the widget a needless
        // restyle.
        if (translator.translate(sheet, translated))
            w->setStyleSheet(translated);
    }
}

// The result holds colour names and no trace of the placeholders, so setMode can later re-colour
// it only by its colour text. In dark mode "color: %muted%" becomes "color: #8a8579"; unknown
// tokens, and those in upper case, stay as they are.
QString themed(const QString& sheet)
{
    const Theme* theme = Theme::instance();
    QString out = sheet;
    // The bound matters: entries past it have a null placeholder, and replacing an empty string
    // would insert the colour between the characters.
    for (int i = 0; i < kThemableRoles; ++i)
        out.replace(QLatin1String(kRoles[i].placeholder), roleColour(theme->mode(), i).name());
    return out;
}
