/*
 * Collects benchmark results in one shared object and prints them as an aligned table. The
 * recording methods turn a measurement into a figure with a verdict and hand it to put, which
 * keeps one row per name. Faults are kept in a separate list, so they never count as missed
 * targets.
 */
#include "bench/BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace bench {

// Takes its own copy, because sorting would otherwise reorder the caller's samples. For ten
// samples and p 95 the rank is ceil(9.5), which is 10, so the largest is returned; p 50 gives the
// fifth.
double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = size_t(std::ceil(p / 100.0 * double(samples.size())));
    // Ranks count from 1. The clamp lifts the rank 0 that p 0 yields to the smallest sample and
    // keeps p above 100 inside the array.
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

// Results longer than 511 characters are cut off, since vsnprintf never writes past the buffer.
std::string fmt(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

BenchReport& BenchReport::get() {
    static BenchReport report;
    return report;
}

// The name in what is the key. A repeated figure overwrites its row in place, so the table keeps
// the order of first recording; two different figures must not share a name.
void BenchReport::put(Figure figure) {
    for (Figure& f : m_figures)
        if (f.what == figure.what) {
            f = std::move(figure);
            return;
        }
    m_figures.push_back(std::move(figure));
}

// The bound itself still holds. The verdict uses only measured and limit; value and target are
// display text, so the caller must keep them in step with the numbers. A NaN measurement fails the
// comparison and counts as a miss.
void BenchReport::atMost(const std::string& what, const std::string& value, double measured, double limit,
                         const std::string& target) {
    put({what, value, target, measured <= limit ? Verdict::Holds : Verdict::Misses});
}

void BenchReport::atLeast(const std::string& what, const std::string& value, double measured, double limit,
                          const std::string& target) {
    put({what, value, target, measured >= limit ? Verdict::Holds : Verdict::Misses});
}

void BenchReport::info(const std::string& what, const std::string& value) {
    put({what, value, "-", Verdict::NoTarget});
}

void BenchReport::notMeasured(const std::string& what, const std::string& target, const std::string& why) {
    put({what, "not measured: " + why, target, Verdict::NotMeasured});
}

// Reported on stderr at once, so it is seen even if the run never reaches print, and kept for the
// table's end. Repeats are not merged.
void BenchReport::fault(const std::string& what) {
    std::fprintf(stderr, "benchmark fault: %s\n", what.c_str());
    m_faults.push_back(what);
}

void BenchReport::print(std::FILE* out, bool shortRun) const {
    // The starting widths are the lengths of the headings "figure", "value" and "target", so a
    // column is never narrower than its title.
    size_t w0 = 6, w1 = 5, w2 = 6;
    for (const Figure& f : m_figures) {
        w0 = std::max(w0, f.what.size());
        w1 = std::max(w1, f.value.size());
        w2 = std::max(w2, f.target.size());
    }
    auto verdict = [](Verdict v) {
        switch (v) {
            case Verdict::Holds: return "yes";
            case Verdict::Misses: return "NO";
            case Verdict::NoTarget: return "-";
            case Verdict::NotMeasured: return "?";
        }
        return "?";
    };
    std::fprintf(out, "\n%-*s  %-*s  %-*s  %s\n", int(w0), "figure", int(w1), "value", int(w2), "target", "holds");
    std::fprintf(out, "%s\n", std::string(w0 + w1 + w2 + 13, '-').c_str());
    int misses = 0;
    for (const Figure& f : m_figures) {
        std::fprintf(out, "%-*s  %-*s  %-*s  %s\n", int(w0), f.what.c_str(), int(w1), f.value.c_str(), int(w2),
                     f.target.c_str(), verdict(f.verdict));
        // Figures without a target or not measured stay out of the count.
        if (f.verdict == Verdict::Misses) ++misses;
    }
    if (shortRun) std::fprintf(out, "(short run: too few samples for the figures to mean much)\n");
    std::fprintf(out, "%d target(s) missed\n", misses);
    for (const std::string& f : m_faults) std::fprintf(out, "FAULT: %s\n", f.c_str());
}

}  // namespace bench
