#pragma once

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QSpinBox;
class QString;
class QTabWidget;
class QWidget;

// Widget factories the enclosure page's source files share, so every tab
// builds its captions and number fields the same way.
namespace encui {

// The accent title of a tab's section.
inline constexpr const char* kTabTitleStyle =
    "font-family:'IBM Plex Sans',sans-serif; font-weight:600;font-size:8.5pt; color:%accent%; "
    "letter-spacing:1.5px;";

// Section title in one of the page's title styles (a themed style sheet).
QLabel* mkTitle(const QString& text, const char* style);
// Thin horizontal rule between sections.
QFrame* mkSeparator();
// Form of right-aligned captions without margins.
QFormLayout* mkForm(int spacing);
// Caption with the form-caption look of the global style sheet.
QLabel* mkFormLabel(const QString& text);
// Number field that leaves the wheel to the surrounding tab.
QDoubleSpinBox* mkParamSpin(double min, double max, int decimals, double step, const QString& suffix);
// Number field whose wheel works only while it has the focus.
QDoubleSpinBox* mkWheelSpin(double min, double max, int decimals, double step, const QString& suffix);
// Lets a field of either factory hold `kept` decimals, as a datasheet gives
// them, while a value without them keeps the field's usual format.
void keepDecimals(QDoubleSpinBox* spin, int kept);

// A frameless, transparent scroll area that resizes `panel` with itself.
QScrollArea* mkScroll(QWidget* panel);

// Programmatic writes that must not start an edit chain.
void setMuted(QDoubleSpinBox* spin, double value);
void setMuted(QSpinBox* spin, int value);
void setMuted(QComboBox* combo, int row);

// Enables or disables a tab; a disabled current tab hands over to the first.
void setTabShown(QTabWidget* tabs, int index, bool enabled);

} // namespace encui
