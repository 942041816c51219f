/*
 * Builds a scrollable, read-only sheet for one driver once, then refills its labels whenever a
 * record is loaded. A static row table drives the numeric part: buildUi makes one label per row,
 * and the later passes walk the same table by index to set texts and colours. loadDriver takes
 * everything it shows from the record it is given and keeps only the id. The buttons change
 * nothing themselves; they emit a signal with that id while a driver is shown, and clear() puts
 * the sheet back to its empty state.
 */
#include "library/driverdetailwidget.h"

#include "ui/displaytext.h"
#include "ui/formparts.h"
#include "ui/resultstable.h"
#include "ui/theme.h"
#include "data/paramcheck.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stands for an empty text, an invalid date and a number that is not above zero.
const QString kMissing = QStringLiteral("–");

// Decimals marker of the one row that shows the fs cross-check, not a plain number.
constexpr int kResonanceCheck = -1;

// Chooses the group box, and so the grid and row counter, that buildUi uses for a row.
enum class Section { Raw, ThieleSmall, AdditionalLinear, LargeSignal };

// One numeric row of the sheet. Its position in gridRows() is also the index of its value label in
// m_gridValues, so no row stores a pointer to its label.
struct GridRow
{
    Section section;
    const char* objectName;
    resultstable::Caption caption;
    // A pointer to member, so one loop can read any of these doubles with record.*field.
    double DriverRecord::*field;
    double factor; // stored unit -> shown unit
    // Digits after the point, or kResonanceCheck for the row that showResonanceCheck fills.
    int decimals;
    qint64 originMask; // 0: the value carries no origin colour
};

// Built on the first call and shared afterwards, so callers may hold the reference. The order
// counts twice: it is the order on screen within each section, and it ties each row to its label.
// A new row needs only an entry here, since buildUi and loadDriver both loop over the list.
const QList<GridRow>& gridRows()
{
    using S = Section;
    using R = DriverRecord;
    using Q = resultstable::Quantity;
    using resultstable::caption;
    // The rows only this sheet shows.
    const auto own = [](const char* symbol, const char* name, const char* unit) {
        // The symbols and units hold characters such as Ω and subscripts, which need UTF-8
        // decoding; the plain ASCII object names get by with Latin-1.
        return resultstable::Caption{QString::fromUtf8(symbol), QString::fromUtf8(name), QString::fromUtf8(unit)};
    };
    // Each entry gives section, object name, caption, field, factor, decimals and origin mask. For
    // Sd the factor 10000 turns a stored 0.0214 m² into 214.00 cm². Rows with factor 1, such as
    // Xmax in mm, are shown in the unit they are stored in.
    static const QList<GridRow> rows = {
        {S::Raw, "detailRe", caption(Q::Re), &R::Re, 1, 3, trackedMask(TrackedField::Re)},
        {S::Raw, "detailFs", caption(Q::Fs), &R::fs, 1, 2, 0},
        {S::Raw, "detailZmax", own("Zmax", "Peak impedance", "Ω"), &R::Zmax, 1, 2, 0},
        {S::Raw, "detailF1", own("f₁", "Lower side frequency", "Hz"), &R::f1, 1, 2, 0},
        {S::Raw, "detailF2", own("f₂", "Upper side frequency", "Hz"), &R::f2, 1, 2, 0},
        {S::Raw, "detailDeltaM", own("Δm", "Added mass (plasticine)", "g"), &R::delta_m, 1000, 2, 0},
        {S::Raw, "detailFo", own("f₀", "Shifted resonance (with Δm)", "Hz"), &R::fo, 1, 2, 0},
        {S::Raw, "detailDd", own("Dᵈ", "Piston diameter", "mm"), &R::Dd, 1000, 1, trackedMask(TrackedField::Dd)},
        {S::Raw, "detailZmin", own("Zmin", "Min impedance above resonance", "Ω"), &R::Zmin, 1, 3, 0},
        {S::Raw, "detailF3", own("f₃", "Frequency at Zmin + 3 dB", "Hz"), &R::f3, 1, 0, 0},

        {S::ThieleSmall, "detailZ12", own("Z₁₂", "Side-freq impedance √(Rₑ·Zmax)", "Ω"), &R::Z12, 1, 3, 0},
        {S::ThieleSmall, "detailFsVerify", caption(Q::ResonanceCheck), &R::fs_verify, 1, kResonanceCheck, 0},
        {S::ThieleSmall, "detailR0", own("R₀", "Zmax / Rₑ", "–"), &R::R0, 1, 3, 0},
        {S::ThieleSmall, "detailQms", caption(Q::Qms), &R::Qms, 1, 3, trackedMask(TrackedField::Qms)},
        {S::ThieleSmall, "detailQes", caption(Q::Qes), &R::Qes, 1, 3, trackedMask(TrackedField::Qes)},
        {S::ThieleSmall, "detailQts", caption(Q::Qts), &R::Qts, 1, 3, trackedMask(TrackedField::Qts)},
        {S::ThieleSmall, "detailMms", caption(Q::Mms), &R::mms, 1000, 3, trackedMask(TrackedField::mms)},
        {S::ThieleSmall, "detailCms", caption(Q::Cms), &R::Cms, 1000, 3, trackedMask(TrackedField::Cms)},
        {S::ThieleSmall, "detailRms", caption(Q::Rms), &R::Rms, 1, 4, trackedMask(TrackedField::Rms)},
        {S::ThieleSmall, "detailBL", caption(Q::BL), &R::BL, 1, 3, trackedMask(TrackedField::BL)},
        {S::ThieleSmall, "detailSd", caption(Q::Sd), &R::Sd, 10000, 2, trackedMask(TrackedField::Sd)},
        {S::ThieleSmall, "detailVas", caption(Q::Vas), &R::Vas, 1000, 3, trackedMask(TrackedField::Vas)},
        {S::ThieleSmall, "detailSpl", caption(Q::Spl), &R::spl, 1, 1, trackedMask(TrackedField::spl)},
        {S::ThieleSmall, "detailLe", caption(Q::Le), &R::Le, 1000, 4, 0},

        {S::AdditionalLinear, "detailZnom", own("Znom", "Nominal impedance", "Ω"), &R::Znom, 1, 1, 0},
        {S::AdditionalLinear, "detailFLe", own("fLe", "Le measurement frequency", "Hz"), &R::fLe, 1, 1, 0},
        {S::AdditionalLinear, "detailKLe", own("KLe", "Semi-inductance coefficient", "H·s^(1-n)"), &R::KLe, 1, 5, 0},

        {S::LargeSignal, "detailXmax", own("Xmax", "Peak linear excursion", "mm"), &R::Xmax, 1, 2, 0},
        {S::LargeSignal, "detailXlim", own("Xlim", "Mechanical travel limit", "mm"), &R::Xlim, 1, 2, 0},
        {S::LargeSignal, "detailPe", own("Pₑ", "Rated continuous power", "W"), &R::Pe, 1, 1, 0},
        {S::LargeSignal, "detailHg", own("Hg", "Magnetic gap height", "mm"), &R::Hg, 1, 2, 0},
        {S::LargeSignal, "detailVd", own("Vd", "Peak volume displacement", "cm³"), &R::Vd, 1, 2, 0},
    };
    return rows;
}

// Zero counts as not measured and gives the dash, as do negative numbers and NaN, for which the
// comparison is false. 12.3456 with 2 decimals gives "12.35".
QString shownValue(double scaled, int decimals)
{
    return scaled > 0 ? QString::number(scaled, 'f', decimals) : kMissing;
}

// A file can hold a name of any length; the label shows a bounded preview.
QString textOrMissing(const QString& text)
{
    return text.isEmpty() ? kMissing : displaytext::preview(text, displaytext::kNameChars);
}

// Any stored number other than the peak-to-peak value reads as RMS, including one that matches no
// mode.
QString voltageFormatText(int voltageMode)
{
    return voltageMode == static_cast<int>(VoltageMode::PeakToPeak) ? QStringLiteral("Peak-to-peak")
                                                                    : QStringLiteral("RMS");
}

// The box has no parent yet; adding it to the content layout gives it one. The colours are filled
// in now, from the theme in force when the sheet is built.
QGroupBox* makeSection(const QString& title)
{
    auto* box = new QGroupBox(title);
    box->setStyleSheet(themed(
        QStringLiteral("QGroupBox{font-weight:bold;border:1px solid %border%;border-radius:6px;margin-top:20px;"
                       "padding:14px 8px 8px 8px;}QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 6px;"
                       "color:%accent%;}")));
    return box;
}

// The value of a form row. Form values are stored texts (names, who measured),
// so markup in them is shown as typed, never rendered.
QLabel* valLbl()
{
    // Starts with the dash, so a sheet that has not been given a driver yet already looks empty.
    auto* label = new QLabel(kMissing);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themed(QStringLiteral("font-weight:bold; color:%text2%;")));
    return label;
}

// Passing the section to the constructor installs the grid as that box's layout, which also makes
// the box its owner. With stretchNames, column 1 takes the spare width; the raw section goes
// without.
QGridLayout* makeGrid(QGroupBox* section, bool stretchNames)
{
    auto* grid = new QGridLayout(section);
    grid->setSpacing(6);
    if (stretchNames)
        grid->setColumnStretch(1, 2);
    return grid;
}

QPushButton* makeButton(const QString& text, const QString& sheet)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(themed(sheet));
    return button;
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget* parent)
    : QWidget(parent)
{
    buildUi();
}

// Creates every widget once; the values come later through loadDriver. The members set here are
// the ones refilled or switched on and off afterwards, while the remaining widgets are left to the
// Qt parent chain.
void DriverDetailWidget::buildUi()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Driver Detail"));
    title->setObjectName(QStringLiteral("detailTitle"));
    title->setStyleSheet(themed(QStringLiteral("font-size:14pt; font-weight:bold; color:%text2%;")));
    header->addWidget(title);
    header->addStretch(1);
    auto* useButton = makeButton(QStringLiteral("Use for Enclosure"),
                                 QStringLiteral("QPushButton{background:%accent%;color:%onAccent%;border-radius:4px;"
                                                "padding:5px 16px;font-weight:bold;}"
                                                "QPushButton:hover{background:%accentHov%;}"));
    auto* editButton = makeButton(QStringLiteral("Edit"),
                                  QStringLiteral("QPushButton{background:%input%;color:%text2%;border:1px solid "
                                                 "%border2%;border-radius:4px;padding:5px 16px;}"
                                                 "QPushButton:hover{background:%inputFocus%;}"));
    auto* deleteButton = makeButton(QStringLiteral("Delete"),
                                    QStringLiteral("QPushButton{background:%input%;color:%text2%;border:1px solid "
                                                   "%border2%;border-radius:4px;padding:5px 16px;}"
                                                   "QPushButton:hover{background:%error%;color:white;"
                                                   "border-color:%error%;}"));
    header->addWidget(useButton);
    header->addWidget(editButton);
    header->addWidget(deleteButton);
    layout->addLayout(header);

    m_warnings = new QLabel;
    m_warnings->setObjectName(QStringLiteral("detailWarnings"));
    m_warnings->setTextFormat(Qt::PlainText);
    m_warnings->setWordWrap(true);
    m_warnings->setStyleSheet(themed(QStringLiteral("QLabel{color:%warn%; background:%panel%; border:1px solid "
                                                    "%warn%;border-radius:4px; padding:8px 12px;}")));
    // Hidden until showWarnings has a line to show, so no empty frame appears above the sections.
    m_warnings->hide();
    layout->addWidget(m_warnings);

    m_legend = new QLabel;
    m_legend->setObjectName(QStringLiteral("detailLegend"));
    // Rich text is needed for the two coloured dots; loadDriver writes the text, since their
    // colours depend on the theme mode.
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setAlignment(Qt::AlignRight);
    m_legend->setToolTip(
        QStringLiteral("Coloured values: calculated = derived from other fields, user-entered = typed in by hand."));
    layout->addWidget(m_legend);

    auto* identity = makeSection(QStringLiteral("Identity"));
    auto* identityForm = formparts::form(identity, 6, Qt::AlignRight);
    // Returns the new value label so that each call can keep it in a member for loadDriver and
    // clear().
    const auto addFormRow = [](QFormLayout* form, const QString& caption, const char* objectName) {
        QLabel* value = valLbl();
        value->setObjectName(QString::fromLatin1(objectName));
        form->addRow(caption, value);
        return value;
    };
    m_make = addFormRow(identityForm, QStringLiteral("Manufacturer:"), "detailMake");
    m_model = addFormRow(identityForm, QStringLiteral("Model:"), "detailModel");
    m_date = addFormRow(identityForm, QStringLiteral("Date measured:"), "detailDate");
    m_measuredBy = addFormRow(identityForm, QStringLiteral("Measured by:"), "detailMeasuredBy");
    layout->addWidget(identity);

    // Kept as a member, unlike the other sections, because loadDriver hides it for a driver
    // without setup data.
    m_setupSection = makeSection(QStringLiteral("Measurement Setup"));
    auto* setupForm = formparts::form(m_setupSection, 6, Qt::AlignRight);
    m_appliedVoltage = addFormRow(setupForm, QStringLiteral("Applied voltage:"), "detailAppliedVoltage");
    m_seriesResistor = addFormRow(setupForm, QStringLiteral("Series resistor:"), "detailSeriesResistor");
    m_voltageFormat = addFormRow(setupForm, QStringLiteral("Voltage format:"), "detailVoltageFormat");
    layout->addWidget(m_setupSection);

    auto* raw = makeSection(QStringLiteral("Raw Measurements"));
    auto* rawGrid = makeGrid(raw, false);
    auto* ts = makeSection(QStringLiteral("Thiele/Small Parameters"));
    auto* tsGrid = makeGrid(ts, true);
    // The header takes row 0 of this grid, which is why its row counter below starts at 1 and the
    // others at 0.
    resultstable::addHeader(tsGrid);
    auto* additional = makeSection(QStringLiteral("Additional Linear Parameters"));
    auto* additionalGrid = makeGrid(additional, true);
    auto* large = makeSection(QStringLiteral("Large Signal Parameters"));
    auto* largeGrid = makeGrid(large, true);

    int rawRow = 0;
    int tsRowIndex = 1;
    int additionalRow = 0;
    int largeRow = 0;
    // One pass fills all four grids. Each section advances its own counter, so rows of different
    // sections could be mixed in the table and would still stand without gaps in their grids.
    for (const GridRow& r : gridRows()) {
        QGridLayout* grid = rawGrid;
        int* row = &rawRow;
        switch (r.section) {
        // Raw needs no change: grid and row already point to the raw grid and its counter.
        case Section::Raw: break;
        case Section::ThieleSmall:
            grid = tsGrid;
            row = &tsRowIndex;
            break;
        case Section::AdditionalLinear:
            grid = additionalGrid;
            row = &additionalRow;
            break;
        case Section::LargeSignal:
            grid = largeGrid;
            row = &largeRow;
            break;
        }
        // The counter is raised through the pointer, so it is the chosen section's own counter
        // that moves on.
        QLabel* value = resultstable::addRow(grid, (*row)++, r.caption);
        value->setObjectName(QString::fromLatin1(r.objectName));
        // Only the cross-check carries markup (its colour); numbers never do.
        value->setTextFormat(r.decimals == kResonanceCheck ? Qt::RichText : Qt::PlainText);
        // Appended for every row without exception, whatever its section. Skipping one would shift
        // all later labels against gridRows() and put values under the wrong captions.
        m_gridValues.append(value);
    }

    m_reopenButton = makeButton(QStringLiteral("Reopen as Quick Measurement"),
                                QStringLiteral("QPushButton{background:%input%;color:%text2%;border:1px solid "
                                               "%border2%;border-radius:4px;padding:5px 14px;}"
                                               "QPushButton:hover{background:%inputFocus%;}"));
    m_reopenButton->setToolTip(QStringLiteral("Load these raw measurements back into the Quick Measurement form to "
                                              "re-check or redo values — saving updates this same driver."));
    // Must come after the loop, when rawRow is the first free row: the ten raw rows fill 0 to 9,
    // so the button goes into row 10, across four columns.
    rawGrid->addWidget(m_reopenButton, rawRow, 0, 1, 4, Qt::AlignLeft);

    layout->addWidget(raw);
    layout->addWidget(ts);
    layout->addWidget(additional);
    layout->addWidget(large);

    auto* notes = makeSection(QStringLiteral("Notes"));
    auto* notesLayout = new QVBoxLayout(notes);
    m_notes = new QLabel(kMissing);
    m_notes->setObjectName(QStringLiteral("detailNotes"));
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    m_notes->setStyleSheet(themed(QStringLiteral("color:%text2%; padding:4px;")));
    notesLayout->addWidget(m_notes);
    layout->addWidget(notes);
    // Takes up the spare height, so the sections keep their natural size at the top when the
    // window is tall.
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the view; the word-wrapped warnings and notes rely on
    // that to break their lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The four buttons share emitIfShown, which looks up the id at the time of the click, so the
    // connections need no renewal when another driver is loaded.
    connect(useButton, &QPushButton::clicked, this, [this] { emitIfShown(&DriverDetailWidget::useRequested); });
    connect(editButton, &QPushButton::clicked, this, [this] { emitIfShown(&DriverDetailWidget::editRequested); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { emitIfShown(&DriverDetailWidget::deleteRequested); });
    connect(m_reopenButton, &QPushButton::clicked, this,
            [this] { emitIfShown(&DriverDetailWidget::reopenQuickRequested); });
}

// Takes the signal as a pointer to member and emits it with the shown id. After clear() the id is
// -1 and a click does nothing; 0 still counts as a driver.
void DriverDetailWidget::emitIfShown(void (DriverDetailWidget::*signal)(int))
{
    if (m_shownId >= 0)
        emit(this->*signal)(m_shownId);
}

// Replaces everything on the sheet with the given record. The record is not kept, so a later
// change to the driver shows up only after another call. Each field is written even when it is
// empty, otherwise a value of the previous driver would stay on screen.
void DriverDetailWidget::loadDriver(const DriverRecord& record)
{
    m_shownId = record.id;
    showWarnings(record);

    m_make->setText(textOrMissing(record.make));
    m_model->setText(textOrMissing(record.model));
    // English month names whatever the desktop's language, like every other text here.
    m_date->setText(record.date_measured.isValid()
                        ? QLocale(QLocale::English).toString(record.date_measured, QStringLiteral("dd MMM yyyy"))
                        : kMissing);
    m_measuredBy->setText(textOrMissing(record.measured_by));
    // Laying out megabytes of notes froze the window for minutes.
    m_notes->setText(record.notes.isEmpty()
                         ? QStringLiteral("(none)")
                         : displaytext::preview(record.notes, displaytext::kNotesChars, displaytext::kNotesLines));

    // Either value is enough to show the section; the missing one then appears as a dash.
    m_setupSection->setVisible(record.v_meas > 0 || record.r_series > 0);
    // Both side frequencies are required before the button is offered; a record with only one of
    // them does not count as a measurement to reopen.
    m_reopenButton->setVisible(record.f1 > 0 && record.f2 > 0);

    const QString format = voltageFormatText(record.voltage_mode);
    // The mode is repeated behind the voltage, for example "0.500 V  (RMS)", because the number
    // alone does not say how it was measured.
    m_appliedVoltage->setText(record.v_meas > 0
                                  ? QStringLiteral("%1 V  (%2)").arg(QString::number(record.v_meas, 'f', 3), format)
                                  : kMissing);
    m_seriesResistor->setText(record.r_series > 0 ? QStringLiteral("%1 Ω").arg(QString::number(record.r_series, 'f', 1))
                                                  : kMissing);
    m_voltageFormat->setText(format);

    const QList<GridRow>& rows = gridRows();
    // The index links table row and label. A stored mms of 0.02535 kg times 1000 with 3 decimals
    // reads "25.350". The cross-check row is passed over here, since showResonanceCheck below
    // writes its text.
    for (int i = 0; i < rows.size(); ++i) {
        const GridRow& r = rows.at(i);
        if (r.decimals != kResonanceCheck)
            m_gridValues.at(i)->setText(shownValue(record.*r.field * r.factor, r.decimals));
    }

    // The origin colours are fixed per mode, not theme roles, so they are picked
    // now and kept until the next driver is loaded.
    const bool light = Theme::instance()->mode() == Theme::Mode::Light;
    const QString calculated = light ? QStringLiteral("#1a7db5") : QStringLiteral("#4aa3d8");
    const QString userEntered = light ? QStringLiteral("#2e7d32") : QStringLiteral("#66bb6a");
    m_legend->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt;")));
    m_legend->setText(QStringLiteral("<span style='color:%1;'>●</span> calculated&nbsp;&nbsp;"
                                     "<span style='color:%2;'>●</span> user-entered")
                          .arg(calculated, userEntered));
    // These two passes do separate jobs: the first sets only style sheets, the second only the
    // text of the cross-check row.
    showOrigins(record, calculated, userEntered);
    showResonanceCheck(record);
}

void DriverDetailWidget::showWarnings(const DriverRecord& record)
{
    paramcheck::DriverParams params;
    params.fs = record.fs;
    params.Qms = record.Qms;
    params.Qes = record.Qes;
    params.Qts = record.Qts;
    params.Re = record.Re;
    params.mms_g = record.mms * 1000.0;
    params.BL = record.BL;
    params.Sd_cm2 = record.Sd * 10000.0;
    params.Vas_L = record.Vas * 1000.0;

    QStringList lines;
    for (const QString& warning : paramcheck::driverParamWarnings(params))
        lines << QStringLiteral("⚠ ") + warning;
    m_warnings->setText(lines.join(QLatin1Char('\n')));
    // Set on every load, so warnings of the previous driver disappear when the new one has none.
    m_warnings->setVisible(!lines.isEmpty());
}

// Colours the tracked rows by where their value came from. Every tracked row is styled again on
// each load, the plain ones included, so no colour is left over from the driver shown before.
void DriverDetailWidget::showOrigins(const DriverRecord& record, const QString& calculatedColour,
                                     const QString& userColour)
{
    const QList<GridRow>& rows = gridRows();
    for (int i = 0; i < rows.size(); ++i) {
        const GridRow& r = rows.at(i);
        // Untracked rows keep the style they were created with.
        if (r.originMask == 0)
            continue;
        // The unscaled value is enough: the factors are positive, so it is above zero exactly when
        // the scaled one is. A row showing the dash therefore gets the neutral colour even if its
        // origin bit is set.
        const double v = record.*r.field;
        QString colour;
        // A value marked both ways counts as calculated.
        if (v > 0 && (record.field_origins & r.originMask) != 0)
            colour = QStringLiteral("color:") + calculatedColour + QLatin1Char(';');
        else if (v > 0 && (record.user_entered_fields & r.originMask) != 0)
            colour = QStringLiteral("color:") + userColour + QLatin1Char(';');
        else
            colour = themed(QStringLiteral("color:%text2%;"));
        // setStyleSheet replaces the whole sheet, so weight and size have to be given again along
        // with the colour.
        m_gridValues.at(i)->setStyleSheet(QStringLiteral("font-weight:bold;font-size:10pt;") + colour);
    }
}

// Shows fs_verify together with its deviation from the measured fs, coloured by how well the two
// agree. The row is found by its decimals marker, so it can move within the table.
void DriverDetailWidget::showResonanceCheck(const DriverRecord& record)
{
    const QList<GridRow>& rows = gridRows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).decimals != kResonanceCheck)
            continue;
        QLabel* label = m_gridValues.at(i);
        // Written as a negation so that NaN is caught too; it also keeps a zero fs out of the
        // division below.
        if (!(record.fs_verify > 0 && record.fs > 0)) {
            label->setText(kMissing);
            continue;
        }
        // In percent of fs. With fs 50 and fs_verify 51 it is +2, within the limit; 48 gives -4
        // and the error colour. The sign does not matter for the limit, and exactly 3 already
        // counts as an error.
        const double deviation = (record.fs_verify - record.fs) * 100.0 / record.fs;
        const QString colour = std::abs(deviation) < 3.0 ? Theme::instance()->statusOk().name()
                                                         : Theme::instance()->statusError().name();
        // QString::number writes a minus but no plus, so the plus is added by hand: 51 against 50
        // reads "51.00  (+2.00 %)". The last % has no digit after it, so arg() leaves it as it is.
        label->setText(QStringLiteral("<span style='color:%1'>%2  (%3%4 %)</span>")
                           .arg(colour, QString::number(record.fs_verify, 'f', 2),
                                deviation >= 0 ? QStringLiteral("+") : QString(), QString::number(deviation, 'f', 2)));
    }
}

// Empties the sheet, for when there is no driver to show. Resetting the id is what stops the
// buttons, which stay visible and enabled. Notes get the dash here, whereas a loaded driver
// without notes shows "(none)".
void DriverDetailWidget::clear()
{
    m_shownId = -1;
    m_warnings->clear();
    m_warnings->hide();
    for (QLabel* label :
         {m_make, m_model, m_date, m_measuredBy, m_appliedVoltage, m_seriesResistor, m_voltageFormat, m_notes})
        label->setText(kMissing);
    // Covers the cross-check row as well, since the dash reads the same in a rich text label.
    for (QLabel* label : m_gridValues)
        label->setText(kMissing);
}
