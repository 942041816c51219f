#include "plots/pdfreport.h"

#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/wholefile.h"
#include "ui/screenfit.h"
#include "plots/modelplots.h"
#include "sim/modelcalc.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// Image size in pixels; the document shows each image 1000 units wide.
constexpr int kPlotWidth = 2000;
constexpr int kPlotHeight = 1150;
// The plots are laid out at half the image size and drawn at twice the
// pixel density. Laid out at the full 2000 pixels, their 8-point labels and
// thin curves shrink to about 2.5 points on paper and cannot be read.
constexpr qreal kPlotPixelRatio = 2.0;

// Draws one plot off-screen into a white pixmap, with the current theme's
// colours and no model highlighted. The widget lives only for this call.
QPixmap renderPlot(std::unique_ptr<PlotBase> plot, const QList<BoxModel>& selected, const PdfReportOptions& options,
                   bool takesPower)
{
    plot->setAttribute(Qt::WA_DontShowOnScreen);
    plot->resize(qRound(kPlotWidth / kPlotPixelRatio), qRound(kPlotHeight / kPlotPixelRatio));
    if (takesPower) {
        plot->setPower(options.powerW);
        plot->setPerDriverMode(options.perDriverMode);
    }
    plot->setModels(selected, -1);
    plot->ensurePolished();
    QPixmap pixmap(kPlotWidth, kPlotHeight);
    pixmap.setDevicePixelRatio(kPlotPixelRatio);
    pixmap.fill(Qt::white);
    plot->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return pixmap;
}

// The plot images in report order, keyed as the document's image resources
// name them.
QList<QPair<QString, QPixmap>> renderPlots(const QList<BoxModel>& models, const PdfReportOptions& options)
{
    // The curves are drawn from the effective models, as on the enclosure
    // page: added cone mass and isobaric pairs change the response. The
    // tables show the models as stored, with the mass and mounting.
    QList<BoxModel> selected;
    for (const BoxModel& m : models)
        selected << effectiveModel(m);
    // The group-delay plot takes no drive power and no per-driver mode.
    return {
        {QStringLiteral("spl"), renderPlot(std::make_unique<ResponsePlot>(), selected, options, true)},
        {QStringLiteral("gd"), renderPlot(std::make_unique<GroupDelayPlot>(), selected, options, false)},
        {QStringLiteral("volt"), renderPlot(std::make_unique<VoltagePlot>(), selected, options, true)},
        {QStringLiteral("exc"), renderPlot(std::make_unique<ExcursionPlot>(), selected, options, true)},
        {QStringLiteral("pv"), renderPlot(std::make_unique<PortVelocityPlot>(), selected, options, true)},
    };
}

// Asks which of the models go into the report. Returns false when the user
// cancels; otherwise `chosen` holds the positions in ascending order.
bool chooseModels(QWidget* parent, const QList<BoxModel>& modelList, const QList<int>& preChecked, QList<int>& chosen)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Export PDF Report"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Which models should be included in the report?"), &dialog));
    auto* allModels = new QRadioButton(QStringLiteral("All models"), &dialog);
    auto* someModels = new QRadioButton(QStringLiteral("Selected models"), &dialog);
    allModels->setChecked(true);
    layout->addWidget(allModels);
    layout->addWidget(someModels);

    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < modelList.size(); ++i) {
        const QString& name = modelList.at(i).name;
        auto* item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("Model %1").arg(i + 1)
                                                        : displaytext::preview(name, displaytext::kNameChars),
                                         list);
        item->setToolTip(item->text());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(preChecked.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    list->setEnabled(false);
    QObject::connect(someModels, &QRadioButton::toggled, list, &QWidget::setEnabled);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Wide enough for the longest name, so two models of one driver can be
    // told apart; only a screen too narrow for it scrolls the list.
    dialog.setSizeGripEnabled(true);
    dialog.ensurePolished();
    const int listWidth = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const QMargins margins = layout->contentsMargins();
    dialog.resize(qMax(dialog.sizeHint().width(), listWidth + margins.left() + margins.right()),
                  dialog.sizeHint().height());
    screenfit::fit(&dialog);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    for (int i = 0; i < list->count(); ++i) {
        if (allModels->isChecked() || list->item(i)->checkState() == Qt::Checked)
            chosen << i;
    }
    return true;
}

} // namespace

bool PdfReport::writeReport(const QString& path, const QList<BoxModel>& selected, const PdfReportOptions& options,
                            DriverDatabase* db, QString* error)
{
    QTextDocument document;
    for (const auto& [key, pixmap] : renderPlots(selected, options))
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plot://") + key), pixmap);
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

    WholeFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    for (qint64 done = 0; done < pdf.size();) {
        // A short write sets no error; the next attempt reports why.
        const qint64 n = file.device().write(pdf.constData() + done, pdf.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    if (!file.commit())
        return fail();
    return true;
}

bool PdfReport::exportToFile(QWidget* parent, const QList<BoxModel>& modelList, const PdfReportOptions& options,
                             DriverDatabase* db)
{
    const QString title = QStringLiteral("PDF Export");
    if (modelList.isEmpty()) {
        prompts::information(parent, title, QStringLiteral("Add at least one model before exporting."));
        return false;
    }

    QList<int> chosen;
    if (!chooseModels(parent, modelList, options.modelIndices, chosen) || chosen.isEmpty())
        return false;
    QList<BoxModel> selected;
    for (int i : chosen)
        selected << modelList.at(i);
    if (selected.size() > 10) {
        prompts::information(parent, title,
                             QStringLiteral("This report compares up to 10 models. You selected %1 — "
                                            "please choose 10 or fewer.")
                                 .arg(selected.size()));
        return false;
    }

    const QString baseName = options.title.isEmpty() ? QStringLiteral("enclosure") : options.title;
    const QString path = Prompts::instance()->saveFileName(
        parent, QStringLiteral("Export PDF"), QDir::homePath() + QLatin1Char('/') + baseName + QStringLiteral(".pdf"),
        QStringLiteral("PDF Document (*.pdf)"));
    if (path.isEmpty())
        return false;

    QString error;
    if (!writeReport(path, selected, options, db, &error)) {
        prompts::critical(
            parent, title,
            QStringLiteral("The report could not be written to %1:\n%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    prompts::information(parent, title, QStringLiteral("Report exported to ") + QFileInfo(path).fileName());
    return true;
}
