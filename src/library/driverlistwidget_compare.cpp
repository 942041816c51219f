/*
 * Builds a modal dialog that sets the selected drivers side by side, one column for each driver
 * and one row for each parameter. The static array of rows steers both outputs: its captions,
 * decimals and getters fill the table and, on request, the CSV text for the clipboard. Full
 * records are loaded by id first, and the dialog opens only if at least two are usable. The table
 * is filled and highlighted before it is measured, because its row heights set the height of the
 * dialog.
 */
#include "library/driverlistwidget.h"

#include "ui/displaytext.h"
#include "ui/screenfit.h"
#include "ui/theme.h"
#include "data/drivercsv.h"
#include "data/driverdb.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

namespace {

// Adds the unit in brackets only when there is one: "fs" with "Hz" gives "fs (Hz)", "Qts" with an
// empty unit stays "Qts". Both parts go through fromUtf8 because labels such as "Rₑ" are not plain
// ASCII.
QString caption(const char* label, const char* unit)
{
    const QString l = QString::fromUtf8(label);
    return *unit ? QStringLiteral("%1 (%2)").arg(l, QString::fromUtf8(unit)) : l;
}

} // namespace

void DriverListWidget::onCompareClicked()
{
    struct Row
    {
        const char* label;
        const char* unit;
        int decimals;
        int better; // -1 lower is better, +1 higher, 0 no best value
        // Returns the value already in the unit of the caption, so the table and the CSV agree: a
        // stored Sd of 0.0133 is returned as 133 for cm².
        std::function<double(const DriverRecord&)> get;
    };
    // Static, so the copy handler further down can read the rows without capturing them.
    static const Row rows[] = {
        {"fs", "Hz", 1, -1, [](const DriverRecord& d) { return d.fs; }},
        {"Rₑ", "Ω", 2, 0, [](const DriverRecord& d) { return d.Re; }},
        {"Qms", "", 3, 0, [](const DriverRecord& d) { return d.Qms; }},
        {"Qes", "", 3, 0, [](const DriverRecord& d) { return d.Qes; }},
        {"Qts", "", 3, 0, [](const DriverRecord& d) { return d.Qts; }},
        {"Vas", "L", 2, 0, [](const DriverRecord& d) { return d.Vas * 1000.0; }},
        {"mms", "g", 2, 0, [](const DriverRecord& d) { return d.mms * 1000.0; }},
        {"Cms", "mm/N", 3, 0, [](const DriverRecord& d) { return d.Cms * 1000.0; }},
        {"Rms", "kg/s", 3, 0, [](const DriverRecord& d) { return d.Rms; }},
        {"BL", "Tm", 2, +1, [](const DriverRecord& d) { return d.BL; }},
        {"Sd", "cm²", 1, 0, [](const DriverRecord& d) { return d.Sd * 10000.0; }},
        {"Lₑ", "mH", 3, -1, [](const DriverRecord& d) { return d.Le * 1000.0; }},
        {"Znom", "Ω", 0, 0, [](const DriverRecord& d) { return d.Znom; }},
        {"Xmax", "mm", 1, +1, [](const DriverRecord& d) { return d.Xmax; }},
        {"Xlim", "mm", 1, +1, [](const DriverRecord& d) { return d.Xlim; }},
        {"Pe", "W", 0, +1, [](const DriverRecord& d) { return d.Pe; }},
        {"SPL", "dB", 1, +1, [](const DriverRecord& d) { return d.spl; }},
    };
    constexpr int rowCount = int(std::size(rows));

    const QList<int> ids = selectedIds();
    if (ids.size() < 2)
        return;
    QList<DriverRecord> drivers;
    for (int id : ids) {
        // A record without make, model or a positive fs counts as not loaded and gets no column,
        // so there can be fewer columns than selected rows.
        DriverRecord d = m_db->loadDriver(id);
        if (!d.make.isEmpty() && !d.model.isEmpty() && d.fs > 0)
            drivers.append(d);
    }
    if (drivers.size() < 2)
        return;
    const int n = int(drivers.size());

    auto* dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Compare Drivers"));
    auto* layout = new QVBoxLayout(dialog);

    auto* table = new QTableWidget(rowCount, n, dialog);
    table->setCornerButtonEnabled(false);
    // The rows are symbols with their units, the columns stored names: both
    // as written, not in the capitals of other table headers.
    table->setStyleSheet(QStringLiteral("QHeaderView::section { text-transform: none; }"));
    QStringList columnTitles;
    for (const DriverRecord& d : drivers)
        columnTitles.append(displaytext::shownName(d.make) + QLatin1Char('\n') + displaytext::shownName(d.model));
    table->setHorizontalHeaderLabels(columnTitles);
    QStringList rowTitles;
    for (const Row& row : rows)
        rowTitles.append(caption(row.label, row.unit));
    table->setVerticalHeaderLabels(rowTitles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);

    for (int r = 0; r < rowCount; ++r) {
        const Row& row = rows[r];
        // While best is -1 the first positive value is taken unseen. Comparing it with the
        // starting 0 instead would let no value win where lower is better. For fs of 35, 28 and 28
        // best goes to 0, then 1, and stays 1.
        int best = -1;
        double bestValue = 0;
        for (int c = 0; c < n; ++c) {
            const double v = row.get(drivers[c]);
            auto* item = new QTableWidgetItem(v <= 0 ? QStringLiteral("–") : QString::number(v, 'f', row.decimals));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
            // Missing values never win; ties keep the leftmost column.
            if (row.better == 0 || v <= 0)
                continue;
            if (best < 0 || (row.better < 0 && v < bestValue) || (row.better > 0 && v > bestValue)) {
                best = c;
                bestValue = v;
            }
        }
        // No cell is marked when the row has no direction or every value in it is missing; best is
        // then still -1 and names no column.
        if (best >= 0) {
            QTableWidgetItem* item = table->item(r, best);
            QFont font = item->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
            item->setForeground(QBrush(Theme::instance()->accent()));
        }
    }
    // Measured after the highlighting, since bold text can be wider.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    layout->addWidget(table);

    auto* note = new QLabel(QStringLiteral("Highlighted = best value where direction is unambiguous "
                                           "(lower fs/Lₑ, higher BL/Xmax/Xlim/Pe/SPL)."),
                            dialog);
    note->setWordWrap(true);
    note->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8pt;")));
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The action role leaves the dialog open after a click, whereas Close has the reject role and
    // ends it.
    QPushButton* copy = buttons->addButton(QStringLiteral("Copy as CSV"), QDialogButtonBox::ActionRole);
    // Quoted as the CSV export quotes, so a comma in a name stays in its field.
    connect(copy, &QPushButton::clicked, dialog, [drivers, rowTitles] {
        // The values are formatted anew from the captured records, and names are written as stored
        // rather than through shownName.
        QString text = QStringLiteral("Parameter");
        for (const DriverRecord& d : drivers)
            text += QLatin1Char(',') + drivercsv::csvField(d.make + QLatin1Char(' ') + d.model);
        text += QLatin1Char('\n');
        for (int r = 0; r < rowCount; ++r) {
            text += drivercsv::csvField(rowTitles[r]);
            for (const DriverRecord& d : drivers) {
                const double v = rows[r].get(d);
                text += QLatin1Char(',');
                // A missing value leaves its field empty instead of taking the table's dash, so
                // the columns stay aligned: "35.0,,28.0".
                if (v > 0)
                    text += QString::number(v, 'f', rows[r].decimals);
            }
            text += QLatin1Char('\n');
        }
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    int height = table->horizontalHeader()->height() + 2 * table->frameWidth() + 110;
    for (int r = 0; r < rowCount; ++r)
        height += table->rowHeight(r);
    // The width grows with the number of drivers: 490 for two, 620 for three.
    dialog->resize(230 + 130 * n, height);
    screenfit::fit(dialog);

    dialog->exec();
    // The page is the dialog's parent, so without this each closed comparison would stay in memory
    // as long as the page does.
    dialog->deleteLater();
}
