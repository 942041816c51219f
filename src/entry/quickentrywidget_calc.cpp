/*
 * Reads the quick form into a driver record, has it checked and calculated, then shows and emits
 * the result; the other way round, it fills the form from the stored defaults or from a saved
 * record. Both ways of filling mute the spin boxes, so the hints have to be hidden or refreshed by
 * hand afterwards. The reopened record is kept between calls and supplies the id, the texts too
 * long to edit and the large-signal values a new calculation carries over. clear() resets it, so
 * loadRecord() must clear first and store the record second.
 */
#include "entry/quickentrywidget.h"

#include "ui/displaytext.h"
#include "ui/measurementdefaults.h"
#include "ui/noscrollspinbox.h"
#include "ui/theme.h"
#include "ui/unsavedwork.h"
#include "data/seriesresistor.h"
#include "data/tscalculator.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSignalBlocker>
#include <QTextEdit>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Filling the form must not start the hint updates field by field.
void setQuietly(QDoubleSpinBox* spin, double value)
{
    // valueChanged stays blocked until this function returns, so nothing connected to it runs.
    // Code that fills fields this way has to bring the hints up to date itself.
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

} // namespace

QString QuickEntryWidget::voltageUnit() const
{
    // Only the label depends on the choice; switching it converts no reading, so all voltages on
    // the form have to be in the same format.
    return m_peakToPeak->isChecked() ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

// The hints keep their text while hidden and their space is reserved, so the
// fields below them stay put while the user types; the first call, at build
// time, fills them with zeros for that purpose.
void QuickEntryWidget::updateFreeAirHints()
{
    const double re = m_re->value();
    const double vPeak = m_vPeak->value();
    const double v = m_vApplied->value();
    const double rs = m_rSeries->value();
    seriesresistor::SideTarget side; // zeros until the readings allow one
    const bool ok = seriesresistor::sideTarget(re, vPeak, v, rs, side);
    // With Rₑ 5 Ω, 1 V applied, 50 Ω in series and a 0.8 V peak, Zmax is 50 · 0.8 / 0.2 = 200 Ω
    // and Z₁ is √(5 · 200) = 31.623 Ω. Readings that allow no target leave the last text
    // untouched.
    if (ok || m_freeAirHint->text().isEmpty()) {
        m_freeAirHint->setText(
            QStringLiteral("Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>%1 Ω</b>  →  Z₁ = Z₂ = √(Rₑ · Zmax) = <b>%2 Ω</b>")
                .arg(fixed(side.zMax_ohm, 2), fixed(side.z12_ohm, 3)));
        m_sideTargetHint->setText(
            QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  <span style='font-size:11pt;color:%3;'>"
                           "%1 %2</span>  — sweep either side of the resonance peak and mark the two frequencies "
                           "where your meter reads this value.")
                .arg(fixed(side.v, 4), voltageUnit(), Theme::instance()->statusError().name()));
    }
    m_freeAirHint->setVisible(ok);
    m_sideTargetHint->setVisible(ok);
}

void QuickEntryWidget::updatePhysicalHints()
{
    // Only a new voltage format changes the suffix: setting it re-formats
    // the text, which would cut a reading short while it is being typed.
    const QString suffix = QStringLiteral(" ") + voltageUnit();
    if (m_vZmin->suffix() != suffix)
        m_vZmin->setSuffix(suffix);
    const double vZmin = m_vZmin->value();
    const double v = m_vApplied->value();
    const double rs = m_rSeries->value();
    seriesresistor::F3Target f3;
    const bool ok = seriesresistor::f3Target(vZmin, v, rs, f3);
    // The placeholder is made from a fresh F3Target, whatever the failed call left in f3. For a
    // lowest reading of 0.1 V with 1 V and 50 Ω, Zmin is 50 · 0.1 / 0.9 = 5.556 Ω and Z_f₃ is
    // 7.857 Ω.
    if (ok || m_zminHint->text().isEmpty()) {
        if (!ok)
            f3 = seriesresistor::F3Target();
        m_zminHint->setText(
            QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>%1 Ω</b>").arg(fixed(f3.zMin_ohm, 3)));
        m_f3TargetHint->setText(
            QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span "
                           "style='font-size:11pt;color:%5;'>%1 %2</span>  — Z_f₃ = √2 × %3 = %4 Ω.  Scan above the "
                           "resonance peak until you first reach this voltage.")
                .arg(fixed(f3.v, 4), voltageUnit(), fixed(f3.zMin_ohm, 3), fixed(f3.zF3_ohm, 3),
                     Theme::instance()->statusError().name()));
    }
    m_zminHint->setVisible(ok);
    m_f3TargetHint->setVisible(ok);
}

DriverRecord QuickEntryWidget::collectRecord() const
{
    // Built from a default record rather than from m_reopened, so whatever the form does not cover
    // holds its default until onCalculate() fills it or copies it over.
    DriverRecord r;
    r.id = m_reopened.id;
    // A read-only editor holds the preview of a text too long to edit: the
    // reopened driver's text goes on whole.
    r.make = m_make->isReadOnly() ? m_reopened.make : m_make->text().trimmed();
    r.model = m_model->isReadOnly() ? m_reopened.model : m_model->text().trimmed();
    r.measured_by = m_measuredBy->isReadOnly() ? m_reopened.measured_by : m_measuredBy->text().trimmed();
    r.date_measured = m_date->date();
    // Notes keep their spacing and line breaks, while the one-line texts above are trimmed.
    r.notes = m_notes->isReadOnly() ? m_reopened.notes : m_notes->toPlainText();

    const double v = m_vApplied->value();
    const double rs = m_rSeries->value();
    r.v_meas = v;
    r.r_series = rs;
    // 1 stands for peak-to-peak and 0 for RMS; loadRecord() reads the same code back.
    r.voltage_mode = m_peakToPeak->isChecked() ? 1 : 0;

    r.Re = m_re->value();
    r.fs = m_fs->value();
    r.f1 = m_f1->value();
    r.f2 = m_f2->value();
    r.fo = m_fo->value();
    r.f3 = m_f3->value();
    // The form works in grams and millimetres, the record in kilograms and metres: 10 g becomes
    // 0.01 and 165 mm becomes 0.165. loadRecord() multiplies by the same 1000.
    r.delta_m = m_deltaM_g->value() / 1000.0;
    r.Dd = m_dd_mm->value() / 1000.0;

    const double vPeak = m_vPeak->value();
    // The record keeps the impedance, not the voltage read. A peak of zero, or one at or above the
    // applied voltage, gives 0 here instead of a negative or infinite value.
    r.Zmax = seriesresistor::driverImpedance(vPeak, v, rs);
    const double vZmin = m_vZmin->value();
    r.Zmin = seriesresistor::driverImpedance(vZmin, v, rs);

    r.is_dvc = m_dvc->isChecked();
    r.dvc_wiring = m_parallel->isChecked() ? 1 : 0;
    return r;
}

void QuickEntryWidget::onCalculate()
{
    m_status->clear();
    DriverRecord record = collectRecord();
    QString message;
    // Validation has to come before the calculation. A refusal shows the reason and ends here,
    // with nothing emitted.
    if (!TSCalculator::validateInputs(record, message)) {
        m_status->setStyleSheet(themed(QStringLiteral("color:%error%;")));
        m_status->setText(QStringLiteral("Validation error: ") + message);
        return;
    }
    TSCalculator::calculate(record);
    // Re-measuring a stored driver renews what this page measures and
    // calculates; its datasheet's large-signal values, which the page knows
    // nothing of, stay the driver's, or saving the result would wipe them.
    if (m_reopened.id >= 0) {
        // collectRecord() left these at their defaults, so they are copied after it and before the
        // record is shown or emitted.
        record.Xmax = m_reopened.Xmax;
        record.Xlim = m_reopened.Xlim;
        record.Pe = m_reopened.Pe;
        record.Hg = m_reopened.Hg;
        record.KLe = m_reopened.KLe;
    }
    record.field_origins = TSCalculator::kMeasuredOrigins;
    record.user_entered_fields = TSCalculator::kMeasuredTyped;
    showResults(record);
    m_status->setStyleSheet(themed(QStringLiteral("color:%ok%;")));
    m_status->setText(QStringLiteral("Calculated — opening entry form for review."));
    // Emitted last, so a directly connected slot finds the results and status already in place.
    // m_unsaved is not touched here; the receiver calls markHandedOn() once it has taken the
    // record.
    emit recordCalculated(record);
}

void QuickEntryWidget::showResults(const DriverRecord& r)
{
    m_resultsTable->show(r, Theme::instance()->statusOk().name());
    m_results->show();
}

bool QuickEntryWidget::confirmDiscard()
{
    return !m_unsaved
           || unsavedwork::confirmDiscard(
               this, QStringLiteral("The quick measurement holds readings that have not been used. Discard them?"));
}

void QuickEntryWidget::onClear()
{
    if (confirmDiscard())
        clear();
}

void QuickEntryWidget::clear()
{
    // The rollback restores the previous value, not false: when loadRecord() calls this, the flag
    // is still set after clear() returns.
    const QScopedValueRollback<bool> fillingNow(m_filling, true);
    m_unsaved = false;
    const QSettings settings;
    displaytext::fillEditor(m_make, QString());
    displaytext::fillEditor(m_model, QString());
    displaytext::fillEditor(m_measuredBy, settings.value(QLatin1String(measurementdefaults::kUserNameKey)).toString());
    m_date->setDate(QDate::currentDate());
    displaytext::fillEditor(m_notes, settings.value(QLatin1String(measurementdefaults::kNotesKey)).toString());
    setQuietly(
        m_vApplied,
        settings.value(QLatin1String(measurementdefaults::kAppliedVoltageKey), measurementdefaults::kAppliedVoltage_V)
            .toDouble());
    setQuietly(
        m_rSeries,
        settings.value(QLatin1String(measurementdefaults::kSeriesResistorKey), measurementdefaults::kSeriesResistor_Ohm)
            .toDouble());
    // The radios are not muted: their toggles keep the V-at-Zmin suffix and
    // the wiring row in step with the choice.
    m_rms->setChecked(true);
    for (NoScrollSpinBox* spin : {m_re, m_fs, m_vPeak, m_f1, m_f2, m_deltaM_g, m_fo, m_dd_mm, m_vZmin, m_f3})
        setQuietly(spin, 0);
    m_results->hide();
    m_status->clear();
    // The muted spin boxes set off no hint update, so the hints are hidden directly. This comes
    // after the radios, whose toggles may have shown one again.
    for (QLabel* hint : {m_freeAirHint, m_sideTargetHint, m_zminHint, m_f3TargetHint})
        hint->hide();
    m_svc->setChecked(true);
    m_series->setChecked(true);
    m_reopened = DriverRecord();
}

void QuickEntryWidget::loadRecord(const DriverRecord& record)
{
    const QScopedValueRollback<bool> fillingNow(m_filling, true);
    // Clearing first hides old results and gives today's date to a record that has none. It also
    // resets m_reopened, so the record may only be stored after it.
    clear();
    m_reopened = record;
    displaytext::fillEditor(m_make, record.make);
    displaytext::fillEditor(m_model, record.model);
    displaytext::fillEditor(m_measuredBy, record.measured_by);
    displaytext::fillEditor(m_notes, record.notes);
    if (record.date_measured.isValid())
        m_date->setDate(record.date_measured);

    // A record without circuit values gets 1 V and 50 Ω, not the stored measurement defaults that
    // clear() has just filled in.
    setQuietly(m_vApplied, record.v_meas > 0 ? record.v_meas : 1.0);
    setQuietly(m_rSeries, record.r_series > 0 ? record.r_series : 50.0);
    if (record.voltage_mode == 1)
        m_peakToPeak->setChecked(true);
    else
        m_rms->setChecked(true);

    setQuietly(m_re, record.Re);
    setQuietly(m_fs, record.fs);
    // The form asks for a voltage where the record holds an impedance, so it is turned back: 200 Ω
    // behind 50 Ω at 1 V reads 0.8 V.
    setQuietly(m_vPeak, TSCalculator::driverVoltage(record.v_meas, record.r_series, record.Zmax));
    setQuietly(m_f1, record.f1);
    setQuietly(m_f2, record.f2);
    setQuietly(m_deltaM_g, record.delta_m * 1000);
    setQuietly(m_fo, record.fo);
    setQuietly(m_dd_mm, record.Dd * 1000);
    // The record's own values are preferred to the spin boxes, which round to their decimals.
    const double v = record.v_meas > 0 ? record.v_meas : m_vApplied->value();
    const double rs = record.r_series > 0 ? record.r_series : m_rSeries->value();
    // A record without Zmin leaves the reading at 0, which keeps its hints hidden.
    setQuietly(m_vZmin, record.Zmin > 0 ? TSCalculator::driverVoltage(v, rs, record.Zmin) : 0);
    setQuietly(m_f3, record.f3);

    if (record.is_dvc)
        m_dvc->setChecked(true);
    else
        m_svc->setChecked(true);
    if (record.dvc_wiring == 1)
        m_parallel->setChecked(true);
    else
        m_series->setChecked(true);

    if (record.Qts > 0 && record.Vas > 0)
        showResults(record);
    // Run once now that the fields they read are filled, since the muted fills started no update.
    updateFreeAirHints();
    updatePhysicalHints();
}
