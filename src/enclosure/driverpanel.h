#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class DriverChooserModel;
class DriverDatabase;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
struct BoxModel;

// The DRIVER tab: the driver chooser over the library, the driver count,
// wiring, mounting, added mass and subsonic filter, the nine T/S fields
// (read-only until the user agrees to edit them) and the alignment buttons.
class DriverPanel : public QWidget
{
    Q_OBJECT

public:
    // `db` is not owned; it may be null or closed. `page` parents the
    // question asked before the T/S fields open for editing.
    DriverPanel(DriverDatabase* db, QWidget* page);

    // Fills the chooser from the library when it changed since the last
    // fill (only drivers with Qts and Vas); a closed library leaves only the
    // manual row. Selects the row of `current`, if any, else the manual row.
    void refreshDriverList(const BoxModel* current);
    // "(manual entry)" alone, to be filled by the next refreshDriverList().
    void emptyDriverList();
    // The chooser row of the driver a model is linked to; -1 when its id is
    // not listed or now names a driver of another make or model.
    int linkedDriverRow(const BoxModel& m) const;
    // The stored make and model of the linked driver; empty when none.
    QString linkedDriverName(const BoxModel& m) const;
    // The driver id of a chooser row (-1 for manual entry); none when the
    // row is not in the chooser.
    std::optional<int> driverIdAt(int row) const;
    void selectRowMuted(int row);
    void setViewParamsEnabled(bool enabled);

    // Showing a model and reading it back; the T/S writes are not muted, the
    // page ignores them while it fills the tabs.
    void showModel(const BoxModel& m);
    void readInto(BoxModel& m) const;
    void clear();
    // The alignment buttons of a type.
    void applyType(int type);
    void updateAddedMassHint(double addedMass_g, double mms_g, double fs);
    // Shown only for a sealed `current` model (null for none). Reads the
    // T/S fields as shown: the hint is about the bare driver.
    void updateOptSealedHint(const BoxModel* current);
    // The stored driver's detail sheet in a dialog over the page, when
    // `current` (null for none) is still linked to it.
    void showDriverParams(const BoxModel* current);
    void lockTsFields();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

signals:
    void edited();
    void driverChosen(int row);
    void resetRequested();
    void viewParamsRequested();
    // The detail sheet's Edit: the driver's id in the library.
    void editDriverRequested(int id);
    void besselRequested();
    void butterworthRequested();
    void b4Requested();
    void bp4Requested();
    void bp6Requested();

private:
    void applyTsLock(bool locked);
    void checkWiringMuted(int id);
    // Gives the driver chooser the width its widest row asks for.
    void fitDriverChooser();

    DriverDatabase* db = nullptr;
    QWidget* page = nullptr;
    bool tsLocked = true;

    QComboBox* driverCombo = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* viewParamsButton = nullptr;
    QLabel* driversCaption = nullptr;
    QSpinBox* driversSpin = nullptr;
    QButtonGroup* wiringGroup = nullptr;
    QComboBox* mountingCombo = nullptr;
    QLabel* isobaricNote = nullptr;
    QLabel* voiceCoilLabel = nullptr;
    QDoubleSpinBox* addedMassSpin = nullptr;
    QLabel* addedMassHint = nullptr;
    QComboBox* subsonicCombo = nullptr;
    QDoubleSpinBox* subsonicFreqSpin = nullptr;
    QDoubleSpinBox* fsSpin = nullptr;
    QDoubleSpinBox* vasSpin = nullptr;
    QDoubleSpinBox* qtsSpin = nullptr;
    QDoubleSpinBox* qesSpin = nullptr;
    QDoubleSpinBox* qmsSpin = nullptr;
    QDoubleSpinBox* reSpin = nullptr;
    QDoubleSpinBox* mmsSpin = nullptr;
    QDoubleSpinBox* blSpin = nullptr;
    QDoubleSpinBox* sdSpin = nullptr;
    QList<QDoubleSpinBox*> tsSpins; // the nine above, in form order
    QLabel* sealedHint = nullptr;
    QPushButton* besselButton = nullptr;
    QPushButton* butterworthButton = nullptr;
    QPushButton* b4Button = nullptr;
    QPushButton* bp4Button = nullptr;
    QPushButton* bp6Button = nullptr;

    QList<int> driverIds;
    // The chooser's rows, and the library revision they were filled from.
    DriverChooserModel* driverModel = nullptr;
    quint64 driverRevision = ~quint64(0);
};
