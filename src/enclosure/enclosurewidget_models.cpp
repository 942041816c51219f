#include "enclosure/enclosurewidget.h"

#include "enclosure/driverchoosermodel.h"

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

const QString kDash = QStringLiteral("–");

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

QString numberOrDash(double v, int decimals)
{
    return v > 0 ? QString::number(v, 'f', decimals) : kDash;
}

using EncType::isBandpass;

QString summaryOf(const BoxModel& m)
{
    if (m.encType == EncType::Vented)
        return QStringLiteral("[fb=%1, F3=%2]").arg(numberOrDash(m.fb, 1), numberOrDash(m.f3dB, 1));
    if (isBandpass(m.encType))
        return QStringLiteral("[%1 %2–%3 Hz]")
            .arg(m.encType == EncType::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6"),
                 numberOrDash(m.bpFLow, 0), numberOrDash(m.bpFHigh, 0));
    return QStringLiteral("[Fc=%1, Qtc=%2]").arg(numberOrDash(m.systemFc, 1), numberOrDash(m.systemQtc, 3));
}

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

// A hidden model keeps a washed-out version of its colour, so the user can
// still tell which swatch to click to bring it back.
QIcon swatchIcon(const BoxModel& m)
{
    QColor colour = m.color;
    if (!m.visible) {
        int h, s, l;
        colour.getHsl(&h, &s, &l);
        colour = QColor::fromHsl(h, s / 4, l / 2 + 30, 255);
    }
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    painter.end();
    return QIcon(pixmap);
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

void EnclosureWidget::updateModelList()
{
    {
        const QSignalBlocker blocker(modelList);
        modelList->clear();
        const Theme* theme = Theme::instance();
        for (int i = 0; i < models.size(); ++i) {
            const BoxModel& m = models[i];
            const QString text = QStringLiteral("%1  %2").arg(displaytext::shownName(m.name), summaryOf(m));
            auto* item = new QListWidgetItem(swatchIcon(m), text);
            item->setData(Qt::UserRole, i);
            if (m.visible) {
                item->setForeground(theme->textPrimary());
                item->setToolTip(text + QStringLiteral("\nVisible — click the swatch to hide from plots"));
            } else {
                item->setForeground(theme->textDisabled());
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(text + QStringLiteral("\nHidden — click the swatch to show on plots"));
            }
            modelList->addItem(item);
        }
        if (currentIndex >= 0 && currentIndex < models.size())
            modelList->setCurrentRow(currentIndex);
    }
    paramTabs->setEnabled(!models.isEmpty());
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

void EnclosureWidget::onAddModel()
{
    BoxModel m;
    m.color = set.nextColor();
    models.append(m);
    currentIndex = models.size() - 1;
    showAddedModel(false); // a blank model has no results to compute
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

void EnclosureWidget::onDuplicateModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel copy = models[currentIndex];
    copy.color = set.nextColor();
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    currentIndex += 1;
    models.insert(currentIndex, copy);
    showAddedModel(true);
}

void EnclosureWidget::onRemoveModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    models.removeAt(currentIndex);
    if (models.isEmpty()) {
        currentIndex = -1;
        clearFields();
    } else {
        currentIndex = std::min<int>(currentIndex, models.size() - 1);
        loadModelIntoFields(currentIndex);
    }
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onRenameModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    bool ok = false;
    const QString text = Prompts::instance()->getText(this, QStringLiteral("Rename Model"), QStringLiteral("Name:"),
                                                      models[currentIndex].name, &ok);
    const QString name = text.trimmed();
    if (!ok || name.isEmpty())
        return;
    models[currentIndex].name = name;
    models[currentIndex].autoName = false;
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onModelListContextMenu(const QPoint& pos)
{
    QListWidgetItem* item = modelList->itemAt(pos);
    if (!item)
        return;
    const int row = modelList->row(item);
    if (row < 0 || row >= models.size())
        return;
    const QColor chosen = Prompts::instance()->getColor(this, models[row].color, QStringLiteral("Choose plot colour"));
    // The dialog runs an event loop; the list may have changed meanwhile.
    if (!chosen.isValid() || row >= models.size())
        return;
    models[row].color = chosen;
    updateModelList();
    updatePlot();
}

bool EnclosureWidget::eventFilter(QObject* obj, QEvent* event)
{
    if (modelList && obj == modelList->viewport()) {
        if (event->type() == QEvent::Drop) {
            // The list moves its item only after this filter has returned.
            QMetaObject::invokeMethod(
                this, [this] { reorderAfterDrop(); }, Qt::QueuedConnection);
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton)
                return QWidget::eventFilter(obj, event);
            const QPoint p = press->position().toPoint();
            QListWidgetItem* item = modelList->itemAt(p);
            if (item) {
                const QRect rect = modelList->visualItemRect(item);
                const QRect strip(rect.left(), rect.top(), 22, rect.height());
                const int row = modelList->row(item);
                if (strip.contains(p) && row >= 0 && row < models.size()) {
                    models[row].visible = !models[row].visible;
                    updateModelList();
                    updatePlot();
                    return true;
                }
            }
            return QWidget::eventFilter(obj, event);
        }
    }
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

// Reads the stored indices, never the texts: two models may share a name.
void EnclosureWidget::reorderAfterDrop()
{
    if (modelList->count() != models.size())
        return;
    QList<BoxModel> reordered;
    int newCurrent = -1;
    for (int row = 0; row < modelList->count(); ++row) {
        bool ok = false;
        const int index = modelList->item(row)->data(Qt::UserRole).toInt(&ok);
        if (!ok || index < 0 || index >= models.size())
            return;
        if (index == currentIndex)
            newCurrent = row;
        reordered.append(models[index]);
    }
    models = reordered;
    currentIndex = newCurrent;
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onDriverChanged(int index)
{
    if (loading || index < 0 || index >= driverIds.size())
        return;
    const int id = driverIds[index];
    if (models.isEmpty() && id >= 0)
        onAddModel();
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
