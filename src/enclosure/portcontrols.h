#pragma once

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QWidget;
struct BoxModel;

// The controls and read-outs of one port, the rear (or only) one or the
// front one of a 6th-order bandpass, and the calculator step behind them.
struct PortControls
{
    // The blocks, each built once; the panel arranges them.
    void buildSettings(bool front);
    QWidget* buildRoundFields(bool front);
    QWidget* buildRectFields(bool front);
    QWidget* buildBracingForm();
    QWidget* buildResults(bool front);
    // Steps the port of `m` (the front one when `front`) through the
    // calculator and shows it, keeping the insert depth inside the tube and
    // storing it (and, for the rear port, the harmonic) in `m`; false when
    // the chamber gives nothing to compute.
    bool show(BoxModel& m, bool front);

    QWidget* settings = nullptr;
    QLabel* fbCaption = nullptr;
    QDoubleSpinBox* fbSpin = nullptr;
    QLabel* qlCaption = nullptr;
    QDoubleSpinBox* qlSpin = nullptr;
    QSpinBox* countSpin = nullptr;
    QComboBox* shapeCombo = nullptr;
    QComboBox* flareCombo = nullptr;
    QWidget* roundFields = nullptr;
    QDoubleSpinBox* diameterSpin = nullptr;
    QDoubleSpinBox* wallThickSpin = nullptr;
    QDoubleSpinBox* insertSpin = nullptr;
    QSlider* insertSlider = nullptr;
    QLabel* insertPercent = nullptr;
    QWidget* rectFields = nullptr;
    QDoubleSpinBox* widthSpin = nullptr;
    QDoubleSpinBox* heightSpin = nullptr;
    QComboBox* wallsCombo = nullptr;
    QDoubleSpinBox* bracingSpin = nullptr;
    QWidget* results = nullptr;
    QLabel* areaValue = nullptr;
    QLabel* surfaceValue = nullptr;
    QLabel* airVolValue = nullptr;
    QLabel* volInBoxValue = nullptr;
    QLabel* lengthValue = nullptr;
    QLabel* perPortCaption = nullptr;
    QLabel* perPortValue = nullptr;
    QLabel* f2hValue = nullptr;
};
