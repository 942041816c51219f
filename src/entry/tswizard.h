#pragma once

#include "data/driverrecord.h"

#include <QWizard>

class ResultsPage;

// The guided delta-mass measurement with the series-resistor technique: nine
// linear pages that take the readings, and a results page that computes the
// driver. Accepted, it hands the computed record on.
class TSWizard : public QWizard
{
    Q_OBJECT

public:
    explicit TSWizard(QWidget* parent = nullptr);

    // Whether any reading or detail was changed since the wizard opened.
    bool hasUnsavedInput() const { return unsaved; }

    // Cancel, Escape and closing the window ask before typed readings are
    // thrown away; the wizard stays open on Cancel.
    void reject() override;

signals:
    // Emitted once when the wizard is accepted; never on cancel or close.
    void recordReady(DriverRecord record);

private:
    void emitRecord();
    static QWizardPage* scrolling(QWizardPage* page);

    ResultsPage* resultsPage = nullptr;
    bool unsaved = false;
};
