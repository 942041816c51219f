/*
 * Keeps the model list, the fields and the plot in step when a model is added, chosen, removed or
 * loaded, or its driver is changed. `models` and `currentIndex` are the shared state: a handler
 * settles which model is current, names or recalculates it where needed, and refreshes list,
 * fields and plot. `loading` marks the time when fields are written by the program, so that
 * onDriverChanged() ignores the signals this sends.
 */
#include "enclosure/enclosurewidget.h"

#include "enclosure/driverpanel.h"
#include "enclosure/modellistpanel.h"

#include "data/driverdb.h"

#include <QTabWidget>

#include <optional>

namespace {

// Name, fs, Qts and Vas are the least a record needs; NaN fails the > 0 tests as well. The other
// values may be zero and are still copied.
bool usableDriver(const DriverRecord& d)
{
    return !d.make.isEmpty() && !d.model.isEmpty() && d.fs > 0 && d.Qts > 0 && d.Vas > 0;
}

// The record is in SI units; the model keeps the units the fields show.
void copyDriverInto(BoxModel& m, const DriverRecord& d)
{
    // Vas of 0.0152 m³ becomes 15.2 L, mms of 0.045 kg becomes 45 g and Sd of 0.053 m² becomes 530
    // cm².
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
    m.driverMake = d.make;
    m.driverModel = d.model;
}

using EncType::isBandpass;

QString typeWord(int type)
{
    switch (type) {
    case EncType::Vented: return QStringLiteral("vented");
    case EncType::InfiniteBaffle: return QStringLiteral("IB");
    case EncType::Bandpass4: return QStringLiteral("BP4");
    case EncType::Bandpass6: return QStringLiteral("BP6");
    default: return QStringLiteral("sealed");
    }
}

} // namespace

void EnclosureWidget::refreshDriverList()
{
    driversStale = false;
    // An index outside the list gives a null pointer, meaning no current model. The pointer leads
    // into `models` and is good only until that list changes.
    driverPanel->refreshDriverList(currentIndex >= 0 && currentIndex < models.size() ? &models[currentIndex] : nullptr);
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
    m.color = set.nextColor();
    models.append(m);
    currentIndex = models.size() - 1;
    showAddedModel(true);
}

void EnclosureWidget::refreshAutoName(int i)
{
    if (i < 0 || i >= models.size() || !models[i].autoName)
        return;
    BoxModel& m = models[i];
    QString driverPart = driverPanel->linkedDriverName(m);
    if (driverPart.isEmpty())
        driverPart = QStringLiteral("Driver");

    // Volumes are rounded to whole litres: an isobaric 4th-order bandpass with 40.4 and 19.8 L
    // ends in "40+20 L / BP4 iso".
    QString volumePart;
    if (m.encType == EncType::InfiniteBaffle)
        volumePart = QStringLiteral("IB");
    else if (isBandpass(m.encType))
        volumePart = QStringLiteral("%1+%2 L").arg(QString::number(m.volumeL, 'f', 0),
                                                   QString::number(m.volumeFront_L, 'f', 0));
    else
        volumePart = QStringLiteral("%1 L").arg(QString::number(m.volumeL, 'f', 0));

    QString typePart = typeWord(m.encType);
    if (m.mounting == Mounting::Isobaric)
        typePart += QStringLiteral(" iso");
    m.name = QStringLiteral("%1 / %2 / %3").arg(driverPart, volumePart, typePart);
}

void EnclosureWidget::onModelSelected(int row)
{
    if (row >= 0 && row < models.size()) {
        currentIndex = row;
        loadModelIntoFields(row);
    } else {
        currentIndex = -1;
        clearFields();
    }
    updatePlot();
}

// The chain after a model was added and made current.
void EnclosureWidget::showAddedModel(bool recalc)
{
    refreshAutoName(currentIndex);
    if (recalc)
        recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

void EnclosureWidget::updateModelList()
{
    modelPanel->refresh();
    paramTabs->setEnabled(!models.isEmpty());
}

void EnclosureWidget::onModelRemoved()
{
    if (models.isEmpty())
        clearFields();
    else
        loadModelIntoFields(currentIndex);
    updateModelList();
    updatePlot();
}

// Swatch clicks and drops go to the model list.
bool EnclosureWidget::eventFilter(QObject* obj, QEvent* event)
{
    if (modelPanel->filterListEvent(obj, event))
        return true;
    return QWidget::eventFilter(obj, event);
}

void EnclosureWidget::showLoadedModel()
{
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

void EnclosureWidget::showLoadedProject()
{
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
    updateModelList();
    if (currentIndex >= 0)
        loadModelIntoFields(0);
    else
        clearFields();
    updatePlot();
}

void EnclosureWidget::onDriverChanged(int index)
{
    const std::optional<int> listed = driverPanel->driverIdAt(index);
    if (loading || !listed)
        return;
    const int id = *listed;
    if (models.isEmpty() && id >= 0)
        modelPanel->addBlank();
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    // The link is stored before the record is checked, so it stays even if the record cannot be
    // used; the parameters then keep their old values.
    models[currentIndex].driverId = id;
    driverPanel->setViewParamsEnabled(id >= 0);
    if (id < 0 || !db || !db->isOpen())
        return;
    const DriverRecord d = db->loadDriver(id);
    if (!usableDriver(d))
        return;
    // Set only after the last early return, so none of those paths leaves it standing; while it is
    // on, a signal from the driver combo ends at the check at the top.
    loading = true;
    copyDriverInto(models[currentIndex], d);
    refreshAutoName(currentIndex);
    loadModelIntoFields(currentIndex);
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
    loading = false;
}

void EnclosureWidget::onResetToDriver()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    const int row = driverPanel->linkedDriverRow(models[currentIndex]);
    if (row < 0)
        return;
    // Selecting the row muted sends no signal, and choosing the row that is already current would
    // send none anyway, so the handler is called directly.
    driverPanel->selectRowMuted(row);
    onDriverChanged(row);
}
