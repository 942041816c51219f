// What a builder waits for with a large driver library open in the main
// window: start-up to the first paint (and the memory it takes), keystrokes
// in the driver search, opening the list page, switching to the enclosure
// page, opening the driver chooser and typing into it, and the whole CSV
// import and export commands. Each at 10,000 and 100,000 drivers (typing into
// the chooser also at 30,000); start-up also with none.
#include "benchlibrary.h"

#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/drivercsv.h"
#include "enclosure/enclosurewidget.h"
#include "library/driverlistwidget.h"
#include "ui/prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

QString dataFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("korvan_drivers.db"));
}

// Answers the import and export dialogs as a user would; every other
// prompt (the progress dialog included) is the real one.
class BenchPrompts : public Prompts
{
public:
    QString file;
    int choice = 0;

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton,
                                        Qt::TextFormat) override
    {
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int choose(QWidget*, QMessageBox::Icon, const QString&, const QString&, const QString&, const QStringList&,
               int) override
    {
        return choice;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
};

// Lets the window reach its first paint (and whatever it posted meanwhile).
bool paintedSince(QWidget* window)
{
    struct Watch : QObject
    {
        QWidget* window = nullptr;
        bool painted = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
                painted = true;
            return false;
        }
    } watch;
    watch.window = window;
    qApp->installEventFilter(&watch);
    QElapsedTimer timeout;
    timeout.start();
    while (!watch.painted && timeout.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
    return watch.painted;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One main window on a library of n drivers, kept while benchmarks of the
// same size run (only one database connection may be open at a time).
struct Session
{
    int drivers = -1;
    std::unique_ptr<MainWindow> window;

    DriverListWidget* list() const { return window->findChild<DriverListWidget*>(); }
    EnclosureWidget* enclosure() const { return window->findChild<EnclosureWidget*>(); }
    QLineEdit* search() const { return list()->findChild<QLineEdit*>(); }
    QComboBox* chooser() const { return enclosure()->findChild<QComboBox*>(QStringLiteral("driverCombo")); }
    void invoke(QObject* target, const char* slot) const
    {
        QMetaObject::invokeMethod(target, slot, Qt::DirectConnection);
    }
    void showList() const { invoke(window.get(), "showDatabase"); }
    void showEnclosure() const { invoke(window.get(), "showEnclosureModel"); }
};

Session& session(int drivers)
{
    static Session s;
    if (drivers == -2)
        return s;
    if (s.drivers != drivers) {
        s.window.reset();
        benchlib::installLibrary(drivers, dataFile());
        s.window = std::make_unique<MainWindow>();
        s.window->show();
        paintedSince(s.window.get());
        s.drivers = drivers;
    }
    settle();
    return s;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// ---- start-up, in a fresh process each time ------------------------------

// The child's part: builds the window, waits for its first paint, prints the
// time and the resident memory then and after the list page is shown.
int runStartUpChild(int drivers)
{
    benchlib::installLibrary(drivers, dataFile());
    const double before = benchlib::residentMB();
    QElapsedTimer timer;
    timer.start();
    auto* window = new MainWindow;
    window->show();
    paintedSince(window);
    const double ms = timer.nsecsElapsed() / 1e6;
    settle();
    const double rss = benchlib::residentMB();
    QMetaObject::invokeMethod(window, "showDatabase", Qt::DirectConnection);
    settle();
    const double rssList = benchlib::residentMB();
    std::printf("%f %f %f %f\n", ms, rss, rssList, before);
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; tearing down is not part of it
}

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    const int drivers = int(state.range(0));
    benchlib::installLibrary(drivers, dataFile()); // builds the cached file outside the timing
    double rss = 0, rssList = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child=%1").arg(drivers)});
        child.waitForFinished(300000);
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() < 3) {
            state.SkipWithError("the start-up child failed");
            return;
        }
        state.SetIterationTime(fields[0].toDouble() / 1000.0);
        rss = fields[1].toDouble();
        rssList = fields[2].toDouble();
    }
    state.counters["rss_MB"] = rss;
    state.counters["rss_list_MB"] = rssList;
}
BENCHMARK(BM_StartUpToFirstPaint)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// ---- driver search --------------------------------------------------------

void sendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// The keystrokes both searches are timed on: the text typed before, then the
// key itself (0 the first letter, 1 the letter that narrows to one maker, 2 a
// letter that matches nothing, 3 Backspace to the empty text).
struct KeystrokePhase
{
    const char* before;
    int key;
    const char* text;
};
const KeystrokePhase kKeystrokePhases[] = {
    {"", Qt::Key_R, "r"}, {"harro", Qt::Key_W, "w"}, {"harrow", Qt::Key_X, "x"}, {"h", Qt::Key_Backspace, ""}};

// Phases: 0 the first letter (matches every driver), 1 the letter that
// narrows to one maker, 2 a letter that matches nothing, 3 Backspace from
// one letter to the empty search.
void BM_SearchKeystroke(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    s.showList();
    settle();
    QLineEdit* search = s.search();
    search->setFocus();
    const KeystrokePhase& phase = kKeystrokePhases[state.range(1)];
    for (auto _ : state) {
        search->setText(QString::fromLatin1(phase.before));
        search->end(false);
        settle();
        QElapsedTimer timer;
        timer.start();
        sendKey(search, phase.key, QString::fromLatin1(phase.text));
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    search->clear();
    settle();
}
BENCHMARK(BM_SearchKeystroke)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->ArgNames({"drivers", "phase"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// ---- page switches and the chooser --------------------------------------

void BM_OpenListPage(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    for (auto _ : state) {
        s.showEnclosure();
        settle();
        QElapsedTimer timer;
        timer.start();
        s.showList();
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OpenListPage)->Apply(sizes)->Iterations(10);

void BM_SwitchToEnclosurePage(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    for (auto _ : state) {
        s.showList();
        settle();
        QElapsedTimer timer;
        timer.start();
        s.showEnclosure();
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SwitchToEnclosurePage)->Apply(sizes)->Iterations(10);

void BM_ChooserPopup(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    s.showEnclosure();
    settle();
    QComboBox* chooser = s.chooser();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        chooser->showPopup();
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        chooser->hidePopup();
        settle();
    }
}
BENCHMARK(BM_ChooserPopup)->Apply(sizes)->Iterations(5);

// A keystroke typed into the driver chooser, until the narrowed list is
// shown: phases as in the driver search (0 the first letter, 1 the letter
// that narrows to one maker, 2 a letter that matches nothing, 3 Backspace to
// the empty text, which closes the list).
void BM_ChooserKeystroke(benchmark::State& state)
{
    Session& s = session(int(state.range(0)));
    s.showEnclosure();
    settle();
    // The DRIVER tab takes input once a model exists.
    if (!s.chooser()->isEnabled()) {
        for (QPushButton* button : s.enclosure()->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("+ ADD"))
                button->click();
    }
    settle();
    if (!s.chooser()->isEnabled()) {
        state.SkipWithError("no model could be added, so the chooser takes no input");
        return;
    }
    QComboBox* chooser = s.chooser();
    QLineEdit* edit = chooser->lineEdit();
    chooser->setFocus();
    settle();
    const KeystrokePhase& phase = kKeystrokePhases[state.range(1)];
    for (auto _ : state) {
        edit->selectAll();
        sendKey(edit, Qt::Key_Backspace, QString());
        for (const char* c = phase.before; *c; ++c)
            sendKey(edit, Qt::Key_A + (*c - 'a'), QString(QLatin1Char(*c)));
        settle();
        QElapsedTimer timer;
        timer.start();
        sendKey(edit, phase.key, QString::fromLatin1(phase.text));
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    edit->selectAll();
    sendKey(edit, Qt::Key_Backspace, QString());
    settle();
}
BENCHMARK(BM_ChooserKeystroke)
    ->ArgsProduct({{10000, 30000, 100000}, {0, 1, 2, 3}})
    ->ArgNames({"drivers", "phase"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// ---- CSV commands ---------------------------------------------------------

QString csvFile(int drivers)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import-%1.csv").arg(drivers));
    if (!QFileInfo::exists(path)) {
        QList<DriverRecord> records;
        records.reserve(drivers);
        for (int i = 0; i < drivers; ++i) {
            records.append(benchlib::driver(i + 7));
            records.last().id = i + 1;
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(drivercsv::exportCsv(records).toUtf8());
    }
    return path;
}

// Mode 0 adds to the library, mode 1 overwrites it; both start from a
// library of the same size as the file.
void BM_ImportCsvCommand(benchmark::State& state)
{
    const int drivers = int(state.range(0));
    const QString path = csvFile(drivers);
    Session& s = session(drivers);
    s.showList();
    settle();
    BenchPrompts prompts;
    Prompts::setInstance(&prompts);
    prompts.file = path;
    prompts.choice = int(state.range(1));
    double peak = 0;
    for (auto _ : state) {
        const double idle = benchlib::residentMB();
        benchlib::resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        s.invoke(s.list(), "onImportCsv");
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        peak = std::max(peak, benchlib::peakResidentMB() - idle);
        // Every run starts from the same library.
        s.drivers = -1;
        session(drivers).showList();
        settle();
    }
    Prompts::setInstance(nullptr);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    // Whatever happened, the next benchmark must start from the standard library.
    s.window.reset();
    s.drivers = -1;
}
BENCHMARK(BM_ImportCsvCommand)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"drivers", "overwrite"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ExportCsvCommand(benchmark::State& state)
{
    const int drivers = int(state.range(0));
    Session& s = session(drivers);
    s.showList();
    settle();
    QTemporaryDir dir;
    BenchPrompts prompts;
    Prompts::setInstance(&prompts);
    prompts.file = dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.invoke(s.list(), "onExportCsv");
        settle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    Prompts::setInstance(nullptr);
    state.counters["file_MB"] = double(QFileInfo(prompts.file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportCsvCommand)->Apply(sizes)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // A private home, so the window's database, settings and geometry are the
    // benchmark's own and never the user's.
    static QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(var, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(var)));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Styled as the program is, so layout and painting cost what they do there.
    configureApplication(app);

    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--startup-child="))
            return runStartUpChild(arg.mid(16).toInt());
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session(-2).window.reset(); // before the application goes
    return 0;
}
