#include "enclosure/enclosurewidget.h"

#include "data/driverdb.h"
#include "sim/pp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

EnclosureWidget::EnclosureWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    buildUi();
    refreshDriverList();
}

void EnclosureWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* form = new QFormLayout;
    m_driverCombo = new QComboBox(this);
    m_driverCombo->setObjectName(QStringLiteral("driverCombo"));
    m_driverCombo->setMinimumWidth(360);
    form->addRow(QStringLiteral("Driver:"), m_driverCombo);
    layout->addLayout(form);
    layout->addStretch(1);
}

void EnclosureWidget::refreshDriverList()
{
    const QSignalBlocker blocker(m_driverCombo);
    const QVariant current = m_driverCombo->currentData();
    m_driverCombo->clear();
    m_driverCombo->addItem(QStringLiteral("(manual entry)"), -1);
    if (m_db && m_db->isOpen()) {
        const QList<DriverRecord> drivers = m_db->allDrivers();
        for (const DriverRecord& d : drivers) {
            if (d.Qts <= 0 || d.Vas <= 0)
                continue;
            // One arg() call, so a percent sign in a make or model is kept.
            m_driverCombo->addItem(QStringLiteral("%1 %2  (fₛ=%3, Qts=%4)")
                                       .arg(d.make, d.model, QString::number(d.fs, 'f', 1),
                                            QString::number(d.Qts, 'f', 3)),
                                   d.id);
        }
    }
    const int row = m_driverCombo->findData(current);
    if (row >= 0)
        m_driverCombo->setCurrentIndex(row);
}

void EnclosureWidget::addDriverModel(int driverId)
{
    if (!m_db || !m_db->isOpen())
        return;
    const DriverRecord d = m_db->loadDriver(driverId);
    if (d.make.isEmpty() || d.model.isEmpty() || d.fs <= 0 || d.Qts <= 0 || d.Vas <= 0)
        return;
    const int row = m_driverCombo->findData(driverId);
    if (row >= 0)
        m_driverCombo->setCurrentIndex(row);
}

void EnclosureWidget::setSpeedOfSound(double c)
{
    if (c <= 0)
        return;
    pp::g_C = c;
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings& ranges)
{
    m_plotRanges = ranges;
}

PlotRangeSettings EnclosureWidget::plotRanges() const
{
    return m_plotRanges;
}
