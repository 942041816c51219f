/*
 * Checks the shared Theme object from outside: the colours it hands out in each mode, the
 * placeholders it fills in style sheets, the recolouring of live widgets, the stored mode, the
 * curve palette, the combo arrow and the font fallbacks. The tests share that one instance, the
 * application and the QSettings store, so init resets mode and settings before each row. Functions
 * ending in _data build tables of hand-written expected values, and the function of the same name
 * fetches one row and checks it. The palette test brings its own colour arithmetic, which turns a
 * QColor into CIELAB as colour-blind eyes would see it and measures distances there.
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

#include <algorithm>
#include <array>
#include <cmath>

// Makes Theme::Mode usable as a column type: addColumn and QFETCH need it known to Qt's meta-type
// system. It has to stand at global scope, ahead of the tables that use it.
Q_DECLARE_METATYPE(Theme::Mode)

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. A test may
    // therefore count on Dark with nothing stored, and may end in Light without switching back.
    void init()
    {
        QSettings().clear();
        Theme::instance()->setMode(Theme::Mode::Dark);
        // A change of mode writes ui/themeMode, so if the previous row ended in Light, the call
        // above has just stored a value. Without this second clear, setSameModeDoesNothing would
        // find the key after such a row.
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
    void paletteTellsTenModelsApart_data();
    void paletteTellsTenModelsApart();
    void comboArrowIsTriangle();
    void fontFamiliesFallBack_data();
    void fontFamiliesFallBack();
};

using RoleAccessor = QColor (Theme::*)() const;
// With the getter itself as a column, one test body serves the whole role table. The alias gives
// the macro a plain type name for the pointer to member.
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
    // Same value as border in dark but not in light. The recolour table uses this pair to fix
    // which role a shared colour is read as.
    QTest::newRow("gridLine") << &Theme::gridLine << QColor("#262C36") << QColor("#E1D9C2");
    QTest::newRow("textSecondary") << &Theme::textSecondary << QColor("#BAB3A4") << QColor("#5C5448");
    QTest::newRow("textPrimary") << &Theme::textPrimary << QColor("#E8E1D3") << QColor("#1F1B14");
    QTest::newRow("textMuted") << &Theme::textMuted << QColor("#8A8579") << QColor("#675F4D");
    QTest::newRow("textDisabled") << &Theme::textDisabled << QColor("#5A5A5A") << QColor("#B5AC95");
    QTest::newRow("textUnit") << &Theme::textUnit << QColor("#908A7E") << QColor("#6A614F");
    QTest::newRow("textOnAccent") << &Theme::textOnAccent << QColor("#0E1116") << QColor("#FBF8EE");
    // The light value equals the dark accent, #D97706. A sheet translated twice from dark to light
    // would therefore go from #F59E0B through #D97706 to #A14A08, which the recolour tests rule
    // out.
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
    // init has left Dark active, so the dark column is compared before the first switch.
    QCOMPARE((Theme::instance()->*role)(), dark);
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE((Theme::instance()->*role)(), light);
}

// Every text role on every ground it is written on, 4.5:1 at least in
// both modes (the captions are normal-size text).
void TestTheme::textRolesReadable_data()
{
    QTest::addColumn<RoleAccessor>("text");
    QTest::addColumn<RoleAccessor>("ground");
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
    // A member pointer has no printable name, so the row label carries the index into the list of
    // grounds: "muted on ground 3" is textMuted on statusBarBg. A pair is measured only if it is
    // listed above, so a new text role needs its own entry.
    for (const auto& use : uses)
        for (int g = 0; g < use.grounds.size(); ++g)
            QTest::addRow("%s on ground %d", use.name, g) << use.text << use.grounds.at(g);
}

void TestTheme::textRolesReadable()
{
    QFETCH(RoleAccessor, text);
    QFETCH(RoleAccessor, ground);
    // A failed QVERIFY2 leaves the function, so a pair that fails in Dark is not measured in Light
    // until Dark is put right.
    for (const auto mode : {Theme::Mode::Dark, Theme::Mode::Light}) {
        Theme::instance()->setMode(mode);
        const QColor fg = (Theme::instance()->*text)();
        const QColor bg = (Theme::instance()->*ground)();
        const double ratio = contrastRatio(fg, bg);
        // The test uses the unrounded ratio, the message two decimals: 4.496 fails although it is
        // printed as 4.50.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(fg.name(), bg.name()).arg(ratio, 0, 'f', 2)));
    }
}

void TestTheme::themedReplacesPlaceholders_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<QString>("sheet");
    // Compared as text, so the hex digits must be in lower case here, unlike in the role table,
    // where QColor parses either case.
    QTest::addColumn<QString>("expected");
    const auto dark = Theme::Mode::Dark;
    const auto light = Theme::Mode::Light;
    QTest::newRow("accent and page, dark") << dark << "color:%accent%; background:%page%;"
                                           << "color:#d97706; background:#0e1116;";
    QTest::newRow("accent, light") << light << "color:%accent%;"
                                   << "color:#a14a08;";
    // Longer names that start like a shorter one must not be cut short.
    QTest::newRow("prefix names, dark")
        << dark << "%text% %text2% %input% %inputFocus% %border% %border2% %accentHov% %accentLt% %accentPr%"
        << "#e8e1d3 #bab3a4 #1a1f28 #1e2530 #262c36 #3a4150 #f59e0b #f5c887 #b45309";
    // Placeholder names are not the getter names: %statusbar% stands for statusBarBg, %grid% for
    // gridLine, %error% for statusError. Renaming a getter leaves the sheets alone, renaming a
    // placeholder does not.
    QTest::newRow("all others, light")
        << light
        << "%panel% %sunken% %statusbar% %grid% %muted% %disabled% %unit% %onAccent% %error% %warn% %ok% %accentAlt% "
           "%info%"
        << "#fbf8ee #ece5d2 #e8e0cb #e1d9c2 #675f4d #b5ac95 #6a614f #fbf8ee #b91c1c #a04b0b #3f6212 #6d28d9 #1f6a8a";
    // Names are matched by exact case. Unknown names stay as they are, and so does a single
    // percent sign, as in 50%.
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
    // themed takes no mode and fills in the colours of the current one, so the switch has to come
    // first.
    Theme::instance()->setMode(mode);
    QCOMPARE(themed(sheet), expected);
}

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
    // In dark, #262c36 is both border and gridLine, and the sheet's text cannot say which was
    // meant. It becomes the light border #cfc6ae, not the light gridLine #e1d9c2.
    QTest::newRow("dark grid shares border, earlier role wins") << dark << "c:#262c36;"
                                                                << "c:#cfc6ae;";
    // Matching ignores case here. A colour typed in by hand is translated as well if it equals a
    // role's value, while #123456 belongs to no role and stays.
    QTest::newRow("upper-case fixed colour equal to a role") << dark << "c:#F59E0B; d:#123456;"
                                                             << "c:#d97706; d:#123456;";
    // pageBg wins over textOnAccent, whose light value would have given #fbf8ee.
    QTest::newRow("dark page shares onAccent") << dark << "x:#0e1116;"
                                               << "x:#f4efe3;";
    // The way back has the same trap: #a14a08 becomes #d97706, which is itself the light
    // accentHover. Replacing one colour after another could carry it on to #f59e0b, so text
    // already replaced must not be looked at again.
    QTest::newRow("light accent and warn back to dark accent") << light << "a:#a14a08; b:#d97706; w:#a04b0b;"
                                                               << "a:#d97706; b:#f59e0b; w:#fdba74;";
    // Three light roles hold #fbf8ee: panelBg, textOnAccent and plotCursorBg. The dark panelBg is
    // the expected answer.
    QTest::newRow("light panel shares onAccent") << light << "p:#FBF8EE;"
                                                 << "p:#161a21;";
}

void TestTheme::recolourInlineSheets()
{
    QFETCH(Theme::Mode, from);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    Theme::instance()->setMode(from);
    // Created after the first setMode, so the sheet goes through exactly one switch. The window is
    // never shown: recolouring has to reach hidden windows and their children too. It also owns
    // the label.
    QWidget top;
    auto* child = new QLabel(&top);
    child->setStyleSheet(sheet);
    Theme::instance()->setMode(from == Theme::Mode::Dark ? Theme::Mode::Light : Theme::Mode::Dark);
    QCOMPARE(child->styleSheet(), expected);
}

void TestTheme::listenerRebuiltSheetKeepsNewColours()
{
    QWidget top;
    auto* label = new QLabel(&top);
    label->setStyleSheet(themed(QStringLiteral("color:%accentHov%;")));
    // The listener replaces the whole sheet with one already in the new colours. The translation
    // from old to new must be over before the signal goes out, or else leave such a sheet alone.
    auto conn = connect(Theme::instance(), &Theme::themeChanged, label,
                        [label] { label->setStyleSheet(themed(QStringLiteral("color:%accentHov%;"))); });
    Theme::instance()->setMode(Theme::Mode::Light);
    // Translated again, the light accentHover (the dark accent) would
    // become the light accent #a14a08.
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#d97706;"));
    Theme::instance()->setMode(Theme::Mode::Dark);
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#f59e0b;"));
    // The sender outlives this test. The label is the connection's context object, so its
    // destruction would end the connection as well.
    disconnect(conn);
}

void TestTheme::parentedDialogRecolouredOnce()
{
    QWidget window;
    // A QDialog with a parent is still a window: it appears in topLevelWidgets() and also among
    // the children of window. A walk down from each top-level widget thus meets the dialog and its
    // label by two paths.
    auto* dialog = new QDialog(&window);
    auto* label = new QLabel(dialog);
    dialog->setStyleSheet(QStringLiteral("background:#d97706;"));
    label->setStyleSheet(QStringLiteral("color:#d97706;"));
    dialog->show();
    QVERIFY(QApplication::topLevelWidgets().contains(dialog));
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE(dialog->styleSheet(), QStringLiteral("background:#a14a08;"));
    QCOMPARE(label->styleSheet(), QStringLiteral("color:#a14a08;"));
}

void TestTheme::widgetWithoutOldColoursUntouched()
{
    QWidget top;
    auto* plain = new QLabel(&top);
    // No role has the value #123456, so this sheet must come back unchanged, and the label without
    // a sheet must not be given one.
    auto* fixed = new QLabel(&top);
    fixed->setStyleSheet(QStringLiteral("color:#123456;"));
    Theme::instance()->setMode(Theme::Mode::Light);
    QVERIFY(plain->styleSheet().isEmpty());
    QCOMPARE(fixed->styleSheet(), QStringLiteral("color:#123456;"));
}

void TestTheme::loadFromSettings_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Theme::Mode>("expected");
    QTest::newRow("light") << QVariant("light") << Theme::Mode::Light;
    QTest::newRow("capitals") << QVariant("LIGHT") << Theme::Mode::Light;
    // Case is forgiven but blanks are not trimmed. In this table anything other than the word
    // light, a missing key included, ends as Dark.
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
        // An invalid QVariant is the table's sign for a missing key. Removing the key keeps that
        // case apart from the "empty" row, where the key exists with an empty string.
        if (stored.isValid())
            settings.setValue(QStringLiteral("ui/themeMode"), stored);
        else
            settings.remove(QStringLiteral("ui/themeMode"));
    }
    Theme::instance()->loadFromSettings();
    QCOMPARE(Theme::instance()->mode(), expected);
}

void TestTheme::setModePersistsAndSignals()
{
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
    Theme::instance()->setMode(Theme::Mode::Light);
    // One switch, one signal. When setMode returns, the key is stored and the application already
    // wears the new sheet, so callers need no further step.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("light"));
    QCOMPARE(qApp->styleSheet(), Theme::instance()->globalStylesheet());
    Theme::instance()->setMode(Theme::Mode::Dark);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
}

void TestTheme::setSameModeDoesNothing()
{
    // init has left Dark active and the store empty, so asking for Dark again must neither emit
    // nor write the key.
    QSignalSpy spy(Theme::instance(), &Theme::themeChanged);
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

void TestTheme::globalSheetHasNoPlaceholders()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(QString, accentName);
    Theme::instance()->setMode(mode);
    const QString sheet = Theme::instance()->globalStylesheet();
    QVERIFY2(!sheet.contains(QRegularExpression(QStringLiteral("%[A-Za-z_]+%"))), qPrintable(sheet));
    // Every colour is written as #rrggbb in lower case (object-name selectors
    // such as #FormCaption are not colours: they go on past the hex digits).
    auto it = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]+)(?![0-9A-Za-z_])")).globalMatch(sheet);
    int colours = 0;
    while (it.hasNext()) {
        const QString name = it.next().captured(0);
        // The match includes the '#', so #d97706 has size 7. A short form such as #fff, or one
        // with eight digits, fails here.
        QVERIFY2(name.size() == 7 && name == name.toLower(), qPrintable(name));
        ++colours;
    }
    // Guards the loop above, which would pass without checking anything if the sheet were empty or
    // the pattern stopped matching.
    QVERIFY(colours > 50);
    // One rule is compared in full to show that the mode's accent lands where it belongs. The text
    // must agree with the sheet to the blank, so a change to that rule in the theme needs the same
    // change here.
    QVERIFY(sheet.contains(QStringLiteral("QGroupBox::title { subcontrol-origin: margin; subcontrol-position: "
                                          "top left; left: 10px; padding: 0 8px; color: %1;")
                               .arg(accentName)));
}

void TestTheme::curvePalettePerMode()
{
    // Taken while Dark is active and kept as a copy, because the loop below needs both palettes
    // side by side after the switch.
    const QList<QColor> dark = Theme::instance()->curvePalette();
    QCOMPARE(dark.size(), 10);
    QCOMPARE(dark.first(), QColor(0xF5, 0x9E, 0x0B));
    QCOMPARE(dark.at(7), QColor(0xFD, 0xBA, 0x74));
    QCOMPARE(Theme::instance()->curveStyles().size(), 10);
    Theme::instance()->setMode(Theme::Mode::Light);
    const QList<QColor> light = Theme::instance()->curvePalette();
    QCOMPARE(light.size(), 10);
    QCOMPARE(light.first(), QColor(0xB4, 0x53, 0x09));
    QCOMPARE(light.at(4), QColor(0x03, 0x69, 0xA1));
    // A colour of either palette maps to its place in the current one.
    for (int i = 0; i < 10; ++i) {
        // The place decides, not the likeness: in Light, dark.at(0) #f59e0b gives light.at(0)
        // #b45309. A colour already in the current palette gives itself, so following it again
        // changes nothing.
        QCOMPARE(Theme::instance()->followingCurveColor(dark.at(i)), light.at(i));
        QCOMPARE(Theme::instance()->followingCurveColor(light.at(i)), light.at(i));
    }
    // A colour found in neither palette is kept, and its line is drawn solid.
    QCOMPARE(Theme::instance()->followingCurveColor(QColor(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
    QCOMPARE(Theme::instance()->curveStyle(QColor(0x12, 0x34, 0x56)), Qt::SolidLine);
}

namespace {

// Decodes one sRGB channel, 0 to 1, into linear light. Near black the curve is a straight line,
// and the two branches meet at 0.04045, which gives about 0.0031308, the threshold used in gamma.
double linear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The inverse of linear. The clamp is needed because the simulation can leave the range: pure
// green through kProtanopia gives a red of 1.052583, pure red through kDeuteranopia a blue of
// -0.011820.
double gamma(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear sRGB.
const Matrix kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
// Each row yields one output channel, and the rows of both simulations sum to 1 within rounding,
// as 0.114503 + 0.786281 + 0.099216 does. Greys and white therefore look the same through them.
const Matrix kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
// The identity sends normal vision down the same path as the simulations, so the distances are
// comparable.
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// CIELAB (D65) of c as seen through the simulation m.
std::array<double, 3> labSeen(const QColor& c, const Matrix& m)
{
    // The matrices are meant for linear light, so the coded channels are decoded before they are
    // mixed.
    const double in[3] = {linear(c.redF()), linear(c.greenF()), linear(c.blueF())};
    double rgb[3];
    // Encoding and decoding again cancel out except for the clamp in gamma, which limits each
    // mixed channel to what a screen can show.
    for (int i = 0; i < 3; ++i)
        rgb[i] = linear(gamma(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]));
    // Dividing by the D65 white scales white to 1 on each axis; for y that divisor is 1 and is
    // left out.
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    // Cube root, with a straight line for very dark values. Both branches give 6/29 at t =
    // 216/24389, since there the line is (8 + 16) / 116, so there is no jump.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    // For white, f is 1 on all three axes, which gives lightness 100 and both colour axes 0, but
    // for rounding.
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double deltaE76(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    // The 1976 colour difference is the plain distance between two CIELAB points.
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

} // namespace

// Must follow the namespace, as the macro specialises a Qt template at global scope. The alias is
// needed too: the commas in the full std::array type would split the macro's argument.
Q_DECLARE_METATYPE(Matrix)

void TestTheme::paletteTellsTenModelsApart_data()
{
    QTest::addColumn<Theme::Mode>("mode");
    QTest::addColumn<Matrix>("vision");
    QTest::addColumn<bool>("styleMayHelp");
    for (const auto mode : {Theme::Mode::Dark, Theme::Mode::Light}) {
        const char* name = mode == Theme::Mode::Dark ? "dark" : "light";
        // For normal vision the colours alone must suffice; a differing line style excuses a close
        // pair only in the two colour-blind rows.
        QTest::addRow("%s, normal vision", name) << mode << kNormal << false;
        QTest::addRow("%s, deuteranopia", name) << mode << kDeuteranopia << true;
        QTest::addRow("%s, protanopia", name) << mode << kProtanopia << true;
    }
}

// Ten models on one plot can be told apart: every two palette colours lie
// at least dE76 12 apart, or, for colour-blind eyes, differ in line style;
// each colour reads at 3:1 on the plot (a line, not text).
void TestTheme::paletteTellsTenModelsApart()
{
    QFETCH(Theme::Mode, mode);
    QFETCH(Matrix, vision);
    QFETCH(bool, styleMayHelp);
    Theme::instance()->setMode(mode);
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const QList<Qt::PenStyle> styles = Theme::instance()->curveStyles();
    QCOMPARE(palette.size(), 10);
    // Findings are gathered rather than checked one by one, so a single failure lists all the
    // clashes of the palette in this mode and vision.
    QStringList findings;
    for (int i = 0; i < palette.size(); ++i) {
        // Contrast is taken from the real colours, not the simulated ones, so it comes out the
        // same in all three rows of a mode.
        const double ratio = contrastRatio(palette.at(i), Theme::instance()->plotBg());
        if (ratio < 3.0)
            findings << QStringLiteral("%1 on the plot %2:1").arg(palette.at(i).name()).arg(ratio, 0, 'f', 2);
        // Starting at i + 1 visits each pair once, 45 pairs for ten colours.
        for (int j = i + 1; j < palette.size(); ++j) {
            const double d = deltaE76(labSeen(palette.at(i), vision), labSeen(palette.at(j), vision));
            // A pair at distance 8 with one solid and one dashed line passes under deuteranopia
            // but fails for normal vision. At exactly 12 the colours suffice on their own.
            if (d < 12.0 && !(styleMayHelp && styles.at(i) != styles.at(j)))
                findings << QStringLiteral("%1 and %2: dE %3").arg(i + 1).arg(j + 1).arg(d, 0, 'f', 1);
        }
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("; "))));
}

// The arrow is drawn by the style sheet's borders alone: a triangle pointing
// down, so its rows of arrow-coloured pixels narrow from top to bottom.
void TestTheme::comboArrowIsTriangle()
{
    // Setting the mode that is already active does nothing, so init alone cannot be relied on to
    // have put the sheet on the application.
    Theme::instance()->applyToApplication(qApp);
    QComboBox combo;
    combo.addItem(QStringLiteral("x"));
    combo.resize(200, 32);
    const QImage image = combo.grab().toImage();
    const QColor muted = Theme::instance()->textMuted();
    QList<int> widths;
    // Looks only at the right end, where the arrow sits, and leaves out two pixels at each edge to
    // keep clear of the frame.
    for (int y = 2; y < image.height() - 2; ++y) {
        int width = 0;
        for (int x = image.width() - 30; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Summed channel distance, wide enough for slightly blended edge pixels. The dark
            // border colour is far outside it: 100 + 89 + 67 = 256 from textMuted.
            if (qAbs(c.red() - muted.red()) + qAbs(c.green() - muted.green()) + qAbs(c.blue() - muted.blue()) < 60)
                ++width;
        }
        // Only rows with arrow pixels are kept, in order from top to bottom, so first() is the
        // arrow's top row and last() its tip.
        if (width > 0)
            widths.append(width);
    }
    QVERIFY2(widths.size() >= 3, qPrintable(QString::number(widths.size())));
    // A solid block would be as wide in its last row as in its first, and an arrow pointing up
    // would fail at both ends.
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
    // Has to run before the QFont below is resolved, or the request would not go through the
    // fallbacks.
    Theme::installFontFallbacks();
    // QFontInfo reports the family really used, whereas QFont::family() would only repeat the name
    // asked for.
    const QFontInfo info{QFont(family)};
    QVERIFY2(acceptable.contains(info.family()), qPrintable(info.family()));
    if (fixedPitch)
        QVERIFY(info.fixedPitch());
}

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included by hand after the
// class.
KORVAN_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
