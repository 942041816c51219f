#include "entry/tswizard.h"

#include "entry/tswizardpages.h"

#include <QAbstractButton>

TSWizard::TSWizard(QWidget* parent)
    : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Korvan – T/S Parameter Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setMinimumSize(760, 800);

    // Pages are added without a parent; addPage takes ownership.
    addPage(new IntroPage);
    addPage(new PistonPage);
    addPage(new DCResistancePage);
    addPage(new MeasurementSetupPage);
    addPage(new FreeAirPage);
    addPage(new PhysicalPage);
    addPage(new AddedMassPage);
    addPage(new IdentityPage);
    resultsPage = new ResultsPage;
    addPage(resultsPage);

    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    // Tab from a page's last field goes on to "Next >" (or the finish button)
    // and reaches "< Back" last, so Enter after a Tab never goes back.
    QWidget::setTabOrder(button(QWizard::CancelButton), button(QWizard::BackButton));
    // QWizard::done has already run the results page's check when this fires.
    connect(this, &QDialog::accepted, this, &TSWizard::emitRecord);
}

void TSWizard::emitRecord()
{
    const DriverRecord copy = resultsPage->record;
    emit recordReady(copy);
}
