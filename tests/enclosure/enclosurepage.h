#pragma once

// Finders for the enclosure page's controls by the captions a user sees, and a
// small stock of stored drivers, shared by the page's test programs.

#include "data/driverdb.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace encpage {

inline DriverRecord driver(const QString& make, const QString& model, double fs, double Qts, double Vas_L)
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.fs = fs;
    d.Qts = Qts;
    d.Qes = Qts * 1.1;
    d.Qms = 3.6;
    d.Vas = Vas_L / 1000.0;
    d.Re = 6.0;
    d.mms = 0.040;
    d.BL = 10.0;
    d.Sd = 0.05;
    d.Xmax = 8.0;
    d.Xlim = 12.0;
    d.Pe = 250.0;
    return d;
}

// A temporary driver database holding the given drivers; ids by model name.
struct DriverStore
{
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    QMap<QString, int> ids;

    bool open(QList<DriverRecord> records)
    {
        if (!dir.isValid())
            return false;
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        if (!db->open())
            return false;
        for (DriverRecord& d : records) {
            if (!db->saveDriver(d))
                return false;
            ids[d.model] = d.id;
        }
        return true;
    }
};

inline QLabel* label(QWidget* page, const QString& text)
{
    for (QLabel* l : page->findChildren<QLabel*>()) {
        if (l->text() == text)
            return l;
    }
    return nullptr;
}

// The spin box in the form row of a caption.
inline QDoubleSpinBox* field(QWidget* page, const QString& caption)
{
    QLabel* cap = label(page, caption);
    if (!cap)
        return nullptr;
    for (QFormLayout* form : page->findChildren<QFormLayout*>()) {
        int row;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(cap, &row, &role);
        if (row >= 0)
            return qobject_cast<QDoubleSpinBox*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    return nullptr;
}

// The value label in the results grid beside a caption.
inline QLabel* result(QWidget* page, const QString& caption)
{
    for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* cap = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            if (!cap || cap->text() != caption)
                continue;
            int row, col, rs, cs;
            grid->getItemPosition(i, &row, &col, &rs, &cs);
            return qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget());
        }
    }
    return nullptr;
}

inline QPushButton* button(QWidget* page, const QString& text)
{
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

inline QListWidget* list(QWidget* page)
{
    return page->findChild<QListWidget*>(QStringLiteral("modelList"));
}

inline QComboBox* driverCombo(QWidget* page)
{
    return page->findChild<QComboBox*>(QStringLiteral("driverCombo"));
}

inline QComboBox* typeCombo(QWidget* page)
{
    return page->findChild<QComboBox*>(QStringLiteral("typeCombo"));
}

inline QTabWidget* paramTabs(QWidget* page)
{
    return page->findChild<QTabWidget*>(QStringLiteral("encParamTabs"));
}

inline QTabWidget* plotTabs(QWidget* page)
{
    return page->findChild<QTabWidget*>(QStringLiteral("encPlotTabs"));
}

// The combo in the same row layout as a caption (the DRIVER tab's rows).
inline QComboBox* comboBeside(QWidget* page, const QString& caption)
{
    QLabel* cap = label(page, caption);
    if (!cap)
        return nullptr;
    for (QLayout* layout : page->findChildren<QLayout*>()) {
        if (layout->indexOf(cap) < 0)
            continue;
        for (int i = 0; i < layout->count(); ++i) {
            if (auto* combo = qobject_cast<QComboBox*>(layout->itemAt(i)->widget()))
                return combo;
        }
    }
    return nullptr;
}

inline QStringList rowTexts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The colour at the centre of a row's swatch.
inline QColor swatch(QListWidget* list, int row)
{
    return list->item(row)->icon().pixmap(14, 14).toImage().pixelColor(7, 7);
}

} // namespace encpage
