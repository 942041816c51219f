#include "enclosure/enclosurewidget.h"

#include "enclosure/driverchoosermodel.h"
#include "enclosure/modellistpanel.h"

#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/screenfit.h"
#include "ui/theme.h"
#include "data/driverdb.h"
#include "library/driverdetailwidget.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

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
    const QSignalBlocker blocker(driverCombo);
    // Filled again only when the library changed since: switching to the
    // page must not cost a pass over every driver.
    const bool open = db && db->isOpen();
    const quint64 revision = open ? db->revision() : ~quint64(1);
    if (!driverModel->isFilled() || revision != driverRevision) {
        driverModel->setDrivers(open ? db->driverSummaries() : QList<DriverSummary>());
        driverIds = driverModel->ids();
        driverRevision = revision;
        fitDriverChooser();
    }
    const int row = (currentIndex >= 0 && currentIndex < models.size()) ? linkedDriverRow(models[currentIndex]) : -1;
    driverCombo->setCurrentIndex(row >= 0 ? row : 0);
}

int EnclosureWidget::linkedDriverRow(const BoxModel& m) const
{
    const int row = m.driverId >= 0 ? driverIds.indexOf(m.driverId) : -1;
    const DriverSummary* listed = driverModel->driverAt(row);
    return listed && linkedTo(m, listed->make, listed->model) ? row : -1;
}

void EnclosureWidget::emptyDriverList()
{
    const QSignalBlocker blocker(driverCombo);
    driverModel->setDrivers({});
    driverIds = driverModel->ids();
    driverRevision = ~quint64(0);
    driverCombo->setCurrentIndex(0);
}

void EnclosureWidget::fitDriverChooser()
{
    // The width the widest row would ask for, judged from the longest few.
    const QFontMetrics metrics = driverCombo->fontMetrics();
    int width = 0;
    for (int row : driverModel->longestRows(6))
        width = std::max(width, metrics.horizontalAdvance(driverCombo->itemText(row)));
    const int x = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    driverCombo->setMinimumContentsLength((width + x - 1) / x);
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
    QString driverPart;
    const int row = linkedDriverRow(m);
    // From the stored make and model, not the chooser's text: that one may
    // be a cut preview or carry direction marks, and its bracketed figures
    // follow the name. Brackets inside a make or model are part of the name.
    if (row >= 0)
        driverPart = driverModel->driverName(row).trimmed();
    if (driverPart.isEmpty())
        driverPart = QStringLiteral("Driver");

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

void EnclosureWidget::onModelListChanged()
{
    updateModelList();
    updatePlot();
}

// Swatch clicks and drops go to the model list; a double click on a locked
// T/S field asks before the fields open for editing.
bool EnclosureWidget::eventFilter(QObject* obj, QEvent* event)
{
    if (modelPanel->filterListEvent(obj, event))
        return true;
    if (tsLocked && event->type() == QEvent::MouseButtonDblClick) {
        const bool onTsField = std::any_of(tsSpins.cbegin(), tsSpins.cend(), [obj](QDoubleSpinBox* spin) {
            return spin->findChild<QLineEdit*>() == obj;
        });
        if (onTsField) {
            const auto answer = Prompts::instance()->message(
                this, QMessageBox::Warning, QStringLiteral("Edit T/S Parameters"),
                QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will not "
                               "update the driver database record.\n\nAllow editing?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer == QMessageBox::Ok)
                unlockTsFields();
            return true;
        }
    }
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
    if (loading || index < 0 || index >= driverIds.size())
        return;
    const int id = driverIds[index];
    if (models.isEmpty() && id >= 0)
        modelPanel->addBlank();
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    models[currentIndex].driverId = id;
    viewParamsButton->setEnabled(id >= 0);
    if (id < 0 || !db || !db->isOpen())
        return;
    const DriverRecord d = db->loadDriver(id);
    if (!usableDriver(d))
        return;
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
    const int row = linkedDriverRow(models[currentIndex]);
    if (row < 0)
        return;
    {
        const QSignalBlocker blocker(driverCombo);
        driverCombo->setCurrentIndex(row);
    }
    onDriverChanged(row);
}

void EnclosureWidget::onViewDriverParams()
{
    if (currentIndex < 0 || currentIndex >= models.size() || models[currentIndex].driverId < 0 || !db)
        return;
    const DriverRecord d = db->loadDriver(models[currentIndex].driverId);
    if (d.make.isEmpty() || d.model.isEmpty() || d.fs <= 0 || !linkedTo(models[currentIndex], d.make, d.model))
        return;

    QDialog dialog(this);
    dialog.setWindowTitle(displaytext::shownName(d.make) + QStringLiteral(" ") + displaytext::shownName(d.model)
                          + QStringLiteral(" — Driver Parameters"));
    dialog.setMinimumWidth(520);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    auto* sheet = new DriverDetailWidget;
    sheet->loadDriver(d);
    layout->addWidget(sheet, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 8, 0);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setStyleSheet(themed(QStringLiteral(
        "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;"
        "padding:5px 18px;font-weight:600;}QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}")));
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(sheet, &DriverDetailWidget::editRequested, this, [this, &dialog](int id) {
        dialog.accept();
        emit editDriverRequested(id);
    });
    screenfit::fit(&dialog);
    dialog.exec();
}
