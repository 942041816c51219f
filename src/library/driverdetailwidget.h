#pragma once

#include "data/driverrecord.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The read-only driver sheet. It neither asks nor deletes by itself: its
// buttons only send requests carrying the shown driver's id.
class DriverDetailWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DriverDetailWidget(QWidget* parent = nullptr);

    // Shows the record and keeps its id as the shown id.
    void loadDriver(const DriverRecord& record);
    // No driver shown (id -1), every value "–".
    void clear();

signals:
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);
    void reopenQuickRequested(int id);

private:
    void buildUi();
    void updateButtons();

    int m_shownId = -1;
    QLabel* m_title = nullptr;
    QLabel* m_values = nullptr;
    QList<QPushButton*> m_buttons;
};
