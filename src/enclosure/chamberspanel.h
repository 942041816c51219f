#pragma once

#include "enclosure/portpanel.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
struct BoxModel;

// The CHAMBERS tab: the enclosure type, the volumes and tunings of its
// chambers, and the results of the current model (α, Fc, Qtc, f₋₃, η₀, SPL).
class ChambersPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChambersPanel(QWidget* parent = nullptr);

    // The tuning fields the PORT tab shows again.
    PortPanel::ChamberTunings tunings() const;
    // The tuning and loss of a vented box start an edit only now, after the
    // PORT tab's copies: the edit handler then reads the tuning mirrored there.
    void connectTuningEdits();

    // Showing a model and a type change; writes are muted but for the box
    // volume, whose edit the page ignores while it fills the tabs.
    void showType(int type);
    void applyType(int type);
    void showVolume(double volumeL);
    void writeChamberValues(const BoxModel& m);
    // The fields an alignment of `alignedType` sets, from the aligned model.
    void showAlignment(const BoxModel& m, int alignedType);
    void applyResultCaptions(int type);
    void showModelResults(const BoxModel& m);
    // Volumes, the front tunings and (for a 6th-order bandpass) the rear ones.
    void readInto(BoxModel& m) const;
    // The defaults when no model is current.
    void clear();

signals:
    // A chamber field was edited by the user.
    void edited();
    // The user chose another type (an EncType, not a row).
    void typeChosen(int type);

private:
    friend class TestEnclosurePort; // sets the type and tunings by hand
    void setThirdResultRowVisible(bool shown);

    QComboBox* typeCombo = nullptr;
    QLabel* boxVolCaption = nullptr;
    QDoubleSpinBox* boxVolSpin = nullptr;
    QLabel* fbCaption = nullptr;
    QDoubleSpinBox* fbSpin = nullptr;
    QLabel* qlCaption = nullptr;
    QDoubleSpinBox* qlSpin = nullptr;
    QLabel* rearFbCaption = nullptr;
    QDoubleSpinBox* rearFbSpin = nullptr;
    QLabel* rearQlCaption = nullptr;
    QDoubleSpinBox* rearQlSpin = nullptr;
    QLabel* frontVolCaption = nullptr;
    QDoubleSpinBox* frontVolSpin = nullptr;
    QLabel* frontFbCaption = nullptr;
    QDoubleSpinBox* frontFbSpin = nullptr;
    QLabel* frontQlCaption = nullptr;
    QDoubleSpinBox* frontQlSpin = nullptr;
    QLabel* infiniteLabel = nullptr;
    QLabel* resAlpha = nullptr;
    QLabel* resFc = nullptr;
    QLabel* resQtc = nullptr;
    QLabel* resF3 = nullptr;
    QLabel* resEta = nullptr;
    QLabel* resSpl = nullptr;
    QLabel* resFcCaption = nullptr;
    QLabel* resQtcCaption = nullptr;
};
