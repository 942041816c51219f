#pragma once

#include <QObject>

class ChambersPanel;
class PortPanel;
class QString;
class QWidget;
struct ModelSet;

// The five alignment buttons of the DRIVER tab: each works out the box (and
// its tunings) for the current model's effective driver, stores it in the
// model and shows it in the CHAMBERS and PORT tabs, or says why it cannot.
class AlignmentCommands : public QObject
{
    Q_OBJECT

public:
    // None of the pointers is owned; `page` parents the refusals.
    AlignmentCommands(ModelSet* set, ChambersPanel* chambers, PortPanel* port, QWidget* page);

    void bessel();
    void butterworth();
    void b4Vented();
    void bp4Flat();
    void bp6Flat();

signals:
    // The current model took an alignment; its results are to be recomputed.
    void aligned();

private:
    // The closed-box pair shares one body.
    void alignClosedBox(double q0, const QString& title);

    ModelSet* set = nullptr;
    ChambersPanel* chambers = nullptr;
    PortPanel* port = nullptr;
    QWidget* page = nullptr;
};
