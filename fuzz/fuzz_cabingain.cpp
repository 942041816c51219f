// Feeds arbitrary bytes to the cabin-gain fit as a pair of measurement
// exports: the nearfield text up to the first NUL byte, the listening text
// after it (without a NUL both are the same text, as when one file is chosen
// twice). Besides crashes and sanitizer reports it checks what the dialog
// relies on: a bounded search, a fit inside the ranges, and a failed fit that
// carries its reason and the neutral values.
#include "sim/cabingain.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkParsed(const QString& text)
{
    QList<double> freqs, levels;
    const bool ok = cabingain::parseRewExport(text, freqs, levels);
    require(ok == (freqs.size() > 1), "parse result disagrees with the points read");
    require(freqs.size() == levels.size(), "frequency and level lists differ in length");
    for (qsizetype i = 0; i < freqs.size(); ++i) {
        require(std::isfinite(freqs.at(i)) && freqs.at(i) > 0.0, "a frequency not finite and above 0");
        require(std::isfinite(levels.at(i)), "a level not finite");
        require(i == 0 || freqs.at(i - 1) <= freqs.at(i), "frequencies not ascending");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString nearfield = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString listening = split < 0 ? nearfield : QString::fromUtf8(bytes.mid(split + 1));
    checkParsed(nearfield);
    checkParsed(listening);

    const cabingain::CabinFitResult r = cabingain::fitFromSweepPair(nearfield, listening);
    require(r.evaluations <= cabingain::kMaxFitEvaluations, "search exceeded its evaluation budget");
    if (r.ok) {
        require(r.failure == cabingain::FitFailure::None, "a fit with a failure reason");
        require(r.env.f0 > cabingain::kF0MinHz && r.env.f0 < cabingain::kF0MaxHz, "f0 outside its range");
        require(r.env.Q > cabingain::kQMin && r.env.Q < cabingain::kQMax, "Q outside its range");
        require(r.env.gain >= cabingain::kGainMinDb && r.env.gain <= cabingain::kGainMaxDb, "gain outside its range");
        require(std::isfinite(r.rmsDb) && std::isfinite(r.levelDb), "a fit with non-finite figures");
        require(split >= 0, "one text for both sweeps fitted a cabin gain");
    } else {
        require(r.failure != cabingain::FitFailure::None, "a failed fit without a reason");
        require(r.env.f0 == 30.0 && r.env.Q == 3.0 && r.env.gain == 6.0 && r.rmsDb == 0.0 && r.levelDb == 0.0,
                "a failed fit with values other than the neutral ones");
    }
    return 0;
}
