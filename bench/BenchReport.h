// BenchReport: the figures the benchmarks measure, each with its target and whether it holds, printed as one
// table after Google Benchmark's own output. A benchmark that could not do its work (a level that does not
// open, a worked answer that does not win) records a fault, which makes the program exit with status 1, so a
// short CI run catches a benchmark that has rotted; missed targets never change the exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The p-th percentile (0..100) of the samples, by nearest rank; 0 for no samples.
double percentile(std::vector<double> samples, double p);

class BenchReport {
public:
    enum class Verdict { Holds, Misses, NoTarget, NotMeasured };
    struct Figure {
        std::string what;
        std::string value;
        std::string target;
        Verdict verdict;
    };

    static BenchReport& get();

    // A figure whose target is an upper or a lower bound. A figure recorded again (a repeated benchmark)
    // replaces the earlier one.
    void atMost(const std::string& what, const std::string& value, double measured, double limit,
                const std::string& target);
    void atLeast(const std::string& what, const std::string& value, double measured, double limit,
                 const std::string& target);
    void info(const std::string& what, const std::string& value);
    void notMeasured(const std::string& what, const std::string& target, const std::string& why);
    void fault(const std::string& what);

    bool hasFaults() const { return !m_faults.empty(); }
    void print(std::FILE* out, bool shortRun) const;

private:
    void put(Figure figure);
    std::vector<Figure> m_figures;
    std::vector<std::string> m_faults;
};

// "%.3f"-style formatting without iostreams.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bench
