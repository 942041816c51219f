#include "enclosure/enclosurewidget.h"

#include "app/theme.h"
#include "data/driverdb.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

namespace {

bool usableDriver(const DriverRecord& d)
{
    return !d.make.isEmpty() && !d.model.isEmpty() && d.fs > 0 && d.Qts > 0 && d.Vas > 0;
}

// The record is in SI units; the model keeps the units the fields show.
void copyDriverInto(BoxModel& m, const DriverRecord& d)
{
    m.fs = d.fs;
    m.Vas_L = d.Vas * 1000.0;
    m.Qts = d.Qts;
    m.Qes = d.Qes;
    m.Qms = d.Qms;
    m.Re = d.Re;
    m.mms_g = d.mms * 1000.0;
    m.BL = d.BL;
    m.Sd_cm2 = d.Sd * 10000.0;
    m.xmax_mm = d.Xmax;
    m.xlim_mm = d.Xlim;
    m.pe_W = d.Pe;
    m.isDVC = d.is_dvc;
    m.dvcWiring = d.dvc_wiring;
}

} // namespace

EnclosureWidget::EnclosureWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , db(db)
{
    buildUi();
    refreshDriverList();
    rebuildCabinCombo();

    // Fixed colours in the T/S field styles must follow the new mode.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (tsLocked)
            lockTsFields();
        else
            unlockTsFields();
    });

    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &EnclosureWidget::onSaveProject);
    auto* open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QShortcut::activated, this, &EnclosureWidget::onLoadProject);
}

EnclosureWidget::~EnclosureWidget() = default;

void EnclosureWidget::refreshDriverList()
{
    const QSignalBlocker blocker(driverCombo);
    const int keep = (currentIndex >= 0 && currentIndex < models.size()) ? models[currentIndex].driverId
                                                                          : -1;
    driverCombo->clear();
    driverIds.clear();
    driverCombo->addItem(QStringLiteral("(manual entry)"), -1);
    driverIds.append(-1);
    if (db && db->isOpen()) {
        const QList<DriverRecord> drivers = db->allDrivers();
        for (const DriverRecord& d : drivers) {
            if (d.Qts <= 0 || d.Vas <= 0)
                continue;
            // One arg() call, so a percent sign in a make or model is kept.
            driverCombo->addItem(QStringLiteral("%1 %2  (fₛ=%3, Qts=%4)")
                                     .arg(d.make, d.model, QString::number(d.fs, 'f', 1),
                                          QString::number(d.Qts, 'f', 3)),
                                 d.id);
            driverIds.append(d.id);
        }
    }
    const int row = keep >= 0 ? driverIds.indexOf(keep) : -1;
    driverCombo->setCurrentIndex(row >= 0 ? row : 0);
}

void EnclosureWidget::addDriverModel(int driverId)
{
    if (!db || !db->isOpen())
        return;
    const DriverRecord d = db->loadDriver(driverId);
    if (!usableDriver(d))
        return;
    BoxModel m;
    m.driverId = driverId;
    copyDriverInto(m, d);
    m.color = nextColor();
    models.append(m);
    currentIndex = models.size() - 1;
    refreshAutoName(currentIndex);
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

QColor EnclosureWidget::nextColor() const
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const QColor fallback(QStringLiteral("#D97706"));
    const int n = std::max<int>(1, palette.size());
    for (int k = 0; k < n; ++k) {
        const QColor candidate = palette.isEmpty() ? fallback : palette[k % palette.size()];
        const bool used = std::any_of(models.cbegin(), models.cend(),
                                      [&](const BoxModel& m) { return m.color == candidate; });
        if (!used)
            return candidate;
    }
    return palette.isEmpty() ? fallback : palette[models.size() % palette.size()];
}

void EnclosureWidget::lockTsFields()
{
    applyTsLock(true);
}

void EnclosureWidget::unlockTsFields()
{
    applyTsLock(false);
}

void EnclosureWidget::applyTsLock(bool locked)
{
    const QString sheet = locked
        ? QStringLiteral("QDoubleSpinBox{  background:%sunken%; color:%disabled%;  border:1px solid "
                         "%border%; border-radius:0px;  font-family:'IBM Plex Mono',monospace; "
                         "padding:4px 8px;}")
        : QStringLiteral("QDoubleSpinBox{  background:%inputFocus%; color:%accentLt%;  border:1px solid "
                         "%border%; border-bottom:2px solid %accent%;  border-radius:0px;  "
                         "font-family:'IBM Plex Mono',monospace; padding:4px 8px;}");
    const QString styled = themed(sheet);
    for (QDoubleSpinBox* spin : std::as_const(tsSpins)) {
        spin->setReadOnly(locked);
        spin->setStyleSheet(styled);
    }
    tsLocked = locked;
}

// Shows the model in the fields. Only the fields the page binds so far are
// written: the T/S values, the box volume, the driver row and the results.
void EnclosureWidget::loadModelIntoFields(int index)
{
    if (index < 0 || index >= models.size()) {
        clearFields();
        return;
    }
    const BoxModel& m = models[index];
    lockTsFields();
    loading = true;
    const double tsValues[] = {m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2};
    for (int k = 0; k < tsSpins.size(); ++k)
        tsSpins[k]->setValue(tsValues[k]);
    boxVolSpin->setValue(m.volumeL);
    {
        const QSignalBlocker blocker(driverCombo);
        const int row = m.driverId >= 0 ? driverIds.indexOf(m.driverId) : -1;
        driverCombo->setCurrentIndex(row >= 0 ? row : 0);
    }
    viewParamsButton->setEnabled(m.driverId >= 0);
    showModelResults(m);
    loading = false;
    updateOptSealedHint();
    updateParamWarnings();
}

bool EnclosureWidget::eventFilter(QObject* obj, QEvent* event)
{
    return QWidget::eventFilter(obj, event);
}

// Behaviour still to come: the model list commands, the parameter fields,
// alignments, the port calculator, cabin environments and the file commands.
void EnclosureWidget::onModelSelected(int) {}
void EnclosureWidget::onAddModel() {}
void EnclosureWidget::onDuplicateModel() {}
void EnclosureWidget::onRemoveModel() {}
void EnclosureWidget::onRenameModel() {}
void EnclosureWidget::onDriverChanged(int) {}
void EnclosureWidget::onResetToDriver() {}
void EnclosureWidget::onParamChanged() {}
void EnclosureWidget::onEncTypeChanged(int) {}
void EnclosureWidget::onAlignBessel() {}
void EnclosureWidget::onAlignB2() {}
void EnclosureWidget::onAlignB4() {}
void EnclosureWidget::onAlignBP4Flat() {}
void EnclosureWidget::onAlignBP6Flat() {}
void EnclosureWidget::onPortShapeChanged(int) {}
void EnclosureWidget::onViewDriverParams() {}
void EnclosureWidget::refreshAutoName(int) {}
void EnclosureWidget::updateModelList() {}
void EnclosureWidget::onModelListContextMenu(const QPoint&) {}
void EnclosureWidget::clearFields() {}
void EnclosureWidget::updateParamWarnings() {}
void EnclosureWidget::updateOptSealedHint() {}
void EnclosureWidget::updatePortLength() {}
void EnclosureWidget::rebuildPortArrangement(bool) {}
void EnclosureWidget::onMountingChanged(int) {}
void EnclosureWidget::onDriversCountChanged(int) {}
void EnclosureWidget::onSubsonicChanged(int) {}
