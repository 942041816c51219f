#include "entry/tswizard.h"

#include "ui/fittingscrollarea.h"
#include "ui/screenfit.h"
#include "ui/unsavedwork.h"
#include "entry/tswizardpages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QVBoxLayout>

TSWizard::TSWizard(QWidget* parent)
    : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Korvan – T/S Parameter Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setMinimumSize(760, 800);

    // Pages are added without a parent; addPage takes ownership.
    // On a short screen a page scrolls under the fixed title and buttons
    // (the results page scrolls by itself).
    addPage(scrolling(new IntroPage));
    addPage(scrolling(new PistonPage));
    addPage(scrolling(new DCResistancePage));
    addPage(scrolling(new MeasurementSetupPage));
    addPage(scrolling(new FreeAirPage));
    addPage(scrolling(new PhysicalPage));
    addPage(scrolling(new AddedMassPage));
    addPage(scrolling(new IdentityPage));
    resultsPage = new ResultsPage;
    addPage(resultsPage);

    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    // Tab from a page's last field goes on to "Next >" (or the finish button)
    // and reaches "< Back" last, so Enter after a Tab never goes back.
    QWidget::setTabOrder(button(QWizard::CancelButton), button(QWizard::BackButton));
    // A page opens with the focus in its first field but the cursor before
    // its text, so the first keys would be put in front of the old value
    // (6.05 typed over "0.100 Ω" reads 60.1). Selected, typing replaces it,
    // as it does after a click or a Tab. Queued, so that it runs once QWizard
    // has moved the focus.
    connect(this, &QWizard::currentIdChanged, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                auto* spin = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
                if (spin && currentPage() && currentPage()->isAncestorOf(spin))
                    spin->selectAll();
            },
            Qt::QueuedConnection);
    });
    // The pages have set their starting values by now: every change from
    // here on is the user's.
    unsavedwork::watchInputs(this, [this] { unsaved = true; });
    // QWizard::done has already run the results page's check when this fires.
    connect(this, &QDialog::accepted, this, &TSWizard::emitRecord);
    screenfit::fit(this);
}

QWizardPage* TSWizard::scrolling(QWizardPage* page)
{
    // Setting the page's layout on a new widget moves the layout and every
    // widget in it there. Done before the page joins the wizard, so its
    // fields keep their order in the wizard's Tab chain.
    auto* content = new QWidget;
    content->setLayout(page->layout());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FittingScrollArea(content));
    return page;
}

void TSWizard::reject()
{
    if (unsaved
        && !unsavedwork::confirmDiscard(
            this, QStringLiteral("The wizard holds readings that have not been used. Discard them?")))
        return;
    QWizard::reject();
}

void TSWizard::emitRecord()
{
    const DriverRecord copy = resultsPage->record;
    emit recordReady(copy);
}
