#include "entry/datasheetentrywidget.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    buildUi();
    clear();
}

void DatasheetEntryWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* form = new QFormLayout;
    m_make = new QLineEdit(this);
    m_model = new QLineEdit(this);
    m_make->setObjectName(QStringLiteral("datasheetMake"));
    m_model->setObjectName(QStringLiteral("datasheetModel"));
    form->addRow(QStringLiteral("Make:"), m_make);
    form->addRow(QStringLiteral("Model:"), m_model);
    layout->addLayout(form);
    m_saveAsNew = new QPushButton(QStringLiteral("Save as New"), this);
    layout->addWidget(m_saveAsNew, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

void DatasheetEntryWidget::clear()
{
    m_record = DriverRecord();
    m_make->clear();
    m_model->clear();
    m_saveAsNew->setVisible(false);
}

void DatasheetEntryWidget::loadRecord(const DriverRecord& record)
{
    clear();
    m_record = record;
    m_make->setText(record.make);
    m_model->setText(record.model);
    m_saveAsNew->setVisible(record.id >= 0);
}
