#pragma once

#include <QComboBox>

#include <vector>

class QAbstractItemView;
class QCompleter;
class QModelIndex;

// The enclosure page's driver chooser, over a DriverChooserModel: typing
// into it narrows the list to the drivers the text matches (as the driver
// table's search matches them), shown below the field in the chooser's
// order. Enter or a click picks a driver and makes its row current; leaving
// the field without a pick shows the current driver's row again.
class DriverChooser : public QComboBox
{
    Q_OBJECT

public:
    explicit DriverChooser(QWidget* parent = nullptr);

    // The narrowed list, shown while there is typed text that matches.
    QAbstractItemView* matchList() const;
    // The chooser rows the narrowed list shows, in its order.
    const std::vector<int>& matchedRows() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void narrow(const QString& text);
    void pick(const QModelIndex& index);
    // The line shows the current row's text, as before any typing.
    void showCurrent();

    class Matches;
    Matches* m_matches = nullptr;
    QCompleter* m_completer = nullptr;
};
