/*
 * Offers computed values on the suggest buttons, records where each tracked value came from, and
 * checks the entered values against each other. The path starts at a spin box's valueChanged:
 * updateHints gathers the fields through inputs() and refreshes the buttons, then onFieldEdited
 * marks a tracked value as typed. A click goes through acceptSuggestion, which writes the field
 * and so sets off the same signals, with suppressEdits holding back the typed mark. fieldOrigins
 * and userEnteredFields use the same bit for a field, and updateOriginColors turns the two masks
 * into text colours. The integrity check runs on request and only reads the fields.
 */
#include "entry/datasheetentrywidget.h"

#include "ui/noscrollspinbox.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

// The limit is inclusive: a deviation of exactly 5.0 still passes. The summary line prints it
// without decimals, so a fractional limit would show up rounded there.
constexpr double kTolerancePct = 5.0;

// Blue marks a value applied from a suggestion, green one that was typed. The type selector also
// matches subclasses of QDoubleSpinBox, so it reaches the form's own spin box class.
const QString kBlueSpin = QStringLiteral("QDoubleSpinBox { color:#1a7db5; }");
const QString kGreenSpin = QStringLiteral("QDoubleSpinBox { color:#2e7d32; }");

// Setting a style sheet makes Qt restyle the widget even when the text is the same.
// updateOriginColors walks all 21 fields on every call, so unchanged ones are passed over here.
void setSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

// The "cv" property keeps its last value, but a disabled button emits no click, so
// acceptSuggestion cannot pick it up before updateHints has stored a new one.
void DatasheetEntryWidget::setIdle(QPushButton* button)
{
    button->setText(QStringLiteral("—"));
    button->setEnabled(false);
}

QString DatasheetEntryWidget::vdHint()
{
    return QStringLiteral("<i style='color:#999;'>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>");
}

void DatasheetEntryWidget::connectSuggestions()
{
    // Hints first, then the edit handler, as the suggestions must not depend
    // on the colour change that follows.
    for (Param p : {Re, Qms, Qes, Qts, Mms, Cms, Rms, BL, Dd, Sd, Vas, Spl}) {
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateHints);
        // The lambda takes p by value, since the loop variable is gone by the time the signal
        // fires. Qt calls slots in the order they were connected, which is what puts the hints
        // first.
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, [this, p] { onFieldEdited(p); });
    }
    for (Param p : {Le, Fs, Xmax, Xlim})
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateHints);
    // A verdict on values that have since changed would mislead.
    for (Param p : {Re, Fs, Qms, Qes, Qts, Mms, Cms, Rms, BL, Dd, Sd, Vas})
        connect(spins[p], &QDoubleSpinBox::valueChanged, resultsGroup, &QWidget::hide);
    // None of these five goes into inputs(), so a change can affect the colour but no suggestion.
    for (Param p : {Znom, FLe, KLe, Pe, Hg})
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateOriginColors);
    // toggled fires on checking and on unchecking, so this one connection covers a switch of the
    // wiring in either direction.
    connect(parallelRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    for (int s = 0; s < SuggestionCount; ++s) {
        connect(suggestButtons[s], &QPushButton::clicked, this,
                [this, s] { acceptSuggestion(static_cast<Suggestion>(s)); });
    }
}

// The zero for untracked fields makes mask updates do nothing: x | 0 and x & ~0 both leave x as it
// was. Callers can therefore apply the result without testing it first.
quint64 DatasheetEntryWidget::originBit(Param param)
{
    switch (param) {
    case Re: return quint64(trackedMask(TrackedField::Re));
    case Qts: return quint64(trackedMask(TrackedField::Qts));
    case Qms: return quint64(trackedMask(TrackedField::Qms));
    case Qes: return quint64(trackedMask(TrackedField::Qes));
    case Mms: return quint64(trackedMask(TrackedField::mms));
    case Cms: return quint64(trackedMask(TrackedField::Cms));
    case Rms: return quint64(trackedMask(TrackedField::Rms));
    case BL: return quint64(trackedMask(TrackedField::BL));
    case Sd: return quint64(trackedMask(TrackedField::Sd));
    case Dd: return quint64(trackedMask(TrackedField::Dd));
    case Vas: return quint64(trackedMask(TrackedField::Vas));
    case Spl: return quint64(trackedMask(TrackedField::spl));
    default: return 0;
    }
}

void DatasheetEntryWidget::acceptSuggestion(Suggestion suggestion)
{
    // The field each button writes, by Suggestion.
    static const Param kTargets[SuggestionCount] = {Qts, Qms, Qes, Mms, Cms, Rms, Re, BL,
                                                    Sd,  Dd,  Vas, Spl, Qes, Vas, BL};
    // Two buttons can lead to one field: SuggestQes and SuggestQesFromSpl both write Qes. They
    // share its origin bit, so the masks do not tell which of the two was applied.
    const Param target = kTargets[suggestion];
    const quint64 bit = originBit(target);
    // The value change re-enters the field's edit handler, which must not
    // mark the applied value as typed.
    suppressEdits = true;
    // A computed value has digits without end; it goes in as the field's
    // usual format shows it, as the button offers it, not to every decimal a
    // typed datasheet value may have.
    auto* field = static_cast<NoScrollSpinBox*>(spins[target]);
    // "cv" holds the offer at full precision, as updateHints stored it; the button text is already
    // rounded and carries a unit. With three shown decimals, an offer of 0.384615 goes into the
    // field as 0.385.
    const double offered = suggestButtons[suggestion]->property("cv").toDouble();
    field->setValue(QString::number(offered, 'f', field->shownDecimals()).toDouble());
    // The marks are set here and not in the edit handler because setValue emits nothing when the
    // rounded value equals the current one. Setting one mask and clearing the other keeps a field
    // from counting as both applied and typed.
    fieldOrigins |= bit;
    userEnteredFields &= ~bit;
    suppressEdits = false;
    // onFieldEdited returned early during setValue, so the colours have not been refreshed yet.
    updateOriginColors();
}

// Runs for the twelve tracked fields. Changing an applied value by hand drops its applied mark and
// makes it a typed one.
void DatasheetEntryWidget::onFieldEdited(Param param)
{
    if (suppressEdits)
        return;
    const quint64 bit = originBit(param);
    fieldOrigins &= ~bit;
    // Zero stands for "not given", so emptying a field clears both marks and it falls back to the
    // default colour.
    if (value(param) > 0)
        userEnteredFields |= bit;
    else
        userEnteredFields &= ~bit;
    updateOriginColors();
}

void DatasheetEntryWidget::updateOriginColors()
{
    for (Param p : {Re, Qts, Qms, Qes, Mms, Cms, Rms, BL, Sd, Dd, Vas, Spl}) {
        const quint64 bit = originBit(p);
        // The applied mark is tested first, so blue wins should both masks hold the bit.
        setSheet(spins[p], (fieldOrigins & bit) ? kBlueSpin : (userEnteredFields & bit) ? kGreenSpin : QString());
    }
    // These fields have no bit in the masks, so any value above zero is shown green, wherever it
    // came from.
    for (Param p : {Fs, Le, Znom, FLe, KLe, Xmax, Xlim, Pe, Hg})
        setSheet(spins[p], value(p) > 0 ? kGreenSpin : QString());
}

// Both the suggestions and the integrity check take their numbers from here, so they work on the
// same values. Fields left at zero are passed on as they are.
datasheetsuggestions::Inputs DatasheetEntryWidget::inputs() const
{
    datasheetsuggestions::Inputs in;
    in.Re_ohm = value(Re);
    in.fs_Hz = value(Fs);
    in.Qms = value(Qms);
    in.Qes = value(Qes);
    in.Qts = value(Qts);
    in.mms_g = value(Mms);
    in.Cms_mmPerN = value(Cms);
    in.Rms_kgPerS = value(Rms);
    in.BL_Tm = value(BL);
    in.Dd_mm = value(Dd);
    in.Sd_cm2 = value(Sd);
    in.Vas_L = value(Vas);
    in.spl_dB = value(Spl);
    in.Xmax_mm = value(Xmax);
    in.dualCoil = dvcRadio->isChecked();
    // Read from the radios for a single coil too; dualCoil is what says whether there are two
    // coils. With neither wiring radio checked this gives parallel.
    in.parallelWiring = !seriesRadio->isChecked();
    return in;
}

// Sets no spin box, so it can hang on their valueChanged without calling itself again.
void DatasheetEntryWidget::updateHints()
{
    const datasheetsuggestions::Suggestions suggested = datasheetsuggestions::suggest(inputs());

    // By Suggestion: the value offered, the field it would change, and how
    // the button shows it.
    using Offer = std::optional<double> datasheetsuggestions::Suggestions::*;
    // The two digit counts serve different ends: decimals goes to isCorrection for the comparison
    // with the field, precision formats the button text. For Qts the text has 4 places while the
    // comparison is given 3.
    struct Row
    {
        Offer offer;
        Param target;
        int decimals;
        const char* unit;
        int precision;
    };
    using S = datasheetsuggestions::Suggestions;
    // The row order must follow Suggestion, because one index picks the row, the button and, in
    // acceptSuggestion, the field written. Each target here must also agree with kTargets there,
    // or a button would be compared with one field and write another.
    static const Row kRows[SuggestionCount] = {
        {&S::Qts, Qts, 3, "", 4},
        {&S::Qms, Qms, 3, "", 4},
        {&S::Qes, Qes, 3, "", 4},
        {&S::mms_g, Mms, 3, " g", 3},
        {&S::Cms_mmPerN, Cms, 3, " mm/N", 4},
        {&S::Rms_kgPerS, Rms, 4, " kg/s", 5},
        {&S::Re_ohm, Re, 3, " Ω", 3},
        {&S::BL_Tm, BL, 3, " Tm", 3},
        {&S::Sd_cm2, Sd, 2, " cm²", 2},
        {&S::Dd_mm, Dd, 1, " mm", 1},
        {&S::Vas_L, Vas, 3, " L", 3},
        {&S::spl_dB, Spl, 1, " dB", 1},
        {&S::QesFromSpl, Qes, 3, "", 3},
        {&S::VasFromSpl_L, Vas, 3, " L", 3},
        {&S::BLFromSpl_Tm, BL, 3, " Tm", 3},
    };
    for (int s = 0; s < SuggestionCount; ++s) {
        const Row& row = kRows[s];
        const std::optional<double>& offered = suggested.*row.offer;
        QPushButton* button = suggestButtons[s];
        if (!offered) {
            setIdle(button);
            continue;
        }
        // The unrounded value is stored, so rounding to the field's format happens once, when the
        // offer is accepted.
        button->setProperty("cv", *offered);
        button->setText(QString::number(*offered, 'f', row.precision) + QString::fromUtf8(row.unit));
        // An offer that is no correction leaves the button disabled but still showing its number,
        // unlike the dash for a value that cannot be computed.
        button->setEnabled(datasheetsuggestions::isCorrection(*offered, value(row.target), row.decimals));
    }

    perCoilLabel->setText(suggested.perCoilRe_ohm
                              ? QStringLiteral("Per-coil Rvc: %1 Ω").arg(*suggested.perCoilRe_ohm, 0, 'f', 3)
                              : QStringLiteral("Per-coil Rvc: —"));
    if (suggested.Vd_cm3)
        vdLabel->setText(QStringLiteral("Sᵈ × Xmax = <b>%1 cm³</b>").arg(*suggested.Vd_cm3, 0, 'f', 2));
    else
        vdLabel->setText(vdHint());
}

// The table stays up until one of the twelve fields connected to resultsGroup's hide changes.
void DatasheetEntryWidget::onIntegrityCheck()
{
    struct Check
    {
        QString name;
        bool valid = false;
        double entered = 0;
        double computed = 0;
        QString unit;
        int decimals = 0;
    };

    const datasheetsuggestions::CheckValues computed = datasheetsuggestions::checkValues(inputs());
    const auto check = [this](const char* name, const std::optional<double>& value, Param entered, const QString& unit,
                              int decimals) {
        const double typed = this->value(entered);
        // A row counts only when a value could be computed and one was entered; otherwise it is
        // skipped, not failed. The parameter named value hides the method of that name, hence
        // this->value above.
        Check c{QString::fromUtf8(name), value && typed > 0, typed, 0, unit, decimals};
        if (c.valid)
            c.computed = *value;
        return c;
    };
    // BL and Qes are each worked out with the help of the other, so a single wrong entry can fail
    // both rows.
    const QList<Check> checks = {
        check("Qts  (from Qms+Qes)", computed.Qts, Qts, QString(), 4),
        check("Cms  (from mms+fₛ)", computed.Cms_mmPerN, Cms, QStringLiteral("mm/N"), 4),
        check("Rms  (from mms+fₛ+Qms)", computed.Rms_kgPerS, Rms, QStringLiteral("kg/s"), 5),
        check("BL   (from Rₑ+fₛ+mms+Qes)", computed.BL_Tm, BL, QStringLiteral("Tm"), 3),
        check("Sᵈ   (from Dᵈ)", computed.Sd_cm2, Sd, QStringLiteral("cm²"), 2),
        check("Vas  (from Cms+Sᵈ)", computed.Vas_L, Vas, QStringLiteral("L"), 3),
        check("Qes  (from Rₑ+fₛ+mms+BL)", computed.Qes, Qes, QString(), 4),
    };

    QString html = QStringLiteral(
        "<table cellspacing='4' style='width:100%;'><tr style='background:#dfe6e9; color:#1F1B14;'><th "
        "align='left'>Check</th>"
        "<th align='right'>Entered</th><th align='right'>Computed</th><th align='right'>Deviation</th>"
        "<th align='left'>  Status</th></tr>");
    int passed = 0, failed = 0, skipped = 0;
    for (const Check& c : checks) {
        if (!c.valid) {
            html += QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' style='color:#888;'>– insufficient "
                                   "data –</td></tr>")
                        .arg(c.name);
            ++skipped;
            continue;
        }
        const double deviation = datasheetsuggestions::deviationPct(c.entered, c.computed);
        // The unrounded deviation decides, not the two decimals printed: 5.004 shows as 5.00 % and
        // still fails.
        const bool pass = deviation <= kTolerancePct;
        (pass ? passed : failed)++;
        // Each arg() fills every occurrence of the lowest place number left, so the unit (%3) and
        // the colour (%5) are passed once and appear twice. The arguments must stay in this order.
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td><td align='right'>%4 %3</td>"
                               "<td align='right' style='color:%5;'>%6 %</td>"
                               "<td style='color:%5;font-weight:bold;'>  %7</td></tr>")
                    .arg(c.name)
                    .arg(c.entered, 0, 'f', c.decimals)
                    .arg(c.unit)
                    .arg(c.computed, 0, 'f', c.decimals)
                    .arg(pass ? Theme::instance()->statusOk().name() : Theme::instance()->statusError().name())
                    .arg(deviation, 0, 'f', 2)
                    .arg(pass ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL"));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                .arg(failed == 0 ? Theme::instance()->statusOk().name() : Theme::instance()->statusError().name());
    // Skipped checks do not weigh on the verdict; they are only counted in the text.
    if (failed == 0) {
        html += QStringLiteral("All %1 checks passed (tolerance ±%2 %). %3 check(s) skipped (missing inputs).")
                    .arg(passed)
                    .arg(kTolerancePct, 0, 'f', 0)
                    .arg(skipped);
    } else {
        html += QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review the values above — check for "
                               "unit mismatches or transcription errors.")
                    .arg(failed)
                    .arg(passed)
                    .arg(skipped);
    }
    html += QStringLiteral("</p>");
    resultsLabel->setText(html);
    // A hidden widget takes no room in its layout, so the group has to be shown before its place
    // can be worked out and scrolled to.
    resultsGroup->setVisible(true);
    // The results sit below the buttons, out of sight on most screens. The
    // group's place is known only once the layouts have taken it in.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scrollArea->ensureWidgetVisible(resultsGroup);
}
