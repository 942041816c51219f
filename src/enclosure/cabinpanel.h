#pragma once

#include "sim/cabingain.h"

#include <QObject>

#include <optional>

class QComboBox;
class QWidget;

// The CABIN chooser of the SPL header and the manager behind its last row.
// The environments live in the settings; every change is stored as it is made.
class CabinPanel : public QObject
{
    Q_OBJECT

public:
    // Builds the chooser, still empty and without a parent: the page puts it
    // into the SPL header. `page` parents the manager dialog.
    explicit CabinPanel(QWidget* page);

    QComboBox* chooser() const { return combo; }
    // Fills the chooser from the settings and reports the stored choice.
    void rebuild();

signals:
    // The environment the SPL curves are to carry; none for "Off".
    void environmentChosen(const std::optional<cabingain::CabinEnv>& env);

private:
    void onChosen(int index);
    // Runs the modal manager.
    void showManager();

    QWidget* page = nullptr;
    QComboBox* combo = nullptr;
};
