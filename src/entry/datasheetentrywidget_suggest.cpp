#include "entry/datasheetentrywidget.h"

#include "data/physconst.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The form works with fixed air, whatever the air-condition setting says:
// a datasheet's figures do not change with the room the user sits in.
using namespace physconst;
constexpr double kTolerancePct = 5.0;

const QString kBlueSpin = QStringLiteral("QDoubleSpinBox { color:#1a7db5; }");
const QString kGreenSpin = QStringLiteral("QDoubleSpinBox { color:#2e7d32; }");

// Offers `suggested` on the button; a click can apply it only when it differs
// from the current value by more than the target field's rounding.
void updateSuggestBtn(QPushButton* button, double suggested, double current, int decimals, const QString& text)
{
    button->setProperty("cv", suggested);
    button->setText(text);
    // A not-a-number difference compares false and so disables the button.
    button->setEnabled(std::abs(suggested - current) > 0.5 * std::pow(10.0, -decimals));
}

void setSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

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
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, [this, p] { onFieldEdited(p); });
    }
    for (Param p : {Le, Fs, Xmax, Xlim})
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateHints);
    for (Param p : {Znom, FLe, KLe, Pe, Hg})
        connect(spins[p], &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateOriginColors);
    connect(parallelRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    for (int s = 0; s < SuggestionCount; ++s) {
        connect(suggestButtons[s], &QPushButton::clicked, this,
                [this, s] { acceptSuggestion(static_cast<Suggestion>(s)); });
    }
}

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
    const Param target = kTargets[suggestion];
    const quint64 bit = originBit(target);
    // The value change re-enters the field's edit handler, which must not
    // mark the applied value as typed.
    suppressEdits = true;
    spins[target]->setValue(suggestButtons[suggestion]->property("cv").toDouble());
    fieldOrigins |= bit;
    userEnteredFields &= ~bit;
    suppressEdits = false;
    updateOriginColors();
}

void DatasheetEntryWidget::onFieldEdited(Param param)
{
    if (suppressEdits)
        return;
    const quint64 bit = originBit(param);
    fieldOrigins &= ~bit;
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
        setSheet(spins[p], (fieldOrigins & bit) ? kBlueSpin : (userEnteredFields & bit) ? kGreenSpin : QString());
    }
    for (Param p : {Fs, Le, Znom, FLe, KLe, Xmax, Xlim, Pe, Hg})
        setSheet(spins[p], value(p) > 0 ? kGreenSpin : QString());
}

void DatasheetEntryWidget::updateHints()
{
    const double re = value(Re), fs = value(Fs), qms = value(Qms), qes = value(Qes), qts = value(Qts);
    const double mmsG = value(Mms), bl = value(BL), cms = value(Cms), dd = value(Dd), sd = value(Sd);
    const double vasL = value(Vas), spl = value(Spl), xmax = value(Xmax);
    const double mmsKg = mmsG / 1000.0;
    const double cmsSI = cms * 0.001;
    const double ddSI = dd / 1000.0;
    const double sdSI = sd * 1e-4;
    const double vasSI = vasL * 0.001;

    // The typed area, else the one the typed diameter gives.
    const double area = sdSI > 0 ? sdSI : ddSI > 0 ? M_PI * (ddSI / 2) * (ddSI / 2) : 0;
    // The compliance that Vas and the area imply.
    const double cmsVas = (vasSI > 0 && area > 0) ? vasSI / (kRhoC2 * area * area) : 0;
    const double w = kTwoPi * fs;

    const auto offer = [this](Suggestion s, double suggested, double current, int decimals, const QString& tmpl,
                              int precision) {
        updateSuggestBtn(suggestButtons[s], suggested, current, decimals, tmpl.arg(suggested, 0, 'f', precision));
    };
    const auto idle = [this](Suggestion s) { setIdle(suggestButtons[s]); };
    const QString plain = QStringLiteral("%1");

    if (qms > 0 && qes > 0)
        offer(SuggestQts, qms * qes / (qms + qes), qts, 3, plain, 4);
    else
        idle(SuggestQts);

    const double qmsValue = (qts > 0 && qes > 0 && qes - qts > 1e-9) ? qes * qts / (qes - qts) : 0;
    if (qmsValue > 0)
        offer(SuggestQms, qmsValue, qms, 3, plain, 4);
    else
        idle(SuggestQms);

    const double qesValue = (qts > 0 && qms > 0 && qms - qts > 1e-9) ? qts * qms / (qms - qts) : 0;
    if (qesValue > 0)
        offer(SuggestQes, qesValue, qes, 3, plain, 4);
    else
        idle(SuggestQes);

    // Mass, compliance and loss prefer the typed values over those Vas implies.
    if (fs > 0 && (cmsSI > 0 || cmsVas > 0))
        offer(SuggestMms, 1000.0 / (w * w * (cmsSI > 0 ? cmsSI : cmsVas)), mmsG, 3, QStringLiteral("%1 g"), 3);
    else
        idle(SuggestMms);

    if (mmsKg > 0 && fs > 0)
        offer(SuggestCms, 1000.0 / (w * w * mmsKg), cms, 3, QStringLiteral("%1 mm/N"), 4);
    else if (cmsVas > 0)
        offer(SuggestCms, 1000.0 * cmsVas, cms, 3, QStringLiteral("%1 mm/N"), 4);
    else
        idle(SuggestCms);

    if (fs > 0 && qms > 0 && (mmsKg > 0 || cmsVas > 0)) {
        const double mass = mmsKg > 0 ? mmsKg : 1.0 / (w * w * cmsVas);
        offer(SuggestRms, w * mass / qms, value(Rms), 4, QStringLiteral("%1 kg/s"), 5);
    } else {
        idle(SuggestRms);
    }

    if (bl > 0 && fs > 0 && mmsKg > 0 && qes > 0) {
        const double reValue = bl * bl * qes / (w * mmsKg);
        offer(SuggestRe, reValue, re, 3, QStringLiteral("%1 Ω"), 3);
        if (dvcRadio->isChecked()) {
            const double perCoil = seriesRadio->isChecked() ? reValue * 0.5 : reValue * 2;
            perCoilLabel->setText(QStringLiteral("Per-coil Rvc: %1 Ω").arg(perCoil, 0, 'f', 3));
        } else {
            perCoilLabel->setText(QStringLiteral("Per-coil Rvc: —"));
        }
    } else {
        idle(SuggestRe);
        perCoilLabel->setText(QStringLiteral("Per-coil Rvc: —"));
    }

    if (re > 0 && fs > 0 && mmsKg > 0 && qes > 0)
        offer(SuggestBL, std::sqrt(w * mmsKg * re / qes), bl, 3, QStringLiteral("%1 Tm"), 3);
    else
        idle(SuggestBL);

    if (ddSI > 0)
        offer(SuggestSd, M_PI * (ddSI / 2) * (ddSI / 2) * 1e4, sd, 2, QStringLiteral("%1 cm²"), 2);
    else
        idle(SuggestSd);

    if (sdSI > 0)
        offer(SuggestDd, 2 * std::sqrt(sdSI / M_PI) * 1000, dd, 1, QStringLiteral("%1 mm"), 1);
    else
        idle(SuggestDd);

    if (cmsSI > 0 && area > 0)
        offer(SuggestVas, cmsSI * kRhoC2 * area * area * 1000, vasL, 3, QStringLiteral("%1 L"), 3);
    else
        idle(SuggestVas);

    if (xmax > 0 && area > 0) {
        vdLabel->setText(QStringLiteral("Sᵈ × Xmax = <b>%1 cm³</b>").arg(area * xmax * 0.001 * 1e6, 0, 'f', 2));
    } else {
        vdLabel->setText(vdHint());
    }

    double eta = 0;
    if (fs > 0 && vasSI > 0 && qes > 0)
        eta = kFourPiSq * fs * fs * fs * vasSI / (kC3 * qes);
    else if (bl > 0 && re > 0 && mmsKg > 0 && sdSI > 0)
        eta = kAirDensity * bl * bl * sdSI * sdSI / (kTwoPiC * mmsKg * mmsKg * re);
    if (eta > 0)
        offer(SuggestSpl, 10 * std::log10(eta) + kHalfSpaceSensitivityDb, spl, 1, QStringLiteral("%1 dB"), 1);
    else
        idle(SuggestSpl);

    // The from-SPL buttons read the typed sensitivity, not the suggested one.
    const double eta0 = spl > 0 ? std::pow(10.0, (spl - kHalfSpaceSensitivityDb) / 10) : 0;
    if (spl > 0 && fs > 0 && vasSI > 0)
        offer(SuggestQesFromSpl, kFourPiSq * fs * fs * fs * vasSI / (eta0 * kC3), qes, 3, plain, 3);
    else
        idle(SuggestQesFromSpl);

    if (spl > 0 && fs > 0 && qes > 0)
        offer(SuggestVasFromSpl, eta0 * kC3 * qes / (kFourPiSq * fs * fs * fs) * 1000, vasL, 3,
              QStringLiteral("%1 L"), 3);
    else
        idle(SuggestVasFromSpl);

    const double radicand = (spl > 0 && re > 0 && mmsKg > 0 && sdSI > 0)
                                ? eta0 * kTwoPiC * mmsKg * mmsKg * re / (kAirDensity * sdSI * sdSI)
                                : 0;
    if (radicand > 0)
        offer(SuggestBLFromSpl, std::sqrt(radicand), bl, 3, QStringLiteral("%1 Tm"), 3);
    else
        idle(SuggestBLFromSpl);
}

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

    const double re = value(Re), fs = value(Fs), qms = value(Qms), qes = value(Qes), qts = value(Qts);
    const double mmsG = value(Mms), cms = value(Cms), rms = value(Rms), bl = value(BL), dd = value(Dd);
    const double sd = value(Sd), vasL = value(Vas);
    const double mmsKg = mmsG / 1000.0;
    const double cmsSI = cms * 0.001;
    const double ddSI = dd / 1000.0;
    const double sdSI = sd * 1e-4;
    const double area = sdSI > 0 ? sdSI : ddSI > 0 ? M_PI * (ddSI / 2) * (ddSI / 2) : 0;
    const double w = kTwoPi * fs;

    // Computed values are only evaluated for a valid check, so no division
    // below ever sees a missing input.
    const auto check = [](const char* name, bool inputs, double entered, const std::function<double()>& compute,
                          const QString& unit, int decimals) {
        Check c{QString::fromUtf8(name), inputs && entered > 0, entered, 0, unit, decimals};
        if (c.valid)
            c.computed = compute();
        return c;
    };
    const QList<Check> checks = {
        check("Qts  (from Qms+Qes)", qms > 0 && qes > 0, qts, [&] { return qms * qes / (qms + qes); }, QString(), 4),
        check("Cms  (from mms+fₛ)", mmsKg > 0 && fs > 0, cms, [&] { return 1000.0 / (w * w * mmsKg); },
              QStringLiteral("mm/N"), 4),
        check("Rms  (from mms+fₛ+Qms)", mmsKg > 0 && fs > 0 && qms > 0, rms, [&] { return w * mmsKg / qms; },
              QStringLiteral("kg/s"), 5),
        check("BL   (from Rₑ+fₛ+mms+Qes)", re > 0 && fs > 0 && mmsKg > 0 && qes > 0, bl,
              [&] { return std::sqrt(w * mmsKg * re / qes); }, QStringLiteral("Tm"), 3),
        check("Sᵈ   (from Dᵈ)", ddSI > 0, sd, [&] { return M_PI * (ddSI / 2) * (ddSI / 2) * 1e4; },
              QStringLiteral("cm²"), 2),
        check("Vas  (from Cms+Sᵈ)", cmsSI > 0 && area > 0, vasL, [&] { return cmsSI * kRhoC2 * area * area * 1000; },
              QStringLiteral("L"), 3),
        check("Qes  (from Rₑ+fₛ+mms+BL)", bl > 0 && re > 0 && fs > 0 && mmsKg > 0, qes,
              [&] { return w * mmsKg * re / (bl * bl); }, QString(), 4),
    };

    QString html = QStringLiteral(
        "<table cellspacing='4' style='width:100%;'><tr style='background:#dfe6e9;'><th align='left'>Check</th>"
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
        const double largest = std::max(std::abs(c.entered), std::abs(c.computed));
        const double deviation = largest < 1e-12 ? 0 : std::abs(c.entered - c.computed) * 100 / largest;
        const bool pass = deviation <= kTolerancePct;
        (pass ? passed : failed)++;
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td><td align='right'>%4 %3</td>"
                               "<td align='right' style='color:%5;'>%6 %</td>"
                               "<td style='color:%5;font-weight:bold;'>  %7</td></tr>")
                    .arg(c.name)
                    .arg(c.entered, 0, 'f', c.decimals)
                    .arg(c.unit)
                    .arg(c.computed, 0, 'f', c.decimals)
                    .arg(pass ? QStringLiteral("#27ae60") : QStringLiteral("#c0392b"))
                    .arg(deviation, 0, 'f', 2)
                    .arg(pass ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL"));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                .arg(failed == 0 ? QStringLiteral("#27ae60") : QStringLiteral("#c0392b"));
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
    resultsGroup->setVisible(true);
}
