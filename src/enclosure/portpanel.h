#pragma once

#include "enclosure/portcontrols.h"

#include <QWidget>

class DiagramView;
class QDoubleSpinBox;
class QLabel;
struct BoxModel;
struct ModelSet;

// The PORT tab: the port calculator of the current model, one port or (for a
// 6th-order bandpass) a rear and a front one, with the drawing of the port
// in its box. Here the port length, area, volumes and harmonic are worked
// out and shown.
class PortPanel : public QWidget
{
    Q_OBJECT

public:
    // The CHAMBERS fields that hold the tunings this tab shows again; the
    // two follow each other both ways.
    struct ChamberTunings
    {
        QDoubleSpinBox* fb = nullptr;
        QDoubleSpinBox* ql = nullptr;
        QDoubleSpinBox* rearFb = nullptr;
        QDoubleSpinBox* rearQl = nullptr;
        QDoubleSpinBox* frontFb = nullptr;
        QDoubleSpinBox* frontQl = nullptr;
    };

    // `set` (not owned) names the current model.
    PortPanel(ModelSet* set, const ChamberTunings& chambers, QWidget* parent = nullptr);

    // The front-port section, which lives outside the panel until two ports
    // are arranged.
    QWidget* frontSection() const { return frontPortSection; }

    // Showing a model, a type change and an edit; every write muted, so
    // filling the tab starts no edit chain.
    void showPortFields(const BoxModel& m);
    void writePortTuning(const BoxModel& m);
    // Captions, header and arrangement of the ports a type has.
    void applyType(int type);
    void readPortFields(BoxModel& m) const;
    // The defaults when no model is current.
    void clear();
    // An alignment's tunings, written muted: the page stores them itself.
    void showTuning(double fb);
    void showFrontTuning(double fb);
    // The tuning and loss of the (rear or only) port as the tab shows them.
    double tuning() const;
    double loss() const;
    // Steps the current model's ports through the calculator and shows them;
    // stores the insert depths and the harmonic it found in the model.
    void updatePortLength();

signals:
    // A port field was edited by the user.
    void edited();

private:
    friend class TestEnclosurePort; // drives the calculator on hand-built models
    void buildPortBlocks();
    void connectPortControls(PortControls& pc, bool front);
    void connectChamberMirrors();
    void onPortShapeChanged(int index);
    void onFrontPortShapeChanged(int index);
    void onPortTuningEdited(double value);
    void onPortLossEdited(double value);
    void mirrorIntoChamber(double value, QDoubleSpinBox* vented, QDoubleSpinBox* bp4, QDoubleSpinBox* bp6);
    void onInsertSpinChanged(PortControls& pc);
    void onInsertSliderChanged(PortControls& pc, int percent);
    void rebuildPortArrangement(bool twoPorts);
    void applyPortCaptions(int type);
    // Leaves the harmonic, the front section and the stored portF2H as they are.
    void clearPortResults();
    // Every read-out of the front section back to a dash.
    void clearFrontPortResults();

    ModelSet* set = nullptr;
    ChamberTunings chambers;

    QLabel* portSectionHeader = nullptr;
    QWidget* portArrangementHost = nullptr;
    PortControls mainPort;
    PortControls frontPort;
    QWidget* portDimensions = nullptr;
    QWidget* portBracing = nullptr;
    DiagramView* portSectionView = nullptr;
    QWidget* frontPortSection = nullptr;
};
