#pragma once

#include "sim/boxmodel.h"
#include "sim/vectorstate.h"

#include <QList>

#include <cstring>
#include <initializer_list>
#include <utility>

// Whether two models hold the same bytes in every field a computation can
// read: a kept result stands in for a fresh one only then.
bool sameModel(const BoxModel& a, const BoxModel& b);

namespace modelcache {
// How many results the plots' caches have computed since the start: a test
// reads it to see that an edit reached every plot.
unsigned long long computations();
void countComputation();
} // namespace modelcache

// What a plot computed for each model, kept while the model and the plot's
// plot-wide inputs (drive power, speed of sound, ...) stay the same, so an
// edit of one model recomputes that model alone.
template <class Data>
class ModelCache
{
public:
    // Results for models, in their order: each reused where a model with the
    // same inputs was computed the last time, else computed anew.
    template <class Compute>
    void update(const QList<BoxModel>& models, std::initializer_list<double> sharedInputs, Compute compute)
    {
        QList<Entry> next;
        next.reserve(models.size());
        const QList<double> shared(sharedInputs);
        for (const BoxModel& m : models) {
            qsizetype hit = -1;
            for (qsizetype k = 0; k < m_entries.size() && hit < 0; ++k) {
                const Entry& e = m_entries.at(k);
                if (e.shared.size() == shared.size()
                    && std::memcmp(e.shared.constData(), shared.constData(), size_t(shared.size()) * sizeof(double))
                           == 0
                    && sameModel(e.model, m))
                    hit = k;
            }
            if (hit >= 0) {
                next << m_entries.at(hit);
            } else {
                // Computed during a paint, right after image fills that leave
                // the vector unit in its slow state.
                vectorstate::clearUpperHalves();
                modelcache::countComputation();
                next << Entry{m, shared, compute(m)};
            }
        }
        m_entries = std::move(next);
    }

    const Data& at(qsizetype i) const { return m_entries.at(i).data; }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry
    {
        BoxModel model;
        QList<double> shared;
        Data data;
    };

    QList<Entry> m_entries;
};
