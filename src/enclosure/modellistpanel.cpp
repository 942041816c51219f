/*
 * Keeps the list widget and the shared ModelSet in step. Buttons, swatch clicks, the colour choice
 * and drops change the set first and then emit a signal; the rows themselves are rebuilt from the
 * set only by refresh(), so they are out of date until it runs. Each row carries the index of its
 * model, which is how reorderAfterDrop() turns a drag in the widget into a new order of the set.
 */
#include "enclosure/modellistpanel.h"

#include "enclosure/enclosurefactories.h"
#include "enclosure/modelset.h"

#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("–");

const char* const kListTitleStyle =
    "font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; color:%accent%;"
    "letter-spacing:2px; padding:2px 0 6px 0;border-bottom:1px solid %border%;";

QPushButton* mkListButton(const QString& text, bool accent)
{
    auto* button = new QPushButton(text);
    QString sheet = QStringLiteral(
        "QPushButton{background:transparent;color:%text%;border:1px solid %1;border-radius:0px;"
        "padding:5px 10px;font-size:8pt;letter-spacing:0.5px;}QPushButton:hover{border-color:%2;"
        "color:%accentLt%;}QPushButton:pressed{background:%1;color:%page%;}");
    // The two-argument arg() fills %1 and %2 in one pass: %1 is the border and the pressed fill,
    // %2 the border under the mouse. Names such as %text% are no place markers to arg() and stay
    // for themed().
    sheet = accent ? sheet.arg(QStringLiteral("#D97706"), QStringLiteral("#F59E0B"))
                   : sheet.arg(QStringLiteral("#3A4150"), QStringLiteral("#D97706"));
    button->setStyleSheet(themed(sheet));
    return button;
}

// Zero, a negative value and NaN all fail the test and give the dash, so a result that is not
// there never reads as a real 0. With one decimal, 34.56 gives "34.6".
QString numberOrDash(double v, int decimals)
{
    return v > 0 ? QString::number(v, 'f', decimals) : kDash;
}

using EncType::isBandpass;

QString summaryOf(const BoxModel& m)
{
    if (m.encType == EncType::Vented)
        return QStringLiteral("[fb=%1, F3=%2]").arg(numberOrDash(m.fb, 1), numberOrDash(m.f3dB, 1));
    // Band edges of 38.4 and 92.7 Hz on a Bandpass4 model read "[BP4 38–93 Hz]". Every other type
    // that isBandpass() accepts is labelled BP6.
    if (isBandpass(m.encType))
        return QStringLiteral("[%1 %2–%3 Hz]")
            .arg(m.encType == EncType::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6"),
                 numberOrDash(m.bpFLow, 0), numberOrDash(m.bpFHigh, 0));
    // Reached by each type that is neither vented nor bandpass, not by sealed boxes alone.
    return QStringLiteral("[Fc=%1, Qtc=%2]").arg(numberOrDash(m.systemFc, 1), numberOrDash(m.systemQtc, 3));
}

// A hidden model keeps a washed-out version of its colour, so the user can
// still tell which swatch to click to bring it back.
QIcon swatchIcon(const BoxModel& m)
{
    QColor colour = m.color;
    if (!m.visible) {
        int h, s, l;
        colour.getHsl(&h, &s, &l);
        // The hue stays, so the colour can still be recognised. Lightness is squeezed from 0–255
        // into 30–157, which keeps very dark and very light colours visible: saturation 240 and
        // lightness 100 become 60 and 80.
        colour = QColor::fromHsl(h, s / 4, l / 2 + 30, 255);
    }
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    // Ends the painting before QIcon takes its copy; a pixmap should not be copied while a painter
    // is active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// The list and buttons are made without a parent; they get one when addTo() puts them into the
// page's layout. The palette is remembered here so that followThemePalette() has an old one to
// compare with at the first theme change.
ModelListPanel::ModelListPanel(ModelSet* set, QWidget* page)
    : QObject(page)
    , set(set)
    , page(page)
    , paletteShown(Theme::instance()->curvePalette())
{
    modelList = new QListWidget;
    modelList->setObjectName(QStringLiteral("modelList"));
    modelList->setDragDropMode(QAbstractItemView::InternalMove);
    modelList->setDefaultDropAction(Qt::MoveAction);
    modelList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cut at the end: models of one driver differ after the driver's name,
    // which a cut in the middle would take away. The tooltip has it whole.
    modelList->setTextElideMode(Qt::ElideRight);
    modelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modelList->setWordWrap(false);
    addButton = mkListButton(QStringLiteral("+ ADD"), true);
    removeButton = mkListButton(QStringLiteral("− REMOVE"), false);
    duplicateButton = mkListButton(QStringLiteral("DUPLICATE"), false);
    renameButton = mkListButton(QStringLiteral("RENAME"), false);

    connect(addButton, &QPushButton::clicked, this, &ModelListPanel::addBlank);
    connect(duplicateButton, &QPushButton::clicked, this, &ModelListPanel::duplicateCurrent);
    connect(removeButton, &QPushButton::clicked, this, &ModelListPanel::removeCurrent);
    connect(renameButton, &QPushButton::clicked, this, &ModelListPanel::renameCurrent);
    // Signal to signal: any change of the current row goes out as rowSelected, whether a click or
    // code caused it, unless the list's signals are blocked.
    connect(modelList, &QListWidget::currentRowChanged, this, &ModelListPanel::rowSelected);
    modelList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(modelList, &QListWidget::customContextMenuRequested, this, &ModelListPanel::onContextMenu);
}

void ModelListPanel::addTo(QVBoxLayout* layout)
{
    layout->addWidget(encui::mkTitle(QStringLiteral("MODELS"), kListTitleStyle));
    layout->addWidget(modelList, 1);

    auto* row1 = new QHBoxLayout;
    row1->setSpacing(4);
    row1->addWidget(addButton);
    row1->addWidget(removeButton);
    layout->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(4);
    row2->addWidget(duplicateButton);
    row2->addWidget(renameButton);
    layout->addLayout(row2);
}

QWidget* ModelListPanel::listViewport() const
{
    return modelList->viewport();
}

void ModelListPanel::refresh()
{
    {
        // setCurrentRow() below would otherwise send rowSelected as if the user had picked a row.
        const QSignalBlocker blocker(modelList);
        modelList->clear();
        const Theme* theme = Theme::instance();
        for (int i = 0; i < set->models.size(); ++i) {
            const BoxModel& m = set->models[i];
            const QString text = QStringLiteral("%1  %2").arg(displaytext::shownName(m.name), summaryOf(m));
            auto* item = new QListWidgetItem(swatchIcon(m), text);
            // The model's index at the time of filling. A drag moves the item but not this number,
            // so the numbers read from top to bottom give the new order.
            item->setData(Qt::UserRole, i);
            if (m.visible) {
                item->setForeground(theme->textPrimary());
                item->setToolTip(text + QStringLiteral("\nVisible — click the swatch to hide from plots"));
            } else {
                item->setForeground(theme->textDisabled());
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(text + QStringLiteral("\nHidden — click the swatch to show on plots"));
            }
            modelList->addItem(item);
        }
        if (set->hasCurrent())
            modelList->setCurrentRow(set->current);
    }
}

void ModelListPanel::addBlank()
{
    BoxModel m;
    // Asked for before the append, so the blank model's own colour does not count as one in use.
    m.color = set->nextColor();
    set->models.append(m);
    set->current = set->models.size() - 1;
    emit modelAdded(false); // a blank model has no results to compute
}

void ModelListPanel::duplicateCurrent()
{
    if (!set->hasCurrent())
        return;
    BoxModel copy = set->models[set->current];
    copy.color = set->nextColor();
    // Only a name the user gave gets the suffix; an automatic one is copied as it is.
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    // The copy goes right after its source and becomes current: with A, B, C and B current, the
    // list becomes A, B, copy, C and the index goes from 1 to 2.
    set->current += 1;
    set->models.insert(set->current, copy);
    emit modelAdded(true);
}

void ModelListPanel::removeCurrent()
{
    if (!set->hasCurrent())
        return;
    set->models.removeAt(set->current);
    // The index stays, so it now names the model that followed. Removing the last of three leaves
    // two, and min(2, 1) steps back to 1; an empty set gives -1.
    set->current = set->models.isEmpty() ? -1 : std::min<int>(set->current, set->models.size() - 1);
    emit modelRemoved();
}

void ModelListPanel::renameCurrent()
{
    if (!set->hasCurrent())
        return;
    bool ok = false;
    const QString text = Prompts::instance()->getText(page, QStringLiteral("Rename Model"), QStringLiteral("Name:"),
                                                      set->models[set->current].name, &ok);
    // Trimmed before the test, so a name of nothing but spaces changes nothing, just like a
    // cancelled question.
    const QString name = text.trimmed();
    if (!ok || name.isEmpty())
        return;
    set->models[set->current].name = name;
    // From here on the name counts as the user's own, which duplicateCurrent() goes by when it
    // adds its suffix.
    set->models[set->current].autoName = false;
    emit listChanged();
}

void ModelListPanel::onContextMenu(const QPoint& pos)
{
    QListWidgetItem* item = modelList->itemAt(pos);
    if (!item)
        return;
    // Rows are filled in the order of the set, so the row serves as the model's index.
    const int row = modelList->row(item);
    if (row < 0 || row >= set->models.size())
        return;
    const QColor chosen = Prompts::instance()->getColor(page, set->models[row].color,
                                                        QStringLiteral("Choose plot colour"));
    // The dialog runs an event loop; the list may have changed meanwhile.
    if (!chosen.isValid() || row >= set->models.size())
        return;
    set->models[row].color = chosen;
    emit listChanged();
}

bool ModelListPanel::filterListEvent(QObject* obj, QEvent* event)
{
    if (modelList && obj == modelList->viewport()) {
        if (event->type() == QEvent::Drop) {
            // The list moves its item only after this filter has returned.
            QMetaObject::invokeMethod(
                this, [this] { reorderAfterDrop(); }, Qt::QueuedConnection);
            // The drop must go on to the list, which does the actual move.
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            const QPoint p = press->position().toPoint();
            QListWidgetItem* item = modelList->itemAt(p);
            if (item) {
                const QRect rect = modelList->visualItemRect(item);
                // The strip that counts as the swatch is 22 pixels wide and as high as the row, so
                // a click slightly beside the 14-pixel icon still works. A click further right
                // selects the row as usual.
                const QRect strip(rect.left(), rect.top(), 22, rect.height());
                const int row = modelList->row(item);
                if (strip.contains(p) && row >= 0 && row < set->models.size()) {
                    set->models[row].visible = !set->models[row].visible;
                    // A listener may refill the list at once and delete its items, so item is not
                    // used after this.
                    emit listChanged();
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

// Reads the stored indices, never the texts: two set->models may share a name.
void ModelListPanel::reorderAfterDrop()
{
    // Without exactly one row for each model the rows cannot describe a new order, and the set
    // stays as it is.
    if (modelList->count() != set->models.size())
        return;
    // Built aside, so that a bad index found halfway leaves the set untouched.
    QList<BoxModel> reordered;
    int newCurrent = -1;
    for (int row = 0; row < modelList->count(); ++row) {
        bool ok = false;
        const int index = modelList->item(row)->data(Qt::UserRole).toInt(&ok);
        if (!ok || index < 0 || index >= set->models.size())
            return;
        // The current model keeps its role at its new place. With A, B, C and A current, dragging
        // A to the end reads 1, 2, 0; the set becomes B, C, A and current becomes 2.
        if (index == set->current)
            newCurrent = row;
        reordered.append(set->models[index]);
    }
    set->models = reordered;
    set->current = newCurrent;
    // The stored indices still follow the old order; refresh() has to renumber the rows before
    // another drop is read.
    emit listChanged();
}

void ModelListPanel::followThemePalette()
{
    // A dark-theme curve colour on the light plot (or the other way round)
    // can all but vanish; a colour of the user's own choosing stays.
    const QList<QColor> now = Theme::instance()->curvePalette();
    bool changed = false;
    for (BoxModel& m : set->models) {
        // The place in the old palette picks the same place in the new one, so old entry 2 becomes
        // new entry 2. A colour not in the old palette gives -1 and stays.
        const qsizetype k = paletteShown.indexOf(m.color);
        if (k >= 0 && k < now.size() && m.color != now[k]) {
            m.color = now[k];
            changed = true;
        }
    }
    // Stored even if no model changed, since the next switch has to compare with the palette now
    // on screen.
    paletteShown = now;
    if (changed)
        emit listChanged();
}
