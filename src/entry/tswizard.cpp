#include "entry/tswizard.h"

#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>
#include <QWizardPage>

TSWizard::TSWizard(QWidget* parent)
    : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Korvan – T/S Parameter Wizard"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    const QSettings settings;
    m_record.measured_by = settings.value(QStringLiteral("wizard/userName")).toString();
    m_record.notes = settings.value(QStringLiteral("wizard/defaultNotes")).toString();

    auto* page = new QWizardPage(this);
    page->setTitle(QStringLiteral("T/S Parameter Wizard"));
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(QStringLiteral("Continue to the datasheet form to enter the driver."), page);
    text->setWordWrap(true);
    layout->addWidget(text);
    addPage(page);
}

void TSWizard::accept()
{
    emit recordReady(m_record);
    QWizard::accept();
}
