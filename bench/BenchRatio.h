// The project's code and its baseline run in turns, one pair per iteration; the ratio of each pair's times
// is kept and reported as its minimum and median, which load on a shared machine disturbs least.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline double Seconds(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) * 1e-9;
}

// The seconds of CPU time this process has used so far: a figure load on a shared machine disturbs less
// than the wall clock.
inline double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One turn of both sides, the two taking turns at going first so that neither always pays for what the
// other left behind: the project's seconds and the baseline's.
template <typename Project, typename Baseline>
std::pair<double, double> InTurns(int& turn, Project&& project, Baseline&& baseline)
{
    double took = 0;
    double base = 0;
    if (turn++ % 2 == 0) {
        took = project();
        base = baseline();
    } else {
        base = baseline();
        took = project();
    }
    return {took, base};
}

class RatioSeries
{
public:
    // One turn: the project's time and the baseline's, in seconds.
    void Add(double project, double baseline)
    {
        m_project.push_back(project);
        m_baseline.push_back(baseline);
        m_ratios.push_back(project / baseline);
    }
    bool Empty() const { return m_ratios.empty(); }

    // Counters "<name>_min" and "<name>_median" of project / baseline (or, with inverted, of baseline /
    // project: a share of the baseline's speed), with the median times of both sides; the figures are
    // also printed on a line of their own.
    void Report(benchmark::State& state, const std::string& name, bool inverted = false) const
    {
        if (m_ratios.empty())
            return;
        std::vector<double> r = m_ratios;
        if (inverted)
            for (double& v : r)
                v = 1.0 / v;
        const double low = *std::min_element(r.begin(), r.end());
        const double mid = Median(r);
        state.counters[name + "_min"] = low;
        state.counters[name + "_median"] = mid;
        state.counters["project_ms"] = Median(m_project) * 1e3;
        state.counters["baseline_ms"] = Median(m_baseline) * 1e3;
        std::printf("%s min %.3f median %.3f over %zu turns\n", name.c_str(), low, mid, r.size());
        std::fflush(stdout);
    }

    // The median and least ratio with both sides' median milliseconds, on one line.
    std::string Summary() const
    {
        if (m_ratios.empty())
            return "no turns";
        char line[160];
        std::snprintf(line, sizeof line, "%.3f  %.3f  (%.3f ms / %.3f ms)", Median(m_ratios),
                      *std::min_element(m_ratios.begin(), m_ratios.end()), Median(m_project) * 1e3,
                      Median(m_baseline) * 1e3);
        return line;
    }

private:
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::vector<double> m_project;
    std::vector<double> m_baseline;
    std::vector<double> m_ratios;
};

} // namespace bench
