#pragma once

#include <QColor>
#include <QList>
#include <QObject>

class QListWidget;
class QPoint;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct ModelSet;

// The MODELS list of the enclosure page with its ADD, REMOVE, DUPLICATE and
// RENAME buttons: a swatch click hides or shows a model, a right click picks
// its colour, a drag reorders the list. It edits the set and says what
// changed; the page then recomputes and redraws.
class ModelListPanel : public QObject
{
    Q_OBJECT

public:
    // `set` is not owned; `page` parents the questions and the colour chooser.
    ModelListPanel(ModelSet* set, QWidget* page);

    // The MODELS title, the list and its buttons, appended to the page's
    // left column.
    void addTo(QVBoxLayout* layout);
    // Fills the list from the set and selects the current model.
    void refresh();

    // The list's events as the page's filter on the list passes them on:
    // a swatch click and a drop; true when the click was taken.
    QWidget* listViewport() const;
    bool filterListEvent(QObject* obj, QEvent* event);

    // A blank model, appended and made current.
    void addBlank();
    void duplicateCurrent();
    void removeCurrent();
    void renameCurrent();
    // Moves the curves that wear a palette colour to the new mode's palette.
    void followThemePalette();

signals:
    // The user selected a row; -1 for none.
    void rowSelected(int row);
    // A model was added and made current; `recalc` when it has results to compute.
    void modelAdded(bool recalc);
    // The current model was removed; the current index names its successor.
    void modelRemoved();
    // A name, colour, visibility or the order changed.
    void listChanged();

private:
    void onContextMenu(const QPoint& pos);
    // Reads the stored indices, never the texts: two models may share a name.
    void reorderAfterDrop();

    ModelSet* set = nullptr;
    QWidget* page = nullptr;
    QListWidget* modelList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* duplicateButton = nullptr;
    QPushButton* renameButton = nullptr;
    QList<QColor> paletteShown; // the curve palette of the mode on screen
};
