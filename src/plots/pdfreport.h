#pragma once

#include "sim/boxmodel.h"

#include <QList>
#include <QString>

class DriverDatabase;
class QWidget;

// What the caller hands the report: read only.
struct PdfReportOptions
{
    QString title;           // heading and proposed file name; empty: "Korvan Report" / "enclosure"
    QList<int> modelIndices; // positions in the caller's list that start checked in the selection
    double powerW = 1.0;     // drive power of the plots and of two table rows
    bool perDriverMode = false;
};

// The PDF report of up to ten models. Stateless: everything lives inside
// one call.
class PdfReport
{
public:
    // The interactive export: asks which models and where to save, writes the
    // report and says how it went. True only when a PDF file was written.
    // `db` is passed on to the document builder and not read.
    static bool exportToFile(QWidget* parent, const QList<BoxModel>& modelList, const PdfReportOptions& options,
                             DriverDatabase* db);

    // Writes the report of `selected` (in that order, M1 first) to `path`
    // without any dialog. The file appears only when it was written whole;
    // on failure an older file at `path` is left as it was and `error`
    // (when given) says why.
    static bool writeReport(const QString& path, const QList<BoxModel>& selected, const PdfReportOptions& options,
                            DriverDatabase* db, QString* error = nullptr);

    // The report document as HTML, before the plot images are attached.
    static QString buildHtml(const PdfReportOptions& options, const QList<BoxModel>& selected, DriverDatabase* db);
};
