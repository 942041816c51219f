#pragma once

#include <QDialog>

// What the program does, the formulas of the T/S calculator and the keyboard
// shortcuts, on three read-only tabs. Links open in the desktop's browser or
// mail program; the dialog stays open.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The HTML texts of the three tabs.
    static QString aboutHtml();
    static QString formulasHtml();
    static QString shortcutsHtml();
};
