// Profile offsets through the front end: a 10,000-segment wavy outline offset by
// d = 3 + 1.5 k (k = 0 .. 26) from the original.  Run by hand:
//   build/bin/pocket_bench_front_end_offset_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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
  long nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    feed_wavy_outline(10000);
    state.ResumeTiming();
    pkt_offset_chains(10.0, 0.0, 0.0, 1, d);
    state.PauseTiming();
    nodes = contour_nodes();
    pkt_free_all(1);
    state.ResumeTiming();
  }
  state.counters["nodes_per_ring"] = static_cast<double>(nodes);
}

BENCHMARK(BM_WavyRing)->DenseRange(0, 26, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
