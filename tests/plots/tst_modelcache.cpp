#include "plots/modelcache.h"
#include "sim/boxmodelfields.h"
#include "support/testmain.h"

#include "samplemodels.h"

#include <QPainter>
#include <QSet>

#include <memory>

// Every BoxModel field, changed on its own, makes a kept result be computed
// again; a copy with nothing changed reuses it.
class TestModelCache : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldChangeRecomputes_data();
    void everyFieldChangeRecomputes();
    void unchangedModelIsKept();
    void everyFieldChangeReachesEveryPlot_data();
    void everyFieldChangeReachesEveryPlot();
};

namespace {

// A value other than `v`, whatever its type.
double changed(double v)
{
    return v + 0.5;
}
int changed(int v)
{
    return v + 1;
}
bool changed(bool v)
{
    return !v;
}
QString changed(const QString& v)
{
    return v + QLatin1Char('x');
}
QColor changed(const QColor& v)
{
    return v == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
}

BoxModel withChanged(const BoxModel& base, const QString& key)
{
    BoxModel m = base;
    boxmodelfields::forEach([&](auto field) {
        if (key == QLatin1String(field.key))
            m.*field.member = changed(m.*field.member);
    });
    return m;
}

int computations(ModelCache<int>& cache, const BoxModel& m)
{
    int count = 0;
    cache.update({m}, {100.0}, [&](const BoxModel&) { return ++count; });
    return count;
}

} // namespace

void TestModelCache::everyFieldChangeRecomputes_data()
{
    QTest::addColumn<QString>("key");
    QStringList keys;
    boxmodelfields::forEach([&](auto field) { keys << QString::fromLatin1(field.key); });
    // The list has every field of the model (the build checks the count),
    // each under a name of its own.
    QCOMPARE(keys.size(), int(QSet<QString>(keys.begin(), keys.end()).size()));
    QVERIFY(keys.size() >= 61);
    for (const QString& key : keys)
        QTest::newRow(qPrintable(key)) << key;
}

void TestModelCache::everyFieldChangeRecomputes()
{
    QFETCH(QString, key);
    const BoxModel base = samples::vented();
    const BoxModel edited = withChanged(base, key);
    QVERIFY(!sameModel(base, edited));

    ModelCache<int> cache;
    QCOMPARE(computations(cache, base), 1);
    QCOMPARE(computations(cache, edited), 1);
    QCOMPARE(cache.at(0), 1);
}

void TestModelCache::unchangedModelIsKept()
{
    const BoxModel base = samples::vented();
    ModelCache<int> cache;
    QCOMPARE(computations(cache, base), 1);
    const BoxModel copy = base;
    QCOMPARE(computations(cache, copy), 0);
    QVERIFY(sameModel(base, copy));
}

void TestModelCache::everyFieldChangeReachesEveryPlot_data()
{
    everyFieldChangeRecomputes_data();
}

// Each of the six plots, drawn once, draws the edited model from a fresh
// computation: none keeps the result it computed for the model before.
void TestModelCache::everyFieldChangeReachesEveryPlot()
{
    QFETCH(QString, key);
    const BoxModel base = samples::vented();
    const BoxModel edited = withChanged(base, key);
    QImage image(400, 250, QImage::Format_ARGB32_Premultiplied);
    for (int kind = 0; kind < 6; ++kind) {
        std::unique_ptr<PlotBase> plot = plottest::makePlot(kind);
        plot->resize(image.size());
        plot->setModels({base}, 0);
        {
            QPainter p(&image);
            plot->paintDirect(p, QRectF(image.rect()));
        }
        const unsigned long long before = modelcache::computations();
        plot->setModels({edited}, 0);
        {
            QPainter p(&image);
            plot->paintDirect(p, QRectF(image.rect()));
        }
        QVERIFY2(modelcache::computations() > before, qPrintable(QStringLiteral("plot %1 kept its result").arg(kind)));
    }
}

KORVAN_TEST_MAIN(TestModelCache)
#include "tst_modelcache.moc"
