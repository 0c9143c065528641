#pragma once
// Counts heap allocations of the whole process (the toolkit's and the
// graphics libraries' included), for figures of allocations per call.

#include <benchmark/benchmark.h>

namespace kivo::bench {

// Allocations so far; always 0 in builds that cannot count them.
long Allocations();

// Reports the allocations made since it was constructed, per iteration.
class AllocationCounter {
 public:
  explicit AllocationCounter(benchmark::State& state) : m_state(state), m_start(Allocations()) {}
  ~AllocationCounter() {
    m_state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Allocations() - m_start), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& m_state;
  long m_start;
};

}  // namespace kivo::bench
