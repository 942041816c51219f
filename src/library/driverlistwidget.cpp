#include "library/driverlistwidget.h"

#include "data/driverdb.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

DriverListWidget::DriverListWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    buildUi();
    refresh();
}

void DriverListWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("driverTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Make"), QStringLiteral("Model"), QStringLiteral("fs (Hz)")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (QTableWidgetItem* item = m_table->item(row, 0))
            emit driverSelected(item->data(Qt::UserRole).toInt());
    });
}

void DriverListWidget::refresh()
{
    m_table->clearSelection();
    m_table->setRowCount(0);
    if (!m_db)
        return;
    const QList<DriverRecord> drivers = m_db->allDrivers();
    m_table->setRowCount(drivers.size());
    for (int row = 0; row < drivers.size(); ++row) {
        const DriverRecord& d = drivers[row];
        auto* make = new QTableWidgetItem(d.make);
        make->setData(Qt::UserRole, d.id);
        m_table->setItem(row, 0, make);
        m_table->setItem(row, 1, new QTableWidgetItem(d.model));
        m_table->setItem(row, 2, new QTableWidgetItem(QString::number(d.fs, 'f', 1)));
    }
}
