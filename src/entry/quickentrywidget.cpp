#include "entry/quickentrywidget.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

QuickEntryWidget::QuickEntryWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    buildUi();
    clear();
}

void QuickEntryWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* form = new QFormLayout;
    m_make = new QLineEdit(this);
    m_model = new QLineEdit(this);
    m_measuredBy = new QLineEdit(this);
    m_make->setObjectName(QStringLiteral("quickMake"));
    m_model->setObjectName(QStringLiteral("quickModel"));
    form->addRow(QStringLiteral("Make:"), m_make);
    form->addRow(QStringLiteral("Model:"), m_model);
    form->addRow(QStringLiteral("Measured by:"), m_measuredBy);
    layout->addLayout(form);
    layout->addStretch(1);
}

void QuickEntryWidget::clear()
{
    const QSettings settings;
    m_editingId = -1;
    m_make->clear();
    m_model->clear();
    m_measuredBy->setText(settings.value(QStringLiteral("wizard/userName")).toString());
}

void QuickEntryWidget::loadRecord(const DriverRecord& record)
{
    clear();
    m_editingId = record.id;
    m_make->setText(record.make);
    m_model->setText(record.model);
    m_measuredBy->setText(record.measured_by);
}
