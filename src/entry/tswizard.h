#pragma once

#include "data/driverrecord.h"

#include <QWizard>

// The guided measurement wizard; accepted, it hands its computed record on.
class TSWizard : public QWizard
{
    Q_OBJECT

public:
    explicit TSWizard(QWidget* parent = nullptr);

    // Emits recordReady before the wizard closes.
    void accept() override;

signals:
    void recordReady(DriverRecord record);

private:
    DriverRecord m_record;
};
