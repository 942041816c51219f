/*
 * Checks Theme against fixed colours: the roles in both modes, placeholders filled into style
 * sheets, inline sheets translated on a change of mode, the stored mode, the curve colours, the
 * combo arrow and the font fallbacks. Theme is a single shared instance, so init() brings it back
 * to dark with empty settings before each test row. The recolouring tests build widgets in one
 * mode, call setMode for the other and read the sheets back. Roles travel through the tables as
 * pointers to Theme's getters, so one test body serves them all.
 */
#include "ui/theme.h"
#include "support/contrast.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

// Lets QVariant, and so a test table's column, hold a mode.
Q_DECLARE_METATYPE(Theme::Mode)

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so a row that
    // ends in light mode does not affect the next one.
    void init()
    {
        QSettings().clear();
        Theme::instance()->setMode(Theme::Mode::Dark);
        // setMode stores the mode when it changes it, so the settings are cleared again.
        // setSameModeDoesNothing relies on the key being absent.
        QSettings().clear();
    }

    void roleColours_data();
    void roleColours();
    void textRolesReadable_data();
    void textRolesReadable();
    void themedReplacesPlaceholders_data();
    void themedReplacesPlaceholders();
    void recolourInlineSheets_data();
    void recolourInlineSheets();
    void listenerRebuiltSheetKeepsNewColours();
    void parentedDialogRecolouredOnce();
    void widgetWithoutOldColoursUntouched();
    void loadFromSettings_data();
    void loadFromSettings();
    void setModePersistsAndSignals();
    void setSameModeDoesNothing();
    void globalSheetHasNoPlaceholders_data();
    void globalSheetHasNoPlaceholders();
    void curvePalettePerMode();
    void comboArrowIsTriangle();
    void fontFamiliesFallBack_data();
    void fontFamiliesFallBack();
};

using RoleAccessor = QColor (Theme::*)() const;
// A pointer to a const getter of Theme, called as (theme->*role)(). It is declared here so that a
// table column can hold it.
Q_DECLARE_METATYPE(RoleAccessor)

// The two colour columns of the role table; the plots and pages read the
// roles without placeholders, so a wrong value shows nowhere else.
void TestTheme::roleColours_data()
{
    QTest::addColumn<RoleAccessor>("role");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("light");
    QTest::newRow("pageBg") << &Theme::pageBg << QColor("#0E1116") << QColor("#F4EFE3");
    QTest::newRow("panelBg") << &Theme::panelBg << QColor("#161A21") << QColor("#FBF8EE");
    QTest::newRow("sunkenBg") << &Theme::sunkenBg << QColor("#14181F") << QColor("#ECE5D2");
    QTest::newRow("inputBgFocus") << &Theme::inputBgFocus << QColor("#1E2530") << QColor("#FFFFFF");
    QTest::newRow("inputBg") << &Theme::inputBg << QColor("#1A1F28") << QColor("#FFFDF6");
    QTest::newRow("statusBarBg") << &Theme::statusBarBg << QColor("#0A0C10") << QColor("#E8E0CB");
    QTest::newRow("borderStrong") << &Theme::borderStrong << QColor("#3A4150") << QColor("#A89E83");
    QTest::newRow("border") << &Theme::border << QColor("#262C36") << QColor("#CFC6AE");
    // Equal to border in dark but not in light, so a dark sheet alone does not tell which of the
    // two was meant; recolourInlineSheets settles which one wins.
    QTest::newRow("gridLine") << &Theme::gridLine << QColor("#262C36") << QColor("#E1D9C2");
    QTest::newRow("textSecondary") << &Theme::textSecondary << QColor("#BAB3A4") << QColor("#5C5448");
    QTest::newRow("textPrimary") << &Theme::textPrimary << QColor("#E8E1D3") << QColor("#1F1B14");
    QTest::newRow("textMuted") << &Theme::textMuted << QColor("#8A8579") << QColor("#675F4D");
    QTest::newRow("textDisabled") << &Theme::textDisabled << QColor("#5A5A5A") << QColor("#B5AC95");
    QTest::newRow("textUnit") << &Theme::textUnit << QColor("#908A7E") << QColor("#6A614F");
    // Shares its dark value with pageBg and its light value with panelBg.
    QTest::newRow("textOnAccent") << &Theme::textOnAccent << QColor("#0E1116") << QColor("#FBF8EE");
    // The light value is the dark accent. A colour already translated to light can therefore look
    // like a dark one waiting for translation.
    QTest::newRow("accentHover") << &Theme::accentHover << QColor("#F59E0B") << QColor("#D97706");
    QTest::newRow("accentLight") << &Theme::accentLight << QColor("#F5C887") << QColor("#8C3F06");
    QTest::newRow("accentPressed") << &Theme::accentPressed << QColor("#B45309") << QColor("#7C3D08");
    QTest::newRow("accent") << &Theme::accent << QColor("#D97706") << QColor("#A14A08");
    QTest::newRow("statusError") << &Theme::statusError << QColor("#FCA5A5") << QColor("#B91C1C");
    QTest::newRow("statusWarn") << &Theme::statusWarn << QColor("#FDBA74") << QColor("#A04B0B");
    QTest::newRow("statusOk") << &Theme::statusOk << QColor("#A3E635") << QColor("#3F6212");
    QTest::newRow("accentAlt") << &Theme::accentAlt << QColor("#C4B5FD") << QColor("#6D28D9");
    QTest::newRow("statusInfo") << &Theme::statusInfo << QColor("#7DD3FC") << QColor("#1F6A8A");
    QTest::newRow("plotBg") << &Theme::plotBg << QColor("#14181F") << QColor("#FFFDF6");
    QTest::newRow("sidebarBg") << &Theme::sidebarBg << QColor("#0A0C10") << QColor("#E8E0CB");
    QTest::newRow("plotAxis") << &Theme::plotAxis << QColor("#E8E1D3") << QColor("#1F1B14");
    QTest::newRow("plotTickLabel") << &Theme::plotTickLabel << QColor("#908A7E") << QColor("#675F4D");
    QTest::newRow("plotDimLine") << &Theme::plotDimLine << QColor("#4A4F58") << QColor("#A89E83");
    QTest::newRow("plotCursorBg") << &Theme::plotCursorBg << QColor("#1A1F28") << QColor("#FBF8EE");
}

void TestTheme::roleColours()
{
    QFETCH(RoleAccessor, role);
    QFETCH(QColor, dark);
    QFETCH(QColor, light);
    // init() left the mode dark, so the first reading needs no setMode.
    QCOMPARE((Theme::instance()->*role)(), dark);
    // The getter answers for the mode at the time of the call, so the same pointer now gives the
    // light colour.
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE((Theme::instance()->*role)(), light);
}

// Every text role on every ground it is written on, 4.5:1 at least in
// both modes (the captions are normal-size text).
void TestTheme::textRolesReadable_data()
{
    QTest::addColumn<RoleAccessor>("text");
    QTest::addColumn<RoleAccessor>("ground");
    // Lists each text role once with the grounds it is written on; the loop below spreads this
    // into one row per pair.
    const struct
    {
        const char* name;
        RoleAccessor text;
        QList<RoleAccessor> grounds;
    } uses[] = {
        {"text",
         &Theme::textPrimary,
         {&Theme::pageBg, &Theme::panelBg, &Theme::sunkenBg, &Theme::inputBg, &Theme::inputBgFocus}},
        {"text2", &Theme::textSecondary, {&Theme::pageBg, &Theme::panelBg, &Theme::sunkenBg}},
        {"muted", &Theme::textMuted, {&Theme::pageBg, &Theme::panelBg, &Theme::sunkenBg, &Theme::statusBarBg}},
        {"unit", &Theme::textUnit, {&Theme::pageBg, &Theme::panelBg}},
        {"accent", &Theme::accent, {&Theme::pageBg, &Theme::panelBg, &Theme::sunkenBg}},
        {"accentLt", &Theme::accentLight, {&Theme::pageBg, &Theme::panelBg, &Theme::inputBg}},
        {"onAccent", &Theme::textOnAccent, {&Theme::accent, &Theme::accentLight}},
        {"error", &Theme::statusError, {&Theme::pageBg, &Theme::panelBg}},
        {"warn", &Theme::statusWarn, {&Theme::pageBg, &Theme::panelBg}},
        {"ok", &Theme::statusOk, {&Theme::pageBg, &Theme::panelBg}},
        {"info", &Theme::statusInfo, {&Theme::pageBg, &Theme::panelBg}},
        {"accentAlt", &Theme::accentAlt, {&Theme::pageBg, &Theme::panelBg}},
        {"plot axis", &Theme::plotAxis, {&Theme::plotBg, &Theme::pageBg}},
        {"plot ticks", &Theme::plotTickLabel, {&Theme::plotBg, &Theme::pageBg, &Theme::plotCursorBg}},
    };
    // The first entry has five grounds and so gives the rows "text on ground 0" to "text on ground
    // 4". The number is the position in the list above, which is where to look up the role when a
    // row fails.
    for (const auto& use : uses)
        for (int g = 0; g < use.grounds.size(); ++g)
            QTest::addRow("%s on ground %d", use.name, g) << use.text << use.grounds.at(g);
}

void TestTheme::textRolesReadable()
{
    QFETCH(RoleAccessor, text);
    QFETCH(RoleAccessor, ground);
    // Both modes share a row, and a failure in dark ends it before light is tried. The message
    // names the two colours, which tells the mode.
    for (const auto mode : {Theme::Mode::Dark, Theme::Mode::Light}) {
        Theme::instance()->setMode(mode);
        const QColor fg = (Theme::instance()->*text)();
        const QColor bg = (Theme::instance()->*ground)();
        const double ratio = contrastRatio(fg, bg);
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(fg.name(), bg.name()).arg(ratio, 0, 'f', 2)));
    }
}

void TestTheme::themedReplacesPlaceholders_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    const auto dark = Theme::Mode::Dark;
    const auto light = Theme::Mode::Light;
    // The colours are filled in as lower-case #rrggbb, although the role table writes them in
    // capitals.
    QTest::newRow("accent and page, dark") << dark << "color:%accent%; background:%page%;"
                                           << "color:#d97706; background:#0e1116;";
    QTest::newRow("accent, light") << light << "color:%accent%;"
                                   << "color:#a14a08;";
    // Longer names that start like a shorter one must not be cut short.
    QTest::newRow("prefix names, dark")
        << dark << "%text% %text2% %input% %inputFocus% %border% %border2% %accentHov% %accentLt% %accentPr%"
        << "#e8e1d3 #bab3a4 #1a1f28 #1e2530 #262c36 #3a4150 #f59e0b #f5c887 #b45309";
    // Together with the rows above this covers the remaining placeholder names, so a new one
    // belongs in this table too.
    QTest::newRow("all others, light")
        << light
        << "%panel% %sunken% %statusbar% %grid% %muted% %disabled% %unit% %onAccent% %error% %warn% %ok% %accentAlt% "
           "%info%"
        << "#fbf8ee #ece5d2 #e8e0cb #e1d9c2 #675f4d #b5ac95 #6a614f #fbf8ee #b91c1c #a04b0b #3f6212 #6d28d9 #1f6a8a";
    // Names must match in case. An unknown name is left as written rather than removed, and so is
    // a lone percent sign as in 50%.
    QTest::newRow("wrong case and template names stay") << dark << "%Accent% %ACCENT% %accnt% 50%"
                                                        << "%Accent% %ACCENT% %accnt% 50%";
    QTest::newRow("no placeholders") << dark << "QLabel { color: red; }"
                                     << "QLabel { color: red; }";
}

void TestTheme::themedReplacesPlaceholders()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    Theme::instance()->setMode(mode);
    QCOMPARE(themed(sheet), expected);
}

// Translation has to happen in one pass. Dark accentHover #f59e0b becomes #d97706, which is itself
// the dark accent; replacing role after role on the same text would carry it on to #a14a08.
void TestTheme::recolourInlineSheets_data()
{
    QTest::addColumn<Theme::Mode>("from");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    const auto dark = Theme::Mode::Dark;
    const auto light = Theme::Mode::Light;
    // Expected values read off the two colour columns of the role table.
    QTest::newRow("dark hover and accent each once") << dark << "a:#f59e0b; b:#d97706;"
                                                     << "a:#d97706; b:#a14a08;";
    // Both roles are #262c36 in dark. Border wins, giving #cfc6ae and not the grid's #e1d9c2.
    QTest::newRow("dark grid shares border, earlier role wins") << dark << "c:#262c36;"
                                                                << "c:#cfc6ae;";
    // Colours are matched whatever their case, and one written by hand is translated too if it
    // equals a role. #123456 equals none and stays.
    QTest::newRow("upper-case fixed colour equal to a role") << dark << "c:#F59E0B; d:#123456;"
                                                             << "c:#d97706; d:#123456;";
    // The page colour wins over textOnAccent, whose light value would be #fbf8ee.
    QTest::newRow("dark page shares onAccent") << dark << "x:#0e1116;"
                                               << "x:#f4efe3;";
    // Here #d97706 means accentHover, since the sheet is light; in a dark sheet the same colour
    // means accent. The accent #a14a08 and the warning #a04b0b are close but must not be confused.
    QTest::newRow("light accent and warn back to dark accent") << light << "a:#a14a08; b:#d97706; w:#a04b0b;"
                                                               << "a:#d97706; b:#f59e0b; w:#fdba74;";
    // The panel colour wins, giving #161a21; textOnAccent would give #0e1116.
    QTest::newRow("light panel shares onAccent") << light << "p:#FBF8EE;"
                                                 << "p:#161a21;";
}

void TestTheme::recolourInlineSheets()
{
    QFETCH(Theme::Mode, from);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    // Comes before the widgets, so that the sheet set below counts as one written in this mode.
    Theme::instance()->setMode(from);
    QWidget top;
    auto* child = new QLabel(&top);
    // The sheet sits on the child and not on the window, so the translation has to go down the
    // widget tree.
    child->setStyleSheet(sheet);
    Theme::instance()->setMode(from == Theme::Mode::Dark ? Theme::Mode::Light : Theme::Mode::Dark);
    QCOMPARE(child->styleSheet(), expected);
}

// A page may rebuild its own sheet when themeChanged arrives, while setMode also translates inline
// sheets. The two must not add up, whichever way the mode goes.
void TestTheme::listenerRebuiltSheetKeepsNewColours()
{
    QWidget top;
    auto* label = new QLabel(&top);
    label->setStyleSheet(themed(QStringLiteral("color:%accentHov%;")));
    // The label is the context object, so the connection would also end with the label. The lambda
    // asks themed() again and so gets the colours of the mode in force when it runs.
    auto conn = connect(Theme::instance(), &Theme::themeChanged, label,
                        [label] { label->setStyleSheet(themed(QStringLiteral("color:%accentHov%;"))); });
    Theme::instance()->setMode(Theme::Mode::Light);
    // Translated again, the light accentHover (the dark accent) would
    // become the light accent #a14a08.
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#d97706;"));
    // The way back is checked as well: the rebuilt sheet must hold the dark hover colour again.
    Theme::instance()->setMode(Theme::Mode::Dark);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#f59e0b;"));
    disconnect(conn);
}

void TestTheme::parentedDialogRecolouredOnce()
{
    QWidget window;
    auto* dialog = new QDialog(&window);
    auto* label = new QLabel(dialog);
    dialog->setStyleSheet(QStringLiteral("background:#d97706;"));
    label->setStyleSheet(QStringLiteral("color:#d97706;"));
    dialog->show();
    // A dialog with a parent is still a window. It is listed among the top-level widgets and is
    // also a child of `window`, so a walk over both could meet it twice; this makes sure the case
    // really arises.
    QVERIFY(QApplication::topLevelWidgets().contains(dialog));
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE(dialog->styleSheet(), QStringLiteral("background:#a14a08;"));
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#a14a08;"));
}

void TestTheme::widgetWithoutOldColoursUntouched()
{
    QWidget top;
    auto* plain = new QLabel(&top);
    auto* fixed = new QLabel(&top);
    fixed->setStyleSheet(QStringLiteral("color:#123456;"));
    Theme::instance()->setMode(Theme::Mode::Light);
    // A widget without a sheet must not be given one.
    QVERIFY(plain->styleSheet().isEmpty());
    QCOMPARE(fixed->styleSheet(), QStringLiteral("color:#123456;"));
}

void TestTheme::loadFromSettings_data()
{
    // A QVariant, so that an invalid one can stand for a key that is not there at all.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Theme::Mode>("expected");
    QTest::newRow("light") << QVariant("light") << Theme::Mode::Light;
    QTest::newRow("capitals") << QVariant("LIGHT") << Theme::Mode::Light;
    // Case is forgiven but blanks are not trimmed. A value that is not recognised gives dark.
    QTest::newRow("trailing blank") << QVariant("light ") << Theme::Mode::Dark;
    QTest::newRow("Dark") << QVariant("Dark") << Theme::Mode::Dark;
    QTest::newRow("empty") << QVariant("") << Theme::Mode::Dark;
    QTest::newRow("missing") << QVariant() << Theme::Mode::Dark;
}

void TestTheme::loadFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(Theme::Mode, expected);
    {
        QSettings settings;
        // The "missing" row carries an invalid variant and removes the key instead of writing one.
        if (stored.isValid())
            settings.setValue(QStringLiteral("ui/themeMode"), stored);
        else
            settings.remove(QStringLiteral("ui/themeMode"));
    }
    // init() left the mode dark, so the light rows show that loading really changes it.
    Theme::instance()->loadFromSettings();
    QCOMPARE(Theme::instance()->mode(), expected);
}

// One change of mode has three effects: a single signal, the stored word and a new style sheet on
// the application.
void TestTheme::setModePersistsAndSignals()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE(spy.count(), 1);
    // The stored word is one that loadFromSettings reads back as the same mode.
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("light"));
    QCOMPARE(qApp->styleSheet(), Theme::instance()->globalStylesheet());
    Theme::instance()->setMode(Theme::Mode::Dark);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
}

void TestTheme::setSameModeDoesNothing()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    // Dark is already set by init(), so this must return without a signal and without writing the
    // key.
    Theme::instance()->setMode(Theme::Mode::Dark);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/themeMode")));
}

void TestTheme::globalSheetHasNoPlaceholders_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<QString>("accentName");
    QTest::newRow("dark") << Theme::Mode::Dark << "#d97706";
    QTest::newRow("light") << Theme::Mode::Light << "#a14a08";
}

// Looks for a placeholder that was never filled in, then checks the form of the colours, and last
// compares one whole rule to see that the mode's own accent went into it.
void TestTheme::globalSheetHasNoPlaceholders()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(QString, accentName);
    Theme::instance()->setMode(mode);
    const QString sheet = Theme::instance()->globalStylesheet();
    // Needs a name between two percent signs, so a plain percentage in the sheet does not match.
    QVERIFY2(!sheet.contains(QRegularExpression(QStringLiteral("%[A-Za-z_]+%"))), qPrintable(sheet));
    // Every colour is written as #rrggbb in lower case (object-name selectors
    // such as #FormCaption are not colours: they go on past the hex digits).
    auto it = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]+)(?![0-9A-Za-z_])")).globalMatch(sheet);
    // Counted so that a sheet in which the pattern finds little or nothing cannot pass.
    int colours = 0;
    while (it.hasNext()) {
        const QString name = it.next().captured(0);
        // Seven characters are the # and six digits, so a short form such as #fff fails, as does a
        // capital digit.
        QVERIFY2(name.size() == 7 && name == name.toLower(), qPrintable(name));
        ++colours;
    }
    QVERIFY(colours > 50);
    QVERIFY(sheet.contains(QStringLiteral("QGroupBox::title { subcontrol-origin: margin; subcontrol-position: "
                                          "top left; left: 10px; padding: 0 8px; color: %1;")
                               .arg(accentName)));
}

// The length is pinned in both modes, along with a few sample entries.
void TestTheme::curvePalettePerMode()
{
    const QList<QColor> dark = Theme::instance()->curvePalette();
    QCOMPARE(dark.size(), 8);
    QCOMPARE(dark.first(), QColor(0xF5, 0x9E, 0x0B));
    QCOMPARE(dark.last(), QColor(0xFD, 0xBA, 0x74));
    // `dark` is a list of its own, so the palette must be asked for again after the change.
    Theme::instance()->setMode(Theme::Mode::Light);
    const QList<QColor> light = Theme::instance()->curvePalette();
    QCOMPARE(light.size(), 8);
    QCOMPARE(light.first(), QColor(0xB4, 0x53, 0x09));
    QCOMPARE(light.at(4), QColor(0x03, 0x69, 0xA1));
}

// The arrow is drawn by the style sheet's borders alone: a triangle pointing
// down, so its rows of arrow-coloured pixels narrow from top to bottom.
void TestTheme::comboArrowIsTriangle()
{
    // The arrow comes from the style sheet, so the sheet must be on the application before the
    // combo box is drawn.
    Theme::instance()->applyToApplication(qApp);
    QComboBox combo;
    combo.addItem(QStringLiteral("x"));
    // A fixed size keeps the arrow within the strip searched below.
    combo.resize(200, 32);
    // grab() draws the widget into a pixmap without showing it.
    const QImage image = combo.grab().toImage();
    const QColor muted = Theme::instance()->textMuted();
    QList<int> widths;
    // Leaves out two pixels at the edge, so that the frame is not counted as arrow.
    for (int y = 2; y < image.height() - 2; ++y) {
        int width = 0;
        // Searches the right-hand strip where the arrow sits: x from 170 to 197 in an image 200
        // wide.
        for (int x = image.width() - 30; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds up the differences of the three channels, so softened edge pixels still count.
            // In dark, textMuted is (138, 133, 121); a pixel of (130, 125, 115) differs by 22 and
            // counts, while inputBg (26, 31, 40) differs by 295 and does not.
            if (qAbs(c.red() - muted.red()) + qAbs(c.green() - muted.green()) + qAbs(c.blue() - muted.blue()) < 60)
                ++width;
        }
        // Rows without arrow colour are skipped, so the first entry is the top of the arrow and
        // the last its tip.
        if (width > 0)
            widths.append(width);
    }
    // Must come before the next check, because first() and last() need a list that is not empty.
    QVERIFY2(widths.size() >= 3, qPrintable(QString::number(widths.size())));
    // A plain block of colour would fail at the tip, and a triangle pointing up at the top.
    QVERIFY2(widths.first() >= 6 && widths.last() <= 2,
             qPrintable(QStringLiteral("%1 .. %2").arg(widths.first()).arg(widths.last())));
}

void TestTheme::fontFamiliesFallBack_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("acceptable");
    QTest::addColumn<bool>("fixedPitch");
    QTest::newRow("sans") << "IBM Plex Sans"
                          << QStringList{"IBM Plex Sans", "Helvetica Neue", "Liberation Sans", "DejaVu Sans"} << false;
    QTest::newRow("serif") << "IBM Plex Serif" << QStringList{"IBM Plex Serif", "Liberation Serif", "DejaVu Serif"}
                           << false;
    QTest::newRow("mono") << "IBM Plex Mono"
                          << QStringList{"IBM Plex Mono", "JetBrains Mono", "Fira Mono", "Liberation Mono",
                                         "DejaVu Sans Mono"}
                          << true;
}

// Where the Plex families are missing, a plot's QFont and a widget's style
// sheet must land on the same stand-in, and a mono face must stay mono.
void TestTheme::fontFamiliesFallBack()
{
    QFETCH(QString, family);
    QFETCH(QStringList, acceptable);
    QFETCH(bool, fixedPitch);
    Theme::installFontFallbacks();
    // QFontInfo reports the font really used, whereas QFont::family() would repeat the name asked
    // for. The braces matter: with round brackets this line would declare a function.
    const QFontInfo info{QFont(family)};
    QVERIFY2(acceptable.contains(info.family()), qPrintable(info.family()));
    // The sans and serif rows make no demand here; false means the pitch is not checked.
    if (fixedPitch)
        QVERIFY(info.fixedPitch());
}

KORVAN_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
