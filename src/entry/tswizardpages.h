#pragma once

#include "ui/resultstable.h"
#include "data/driverrecord.h"

#include <QWizardPage>

#include <memory>

class NoScrollSpinBox;
class QLabel;
class QRadioButton;
class QTextEdit;

// The pages of TSWizard. They share their readings only through the wizard's
// field registry, so a page reads an earlier page's value with field(name).

// A page that keeps what the user entered when the wizard goes back past
// it; QWizard's default would reset its fields to their first values.
class KeepingWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    using QWizardPage::QWizardPage;

    void cleanupPage() override { }
};

class IntroPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit IntroPage(QWidget* parent = nullptr);
};

class PistonPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit PistonPage(QWidget* parent = nullptr);
};

class DCResistancePage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit DCResistancePage(QWidget* parent = nullptr);
};

class MeasurementSetupPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit MeasurementSetupPage(QWidget* parent = nullptr);

private:
    QRadioButton* m_rms = nullptr;
    QRadioButton* m_pp = nullptr;
};

class FreeAirPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit FreeAirPage(QWidget* parent = nullptr);

    // Refuses inconsistent resonance readings with an "Input error" box.
    bool validatePage() override;

private slots:
    void updateLiveCalc();

private:
    NoScrollSpinBox* m_fs = nullptr;
    NoScrollSpinBox* m_vpeak = nullptr;
    NoScrollSpinBox* m_f1 = nullptr;
    NoScrollSpinBox* m_f2 = nullptr;
    QLabel* m_zLabel = nullptr;
    QLabel* m_verifyLabel = nullptr;
    QLabel* m_targetHint = nullptr;
};

class PhysicalPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit PhysicalPage(QWidget* parent = nullptr);

    // Refreshes the hints and the voltage unit, which page 3 may have changed.
    void initializePage() override;

private slots:
    void updateVoltageHints();

private:
    NoScrollSpinBox* m_vzmin = nullptr;
    NoScrollSpinBox* m_f3 = nullptr;
    QLabel* m_zminHint = nullptr;
    QLabel* m_f3Hint = nullptr;
};

class AddedMassPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit AddedMassPage(QWidget* parent = nullptr);

    // Refuses a loaded resonance that is not below the free-air one.
    bool validatePage() override;

private:
    NoScrollSpinBox* m_fo = nullptr;
};

class IdentityPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit IdentityPage(QWidget* parent = nullptr);
};

// The final page: computes the driver from every reading and shows it.
class ResultsPage : public KeepingWizardPage
{
    Q_OBJECT

public:
    explicit ResultsPage(QWidget* parent = nullptr);

    // Rebuilds the record from scratch on every entry.
    void initializePage() override;
    // Takes the notes and refuses an incomplete measurement ("Validation error").
    bool validatePage() override;

    // The computed driver; the wizard hands a copy on when accepted.
    DriverRecord record;

private:
    void populateLabels(const DriverRecord& r);

    QTextEdit* m_notes = nullptr;
    std::unique_ptr<resultstable::MeasuredTable> m_table;
};
