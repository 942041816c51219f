// A large project on the enclosure page: "Load Project" of a file of N
// designs (sealed, vented and both bandpass types of one stored driver, in
// turn), and a click on another model in the list afterwards. Each figure
// runs from the user's action until the SPL plot has been painted.

#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "plots/modelplots.h"
#include "sim/boxmodelio.h"
#include "../tests/enclosure/enclosurepage.h"
#include "../tests/support/scriptedprompts.h"

#include "plotbench.h"

#include <QFile>
#include <QJsonDocument>
#include <QListWidget>

#include <memory>

namespace {

using namespace plotbench;

// The designs a builder compares, each a little larger than the one before.
QList<BoxModel> designs(int count)
{
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i) {
        BoxModel m;
        m.name = QStringLiteral("Design %1").arg(i + 1);
        m.autoName = false;
        m.fs = 29.5;
        m.Vas_L = 62;
        m.Qts = 0.38;
        m.Qes = 0.42;
        m.Qms = 4.6;
        m.Re = 3.4;
        m.mms_g = 165;
        m.BL = 15.8;
        m.Sd_cm2 = 495;
        m.xmax_mm = 12.5;
        m.pe_W = 500;
        const int types[] = {EncType::Sealed, EncType::Vented, EncType::Bandpass4, EncType::Bandpass6};
        m.encType = types[i % 4];
        m.volumeL = 30 + (i % 50);
        m.fb = 32 + (i % 10);
        m.volumeFront_L = 20 + (i % 30);
        m.fbFront = 60 + (i % 20);
        models << m;
    }
    return models;
}

struct Page
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureWidget> page;
    ResponsePlot* spl = nullptr;
    QListWidget* list = nullptr;
    PaintCounter counter;

    bool build()
    {
        if (!dir.isValid())
            return false;
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        if (!db->open())
            return false;
        page = std::make_unique<EnclosureWidget>(db.get());
        page->resize(1900, 1000);
        page->show();
        QCoreApplication::processEvents();
        spl = page->findChild<ResponsePlot*>();
        list = encpage::list(page.get());
        if (!spl || !list)
            return false;
        spl->installEventFilter(&counter);
        return true;
    }

    QString writeProject(int count, QJsonDocument::JsonFormat format = QJsonDocument::Indented)
    {
        const QString path = dir.filePath(QStringLiteral("project-%1.kvproj").arg(count));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QJsonDocument(boxmodelio::kvprojDocument(designs(count))).toJson(format));
        return path;
    }

    // The page and a project of `count` models; a skipped benchmark when
    // either cannot be made.
    QString setUp(benchmark::State& state, int count, QJsonDocument::JsonFormat format = QJsonDocument::Indented)
    {
        const QString path = build() ? writeProject(count, format) : QString();
        if (path.isEmpty())
            state.SkipWithError("the page or the project could not be set up");
        return path;
    }

    // The models on the page now count as saved, so a load asks nothing.
    void load(const QString& path)
    {
        prompts.fileAnswers << path;
        encpage::button(page.get(), QStringLiteral("Load Project  ·  .kvproj"))->click();
        QCoreApplication::processEvents();
    }
};

template <class Action>
[[gnu::noinline]] bool untilPainted(Page& pg, Action action)
{
    const int before = pg.counter.paints;
    action();
    QCoreApplication::processEvents();
    return pg.counter.paints > before;
}

// "Load Project" of a file of N models, chooser answered at once.
void BM_LoadProject(benchmark::State& state)
{
    Page pg;
    const int count = int(state.range(0));
    const QString path = pg.setUp(state, count);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        if (!untilPainted(pg, [&] { pg.load(path); }) || pg.list->count() != count) {
            state.SkipWithError("the project was not loaded and painted");
            break;
        }
    }
    state.SetLabel(QStringLiteral("%1 KiB").arg(QFileInfo(path).size() / 1024).toStdString());
}
BENCHMARK(BM_LoadProject)->Arg(10)->Arg(100)->Arg(boxmodelio::kMaxProjectModels)->Unit(benchmark::kMillisecond);

// A click on another model of a loaded project of N models.
void BM_SelectModel(benchmark::State& state)
{
    Page pg;
    const int count = int(state.range(0));
    const QString path = pg.setUp(state, count);
    if (path.isEmpty())
        return;
    pg.load(path);
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % count;
        if (!untilPainted(pg, [&] { pg.list->setCurrentRow(row); })) {
            state.SkipWithError("the plot was not repainted");
            break;
        }
    }
}
BENCHMARK(BM_SelectModel)->Arg(10)->Arg(100)->Arg(boxmodelio::kMaxProjectModels)->Unit(benchmark::kMillisecond);

// "Load Project" of a file of 10,000 models, written without indents so that
// it stays under the size limit, which is refused with a message for its
// count; the page keeps its models.
void BM_RefuseLargeProject(benchmark::State& state)
{
    Page pg;
    const QString path = pg.setUp(state, 10000, QJsonDocument::Compact);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        pg.load(path);
        if (pg.list->count() != 0 || pg.prompts.calls.isEmpty()) {
            state.SkipWithError("the project was not refused");
            break;
        }
    }
    state.SetLabel(QStringLiteral("%1 KiB").arg(QFileInfo(path).size() / 1024).toStdString());
}
BENCHMARK(BM_RefuseLargeProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::runAsProgram(argc, argv);
}
