#pragma once
// Nearest-rank percentiles, and the repeated single runs that report them:
// for operations whose slow tail matters more than their mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory::bench {

inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

namespace detail {
inline benchmark::internal::Benchmark* percentileRuns(benchmark::internal::Benchmark* benchmark, int repetitions) {
    return benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentile(v, 0.50); })
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); })
        ->ReportAggregatesOnly(true);
}
}  // namespace detail

// One iteration per repetition in wall time, reported as p50 and p95 with the usual aggregates.
inline benchmark::internal::Benchmark* withPercentiles(benchmark::internal::Benchmark* benchmark, int repetitions) {
    return detail::percentileRuns(benchmark->UseRealTime(), repetitions);
}

// The same on a time the benchmark sets itself (SetIterationTime), for a part of each repetition.
inline benchmark::internal::Benchmark* withManualPercentiles(benchmark::internal::Benchmark* benchmark,
                                                             int repetitions) {
    return detail::percentileRuns(benchmark->UseManualTime(), repetitions);
}

}  // namespace quillory::bench
