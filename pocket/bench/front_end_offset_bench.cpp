// Profile offsets through the front end: a 10,000-segment wavy outline offset by
// d = 3 + 1.5 k (k = 0 .. 26) from the original, and outlines of 5,000 to 40,000 segments of
// the same shape offset by 4.5, where the time must grow with the segment count alone.
// Run by hand:
//   build/bin/pocket_bench_front_end_offset_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_front_end.hpp"

namespace {

void feed_wavy_outline(int n) {
  pkt_new_chain_list(1);
  pkt_begin_chain(1, 0, 0.0);
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pkt_pi * i / n;
    const double r = 100 + 2 * std::sin(40 * a);
    x[i] = r * std::cos(a);
    y[i] = r * std::sin(a);
  }
  for (int i = 0; i < n; ++i) pkt_add_line(x[i], y[i], x[(i + 1) % n], y[(i + 1) % n]);
  pkt_end_chain();
}

// Offset contour pieces of the current chain list, as the profile offset reads them.
int contour_nodes() {
  int nodes = 0;
  MFR_Lin_List& working = pkt_chain_list->working;
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& pieces = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < pieces.count; ++i) {
      const PktSegment* p = lin_at<PktSegment>(pieces, i);
      if (p->counter == 0 && p->mark == 0) ++nodes;
    }
  }
  return nodes;
}

void BM_WavyRing(benchmark::State& state) {
  const double d = 3 + 1.5 * static_cast<double>(state.range(0));
  long nodes = 0, crossings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    feed_wavy_outline(10000);
    state.ResumeTiming();
    pkt_offset_chains(10.0, 0.0, 0.0, 1, d);
    state.PauseTiming();
    nodes = contour_nodes();
    crossings = pkt_chain_list->crossings.count;
    pkt_free_all(1);
    state.ResumeTiming();
  }
  state.counters["nodes_per_ring"] = static_cast<double>(nodes);
  // The crossings of the offset elements among themselves: the work that grows where the
  // offsets of the waves' crests loop over one another.
  state.counters["crossings"] = static_cast<double>(crossings);
}

BENCHMARK(BM_WavyRing)->DenseRange(0, 26, 1)->Unit(benchmark::kMillisecond);

void BM_WavyRingSegments(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    feed_wavy_outline(n);
    state.ResumeTiming();
    pkt_offset_chains(10.0, 0.0, 0.0, 1, 4.5);
    state.PauseTiming();
    pkt_free_all(1);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_WavyRingSegments)
    ->RangeMultiplier(2)
    ->Range(5000, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
