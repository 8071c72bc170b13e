#pragma once
// The lateness of timed events against their schedule, as the real-time
// benchmarks report it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench {

// Sets the counters late_mean_ms, late_p99_ms and late_max_ms of the
// latenesses (milliseconds; 0 for none) and countName to their number.
void ReportLateness(benchmark::State& state, std::vector<int64_t> late, const char* countName);

}  // namespace bench
