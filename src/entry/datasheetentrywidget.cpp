#include "entry/datasheetentrywidget.h"

#include "ui/displaytext.h"
#include "ui/fielddateedit.h"
#include "ui/formparts.h"
#include "ui/noscrollspinbox.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "ui/unsavedwork.h"
#include "data/driverdb.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// One parameter field: how it looks and how its display value maps onto the
// record (record field = spin value × factor).
struct ParamSpec
{
    const char* key; // object-name suffix
    const char* caption;
    const char* suffix;
    // In display units, like the decimals and the step. A stored value above it is clipped on
    // screen, which is one reason keptOr() exists.
    double max;
    int decimals;
    double step;
    // A pointer to member, so one loop can read or write whichever field a parameter stands for.
    double DriverRecord::*field;
    // Le shown as 1.5 mH is stored as 0.0015. Lengths are not uniform: Dd is kept in metres, but
    // Xmax, Xlim and Hg stay in mm with factor 1, which is why the displacement formula in
    // collectRecord() converts Xmax itself.
    double factor;
};

// In the order of DatasheetEntryWidget::Param.
const ParamSpec kParams[] = {
    {"Re", "Rₑ – DC resistance:", " Ω", 200, 3, 0.01, &DriverRecord::Re, 1},
    {"Le", "Lₑ – voice-coil inductance:", " mH", 100, 3, 0.01, &DriverRecord::Le, 0.001},
    {"fs", "fₛ  – free-air resonance:", " Hz", 2000, 2, 0.1, &DriverRecord::fs, 1},
    {"Qms", "Qms – mechanical Q-factor:", "", 100, 3, 0.01, &DriverRecord::Qms, 1},
    {"Qes", "Qes – electrical Q-factor:", "", 100, 3, 0.01, &DriverRecord::Qes, 1},
    {"Qts", "Qts – total Q-factor:", "", 100, 3, 0.01, &DriverRecord::Qts, 1},
    {"mms", "mms – moving mass (incl. air):", " g", 2000, 3, 0.1, &DriverRecord::mms, 0.001},
    {"Cms", "Cms – suspension compliance:", " mm/N", 10000, 3, 0.1, &DriverRecord::Cms, 0.001},
    {"Rms", "Rms – mechanical resistance:", " kg/s", 100, 4, 0.0001, &DriverRecord::Rms, 1},
    {"BL", "BL – force factor:", " Tm", 500, 3, 0.01, &DriverRecord::BL, 1},
    {"Dd", "Dᵈ – effective piston diameter:", " mm", 800, 1, 0.5, &DriverRecord::Dd, 0.001},
    {"Sd", "Sᵈ – effective piston area:", " cm²", 5000, 2, 0.5, &DriverRecord::Sd, 0.0001},
    {"Vas", "Vas – equivalent air volume:", " L", 99999, 3, 0.001, &DriverRecord::Vas, 0.001},
    {"SPL", "SPL – reference sensitivity:", " dB", 200, 1, 0.1, &DriverRecord::spl, 1},
    {"Znom", "Znom – nominal impedance:", " Ω", 1000, 1, 0.5, &DriverRecord::Znom, 1},
    {"fLe", "fLe  – Le measurement frequency:", " Hz", 100000, 1, 10, &DriverRecord::fLe, 1},
    {"KLe", "KLe  – semi-inductance coeff.:", " H·s^(1-n)", 100, 5, 0.0001, &DriverRecord::KLe, 1},
    {"Xmax", "Xmax – peak linear excursion:", " mm", 200, 2, 0.1, &DriverRecord::Xmax, 1},
    {"Xlim", "Xlim – mechanical travel limit:", " mm", 200, 2, 0.1, &DriverRecord::Xlim, 1},
    {"Pe", "Pₑ   – rated continuous power:", " W", 10000, 1, 1, &DriverRecord::Pe, 1},
    {"Hg", "Hg   – magnetic gap height:", " mm", 50, 2, 0.1, &DriverRecord::Hg, 1},
};

// The object-name suffixes of the suggest buttons, in the order of
// DatasheetEntryWidget::Suggestion.
const char* const kSuggestionKeys[] = {"Qts", "Qms", "Qes", "mms", "Cms",        "Rms",        "Re",       "BL",
                                       "Sd",  "Dd",  "Vas", "SPL", "QesFromSpl", "VasFromSpl", "BLFromSpl"};

// mkFieldRow2() makes its blue variant by searching this text for the three red shades. A shade
// changed here must be changed there as well, or the second button stays partly red. The names
// between percent signs are resolved by themed().
const QString kSuggestStyle = QStringLiteral(
    "QPushButton{  padding:2px 8px; font-size:9pt; font-weight:bold;  background:#6b2a40; color:white;  "
    "border:none; border-radius:3px;}QPushButton:hover  { background:#8b3a50; }QPushButton:pressed{ "
    "background:#4a1a2e; }QPushButton:disabled{  background:transparent; color:%disabled%;  border:1px "
    "dashed %border2%; font-weight:normal;}");

const QString kRadioStyle = QStringLiteral(
    "QRadioButton { color:%text2%; padding:3px 6px; border-radius:4px; }QRadioButton:checked { "
    "background:%accent%; color:%onAccent%; font-weight:bold; }");

// A suggest button is no Tab stop: it turns up between two fields as soon as
// it has a suggestion, and the digits meant for the next field would go into
// it. The keyboard reaches it from its field instead, through `keys`.
QPushButton* mkSuggestButton(const QString& style, QDoubleSpinBox* spin, const QKeySequence& keys)
{
    auto* button = new QPushButton(QStringLiteral("—"));
    button->setEnabled(false);
    button->setMinimumWidth(80);
    button->setStyleSheet(themed(style));
    button->setFocusPolicy(Qt::NoFocus);
    // The keypad's Enter as well as the main one.
    const QKeySequence keypad(keys[0].keyboardModifiers() | Qt::Key_Enter);
    for (const QKeySequence& sequence : {keys, keypad}) {
        auto* shortcut = new QShortcut(sequence, spin);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
    return button;
}

const QKeySequence kSuggestKeys(Qt::CTRL | Qt::Key_Return);
const QKeySequence kSecondSuggestKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);

QWidget* mkFieldRow(QDoubleSpinBox* spin, QPushButton*& button, const QString& formula)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(spin);
    button = mkSuggestButton(kSuggestStyle, spin, kSuggestKeys);
    spin->setToolTip(QStringLiteral("Ctrl+Enter applies the suggested value."));
    layout->addWidget(button);
    auto* label = new QLabel(formula);
    label->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8.5pt; font-style:italic;")));
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

QWidget* mkFieldRow2(QDoubleSpinBox* spin, QPushButton*& button, const QString& formula, QPushButton*& secondButton,
                     const QString& secondText)
{
    QWidget* row = mkFieldRow(spin, button, formula);
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    QString blue = kSuggestStyle;
    // Dark enough that the white caption reads on it.
    blue.replace(QLatin1String("#6b2a40"), QLatin1String("#216b89"))
        .replace(QLatin1String("#8b3a50"), QLatin1String("#2e86ab"))
        .replace(QLatin1String("#4a1a2e"), QLatin1String("#1a5570"));
    secondButton = mkSuggestButton(blue, spin, kSecondSuggestKeys);
    spin->setToolTip(QStringLiteral("Ctrl+Enter applies the suggested value, Ctrl+Shift+Enter the one from SPL."));
    auto* secondLabel = new QLabel(secondText);
    secondLabel->setStyleSheet(themed(QStringLiteral("color:%info%; font-size:8.5pt; font-style:italic;")));
    // Between the first formula and the trailing stretch.
    layout->insertWidget(3, secondButton);
    layout->insertWidget(4, secondLabel);
    return row;
}

QFormLayout* mkGroup(QVBoxLayout* content, const QString& title)
{
    auto* group = new QGroupBox(title);
    QFormLayout* form = formparts::form(group, 8, Qt::AlignRight);
    content->addWidget(group);
    return form;
}

QPushButton* mkActionButton(const QString& text, const QString& style)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(themed(style));
    return button;
}

} // namespace

// The database is kept as a plain pointer and used by save() without a null check, so it must be
// valid and outlive the form.
DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , db(db)
{
    buildUi();
    // Only while the focus is in the form: the enclosure page has its own Ctrl+S.
    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &DatasheetEntryWidget::onSave);
}

// In display units, such as mm or mH; callers apply the factor from kParams to get the stored
// unit.
double DatasheetEntryWidget::value(Param param) const
{
    return spins[param]->value();
}

double DatasheetEntryWidget::keptOr(Param param, double typed) const
{
    // A field shows a stored value rounded to its decimals (Cms to 0.001
    // mm/N) or limited to its range; saving what it shows would quietly
    // change measurements the user never touched.
    const double loaded = loadedRecord.*kParams[param].field;
    // A stored Cms of 0.00012345 shows as 0.123 mm/N. While the field still shows 0.123 the stored
    // number is returned, not 0.000123. After clear() the remembered value is NaN, which equals
    // nothing, so the typed value is used; a stored value that is not finite is replaced by the
    // typed one as well.
    return std::isfinite(loaded) && value(param) == loadedShown[param] ? loaded : typed;
}

void DatasheetEntryWidget::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scrollArea = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* contentWidget = new QWidget;
    auto* content = new QVBoxLayout(contentWidget);
    content->setSpacing(10);
    content->setContentsMargins(16, 16, 16, 16);

    auto* title = new QLabel(QStringLiteral("New Entry – T/S Parameters from Datasheet"));
    title->setStyleSheet(themed(QStringLiteral("font-size:14pt; font-weight:bold; color:%text2%;")));
    content->addWidget(title);

    auto* intro = new QLabel(QStringLiteral(
        "Enter Thiele/Small parameters as listed in the manufacturer datasheet. Where a value can be "
        "cross-computed from other fields, a button appears inline — click it to apply the calculated value. "
        "Use <b>Integrity Check</b> to verify all values are self-consistent before saving."));
    intro->setWordWrap(true);
    intro->setStyleSheet(themed(QStringLiteral("color:%muted%; margin-bottom:4px;")));
    content->addWidget(intro);

    auto* legend = new QLabel(
        QStringLiteral("<span style='color:#1a7db5;'>●</span> calculated / accepted suggestion&nbsp;&nbsp;&nbsp;"
                       "<span style='color:#2e7d32;'>●</span> user-entered"));
    legend->setToolTip(
        QStringLiteral("Coloured values: blue = applied from a suggest button, green = typed in by hand."));
    legend->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt; margin-bottom:2px;")));
    content->addWidget(legend);

    QFormLayout* form = mkGroup(content, QStringLiteral("Driver Identification"));
    makeEdit = new QLineEdit;
    makeEdit->setObjectName(QStringLiteral("datasheetMake"));
    modelEdit = new QLineEdit;
    modelEdit->setObjectName(QStringLiteral("datasheetModel"));
    dateEdit = new FieldDateEdit(QDate::currentDate());
    dateEdit->setObjectName(QStringLiteral("datasheetDate"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    sourceEdit = new QLineEdit;
    sourceEdit->setObjectName(QStringLiteral("datasheetSource"));
    sourceEdit->setPlaceholderText(QStringLiteral("e.g. manufacturer datasheet rev 1.2, or your name"));
    form->addRow(formparts::caption(QStringLiteral("Manufacturer / Make:")), makeEdit);
    form->addRow(formparts::caption(QStringLiteral("Model:")), modelEdit);
    form->addRow(formparts::caption(QStringLiteral("Date entered:")), dateEdit);
    form->addRow(formparts::caption(QStringLiteral("Source:")), sourceEdit);

    for (int i = 0; i < ParamCount; ++i) {
        const ParamSpec& spec = kParams[i];
        // The minimum is 0, which stands for "not given".
        spins[i] = formparts::numberField(0, spec.max, spec.decimals, spec.step, QString::fromUtf8(spec.suffix),
                                          formparts::AtMinimum::Dash);
        spins[i]->setObjectName(QStringLiteral("datasheet") + QLatin1String(spec.key));
    }
    // Datasheets give the Q factors, Cms and Vas to four decimals (Qes 0.5065,
    // Vas 15.2258 L) and the sensitivity and the diameter to two: the fields
    // keep those digits, and show the usual format where there are none.
    for (auto [param, kept] : {std::pair{Qms, 4}, {Qes, 4}, {Qts, 4}, {Cms, 4}, {Vas, 4}, {Spl, 2}, {Dd, 2}})
        static_cast<NoScrollSpinBox*>(spins[param])->keepDecimals(kept);
    // A plain field row, or one with its suggest button(s) beside the spin.
    const auto plainRow = [&](QFormLayout* layout, Param param) {
        layout->addRow(formparts::caption(QString::fromUtf8(kParams[param].caption)), spins[param]);
    };
    const auto suggestRow = [&](QFormLayout* layout, Param param, Suggestion suggestion, const QString& formula) {
        QWidget* row = mkFieldRow(spins[param], suggestButtons[suggestion], formula);
        layout->addRow(formparts::caption(QString::fromUtf8(kParams[param].caption)), row);
    };
    const auto suggestRow2 = [&](QFormLayout* layout, Param param, Suggestion suggestion, const QString& formula,
                                 Suggestion second, const QString& secondText) {
        QWidget* row = mkFieldRow2(spins[param], suggestButtons[suggestion], formula, suggestButtons[second],
                                   secondText);
        layout->addRow(formparts::caption(QString::fromUtf8(kParams[param].caption)), row);
    };

    form = mkGroup(content, QStringLiteral("Electrical Parameters"));
    suggestRow(form, Re, SuggestRe, QStringLiteral("= BL²·Qes / (2π·fₛ·mms)"));
    plainRow(form, Le);

    auto* coilGroup = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto* coilLayout = new QVBoxLayout(coilGroup);
    coilLayout->setSpacing(6);
    svcRadio = new QRadioButton(QStringLiteral("SVC – Single Voice Coil"));
    dvcRadio = new QRadioButton(QStringLiteral("DVC – Dual Voice Coil"));
    svcRadio->setChecked(true);
    auto* coilButtons = new QButtonGroup(this);
    coilButtons->addButton(svcRadio, 0);
    coilButtons->addButton(dvcRadio, 1);
    coilLayout->addWidget(svcRadio);
    coilLayout->addWidget(dvcRadio);
    wiringRow = new QWidget;
    auto* wiringLayout = new QVBoxLayout(wiringRow);
    wiringLayout->setContentsMargins(18, 0, 0, 0);
    wiringLayout->setSpacing(4);
    auto* wiringRadios = new QHBoxLayout;
    wiringRadios->setSpacing(8);
    seriesRadio = new QRadioButton(QStringLiteral("Series   (Reff = 2·Rvc)"));
    parallelRadio = new QRadioButton(QStringLiteral("Parallel  (Reff = Rvc/2)"));
    seriesRadio->setChecked(true);
    auto* wiringButtons = new QButtonGroup(this);
    wiringButtons->addButton(seriesRadio, 0);
    wiringButtons->addButton(parallelRadio, 1);
    wiringRadios->addWidget(seriesRadio);
    wiringRadios->addWidget(parallelRadio);
    wiringRadios->addStretch(1);
    wiringLayout->addLayout(wiringRadios);
    perCoilLabel = new QLabel(QStringLiteral("Per-coil Rvc: —"));
    perCoilLabel->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:9pt; padding-left:4px;")));
    wiringLayout->addWidget(perCoilLabel);
    coilLayout->addWidget(wiringRow);
    for (QRadioButton* radio : {svcRadio, dvcRadio, seriesRadio, parallelRadio})
        radio->setStyleSheet(themed(kRadioStyle));
    wiringRow->setVisible(false);
    content->addWidget(coilGroup);
    connect(dvcRadio, &QRadioButton::toggled, this, [this] {
        wiringRow->setVisible(dvcRadio->isChecked());
        updateHints();
    });

    form = mkGroup(content, QStringLiteral("Resonance && Q-factors"));
    plainRow(form, Fs);
    suggestRow(form, Qms, SuggestQms, QStringLiteral("= Qts·Qes / (Qes−Qts)"));
    suggestRow2(form, Qes, SuggestQes, QStringLiteral("= Qts·Qms / (Qms−Qts)"), SuggestQesFromSpl,
                QStringLiteral("← from SPL+fs+Vas"));
    suggestRow(form, Qts, SuggestQts, QStringLiteral("= Qms·Qes / (Qms+Qes)"));

    form = mkGroup(content, QStringLiteral("Mechanical Parameters"));
    suggestRow(form, Mms, SuggestMms, QStringLiteral("= 1 / (4π²·fs²·Cms)"));
    suggestRow(form, Cms, SuggestCms, QStringLiteral("= 1 / (4π²·fs²·mms)"));
    suggestRow(form, Rms, SuggestRms, QStringLiteral("= 2π·fs·mms / Qms"));

    form = mkGroup(content, QStringLiteral("Force Factor"));
    suggestRow2(form, BL, SuggestBL, QStringLiteral("= √(2π·fs·mms·Re / Qes)"), SuggestBLFromSpl,
                QStringLiteral("← from SPL+Re+mms+Sd"));

    form = mkGroup(content, QStringLiteral("Geometry && Equivalent Volume"));
    suggestRow(form, Dd, SuggestDd, QStringLiteral("= 2·√(Sd/π)"));
    suggestRow(form, Sd, SuggestSd, QStringLiteral("= π·(Dd/2)²"));
    suggestRow2(form, Vas, SuggestVas, QStringLiteral("= Cms·ρ·c²·Sd²"), SuggestVasFromSpl,
                QStringLiteral("← from SPL+fs+Qes"));
    form->addRow(formparts::note(QStringLiteral("Enter either Dᵈ or Sᵈ — the other is computed automatically.")));

    form = mkGroup(content, QStringLiteral("Sensitivity"));
    suggestRow(form, Spl, SuggestSpl, QStringLiteral("= 112.1 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))"));
    QLabel* splNote = formparts::note(QStringLiteral(
        "1W / 1m  (half-space, ρ=1.2 kg/m³, c=343 m/s). Enter from datasheet or click ← to compute. Blue buttons "
        "on Qes, Vas and BL derive those values from this SPL."));
    splNote->setWordWrap(true);
    form->addRow(splNote);

    form = mkGroup(content, QStringLiteral("Additional Linear Parameters"));
    plainRow(form, Znom);
    plainRow(form, FLe);
    plainRow(form, KLe);

    form = mkGroup(content, QStringLiteral("Large Signal Parameters"));
    plainRow(form, Xmax);
    plainRow(form, Xlim);
    plainRow(form, Pe);
    plainRow(form, Hg);
    vdLabel = new QLabel(vdHint());
    vdLabel->setObjectName(QStringLiteral("datasheetVd"));
    vdLabel->setWordWrap(true);
    vdLabel->setTextFormat(Qt::RichText);
    vdLabel->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8.5pt; font-style:italic;")));
    form->addRow(formparts::caption(QStringLiteral("Vd  – peak volume displacement (auto):")), vdLabel);

    auto* notesGroup = new QGroupBox(QStringLiteral("Notes"));
    auto* notesLayout = new QVBoxLayout(notesGroup);
    notesEdit = new QTextEdit;
    notesEdit->setObjectName(QStringLiteral("datasheetNotes"));
    // Notes are plain text: pasted markup must not be turned into formatting
    // that toPlainText() would then drop on save.
    notesEdit->setAcceptRichText(false);
    notesEdit->setPlaceholderText(QStringLiteral("Datasheet URL, revision, date of issue, any known anomalies…"));
    notesEdit->setFixedHeight(80);
    // Tab moves on to the buttons, as in the wizard's notes; a tab character
    // in stored notes is never what was meant.
    notesEdit->setTabChangesFocus(true);
    notesLayout->addWidget(notesEdit);
    content->addWidget(notesGroup);

    auto* buttons = new QHBoxLayout;
    QPushButton* checkButton = mkActionButton(QStringLiteral("  Integrity Check  "),
                                              QStringLiteral("QPushButton{background:%accentLt%;color:%onAccent%;"
                                                             "border-radius:4px;padding:8px 24px;font-weight:bold;}"));
    QPushButton* saveButton = mkActionButton(
        QStringLiteral("  Save to Database  "),
        QStringLiteral(
            "QPushButton{background:#1D7A43;color:white;border-radius:4px;padding:8px 24px;font-weight:bold;}"));
    saveAsNewButton = mkActionButton(
        QStringLiteral("  Save as New  "),
        QStringLiteral(
            "QPushButton{background:#17699A;color:white;border-radius:4px;padding:8px 24px;font-weight:bold;}"));
    saveAsNewButton->setVisible(false);
    QPushButton* clearButton = mkActionButton(
        QStringLiteral("Clear"),
        QStringLiteral("QPushButton{background:%border%;color:%text%;border-radius:4px;padding:8px 16px;}"));
    buttons->addWidget(checkButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(saveAsNewButton);
    buttons->addWidget(clearButton);
    buttons->addStretch(1);
    content->addLayout(buttons);
    connect(checkButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onIntegrityCheck);
    connect(saveButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSave);
    connect(saveAsNewButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSaveAsNew);
    connect(clearButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onClear);

    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("datasheetStatus"));
    statusLabel->setWordWrap(true);
    // The saved message repeats the make and model as typed.
    statusLabel->setTextFormat(Qt::PlainText);
    content->addWidget(statusLabel);

    resultsGroup = new QGroupBox(QStringLiteral("Integrity Check Results"));
    auto* resultsLayout = new QVBoxLayout(resultsGroup);
    resultsLabel = new QLabel;
    resultsLabel->setObjectName(QStringLiteral("datasheetResults"));
    resultsLabel->setWordWrap(true);
    resultsLabel->setTextFormat(Qt::RichText);
    resultsLabel->setStyleSheet(QStringLiteral("font-size:9.5pt; padding:4px;"));
    resultsLayout->addWidget(resultsLabel);
    resultsGroup->setVisible(false);
    content->addWidget(resultsGroup);
    content->addStretch(1);

    scroll->setWidget(contentWidget);

    for (int i = 0; i < SuggestionCount; ++i)
        suggestButtons[i]->setObjectName(QStringLiteral("datasheetSuggest") + QLatin1String(kSuggestionKeys[i]));
    connectSuggestions();
    unsavedwork::watchInputs(contentWidget, [this] {
        if (!filling)
            unsaved = true;
    });
}

// True means the caller may go on. With nothing unsaved, the answer comes at once and no question
// is shown.
bool DatasheetEntryWidget::confirmDiscard()
{
    return !unsaved
           || unsavedwork::confirmDiscard(
               this, QStringLiteral("The datasheet form holds values that have not been saved. Discard them?"));
}

void DatasheetEntryWidget::onClear()
{
    // The question is asked here and not in clear(), which drops the contents without asking.
    // loadRecord() calls clear() directly, so code that loads a record over the user's work has to
    // call confirmDiscard() first.
    if (confirmDiscard())
        clear();
}

// Builds a complete record from the form without changing the form. Each number goes through
// keptOr(), then the values that depend on others are derived from the results.
DriverRecord DatasheetEntryWidget::collectRecord() const
{
    DriverRecord r;
    // Still -1 for a new entry; otherwise the id of the record that was loaded or last saved.
    r.id = editingId;
    // A read-only editor holds the preview of a text too long to edit: the
    // loaded text is saved back whole.
    r.make = makeEdit->isReadOnly() ? loadedRecord.make : makeEdit->text().trimmed();
    r.model = modelEdit->isReadOnly() ? loadedRecord.model : modelEdit->text().trimmed();
    r.measured_by = sourceEdit->isReadOnly() ? loadedRecord.measured_by : sourceEdit->text().trimmed();
    r.date_measured = dateEdit->date();
    r.notes = notesEdit->isReadOnly() ? loadedRecord.notes : notesEdit->toPlainText();

    // This list, the one further down and the separate lines for Dd, Sd and Spl together cover the
    // whole of kParams. A parameter added to the table but to none of them would appear in the
    // form and be lost on saving.
    for (Param p : {Re, Le, Fs, Qms, Qes, Qts, Mms, Cms, Rms, BL})
        r.*kParams[p].field = keptOr(p, value(p) * kParams[p].factor);

    // Either of diameter and area gives the other; both typed are kept as typed.
    const double dd = keptOr(Dd, value(Dd) / 1000.0);
    const double sd = keptOr(Sd, value(Sd) * 0.0001);
    if (dd > 0) {
        r.Dd = dd;
        // A diameter of 200 mm is 0.2 m, which gives π × 0.1² = 0.0314 m². The branch below goes
        // the other way and turns 0.0314 m² back into about 0.2 m.
        r.Sd = sd > 0 ? sd : M_PI * (dd / 2) * (dd / 2);
    } else if (sd > 0) {
        r.Sd = sd;
        r.Dd = 2 * std::sqrt(sd / M_PI);
    } else {
        r.Dd = dd;
        r.Sd = sd;
    }

    for (Param p : {Vas, Znom, FLe, KLe, Xmax, Xlim, Pe, Hg})
        r.*kParams[p].field = keptOr(p, value(p) * kParams[p].factor);
    // Sd is in m² and Xmax in mm, so 0.001 makes metres and 1e6 turns m³ into cm³: 0.03 m² and 5
    // mm give 150 cm³. Without both values the result is 0.
    r.Vd = (r.Sd > 0 && r.Xmax > 0) ? r.Sd * r.Xmax * 0.001 * 1e6 : 0;
    r.spl = keptOr(Spl, value(Spl));

    r.is_dvc = dvcRadio->isChecked();
    // Stored for a single coil too, so the wiring choice is kept even while its row is hidden.
    // loadRecord() reads 1 as parallel and anything else as series.
    r.dvc_wiring = parallelRadio->isChecked() ? 1 : 0;
    // The form holds these as unsigned numbers and the record as signed ones. loadRecord() casts
    // them back, so the bits survive the round trip.
    r.field_origins = static_cast<qint64>(fieldOrigins);
    r.user_entered_fields = static_cast<qint64>(userEnteredFields);

    // The measurement behind a loaded record travels on unchanged.
    r.voltage_mode = loadedRecord.voltage_mode;
    r.v_meas = loadedRecord.v_meas;
    r.r_series = loadedRecord.r_series;
    r.Zmax = loadedRecord.Zmax;
    r.f1 = loadedRecord.f1;
    r.f2 = loadedRecord.f2;
    r.delta_m = loadedRecord.delta_m;
    r.fo = loadedRecord.fo;
    r.Zmin = loadedRecord.Zmin;
    r.f3 = loadedRecord.f3;

    // Worked out again instead of copied, because Re may have been edited since the measurement.
    // With Re 6 and Zmax 54, R0 is 9 and Z12 is 18. Without both values the two fields keep the
    // defaults of a new record.
    if (r.Re > 0 && r.Zmax > 0) {
        r.R0 = r.Zmax / r.Re;
        r.Z12 = std::sqrt(r.Re * r.Zmax);
    }
    // The geometric mean of the two frequencies: 20 and 45 Hz give 30 Hz.
    if (r.f1 > 0 && r.f2 > 0)
        r.fs_verify = std::sqrt(r.f1 * r.f2);
    return r;
}

void DatasheetEntryWidget::onSave()
{
    save(false);
}

void DatasheetEntryWidget::onSaveAsNew()
{
    save(true);
}

void DatasheetEntryWidget::save(bool asNew)
{
    DriverRecord record = collectRecord();
    const auto refuse = [this](const QString& text) {
        statusLabel->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        statusLabel->setText(text);
    };
    if (record.make.isEmpty() || record.model.isEmpty()) {
        refuse(QStringLiteral("Manufacturer and Model are required."));
        return;
    }
    if (record.fs <= 0) {
        refuse(QStringLiteral("fₛ must be > 0."));
        return;
    }
    if (asNew)
        record.id = -1;
    // An update goes over the driver the form loaded only, never over
    // another that has taken its id.
    if (!db->saveDriver(record, asNew ? nullptr : &loadedRecord)) {
        // The form keeps everything, so the user can retry.
        prompts::critical(this, QStringLiteral("Database error"),
                          QStringLiteral("Could not save:\n") + db->lastError());
        return;
    }
    editingId = record.id;
    // The row now holds this driver, under these names.
    loadedRecord.id = record.id;
    loadedRecord.make = record.make;
    loadedRecord.model = record.model;
    unsaved = false;
    statusLabel->setStyleSheet(themed(asNew ? QStringLiteral("color:%info%; font-weight:bold;")
                                            : QStringLiteral("color:%ok%; font-weight:bold;")));
    statusLabel->setText(
        (asNew ? QStringLiteral("Saved as new: %1 %2  (id=%3)") : QStringLiteral("Saved: %1 %2  (id=%3)"))
            .arg(displaytext::shownName(record.make), displaytext::shownName(record.model),
                 QString::number(record.id)));
    emit driverSaved(record.id);
}

void DatasheetEntryWidget::clear()
{
    // Restores the earlier value, not plain false. When loadRecord() calls this method the flag is
    // already true and must stay so for the rest of the loading.
    const QScopedValueRollback<bool> fillingNow(filling, true);
    unsaved = false;
    for (QLineEdit* edit : {makeEdit, modelEdit, sourceEdit})
        displaytext::fillEditor(edit, QString());
    dateEdit->setDate(QDate::currentDate());
    displaytext::fillEditor(notesEdit, QString());
    // Zero is the minimum of each spin box, so the fields show the dash for "not given".
    for (QDoubleSpinBox* spin : spins)
        spin->setValue(0);
    for (QPushButton* button : suggestButtons)
        setIdle(button);
    // Reset after the spin boxes have been emptied, so an origin noted while their values changed
    // does not remain.
    fieldOrigins = 0;
    userEnteredFields = 0;
    updateOriginColors();
    svcRadio->setChecked(true);
    seriesRadio->setChecked(true);
    vdLabel->setText(vdHint());
    resultsGroup->setVisible(false);
    statusLabel->clear();
    editingId = -1;
    loadedRecord = DriverRecord();
    // NaN compares unequal to everything, so keptOr() cannot mistake an empty form for an
    // untouched loaded value.
    loadedShown.fill(std::numeric_limits<double>::quiet_NaN());
    saveAsNewButton->setVisible(false);
}

// Replaces the whole form with the given record. The argument must not be loadedRecord itself,
// because clear() resets that member before the record is read. Pass true for unsavedResult when
// the values are not in the database yet, so that leaving them asks for confirmation.
void DatasheetEntryWidget::loadRecord(const DriverRecord& record, bool unsavedResult)
{
    const QScopedValueRollback<bool> fillingNow(filling, true);
    clear();
    // Has to follow clear(), which sets the flag to false.
    unsaved = unsavedResult;
    editingId = record.id;
    loadedRecord = record;
    fieldOrigins = static_cast<quint64>(record.field_origins);
    userEnteredFields = static_cast<quint64>(record.user_entered_fields);

    // Stays set during all the writes below and is lowered before the hints are updated. No guard
    // object restores it, so nothing in between may return early.
    suppressEdits = true;
    displaytext::fillEditor(makeEdit, record.make);
    displaytext::fillEditor(modelEdit, record.model);
    displaytext::fillEditor(sourceEdit, record.measured_by);
    // Plain text: markup in stored notes is shown and saved back as written.
    displaytext::fillEditor(notesEdit, record.notes);
    // A record without a valid date keeps today's date, which clear() has just set.
    if (record.date_measured.isValid())
        dateEdit->setDate(record.date_measured);
    // The reverse of the conversion in collectRecord(): a stored Le of 0.0015 divided by 0.001
    // shows as 1.5 mH. The spin box then rounds and limits the number.
    for (int i = 0; i < ParamCount; ++i)
        spins[i]->setValue(record.*kParams[i].field / kParams[i].factor);
    // Reads back what the fields really show, after rounding and clipping, and only once all of
    // them are filled. keptOr() compares against these numbers to find out whether a field was
    // edited.
    for (int i = 0; i < ParamCount; ++i)
        loadedShown[i] = spins[i]->value();
    if (record.is_dvc)
        dvcRadio->setChecked(true);
    else
        svcRadio->setChecked(true);
    if (record.dvc_wiring == 1)
        parallelRadio->setChecked(true);
    else
        seriesRadio->setChecked(true);
    suppressEdits = false;

    // A record with a negative id is not stored yet, so there is nothing to make a second copy of.
    saveAsNewButton->setVisible(record.id >= 0);
    // Colours and hints come last because they depend on the origins and values loaded above; the
    // colours set by clear() were those of an empty form.
    updateOriginColors();
    updateHints();
}
