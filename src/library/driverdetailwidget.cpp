#include "library/driverdetailwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString shownValue(double v, int decimals)
{
    return v > 0 ? QString::number(v, 'f', decimals) : QStringLiteral("–");
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget* parent)
    : QWidget(parent)
{
    buildUi();
    clear();
}

void DriverDetailWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
    m_values = new QLabel(this);
    m_values->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    layout->addWidget(m_values);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& text, void (DriverDetailWidget::*signal)(int)) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, [this, signal] {
            if (m_shownId >= 0)
                emit(this->*signal)(m_shownId);
        });
        buttons->addWidget(button);
        m_buttons.append(button);
    };
    addButton(QStringLiteral("Edit"), &DriverDetailWidget::editRequested);
    addButton(QStringLiteral("Delete"), &DriverDetailWidget::deleteRequested);
    addButton(QStringLiteral("Use for Enclosure"), &DriverDetailWidget::useRequested);
    addButton(QStringLiteral("Reopen as Quick Measurement"), &DriverDetailWidget::reopenQuickRequested);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void DriverDetailWidget::loadDriver(const DriverRecord& record)
{
    m_shownId = record.id;
    m_title->setText(QStringLiteral("%1 %2").arg(record.make, record.model));
    m_values->setText(QStringLiteral("fs %1 Hz   Qts %2   Vas %3 L")
                          .arg(shownValue(record.fs, 1), shownValue(record.Qts, 3),
                               shownValue(record.Vas * 1000.0, 2)));
    updateButtons();
}

void DriverDetailWidget::clear()
{
    m_shownId = -1;
    m_title->setText(QStringLiteral("–"));
    m_values->setText(QStringLiteral("fs – Hz   Qts –   Vas – L"));
    updateButtons();
}

void DriverDetailWidget::updateButtons()
{
    for (QPushButton* b : m_buttons)
        b->setEnabled(m_shownId >= 0);
}
