#include "bench/support/Lateness.h"

#include <algorithm>

namespace bench {

void ReportLateness(benchmark::State& state, std::vector<int64_t> late, const char* countName)
{
    std::sort(late.begin(), late.end());
    double sum = 0;
    for (int64_t l : late)
        sum += double(l);
    state.counters[countName] = double(late.size());
    state.counters["late_mean_ms"] = late.empty() ? 0 : sum / double(late.size());
    state.counters["late_p99_ms"] = late.empty() ? 0 : double(late[late.size() * 99 / 100]);
    state.counters["late_max_ms"] = late.empty() ? 0 : double(late.back());
}

}  // namespace bench
