#pragma once

#include "data/datasheetsuggestions.h"
#include "data/driverrecord.h"

#include <QWidget>

#include <array>

class DriverDatabase;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;

// The datasheet entry form, where every entry path ends and a driver is saved.
// It cross-computes values that follow from the others and offers them on
// suggest buttons, and remembers for twelve values whether they were typed
// or applied from a suggestion.
class DatasheetEntryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DatasheetEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // An empty form for a new driver (editing id -1, "Save as New" hidden).
    void clear();
    // Keeps the whole record, so the measurement set-up and raw readings the
    // form does not show travel on into the saved record; "Save as New"
    // shows only for a stored record. `unsavedResult` marks a record fresh
    // from a measurement, which counts as unsaved work until saved.
    void loadRecord(const DriverRecord& record, bool unsavedResult = false);

    // Whether the form holds values changed since it was last saved, cleared
    // or filled, or an unsaved measurement result.
    bool hasUnsavedInput() const { return unsaved; }
    // Before the form is cleared or refilled: true when nothing unsaved is
    // there or the user chose to discard it.
    bool confirmDiscard();

signals:
    // After a successful save, with the stored id.
    void driverSaved(int id);

private slots:
    void onSave();
    void onSaveAsNew();
    void onClear();
    void onIntegrityCheck();
    // Recomputes every suggestion, the per-coil resistance and the Vd read-out;
    // never changes a value, a mask or a colour.
    void updateHints();
    void updateOriginColors();

private:
    // The 21 parameter fields, in the order the form resets them.
    enum Param {
        Re,
        Le,
        Fs,
        Qms,
        Qes,
        Qts,
        Mms,
        Cms,
        Rms,
        BL,
        Dd,
        Sd,
        Vas,
        Spl,
        Znom,
        FLe,
        KLe,
        Xmax,
        Xlim,
        Pe,
        Hg,
        ParamCount
    };
    // The 15 suggest buttons; the last three derive from the typed sensitivity.
    enum Suggestion {
        SuggestQts,
        SuggestQms,
        SuggestQes,
        SuggestMms,
        SuggestCms,
        SuggestRms,
        SuggestRe,
        SuggestBL,
        SuggestSd,
        SuggestDd,
        SuggestVas,
        SuggestSpl,
        SuggestQesFromSpl,
        SuggestVasFromSpl,
        SuggestBLFromSpl,
        SuggestionCount
    };

    void buildUi();
    // Connects the fields and suggest buttons to the hints and origin handlers.
    void connectSuggestions();
    DriverRecord collectRecord() const;
    // Both save commands; `asNew` always inserts a new row.
    void save(bool asNew);
    void acceptSuggestion(Suggestion suggestion);
    void onFieldEdited(Param param);
    double value(Param param) const;
    datasheetsuggestions::Inputs inputs() const;
    // The field's value in the record's units: the loaded record's own value
    // while the field still shows what loading put there, else `typed`.
    double keptOr(Param param, double typed) const;
    // The TrackedField mask of a field; 0 for the untracked ones.
    static quint64 originBit(Param param);
    static void setIdle(QPushButton* button);
    // The Vd read-out while the area or Xmax is missing.
    static QString vdHint();

    DriverDatabase* db = nullptr;
    int editingId = -1;
    DriverRecord loadedRecord;
    // What each field showed right after loadRecord (rounded to its decimals
    // and limited to its range); NaN when nothing was loaded.
    std::array<double, ParamCount> loadedShown{};
    quint64 fieldOrigins = 0;
    quint64 userEnteredFields = 0;
    bool suppressEdits = false;
    // Set while clear() and loadRecord() fill the fields.
    bool filling = false;
    bool unsaved = false;

    QLineEdit* makeEdit = nullptr;
    QLineEdit* modelEdit = nullptr;
    QLineEdit* sourceEdit = nullptr;
    QDateEdit* dateEdit = nullptr;
    std::array<QDoubleSpinBox*, ParamCount> spins{};
    QRadioButton* svcRadio = nullptr;
    QRadioButton* dvcRadio = nullptr;
    QRadioButton* seriesRadio = nullptr;
    QRadioButton* parallelRadio = nullptr;
    QWidget* wiringRow = nullptr;
    QLabel* perCoilLabel = nullptr;
    std::array<QPushButton*, SuggestionCount> suggestButtons{};
    QLabel* vdLabel = nullptr;
    QTextEdit* notesEdit = nullptr;
    QPushButton* saveAsNewButton = nullptr;
    QLabel* statusLabel = nullptr;
    QScrollArea* scrollArea = nullptr;
    QGroupBox* resultsGroup = nullptr;
    QLabel* resultsLabel = nullptr;
};
