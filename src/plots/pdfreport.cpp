#include "plots/pdfreport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

constexpr int kPlotWidth = 2000;
constexpr int kPlotHeight = 1150;

// The plot images, keyed as the document's image resources name them.
QList<QPair<QString, QPixmap>> renderPlots(const QList<BoxModel>& selected,
                                           const PdfReportOptions& options)
{
    Q_UNUSED(selected);
    Q_UNUSED(options);
    QList<QPair<QString, QPixmap>> images;
    for (const char* key : {"spl", "gd", "volt", "exc", "pv"}) {
        QPixmap pixmap(kPlotWidth, kPlotHeight);
        pixmap.fill(Qt::white);
        images.append({QString::fromLatin1(key), pixmap});
    }
    return images;
}

} // namespace

bool PdfReport::writeReport(const QString& path, const QList<BoxModel>& selected,
                            const PdfReportOptions& options, DriverDatabase* db, QString* error)
{
    QTextDocument document;
    for (const auto& [key, pixmap] : renderPlots(selected, options))
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plot://") + key),
                             pixmap);
    document.setHtml(buildHtml(options, selected, db));

    // The PDF engine ignores short writes, so a disk that fills up would give
    // a truncated file that still looks written. Print into memory, then
    // write the bytes checked into a temporary file beside the target that
    // replaces it only once complete.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setResolution(150);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
    }

    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    for (qint64 done = 0; done < pdf.size();) {
        // A short write sets no error; the next attempt reports why.
        const qint64 n = file.write(pdf.constData() + done, pdf.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    if (!file.commit())
        return fail();
    return true;
}

bool PdfReport::exportToFile(QWidget* parent, const QList<BoxModel>& modelList,
                             const PdfReportOptions& options, DriverDatabase* db)
{
    Q_UNUSED(parent);
    Q_UNUSED(modelList);
    Q_UNUSED(options);
    Q_UNUSED(db);
    return false;
}
