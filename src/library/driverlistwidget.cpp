/*
 * Lists the drivers of the library in a sortable table, narrowed by a search text and by four
 * ranges of minimum and maximum. A changed search text, filter bound, theme or library ends in
 * refresh(), which reads the summaries again only for a new revision, then lets populate() apply
 * search and filter, fit the columns and write the count. The selection decides which action
 * buttons are offered, and their handlers turn the selected row into a driver id. Use, edit and
 * opening a row go out as signals carrying that id, while deleting goes through
 * deleteDriverAsking().
 */
#include "library/driverlistwidget.h"

#include "library/deletedriver.h"
#include "library/driverlistwidget_model.h"
#include "ui/flexibledoublespinbox.h"
#include "ui/prompts.h"
#include "ui/theme.h"
#include "data/driverdb.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Decimals of the filter fields; a bound is compared at the precision its
// field shows.
constexpr int kFsDecimals = 1;
constexpr int kQtsDecimals = 2;
constexpr int kVasDecimals = 1;
constexpr int kReDecimals = 1;

// The %name% marks are colour placeholders, so each of these sheets has to pass through themed()
// before setStyleSheet(). The checked rule matters for the Filters button, the one checkable
// button here.
const char* const kStandardButton =
    "QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;border-radius:4px;padding:5px 14px;}"
    "QPushButton:hover{background:%inputFocus%;}"
    "QPushButton:checked{background:%inputFocus%;border-color:%accent%;color:%accent%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border:1px solid %border%;}";

const char* const kPrimaryButton =
    "QPushButton{background:%accent%;color:%onAccent%;border-radius:4px;padding:5px 14px;font-weight:bold;}"
    "QPushButton:hover{background:%accentHov%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border:1px solid %border%;font-weight:normal;}";

const char* const kDangerButton =
    "QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;border-radius:4px;padding:5px 14px;}"
    "QPushButton:hover{background:%error%;color:white;border-color:%error%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border:1px solid %border%;}";

// It has no checked rule: while bounds are set the button looks the same open or closed, and only
// its arrow tells which.
const char* const kActiveFilterButton =
    "QPushButton{background:%inputFocus%;color:%accent%;border:1px solid %accent%;border-radius:4px;"
    "padding:5px 14px;font-weight:bold;}"
    "QPushButton:hover{background:%inputFocus%;}";

const char* const kMutedLabel = "color:%muted%;";

// Counts single bounds, not ranges: fs from 20 to 50 counts as 2. The result is the number on the
// Filters button, and 0 means that no row is tested against the filter.
int boundCount(const DriverFilter& f)
{
    int n = 0;
    for (const auto* bound : {&f.fsMin, &f.fsMax, &f.qtsMin, &f.qtsMax, &f.vasMinL, &f.vasMaxL, &f.reMin, &f.reMax})
        n += bound->has_value() ? 1 : 0;
    return n;
}

// Inclusive, at `decimals`: a Vas shown as 45.20 L (stored 0.0452 m³, which
// is 45.199999… L) meets a minimum of 45.2, an fs of 29.96 Hz (shown 30.0)
// a minimum of 30.0.
bool within(double value, int decimals, const std::optional<double>& min, const std::optional<double>& max)
{
    // Both sides are rounded to whole steps of the last shown decimal. With 2 decimals a Qts of
    // 0.384 becomes 38 and meets a maximum of 0.38, while 0.386 becomes 39 and does not.
    const double scale = std::pow(10.0, decimals);
    const auto steps = [scale](double v) { return std::llround(v * scale); };
    // An absent bound excludes nothing. A minimum above its maximum is not swapped, so such a
    // range matches no driver.
    return !(min && steps(value) < steps(*min)) && !(max && steps(value) > steps(*max));
}

// A driver has to meet all four ranges. Vas is stored in cubic metres but bounded in litres, hence
// the factor 1000.
bool passes(const DriverSummary& d, const DriverFilter& f)
{
    return within(d.fs, kFsDecimals, f.fsMin, f.fsMax) && within(d.Qts, kQtsDecimals, f.qtsMin, f.qtsMax)
           && within(d.Vas * 1000.0, kVasDecimals, f.vasMinL, f.vasMaxL) && within(d.Re, kReDecimals, f.reMin, f.reMax);
}

} // namespace

QString DriverListWidget::plural(int count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// The database may be null, and the table then stays empty. The order of construction matters: the
// closing restyleControls() and refresh() use the buttons, filter boxes, model and table, so all
// of these have to exist by then.
DriverListWidget::DriverListWidget(DriverDatabase* db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    auto* toolbar = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search make, model, serial, measured by…"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(280);
    m_refreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    m_useButton = new QPushButton(QStringLiteral("Use for Enclosure"), this);
    m_editButton = new QPushButton(QStringLiteral("Edit"), this);
    m_deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    m_compareButton = new QPushButton(QStringLiteral("Compare"), this);
    m_compareButton->setToolTip(QStringLiteral("Select 2–4 drivers (Ctrl+click) to compare side by side"));
    // Nothing is selected yet; onSelectionChanged() offers these buttons once the number of
    // selected rows suits them.
    for (QPushButton* button : {m_useButton, m_editButton, m_deleteButton, m_compareButton})
        button->setEnabled(false);
    m_filtersButton = new QPushButton(QStringLiteral("Filters ▾"), this);
    m_filtersButton->setCheckable(true);
    m_importButton = new QPushButton(QStringLiteral("Import CSV"), this);
    m_exportButton = new QPushButton(QStringLiteral("Export CSV"), this);
    m_countLabel = new QLabel(this);
    // Two rows: in one, the search field and all the buttons need more
    // than the smallest window has, and the field would run under them.
    toolbar->addWidget(m_search, 1);
    for (QPushButton* button : {m_refreshButton, m_filtersButton, m_importButton, m_exportButton})
        toolbar->addWidget(button);
    toolbar->addWidget(m_countLabel);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {m_useButton, m_editButton, m_deleteButton, m_compareButton})
        actions->addWidget(button);
    actions->addStretch();

    m_filterRow = new QWidget(this);
    auto* filters = new QHBoxLayout(m_filterRow);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(6);
    // The last two fields hold the addresses of the member pointers, so that the loop below can
    // store each new box in its member.
    struct Range
    {
        const char* name;
        double max;
        int decimals;
        const char* suffix;
        FlexibleDoubleSpinBox** min;
        FlexibleDoubleSpinBox** maxBox;
    };
    const Range ranges[] = {
        {"fs", 500, kFsDecimals, " Hz", &m_fsMin, &m_fsMax},
        {"Qts", 3, kQtsDecimals, "", &m_qtsMin, &m_qtsMax},
        {"Vas", 2000, kVasDecimals, " L", &m_vasMin, &m_vasMax},
        {"Rₑ", 64, kReDecimals, " Ω", &m_reMin, &m_reMax},
    };
    // Unstyled here: restyleControls(), at the end of construction and on
    // every theme switch, styles each label and button of the row.
    for (const Range& range : ranges) {
        // Names and suffixes go through fromUtf8() because some hold characters outside Latin-1,
        // such as the subscript in Rₑ.
        filters->addWidget(new QLabel(QString::fromUtf8(range.name) + QLatin1Char(':'), m_filterRow));
        *range.min = mkFilterSpin(range.max, range.decimals, QString::fromUtf8(range.suffix));
        filters->addWidget(*range.min);
        filters->addWidget(new QLabel(QStringLiteral("–"), m_filterRow));
        *range.maxBox = mkFilterSpin(range.max, range.decimals, QString::fromUtf8(range.suffix));
        filters->addWidget(*range.maxBox);
        filters->addSpacing(10);
    }
    auto* clear = new QPushButton(QStringLiteral("Clear"), m_filterRow);
    filters->addWidget(clear);
    filters->addStretch();
    // Hiding the row does not switch its bounds off: currentFilter() reads the boxes whether they
    // are visible or not, and the count on the Filters button still shows that bounds are active.
    m_filterRow->hide();

    // One refresh for the whole reset, not one per box.
    connect(clear, &QPushButton::clicked, this, [this] {
        for (FlexibleDoubleSpinBox* box :
             {m_fsMin, m_fsMax, m_qtsMin, m_qtsMax, m_vasMin, m_vasMax, m_reMin, m_reMax}) {
            const bool blocked = box->blockSignals(true);
            // 0 is the value that shows as "any" and that currentFilter() reads as no bound.
            box->setValue(0);
            box->blockSignals(blocked);
        }
        refresh();
    });
    connect(m_filtersButton, &QPushButton::toggled, m_filterRow, &QWidget::setVisible);
    // Opening or closing the row changes only the arrow, not the rows, so no refresh is needed.
    connect(m_filtersButton, &QPushButton::toggled, this, [this] { updateFilterButton(); });

    m_table = new QTableView(this);
    m_model = new DriverTableModel(m_table);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Column 3 takes the width the others leave over; fitColumns() passes over it for that reason.
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    m_table->setShowGrid(false);
    m_table->setObjectName(QStringLiteral("driverTable"));
    // Tab leaves the table for the next control: moving from cell to cell
    // would only replace the selection of whole rows.
    m_table->setTabKeyNavigation(false);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 12, 16, 12);
    page->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Driver Database"), this);
    title->setStyleSheet(themed(QStringLiteral("font-size:14pt; font-weight:bold; color:%text2%;")));
    page->addWidget(title);
    page->addLayout(toolbar);
    page->addLayout(actions);
    page->addWidget(m_filterRow);
    page->addWidget(m_table);

    connect(m_search, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { onRowDoubleClicked(index.row(), index.column()); });
    // Has to come after setModel(), which gives the view a new selection model; a connection made
    // to an earlier one would never report a selection in this table.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DriverListWidget::onSelectionChanged);
    connect(m_refreshButton, &QPushButton::clicked, this, &DriverListWidget::refresh);
    connect(m_useButton, &QPushButton::clicked, this, &DriverListWidget::onUseClicked);
    connect(m_editButton, &QPushButton::clicked, this, &DriverListWidget::onEditClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &DriverListWidget::onDeleteClicked);
    connect(m_compareButton, &QPushButton::clicked, this, &DriverListWidget::onCompareClicked);
    connect(m_importButton, &QPushButton::clicked, this, &DriverListWidget::onImportCsv);
    connect(m_exportButton, &QPushButton::clicked, this, &DriverListWidget::onExportCsv);

    restyleControls();
    // The revision is normally unchanged here, so refresh() rereads nothing but still applies the
    // rows and measures the columns again.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        restyleControls();
        refresh();
    });

    // The keys of the table's rows: Delete as the "Delete" button (with its
    // question, and only while the button is offered), Enter as a double click.
    auto* remove = new QShortcut(QKeySequence::Delete, m_table);
    // Works only while the table itself has the focus, so that Delete in the search field still
    // removes text.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        if (m_deleteButton->isEnabled())
            onDeleteClicked();
    });
    // Qt has separate codes for the main Return key and the Enter key of the number pad.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* open = new QShortcut(QKeySequence(key), m_table);
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] {
            const QModelIndex current = m_table->currentIndex();
            // The current cell outlives its selection: clearSelection() in populate() leaves the
            // current index alone. Without this test Enter could open a row that isn't marked.
            if (current.isValid() && m_table->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                onRowDoubleClicked(current.row(), current.column());
        });
    }

    auto* find = new QShortcut(QKeySequence::Find, this);
    // Reacts while the focus is on this widget or on one of its children, the table and the filter
    // boxes included.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::OtherFocusReason);
        m_search->selectAll();
    });

    if (m_db)
        connect(m_db->notifier(), &LibraryNotifier::libraryChanged, this, &DriverListWidget::refresh);
    refresh();
}

// Builds one bound box, with 0 as its minimum. Qt shows the special text at the minimum, so 0
// appears as "any". The box becomes a child of m_filterRow, which has to exist before the call.
FlexibleDoubleSpinBox* DriverListWidget::mkFilterSpin(double max, int decimals, const QString& suffix)
{
    auto* spin = new FlexibleDoubleSpinBox(m_filterRow);
    spin->setRange(0, max);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    spin->setSpecialValueText(QStringLiteral("any"));
    // A floor, so that the largest bound with its unit shows whole.
    spin->setMinimumWidth(86);
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A typed bound applies when editing finishes, not on every keystroke.
    spin->setKeyboardTracking(false);
    // From here on a changed value runs refresh(), which needs the model and the table. Both are
    // created after the boxes, so the rest of the constructor must leave the values alone.
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { refresh(); });
    return spin;
}

// The order of the steps counts: populate() writes the count label afresh, and the notes are
// appended to it afterwards, giving for example "12 drivers  (filtered)". A read error replaces
// the whole text and takes precedence over the note on damage.
void DriverListWidget::refresh()
{
    // The library is read again only when it changed since the last look.
    const quint64 revision = m_db ? m_db->revision() : 0;
    // m_loaded forces the first read whatever the revision is, also without a database, where the
    // revision is 0. The revision was taken before the reading, so a change that arrives meanwhile
    // still differs at the next refresh.
    if (!m_loaded || revision != m_revision) {
        m_model->setLibrary(m_db ? m_db->driverSummaries() : QList<DriverSummary>());
        m_revision = revision;
        m_loaded = true;
    }
    const DriverFilter filter = currentFilter();
    populate(m_search->text().trimmed(), filter);
    if (boundCount(filter) > 0)
        m_countLabel->setText(m_countLabel->text() + QStringLiteral("  (filtered)"));
    if (m_db && !m_db->readError().isEmpty()) {
        // No rows rather than some, and why.
        m_countLabel->setText(m_db->readError());
    } else if (m_db && m_db->isDamaged()) {
        const QString missing = m_db->unreadableText();
        m_countLabel->setText(
            m_countLabel->text()
            + QStringLiteral("  (damaged database: %1)")
                  .arg(missing.isEmpty() ? QStringLiteral("only the drivers that could be read") : missing));
    }
    // A new bound arrives here without the button being toggled, so its count and style have to be
    // renewed as well.
    updateFilterButton();
}

DriverFilter DriverListWidget::currentFilter() const
{
    // Since 0 stands for no bound, a filter can't ask for exactly 0.
    auto bound = [](const FlexibleDoubleSpinBox* box) {
        return box->value() > 0 ? std::optional<double>(box->value()) : std::nullopt;
    };
    DriverFilter f;
    f.fsMin = bound(m_fsMin);
    f.fsMax = bound(m_fsMax);
    f.qtsMin = bound(m_qtsMin);
    f.qtsMax = bound(m_qtsMax);
    f.vasMinL = bound(m_vasMin);
    f.vasMaxL = bound(m_vasMax);
    f.reMin = bound(m_reMin);
    f.reMax = bound(m_reMax);
    return f;
}

void DriverListWidget::populate(const QString& search, const DriverFilter& filter)
{
    // Stays empty when no bound is set; an empty std::function throws if it is called, so it has
    // to be tested first. Otherwise the lambda carries its own copy of the filter.
    std::function<bool(const DriverSummary&)> keep;
    if (boundCount(filter) > 0)
        keep = [filter](const DriverSummary& d) { return passes(d, filter); };
    m_model->apply(search, keep);
    // Measures the rows the model holds now, so it has to follow apply().
    fitColumns();
    // A new set of rows drops the selection without a signal.
    m_table->clearSelection();
    // onSelectionChanged() can't be relied on here, so the buttons are switched off by hand;
    // otherwise they would stay enabled with no row selected.
    for (QPushButton* button : {m_useButton, m_editButton, m_deleteButton, m_compareButton})
        button->setEnabled(false);
    // Counts the rows left after search and filter, not the whole library.
    const int count = m_model->rowCount();
    m_countLabel->setText(QStringLiteral("%1 driver%2").arg(count).arg(plural(count)));
}

void DriverListWidget::fitColumns()
{
    // Each column as wide as its widest text, measuring only the texts long
    // enough to be the widest: measuring every cell costs more than a
    // keystroke may. The text columns look at every row, so that a long
    // make further down is not cut when a header click brings it up.
    constexpr int kMeasured = 6;
    QHeaderView* header = m_table->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (header->sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        // Starts from the header's own width, so a column is never narrower than its title, even
        // with no rows.
        int width = header->sectionSizeHint(column);
        for (int row : m_model->longestRows(column, kMeasured))
            width = std::max(width, m_table->sizeHintForIndex(m_model->index(row, column)).width());
        // This also replaces a width the user has dragged, at each refresh.
        header->resizeSection(column, width);
    }
}

void DriverListWidget::onSelectionChanged()
{
    const QItemSelectionModel* selection = m_table->selectionModel();
    // Asks for whole rows through column 0; counting the selected cells would give one for each
    // column.
    const qsizetype rows = selection ? selection->selectedRows(0).size() : 0;
    for (QPushButton* button : {m_useButton, m_editButton, m_deleteButton})
        button->setEnabled(rows == 1);
    m_compareButton->setEnabled(rows >= 2 && rows <= 4);
}

// Gives -1 when nothing is selected. With several rows it takes the first index the selection
// reports, so its callers rely on their buttons being enabled for exactly one row.
int DriverListWidget::selectedId() const
{
    const QModelIndexList items = m_table->selectionModel()->selectedIndexes();
    return items.isEmpty() ? -1 : m_model->idAt(items.first().row());
}

// Rows with a negative id are left out, so the list can be shorter than the selection.
QList<int> DriverListWidget::selectedIds() const
{
    QList<int> ids;
    if (const QItemSelectionModel* selection = m_table->selectionModel()) {
        const QModelIndexList rows = selection->selectedRows(0);
        for (const QModelIndex& index : rows) {
            const int id = m_model->idAt(index.row());
            if (id >= 0)
                ids.append(id);
        }
    }
    return ids;
}

void DriverListWidget::onUseClicked()
{
    const int id = selectedId();
    if (id >= 0)
        emit useRequested(id);
}

void DriverListWidget::onEditClicked()
{
    const int id = selectedId();
    if (id >= 0)
        emit editRequested(id);
}

// Serves the double click and the Enter keys. It sends the driver's id, as a row number changes
// its meaning with each sort or filter.
void DriverListWidget::onRowDoubleClicked(int row, int /*col*/)
{
    if (row >= 0 && row < m_model->rowCount())
        emit driverSelected(m_model->idAt(row));
}

// The text is ignored because refresh() reads the field itself and trims it, so search and filter
// are applied together.
void DriverListWidget::onSearch(const QString& /*text*/)
{
    refresh();
}

// Doesn't refresh the list itself; rows are renewed when the library's notifier emits
// libraryChanged.
void DriverListWidget::onDeleteClicked()
{
    const int id = selectedId();
    if (id >= 0)
        deleteDriverAsking(this, m_db, id, DeleteQuestion::FromList);
}

// With two bounds set and the row open the text becomes "Filters · 2 ▴"; with none and the row
// closed it is "Filters ▾".
void DriverListWidget::updateFilterButton()
{
    const int n = boundCount(currentFilter());
    const QString count = n > 0 ? QStringLiteral(" · %1").arg(n) : QString();
    m_filtersButton->setText(QStringLiteral("Filters%1 %2")
                                 .arg(count, m_filtersButton->isChecked() ? QStringLiteral("▴") : QStringLiteral("▾")));
    m_filtersButton->setStyleSheet(themed(QString::fromLatin1(n > 0 ? kActiveFilterButton : kStandardButton)));
}

void DriverListWidget::restyleControls()
{
    m_useButton->setStyleSheet(themed(QString::fromLatin1(kPrimaryButton)));
    m_deleteButton->setStyleSheet(themed(QString::fromLatin1(kDangerButton)));
    const QString standard = themed(QString::fromLatin1(kStandardButton));
    for (QPushButton* button : {m_refreshButton, m_editButton, m_compareButton, m_importButton, m_exportButton})
        button->setStyleSheet(standard);
    // The Clear button and the labels of the row have no members, so they are found as children of
    // m_filterRow. New ones placed in that row are styled without a change here.
    for (QPushButton* button : m_filterRow->findChildren<QPushButton*>())
        button->setStyleSheet(standard);
    const QString muted = themed(QString::fromLatin1(kMutedLabel));
    m_countLabel->setStyleSheet(muted);
    for (QLabel* label : m_filterRow->findChildren<QLabel*>())
        label->setStyleSheet(muted);
    // The Filters button is in none of the lists above because its sheet depends on the number of
    // bounds.
    updateFilterButton();
}
