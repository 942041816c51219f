#include "enclosure/driverchooser.h"

#include "enclosure/driverchoosermodel.h"

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>

// The narrowed list: chooser rows, by reference; the texts are the
// chooser's own, made only for the rows in view.
class DriverChooser::Matches : public QAbstractListModel
{
public:
    explicit Matches(QObject* parent)
        : QAbstractListModel(parent)
    { }

    void setRows(const QAbstractItemModel* chooser, std::vector<int> rows)
    {
        beginResetModel();
        m_chooser = chooser;
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<int>& rows() const { return m_rows; }
    int chooserRow(int row) const { return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)] : -1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.isValid() ? chooserRow(index.row()) : -1;
        return row >= 0 && m_chooser ? m_chooser->index(row, 0).data(role) : QVariant();
    }

private:
    const QAbstractItemModel* m_chooser = nullptr;
    std::vector<int> m_rows;
};

DriverChooser::DriverChooser(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // A typed text is a search, never a new row; and with duplicates allowed
    // Enter does not look the typed text up among every row's text.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    // The default completer tests every row's text at each keystroke, and
    // the combo box looks the typed text up among every row's text whenever
    // the line loses the focus (the narrowed list opening, too). Picking is
    // done here instead.
    setCompleter(nullptr);
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

    m_matches = new Matches(this);
    m_completer = new QCompleter(m_matches, this);
    // The list is narrowed here; the completer only shows it and takes the pick.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(12);
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    m_completer->setPopup(list);
    m_completer->setWidget(lineEdit());

    connect(lineEdit(), &QLineEdit::textEdited, this, &DriverChooser::narrow);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, &DriverChooser::pick);
    // Rows filled anew leave nothing to pick from the old ones.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        m_matches->setRows(model(), {});
        m_completer->popup()->hide();
    });
}

QAbstractItemView* DriverChooser::matchList() const
{
    return m_completer->popup();
}

const std::vector<int>& DriverChooser::matchedRows() const
{
    return m_matches->rows();
}

void DriverChooser::narrow(const QString& text)
{
    const QString search = text.trimmed();
    auto* drivers = qobject_cast<DriverChooserModel*>(model());
    m_matches->setRows(model(), search.isEmpty() || !drivers ? std::vector<int>() : drivers->rowsMatching(search));
    if (m_matches->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    // As wide as the whole chooser, below it.
    QRect below = rect();
    below.moveTopLeft(lineEdit()->mapFrom(this, QPoint(0, 0)));
    m_completer->complete(below);
}

void DriverChooser::pick(const QModelIndex& index)
{
    const auto* shown = qobject_cast<const QAbstractProxyModel*>(index.model());
    const int row = m_matches->chooserRow(shown ? shown->mapToSource(index).row() : index.row());
    if (row >= 0)
        setCurrentIndex(row);
    showCurrent();
}

void DriverChooser::showCurrent()
{
    lineEdit()->setText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
    lineEdit()->setCursorPosition(0);
}

void DriverChooser::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Back from the narrowed list or another window: the search goes on.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The whole text selected, so the first key starts a search; after the
    // click that brought the focus has placed the cursor.
    QMetaObject::invokeMethod(
        lineEdit(), [edit = lineEdit()] { edit->selectAll(); }, Qt::QueuedConnection);
}

void DriverChooser::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The narrowed list opening, or another window taken up for a moment,
    // leaves the search as typed.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_completer->popup()->hide();
    showCurrent();
}
