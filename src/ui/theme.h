#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class QApplication;

// The program's colour mode and everything derived from it: colour roles,
// the curve palette and the application style sheet. One object per run,
// reached through Theme::instance(); the first use reads the stored mode, so
// it must come after the application and organisation names are set.
class Theme : public QObject
{
    Q_OBJECT

public:
    enum class Mode : int { Dark = 0, Light = 1 };

    static Theme* instance();

    Mode mode() const { return m_mode; }

    QColor pageBg() const;
    QColor panelBg() const;
    QColor sunkenBg() const;
    QColor inputBgFocus() const;
    QColor inputBg() const;
    QColor statusBarBg() const;
    QColor borderStrong() const;
    QColor border() const;
    QColor gridLine() const;
    QColor textSecondary() const;
    QColor textPrimary() const;
    QColor textMuted() const;
    QColor textDisabled() const;
    QColor textUnit() const;
    QColor textOnAccent() const;
    QColor accentHover() const;
    QColor accentLight() const;
    QColor accentPressed() const;
    QColor accent() const;
    QColor statusError() const;
    QColor statusWarn() const;
    QColor statusOk() const;   // success texts
    QColor accentAlt() const;  // the second accent (alignment buttons)
    QColor statusInfo() const; // the second suggestion
    QColor plotBg() const;
    QColor sidebarBg() const;
    QColor plotAxis() const;
    QColor plotTickLabel() const;
    QColor plotDimLine() const;
    QColor plotCursorBg() const;

    // Ten model-curve colours of the current mode; the enclosure page relies
    // on their count and order when it hands out colours.
    QList<QColor> curvePalette() const;
    // The main-curve line style of each palette colour, in the same order:
    // the second cue where two colours look alike to colour-blind eyes.
    QList<Qt::PenStyle> curveStyles() const;
    // The style of c when it is a colour of the current palette, else solid.
    Qt::PenStyle curveStyle(const QColor& c) const;
    // c as the current mode shows it: a palette colour of either mode becomes
    // the current palette's colour at its place; any other colour stays.
    QColor followingCurveColor(const QColor& c) const;

    QString globalStylesheet() const;

    // Sets the application style sheet and the font fallbacks; null app does nothing.
    void applyToApplication(QApplication* app);

    // Reads "ui/themeMode"; emits nothing and restyles nothing.
    void loadFromSettings();
    void saveToSettings() const;

    // Live switch: persists the mode, lets the listeners restyle, then
    // rewrites the application sheet and re-colours every inline sheet.
    void setMode(Mode m);

    // Maps the style-sheet font families onto what the desktop has, so that
    // widgets (through the sheet) and plots (through QFont) resolve alike.
    static void installFontFallbacks();

signals:
    void themeChanged();

private:
    Theme();
    QColor role(int index) const;

    Mode m_mode = Mode::Dark;
};

// Replaces the %camelCase% colour placeholders of an inline style sheet with
// the current mode's colour names (#rrggbb).
QString themed(const QString& sheet);
